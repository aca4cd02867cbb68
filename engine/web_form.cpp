/*
 * Lays native text inputs over the typing controls of an HTML form and turns the form's state into
 * a request. The fields share their index with the controls, so each call must get the same
 * controls in the same order as the last make. Values come from the native field where there is
 * one and from the control otherwise; formValues collects those to be sent, and submission puts
 * them into the address or the body.
 */
#include "engine/web_form.hpp"

#include "engine/url.hpp"

namespace engine::native {
namespace {

using Kind = html::FormControl::Kind;

bool takesTyping(const html::FormControl& control) {
    bool text = control.kind == Kind::Text || control.kind == Kind::Password ||
                control.kind == Kind::Search || control.kind == Kind::TextArea;
    return text && !control.disabled;
}

std::shared_ptr<TextInput> newField(const html::FormControl& control) {
    if (control.kind == Kind::TextArea) {
        return std::make_shared<TextBox>(control.width, control.height);
    }
    auto field = std::make_shared<TextField>(control.width, control.height);
    field->setSecure(control.kind == Kind::Password);
    return field;
}

}  // namespace

void FormFields::make(const std::vector<html::FormControl>& controls, display::Group& group,
                      const Returned& returned) {
    // The fields of an earlier form are taken off the display before the new ones are made.
    clear();
    // One slot for each control; those that take no typing keep a null pointer, which the other
    // methods skip.
    fields_.resize(controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const auto& control = controls[i];
        if (!takesTyping(control)) {
            continue;
        }
        auto field = newField(control);
        field->setAnchor(0, 0);
        field->setPosition(control.x, control.y);
        field->setFontSize(control.fontSize);
        field->setText(control.value);
        field->setPlaceholder(control.placeholder);
        // Captures the index and a copy of the callback, as the listener stays with the field
        // after this call and its references are over.
        field->setListener([returned, i](const TextInputEvent& e) {
            if (e.phase == "submitted") {
                returned(static_cast<int>(i));
            }
        });
        attach(field, &group, Drawn::inPlace);
        fields_[i] = std::move(field);
    }
}

void FormFields::place(const std::vector<html::FormControl>& controls) {
    for (std::size_t i = 0; i < fields_.size() && i < controls.size(); ++i) {
        if (const auto& field = fields_[i]) {
            field->setPosition(controls[i].x, controls[i].y);
            field->setSize(controls[i].width, controls[i].height);
        }
    }
}

void FormFields::showWithin(double top, double bottom) {
    for (const auto& field : fields_) {
        if (!field) {
            continue;
        }
        // A field that just touches an edge counts as near: with top = 100, one at y = 80 and 20
        // high is shown. A focused field stays visible even outside the range, so scrolling does
        // not hide what is being typed in.
        bool near = field->y() + field->height() >= top && field->y() <= bottom;
        if (field->isVisible() != (near || field->isFocused())) {
            field->setVisible(near || field->isFocused());
        }
    }
}

bool FormFields::inUse(const std::vector<html::FormControl>& controls) const {
    for (std::size_t i = 0; i < fields_.size() && i < controls.size(); ++i) {
        const auto& field = fields_[i];
        // A text that differs from the control's own value counts as use even after the focus has
        // left the field.
        if (field && (field->isFocused() || field->text() != controls[i].value)) {
            return true;
        }
    }
    return false;
}

void FormFields::clear() {
    for (const auto& field : fields_) {
        if (field) {
            field->removeSelf();
        }
    }
    fields_.clear();
}

std::shared_ptr<TextInput> FormFields::field(int control) const {
    // An index out of range gives null, like a control that has no field.
    bool known = control >= 0 && control < static_cast<int>(fields_.size());
    return known ? fields_[control] : nullptr;
}

std::string FormFields::valueOf(const std::vector<html::FormControl>& controls, int control) const {
    if (auto typed = field(control)) {
        return typed->text();
    }
    // Unlike field(), this needs a valid index, because the control itself is read.
    const auto& c = controls[control];
    if (c.kind == Kind::Select) {
        return c.selected >= 0 ? c.options[c.selected] : "";
    }
    return c.value;
}

FormValues formValues(const std::vector<html::FormControl>& controls, const FormFields& fields,
                      int form, int submitter) {
    FormValues values;
    for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
        const auto& c = controls[i];
        // A submit button is sent only if it is the submitter, so of two buttons just the pressed
        // one adds its name; a submitter of -1 sends none. A select without a choice is left out
        // altogether, while an empty text is sent with an empty value.
        bool sent = c.form == form && !c.disabled && !c.name.empty() &&
                    (c.kind != Kind::Submit || i == submitter) &&
                    (c.kind != Kind::Select || c.selected >= 0);
        if (sent) {
            values.emplace_back(c.name, fields.valueOf(controls, i));
        }
    }
    return values;
}

int defaultButton(const std::vector<html::FormControl>& controls, int form) {
    for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
        if (controls[i].form == form && controls[i].kind == Kind::Submit) {
            return i;
        }
    }
    // Tells the caller that the form has no submit button.
    return -1;
}

FormSubmission submission(const html::Form& form, const std::string& action,
                          const FormValues& values) {
    std::string encoded = formUrlEncode(values);
    // The comparison is exact: any method other than lower-case "post" is sent as GET.
    if (form.method == "post") {
        return {"POST", action, encoded};
    }
    auto hash = action.find('#');
    std::string fragment = hash == std::string::npos ? "" : action.substr(hash);
    // The values replace a query already in the action, and the fragment moves behind them:
    // "/find?old=1#top" with q = a becomes "/find?q=a#top".
    return {"GET", action.substr(0, action.find_first_of("?#")) + "?" + encoded + fragment, ""};
}

}  // namespace engine::native
