#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/display.hpp"
#include "engine/html.hpp"
#include "engine/text_input.hpp"

namespace engine::native {

using FormValues = std::vector<std::pair<std::string, std::string>>;

// The text fields of a page's forms: the engine's own fields, where the page laid out their
// controls, in a group that moves with the page. A control that takes no typing has none.
class FormFields {
  public:
    // Return in a one-line field, with the index of its control.
    using Returned = std::function<void(int control)>;

    void make(const std::vector<html::FormControl>& controls, display::Group& group,
              const Returned& returned);
    // Where the page laid the controls out again.
    void place(const std::vector<html::FormControl>& controls);
    // Shows the fields that reach into the part of the page between top and bottom, and the one
    // that has the keyboard; the others cost a frame nothing.
    void showWithin(double top, double bottom);
    void clear();
    // True while a field has the keyboard or holds other text than the page wrote in it.
    bool inUse(const std::vector<html::FormControl>& controls) const;
    // What the control sends now: the text typed, the option chosen, else its value as written.
    std::string valueOf(const std::vector<html::FormControl>& controls, int control) const;

  private:
    std::shared_ptr<TextInput> field(int control) const;

    std::vector<std::shared_ptr<TextInput>> fields_;  // by control
};

// The pairs the form sends, in document order: disabled and nameless controls left out, a submit
// button only when it sent the form (submitter, -1 for none).
FormValues formValues(const std::vector<html::FormControl>& controls, const FormFields& fields,
                      int form, int submitter);

// The button Return in a field sends the form by, as a browser takes it: the form's first submit
// button; -1 when it has none.
int defaultButton(const std::vector<html::FormControl>& controls, int form);

// A form as it goes: GET with the values as the query of the action, POST with them as its body.
struct FormSubmission {
    std::string method;
    std::string url;
    std::string body;
};
FormSubmission submission(const html::Form& form, const std::string& action,
                          const FormValues& values);

}  // namespace engine::native
