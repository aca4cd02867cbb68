#pragma once

#include <functional>
#include <memory>

#include "engine/display.hpp"
#include "engine/transition.hpp"

namespace engine::display {

// The speed of a finger dragging along y, and the coast that follows when it lets go: each frame
// moves on by the speed, which decays.
class Coast {
  public:
    ~Coast();
    // A touch began: any coast under way stops.
    void grab(double y);
    void follow(double y);
    // The finger let go: move(distance) runs each frame until the speed dies out or it returns
    // false, then ended. A finger held still before it let go, or one too slow, coasts not at all.
    void release(std::function<bool(double distance)> move, std::function<void()> ended = {});
    void stop();
    bool coasting() const { return listener_ != 0; }

  private:
    void frame(double nowMs);

    double lastY_ = 0, lastMs_ = 0, velocity_ = 0;  // velocity in units per ms
    int listener_ = 0;
    std::function<bool(double)> move_;
    std::function<void()> ended_;
};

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
    void springTo(double y);

    double height_, bottomPadding_;
    std::shared_ptr<Group> content_;
    double startY_ = 0, startContentY_ = 0;
    double lower_ = 0;
    Coast coast_;
    transition::TransitionHandle spring_;
};

// The view with its top left corner at (left, top), inside parent (the stage when null).
std::shared_ptr<ScrollView> newScrollView(Group* parent, double left, double top,
                                          const ScrollViewOptions& options);

}  // namespace engine::display
