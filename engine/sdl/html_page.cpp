/*
 * Lays out a page of HTML with litehtml and turns it into display objects. The constructor parses
 * the page and collects its forms and controls; layout() then gives it a size and must come before
 * drawing or asking for positions. draw() lets litehtml walk the tree and call back into the
 * Container, which adds rectangles, texts and images to the target group in page coordinates. A
 * control is known outside by its place in controls_, the number that controlAt() returns and
 * select() takes. Elements are held by plain pointers into the tree that document_ owns.
 */
#include "engine/sdl/html_page.hpp"

#include <SDL_ttf.h>
#include <litehtml/litehtml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/media.hpp"
#include "engine/sdl/fonts.hpp"
#include "engine/text_fit.hpp"

namespace engine::sdl {
namespace {

// The package ships no master style sheet: ours gives the elements their usual looks.
const char* const kMasterCss = R"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3,
h4, h5, h6, noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, section, article,
nav, aside, main, figure, figcaption, details, summary { display: block; }
head, script, style, title, meta, link, base, template, noscript { display: none; }
html { background-color: #ffffff; color: #000000; }
body { margin: 8px; }
p, blockquote, ul, ol, dl, pre, figure { margin-top: 1em; margin-bottom: 1em; }
h1 { font-size: 2em; margin: .67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: .75em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: .83em 0; font-weight: bold; }
h4, h5, h6 { margin: 1.12em 0; font-weight: bold; }
h5 { font-size: .83em; }
h6 { font-size: .75em; }
b, strong, th { font-weight: bold; }
i, em, cite, var, address { font-style: italic; }
pre, code, kbd, samp, tt { font-family: monospace; }
pre { white-space: pre; }
small { font-size: .83em; }
big { font-size: 1.17em; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
center { text-align: center; }
a[href] { color: #0645ad; text-decoration: underline; }
ul, ol, menu, dir { padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
li { display: list-item; }
ul ul, ol ul { list-style-type: circle; }
blockquote { margin-left: 40px; margin-right: 40px; }
hr { border: 1px inset; margin: .5em auto; }
br { display: block; }
img { display: inline-block; }
table { display: table; border-spacing: 2px; }
tr { display: table-row; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
col { display: table-column; }
colgroup { display: table-column-group; }
td, th { display: table-cell; padding: 1px; vertical-align: inherit; }
caption { display: table-caption; text-align: center; }
input, button, select, textarea { display: inline-block; font-size: 13px; }
button, select, input[type="submit"] {
  border: 1px solid #767676; background-color: #efefef; padding: 1px 6px;
}
)";

// Deeper nesting than this adds nothing a player can see, and litehtml walks the tree by
// recursion: a page nested a hundred thousand deep would run the stack out.
constexpr int kMaxDepth = 200;

// The style sheet is parsed once, at the first page, and the context is shared by every page after
// it.
litehtml::context& sharedContext() {
    static litehtml::context context = [] {
        litehtml::context c;
        c.load_master_stylesheet(kMasterCss);
        return c;
    }();
    return context;
}

// Compares exactly, so the name must be in lower case, as tagName gives it.
bool isVoidTag(std::string_view name) {
    static const char* const kVoid[] = {"area",  "base", "br",   "col",    "embed", "hr",  "img",
                                        "input", "link", "meta", "source", "track", "wbr", "param"};
    return std::any_of(std::begin(kVoid), std::end(kVoid),
                       [&](const char* v) { return name == v; });
}

// The tag name at html[i] (after '<' or "</"), lower case.
std::string tagName(std::string_view html, std::size_t i) {
    std::string name;
    while (i < html.size() && std::isalnum(static_cast<unsigned char>(html[i])) != 0) {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[i++])));
    }
    return name;
}

// The page without the start and end tags that lie deeper than kMaxDepth; their text stays.
std::string limitNesting(const std::string& html) {
    std::string out;
    int depth = 0;
    std::size_t copied = 0;
    for (std::size_t i = html.find('<'); i != std::string::npos; i = html.find('<', i + 1)) {
        bool closing = i + 1 < html.size() && html[i + 1] == '/';
        std::size_t nameAt = i + (closing ? 2 : 1);
        // A '<' not followed by a letter opens no element: comments, the doctype and a lone "<" in
        // text are passed over.
        if (nameAt >= html.size() || std::isalpha(static_cast<unsigned char>(html[nameAt])) == 0) {
            continue;
        }
        std::size_t end = html.find('>', nameAt);
        // A tag that never closes ends the scan, and the rest of the page is copied as it is.
        if (end == std::string::npos) {
            break;
        }
        // The name has at least one letter before the '>', so end - 1 is inside the tag.
        bool selfClosing = html[end - 1] == '/' || isVoidTag(tagName(html, nameAt));
        bool deep = closing ? depth > kMaxDepth : depth >= kMaxDepth && !selfClosing;
        depth += closing ? -1 : (selfClosing ? 0 : 1);
        // Stray end tags must not push the count below 0, or as many extra levels would be let
        // through later.
        depth = std::max(depth, 0);
        if (deep) {
            // Copies what lies between the last dropped tag and this one, then moves past this
            // one. `copied` stays 0 as long as nothing was dropped, which the test after the loop
            // relies on.
            out.append(html, copied, i - copied);
            copied = end + 1;
        }
    }
    if (copied == 0) {
        return html;
    }
    out.append(html, copied, std::string::npos);
    return out;
}

display::Color colorOf(const litehtml::web_color& c) {
    return {c.red, c.green, c.blue, c.alpha};
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Text made of blanks alone is answered first, since `from` is then npos and no substring could
// start there.
std::string trimmed(std::string_view text, const char* blanks = " \t\r\n") {
    auto from = text.find_first_not_of(blanks);
    if (from == std::string_view::npos) {
        return "";
    }
    return std::string(text.substr(from, text.find_last_not_of(blanks) - from + 1));
}

// The first family of a CSS font list that the engine knows by name, else the system font.
std::string fontFor(const std::string& families, int weight) {
    auto known = fontNames();
    std::size_t from = 0;
    while (from <= families.size()) {
        auto comma = std::min(families.find(',', from), families.size());
        std::string family =
            trimmed(std::string_view(families).substr(from, comma - from), " \t'\"");
        if (std::find(known.begin(), known.end(), family) != known.end()) {
            return family;
        }
        // After the last name this goes one past the end of the list, which stops the loop. An
        // empty list is tried once, as an empty name.
        from = comma + 1;
    }
    return weight >= 600 ? display::kSystemFontBold : display::kSystemFont;
}

// How many bytes of the UTF-8 text make its first `characters` characters.
std::size_t utf8Prefix(const std::string& text, int characters) {
    std::size_t i = 0;
    for (int n = 0; i < text.size() && n < characters; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
            ++i;
        }
    }
    return i;
}

// The height an element and everything in it take on the page, so a draw can pass over what lies
// outside its window: litehtml walks the whole tree on every draw, which on a long page costs more
// than drawing the part on show.
struct Extent {
    litehtml::element* element = nullptr;
    int top = 0, bottom = 0;
    bool anywhere = false;  // holds a positioned element, which may be drawn away from its box
    std::vector<Extent> children;
};

// A parent's extent grows to hold its children's, so content that overflows its box still counts
// as part of it. The recursion goes as deep as the tree, which limitNesting has kept shallow.
Extent extentOf(litehtml::element& element) {
    Extent extent{&element};
    auto placed = element.get_placement();
    extent.top = placed.y - element.content_margins_top();
    extent.bottom = placed.bottom() + element.content_margins_bottom();
    extent.anywhere = element.is_positioned();
    for (std::size_t i = 0; i < element.get_children_count(); ++i) {
        auto child = element.get_child(static_cast<int>(i));
        if (!child) {
            continue;
        }
        Extent inner = extentOf(*child);
        extent.top = std::min(extent.top, inner.top);
        extent.bottom = std::max(extent.bottom, inner.bottom);
        // One positioned element marks all its ancestors too, because skipping any of them would
        // lose it.
        extent.anywhere = extent.anywhere || inner.anywhere;
        extent.children.push_back(std::move(inner));
    }
    return extent;
}

// Marks the elements wholly outside the window as skipped, which the draw passes over; each one
// marked goes into `hidden`. List items stay, as their numbers count their siblings.
void hideOutside(const Extent& extent, const litehtml::position& window,
                 std::vector<litehtml::element*>& hidden) {
    for (const auto& child : extent.children) {
        // One pixel of slack is left at both edges: for a window from 100 to 300, an element
        // ending at 98 is skipped and one ending at 99 is drawn.
        bool outside = child.bottom < window.top() - 1 || child.top > window.bottom() + 1;
        if (outside && !child.anywhere && !child.element->skip() &&
            child.element->get_display() != litehtml::display_list_item) {
            child.element->skip(true);
            hidden.push_back(child.element);
        } else {
            hideOutside(child, window, hidden);
        }
    }
}

// ---- Form controls

using Kind = html::FormControl::Kind;

// The kind of control an element is, by its tag and type; none for those a form does not send.
std::optional<Kind> controlKind(const std::string& tag, const char* typeAttr) {
    std::string type = lowerCase(trimmed(typeAttr != nullptr ? typeAttr : ""));
    if (tag == "textarea") {
        return Kind::TextArea;
    }
    if (tag == "select") {
        return Kind::Select;
    }
    if (tag == "button") {
        // A <button> with no type, or an unknown one, submits its form.
        return type != "button" && type != "reset" ? std::optional(Kind::Submit) : std::nullopt;
    }
    static const std::pair<const char*, Kind> kInputs[] = {{"", Kind::Text},
                                                           {"text", Kind::Text},
                                                           {"email", Kind::Text},
                                                           {"url", Kind::Text},
                                                           {"tel", Kind::Text},
                                                           {"number", Kind::Text},
                                                           {"password", Kind::Password},
                                                           {"search", Kind::Search},
                                                           {"hidden", Kind::Hidden},
                                                           {"submit", Kind::Submit}};
    // An input of a type not in the table, such as a checkbox, gives none and stays an ordinary
    // element.
    for (const auto& [name, kind] : kInputs) {
        if (tag == "input" && type == name) {
            return kind;
        }
    }
    return std::nullopt;
}

// A whole number attribute within lo and hi; the fallback when it is missing or out of range.
int numberAttr(const litehtml::element& el, const char* name, int fallback, int lo, int hi) {
    const char* text = el.get_attr(name);
    int value = text != nullptr ? std::atoi(text) : 0;
    return value >= lo && value <= hi ? value : fallback;
}

// Where a control shows words of its own: the label of a button or of a select's option.
struct LabelPainter {
    virtual void drawLabel(const std::string& label, litehtml::uint_ptr font,
                           litehtml::web_color color, const litehtml::position& pos) = 0;

  protected:
    ~LabelPainter() = default;
};

// The engine's text fields keep this much room about their text.
constexpr int kFieldInset = 4;
const char* const kSelectArrow = " \xE2\x96\xBE";

// An <input>, <textarea> or <select>: laid out as one box of its styled size (its natural size
// where the page sets none), with nothing inside for litehtml to lay out. The view's own fields
// take the text; a submit input or a select shows its words here.
class FormElement : public litehtml::html_tag {
  public:
    struct Option {
        std::string label, value;
    };

    // The painter is held by reference and must outlive the element; it is the Container that
    // holds the document.
    FormElement(const std::shared_ptr<litehtml::document>& doc, Kind kind, LabelPainter& painter)
        : html_tag(doc), kind_(kind), painter_(painter) {}

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    const std::vector<Option>& options() const { return options_; }
    int selected() const { return selected_; }
    // An option out of range leaves the choice as it was, so selected_ can be used as an index
    // whenever it is not negative.
    void setSelected(int option) {
        if (option >= 0 && option < static_cast<int>(options_.size())) {
            selected_ = option;
        }
    }

    // The base call comes first, because the natural size is measured with the font it sets up.
    // litehtml may parse the styles again, for example when the media change, and `taken_` then
    // keeps the value from being read from children that are gone.
    void parse_styles(bool reparse) override {
        html_tag::parse_styles(reparse);
        if (!taken_) {
            takeChildren();
        }
        if (kind_ == Kind::Hidden) {
            m_display = litehtml::display_none;
            return;
        }
        auto [width, height] = naturalSize();
        // A predefined width is one the page left at auto. A size from the style sheet is kept,
        // and width and height are decided apart.
        if (m_css_width.is_predefined()) {
            m_css_width.set_value(static_cast<float>(width), litehtml::css_units_px);
        }
        if (m_css_height.is_predefined()) {
            m_css_height.set_value(static_cast<float>(height), litehtml::css_units_px);
        }
    }

    // The base call paints the background and borders, so the words must follow it to lie on top.
    // m_pos is relative to the parent, hence the added x and y.
    void draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) override {
        html_tag::draw(hdc, x, y, clip);
        std::string shown = label();
        if (shown.empty()) {
            return;
        }
        litehtml::position box = m_pos;
        box.x += x;
        box.y += y;
        // Centres one line in the box: a box 30 high and a font height of 16 move the words down
        // by 7.
        box.y += (box.height - m_font_metrics.height) / 2;
        painter_.drawLabel(shown, m_font, get_color("color", true), box);
    }

  private:
    // A text area's text and a select's options are the control's value, never laid out.
    void takeChildren() {
        taken_ = true;
        if (kind_ == Kind::TextArea) {
            get_text(text_);
        }
        for (const auto& child : m_children) {
            addOptions(*child);
        }
        m_children.clear();
    }

    // Options inside an <optgroup> join the same flat list, numbered in document order; the
    // group's own label is not kept.
    void addOptions(litehtml::element& el) {
        std::string tag = lowerCase(el.get_tagName());
        if (kind_ != Kind::Select || (tag != "option" && tag != "optgroup")) {
            return;
        }
        if (tag == "optgroup") {
            for (std::size_t i = 0; i < el.get_children_count(); ++i) {
                addOptions(*el.get_child(static_cast<int>(i)));
            }
            return;
        }
        litehtml::tstring words;
        el.get_text(words);
        std::string label = trimmed(words);
        const char* value = el.get_attr("value");
        // An option without a value sends its words. One with an empty value keeps the empty
        // value.
        options_.push_back({label, value != nullptr ? value : label});
        // The first option is chosen until one marked `selected` comes, and of several marked ones
        // the last wins: for A, B selected, C the choice goes from 0 to 1 and stays there.
        if (el.get_attr("selected") != nullptr || selected_ < 0) {
            selected_ = static_cast<int>(options_.size()) - 1;
        }
    }

    // What the control shows of its own: a button's words, the option chosen, the value of a
    // disabled field (which takes no typing, so it has no field of the view's).
    std::string label() const {
        const char* value = get_attr("value");
        // The default word stands in for a missing value only; an empty value gives an empty
        // label, and draw() then shows none.
        if (kind_ == Kind::Submit) {
            return value != nullptr ? value : "Submit";
        }
        if (kind_ == Kind::Select) {
            return selected_ >= 0 ? options_[selected_].label + kSelectArrow : kSelectArrow;
        }
        if (get_attr("disabled") == nullptr) {
            return "";
        }
        std::string shown = kind_ == Kind::TextArea ? text_ : (value != nullptr ? value : "");
        if (kind_ == Kind::Password) {
            // Counted in characters and not bytes, so an accented letter shows as one mark.
            int count = native::characterCount(shown);
            shown.clear();
            for (int i = 0; i < count; ++i) {
                shown += "\xE2\x80\xA2";
            }
        }
        return shown;
    }

    // Goes through the document's container and not through a Container of its own, so it also
    // works while the document is still being created.
    int textWidth(const std::string& text) const {
        return get_document()->container()->text_width(text.c_str(), m_font);
    }

    // The size a browser gives the control when the page sets none: a field `size` (a text area
    // `cols` by `rows`) characters of its font, a button or a select its words.
    std::pair<int, int> naturalSize() const {
        int line = m_font_metrics.height, zero = textWidth("0");
        if (kind_ == Kind::TextArea) {
            return {numberAttr(*this, "cols", 20, 1, 1000) * zero + 2 * kFieldInset,
                    numberAttr(*this, "rows", 2, 1, 1000) * line + 2 * kFieldInset};
        }
        if (kind_ == Kind::Submit) {
            return {textWidth(label()), line};
        }
        if (kind_ == Kind::Select) {
            // The widest option sets the width, so the box does not change when another one is
            // chosen.
            int widest = 0;
            for (const auto& option : options_) {
                widest = std::max(widest, textWidth(option.label));
            }
            return {widest + textWidth(kSelectArrow), line};
        }
        return {numberAttr(*this, "size", 20, 1, 1000) * zero + 2 * kFieldInset,
                line + 2 * kFieldInset};
    }

    Kind kind_;
    LabelPainter& painter_;
    bool taken_ = false;
    std::string text_;
    std::vector<Option> options_;
    int selected_ = -1;
};

}  // namespace

// Answers litehtml's questions about fonts, images and sizes, and receives its drawing calls. It
// also keeps the state of one page: the document, the fonts handed out, the controls and, during a
// draw, the groups being filled.
class HtmlPage::Container : public litehtml::document_container, public LabelPainter {
  public:
    explicit Container(html::Sources sources) : sources_(std::move(sources)) {}

