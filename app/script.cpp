/*
 * Reads a script into a list of commands and then plays it from the loop, one call of turn() at a
 * time. The whole file is parsed and checked first, so a mistake in a late line shows before
 * anything runs. Each turn runs commands until one has to wait; next_ and startedMs_ remember
 * which one and since when, so the following turn tries it again. The value returned tells the
 * loop either how long it may sleep or the status to exit with. Commands act through the engine's
 * input, the page router and the display tree.
 */
#include "app/script.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "engine/input.hpp"
#include "engine/layout.hpp"
#include "engine/native_layer.hpp"
#include "engine/runtime.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"

namespace app {

// A new command needs a line here, an entry in kVerbs and a branch in runOne.
const char* const kScriptHelp =
    "Input script (--script FILE), one command a line, '#' starts a comment:\n"
    "  wait page NAME     until the page NAME is on show and has slid in\n"
    "  wait built NAME    until the page NAME is built, sliding in or not\n"
    "  wait text TEXT     until a text on show reads TEXT, and no page slides in\n"
    "  timeout MS         how long later waits may take (default 10000); a wait that runs\n"
    "                     out ends the run with status 3\n"
    "  sleep MS           let MS milliseconds pass\n"
    "  tap text TEXT | tap image PATH | tap at X Y\n"
    "                     press and release on the front-most such object (or point)\n"
    "  tap image PATH beside text TEXT\n"
    "                     the same on the front-most such image level with the text\n"
    "  drag X1 Y1 X2 Y2 [MS]\n"
    "                     press at the first point, move to the second and release there;\n"
    "                     with MS the finger moves a step each frame for MS milliseconds\n"
    "  type TEXT          typed into the control that holds the keyboard\n"
    "  open PAGE [JSON]   opens the page with the params record, as a link into the game would\n"
    "  key return|backspace\n"
    "  dump FILE          the page name and the objects on show, as JSON\n"
    "  screenshot FILE    a PNG of the screen\n"
    "  stamp LABEL        prints LABEL, the milliseconds since the start and the CPU\n"
    "                     milliseconds of all the process's threads so far\n"
    "  quit               ends the run (status 0); so does the end of the script";

namespace {

namespace display = engine::display;

// About 16.7 ms, the longest the loop is told to sleep between two steps of a drag.
constexpr double kDragStepMs = 1000.0 / 60;

// The verbs that load accepts. One listed here without a branch in runOne would pass as done
// without doing anything.
const char* const kVerbs[] = {"wait", "timeout", "sleep", "tap",        "drag",  "type",
                              "key",  "open",    "dump",  "screenshot", "stamp", "quit"};

// The carriage return is stripped too, so a script with Windows line ends reads the same. Text of
// nothing but blanks gives an empty string.
std::string trimmed(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<display::ObjectPtr> onShow() {
    return display::objectsOnShow(
        std::static_pointer_cast<display::Object>(display::stage().shared_from_this()));
}

// Texts and image paths must match exactly, case and spaces included; part of a text is not
// enough. A kind other than text or image matches nothing.
bool matches(const display::Object& object, const std::string& what, const std::string& value) {
    if (what == "text") {
        const auto* text = dynamic_cast<const display::Text*>(&object);
        return text != nullptr && text->text() == value;
    }
    const auto* image = dynamic_cast<const display::Image*>(&object);
    return what == "image" && image != nullptr && image->path() == value;
}

// Front-most last in drawing order, so the last match is the one a finger would reach; with a
// level given, only objects whose height spans it.
display::ObjectPtr findFrontMost(const std::string& what, const std::string& value,
                                 std::optional<double> level = std::nullopt) {
    display::ObjectPtr found;
    for (const auto& object : onShow()) {
        auto bounds = object->contentBounds();
        bool onLevel = !level || (bounds.yMin <= *level && *level <= bounds.yMax);
        // Objects that are fully transparent, by themselves or through a parent, are passed over.
        // Null comes back when nothing matches.
        if (object->effectiveAlpha() > 0 && onLevel && matches(*object, what, value)) {
            found = object;
        }
    }
    return found;
}

// What a tap command aims at: "PATH beside text TEXT" picks, out of the rows of a list, the
// button on the row of that text.
display::ObjectPtr findTarget(const std::string& what, const std::string& rest) {
    constexpr std::string_view kBeside = " beside text ";
    // For "images/buy.png beside text Lamp" the anchor is the front-most text "Lamp". If it spans
    // 100 to 120 in height, the level is 110, so a button from 90 to 130 qualifies and one from
    // 130 to 170 does not.
    auto split = rest.find(kBeside);
    if (split == std::string::npos) {
        return findFrontMost(what, rest);
    }
    auto anchor = findFrontMost("text", rest.substr(split + kBeside.size()));
    // Without the anchor text there is no target at all, so the tap fails rather than landing on
    // the button of another row.
    if (!anchor) {
        return nullptr;
    }
    auto bounds = anchor->contentBounds();
    return findFrontMost(what, rest.substr(0, split), (bounds.yMin + bounds.yMax) / 2);
}

// The page comes to rest before a wait is met: the window starts a slide only after the frame
// that built the page, so a tap sent at once would land where the page is still to arrive.
bool pageBuilt(const std::string& name) {
    // The name alone is not enough: the registry does not keep the page alive, so lock() also
    // checks that the page still exists.
    return globalRegistry.current_page_name == name && globalRegistry.current_page.lock();
}

bool pageOnShow(const std::string& name) {
    return pageBuilt(name) && !GamePages::PageSlidingIn();
}

bool writeDump(const std::string& file) {
    std::ofstream out(file);
    // A file that cannot be opened leaves the stream in a failed state, which comes back as false
    // and ends the script. The JSON is indented by one space.
    out << engine::layout::describeScreen(display::stage(), globalRegistry.current_page_name)
               .dump(1)
        << '\n';
    return static_cast<bool>(out);
}

}  // namespace

Script Script::load(const std::string& file, double pixelsPerUnit) {
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error("cannot read the script " + file);
    }
    Script script;
    script.pixelsPerUnit_ = pixelsPerUnit;
    std::string text;
    // Blank lines and comments are counted as well, so the number in an error message is the one
    // an editor shows.
    for (int line = 1; std::getline(in, text); ++line) {
        text = trimmed(text);
        // Tested after trimming, so an indented '#' starts a comment too. A '#' further along a
        // line belongs to the command, as in "type #1".
        if (text.empty() || text[0] == '#') {
            continue;
        }
        std::istringstream words(text);
        Command command{.line = line};
        words >> command.verb;
        // These verbs have a second word of their own; for the others everything after the verb is
        // the rest. "wait text Buy now" gives what "text" and rest "Buy now", while "type Buy now"
        // keeps "Buy now" whole.
        if (command.verb == "wait" || command.verb == "tap" || command.verb == "open") {
            words >> command.what;
        }
        std::getline(words, command.rest);
        command.rest = trimmed(command.rest);
        bool known =
            std::find(std::begin(kVerbs), std::end(kVerbs), command.verb) != std::end(kVerbs);
        // Just the second word is checked, not the numbers: "sleep soon" loads and later counts as
        // 0 ms.
        bool kindKnown =
            command.verb == "wait"
                ? command.what == "page" || command.what == "built" || command.what == "text"
            : command.verb == "tap"
                ? command.what == "text" || command.what == "image" || command.what == "at"
                : true;
        if (command.verb == "open") {
            // Parsing with exceptions off turns bad JSON into a discarded value, which is no
            // object, so it is refused below with the line number like an unknown command. "open
            // shop" gets an empty record, and "open shop [1]" is refused because an array is not a
            // record.
            command.params = command.rest.empty()
                                 ? nlohmann::json::object()
                                 : nlohmann::json::parse(command.rest, nullptr, false);
            kindKnown = !command.what.empty() && command.params.is_object();
        }
        if (!known || !kindKnown) {
            throw std::runtime_error(file + ":" + std::to_string(line) + ": unknown command '" +
                                     text + "'");
        }
        script.commands_.push_back(command);
    }
    return script;
}

// Returns false so that a caller can write "return failed(...)". That stops the loop in turn(),
// which then sees done_ and hands status 3 to the main loop.
bool Script::failed(const Command& command, const std::string& message) {
    std::fprintf(stderr, "script: line %d: %s\n", command.line, message.c_str());
    exitStatus_ = 3;
    done_ = true;
    return false;
}

// True when the command is done and the next one may run in the same turn.
bool Script::runOne(const Command& command, double nowMs) {
    const std::string& verb = command.verb;
    if (verb == "wait") {
        // Both "page" and "text" also need the slide to be over; "built" is the one to use for
        // catching a page while it still moves.
        bool met = command.what == "page"    ? pageOnShow(command.rest)
                   : command.what == "built" ? pageBuilt(command.rest)
                                             : findFrontMost("text", command.rest) != nullptr &&
                                                   !GamePages::PageSlidingIn();
        if (met) {
            return true;
        }
        // The condition is tested before the limit, so a wait that is met late, in the very turn
        // that passes its limit, still succeeds.
        if (nowMs - startedMs_ > limitMs_) {
            return failed(command, "timed out waiting for " + command.what + " '" + command.rest +
                                       "' (on show: " + globalRegistry.current_page_name + ")");
        }
        return false;
    }
    if (verb == "sleep") {
        return nowMs - startedMs_ >= std::atof(command.rest.c_str());
    }
    if (verb == "timeout") {
        limitMs_ = std::atof(command.rest.c_str());
    } else if (verb == "tap") {
        double x = 0, y = 0;
        if (command.what == "at") {
            std::istringstream(command.rest) >> x >> y;
        } else if (auto object = findTarget(command.what, command.rest)) {
            // An object is tapped at the middle of its bounds: 20 to 60 across gives x = 40. What
            // is sent on is a point, not the object.
            auto b = object->contentBounds();
            x = (b.xMin + b.xMax) / 2;
            y = (b.yMin + b.yMax) / 2;
        } else {
            return failed(command,
                          "nothing on show to tap: " + command.what + " '" + command.rest + "'");
        }
        engine::input::touch(display::Phase::Began, x, y);
        engine::input::touch(display::Phase::Ended, x, y);
    } else if (verb == "drag") {
        return drag(command, nowMs);
    } else if (verb == "type") {
        engine::native::textInput(command.rest);
    } else if (verb == "key") {
        // A name other than these two is not refused; it is sent as Other.
        engine::native::keyDown(command.rest == "return"      ? engine::native::Key::Return
                                : command.rest == "backspace" ? engine::native::Key::Backspace
                                                              : engine::native::Key::Other);
    } else if (verb == "open") {
        // The page gets a copy of the params, so changes it makes to them do not reach the
        // script's own command.
        GamePages::ChangePage(command.what, std::make_shared<nlohmann::json>(command.params));
    } else if (verb == "dump") {
        if (!writeDump(command.rest)) {
            return failed(command, "cannot write " + command.rest);
        }
    } else if (verb == "screenshot") {
        if (!engine::sdl::writeScreenshot(display::stage(), pixelsPerUnit_, command.rest)) {
            return failed(command, "cannot write " + command.rest);
        }
    } else if (verb == "stamp") {
        // The first number is the clock as read at the start of the turn; the second is processor
        // time, so it does not grow while the process sleeps. With 1,000,000 ticks a second,
        // 250,000 ticks print as 250.000. The flush lets a program reading a pipe see the line at
        // once.
        std::printf("%s %.1f %.3f\n", command.rest.c_str(), nowMs,
                    1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC);
        std::fflush(stdout);
    } else if (verb == "quit") {
        done_ = true;
    }
    return true;
}

// True once the finger is lifted: at once without a duration, else after it.
bool Script::drag(const Command& command, double nowMs) {
    // A missing duration stays 0, which makes the drag finish within a single turn.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, ms = 0;
    std::istringstream(command.rest) >> x1 >> y1 >> x2 >> y2 >> ms;
    // A timed drag comes through here once a turn; the flag keeps the press to the first of them.
    if (!dragging_) {
        engine::input::touch(display::Phase::Began, x1, y1);
        dragging_ = true;
    }
    // The share of the way covered so far. From x 100 to 300 in 200 ms, 50 ms after the start it
    // is 0.25 and x is 150. The cap at 1 keeps a late turn from moving past the end point.
    double done = ms > 0 ? std::min(1.0, (nowMs - startedMs_) / ms) : 1.0;
    engine::input::touch(display::Phase::Moved, x1 + (x2 - x1) * done, y1 + (y2 - y1) * done);
    if (done < 1) {
        return false;
    }
    engine::input::touch(display::Phase::Ended, x2, y2);
    dragging_ = false;
    return true;
}

engine::sdl::LoopOptions::Turn Script::turn() {
    // Read once, so all commands run in the same turn see the same time, and a sleep counts from
    // the turn in which the command before it ended.
    double nowMs = engine::runtime().clock().nowMs();
    while (!done_ && next_ < commands_.size()) {
        // Set on the first try alone. A command tried again in later turns keeps its start, or its
        // sleep or time limit would never run out.
        if (startedMs_ < 0) {
            startedMs_ = nowMs;
        }
        if (!runOne(commands_[next_], nowMs)) {
            break;
        }
        startedMs_ = -1;
        ++next_;
    }
    // An empty script ends here on its first turn with status 0.
    if (done_ || next_ >= commands_.size()) {
        return {.exitStatus = exitStatus_};
    }
    // What a wait looks for can only come about in a turn, after which the loop asks again: until
    // then the loop may sleep to the command's deadline.
    const Command& command = commands_[next_];
    // A drag moves on each frame.
    if (command.verb == "drag") {
        return {.waitMs = kDragStepMs};
    }
    // A wait fails once past its limit.
    double deadline = command.verb == "sleep" ? std::atof(command.rest.c_str()) : limitMs_ + 1;
    // A sleep of 500 begun at 1000 leaves 300 ms at 1200. A wait is given its limit plus 1 because
    // it fails just when more than the limit has passed: with 10000 the loop is back by 10001,
    // when the test holds. A deadline already past gives 0, not a negative time.
    return {.waitMs = std::max(0.0, startedMs_ + deadline - nowMs)};
}

}  // namespace app
