/*
 * Runs the engine without a window on a clock that moves only when a test advances it. The harness
 * makes its own runtime the current one for its lifetime, then drives it in steps: each updates
 * the runtime and, once rendering is enabled, redraws the stage if it is dirty. Searches read the
 * objects on show at the moment of the call, and touches go in through the engine's input.
 */
#include "engine/testing/harness.hpp"

#include <unistd.h>

#include <filesystem>
#include <utility>

#include "engine/input.hpp"
#include "engine/sdl/media.hpp"
#include "engine/sdl/offscreen.hpp"
#include "engine/system.hpp"

namespace engine::testing {

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

}  // namespace

Harness::Harness(double contentWidth, double contentHeight) : previous_(nullptr) {
    // Tests measure text with the app's fonts, so their layouts are the app's.
    sdl::installMedia();
    auto clock = std::make_unique<VirtualClock>();
    // The runtime takes ownership of the clock, so this pointer is good only as long as the
    // runtime lives.
    clock_ = clock.get();
    runtime_ = std::make_unique<Runtime>(std::move(clock));
    runtime_->stage().setContentSize(contentWidth, contentHeight);
    // Must be read before setRuntime replaces it. Harnesses that nest have to end in reverse
    // order, or a destroyed runtime is put back.
    previous_ = hasRuntime() ? &engine::runtime() : nullptr;
    setRuntime(runtime_.get());
    // The phone simulator, as the app defaults to; tests that need another install their own.
    auto dataDir =
        std::filesystem::temp_directory_path() / ("drossmoor-harness-" + std::to_string(getpid()));
    // The process id in the path keeps test processes running together apart; harnesses within one
    // process share the directory.
    runtime_->install(std::make_unique<system::Device>(system::defaultProfile(), dataDir));
}

Harness::~Harness() {
    // The renderer was built on the runtime's stage, so it goes first.
    offscreen_.reset();
    runtime_.reset();
    setRuntime(previous_);
}

void Harness::step() {
    runtime_->update();
    if (offscreen_ && display::dirty()) {
        // Cleared before drawing, so a mark made during the draw lasts until the next step.
        display::clearDirty();
        offscreen_->draw(runtime_->stage());
    }
}

// From 0, advance(40) steps at about 16.67, 33.33 and 40 ms. Zero or less steps not at all.
void Harness::advance(double ms) {
    // Frame times are computed from the start, so no rounding error builds up.
    double start = clock_->nowMs(), target = start + ms;
    for (long frame = 1; start + static_cast<double>(frame) * kFrameMs < target; ++frame) {
        clock_->setNowMs(start + static_cast<double>(frame) * kFrameMs);
        step();
    }
    // The loop stops short of the target, so a target on a frame boundary is stepped once, here.
    if (target > clock_->nowMs()) {
        clock_->setNowMs(target);
        step();
    }
}

std::vector<display::ObjectPtr> Harness::objects() const {
    return display::objectsOnShow(
        std::static_pointer_cast<display::Object>(runtime_->stage().shared_from_this()));
}

std::vector<std::shared_ptr<display::Text>> Harness::texts() const {
    std::vector<std::shared_ptr<display::Text>> out;
    for (const auto& o : objects()) {
        if (auto t = std::dynamic_pointer_cast<display::Text>(o)) {
            out.push_back(t);
        }
    }
    return out;
}

std::shared_ptr<display::Text> Harness::findText(const std::string& text) const {
    for (const auto& t : texts()) {
        if (t->text() == text) {
            return t;
        }
    }
    return nullptr;
}

display::ObjectPtr Harness::findByData(const std::string& key, const nlohmann::json& value) const {
    for (const auto& o : objects()) {
        const auto& data = std::as_const(*o).data();
        // A null value matches any object that has the key, whatever it holds.
        if (data.contains(key) && (value.is_null() || data.at(key) == value)) {
            return o;
        }
    }
    return nullptr;
}

void Harness::tap(const display::ObjectPtr& object) {
    auto b = object->contentBounds();
    tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
}

// Both phases arrive at the same clock time, with no step between them.
void Harness::tapAt(double x, double y) {
    touch(display::Phase::Began, x, y);
    touch(display::Phase::Ended, x, y);
}

void Harness::touch(display::Phase phase, double x, double y) {
    input::touch(phase, x, y);
}

void Harness::enableRendering(double pixelsPerUnit) {
    offscreen_ = std::make_unique<sdl::OffscreenRenderer>(runtime_->stage(), pixelsPerUnit);
    // Makes the next step draw even if nothing on the stage changes before it.
    display::markDirty();
}

long Harness::framesDrawn() const {
    return offscreen_ ? offscreen_->framesDrawn() : 0;
}

}  // namespace engine::testing