    void load(const std::string& html) {
        // litehtml calls back while it creates the document (create_element, create_font,
        // import_css), when document_ is still empty, so those methods must not use it. sources_
        // is already set by then.
        document_ =
            litehtml::document::createFromUTF8(limitNesting(html).c_str(), this, &sharedContext());
        if (auto root = document_->root()) {
            // Starts with form -1, which marks a control outside any form.
            collectControls(*root, -1);
        }
    }

    struct Kept {
        litehtml::element* element;
        Kind kind;
        int form;
    };

    // The forms and their controls in document order; a control belongs to the form about it.
    void collectControls(litehtml::element& parent, int form) {
        for (std::size_t i = 0; i < parent.get_children_count(); ++i) {
            auto child = parent.get_child(static_cast<int>(i));
            std::string tag = lowerCase(child->get_tagName());
            int inner = form;
            if (tag == "form") {
                inner = static_cast<int>(forms_.size());
                forms_.push_back(child.get());
            }
            if (auto kind = controlKind(tag, child->get_attr("type"))) {
                // The index must be taken before the push, while the size is still the new
                // control's place.
                index_[child.get()] = static_cast<int>(controls_.size());
                controls_.push_back({child.get(), *kind, inner});
            }
            collectControls(*child, inner);
        }
    }

