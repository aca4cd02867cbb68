/*
 * Shows tutorial arrows and the busy indicator, and downloads the content files that are not yet
 * on the device. Tutorial groups are recorded on the page so that KillTutorial can remove them,
 * which toggling the indicator also does. PreloadContent raises the indicator, reads the list of
 * shipped files, and walk then counts each wanted file as present, starts its download or reports
 * an error. The downloads share one Preload record, whose counters decide when onComplete runs.
 */
#include "carried/lib/game-utils/indicator.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <system_error>
#include <utility>

#include "engine/files.hpp"
#include "engine/guard.hpp"
#include "engine/network.hpp"
#include "engine/resources.hpp"
#include "engine/transition.hpp"
#include "kit/lib-game-utils.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/registry.hpp"
#include "runtime/util.hpp"

namespace carried::framework::GameUtils {
namespace {

namespace display = engine::display;
namespace transition = engine::transition;
namespace fs = std::filesystem;

// Height of the strips at the top and bottom of the screen that the touch blocker leaves free.
constexpr double kBarHeight = 45;
constexpr double kDancePeriod = 800;
constexpr double kDanceReturn = 500;
// Keeps tutorial keys apart from the page's other refs, such as a key that happens to equal one of
// them.
constexpr const char* kTutorialRefs = "tutorial:";

bool swallow(const display::TouchEvent&) {
    return true;
}

}  // namespace

std::shared_ptr<display::Group> GetArrowGroup(const std::string& text, int size,
                                              const ArrowOptions& options) {
    auto group = display::newGroup();
    auto arrow = display::newImage(group.get(), "images/arrow_" + std::to_string(size) + ".png");
    arrow->setAnchor(0, 0);
    arrow->setPosition(0, 0);
    double shift = -0.07 * size;
    if (options.direction == "left") {
        arrow->setRotation(180);
        // Turning by 180 degrees about the top-left anchor throws the picture up and to the left
        // of the origin. Moving it by its own width and height brings it back into place.
        arrow->setPosition(arrow->contentWidth(), arrow->contentHeight());
        shift = 0.12 * size;
    }
    // A text of more than 13 bytes starts slightly lower. For an arrow of size 100 and a font size
    // of 9 the top is 26, or 29 for the longer text.
    double top = (text.size() > 13 ? 0.29 : 0.26) * size * (options.size / 9);
    auto label = display::newText(group.get(), text, group->contentWidth() / 2 + shift, top,
                                  display::kSystemFont, options.size, 0.64 * size);
    label->setColor(cl_white.color());
    return group;
}

void AddTutorialGroup(display::Group& page, const std::string& key,
                      const display::ObjectPtr& group) {
    // The keys go into the page's data and the groups into its refs; KillTutorial needs the first
    // to find the second.
    auto& keys = page.data()["tutorial"];
    if (!keys.is_array()) {
        keys = nlohmann::json::array();
    }
    keys.push_back(key);
    page.setRef(kTutorialRefs + key, group);
}

void KillTutorial() {
    auto page = globalRegistry.current_page.lock();
    if (!page || !page->data().contains("tutorial")) {
        return;
    }
    for (const auto& key : page->data()["tutorial"]) {
        if (key.is_string()) {
            killGroup(page->ref(kTutorialRefs + key.get<std::string>()));
        }
    }
    // Dropping the list makes a second call return early until another tutorial group is added.
    page->data().erase("tutorial");
}

namespace {

int randomAngle() {
    std::minstd_rand draw{std::random_device{}()};
    return std::uniform_int_distribution<int>(-100, 360)(draw);
}

// The icon's endless turn: to a random angle while fading to 0.4, back to full at another.
void danceStep(const display::Handle<>& icon, bool up) {
    // The handle does not keep the icon alive. Once the indicator is gone the lock fails, and this
    // is what ends the otherwise endless chain.
    auto object = icon.lock();
    if (!object) {
        return;
    }
    // Swaps the direction for the next step, so a fade lasting 800 alternates with a return
    // lasting 500.
    auto next = [icon, up](display::Object&) { danceStep(icon, !up); };
    globalRegistry.page_transitions.set(
        up ? "danceUp" : "danceDown",
        transition::to(object, {.alpha = up ? 0.4 : 1.0,
                                .rotation = static_cast<double>(randomAngle()),
                                .time = up ? kDancePeriod : kDanceReturn,
                                .onComplete = next}));
}

// Opens with a plain half turn at full alpha; danceStep takes over when it completes, beginning
// with a fade.
void dance(const display::ObjectPtr& icon) {
    display::Handle<> handle(icon);
    globalRegistry.page_transitions.set(
        "danceBlink", transition::to(icon, {.alpha = 1,
                                            .rotation = 180,
                                            .time = kDancePeriod,
                                            .onComplete = [handle](display::Object&) {
                                                danceStep(handle, true);
                                            }}));
}

void showIndicator() {
    ::GameUtils::ToggleActivityIndicator(false);
    auto group = display::newGroup();
    double width = gameWidth(), height = gameHeight();
    display::newRect(group.get(), 0, 0, width, height)->setFillColor({0, 0, 0, 140});
    // An invisible blocker over the middle of the screen: on a height of 480 it spans y 45 to 435.
    // Its listeners swallow touches and taps, so the page behind does not react while work is
    // going on.
    auto blocker = display::newRect(group.get(), 0, kBarHeight, width, height - 2 * kBarHeight);
    blocker->setFillColor({0, 0, 0, 0});
    blocker->addEventListener("touch", swallow);
    blocker->addEventListener("tap", swallow);
    auto icon = display::newImage(group.get(), "images/loading_icon.png");
    double drop = globalRegistry.current_page_name == "splash" ? 90 : 0;
    icon->setPosition(width / 2, height / 2 + drop);
    dance(icon);
    globalRegistry.activity_indicator = group;
}

}  // namespace

std::optional<bool> ToggleActivityIndicator(const nlohmann::json& on) {
    // Tutorials are removed whatever the argument is, even one that is neither a boolean nor null
    // and so yields no result.
    KillTutorial();
    if (on == true) {
        showIndicator();
        return true;
    }
    if (on.is_null() || on == false) {
        ::GameUtils::ToggleActivityIndicator(false);
        return true;
    }
    return std::nullopt;
}

namespace {

const std::string kCheckUpdate =
    "There was an error downloading content for that room.  Please check for an app update.  ";
const std::string kTryAgain =
    "There was an error downloading content for that room.  Please try again in a little "
    "while.  ";

// One preload run, shared by its downloads.
struct Preload {
    // `done` counts files that are present, whether shipped, found on disk or just fetched, while
    // the two download counters serve the progress text. With five files of which three are
    // present, done starts at 3 and the first arrival shows "Downloading: 1 of 2". A failed file
    // does not raise `done`, so a run with a failure does not complete.
    std::size_t entries = 0, toDownload = 0, downloaded = 0, done = 0;
    std::function<void()> onComplete;
    std::function<void(const std::string&)> onError;

