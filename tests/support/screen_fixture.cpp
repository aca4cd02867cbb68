/*
 * Builds a headless game for a test, drives it and reads back what it shows, plays and sends. The
 * constructor redirects global state (resource root, documents directory) and installs recording
 * devices in the harness runtime, then tests open a page, advance the clock and query the object
 * tree or the request log. Requests go either to a scripted network or, when a development server
 * was asked for, through curl to that server. The destructor may check the final layout before it
 * resets the documents directory. Free functions at the end build player records and replies to
 * feed in.
 */
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/layout.hpp"
#include "engine/resources.hpp"
#include "engine/sdl/offscreen.hpp"
#include "engine/secure.hpp"
#include "engine/url.hpp"
#include "kit/dialogs.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/db-utils.hpp"
#include "tests/support/layout_check.hpp"
#include "tests/support/paths.hpp"

namespace testsupport {
namespace {

namespace display = engine::display;

std::unique_ptr<DevServerRun> serverFor(const ScreenOptions& options) {
    return options.devServer ? std::make_unique<DevServerRun>(options.world) : nullptr;
}

// Each fixture copies this at construction, so turning it on does not reach fixtures that already
// exist.
bool layoutAtEndByDefault = false;

}  // namespace

void checkLayoutAtEnd() {
    layoutAtEndByDefault = true;
}

// Members initialise in declaration order, which puts server_ before client_: the client can take
// its address and salt from a running server. In reverse, the client is destroyed first and the
// server outlives it.
ScreenFixture::ScreenFixture(ScreenOptions options)
    : layoutAtEnd_(layoutAtEndByDefault),
      server_(serverFor(options)),
      client_(server_ ? server_->url() : GameClient::kServerUrl,
              server_ ? server_->salt() : GameClient::kSalt, std::move(options.device),
              options.width, options.height) {
    engine::resources::setRoot(assetsDir());
    auto recording = std::make_unique<engine::testing::RecordingAudio>();
    // The runtime takes ownership on the next line; this plain pointer stays behind so played()
    // can read the recording.
    audio_ = recording.get();
    harness().runtime().install<engine::audio::Audio>(std::move(recording));
    dataDir_ = freshDir("screen");
    // The documents directory is global, not per runtime, which is why the destructor has to reset
    // it.
    dbBase::setDocumentsDirectory(dataDir_);
    harness().runtime().install(std::make_unique<engine::secure::Storage>(
        std::filesystem::path(dataDir_) / engine::secure::Storage::kFileName));
    if (server_) {
        // Stays null on the scripted network; runUntil() and busy() use that to tell the two modes
        // apart.
        curl_ = &client_.useCurl({.connectTimeoutMs = 1500, .totalTimeoutMs = 1500});
    }
}

ScreenFixture::~ScreenFixture() {
    // Members are still alive in the destructor body, so the stage can be drawn here. A finding
    // counts as a failure of the test that is ending.
    if (layoutAtEnd_) {
        expectLayoutAtRest();
    }
    dbBase::setDocumentsDirectory("");
}

// A page still sliding or fading is not what the player reads.
void ScreenFixture::expectLayoutAtRest() {
    // The lock fails when no page is on show, for example in a test that never opened one, and
    // then there is nothing to check.
    if (globalRegistry.current_page.lock() && harness().runtime().tweens().running() == 0) {
        expectLayout();
    }
}

DevServerRun& ScreenFixture::server() {
    if (!server_) {
        throw std::logic_error("this fixture talks to the scripted network");
    }
    return *server_;
}

void ScreenFixture::open(const std::string& page, nlohmann::json params) {
    GamePages::ChangePage(page, std::make_shared<nlohmann::json>(std::move(params)));
    harness().advance(300);
}

void ScreenFixture::settle() {
    harness().advance(100);
}

void ScreenFixture::answer(const std::string& action, const nlohmann::json& payload) {
    network().script(std::string(GameClient::kServerUrl) + action + "?",
                     {.text = signedReply(payload)});
}

void ScreenFixture::answerNothing(const std::string& action) {
    network().script(std::string(GameClient::kServerUrl) + action + "?", {.error = true});
}

std::vector<std::map<std::string, std::string>> ScreenFixture::sent(const std::string& action) {
    std::vector<std::map<std::string, std::string>> out;
    for (const auto& request : network().requests()) {
        // The slash and question mark pin the whole action name: "user" matches ".../user?id=1"
        // but not ".../get_user?id=1".
        if (request.url.find("/" + action + "?") != std::string::npos) {
            out.push_back(queryOf(request.url));
        }
    }
    return out;
}

std::map<std::string, std::string> ScreenFixture::lastSent() {
    const auto& requests = network().requests();
    if (requests.empty()) {
        ADD_FAILURE() << "nothing was sent";
        // ADD_FAILURE does not leave the function, so an empty map lets the test carry on without
        // touching back() of an empty list.
        return {};
    }
    return queryOf(requests.back().url);
}

std::vector<std::shared_ptr<display::Image>> ScreenFixture::images(const std::string& path) const {
    std::vector<std::shared_ptr<display::Image>> out;
    for (const auto& object : harness().objects()) {
        auto image = std::dynamic_pointer_cast<display::Image>(object);
        // Effective alpha is used so that an image inside a hidden group counts as hidden too.
        if (image && image->path() == path && image->effectiveAlpha() > 0) {
            out.push_back(image);
        }
    }
    return out;
}

std::shared_ptr<display::Image> ScreenFixture::image(const std::string& path) const {
    auto all = images(path);
    // The objects come in drawing order, back to front, so the last match is the front-most.
    return all.empty() ? nullptr : all.back();
}

std::shared_ptr<display::Image> ScreenFixture::imageAtAnyAlpha(const std::string& path) const {
    for (const auto& object : harness().objects()) {
        auto image = std::dynamic_pointer_cast<display::Image>(object);
        if (image && image->path() == path) {
            return image;
        }
    }
    return nullptr;
}

void ScreenFixture::tapImage(const std::string& path) {
    auto target = image(path);
    if (!target) {
        ADD_FAILURE() << "no image on show: " << path;
        return;
    }
    harness().tap(target);
}

std::shared_ptr<tableView::List> ScreenFixture::listView() const {
    std::shared_ptr<tableView::List> list;
    for (const auto& object : harness().objects()) {
        if (auto found = std::dynamic_pointer_cast<tableView::List>(object)) {
            // No early return: later lists overwrite earlier ones, leaving the front-most.
            list = found;
        }
    }
    return list;
}

int ScreenFixture::countTexts(const std::string& text) const {
    int n = 0;
    for (const auto& shown : harness().texts()) {
        // Compares the whole text exactly, line breaks included, unlike showing().
        n += shown->text() == text ? 1 : 0;
    }
    return n;
}

bool ScreenFixture::showing(const std::string& text) const {
    std::string onShow;
    for (const auto& shown : harness().texts()) {
        // Texts are joined with a blank, so a phrase split over neighbouring text objects is found
        // as well. Both sides go through words() to make line breaks and blanks compare equal.
        onShow += shown->text() + " ";
    }
    return words(onShow).find(words(text)) != std::string::npos;
}

const std::vector<engine::testing::RecordingAudio::Played>& ScreenFixture::played() const {
    return audio_->played();
}

std::vector<std::string> ScreenFixture::layoutFindings() {
    const auto& stage = harness().stage();
    engine::sdl::OffscreenRenderer renderer(stage, 1);
    renderer.draw(stage);
    // Pixels and record are taken from the same stage with no clock advance between them, so the
    // contrast rule compares matching states.
    auto pixels = renderer.drawnPixels();
    auto screen = engine::layout::describeScreen(stage, globalRegistry.current_page_name);
    return testsupport::layoutFindings(screen, &pixels);
}

void ScreenFixture::expectLayout() {
    for (const auto& finding : layoutFindings()) {
        ADD_FAILURE() << finding;
    }
}

std::string ScreenFixture::formText(const std::string& key) const {
    return GameUtils::FormText(key).value_or("<none>");
}

void ScreenFixture::stubPages(const std::vector<std::string>& names) {
    for (const auto& name : names) {
        stubPage(name, nullptr);
    }
}

std::vector<nlohmann::json> ScreenFixture::visitsOf(const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (const auto& visit : visits) {
        if (visit.name == name) {
            // A visit without params becomes JSON null, keeping one entry per visit.
            out.push_back(visit.params ? *visit.params : nlohmann::json());
        }
    }
    return out;
}

void ScreenFixture::stubPage(const std::string& name, std::function<void(display::Group&)> build) {
    // The registered builder holds this fixture's address, so the page must not be opened after
    // the fixture is gone. The name and build function are copied and need not outlive the call.
    GamePages::registerPage(name, [this, name, build](const PageParams& params) {
        visits.push_back({name, params});
        auto page = display::newGroup();
        if (build) {
            build(*page);
        }
        return GamePages::PageGroup{.group = page};
    });
}

std::vector<ScreenFixture::Opened> ScreenFixture::opened() const {
    std::vector<Opened> out;
    for (const auto& visit : visits) {
        nlohmann::json params = visit.params ? *visit.params : nlohmann::json();
        // Erasing by key throws on JSON that is not an object, null included. The erase works on a
        // copy, so visits keeps the flag.
        if (params.is_object()) {
            params.erase("slide");
        }
        // Params of {"slide": true} are empty by now and come out as null, the same as a visit
        // that passed none.
        out.push_back({visit.name, params.empty() ? nlohmann::json() : params});
    }
    return out;
}

engine::store::Store& ScreenFixture::installStore(
    const std::vector<engine::store::Product>& products, bool canLoadProducts) {
    engine::store::Settings settings;
    settings.products = products;
    settings.canLoadProducts = canLoadProducts;
    settings.dataDir = dataDir_;
    settings.receiptKey = shippedReceiptKey();
    return harness().runtime().install(std::make_unique<engine::store::Store>(settings));
}

bool ScreenFixture::runUntil(const std::function<bool()>& condition, int rounds) {
    // The condition is tested before each round and once more after the last, so it still counts
    // if the final advance fulfils it, and zero rounds test it once.
    for (int round = 0; round < rounds; ++round) {
        if (condition()) {
            return true;
        }
        if (curl_ != nullptr) {
            // Real transfers need real time, while advance() moves only the harness clock; a round
            // needs both for a reply to arrive and be handled.
            curl_->wait(10);
        }
        harness().advance(5);
    }
    return condition();
}

int ScreenFixture::received(const std::string& action) {
    int n = 0;
    // When the control request fails, control() returns null, which iterates as empty: the count
    // is 0 and the test has already failed.
    for (const auto& request : control("/_control/requests")) {
        n += request["path"] == action ? 1 : 0;
    }
    return n;
}

nlohmann::json ScreenFixture::control(const std::string& path) {
    httplib::Client http("127.0.0.1", server().port());
    auto result = http.Get(path, server().controlHeaders());
    if (!result || result->status != 200) {
        ADD_FAILURE() << path << " failed";
        return nullptr;
    }
    return nlohmann::json::parse(result->body);
}

bool ScreenFixture::busy() const {
    return curl_ != nullptr && curl_->busy();
}

std::string words(const std::string& text) {
    std::string out;
    for (char c : text) {
        bool blank = c == ' ' || c == '\n';
        // A blank is kept only after a non-blank, so leading ones vanish and runs shrink: "  a \n
        // b" becomes "a b". One trailing blank survives, and tabs are left as they are.
        if (!blank || (!out.empty() && out.back() != ' ')) {
            out += blank ? ' ' : c;
        }
    }
    return out;
}

nlohmann::json trinkle(int id, const std::string& location, int rarity, int quality) {
    // Attack follows the id, so trinkle 3 has attack 30 and can be told from its neighbours by
    // that number.
    return {{"id", id},
            {"name", "Trinkle " + std::to_string(id)},
            {"location", location},
            {"rarity", rarity},
            {"quality", quality},
            {"attack", 10 * id},
            {"defense", 5},
            {"type", "misc"}};
}

nlohmann::json playerRecord(const std::vector<nlohmann::json>& equipped,
                            const std::vector<nlohmann::json>& stashed) {
    nlohmann::json record = {{"id", 7},
                             {"user_name", "wren"},
                             {"data",
                              {{"user_name", "wren"},
                               {"money", 1200},
                               {"money_premium", 12500},
                               {"level", 4},
                               {"experience", 1500},
                               {"experience_for_nextlevel", {{"total", 2000}}},
                               {"energy", 5},
                               {"energy_max", 10},
                               {"numslots", 4},
                               {"stashsize", 3},
                               {"mode", 1}}},
                             {"items_equipped", nlohmann::json::object()},
                             {"items_stashed", nlohmann::json::object()},
                             {"unread_messages", nlohmann::json::array()}};
    for (const auto& t : equipped) {
        // Items are keyed by their id as a string, so a repeated id replaces the earlier trinkle.
        record["items_equipped"][std::to_string(t["id"].get<int>())] = t;
    }
    for (const auto& t : stashed) {
        record["items_stashed"][std::to_string(t["id"].get<int>())] = t;
    }
    return record;
}

void setStats(const nlohmann::json& data) {
    if (!user::info.is_object()) {
        user::info = nlohmann::json::object();
    }
    // Replaces the whole data object instead of merging, so stats not passed are gone; the
    // record's other keys stay.
    user::info["data"] = data;
}

namespace {

// A get_user reply's data for the player mira with these stats and trinkles.
nlohmann::json fullUser(const nlohmann::json& stats, const nlohmann::json& equipped,
                        const nlohmann::json& stashed) {
    return {{"user", {{"id", 1}, {"user_name", "mira"}}},
            {"user_data", stats},
            {"user_items_equipped", equipped},
            {"user_items_stashed", stashed},
            {"unread_messages", nlohmann::json::array()}};
}

}  // namespace

nlohmann::json userReply(const nlohmann::json& stats) {
    nlohmann::json data = {{"id", 1}, {"user_name", "mira"}, {"level", 1}, {"mode", 0}};
    // Given stats win over the defaults key by key: {"level": 3} changes the level and leaves id 1
    // and mode 0.
    data.update(stats);
    return fullUser(data, nlohmann::json::object(), nlohmann::json::object());
}

std::shared_ptr<display::Circle> dotOf(const std::shared_ptr<SpeechBubbleGroup>& bubble) {
    // Looks at direct children only, not into nested groups.
    for (const auto& child : bubble->children()) {
        if (auto dot = std::dynamic_pointer_cast<display::Circle>(child)) {
            return dot;
        }
    }
    return nullptr;
}

nlohmann::json wholePlayer(nlohmann::json data) {
    nlohmann::json stats = {{"id", 1},          {"user_name", "mira"}, {"money", 100},
                            {"energy", 5},      {"energy_max", 10},    {"energy_nexttick", 120},
                            {"experience", 40}, {"mode", 0},           {"numslots", 5}};
    stats.update(data);
    // One attack is the number 3 and the other the string "2", so code that adds them up meets
    // both forms.
    return fullUser(
        stats,
        {{"101", {{"id", 101}, {"location", "equipped"}, {"attack", 3}, {"defense", 1}}},
         {"102", {{"id", 102}, {"location", "equipped"}, {"attack", "2"}, {"defense", 4}}}},
        {{"103", {{"id", 103}, {"location", "stash"}}}});
}

const std::vector<std::string> kActionPages = {
    "home",   "rakkle",       "opponent_detail", "workbench", "store", "arena", "trophies_featured",
    "splash", "fight_history"};

// getenv returns null for an unset variable, which a std::string must not be built from.
NothingOpens::NothingOpens() : path_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    // A newly made directory is empty, so a program lookup through PATH finds nothing.
    setenv("PATH", freshDir("no-programs").c_str(), 1);
    engine::native::useDesktopOpener();
}

NothingOpens::~NothingOpens() {
    setenv("PATH", path_.c_str(), 1);
}

}  // namespace testsupport