    struct Font {
        std::string name;
        int size;
        unsigned decoration;
    };

    html::Sources sources_;
    litehtml::document::ptr document_;
    Extent extent_;
    std::vector<Font> fonts_;
    std::string title_;
    int width_ = 0, height_ = 0;
    std::vector<litehtml::element*> forms_;
    std::vector<Kept> controls_;
    std::unordered_map<const litehtml::element*, int> index_;

    // While drawing: where the objects go, the clips the page set, and the part on show.
    std::vector<display::Group*> targets_;
    litehtml::position window_;
    // Held weakly, as the group owns the text: if the object is gone, the next word starts a new
    // one.
    std::weak_ptr<display::Text> lastText_;
    litehtml::uint_ptr lastFont_ = 0;
    // Where the last word ended, in page coordinates; appended() measures the gap to the next word
    // from here.
    double lastRight_ = 0;

    // A handle is the font's place plus one, which leaves 0 to mean no font. For 0 or an unknown
    // handle at() throws.
    const Font& fontOf(litehtml::uint_ptr handle) const { return fonts_.at(handle - 1); }
    // Sets the shared font to this handle's size, so the pointer should be used before the next
    // font is asked for.
    TTF_Font* ttf(litehtml::uint_ptr handle) const {
        return font(fontOf(handle).name, fontOf(handle).size);
    }

