/*
 * Plays the part of several ad networks inside the engine: calls are logged in calls_, and an ad
 * is a modal panel drawn on the native layer's alerts group. Closing the panel by its mark sends
 * the network's own kind of closing event, to a listener or through the engine's event dispatcher.
 * The accessors at the end keep one object of a type in the runtime, so callers share its log,
 * listener and panel. Ad images are downloaded only from loopback hosts.
 */
#include "engine/ads.hpp"

#include <random>

#include "engine/events.hpp"
#include "engine/guard.hpp"
#include "engine/layout.hpp"
#include "engine/native_layer.hpp"
#include "engine/runtime.hpp"
#include "engine/timer.hpp"
#include "engine/url.hpp"

namespace engine::ads {

namespace {

const display::Color kShade{0, 0, 0, 170};
const display::Color kPanel{34, 40, 52, 255};
const display::Color kInk{240, 240, 240, 255};
const display::Color kAccent{255, 204, 64, 255};
constexpr double kMargin = 20;

bool swallow(const display::TouchEvent&) {
    return true;
}

void addLine(display::Group& group, const std::string& text, double y, const char* font,
             double size, display::Color color, double wrap) {
    // Made at x 0 and centred below on the stage's content width; wrap is passed through, and the
    // title and footer give 0.
    auto line = display::newText(&group, text, 0, y, font, size, wrap);
    line->setColor(color);
    line->setX(display::stage().contentWidth() / 2);
}

// The close mark in the panel's top right corner: a round button with a cross.
void addCloseMark(display::Group& group, double right, double top,
                  const std::function<void()>& close) {
    auto mark = display::newCircle(&group, right - 18, top + 18, 13);
    mark->setFillColor(kAccent);
    auto cross = display::newText(&group, "X", right - 18, top + 18, display::kSystemFontBold, 14);
    cross->setColor({34, 40, 52, 255});
    // The cross lies over the middle of the button, so both parts get the listener and a tap on
    // either one closes.
    for (display::Object* part :
         {static_cast<display::Object*>(mark.get()), static_cast<display::Object*>(cross.get())}) {
        part->addEventListener("tap", [close](const display::TouchEvent&) {
            close();
            return true;
        });
    }
}

// An empty listener is skipped, so a network can raise events before or without one being set.
void tell(const Listener& listener, const nlohmann::json& event) {
    if (listener) {
        guarded([&] { listener(event); });
    }
}

// Looks in the runtime before installing, so repeated calls give the same T and its state carries
// over between callers.
template <class T>
T& made() {
    if (auto* found = runtime().find<T>()) {
        return *found;
    }
    return runtime().install(std::make_unique<T>());
}

// The generator is static and seeded once, at the first call; each character is one uniform draw
// from the 16 digits, so a length of 32 gives 128 bits' worth of digits.
std::string randomHex(std::size_t length) {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> digit(0, 15);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += "0123456789abcdef"[digit(generator)];
    }
    return text;
}

}  // namespace

// Puts up one panel at a time: any earlier one is removed first, and its onClose is not run. The
// panel starts at 0.2 of the height and takes 0.6 of it, so on a stage 480 high it runs from 96 to
// 384.
void Placeholder::show(const std::string& title, const std::string& text,
                       std::function<void()> onClose) {
    hide();
    auto& stage = display::stage();
    double width = stage.contentWidth(), height = stage.contentHeight();
    auto group = display::newGroup(&native::layer().alerts());
    // The shade dims and blocks the whole screen, like a modal's veil.
    layout::mark(*group, layout::Role::Modal);
    auto shade = display::newRect(group.get(), 0, 0, width, height);
    shade->setFillColor(kShade);
    shade->addEventListener("touch", swallow);
    shade->addEventListener("tap", swallow);
    double top = height * 0.2;
    auto panel =
        display::newRoundedRect(group.get(), kMargin, top, width - 2 * kMargin, height * 0.6, 10);
    panel->setFillColor(kPanel);
    panel->setStrokeColor(kAccent);
    panel->setStrokeWidth(2);
    addLine(*group, title, top + 60, display::kSystemFontBold, 20, kAccent, 0);
    addLine(*group, text, top + 130, display::kSystemFont, 14, kInk, width - 4 * kMargin);
    // Placed from the panel's bottom edge, 30 units above it, where the other lines are placed
    // from its top.
    addLine(*group, "(stand-in)", top + height * 0.6 - 30, display::kSystemFont, 11, kInk, 0);
    group_ = group;
    // Taken down on the next step, not inside the tap that runs on the panel's own mark.
    addCloseMark(*group, width - kMargin, top, [this, onClose] {
        // hide() comes before onClose so that a callback may show another panel; in the other
        // order that new panel would be removed at once.
        later_.post([this, onClose] {
            hide();
            if (onClose) {
                onClose();
            }
        });
    });
}

