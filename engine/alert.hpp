#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.hpp"

namespace engine::native {

struct AlertEvent {
    std::string action;  // "clicked" or "cancelled"
    int index = 0;       // the button pressed, 1 for the first; 0 when cancelled
};
using AlertListener = std::function<void(const AlertEvent&)>;

// A native alert: a title, a text and buttons over everything else, in the top layer. It swallows
// every touch until a button closes it.
class Alert : public std::enable_shared_from_this<Alert> {
  public:
    Alert(std::string title, std::string text, std::vector<std::string> buttons,
          AlertListener listener);
    Alert(const Alert&) = delete;
    Alert& operator=(const Alert&) = delete;

    const std::string& title() const { return title_; }
    const std::string& text() const { return text_; }
    const std::vector<std::string>& buttons() const { return buttons_; }
    bool isOpen() const { return open_; }
    // The button's tap area, for tests that press it; null when there is no such button.
    display::ObjectPtr button(const std::string& label) const;

    // Closes the alert, then tells the listener (guarded).
    void press(int index);
    void cancel();

  private:
    friend std::shared_ptr<Alert> showAlert(const std::string&, const std::string&,
                                            std::vector<std::string>, AlertListener);
    void build();
    void close(const AlertEvent& event);

    std::string title_, text_;
    std::vector<std::string> buttons_;
    AlertListener listener_;
    bool open_ = true;
    std::shared_ptr<display::Group> view_;
    std::vector<display::Handle<>> buttonAreas_;
};

// Shows an alert in front of everything (and of earlier alerts). No buttons gives one "OK".
std::shared_ptr<Alert> showAlert(const std::string& title, const std::string& text,
                                 std::vector<std::string> buttons = {"OK"},
                                 AlertListener listener = {});
// Closes the alert without a button; its listener gets "cancelled". False when already closed.
bool cancelAlert(const std::shared_ptr<Alert>& alert);
// The alerts on show, oldest first.
std::vector<std::shared_ptr<Alert>> openAlerts();

}  // namespace engine::native