    // Needs a target, so it works only between the start and the end of HtmlPage::draw(). litehtml
    // gives the top left corner of each box, hence the anchor at 0, 0.
    template <class T>
    std::shared_ptr<T> place(std::shared_ptr<T> object, double x, double y) {
        object->setAnchor(0, 0);
        object->setPosition(x, y);
        targets_.back()->insert(object);
        return object;
    }

    void fill(const litehtml::position& box, const litehtml::web_color& color, int radius = 0) {
        // Transparent and empty boxes are common on a page and would add objects that show
        // nothing.
        if (color.alpha == 0 || box.width <= 0 || box.height <= 0) {
            return;
        }
        auto rect = std::make_shared<display::Rect>(box.width, box.height, radius);
        rect->setFillColor(colorOf(color));
        place(rect, box.x, box.y);
    }

    // litehtml::document_container

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style, unsigned int decoration,
                                   litehtml::font_metrics* fm) override {
        // Fonts are added and never removed, so a handle stays good as long as the page. The style
        // is not used: italic text gets the upright font.
        fonts_.push_back({fontFor(faceName != nullptr ? faceName : "", weight),
                          std::clamp(size, 1, 512), decoration});
        auto handle = static_cast<litehtml::uint_ptr>(fonts_.size());
        if (fm != nullptr) {
            TTF_Font* f = ttf(handle);
            int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
            bool hasX =
                f != nullptr && TTF_GlyphMetrics(f, 'x', &minX, &maxX, &minY, &maxY, &advance) == 0;
            // SDL_ttf gives the descent as a negative number and litehtml wants it positive. If
            // the font cannot be opened, shares of the size keep the layout going: size 16 gives a
            // descent of 4, a height of 20 and an x-height of 8.
            fm->ascent = f != nullptr ? TTF_FontAscent(f) : size;
            fm->descent = f != nullptr ? -TTF_FontDescent(f) : size / 4;
            fm->height = f != nullptr ? TTF_FontLineSkip(f) : size * 5 / 4;
            fm->x_height = hasX ? maxY : size / 2;
            // Blanks are drawn in decorated text so that an underline runs on between the words.
            fm->draw_spaces = decoration != 0;
        }
        return handle;
    }

