#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/curl/curl_network.hpp"
#include "engine/display.hpp"
#include "engine/store.hpp"
#include "engine/system.hpp"
#include "engine/testing/recording_audio.hpp"
#include "kit/tableView.hpp"
#include "kit/text_bubble.hpp"
#include "runtime/pages.hpp"
#include "tests/support/devserver_run.hpp"
#include "tests/support/game_client.hpp"

namespace testsupport {

struct ScreenOptions {
    engine::system::DeviceProfile device = engine::system::defaultProfile();
    double width = 320;
    double height = 480;
    // Talks to a development server in this process over real HTTP instead of the scripted one.
    bool devServer = false;
    // The development server's world directory; empty: the repository's world.
    std::string world;
};

// The game on a headless device: fresh game globals and configuration, the app's art, a sound
// device that records what plays, a documents directory with its protected storage, and the
// scripted network (or the development server). Usable as a fixture base or as a member.
class ScreenFixture {
  public:
    explicit ScreenFixture(ScreenOptions options = {});
    virtual ~ScreenFixture();

    engine::testing::Harness& harness() { return client_.harness(); }
    const engine::testing::Harness& harness() const { return client_.harness(); }
    engine::testing::ScriptedNetwork& network() { return client_.network(); }
    // The server of a devServer fixture; throws for a scripted one.
    DevServerRun& server();
    const std::string& dataDir() const { return dataDir_; }

    // Changes to the page and runs the clock past its slide.
    void open(const std::string& page, nlohmann::json params = nlohmann::json::object());
    // Runs the clock past the handling of a scripted reply and the notice it raises.
    void settle();

    // Scripts the signed reply (or no reply at all) for every request of the api action.
    void answer(const std::string& action, const nlohmann::json& payload);
    void answerNothing(const std::string& action);
    // The query parameters of each request of the action that went out, in order.
    std::vector<std::map<std::string, std::string>> sent(const std::string& action);
    // The query parameters of the last request of any action; fails the test when none went out.
    std::map<std::string, std::string> lastSent();

    // The front-most visible image of the path, or null; tapImage fails the test without one.
    std::shared_ptr<engine::display::Image> image(const std::string& path) const;
    std::vector<std::shared_ptr<engine::display::Image>> images(const std::string& path) const;
    void tapImage(const std::string& path);
    // The first image of the path in the tree, also one at alpha 0 (a pressed look at rest).
    std::shared_ptr<engine::display::Image> imageAtAnyAlpha(const std::string& path) const;
    // The front-most list view on show, or null.
    std::shared_ptr<tableView::List> listView() const;
    int countTexts(const std::string& text) const;
    // True when the text is on show, also when it wraps over several lines.
    bool showing(const std::string& text) const;
    const std::vector<engine::testing::RecordingAudio::Played>& played() const;
    // The text of the open dialog form's field or line, "<none>" when it has none of the key.
    std::string formText(const std::string& key) const;

    // The layout findings (tests/support/layout_check.hpp) on the screen as it is drawn now;
    // expectLayout fails the test for each.
    std::vector<std::string> layoutFindings();
    void expectLayout();
    // In a program that checks the layout at the end (checkLayoutAtEnd), leaves this test's
    // last screen unchecked: one built to break a rule or made of stand-in pages.
    void leaveLayoutUnchecked() { layoutAtEnd_ = false; }

    // Pages built by stubs that record each visit with the params it got.
    struct Visit {
        std::string name;
        PageParams params;
    };
    void stubPages(const std::vector<std::string>& names);
    std::vector<nlohmann::json> visitsOf(const std::string& name) const;
    std::vector<Visit> visits;
    // A stub page that also builds what the test puts on it.
    void stubPage(const std::string& name, std::function<void(engine::display::Group&)> build);
    // The visits with the params their callers passed: the router's slide flag left out, null
    // when nothing is left.
    struct Opened {
        std::string name;
        nlohmann::json params;
    };
    std::vector<Opened> opened() const;

    // A store with the products on offer, keeping its purchases in the data directory.
    engine::store::Store& installStore(const std::vector<engine::store::Product>& products = {},
                                       bool canLoadProducts = true);

    // On the development server: runs the loop until the condition holds (false if it never did).
    bool runUntil(const std::function<bool()>& condition, int rounds = 400);
    // How many requests of the action the development server received.
    int received(const std::string& action);
    // What a control address of the development server answers; without an answer the test fails
    // and null comes back.
    nlohmann::json control(const std::string& path);
    // On the development server: true while a request is under way.
    bool busy() const;

  private:
    void expectLayoutAtRest();
    bool layoutAtEnd_;
    std::unique_ptr<DevServerRun> server_;
    GameClient client_;
    engine::network::CurlNetwork* curl_ = nullptr;
    engine::testing::RecordingAudio* audio_ = nullptr;
    std::string dataDir_;
};

// From now on every fixture of the program checks the layout of the page it leaves on show when
// its test ends, if that page is at rest. The screens' test programs turn it on.
void checkLayoutAtEnd();

// The text with every run of blanks and line breaks as one blank.
std::string words(const std::string& text);

// A trinkle record and a player record as the screens read them, with the given trinkles
// equipped and in the bag.
nlohmann::json trinkle(int id, const std::string& location, int rarity = 1, int quality = 1);
nlohmann::json playerRecord(const std::vector<nlohmann::json>& equipped,
                            const std::vector<nlohmann::json>& stashed);
// Gives the player record these stats, making a record when there is none.
void setStats(const nlohmann::json& data);
// A whole player as the server sends it: mira with two equipped trinkles and one in the bag,
// her stats updated with the data.
nlohmann::json wholePlayer(nlohmann::json data = nlohmann::json::object());
// The pages the player's actions open.
extern const std::vector<std::string> kActionPages;

// The data of a get_user reply for a player with an empty bag, the stats merged into user_data.
nlohmann::json userReply(const nlohmann::json& stats = nlohmann::json::object());

// The pointer dot of a speech bubble, or null when it has none.
std::shared_ptr<engine::display::Circle> dotOf(const std::shared_ptr<SpeechBubbleGroup>& bubble);

// For its lifetime nothing on the machine can open an address: the runtime's opener is the
// desktop's, and the search path it looks on holds no program.
class NothingOpens {
  public:
    NothingOpens();
    ~NothingOpens();
    NothingOpens(const NothingOpens&) = delete;
    NothingOpens& operator=(const NothingOpens&) = delete;

  private:
    std::string path_;
};

}  // namespace testsupport
