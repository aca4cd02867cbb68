/*
 * Builds labelled and image buttons as display groups, and relabels and recolours labelled ones in
 * place. A colour name is looked up in one static table, and the row found feeds the shiny and
 * plain builders, the three colour getters and UpdateButton. Both labelled builders leave the fill
 * as child 0 and the label as child 1, an order UpdateButton relies on. Image buttons take another
 * path: two looks are stacked in one pressable group and handed to buttonize with the tap action.
 * Label x positions are given in design units but fitting widths in content units, so scale320
 * runs in both directions.
 */
#include "kit/buttons.hpp"

#include "kit/fit-text.hpp"
#include "runtime/loose-record.hpp"

#include <stdexcept>
#include <utility>

namespace GameUtils {
namespace {

namespace display = engine::display;

// Clear of the rounded ends of a button's picture, on each side; in design units, like the
// smallest size a label is set to before it is cut.
constexpr double kLabelMargin = 4;
constexpr double kLabelFloor = 10;

// Width and height are in content units; only the smallest size is converted here.
void fitLabel(display::Text& label, double width, double height = 0) {
    FitText(label, width, scale320(kLabelFloor), height);
}

// The label kept inside the picture it is drawn on, wide as it is less the margins.
std::shared_ptr<display::Text> fittedLabel(std::shared_ptr<display::Text> label, double width,
                                           double height) {
    // At a scale of 1, a picture 100 wide leaves the label 92, four units clear at each end.
    fitLabel(*label, width - 2 * scale320(kLabelMargin), height);
    return label;
}

// One colour name's palette roles: the three lookups, then what a plain button draws.
struct ButtonStyle {
    std::string_view name;
    const ColorTriple* text;
    const ColorTriple* fill;
    const ColorTriple* stroke;
    const ColorGradient* plainGradient;  // null: plainFill, flat and opaque
    const ColorTriple* plainFill;
    const ColorTriple* plainText;
};

// The reference points into a static table, so it stays valid after the call and builders can hold
// on to it.
const ButtonStyle& styleOf(std::string_view color) {
    // Each row sets exactly one of plainGradient and plainFill; plainButton dereferences plainFill
    // when there is no gradient, so a row with neither would crash. Lookup and plain columns may
    // differ: lightshade looks up cl_shadedbutton as its fill, while a plain button draws
    // cl_clearbutton.
    static const ButtonStyle styles[] = {
        {"", &cl_buttontext, &cl_buttonbg, &cl_buttonstroke, &cl_buttonbg_gradient, nullptr,
         &cl_buttontext},
        {"inactive", &cl_inactivebuttontext, &cl_inactivebuttonbg, &cl_inactivebuttonstroke,
         nullptr, &cl_inactivebuttonbg, &cl_inactivebuttontext},
        {"bad", &cl_badbuttontext, &cl_badbuttonbg, &cl_badbuttonstroke, &cl_badbuttonbg_gradient,
         nullptr, &cl_badbuttontext},
        {"important", &cl_badbuttontext, &cl_badbuttonbg, &cl_badbuttonstroke,
         &cl_badbuttonbg_gradient, nullptr, &cl_badbuttontext},
        {"good", &cl_goodbuttontext, &cl_goodbuttonbg, &cl_goodbuttonstroke,
         &cl_goodbuttonbg_gradient, nullptr, &cl_goodbuttontext},
        {"cool", &cl_coolbuttontext, &cl_coolbuttonbg, &cl_coolbuttonstroke,
         &cl_coolbuttonbg_gradient, nullptr, &cl_coolbuttontext},
        {"clear", &cl_lightbuttontext, &cl_clearbutton, &cl_clearbutton, nullptr, &cl_clearbutton,
         &cl_coolbuttontext},
        {"lightshade", &cl_lightbuttontext, &cl_shadedbutton, &cl_clearbutton, nullptr,
         &cl_clearbutton, &cl_coolbuttontext},
    };
    for (const ButtonStyle& style : styles) {
        if (style.name == color) {
            return style;
        }
    }
    // The unnamed style has to stay the first row, since a name that matches none ends here.
    return styles[0];
}

// A slice of the shiny frame with its top left corner at (left, 0).
std::shared_ptr<display::Image> slice(display::Group& button, const std::string& path,
                                      double left) {
    auto image = display::newImage(&button, path);
    image->setAnchor(0, 0);
    image->setPosition(left, 0);
    return image;
}

std::shared_ptr<display::Group> shinyButton(const nlohmann::json& label, double width,
                                            const ButtonStyle& style) {
    auto button = display::newGroup();
    // DrawSliceButton adds the 9 back for its fill, so the fill is as wide as the scaled request:
    // for 109, the strip is 100, the fill 109 and the label gets 95.
    double w = scale320(width) - 9;
    DrawSliceButton(*button, label,
                    {.inner = w, .fill = *style.fill, .text = *style.text, .labelWidth = w - 5});
    return button;
}

std::shared_ptr<display::Group> plainButton(const nlohmann::json& label, double width,
                                            double height, const ButtonStyle& style) {
    auto button = display::newGroup();
    double w = scale320(width);
    auto fill = display::newRect(button.get(), 0, 0, w, height);
    fill->setStrokeWidth(1);
    fill->setStrokeColor(style.stroke->color());
    if (style.plainGradient != nullptr) {
        fill->setFillGradient(style.plainGradient->top.color(),
                              style.plainGradient->bottom.color());
    } else {
        fill->setFillColor(style.plainFill->color(255));
    }
    // The label goes in after the fill so that UpdateButton finds it as the second child. Its x is
    // turned back into design units for centerText, while its y stays in content units.
    button->insert(fittedLabel(
        centerText(label, scale320(w / 2, true), height / 2, 12, true, *style.plainText), w,
        height));
    button->data()["_shiny_mode"] = false;
    return button;
}

// One look of an image button: the image scaled to the width, its top left corner at (0, 0).
std::shared_ptr<display::Image> lookImage(display::Group& parent, const std::string& path,
                                          double width) {
    auto image = display::newImage(&parent, path);
    // Both looks of a button share this corner and width, so the pressed one covers the normal
    // one.
    image->setAnchor(0, 0);
    image->setPosition(0, 0);
    scaleWidthTo(*image, width);
    return image;
}

std::shared_ptr<display::Group> customLook(const std::string& path, const nlohmann::json& label,
                                           double width, double size, const ColorTriple& colour) {
    auto look = display::newGroup();
    auto image = lookImage(*look, path, width);
    // The label's middle sits above the picture's, so its room reaches down twice as far.
    const double middle = image->contentHeight() / 2 - scale320(6);
    // At a scale of 1, a picture 60 high puts the middle at 30 - 6 = 24 and gives the label a
    // height of 48, which keeps it out of the lowest 12.
    look->insert(
        fittedLabel(centerText(label, scale320(width / 2, true), middle, size, false, colour,
                               scale320(width, true), TextOptions{.font = "Miso-Bold"}),
                    width, 2 * middle));
    return look;
}

double buttonWidth() {
    // The configured width is taken as content units, without scaling, and read anew on each call.
    return num(field(game_config, "button_width"));
}

// Two looks in one pressable group, the pressed one above and hidden, anchored top left.
std::shared_ptr<Pressable> pressableOf(const display::ObjectPtr& normal,
                                       const display::ObjectPtr& pressed, TapAction onTap) {
    auto button = newPressable();
    // Insertion order is drawing order, so the pressed look has to follow the normal one to lie on
    // top.
    button->insert(normal);
    button->insert(pressed);
    pressed->setAlpha(0);
    button->setRef("main_image", normal);
    button->setRef("active_mask", pressed);
    buttonize(button, std::move(onTap));
    button->setAnchor(0, 0);
    return button;
}

}  // namespace

std::vector<std::shared_ptr<display::Image>> DrawSliceGloss(display::Group& button, double inner) {
    auto left = slice(button, "images/buttons/button_left.png", 0);
    auto middle = slice(button, "images/buttons/button_middle.png", left->width());
    // The scale factor is the inner width itself, which fits a strip picture one unit wide. The
    // top left anchor makes it grow rightwards: with a left cap of 5 and an inner width of 100, it
    // spans 5 to 105 and the right cap starts at 105.
    middle->setXScale(inner);
    auto right = slice(button, "images/buttons/button_right.png", middle->x() + inner);
    return {left, middle, right};
}

// Expects an empty group: the label goes in at a fixed index, so earlier children would upset its
// order with the fill, and UpdateButton would then read the wrong ones.
void DrawSliceButton(display::Group& button, const nlohmann::json& label,
                     const SliceButtonLook& look) {
    double w = look.inner;
    auto fill = display::newRoundedRect(&button, 3, 2, w + 9, 28, 3);
    fill->setFillColor(look.fill.color());
    auto slices = DrawSliceGloss(button, w);
    for (const auto& image : slices) {
        if (look.sliceAlpha != 1) {
            image->setAlpha(look.sliceAlpha);
        }
    }
    const auto& middle = slices[1];
    auto text = centerText(label, scale320(middle->x() + w / 2, true),
                           middle->height() / 2 + look.labelDrop, look.fontSize, true, look.text,
                           scale320(look.labelWidth, true),
                           TextOptions{.font = look.font, .embossed = true});
    // A labelWidth of 0, the default, leaves the label unfitted.
    if (look.labelWidth > 0) {
        fitLabel(*text, look.labelWidth, fill->contentHeight());
    }
    // The label lies under the slices, so it goes in second, right after the fill.
    button.insert(1, text);
}

// Like the two getters below, this returns a copy of the lookup colour, so changing the result
// does not touch the palette.
ColorTriple GetButtonTextColor(std::string_view color) {
    return *styleOf(color).text;
}

ColorTriple GetButtonFillColor(std::string_view color) {
    return *styleOf(color).fill;
}

ColorTriple GetButtonStrokeColor(std::string_view color) {
    return *styleOf(color).stroke;
}

std::shared_ptr<display::Group> GetButton(const nlohmann::json& label, double width, double height,
                                          const ButtonOptions& options) {
    const ButtonStyle& style = styleOf(options.color);
    auto button = options.shiny_mode ? shinyButton(label, width, style)
                                     : plainButton(label, width, height, style);
    button->data()["_is_tapable"] = true;
    return button;
}

// Serves shiny and plain buttons alike. It takes the lookup columns, not the plain ones, so
// updating a plain lightshade button turns its fill from cl_clearbutton to cl_shadedbutton.
void UpdateButton(display::Group& button, const nlohmann::json& label, std::string_view color) {
    auto fill = std::dynamic_pointer_cast<display::Shape>(button.child(0));
    auto text = std::dynamic_pointer_cast<display::Text>(button.child(1));
    // Both casts are checked before anything changes, so a group of another make is left as it was
    // when this throws.
    if (!fill || !text) {
        throw std::invalid_argument("UpdateButton needs a labelled button");
    }
    const ButtonStyle& style = styleOf(color);
    fill->setStrokeColor(style.stroke->color());
    fill->setFillColor(style.fill->color(255));
    text->setText(shownText(label));
    // Fitting has to follow setText, because it is the new words that must fit.
    fitLabel(*text, fill->contentWidth() - 2 * scale320(kLabelMargin));
    text->setColor(style.text->color(255));
}

std::shared_ptr<Pressable> GetCustomButton(const nlohmann::json& label, TapAction onTap,
                                           std::optional<double> width) {
    double w = width.value_or(buttonWidth());
    if (!onTap) {
        onTap = [](const display::TouchEvent&) {};
    }
    // Both looks are laid out for the same width so they line up; the pressed label is smaller, 14
    // against 16.
    return pressableOf(
        customLook("images/buttons/menu_button_blank_UP.png", label, w, 16, cl_infotextdark),
        customLook("images/buttons/menu_button_blank_DN.png", label, w, 14, cl_infotext),
        std::move(onTap));
}

std::shared_ptr<Pressable> GetButtonizedButton(const std::string& image, TapAction onTap,
                                               const ButtonizedOptions& options) {
    double width = options.width ? scale320(*options.width) : buttonWidth();
    // The images start on the stage and move into the button when pressableOf inserts them. An
    // absent tap action is passed on empty, unlike in GetCustomButton.
    auto normal = lookImage(display::stage(), "images/buttons/" + image + "_UP.png", width);
    auto pressed = lookImage(display::stage(), "images/buttons/" + image + "_DN.png", width);
    return pressableOf(normal, pressed, std::move(onTap));
}

}  // namespace GameUtils