    // Nothing to free: the open fonts belong to font(), and removing an entry of fonts_ would
    // shift the handles after it.
    void delete_font(litehtml::uint_ptr) override {}

    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr handle) override {
        int w = 0, h = 0;
        TTF_Font* f = ttf(handle);
        if (f == nullptr || TTF_SizeUTF8(f, text, &w, &h) != 0) {
            // Half the font size for each byte: 10 bytes at size 16 count as 80 pixels.
            return static_cast<int>(std::strlen(text)) * fontOf(handle).size / 2;
        }
        return w;
    }

    void draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr handle,
                   litehtml::web_color color, const litehtml::position& pos) override {
        std::string shown = visiblePart(text, handle, pos.x);
        const Font& f = fontOf(handle);
        // Decorations are added before the text, so they lie beneath it, and before the test for
        // blanks, so that a blank is underlined too. They take the width litehtml gives, not that
        // of the cut text. The line is a twelfth of the size thick but at least 1: 2 pixels at
        // size 24, 1 at size 12.
        if (f.decoration & litehtml::font_decoration_underline) {
            fill({pos.x, pos.y + pos.height - std::max(1, f.size / 12), pos.width,
                  std::max(1, f.size / 12)},
                 color);
        }
        if (f.decoration & litehtml::font_decoration_linethrough) {
            fill({pos.x, pos.y + pos.height / 2, pos.width, std::max(1, f.size / 12)}, color);
        }
        if (trimmed(shown).empty() || appended(shown, handle, color, pos)) {
            return;
        }
        auto object = std::make_shared<display::Text>(shown, f.name, f.size);
        object->setColor(colorOf(color));
        place(object, pos.x, pos.y);
        // The next word may join this object, so its font and right edge are kept with it.
        lastText_ = object;
        lastFont_ = handle;
        lastRight_ = pos.x + object->width();
    }

    // A control's words stand alone, never joined to the page's text about them.
    void drawLabel(const std::string& label, litehtml::uint_ptr font, litehtml::web_color color,
                   const litehtml::position& pos) override {
        // The first reset keeps the label from joining the word before it, the second keeps the
        // next word from joining the label.
        lastText_.reset();
        draw_text(0, label.c_str(), font, color, pos);
        lastText_.reset();
    }

    // A word far wider than the view (a megabyte with no blank in it) is cut where it leaves it.
    std::string visiblePart(const char* text, litehtml::uint_ptr handle, int x) const {
        std::string all(text);
        int room = window_.right() - x;
        TTF_Font* f = ttf(handle);
        int extent = 0, count = 0;
        // Texts under 64 bytes are not worth measuring. Text that starts right of the window has
        // no room to be cut to and is returned whole.
        if (f == nullptr || room <= 0 || all.size() < 64 ||
            TTF_MeasureUTF8(f, all.c_str(), room, &extent, &count) != 0) {
            return all;
        }
        // `count` characters fit in the room; one more is kept, as it may be partly in view at the
        // edge.
        return all.substr(0, utf8Prefix(all, count + 1));
    }

    // Words of one run of text go into one text object: fewer objects, and the page's phrases
    // read as the page writes them.
    bool appended(const std::string& word, litehtml::uint_ptr handle, litehtml::web_color color,
                  const litehtml::position& pos) {
        // A word joins only a text of the same font and colour on the same line and in the same
        // group. The group matters because a text inside a clip must not take in words from
        // outside it.
        auto last = lastText_.lock();
        if (!last || lastFont_ != handle || last->color() != colorOf(color) ||
            std::abs(last->y() - pos.y) > 0.5 || last->parent() != targets_.back()) {
            return false;
        }
        double gap = pos.x - lastRight_;
        // At size 20, a gap over 12 starts a new object, as between table columns; one over 3 adds
        // a space; a smaller one joins the word directly, as where an inline tag splits a word.
        // One pixel of overlap is allowed for rounding.
        double space = fontOf(handle).size * 0.6;
        if (gap < -1 || gap > space) {
            return false;
        }
        last->setText(last->text() + (gap > space / 4 ? " " : "") + word);
        // Counted from the place litehtml gave the word and not from the joined object's width, so
        // differences between the page's gaps and the font's space do not add up along the line.
        lastRight_ = pos.x + text_width(word.c_str(), handle);
        return true;
    }

    // Multiplied before dividing, and the rest dropped: 12 points give 16 pixels, 10 give 13.
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return display::kSystemFont; }

    void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) override {
        const auto& p = marker.pos;
        if (marker.marker_type == litehtml::list_style_type_none || p.width <= 0) {
            return;
        }
        if (marker.marker_type == litehtml::list_style_type_decimal && marker.font != 0) {
            auto number =
                std::make_shared<display::Text>(std::to_string(marker.index) + ".",
                                                fontOf(marker.font).name, fontOf(marker.font).size);
            number->setColor(colorOf(marker.color));
            // Lines the number up with the right and bottom edges of the marker's box, so "9." and
            // "10." end at the same x and longer numbers grow to the left.
            place(number, p.x - number->width() + p.width, p.y + p.height - number->height());
            return;
        }
        // Every other marker except a square becomes a filled dot, a radius of half the width
        // making the box a circle.
        bool round = marker.marker_type != litehtml::list_style_type_square;
        fill(p, marker.color, round ? p.width / 2 : 0);
    }

    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool) override {
        // The answer is not kept: get_image_size and draw_background ask for the file again when
        // they need it.
        sources_.imageFile(sources_.resolve(src));
    }

    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t*,
                        litehtml::size& sz) override {
        std::string file = sources_.imageFile(sources_.resolve(src));
        auto size = file.empty() ? std::nullopt : media::metrics().imageSize(file);
        // An image with no file or no known size counts as 0 by 0, so it takes no room unless the
        // page gives it a size.
        sz.width = size ? (*size)[0] : 0;
        sz.height = size ? (*size)[1] : 0;
    }

    void draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) override {
        litehtml::position box = bg.clip_box;
        if (bg.is_root) {
            // The root's background is the canvas's: all of the part on show.
            box = window_;
        }
        // The top left radius serves for all four corners.
        fill(box, bg.color, bg.border_radius.top_left_x);
        if (bg.image.empty()) {
            return;
        }
        std::string file = sources_.imageFile(sources_.resolve(bg.image));
        if (file.empty() || bg.image_size.width <= 0 || bg.image_size.height <= 0) {
            return;
        }
        // The group cuts the image to the box. Positions inside it count from the box's corner, so
        // an image at page x 90 in a box at 100 gets -10. The group is not made a target, so what
        // is drawn next lands outside it.
        auto frame = place(std::make_shared<display::Group>(), box.x, box.y);
        frame->setClip(box.width, box.height);
        auto image = std::make_shared<display::Image>(bg.image, file, bg.image_size.width,
                                                      bg.image_size.height);
        image->setAnchor(0, 0);
        image->setPosition(bg.position_x - box.x, bg.position_y - box.y);
        frame->insert(image);
    }

    void draw_borders(litehtml::uint_ptr, const litehtml::borders& b, const litehtml::position& pos,
                      bool) override {
        // Each side is a filled strip within the box, solid whatever its style. `none` and
        // `hidden` come first in litehtml's list of styles, so the comparison leaves out both. The
        // left and right strips are drawn last and cover the corners.
        auto side = [&](const litehtml::border& edge, litehtml::position strip) {
            if (edge.width > 0 && edge.style > litehtml::border_style_hidden) {
                fill(strip, edge.color);
            }
        };
        side(b.top, {pos.x, pos.y, pos.width, b.top.width});
        side(b.bottom, {pos.x, pos.bottom() - b.bottom.width, pos.width, b.bottom.width});
        side(b.left, {pos.x, pos.y, b.left.width, pos.height});
        side(b.right, {pos.right() - b.right.width, pos.y, b.right.width, pos.height});
    }

    void set_caption(const litehtml::tchar_t* caption) override { title_ = caption; }
    // Not needed here, as sources_ resolves each address the page uses.
    void set_base_url(const litehtml::tchar_t*) override {}
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    // Links are found by linkAt; the view decides what a tap does.
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
    void set_cursor(const litehtml::tchar_t*) override {}

    // Changes the text in place before it is measured; other transforms leave it as written.
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
        if (tt == litehtml::text_transform_uppercase) {
            std::transform(text.begin(), text.end(), text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        } else if (tt == litehtml::text_transform_lowercase) {
            text = lowerCase(text);
        }
    }

    void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                    litehtml::tstring&) override {
        // A sheet that cannot be had becomes empty text, and the page goes on without it.
        text = sources_.styleSheet(sources_.resolve(url)).value_or("");
    }

    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool,
                  bool) override {
        // For a clip at 50, 80 the outer group stands there and the inner one at -50, -80, so an
        // object at page position 60, 90 still appears at 60, 90 but is cut to the outer group's
        // size.
        auto group = place(std::make_shared<display::Group>(), pos.x, pos.y);
        group->setClip(pos.width, pos.height);
        // Inside the clip, page coordinates hold on: the group's origin is the page's.
        auto inner = std::make_shared<display::Group>();
        inner->setPosition(-pos.x, -pos.y);
        group->insert(inner);
        // The outer group owns the inner one, so the plain pointer stays valid until the clip is
        // removed.
        targets_.push_back(inner.get());
    }

    void del_clip() override {
        // The first target is the group given to draw() and is never removed, so place() has
        // somewhere to put things even after an extra call.
        if (targets_.size() > 1) {
            targets_.pop_back();
        }
    }

    void get_client_rect(litehtml::position& client) const override {
        client = {0, 0, width_, height_};
    }

    // A <button> is laid out as any element, its content its face.
    std::shared_ptr<litehtml::element> create_element(
        const litehtml::tchar_t* tag, const litehtml::string_map& attributes,
        const std::shared_ptr<litehtml::document>& doc) override {
        std::string name = lowerCase(tag);
        auto type = attributes.find("type");
        auto kind =
            name == "button"
                ? std::nullopt
                : controlKind(name, type != attributes.end() ? type->second.c_str() : nullptr);
        // Null tells litehtml to make its own element for the tag. Buttons are left to it here but
        // are still listed in controls_, which is why users of that list check for a FormElement
        // before using one.
        return kind ? std::make_shared<FormElement>(doc, *kind, *this) : nullptr;
    }

    void get_media_features(litehtml::media_features& media) const override {
        media.type = litehtml::media_type_screen;
        // Both are 0 while the page is parsed, as no layout has been made; layout() sets them and
        // has the media rules looked at again.
        media.width = media.device_width = width_;
        media.height = media.device_height = height_;
        media.color = 8;
        media.monochrome = 0;
        media.color_index = 256;
        media.resolution = 96;
    }

    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = "en";
        culture = "";
    }
};

