#include "engine/web_view.hpp"

#include <algorithm>
#include <cctype>

#include "engine/files.hpp"
#include "engine/guard.hpp"
#include "engine/network.hpp"
#include "engine/resources.hpp"
#include "engine/runtime.hpp"
#include "engine/sdl/media.hpp"
#include "engine/text_fit.hpp"
#include "engine/timer.hpp"

namespace engine::native {
namespace {

constexpr double kPadding = 6;
constexpr double kTitleSize = 13;
constexpr double kTextSize = 11;
constexpr std::uintmax_t kMaxFileBytes = 4 << 20;

// ---- Page text

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && lower(text.substr(0, prefix.size())) == prefix;
}

void appendUtf8(std::string& out, unsigned long cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = 0xFFFD;
    }
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes the entity at text[i] ('&') into out; returns the length it took (0: not an entity).
std::size_t entity(std::string_view text, std::size_t i, std::string& out) {
    auto end = text.find(';', i);
    if (end == std::string_view::npos || end - i > 10) {
        return 0;
    }
    std::string name = lower(text.substr(i + 1, end - i - 1));
    static const std::pair<const char*, const char*> named[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    for (const auto& [key, value] : named) {
        if (name == key) {
            out += value;
            return end - i + 1;
        }
    }
    if (name.size() > 1 && name[0] == '#') {
        bool hex = name[1] == 'x';
        std::string digits = name.substr(hex ? 2 : 1);
        if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdef" : "0123456789") !=
                                  std::string::npos) {
            return 0;
        }
        appendUtf8(out, std::stoul(digits, nullptr, hex ? 16 : 10));
        return end - i + 1;
    }
    return 0;
}

std::string decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t used = text[i] == '&' ? entity(text, i, out) : 0;
        if (used > 0) {
            i += used - 1;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Blanks into one space, lines trimmed, no more than one empty line in a row.
std::string tidy(const std::string& text) {
    std::string out, line;
    int blankLines = 0;
    auto endLine = [&] {
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        if (line.empty()) {
            ++blankLines;
        } else {
            if (!out.empty()) {
                out += blankLines > 0 ? "\n\n" : "\n";
            }
            out += line;
            blankLines = 0;
        }
        line.clear();
    };
    for (char c : text) {
        if (c == '\n') {
            endLine();
        } else if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            if (!line.empty() && line.back() != ' ') {
                line += ' ';
            }
        } else {
            line += c;
        }
    }
    endLine();
    return out;
}

bool breaksLine(const std::string& tag) {
    static const char* const blocks[] = {"br", "p",  "div", "li", "tr", "h1",    "h2",     "h3",
                                         "h4", "h5", "h6",  "ul", "ol", "table", "section"};
    return std::any_of(std::begin(blocks), std::end(blocks),
                       [&](const char* b) { return tag == b; });
}

// Where needle (lower case) starts in text from `from` on, in any case; the text's size if nowhere.
std::size_t findNoCase(std::string_view text, std::string_view needle, std::size_t from) {
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        bool same = true;
        for (std::size_t j = 0; j < needle.size() && same; ++j) {
            same = std::tolower(static_cast<unsigned char>(text[i + j])) == needle[j];
        }
        if (same) {
            return i;
        }
    }
    return text.size();
}

// The end of the tag that starts at text[i] ('<'), quotes respected: the index of its '>'.
std::size_t tagEnd(std::string_view text, std::size_t i) {
    char quote = 0;
    for (std::size_t j = i + 1; j < text.size(); ++j) {
        char c = text[j];
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return j;
        }
    }
    return std::string_view::npos;
}

// ---- Addresses

bool isHttp(std::string_view url) {
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

bool hasScheme(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    return std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
    });
}

std::string withoutFragment(const std::string& url) {
    return url.substr(0, url.find('#'));
}

std::string withoutQuery(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
}

// The file a file:// address names, when it lies inside the base directory.
std::optional<std::filesystem::path> localFile(const std::string& url,
                                               const std::filesystem::path& baseDir) {
    if (baseDir.empty() || !startsWithNoCase(url, "file://")) {
        return std::nullopt;
    }
    std::filesystem::path file = withoutQuery(url.substr(7));
    std::error_code error;
    auto base = std::filesystem::weakly_canonical(baseDir, error);
    auto full = std::filesystem::weakly_canonical(file, error);
    if (error) {
        return std::nullopt;
    }
    auto inside = full.lexically_relative(base);
    if (inside.empty() || *inside.begin() == "..") {
        return std::nullopt;
    }
    return full;
}

std::optional<std::string> readSmallFile(const std::filesystem::path& file) {
    std::error_code error;
    auto size = std::filesystem::file_size(file, error);
    if (error || size > kMaxFileBytes) {
        return std::nullopt;
    }
    return files::readFile(file);
}

// Pages over HTTP come from the engine's HTTP client, which answers on the loop.
void fetchPage(const std::string& url, network::Callback done) {
    if (auto* net = runtime().find<network::Network>()) {
        net->get(url, std::move(done));
        return;
    }
    timer::performWithDelay(0, [url, done = std::move(done)](const timer::TimerEvent&) {
        done({url, "", 0, true, "no HTTP client is installed", {}});
    });
}

