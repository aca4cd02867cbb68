#include "engine/web_view.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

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
constexpr double kEndless = std::numeric_limits<double>::infinity();
// Drawn past a band's end, to find where a line that crosses it ends.
constexpr double kBandSlack = 40;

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

// ---- Bands of a page

// A plain filled rectangle: cut across, its pieces draw the pixels it drew.
bool cuttable(const display::Object& object) {
    if (object.kind() != display::Kind::Rect) {
        return false;
    }
    const auto& rect = static_cast<const display::Rect&>(object);
    return rect.cornerRadius() == 0 && rect.strokeWidth() == 0;
}

// The place nearest `want` between lo and hi that no object but a plain rectangle crosses, so a
// band ending there draws each object once: the first from want on going down, the last up to it
// going up.
std::optional<double> cutNear(const display::Group& drawn, double want, double lo, double hi,
                              bool down) {
    std::vector<std::pair<double, double>> solid;
    std::vector<double> places{down ? std::ceil(want) : std::floor(want)};
    for (const auto& object : drawn.children()) {
        auto b = object->contentBounds();
        if (!cuttable(*object) && b.yMax > b.yMin) {
            solid.emplace_back(b.yMin, b.yMax);
            places.push_back(down ? std::ceil(b.yMax) : std::floor(b.yMin));
        }
    }
    std::sort(places.begin(), places.end());
    if (!down) {
        std::reverse(places.begin(), places.end());
    }
    for (double place : places) {
        bool ahead = down ? place >= want : place <= want;
        if (ahead && place >= lo && place <= hi &&
            std::none_of(solid.begin(), solid.end(),
                         [&](auto s) { return s.first < place && place < s.second; })) {
            return place;
        }
    }
    return std::nullopt;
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
    if (allows(resolved, type)) {
        load(resolved, type);
    }
}

// The listener hears the address first; a popup's may keep it from loading.
bool WebView::allows(const std::string& url, const std::string& type) {
    bool allowed = true;
    if (gate_) {
        auto gate = gate_;
        guarded([&] { allowed = gate({url, type, 0, ""}); });
    }
    return allowed && alive();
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
        if (url.starts_with("//")) {
            return url_.substr(0, url_.find(':') + 1) + url;  // another host, the same scheme
        }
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

void WebView::fetch(const std::string& resolved, const std::string& type, network::Request request,
                    Shown shown) {
    unsigned generation = ++generation_;
    url_ = resolved;
    loading_ = true;
    keptScroll_.reset();
    if (shown == Shown::Kept) {
        keptScroll_ = scroll_;
    } else {
        setPage(nullptr);
        status_ = "Loading\xE2\x80\xA6";
        layout();
    }
    std::weak_ptr<Control> self = weak_from_this();
    request.url = withoutFragment(resolved);
    fetchOver(
        std::move(request), [self, generation, resolved, type](const network::Response& reply) {
            auto view = std::static_pointer_cast<WebView>(self.lock());
            if (!view || !view->alive() || view->generation_ != generation) {
                return;
            }
            view->loading_ = false;
            bool failed = reply.isError || !withinCap(reply.text.size());
            std::string why = reply.isError ? reply.error : "the page is too large";
            if (view->keptScroll_ && (failed || view->formsInUse() || view->showing(reply.text))) {
                view->keepShown(resolved, failed ? why : "");
            } else if (failed) {
                view->fail(resolved, type, why);
            } else {
                view->show(reply.text);
            }
        });
}

// A refresh that brings the page on show again changes nothing to draw.
bool WebView::showing(const std::string& html) const {
    return html_ && std::hash<std::string>{}(html) == shownHash_;
}

bool WebView::formsInUse() const {
    return html_ && forms_.inUse(html_->controls());
}

// A refresh that failed, came while the player typed or brought the same page leaves the page as
// it is until the next.
void WebView::keepShown(const std::string& url, const std::string& failure) {
    keptScroll_.reset();
    if (!failure.empty()) {
        refused(url, "other", failure);
    }
    followRefresh();
}

void WebView::show(const std::string& html) {
    shownHash_ = std::hash<std::string>{}(html);
    images_.clear();
    html::Sources sources;
    sources.resolve = [this](const std::string& reference) { return resolve(reference); };
    sources.imageFile = [this](const std::string& url) { return imageFile(url); };
    sources.styleSheet = [this](const std::string& url) -> std::optional<std::string> {
        auto source = sourceOf(url, baseDir_);
        return source.kind == Source::Kind::File ? readLocal(source.file) : std::nullopt;
    };
    setPage(html::newPage(html, std::move(sources)));
    page_ = {html_->title(), html_->text()};
    status_.clear();
    laidOutWidth_ = 0;
    scroll_ = keptScroll_.value_or(0);
    keptScroll_.reset();
    layout();
    if (fields_) {
        std::weak_ptr<Control> self = weak_from_this();
        forms_.make(html_->controls(), *fields_, [self](int control) {
            if (auto view = std::static_pointer_cast<WebView>(self.lock())) {
                view->returnPressed(control);
            }
        });
        scrollTo(scroll_);
    }
    followRefresh();
}

// A page's fields go with it.
void WebView::setPage(std::unique_ptr<html::Page> page) {
    forms_.clear();
    html_ = std::move(page);
}

void WebView::fail(const std::string& url, const std::string& type, const std::string& why) {
    setPage(nullptr);
    page_ = {};
    status_ = "The page could not be loaded.";
    layout();
    refused(url, type, why);
}

// The listener hears why the address was not loaded.
void WebView::refused(const std::string& url, const std::string& type, const std::string& why) {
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
                view->refreshTo(target);
            }
        },
        1, back_);
}