HtmlPage::HtmlPage(const std::string& html, html::Sources sources)
    : container_(std::make_unique<Container>(std::move(sources))) {
    container_->load(html);
}

// Defined here because unique_ptr needs the whole Container type to delete it, and the header only
// declares it.
HtmlPage::~HtmlPage() = default;

// The order matters: media rules are judged against the new width first, then the page is laid
// out, and only then are the extents read from the placed elements. Both sizes are at least 1,
// whatever is asked for.
void HtmlPage::layout(double width, double height) {
    auto& c = *container_;
    c.width_ = std::max(1, static_cast<int>(width));
    c.height_ = std::max(1, static_cast<int>(height));
    c.document_->media_changed();
    c.document_->render(c.width_);
    auto root = c.document_->root();
    c.extent_ = root ? extentOf(*root) : Extent{};
}

double HtmlPage::width() const {
    return container_->document_->width();
}

double HtmlPage::height() const {
    return container_->document_->height();
}

// `top` and `bottom` are page coordinates, and the objects get page coordinates too, so it is for
// the caller to move `into` to where the page scrolls. Objects are added to whatever the group
// already holds.
void HtmlPage::draw(display::Group& into, double top, double bottom) {
    auto& c = *container_;
    // Both must be set before litehtml draws: place() needs a target, and a text left over from
    // the last draw must not take in this one's first word.
    c.targets_ = {&into};
    c.lastText_.reset();
    c.window_ = {0, static_cast<int>(std::floor(top)), c.width_,
                 static_cast<int>(std::ceil(bottom - top))};
    std::vector<litehtml::element*> hidden;
    hideOutside(c.extent_, c.window_, hidden);
    c.document_->draw(0, 0, 0, &c.window_);
    for (auto* element : hidden) {
        // The marks hold for this window alone; left in place, they would hide the elements from a
        // later draw further down the page.
        element->skip(false);
    }
    // The group belongs to the caller, so no pointer to it is kept.
    c.targets_.clear();
}

