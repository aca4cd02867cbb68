#include "engine/web_view.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/files.hpp"
#include "engine/guard.hpp"
#include "engine/html.hpp"
#include "engine/input.hpp"
#include "engine/network.hpp"
#include "engine/resources.hpp"
#include "engine/runtime.hpp"
#include "engine/timer.hpp"

namespace engine::native {
namespace {

constexpr double kPadding = 6;
constexpr double kStatusSize = 11;
constexpr std::uintmax_t kMaxPageBytes = 4 << 20;

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && lower(text.substr(0, prefix.size())) == prefix;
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

// ---- Where pages, images and style sheets may come from

struct Source {
    enum class Kind { Http, File, Refused, Other } kind = Kind::Other;
    std::filesystem::path file;
};

// http and https through the engine's HTTP client; file:// only inside the base directory;
// other schemes (mailto:, javascript:, ...) are for the listener alone.
Source sourceOf(const std::string& url, const std::filesystem::path& baseDir) {
    if (isHttp(url)) {
        return {Source::Kind::Http, {}};
    }
    if (!startsWithNoCase(url, "file://")) {
        return {Source::Kind::Other, {}};
    }
    std::error_code error;
    auto base = std::filesystem::weakly_canonical(baseDir, error);
    auto full = std::filesystem::weakly_canonical(withoutQuery(url.substr(7)), error);
    auto inside = full.lexically_relative(base);
    if (baseDir.empty() || error || inside.empty() || *inside.begin() == "..") {
        return {Source::Kind::Refused, {}};
    }
    return {Source::Kind::File, full};
}

bool withinCap(std::uintmax_t bytes) {
    return bytes <= kMaxPageBytes;
}

std::optional<std::string> readLocal(const std::filesystem::path& file) {
    std::error_code error;
    auto size = std::filesystem::file_size(file, error);
    if (error || !withinCap(size)) {
        return std::nullopt;
    }
    return files::readFile(file);
}

// Pages over HTTP come from the engine's HTTP client, which answers on the loop.
void fetchOver(network::Request request, network::Callback done) {
    if (auto* net = runtime().find<network::Network>()) {
        // Pages and their pictures follow redirects, as a browser's do.
        request.followRedirects = true;
        net->send(std::move(request), std::move(done));
        return;
    }
    timer::performWithDelay(0,
                            [url = request.url, done = std::move(done)](const timer::TimerEvent&) {
                                done({url, "", 0, true, "no HTTP client is installed", {}});
                            });
}

// Where a downloaded image goes: the temporary directory, one file per address.
std::optional<std::filesystem::path> downloadDir() {
    auto* dirs = runtime().find<files::Directories>();
    return dirs != nullptr ? std::optional(dirs->temporary()) : std::nullopt;
}

std::string downloadName(const std::string& url) {
    char name[32];
    std::snprintf(name, sizeof name, "web-%016zx", std::hash<std::string>{}(url));
    std::string extension = std::filesystem::path(withoutQuery(url)).extension().string();
    bool plain =
        extension.size() <= 5 && std::all_of(extension.begin(), extension.end(), [](char c) {
            return c == '.' || std::isalnum(static_cast<unsigned char>(c)) != 0;
        });
    return name + (plain ? extension : std::string());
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

// ---- WebView

WebView::WebView(double width, double height) : Control(width, height) {}

WebView::~WebView() = default;

double WebView::pageHeight() const {
    return html_ ? html_->height() : 0;
}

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

// A reference of the page on show (or asked of the view) as a full address: relative to the base
// directory for local pages, to the http page on show as a browser reads a link.
std::string WebView::resolve(const std::string& url) const {
    if (hasScheme(url)) {
        return url;
    }
    if (!url.empty() && url[0] == '#' && !url_.empty()) {
        return withoutFragment(url_) + url;
    }
    if (!baseDir_.empty()) {
        return "file://" + (baseDir_ / url).lexically_normal().string();
    }
    if (isHttp(url_) && !url.empty()) {
        auto hostEnd = url_.find('/', url_.find("//") + 2);
        std::string origin = url_.substr(0, hostEnd);
        if (url[0] == '/') {
            return origin + url;
        }
        std::string page = withoutQuery(url_);
        if (url[0] == '?') {
            return page + url;
        }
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
    auto source = sourceOf(resolved, baseDir_);
    if (source.kind == Source::Kind::Http) {
        fetch(resolved, type);
        return;
    }
    if (source.kind == Source::Kind::Other) {
        return;
    }
    auto html = source.kind == Source::Kind::File ? readLocal(source.file) : std::nullopt;
    if (!html) {
        fail(resolved, type, "the file is outside the page's directory, too large or unreadable");
        return;
    }
    ++generation_;
    url_ = resolved;
    show(*html);
}

void WebView::fetch(const std::string& resolved, const std::string& type) {
    unsigned generation = ++generation_;
    url_ = resolved;
    loading_ = true;
    html_.reset();
    status_ = "Loading\xE2\x80\xA6";
    layout();
    std::weak_ptr<Control> self = weak_from_this();
    network::Request request;
    request.url = withoutFragment(resolved);
    fetchOver(
        std::move(request), [self, generation, resolved, type](const network::Response& reply) {
            auto view = std::static_pointer_cast<WebView>(self.lock());
            if (!view || !view->alive() || view->generation_ != generation) {
                return;
            }
            view->loading_ = false;
            if (reply.isError || !withinCap(reply.text.size())) {
                view->fail(resolved, type, reply.isError ? reply.error : "the page is too large");
            } else {
                view->show(reply.text);
            }
        });
}

void WebView::show(const std::string& html) {
    images_.clear();
    html::Sources sources;
    sources.resolve = [this](const std::string& reference) { return resolve(reference); };
    sources.imageFile = [this](const std::string& url) { return imageFile(url); };
    sources.styleSheet = [this](const std::string& url) -> std::optional<std::string> {
        auto source = sourceOf(url, baseDir_);
        return source.kind == Source::Kind::File ? readLocal(source.file) : std::nullopt;
    };
    html_ = html::newPage(html, std::move(sources));
    page_ = {html_->title(), html_->text()};
    status_.clear();
    laidOutWidth_ = 0;
    scroll_ = 0;
    layout();
    followRefresh();
}

void WebView::fail(const std::string& url, const std::string& type, const std::string& why) {
    html_.reset();
    page_ = {};
    status_ = "The page could not be loaded.";
    layout();
    if (gate_) {
        auto gate = gate_;
        guarded([&] { gate({url, type, -1, why}); });
    }
}

// The file of an image of the page: a local one at once, the engine's own resources for a bare
// name, one over HTTP once downloaded into the temporary directory.
std::string WebView::imageFile(const std::string& url) {
    auto [known, added] = images_.try_emplace(url);
    if (!added) {
        return known->second;
    }
    auto source = sourceOf(url, baseDir_);
    if (source.kind == Source::Kind::File) {
        known->second = source.file.string();
    } else if (!hasScheme(url)) {
        known->second = resources::find(url);
    } else if (source.kind == Source::Kind::Http && downloadDir()) {
        network::Request request{"GET", withoutFragment(url), "",
                                 {},    *downloadDir(),       downloadName(url)};
        std::weak_ptr<Control> self = weak_from_this();
        fetchOver(std::move(request),
                  [self, url, generation = generation_](const network::Response& r) {
                      auto view = std::static_pointer_cast<WebView>(self.lock());
                      if (view && !r.isError && network::isSuccess(r.status)) {
                          view->imageArrived(url, r.file.string(), generation);
                      }
                  });
    }
    return known->second;
}

void WebView::imageArrived(const std::string& url, const std::string& file, unsigned generation) {
    if (!alive() || generation != generation_ || !html_) {
        return;
    }
    images_[url] = file;
    laidOutWidth_ = 0;  // the image's size changes the layout
    layout();
}

// A page that asks to go elsewhere after a delay navigates there, as the listener hears.
void WebView::followRefresh() {
    auto refresh = html_->refresh();
    if (!refresh || !back_) {
        return;
    }
    std::weak_ptr<Control> self = weak_from_this();
    std::string target = refresh->url.empty() ? url_ : refresh->url;
    timer::performWithDelay(
        refresh->seconds * 1000,
        [self, target, generation = generation_](const timer::TimerEvent&) {
            auto view = std::static_pointer_cast<WebView>(self.lock());
            if (view && view->alive() && view->generation_ == generation) {
                view->go(target, "other");
            }
        },
        1, back_);
}

void WebView::makeParts() {
    auto view = this->view();
    back_ = display::newRect(view.get(), 0, 0, width(), height());
    // The page takes the touches on it, as a real web view does: drags scroll, taps follow links.
    std::weak_ptr<Control> self = weak_from_this();
    back_->addEventListener("touch", [self](const display::TouchEvent& e) {
        auto me = std::static_pointer_cast<WebView>(self.lock());
        return me == nullptr || me->touched(e);
    });
    back_->addEventListener("tap", [self](const display::TouchEvent& e) {
        auto me = std::static_pointer_cast<WebView>(self.lock());
        return me == nullptr || me->tapped(e);
    });
    frame_ = display::newGroup(view.get());
}

void WebView::layout() {
    auto view = this->view();
    if (!view) {
        return;
    }
    if (!back_) {
        makeParts();
    }
    back_->setSize(width(), height());
    back_->setPosition(width() / 2, height() / 2);
    back_->setFillColor(background_ ? display::Color{255, 255, 255, 255}
                                    : display::Color{0, 0, 0, 0});
    back_->setStrokeColor({150, 150, 150, 255});
    back_->setStrokeWidth(background_ ? 1 : 0);
    frame_->setClip(width(), height());
    if (html_ && laidOutWidth_ != width()) {
        html_->layout(width(), height());
        laidOutWidth_ = width();
    }
    scrollTo(scroll_);
    drawPage();
    drawStatus();
}

// Draws the page from a view's height above the part on show to one below it, so a drag redraws
// only when it leaves that band.
void WebView::drawPage() {
    if (content_) {
        content_->removeSelf();
    }
    content_ = display::newGroup(frame_.get());
    content_->setPosition(0, -scroll_);
    drawnTop_ = std::max(0.0, scroll_ - height());
    drawnBottom_ = scroll_ + 2 * height();
    if (html_) {
        html_->draw(*content_, drawnTop_, drawnBottom_);
    }
}

void WebView::drawStatus() {
    if (statusText_) {
        statusText_->removeSelf();
        statusText_.reset();
    }
    if (status_.empty()) {
        return;
    }
    double wrap = std::max(width() - 2 * kPadding, 1.0);
    statusText_ =
        display::newText(frame_.get(), status_, 0, 0, display::kSystemFont, kStatusSize, wrap);
    statusText_->setColor({40, 40, 40, 255});
    statusText_->setAnchor(0, 0);
    statusText_->setPosition(kPadding, kPadding);
}

void WebView::scrollTo(double y) {
    double lowest = std::max(0.0, pageHeight() - height());
    scroll_ = std::clamp(y, 0.0, lowest);
    if (!content_) {
        return;
    }
    content_->setY(-scroll_);
    if (scroll_ < drawnTop_ || scroll_ + height() > drawnBottom_) {
        drawPage();
    }
}

bool WebView::touched(const display::TouchEvent& event) {
    if (event.phase == display::Phase::Began) {
        dragFrom_ = scroll_;
        input::setFocus(back_);
    } else if (event.phase == display::Phase::Moved) {
        scrollTo(dragFrom_ - (event.y - event.yStart));
    }
    return true;
}

bool WebView::tapped(const display::TouchEvent& event) {
    if (!html_) {
        return true;
    }
    auto local = back_->contentToLocal(event.x, event.y);
    std::string link = html_->linkAt(local[0], local[1] + scroll_);
    if (!link.empty()) {
        navigate(link, "link");
    }
    return true;
}

void WebView::removed() {
    back_.reset();
    frame_.reset();
    content_.reset();
    statusText_.reset();
    html_.reset();
    ++generation_;  // a page or an image still on its way finds nobody
}

std::shared_ptr<WebView> newWebView(display::Group* parent, double x, double y, double width,
                                    double height, Drawn drawn) {
    auto view = std::make_shared<WebView>(width, height);
    view->setPosition(x, y);
    attach(view, parent, drawn);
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