// A page's refresh waits while a field of it is in use, so nothing typed is lost. A refresh of the
// page itself keeps it on show, scrolled where it was, until the new one comes, as a browser's.
void WebView::refreshTo(const std::string& target) {
    if (formsInUse()) {
        followRefresh();
        return;
    }
    std::string resolved = resolve(target);
    if (!allows(resolved, "other")) {
        return;
    }
    bool itself = withoutFragment(resolved) == withoutFragment(url_);
    if (itself && sourceOf(resolved, baseDir_).kind == Source::Kind::Http) {
        fetch(resolved, "other", {}, Shown::Kept);
    } else {
        load(resolved, "other");
    }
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
    fields_ = display::newGroup(frame_.get());
}

// The view's border is a line of one unit about its edge, drawn as a stroke of the fill would be.
void WebView::drawBorder() {
    if (border_) {
        border_->removeSelf();
    }
    auto view = this->view();
    border_ = display::newLine(view.get(), 0, 0, width(), 0);
    view->insert(1, border_);  // over the fill, under the page
    border_->append(width(), height());
    border_->append(0, height());
    border_->append(0, 0);
    border_->setColor({150, 150, 150, 255});
    border_->setVisible(background_);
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
    drawBorder();
    frame_->setClip(width(), height());
    if (html_ && laidOutWidth_ != width()) {
        html_->layout(width(), height());
        laidOutWidth_ = width();
        forms_.place(html_->controls());
    }
    dropTiles();
    scrollTo(scroll_);
    drawStatus();
}

// A twenty-fourth of the view: a band is drawn in a fraction of a frame, so a drag draws ahead of
// itself without a frame that takes long.
double WebView::tileHeight() const {
    return std::max(16.0, std::ceil(height() / 24));
}

std::shared_ptr<display::Group> WebView::drawBand(double top, double bottom) {
    auto drawn = std::make_shared<display::Group>();
    html_->draw(*drawn, top, bottom);
    return drawn;
}