    // Called per failing file, so one run may report several errors.
    void fail(const std::string& why) const {
        engine::guarded([&] { onError(kTryAgain + why); });
    }
    bool complete() const { return done == entries; }
};

// The indicator's progress text, when the indicator on show has one.
void setProgress(const std::string& text) {
    auto indicator = globalRegistry.activity_indicator.lock();
    auto message =
        indicator ? std::dynamic_pointer_cast<display::Text>(indicator->ref("message")) : nullptr;
    if (message) {
        message->setText(text);
    }
}

void finishOne(const std::shared_ptr<Preload>& run) {
    ++run->done;
    ++run->downloaded;
    if (run->complete() && run->onComplete) {
        setProgress("Download Complete");
        engine::guarded(run->onComplete);
        return;
    }
    setProgress("Downloading: " + std::to_string(run->downloaded) + " of " +
                std::to_string(run->toDownload));
}

std::set<std::string> shippedPaths(const std::string& list) {
    std::set<std::string> paths;
    for (std::string line : explode('\n', list)) {
        // A list saved with Windows line ends leaves a carriage return on each line, and such a
        // path would match no wanted file.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        paths.insert(std::move(line));
    }
    return paths;
}

// A file counts as present when it can be opened for reading; its contents are not compared with
// anything.
bool opens(const fs::path& file) {
    std::ifstream in(file);
    return in.is_open();
}

// A name that stays inside the documents folder, written the same on every system.
bool acceptedName(const std::string& path) {
    return path.find('\\') == std::string::npos && engine::resources::isContained(path);
}

// The download lands in a temporary file and moves into place whole, so a broken transfer never
// counts as present in a later run.
void startDownload(const std::shared_ptr<Preload>& run, const std::string& address,
                   const fs::path& target) {
    // The rename below does not create folders, so the target's folder must exist beforehand.
    engine::files::makeDir(target.parent_path());
    // The counter lives in preloadState and goes on across runs, so downloads of two overlapping
    // runs get different temporary names.
    std::string temporary = "preload-" + std::to_string(++preloadState().downloads);
    engine::network::current().download(
        address, engine::files::current().temporary(), temporary,
        [run, target](const engine::network::Response& response) {
            std::error_code error;
            // A transfer can succeed and still carry an error status. Without the status test an
            // error page would be moved into place and count as present from then on.
            if (!response.isError && engine::network::isSuccess(response.status)) {
                fs::rename(response.file, target, error);
                if (!error) {
                    finishOne(run);
                    return;
                }
            }
            // Reached on a failed transfer, a bad status or a failed rename. The reply's text is
            // preferred as the reason, with the transfer's error when there is no text.
            fs::remove(response.file, error);
            run->fail(response.text.empty() ? response.error : response.text);
        });
}

void walk(const std::shared_ptr<Preload>& run, const std::vector<std::string>& files,
          const std::set<std::string>& shipped, const std::string& baseAddress) {
    const auto& documents = engine::files::current();
    for (const std::string& path : files) {
        // A refused name is reported and skipped, and the remaining files are still handled.
        auto target = acceptedName(path) ? documents.documentsPath(path) : std::nullopt;
        if (!target) {
            run->fail("Bad file name: " + path);
            continue;
        }
        // Shipped files are matched by exact path, so the wanted list and the shipped list must
        // spell names alike.
        if (shipped.contains(path) || opens(*target)) {
            ++run->done;
            continue;
        }
        ++run->toDownload;
        // An exception while starting one download becomes that file's error and does not stop the
        // loop.
        try {
            startDownload(run, baseAddress + path, *target);
        } catch (const std::exception& e) {
            run->fail(e.what());
        }
    }
}

}  // namespace

PreloadState& preloadState() {
    static PreloadState state;
    return state;
}

bool PreloadContent(const std::vector<std::string>& files, const std::string& baseAddress,
                    const std::string& shippedListName, std::function<void()> onComplete,
                    std::function<void(const std::string&)> onError) {
    // The indicator goes up before the checks and is not taken down here, not even on the two
    // early failures; that is left to the callbacks.
    showIndicator();
    std::string listFile = engine::resources::find(shippedListName);
    if (listFile.empty()) {
        engine::guarded([&] { onError(kCheckUpdate + "Code X2"); });
        return false;
    }
    auto shipped = engine::files::readFile(listFile);
    if (!shipped) {
        engine::guarded([&] { onError(kCheckUpdate + "Code F3."); });
        return false;
    }
    auto run = std::make_shared<Preload>();
    run->entries = files.size();
    run->onComplete = std::move(onComplete);
    run->onError = std::move(onError);
    walk(run, files, shippedPaths(*shipped), baseAddress);
    // With nothing to download finishOne never runs, so completion is reported here. An empty list
    // also counts, as 0 done equals 0 entries.
    if (run->complete() && run->onComplete) {
        engine::guarded(run->onComplete);
    }
    // True means the run was started; single files may still fail later through onError.
    return true;
}

}  // namespace carried::framework::GameUtils