// ---- The web popup

struct PopupState {
    std::shared_ptr<WebView> popup;
};

PopupState& popupState() {
    if (auto* s = runtime().find<PopupState>()) {
        return *s;
    }
    return runtime().install(std::make_unique<PopupState>());
}

}  // namespace

PageText pageText(std::string_view html) {
    PageText page;
    std::string text;
    for (std::size_t i = 0; i < html.size(); ++i) {
        char next = i + 1 < html.size() ? html[i + 1] : ' ';
        // "a < b" is text: a tag starts with a name, "/" or "!".
        if (html[i] != '<' ||
            (std::isalpha(static_cast<unsigned char>(next)) == 0 && next != '/' && next != '!')) {
            text += html[i];
            continue;
        }
        if (html.substr(i, 4) == "<!--") {
            auto end = html.find("-->", i + 4);
            i = end == std::string_view::npos ? html.size() : end + 2;
            continue;
        }
        auto end = tagEnd(html, i);
        if (end == std::string_view::npos) {
            break;
        }
        std::string_view inner = html.substr(i + 1, end - i - 1);
        bool closing = !inner.empty() && inner[0] == '/';
        auto nameEnd = inner.find_first_of(" \t\r\n/>", closing ? 1 : 0);
        std::string tag = lower(inner.substr(closing ? 1 : 0, nameEnd == std::string_view::npos
                                                                  ? std::string_view::npos
                                                                  : nameEnd - (closing ? 1 : 0)));
        i = end;
        if (!closing && (tag == "script" || tag == "style" || tag == "title")) {
            // Their content is not page text: skip to the closing tag.
            auto stop = findNoCase(html, "</" + tag, end + 1);
            if (tag == "title" && page.title.empty()) {
                page.title = tidy(decoded(html.substr(end + 1, stop - end - 1)));
            }
            auto after = stop < html.size() ? tagEnd(html, stop) : std::string_view::npos;
            i = after == std::string_view::npos ? html.size() : after;
        } else if (breaksLine(tag)) {
            text += '\n';
        }
    }
    page.text = tidy(decoded(text));
    return page;
}

// ---- WebView

void WebView::request(const std::string& url, const std::filesystem::path& baseDir) {
    std::weak_ptr<Control> self = weak_from_this();
    later_.post([self, url, baseDir] {
        if (auto view = std::static_pointer_cast<WebView>(self.lock())) {
            view->baseDir_ = baseDir;
            view->go(url, "other");
        }
    });
}

void WebView::navigate(const std::string& url, const std::string& type) {
    std::weak_ptr<Control> self = weak_from_this();
    later_.post([self, url, type] {
        if (auto view = std::static_pointer_cast<WebView>(self.lock())) {
            view->go(url, type);
        }
    });
}

void WebView::reload() {
    std::weak_ptr<Control> self = weak_from_this();
    later_.post([self] {
        auto view = std::static_pointer_cast<WebView>(self.lock());
        if (view && !view->url_.empty()) {
            std::string url = view->url_;
            view->url_.clear();  // so the same address loads again
            view->go(url, "reload");
        }
    });
}

void WebView::setListener(std::function<void(const UrlRequestEvent&)> listener) {
    if (!listener) {
        gate_ = nullptr;
        return;
    }
    gate_ = [listener = std::move(listener)](const UrlRequestEvent& e) {
        listener(e);
        return true;
    };
}

void WebView::setHasBackground(bool background) {
    background_ = background;
    layout();
}

void WebView::go(const std::string& url, const std::string& type) {
    if (!alive()) {
        return;
    }
    std::string resolved = resolve(url);
    bool allowed = true;
    if (gate_) {
        auto gate = gate_;
        guarded([&] { allowed = gate({resolved, type, 0, ""}); });
    }
    if (allowed && alive()) {
        load(resolved, type);
    }
}

std::string WebView::resolve(const std::string& url) const {
    if (hasScheme(url)) {
        return url;
    }
    if (!baseDir_.empty()) {
        return "file://" + (baseDir_ / url).lexically_normal().string();
    }
    // Relative to the http page on show, as a browser reads a link.
    if (isHttp(url_) && !url.empty()) {
        auto hostEnd = url_.find('/', url_.find("//") + 2);
        std::string origin = url_.substr(0, hostEnd);
        if (url[0] == '/') {
            return origin + url;
        }
        std::string page = withoutQuery(url_);
        std::string dir =
            hostEnd == std::string::npos ? origin + "/" : page.substr(0, page.rfind('/') + 1);
        return dir + url;
    }
    return url;
}