// The objects of the drawn band that belong to [top, bottom): those that start there, and the
// part there of the rectangles that cross its ends. At the page's ends the band is open.
WebView::Tile WebView::takeTile(display::Group& drawn, double top, double bottom) {
    double lo = top <= 0 ? -kEndless : top, hi = bottom >= pageHeight() ? kEndless : bottom;
    auto group = std::make_shared<display::Group>();
    std::vector<display::ObjectPtr> objects(drawn.children().begin(), drawn.children().end());
    for (const auto& object : objects) {
        auto b = object->contentBounds();
        if (cuttable(*object)) {
            double from = std::max(b.yMin, lo), to = std::min(b.yMax, hi);
            if (to <= from) {
                continue;
            }
            auto& rect = static_cast<display::Rect&>(*object);
            rect.setSize(rect.width(), to - from);
            rect.setY(from);
        } else if (b.yMin < lo || b.yMin >= hi) {
            continue;
        }
        object->setY(object->y() - top);
        group->insert(object);
    }
    return {top, bottom, group};
}

// The last place at or above y where a band may start.
double WebView::cutAbove(double y) {
    for (double reach = tileHeight() + kBandSlack;; reach *= 2) {
        double from = std::max(0.0, y - reach);
        auto cut = cutNear(*drawBand(from, y), y, from, y, false);
        if (cut || from <= 0) {
            return cut.value_or(0);
        }
    }
}

WebView::Tile WebView::tileBelow(double top) {
    for (double reach = tileHeight() + kBandSlack;; reach *= 2) {
        bool last = top + reach >= pageHeight();
        // The last band takes the page's background down to the view's foot, as a short page's.
        double end = last ? std::max({top + reach, pageHeight(), height()}) : top + reach;
        auto drawn = drawBand(top, end);
        auto cut = cutNear(*drawn, top + tileHeight(), top, last ? pageHeight() : end, true);
        if (cut || last) {
            return takeTile(*drawn, top, std::min(cut.value_or(pageHeight()), pageHeight()));
        }
    }
}

WebView::Tile WebView::tileAbove(double bottom) {
    for (double reach = tileHeight() + kBandSlack;; reach *= 2) {
        double from = std::max(0.0, bottom - reach);
        auto drawn = drawBand(from, bottom);
        auto cut = cutNear(*drawn, bottom - tileHeight(), from, bottom, false);
        if (cut || from <= 0) {
            return takeTile(*drawn, cut.value_or(0), bottom);
        }
    }
}

// A band only ever moves, through the places of the page's scroll: it is drawn once into a
// layer, which moves with the scroll and stays while the page rests.
void WebView::addTile(Tile tile, bool below) {
    frame_->insert(below ? tiles_.size() : 0, tile.group);
    double lowest = std::max(0.0, pageHeight() - height());
    tile.group->beginMove(display::Bounds{0, tile.top - lowest, 0, tile.top});
    tiles_.insert(below ? tiles_.end() : tiles_.begin(), std::move(tile));
}

void WebView::dropTiles() {
    for (auto& tile : tiles_) {
        tile.group->removeSelf();
    }
    tiles_.clear();
}

// Bands cover the view, and one more is drawn ahead on each call until they reach half a view
// past it either way; bands a view away go, as each costs the drawing of every frame a little.
void WebView::coverView() {
    double bottom = std::min(scroll_ + height(), pageHeight());
    if (tiles_.empty() || tiles_.back().bottom < scroll_ || tiles_.front().top > bottom) {
        dropTiles();
        addTile(tileBelow(cutAbove(scroll_)), true);
    }
    while (tiles_.back().bottom < bottom) {
        addTile(tileBelow(tiles_.back().bottom), true);
    }
    while (tiles_.front().top > scroll_) {
        addTile(tileAbove(tiles_.front().top), false);
    }
    if (tiles_.back().bottom < std::min(bottom + height() / 2, pageHeight())) {
        addTile(tileBelow(tiles_.back().bottom), true);
    } else if (tiles_.front().top > std::max(0.0, scroll_ - height() / 2)) {
        addTile(tileAbove(tiles_.front().top), false);
    }
    auto far = [&](const Tile& t) {
        return t.bottom < scroll_ - height() || t.top > scroll_ + 2 * height();
    };
    std::erase_if(tiles_, [&](const Tile& t) {
        if (far(t)) {
            t.group->removeSelf();
        }
        return far(t);
    });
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
    if (!html_ || !frame_) {
        return;
    }
    coverView();
    if (fields_->y() != -scroll_) {
        fields_->setY(-scroll_);
    }
    forms_.showWithin(scroll_, scroll_ + height());
    for (const auto& tile : tiles_) {
        tile.group->setY(tile.top - scroll_);
    }
}