// Does nothing when no panel is up. It never runs onClose, so closing events come from the close
// mark alone.
void Placeholder::hide() {
    if (auto group = group_.lock()) {
        group->removeSelf();
    }
    group_.reset();
}

bool Placeholder::isShowing() const {
    return group_.alive();
}

void Provider::init(const std::string& provider, const std::string& appId, Listener listener) {
    provider_ = provider;
    listener_ = std::move(listener);
    calls_.push_back({"init", {{"provider", provider}, {"appId", appId}}});
}

// The panel's callback reads listener_ when it runs, so an init() made while the ad is up
// redirects the "closed" event to the new listener.
void Provider::show(const std::string& adType, const nlohmann::json& options) {
    calls_.push_back({"show", {{"adType", adType}, {"options", options}}});
    placeholder_.show("Ad by " + provider_, "A " + adType + " ad of the network shows here.",
                      [this] {
                          raise({{"phase", "closed"}});
                      });
}

void Provider::hide() {
    calls_.push_back({"hide"});
    placeholder_.hide();
}

void Provider::raise(const nlohmann::json& event) {
    tell(listener_, event);
}

// The key is kept in key_ but left out of the log entry.
void Analytics::init(Listener listener, const std::string& appKey) {
    listener_ = std::move(listener);
    key_ = appKey;
    started_ = true;
    calls_.push_back({"init"});
}

void Analytics::show() {
    calls_.push_back({"show"});
    // The message is a bare JSON string, unlike the object with a "phase" that Provider raises.
    placeholder_.show("Analytics ad", "The analytics network's full-screen ad shows here.",
                      [this] { send("ad_closed"); });
}

void Analytics::hide() {
    calls_.push_back({"hide"});
    placeholder_.hide();
}

void Analytics::send(const nlohmann::json& message) {
    tell(listener_, message);
}

void NativeBridge::chartboostInit(const std::string& appId, const std::string& appSignature) {
    chartboost_ = {appId, appSignature};
    calls_.push_back({"chartboostInit"});
}

void NativeBridge::chartboostInterstitial() {
    interstitial("chartboost");
}

void NativeBridge::playhavenInit(const std::string& appToken, const std::string& appSecret) {
    playhaven_ = {appToken, appSecret};
    calls_.push_back({"playhavenInit"});
}

void NativeBridge::playhavenInterstitial() {
    interstitial("playhaven");
}

// Shared by both networks; the log entry is built from the name, so "playhaven" is logged as
// "playhavenInterstitial".
void NativeBridge::interstitial(const std::string& network) {
    calls_.push_back({network + "Interstitial"});
    placeholder_.show("Ad by " + network, "The network's interstitial shows here.",
                      [this] { raise("ad_closed"); });
}

// There is no listener here: the response goes out as a global "admediator" event.
void NativeBridge::raise(const std::string& response) {
    events::dispatchEvent({{"name", "admediator"}, {"response", response}});
}

// onShow_ owns the ad while it is up, so the caller may drop its pointer; the panel's callback
// holds only a weak one.
void RevMob::Fullscreen::show() {
    sdk_.calls_.push_back({"show"});
    sdk_.onShow_ = shared_from_this();
    std::weak_ptr<Fullscreen> self = weak_from_this();
    sdk_.placeholder_.show("Ad by revmob", "The network's full-screen ad shows here.", [self] {
        if (auto ad = self.lock()) {
            // Cleared before the event, since the listener may show another ad and a later reset
            // would drop that one. The local pointer keeps this ad alive through raise().
            ad->sdk_.onShow_.reset();
            ad->raise("adClosed");
        }
    });
}

