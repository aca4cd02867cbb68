/*
 * Picks an ad network by weighted chance, asks its adapter for an ad and shows the answer as an
 * image or an HTML popup. init requests the network list, and configurationArrived turns it into
 * adapters, a weight table and a fallback order. show puts up a group and calls loadNewAd; the
 * adapter's answer returns as an event to onAdResponse, which displays the ad or turns to
 * fallBack. These steps share one State record, so order matters: the group must be stored before
 * an adapter is asked, since it may answer at once.
 */
#include "ads/admediator.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "ads/adadapter.hpp"
#include "engine/ads.hpp"
#include "engine/events.hpp"
#include "engine/files.hpp"
#include "engine/runtime.hpp"
#include "engine/system.hpp"
#include "engine/timer.hpp"
#include "engine/url.hpp"
#include "engine/web_view.hpp"
#include "protocol/number_text.hpp"
#include "runtime/exception-handler.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/records/ads.hpp"
#include "runtime/registry.hpp"
#include "runtime/server/servercommunication-utils.hpp"
#include "runtime/server/trinkle-gen-utils.hpp"

namespace AdMediator {

std::string current_network;
// The parameters of the latest init, kept so that destroy can ask for the configuration again with
// the same ones.
nlohmann::json config_params = nlohmann::json::object();
// Keyed by a network's idx written as text, with "0" for a name that is not in the list. A network
// that is not cached has no key, rather than a false one.
nlohmann::json cachedNetworks = nlohmann::json::object();

namespace {

using nlohmann::json;
using Adapter = std::shared_ptr<AdAdapter>;

constexpr const char* kResponseEvent = "adMediator_adResponse";
constexpr const char* kAndroidAgent =
    "Mozilla/5.0 (Linux; U; Android 2.2; en-us; Nexus One Build/FRF91) AppleWebKit/533.1 "
    "(KHTML, like Gecko) Version/4.0 Mobile Safari/533.1";
constexpr const char* kIosAgent =
    "Mozilla/5.0 (iPhone; U; CPU iPhone OS 4_2 like Mac OS X; en) AppleWebKit/533.17.9 (KHTML, "
    "like Gecko) Version/5.0.2 Mobile/8F190 Safari/6533.18.5";
constexpr const char* kWebviewFile = "webview.html";
constexpr const char* kCloseImage = "images/revmob/close_button.png";
constexpr double kConfigLifeSeconds = 3600;

struct State {
    std::vector<Adapter> networks;
    // Entry i is the range of networks[i] as the list stood when rebuildWeights ran.
    std::vector<Range> weightTable;
    std::vector<Adapter> backfill;
    Adapter current;
    std::optional<std::int64_t> configuredAt;
    double adX = 0, adY = 0;
    Platform platform = Platform::Unknown;
    bool ipad = false;
    std::optional<std::string> userAgent;
    int responseListener = 0;
    int nativeListener = 0;
    std::function<double()> random;
    // The display side.
    // Held from show to destroy, not only watched: a group its caller removed still has the next
    // show take the ad down, or its popup and the adapter's ad would stay behind.
    std::shared_ptr<engine::display::Group> adGroup;
    std::function<void()> onClose;
    std::string imageUrl, adUrl, style, lastHtml;
    bool popupOpen = false;
};

State& state() {
    static State s;
    return s;
}

std::string textOf(const json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

std::int64_t nowSeconds() {
    return engine::runtime().clock().osTime();
}

// The result is at least 0 and below 1, which loadNewAd and randomWhole rely on to stay in range.
// Adding 1.0 makes the sum a double, so it cannot overflow even where RAND_MAX is the largest int.
double draw() {
    return state().random ? state().random() : std::rand() / (RAND_MAX + 1.0);
}

void debugPrint(const std::string& line) {
    if (debug_ads) {
        print(line);
    }
}

// A configuration fault is reported as an error would be, and the rest of it still applies.
void reportBad(const std::string& why) {
    exception_handler(std::make_exception_ptr(std::runtime_error("adconfig: " + why)));
}

double pixelsPerUnit() {
    return engine::system::current().profile().scale;
}

// The ad group while it lives; null without an ad on show and once its caller removed it.
std::shared_ptr<engine::display::Group> placedGroup() {
    auto& group = state().adGroup;
    return group && group->alive() ? group : nullptr;
}

std::filesystem::path tempDir() {
    return engine::files::current().temporary();
}

// ---- Configuration

void choosePlatform() {
    // Anything but Android counts as iOS here. Until the first configuration arrives the platform
    // is Unknown and there is no user agent.
    const auto& profile = engine::system::current().profile();
    if (profile.platformName == "Android") {
        state().userAgent = kAndroidAgent;
        state().platform = Platform::Android;
        state().ipad = false;
    } else {
        state().userAgent = kIosAgent;
        state().platform = Platform::IOS;
        state().ipad = profile.model == "iPad" || profile.model == "iPad Simulator";
    }
}

void onAdResponse(const engine::events::Event& event);

void listenForAnswers() {
    // One listener for the app's life, so each answer is handled once.
    if (state().responseListener == 0) {
        state().responseListener = engine::events::addEventListener(kResponseEvent, onAdResponse);
    }
}

// Runs after the list has changed, because the ranges refer to networks by index. buildWeightTable
// may raise the weights in place, so they are copied back to the adapters. The stable sort puts
// the lowest priority number first and keeps list order between equal ones.
void rebuildWeights() {
    std::vector<double> weights;
    for (const Adapter& network : state().networks) {
        weights.push_back(network->weight);
    }
    state().weightTable = buildWeightTable(weights);
    for (std::size_t i = 0; i < weights.size(); ++i) {
        state().networks[i]->weight = weights[i];
    }
    state().backfill = state().networks;
    std::stable_sort(state().backfill.begin(), state().backfill.end(),
                     [](const Adapter& a, const Adapter& b) { return a->priority < b->priority; });
}

Adapter networkNamed(const std::string& name) {
    for (const Adapter& network : state().networks) {
        if (network->name == name) {
            return network;
        }
    }
    return nullptr;
}

// Later networks move up, so idx is renumbered from 1. The caller passes its own pointer, not a
// reference to the list's element, which the erase would overwrite while still comparing with it.
void removeNetwork(const Adapter& network) {
    std::erase(state().networks, network);
    for (std::size_t i = 0; i < state().networks.size(); ++i) {
        state().networks[i]->idx = static_cast<int>(i) + 1;
    }
}

// needsPriority: the entry stands among others, and without a priority two networks could not
// be ordered for the fallback.
std::optional<std::string> applyEntry(const json& given, bool needsPriority) {
    records::Read<records::AdNetworkEntry> read = records::readAdNetworkEntry(given);
    if (!read) {
        return read.reason();
    }
    const records::AdNetworkEntry& entry = *read;
    Adapter network = networkNamed(entry.name);
    // Tested before the priority, so an entry that only switches a network off needs none.
    // Switching off a network that is not in the list counts as applied.
    if (!entry.enabled) {
        if (network) {
            removeNetwork(network);
        }
        return std::nullopt;
    }
    if (needsPriority && !entry.backfillpriority) {
        return entry.name + " lacks backfillpriority";
    }
    bool added = !network;
    if (added) {
        network = loadAdapter(entry.name);
        if (!network) {
            return "no adapter for " + entry.name;
        }
        network->name = entry.name;
    }
    debugPrint("admediator: init " + entry.name);
    // A network its params cannot start stays as it was: out of the list when it is new.
    try {
        // init comes before the network enters the list and before its priority and weight change,
        // so a refusal leaves all three as they were.
        network->init(entry.networkParams);
    } catch (const std::invalid_argument& bad) {
        return bad.what();
    }
    if (added) {
        state().networks.push_back(network);
        network->idx = static_cast<int>(state().networks.size());
    }
    // Only an entry that needed no priority can lack one here; it gets 0 and so comes ahead of
    // positive priorities in the fallback.
    network->priority = entry.backfillpriority.value_or(0);
    network->weight = entry.weight;
    return std::nullopt;
}

// Every entry that can be applied is; the skipped ones are reported together.
bool applyNetworks(const json& networks) {
    if (!networks.is_array()) {
        reportBad("the reply's networks are not a list");
        return false;
    }
    std::string skipped;
    for (const json& entry : networks) {
        // The count takes in disabled and faulty entries too: of two entries with one disabled,
        // the other still needs a priority.
        if (std::optional<std::string> fault = applyEntry(entry, networks.size() > 1)) {
            skipped += (skipped.empty() ? "" : "; ") + *fault;
        }
    }
    if (!skipped.empty()) {
        reportBad("skipped " + skipped);
    }
    return skipped.empty();
}

void configurationArrived(const engine::network::Response& event) {
    // A failed fetch leaves the networks, the weights and configuredAt untouched, so ads go on
    // with the former configuration.
    if (event.isError || event.status != 200) {
        return;
    }
    json reply = parse_async_response(event);
    const json& data = field(reply, "data");
    if (!data.is_object()) {
        return;
    }
    setPosition(0, 0);
    choosePlatform();
    listenForAnswers();
    bool allGood = applyNetworks(field(data, "networks"));
    // Done even when entries were skipped, so that the ones that were applied can be drawn.
    rebuildWeights();
    // A configuration with a bad entry is fetched again at the next destroy.
    if (allGood) {
        state().configuredAt = nowSeconds();
    }
}

// ---- Display

bool isOwnWebview(const std::string& url) {
    // The query or fragment is cut before comparing, since showHtml adds the time to the address:
    // webview.html?1000 still counts as webview.html. Without either mark the whole address is
    // compared.
    std::string own = "file://" + (tempDir() / kWebviewFile).lexically_normal().string();
    return url.substr(0, url.find_first_of("?#")) == own;
}

void closePopup() {
    // The engine has a single popup for the whole app, so it is cancelled only if the mediator has
    // opened one.
    if (state().popupOpen) {
        engine::native::cancelWebPopup();
        state().popupOpen = false;
    }
}

// Loads only the ad's own page; a link that leaves it opens in the browser a moment later and
// closes the popup, so the listener never closes the popup it is answering for.
bool defaultLinkListener(const engine::native::UrlRequestEvent& event) {
    if (isOwnWebview(event.url)) {
        return true;
    }
    // Copied because the timer fires after this event has gone.
    std::string url = event.url;
    globalRegistry.page_timers.set("adWebPopup",
                                   engine::timer::performWithDelay(10, [url](const auto&) {
                                       openInBrowser(url);
                                       closePopup();
                                   }));
    return false;
}

void writeWebview(const std::string& html) {
    if (!engine::files::writeFile(tempDir() / kWebviewFile, html)) {
        throw std::runtime_error("the ad's page could not be written");
    }
}

void showHtml(double x, double y, const std::string& html) {
    // The file must be written before the popup is told to load it; if the write fails, the throw
    // leaves popupOpen and lastHtml unchanged.
    writeWebview(html);
    PopupRect rect = popupGeometry(x, y, state().platform, pixelsPerUnit());
    WebPopupListener listener = defaultLinkListener;
    if (state().current) {
        if (auto custom = state().current->customWebPopupListener()) {
            // An adapter's listener replaces the default one entirely, so it must itself let the
            // ad's own page load.
            listener = *custom;
        }
    }
    engine::native::showWebPopup(
        rect.x, rect.y, rect.width, rect.height,
        std::string(kWebviewFile) + "?" + std::to_string(nowSeconds()),
        {.baseDir = tempDir(), .hasBackground = false, .urlRequest = listener});
    state().popupOpen = true;
    state().lastHtml = html;
}

void addCloseImage(engine::display::Group& group) {
    auto close = engine::display::newImage(&group, kCloseImage);
    // An even chance puts the button in the right or left top corner. The anchor follows the side,
    // so the button's outer edge lies on the stage's edge and none of it falls outside.
    bool right = draw() >= 0.5;
    close->setAnchor(right ? 1 : 0, 0);
    close->setPosition(right ? engine::display::stage().contentWidth() : 0, 0);
    close->addEventListener("tap", [](const engine::display::TouchEvent&) {
        if (state().onClose) {
            fxpcall(state().onClose);
        }
        return true;
    });
}

void imageArrived(const engine::network::Response& event) {
    if (event.isError) {
        return;
    }
    // The download may end after the ad was destroyed or its group removed. The group is then
    // null, and the new image is taken away again below.
    auto group = placedGroup();
    auto image = engine::display::newImageFile(group.get(), event.file.string());
    if (state().style == "fullscreen" && image->width() > 0 && image->height() > 0) {
        // Each axis has its own factor, so the image fills the stage and may be stretched: 160 by
        // 400 on a stage of 320 by 480 is scaled by 2 and 1.2. The size test keeps the division
        // from a zero.
        auto& stage = engine::display::stage();
        image->setScale(stage.contentWidth() / image->width(),
                        stage.contentHeight() / image->height());
        image->setAnchor(0, 0);
        image->setPosition(0, 0);
    }
    if (!group) {
        if (debug_ads) {
            dump("Aborting ad");
        }
        image->removeSelf();
        return;
    }
    // The close button was added before the download began, so the image has to go behind it to
    // leave it visible.
    image->toBack();
}

void showImage() {
    // An earlier answer may have opened a popup, which would otherwise stay over the image.
    closePopup();
    auto group = placedGroup();
    if (state().style == "fullscreen" && group) {
        addCloseImage(*group);
    }
    std::string name = "admediator_tmp_adimage_" + std::to_string(nowSeconds());
    engine::ads::downloadImage(state().imageUrl, tempDir(), name,
                               [](const auto& event) { fxpcall([&] { imageArrived(event); }); });
}

// Needs a current network. With the order A, B, C and B drawn first, a failure of B asks A, then a
// failure of A asks C; after C nothing more is asked. An adapter may answer inside requestAd and
// so re-enter this method, but each round marks one more network as failed, so it ends. The return
// keeps the outer loop from asking another network after that.
void fallBack() {
    current_network = "";
    state().current->failedToLoad = true;
    for (const Adapter& network : state().backfill) {
        if (!network->failedToLoad) {
            state().current = network;
            network->requestAd();
            return;
        }
    }
}

void onAdResponse(const engine::events::Event& event) {
    fxpcall([&] {
        // An answer that comes after the ad was taken down is dropped, so it neither shows
        // anything nor starts a fallback.
        if (!placedGroup()) {
            return;
        }
        const records::AdResponseEvent answer = records::readAdResponseEvent(event);
        if (!answer.available) {
            if (state().current) {
                fallBack();
            }
            return;
        }
        state().imageUrl = answer.imageUrl;
        state().adUrl = answer.adUrl;
        state().style = answer.style;
        const bool html = answer.htmlContent.has_value();
        if (state().current) {
            state().current->usesWebPopup = html;
        }
        if (html) {
            showHtml(state().adX, state().adY, *answer.htmlContent);
        } else {
            showImage();
        }
    });
}

std::shared_ptr<engine::display::Group> newAdGroup() {
    auto group = engine::display::newGroup();
    group->setPosition(state().adX, state().adY);
    group->addEventListener("tap", [](const engine::display::TouchEvent&) {
        // The address is read at the tap, as it is not yet known when the group is made. It is
        // opened before closed(), whose callback may call destroy and clear it.
        openInBrowser(state().adUrl);
        closed();
        return true;
    });
    return group;
}

std::string explodePart(const std::vector<std::string>& parts, std::size_t i) {
    return i < parts.size() ? parts[i] : std::string();
}

// Gives at least one part, and empty parts are kept: "a..b" gives "a", "" and "b", and an empty
// text gives one empty part.
std::vector<std::string> explode(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos;
         at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// The message is kind, short name and value parted by dots: "ad_cached.revmob.true" sets the key
// of revmob's idx, and any other third part, or none, erases it. For "ad_dismiss" the name plays
// no part.
void networkMessage(const std::string& message) {
    auto parts = explode(message, '.');
    const std::string kind = explodePart(parts, 0);
    Adapter network = networkNamed("admediator_" + explodePart(parts, 1));
    std::string key = std::to_string(network ? network->idx : 0);
    if (kind == "ad_cached") {
        if (explodePart(parts, 2) == "true") {
            cachedNetworks[key] = true;
        } else {
            cachedNetworks.erase(key);
        }
    } else if (kind == "ad_dismiss") {
        closed();
    }
}

}  // namespace

// ---- Mediation

void load() {
    // A second call adds nothing, otherwise each native answer would be handled twice. After reset
    // the listener can be added again.
    if (state().nativeListener != 0) {
        return;
    }
    state().nativeListener =
        engine::events::addEventListener("admediator", [](const engine::events::Event& event) {
            fxpcall([&] {
                const json& response = field(event, "response");
                if (response == "ad_not_received" || response == "ad_closed") {
                    adresponse(response);
                }
            });
        });
}

void init(const json& params) {
    // destroy passes config_params itself; the JSON type assigns from a copy, so that is harmless.
    config_params = params;
    ServerCommunicationUtils::ExecuteServerAction("api/adconfig", params, configurationArrived);
}

bool addNetwork(const json& entry) {
    // The entry comes by itself, so it may lack a backfillpriority.
    auto fault = applyEntry(entry, false);
    if (fault) {
        reportBad(*fault);
    }
    return !fault;
}

// A total between 0 and 100 is raised to 100 in proportion, and the first weight takes what
// rounding down left over. Weights 10, 10, 10 leave 70 to share: each gets 23, and the first gets
// 1 more, giving 34, 33, 33 and the ranges 1-34, 35-67, 68-100. A total of 0, or of 100 and more,
// is left alone. A weight of 0 gives a range whose min is above its max, which holds no number.
std::vector<Range> buildWeightTable(std::vector<double>& weights) {
    double total = 0;
    for (double weight : weights) {
        total += weight;
    }
    if (total > 0 && total < 100) {
        double rest = 100 - total, given = 0;
        for (double& weight : weights) {
            double share = std::floor(rest * weight / total);
            weight += share;
            given += share;
        }
        weights.front() += rest - given;
    }
    std::vector<Range> ranges;
    double running = 0;
    for (double weight : weights) {
        ranges.push_back({running + 1, running + weight});
        running += weight;
    }
    return ranges;
}

std::optional<std::size_t> rangeHolding(const std::vector<Range>& ranges, double r) {
    // Both ends belong to a range. Nothing is found when the table is empty or its weights are all
    // 0.
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (ranges[i].min <= r && r <= ranges[i].max) {
            return i;
        }
    }
    return std::nullopt;
}

void loadNewAd() {
    for (const Adapter& network : state().networks) {
        network->failedToLoad = false;
    }
    // A whole number from 1 to 100: a draw of 0.345 gives 35. The ranges start at 1 to match.
    double r = std::floor(draw() * 100) + 1;
    auto picked = rangeHolding(state().weightTable, r);
    // The list may have become shorter since the table was built, so the index is checked against
    // it too.
    if (!picked || *picked >= state().networks.size()) {
        state().current = nullptr;
        return;
    }
    // Set before the request, because an answer given at once makes onAdResponse and fallBack work
    // on the current network.
    state().current = state().networks[*picked];
    current_network = state().current->name;
    debugPrint("admediator: asking " + current_network);
    state().current->requestAd();
}

std::shared_ptr<engine::display::Group> show(std::function<void()> onClose) {
    // The old ad goes down before the new callback is stored, since destroy clears onClose.
    if (state().adGroup) {
        destroy();
    }
    state().onClose = std::move(onClose);
    auto group = newAdGroup();
    state().adGroup = group;
    loadNewAd();
    if (state().current && state().current->usesWebPopup && !state().lastHtml.empty()) {
        showHtml(state().adX, state().adY, state().lastHtml);
    }
    return group;
}

void destroy() {
    // Cleared first, so that nothing the adapter raises while it is being destroyed reaches the
    // caller's callback.
    state().onClose = nullptr;
    closePopup();
    if (state().current) {
        state().current->destroy();
    }
    // This only gives up the mediator's hold; taking the group off the display is left to the
    // caller of show.
    state().adGroup.reset();
    state().current = nullptr;
    state().imageUrl.clear();
    state().adUrl.clear();
    state().style.clear();
    state().lastHtml.clear();
    // Fetched when no configuration was fully applied yet, or when the last is over an hour old:
    // one from second 1000 serves up to 4600 and is replaced from 4601.
    if (!state().configuredAt || *state().configuredAt + kConfigLifeSeconds < nowSeconds()) {
        init(config_params);
    }
}

void closed() {
    if (state().onClose) {
        // The callback may call destroy, which empties the stored function; running a copy keeps
        // it alive until it returns.
        auto onClose = state().onClose;
        onClose();
    }
}

bool isActive() {
    // Stays true after the caller has removed the group, until destroy runs.
    return state().adGroup != nullptr;
}

void setPosition(double x, double y) {
    // Kept even without an ad on show, so the next group starts there. A popup already open does
    // not move.
    state().adX = x;
    state().adY = y;
    if (auto group = placedGroup()) {
        group->setPosition(x, y);
    }
}

std::optional<std::string> getUserAgentString() {
    return state().userAgent;
}

std::string viewportMetaTagForPlatform() {
    return "<meta name=\"viewport\" content=\"" +
           viewportContent(state().platform, state().ipad, pixelsPerUnit()) + "\"/>";
}

std::string viewportContent(Platform platform, bool ipad, double pixelsPerUnit) {
    if (platform == Platform::Android) {
        return "width=320; initial-scale=1; minimum-scale=1; maximum-scale=2; user-scalable=0;";
    }
    if (platform == Platform::IOS && ipad) {
        // A scale above 4 is halved: 6 gives 3, while 4 stays 4. Equal initial, minimum and
        // maximum scales fix the zoom.
        double s = pixelsPerUnit > 4 ? pixelsPerUnit / 2 : pixelsPerUnit;
        std::string scale = protocol::numberText(s);
        return "width=320; initial-scale=" + scale + "; minimum-scale=" + scale +
               "; maximum-scale=" + scale + "; user-scalable=0;";
    }
    return "width=320; user-scalable=0;";
}

// The popup is 320 by 250 at (x, y), except on Android above 2 pixels per unit, where it shrinks
// about the same centre. With 4 pixels per unit f is 2, the size is 161 by 127, and x and y move
// by 79.5 and 61.5.
PopupRect popupGeometry(double x, double y, Platform platform, double pixelsPerUnit) {
    PopupRect rect{x, y, 320, 250};
    double f = pixelsPerUnit;
    if (platform == Platform::Android && f > 2) {
        f /= 2;
        rect.width = 320 / f + 1;
        rect.height = 250 / f + 2;
        rect.x += (320 - rect.width) / 2;
        rect.y += (250 - rect.height) / 2;
    }
    return rect;
}

std::string shouldDisplayInterstitial() {
    return globalRegistry.current_page_name == "interstitial" ? "yes" : "no";
}

void adresponse(const json& msg) {
    if (msg.is_object()) {
        const json& message = field(msg, "message");
        if (message.is_string()) {
            networkMessage(message.get<std::string>());
        }
    } else if (msg == "ad_not_received") {
        // Raised as an ordinary adapter answer, so a native refusal takes the same path to the
        // fallback as any other.
        engine::events::dispatchEvent({{"name", kResponseEvent}, {"available", false}});
    } else if (msg == "ad_closed") {
        closed();
    }
}

// The ad networks here are stand-ins: what an ad opens stays on this machine, as its images do.
void openInBrowser(const std::string& url) {
    // An address that is not loopback is ignored without a notice; the notice tells only of a
    // loopback address that failed to open.
    if (engine::ads::isLoopback(url) && !engine::native::openURL(url)) {
        GameUtils::ShowNotice("No browser could be opened for the ad");
    }
}

void closeWebPopup() {
    closePopup();
}

std::string paramText(const json& params, std::string_view key) {
    // A value that is not text gives an empty string; a number is not converted.
    return textOf(field(params, key));
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search goes on after the inserted text, so a replacement that contains the searched text
    // is not replaced again: "a" to "aa" turns "aba" into "aabaa". from must not be empty, as an
    // empty text is found at every position.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

long long randomWhole(long long low, long long high) {
    // Both ends can come up: from 1 to 6, a draw of 0 gives 1 and a draw of 0.99 gives 6.
    return low + static_cast<long long>(std::floor(draw() * static_cast<double>(high - low + 1)));
}

void setRandom(std::function<double()> random) {
    // The function must return at least 0 and less than 1. An empty one brings std::rand back.
    state().random = std::move(random);
}

void reset() {
    // The listeners are removed while their numbers are still known; the new State holds zeros,
    // which lets both be registered again.
    for (int listener : {state().responseListener, state().nativeListener}) {
        if (listener != 0) {
            engine::events::removeEventListener(listener);
        }
    }
    state() = State{};
    current_network.clear();
    config_params = json::object();
    cachedNetworks = json::object();
    resetAdapters();
}

}  // namespace AdMediator