bool WebView::touched(const display::TouchEvent& event) {
    if (event.phase == display::Phase::Began) {
        dragFrom_ = scroll_;
        coast_.grab(event.y);
        input::setFocus(back_);
    } else if (event.phase == display::Phase::Moved) {
        scrollTo(dragFrom_ - (event.y - event.yStart));
        coast_.follow(event.y);
    } else {
        input::setFocus(nullptr);
        letGo();
    }
    return true;
}

// The page coasts on with the finger's speed; at rest it sits on whole units, where its text is
// drawn as a page drawn afresh there draws it.
void WebView::letGo() {
    auto rest = [this] { scrollTo(std::round(scroll_)); };
    coast_.release(
        [this](double distance) {
            scrollTo(scroll_ - distance);
            return scroll_ > 0 && scroll_ < std::max(0.0, pageHeight() - height());
        },
        rest);
    if (!coast_.coasting()) {
        rest();
    }
}

bool WebView::tapped(const display::TouchEvent& event) {
    if (!html_) {
        return true;
    }
    auto local = back_->contentToLocal(event.x, event.y);
    int control = html_->controlAt(local[0], local[1] + scroll_);
    if (control >= 0 && tappedControl(control)) {
        return true;
    }
    std::string link = html_->linkAt(local[0], local[1] + scroll_);
    if (!link.empty()) {
        navigate(link, "link");
    }
    return true;
}

// A submit button sends its form; a select shows its next option, the first after the last.
bool WebView::tappedControl(int control) {
    auto controls = html_->controls();
    const auto& tapped = controls[control];
    if (tapped.disabled) {
        return true;
    }
    if (tapped.kind == html::FormControl::Kind::Submit && tapped.form >= 0) {
        submit(tapped.form, control);
        return true;
    }
    if (tapped.kind != html::FormControl::Kind::Select || tapped.options.empty()) {
        return false;
    }
    html_->select(control, (tapped.selected + 1) % static_cast<int>(tapped.options.size()));
    dropTiles();
    scrollTo(scroll_);
    return true;
}

// Return in a one-line field sends its form as its first submit button would.
void WebView::returnPressed(int control) {
    if (!html_) {
        return;
    }
    auto controls = html_->controls();
    int form = controls[control].form;
    int button = defaultButton(controls, form);
    if (form >= 0 && (button < 0 || !controls[button].disabled)) {
        submit(form, button);
    }
}

// The form goes to its action (the page's own address when it names none) on the next step.
void WebView::submit(int form, int submitter) {
    const auto target = html_->forms()[form];
    std::string action = resolve(target.action.empty() ? url_ : target.action);
    auto sent = submission(target, action, formValues(html_->controls(), forms_, form, submitter));
    std::weak_ptr<Control> self = weak_from_this();
    later_.post([self, sent] {
        if (auto view = std::static_pointer_cast<WebView>(self.lock())) {
            view->send(sent);
        }
    });
}

// Over http and https only, as the listener allows: the reply is the page that follows.
void WebView::send(const FormSubmission& form) {
    if (!alive()) {
        return;
    }
    if (!isHttp(form.url)) {
        refused(form.url, "form", "a form goes over http or https only");
        return;
    }
    if (!allows(form.url, "form")) {
        return;
    }
    network::Request request;
    request.method = form.method;
    if (form.method == "POST") {
        request.body = form.body;
        request.headers.push_back("Content-Type: application/x-www-form-urlencoded");
    }
    fetch(form.url, "form", std::move(request));
}

void WebView::removed() {
    coast_.stop();
    back_.reset();
    border_.reset();
    frame_.reset();
    fields_.reset();
    tiles_.clear();
    statusText_.reset();
    setPage(nullptr);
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