// The point is in page coordinates. The innermost element there may be an image or a bold word
// within the link, so the search goes up through its parents to an <a> with an href. The address
// is returned as the page writes it, not resolved.
std::string HtmlPage::linkAt(double x, double y) const {
    int px = static_cast<int>(x), py = static_cast<int>(y);
    auto root = container_->document_->root();
    for (auto el = root ? root->get_element_by_point(px, py, px, py) : nullptr; el;
         el = el->parent()) {
        const char* href = el->get_attr("href");
        if (href != nullptr && lowerCase(el->get_tagName()) == "a") {
            return trimmed(href);
        }
    }
    return "";
}

const std::string& HtmlPage::title() const {
    return container_->title_;
}

// Runs of blanks become one space: " a \n b " is gathered as "a b ", and the last blank is then
// trimmed. A page without a body gives an empty text.
std::string HtmlPage::text() const {
    auto root = container_->document_->root();
    auto body = root ? root->select_one("body") : nullptr;
    litehtml::tstring all;
    if (body) {
        body->get_text(all);
    }
    std::string out;
    for (char ch : all) {
        bool blank = std::isspace(static_cast<unsigned char>(ch)) != 0;
        if (!blank) {
            out += ch;
        } else if (!out.empty() && out.back() != ' ') {
            out += ' ';
        }
    }
    return trimmed(out);
}