// The call is logged in any case, but the panel is taken down only if this ad is the one on show,
// so closing an old ad leaves a newer one up. No "adClosed" is raised.
void RevMob::Fullscreen::close() {
    sdk_.calls_.push_back({"close"});
    if (sdk_.onShow_.get() == this) {
        sdk_.placeholder_.hide();
        sdk_.onShow_.reset();  // may end this ad: nothing of it is used after
    }
}

void RevMob::Fullscreen::raise(const std::string& type) {
    tell(listener_, {{"type", type}});
}

void RevMob::start(const nlohmann::json& appIds) {
    appIds_ = appIds;
    calls_.push_back({"start", {{"appIds", appIds}}});
}

// last_ keeps the newest ad alive until the next one replaces it. Without fill, "adNotReceived" is
// posted for later, so the caller has the returned pointer before its listener runs; an ad that
// has ended by then raises nothing.
std::shared_ptr<RevMob::Fullscreen> RevMob::newAd(Listener listener) {
    last_ = std::make_shared<Fullscreen>(*this, std::move(listener));
    if (!fill_) {
        std::weak_ptr<Fullscreen> ad = last_;
        later_.post([ad] {
            if (auto live = ad.lock()) {
                live->raise("adNotReceived");
            }
        });
    }
    return last_;
}

std::shared_ptr<RevMob::Fullscreen> RevMob::createFullscreen(Listener listener) {
    calls_.push_back({"createFullscreen"});
    return newAd(std::move(listener));
}

void RevMob::showFullscreen(Listener listener) {
    calls_.push_back({"showFullscreen"});
    auto ad = newAd(std::move(listener));
    // Without fill nothing is shown, and the listener hears only the "adNotReceived" posted by
    // newAd().
    if (fill_) {
        ad->show();
    }
}

// Returns a fresh random string of 32 hex digits on each call and does not store it; the token is
// kept but not logged.
std::string OfferWall::start(const std::string& appId, const std::string& userId,
                             const std::string& securityToken) {
    userId_ = userId;
    token_ = securityToken;
    calls_.push_back({"start", {{"appId", appId}, {"userId", userId}}});
    return randomHex(32);
}

void OfferWall::show(const std::string& playerName) {
    calls_.push_back({"show", {{"userId", userId_}}});
    const std::string whose = playerName.empty() ? "you" : playerName;
    // The null onClose is allowed: the close mark's handler tests it, so the wall closes without
    // an event.
    placeholder_.show("Offer wall",
                      "Complete an offer to earn Cash. Offers for " + whose + " show here.",
                      nullptr);
}

Provider& provider() {
    return made<Provider>();
}

Analytics& analytics() {
    return made<Analytics>();
}

RevMob& revmob() {
    return made<RevMob>();
}

OfferWall& offerWall() {
    return made<OfferWall>();
}

// Null until installBridge() has run; unlike the accessors above, it does not create the object.
NativeBridge* bridge() {
    return runtime().find<NativeBridge>();
}

NativeBridge& installBridge() {
    return made<NativeBridge>();
}

// The host is compared whole, so one that merely begins with "localhost" does not pass. The port
// is not looked at, and a URL that fails to parse gives false.
bool isLoopback(const std::string& url) {
    auto parts = native::parseUrl(url);
    return parts && (parts->scheme == "http" || parts->scheme == "https") &&
           (parts->host == "127.0.0.1" || parts->host == "localhost" || parts->host == "[::1]" ||
            parts->host == "::1");
}

void downloadImage(const std::string& url, const std::filesystem::path& dir,
                   const std::string& name, network::Callback done) {
    if (!isLoopback(url)) {
        // The refusal is captured by value along with done, because the timer runs after this
        // function has returned.
        network::Response refused{
            .url = url, .isError = true, .error = "ad images come from this machine only"};
        // Answered on the loop, as every download is.
        timer::performWithDelay(0, [refused, done](const auto&) { done(refused); });
        return;
    }
    network::current().download(url, dir, name, std::move(done));
}

}  // namespace engine::ads