void WebView::load(const std::string& resolved, const std::string& type) {
    // A new fragment of the page on show is no new page; the app's own request loads it again.
    if (type != "other" && !url_.empty() && withoutFragment(resolved) == withoutFragment(url_)) {
        url_ = resolved;
        return;
    }
    unsigned generation = ++generation_;
    if (isHttp(resolved)) {
        url_ = resolved;
        loading_ = true;
        status_ = "Loading\xE2\x80\xA6";
        layout();
        std::weak_ptr<Control> self = weak_from_this();
        fetchPage(withoutFragment(resolved),
                  [self, generation, resolved, type](const network::Response& reply) {
                      auto view = std::static_pointer_cast<WebView>(self.lock());
                      if (!view || !view->alive() || view->generation_ != generation) {
                          return;
                      }
                      view->loading_ = false;
                      if (reply.isError) {
                          view->fail(resolved, type, reply.error);
                      } else {
                          view->show(reply.text);
                      }
                  });
        return;
    }
    if (startsWithNoCase(resolved, "file://")) {
        auto file = localFile(resolved, baseDir_);
        auto html = file ? readSmallFile(*file) : std::nullopt;
        if (!html) {
            fail(resolved, type, "the file is outside the page's directory or cannot be read");
            return;
        }
        url_ = resolved;
        show(*html);
    }
    // Other schemes (mailto:, javascript:, ...) are for the listener only: nothing loads.
}

void WebView::show(const std::string& html) {
    page_ = pageText(html);
    status_.clear();
    layout();
}

void WebView::fail(const std::string& url, const std::string& type, const std::string& why) {
    page_ = {};
    status_ = "The page could not be loaded.";
    layout();
    if (gate_) {
        auto gate = gate_;
        guarded([&] { gate({url, type, -1, why}); });
    }
}

void WebView::layout() {
    auto view = this->view();
    if (!view) {
        return;
    }
    if (!back_) {
        back_ = display::newRect(view.get(), 0, 0, width(), height());
        // The page takes the touches on it, as a real web view does.
        back_->addEventListener("touch", [](const display::TouchEvent&) { return true; });
        back_->addEventListener("tap", [](const display::TouchEvent&) { return true; });
    }
    back_->setSize(width(), height());
    back_->setPosition(width() / 2, height() / 2);
    back_->setFillColor(background_ ? display::Color{255, 255, 255, 255}
                                    : display::Color{0, 0, 0, 0});
    back_->setStrokeColor({150, 150, 150, 255});
    back_->setStrokeWidth(background_ ? 1 : 0);
    draw(page_.title, status_.empty() ? page_.text : status_);
}

void WebView::draw(const std::string& title, const std::string& text) {
    auto view = this->view();
    double wrap = std::max(width() - 2 * kPadding, 1.0);
    for (auto* part : {&title_, &body_}) {
        if (*part) {
            (*part)->removeSelf();
            part->reset();
        }
    }
    double top = kPadding;
    if (!title.empty()) {
        title_ =
            display::newText(view.get(), title, 0, 0, display::kSystemFontBold, kTitleSize, wrap);
        title_->setColor({0, 0, 0, 255});
        title_->setAnchor(0, 0);
        title_->setPosition(kPadding, top);
        top += title_->height() + 4;
    }
    // A strip lower than its title has no room for text at all.
    double room = std::max(height() - top - kPadding, 0.0);
    // A page longer than the panel shows its beginning; the estimate keeps the measuring short.
    auto capacity = static_cast<std::size_t>(wrap / (kTextSize * 0.3) * room / kTextSize) + 16;
    auto starts = characterStarts(text);
    std::string shown = text.substr(0, starts[std::min(capacity, starts.size() - 1)]);
    shown = fittingText(shown, false, [&](const std::string& s) {
        return sdl::measureText(display::kSystemFont, kTextSize, s, wrap)[1] <= room;
    });
    body_ = display::newText(view.get(), shown, 0, 0, display::kSystemFont, kTextSize, wrap);
    body_->setColor({40, 40, 40, 255});
    body_->setAnchor(0, 0);
    body_->setPosition(kPadding, top);
}

void WebView::removed() {
    back_.reset();
    title_.reset();
    body_.reset();
    ++generation_;  // a page still on its way finds nobody
}

std::shared_ptr<WebView> newWebView(display::Group* parent, double x, double y, double width,
                                    double height) {
    auto view = std::make_shared<WebView>(width, height);
    view->setPosition(x, y);
    attach(view, parent);
    return view;
}

std::shared_ptr<WebView> showWebPopup(double left, double top, double width, double height,
                                      const std::string& url, WebPopupOptions options) {
    cancelWebPopup();
    auto popup = std::make_shared<WebView>(width, height);
    popup->setAnchor(0, 0);
    popup->setPosition(left, top);
    popup->setHasBackground(options.hasBackground);
    popup->setGate(std::move(options.urlRequest));
    attach(popup, nullptr);
    popupState().popup = popup;
    popup->request(url, options.baseDir);
    return popup;
}

bool cancelWebPopup() {
    if (!hasRuntime()) {
        return false;
    }
    auto* state = runtime().find<PopupState>();
    if (state == nullptr || !state->popup) {
        return false;
    }
    auto popup = std::move(state->popup);
    bool open = popup->alive();
    popup->removeSelf();
    return open;
}

std::shared_ptr<WebView> webPopup() {
    auto* state = hasRuntime() ? runtime().find<PopupState>() : nullptr;
    return state != nullptr && state->popup && state->popup->alive() ? state->popup : nullptr;
}

}  // namespace engine::native