std::optional<html::MetaRefresh> HtmlPage::refresh() const {
    auto root = container_->document_->root();
    if (!root) {
        return std::nullopt;
    }
    // The first tag that holds a refresh decides. "5; URL='next.html'" gives 5 seconds and
    // next.html: atof stops at the semicolon, a negative or missing number becomes 0, and without
    // "url=" the address stays as the struct sets it.
    for (const auto& meta : root->select_all("meta")) {
        const char* equiv = meta->get_attr("http-equiv");
        const char* content = meta->get_attr("content");
        if (equiv == nullptr || content == nullptr || lowerCase(trimmed(equiv)) != "refresh") {
            continue;
        }
        std::string value = content;
        html::MetaRefresh refresh;
        refresh.seconds = std::max(0.0, std::atof(value.c_str()));
        // Searched in a lower case copy but cut from the original, so the address keeps its case.
        // The copy has the same length, so the position fits both.
        auto at = lowerCase(value).find("url=");
        if (at != std::string::npos) {
            refresh.url = trimmed(value.substr(at + 4), " \t\r\n'\"");
        }
        return refresh;
    }
    return std::nullopt;
}

namespace {

// Reads the element as it is now: the place and size come from the last layout, so they must be
// asked for again after a new one.
html::FormControl describe(const litehtml::element& el, Kind kind, int form) {
    html::FormControl control;
    control.kind = kind;
    control.name = el.get_attr("name", "");
    control.value = el.get_attr("value", "");
    control.placeholder = el.get_attr("placeholder", "");
    control.disabled = el.get_attr("disabled") != nullptr;
    control.form = form;
    auto box = el.get_placement();
    control.x = box.x;
    control.y = box.y;
    control.width = box.width;
    control.height = box.height;
    control.fontSize = el.get_font_size();
    // A <button> is not a FormElement and keeps what its attributes gave. For a text area the
    // words between its tags replace the value attribute.
    if (const auto* own = dynamic_cast<const FormElement*>(&el)) {
        if (kind == Kind::TextArea) {
            control.value = own->text();
        }
        for (const auto& option : own->options()) {
            // The options' values are listed, not their labels, in the order that `selected`
            // counts.
            control.options.push_back(option.value);
        }
        control.selected = own->selected();
    }
    return control;
}

}  // namespace

std::vector<html::FormControl> HtmlPage::controls() const {
    std::vector<html::FormControl> out;
    out.reserve(container_->controls_.size());
    for (const auto& kept : container_->controls_) {
        out.push_back(describe(*kept.element, kept.kind, kept.form));
    }
    return out;
}

// A form's place in this list is the number its controls carry. An empty action or method means
// the page gave none or left it blank.
std::vector<html::Form> HtmlPage::forms() const {
    std::vector<html::Form> out;
    for (const auto* form : container_->forms_) {
        out.push_back({trimmed(form->get_attr("action", "")),
                       lowerCase(trimmed(form->get_attr("method", "")))});
    }
    return out;
}

// Goes up from the innermost element, so a tap on the words inside a <button> finds the button.
int HtmlPage::controlAt(double x, double y) const {
    int px = static_cast<int>(x), py = static_cast<int>(y);
    const auto& index = container_->index_;
    auto root = container_->document_->root();
    for (auto el = root ? root->get_element_by_point(px, py, px, py) : nullptr; el;
         el = el->parent()) {
        if (auto found = index.find(el.get()); found != index.end()) {
            return found->second;
        }
    }
    return -1;
}

// Numbers out of range and controls that are not a FormElement are ignored. The page's objects do
// not change here: the new choice shows at the next draw().
void HtmlPage::select(int control, int option) {
    const auto& controls = container_->controls_;
    if (control >= 0 && control < static_cast<int>(controls.size())) {
        if (auto* own = dynamic_cast<FormElement*>(controls[control].element)) {
            own->setSelected(option);
        }
    }
}

}  // namespace engine::sdl
