#pragma once

#include <memory>

#include "engine/display.hpp"
#include "engine/transition.hpp"

namespace engine::display {

struct ScrollViewOptions {
    double width = 320;
    double height = 480;
    // Room left below the content when the view rests at its end.
    double bottomPadding = 0;
};

// A transparent vertical scroll view: a finger anywhere on it drags its content (touches that
// the content's objects do not take come to the view); on release the content coasts with a
// speed that decays, and content dragged past either end springs back. There is no sideways
// scrolling.
class ScrollView : public Group {
  public:
    explicit ScrollView(const ScrollViewOptions& options);
    ~ScrollView() override;

    // The group that scrolls: objects the view shows go into it.
    const std::shared_ptr<Group>& content() const { return content_; }
    // The content's top, 0 at rest at its start and negative as it scrolls down.
    double scrollY() const { return content_->y(); }
    // The lowest scrollY at rest: its end.
    double lowerBound() const;

  private:
    bool touched(const TouchEvent& event);
    void release();
    void coastFrame(double nowMs);
    void springTo(double y);
    void stopCoasting();

    double height_, bottomPadding_;
    std::shared_ptr<Group> content_;
    double startY_ = 0, startContentY_ = 0;
    double lastY_ = 0, lastMs_ = 0, velocity_ = 0;  // velocity in units per ms
    double lower_ = 0;
    int coastListener_ = 0;
    transition::TransitionHandle spring_;
};

// The view with its top left corner at (left, top), inside parent (the stage when null).
std::shared_ptr<ScrollView> newScrollView(Group* parent, double left, double top,
                                          const ScrollViewOptions& options);

}  // namespace engine::display
