/*
 * Looks up the name, colour, weight and pulse of a rarity in one table, and runs endless fades on
 * display objects. The getters share tierOf. The animations are chains: fadeStep starts one
 * transition, and its completion callback starts the next. The chains hold handles instead of
 * owning pointers, so one ends by itself when its object is gone.
 */
#include "kit/rarity.hpp"

#include "engine/transition.hpp"
#include "runtime/registry.hpp"

#include <array>
#include <functional>
#include <stdexcept>

namespace GameUtils {
namespace {

namespace display = engine::display;
namespace transition = engine::transition;

// The range from..to is inclusive. A null colour means the rarity has none.
struct RarityTier {
    int from, to;
    const char* name;
    const ColorTriple* colour;
    bool bold = false;
    std::optional<double> pulse;
};

// The first matching row wins, and a rarity outside all rows, such as 11, 0 or 201, gets the
// colourless fallback. Both tables are static, so the returned reference stays valid.
const RarityTier& tierOf(int rarity) {
    static const RarityTier tiers[] = {
        {1, 1, "Very Common", &cl_rare_1},
        {2, 2, "Common", &cl_rare_2},
        {3, 3, "Uncommon", &cl_rare_3},
        {4, 4, "Very Uncommon", &cl_rare_4},
        {5, 5, "Rare", &cl_rare_5},
        {6, 6, "Very Rare", &cl_rare_6},
        {7, 7, "Epic", &cl_rare_7},
        {8, 8, "Legendary", &cl_rare_8},
        {9, 9, "Artifact", &cl_rare_9},
        {10, 10, "Heirloom", &cl_rare_10, false, 0.6},
        {12, 13, "Extraordinary", &cl_rare_14},
        {14, 14, "Limited", &cl_rare_14},
        {15, 15, "Assembled", &cl_rare_15, false, 0.75},
        {16, 16, "Special", &cl_rare_16, true, 0.5},
        {17, 199, "Overall", &cl_rare_16, true, 0.5},
        {200, 200, "Overall", &cl_rare_200},
    };
    static const RarityTier overall{0, 0, "Overall", nullptr};
    for (const RarityTier& tier : tiers) {
        if (rarity >= tier.from && rarity <= tier.to) {
            return tier;
        }
    }
    return overall;
}

constexpr double kPulseMs = 500;
constexpr double kAlternationFadeMs = 250;

// Fades the object to alpha after delay ms, registered for the page under name; then runs next.
void fadeStep(const display::Handle<>& target, const std::string& name, double alpha, double time,
              double delay, std::function<void()> next) {
    // Returning without calling next is what ends a chain whose object has been destroyed.
    auto object = target.lock();
    if (!object) {
        return;
    }
    globalRegistry.page_transitions.set(
        name, transition::to(object, {.alpha = alpha,
                                      .time = time,
                                      .delay = delay,
                                      .onComplete = [next](display::Object&) { next(); }}));
}

// Each phase flips the direction when it completes. With depth 0.6 the alpha goes 1, 0.6, 1, and a
// full round takes 1000 ms.
void pulsePhase(const display::Handle<>& text, double depth, bool down) {
    fadeStep(text, down ? "pulse_loop_1" : "pulse_loop_2", down ? depth : 1, kPulseMs, 0,
             [text, depth, down] { pulsePhase(text, depth, !down); });
}

struct Alternation {
    std::array<display::Handle<>, 2> texts;
    std::array<double, 2> holds;
};

// Each step fades one of the two texts; a held step first waits for that text's hold.
struct AlternationStep {
    const char* name;
    int text;
    double alpha;
    bool held;
};
// The order matters: the shown text is gone before the other appears. With holds of 3000 and 2000
// ms the steps take 3250, 250, 2250 and 250 ms, so a round lasts 6000 ms.
constexpr AlternationStep kAlternation[] = {
    {"fadeOutText1", 0, 0, true},
    {"fadeInText2", 1, 1, false},
    {"fadeOutText2", 1, 0, true},
    {"fadeInText1", 0, 1, false},
};

void alternate(const std::shared_ptr<const Alternation>& alternation, std::size_t step) {
    const AlternationStep& s = kAlternation[step];
    double delay = s.held ? alternation->holds[s.text] : 0;
    // The remainder leads from the last step back to the first: (3 + 1) % 4 = 0.
    fadeStep(alternation->texts[s.text], s.name, s.alpha, kAlternationFadeMs, delay,
             [alternation, step] { alternate(alternation, (step + 1) % std::size(kAlternation)); });
}

}  // namespace

std::string GetRarityName(int rarity) {
    return tierOf(rarity).name;
}

std::optional<ColorTriple> GetRarityColor(int rarity) {
    const ColorTriple* colour = tierOf(rarity).colour;
    return colour != nullptr ? std::optional<ColorTriple>(*colour) : std::nullopt;
}

bool GetRarityBold(int rarity) {
    return tierOf(rarity).bold;
}

std::optional<double> GetRarityPulse(int rarity) {
    return tierOf(rarity).pulse;
}

void PulseText(const std::shared_ptr<display::Text>& text, double depth) {
    if (!text) {
        throw std::invalid_argument("PulseText needs a text");
    }
    PulseAlpha(text, depth);
}

void PulseAlpha(const display::ObjectPtr& object, double depth) {
    if (!object) {
        throw std::invalid_argument("PulseAlpha needs an object");
    }
    // The first phase goes down, starting from whatever alpha the object has now.
    pulsePhase(object, depth, true);
}

void ToggleText(const std::shared_ptr<display::Text>& first,
                const std::shared_ptr<display::Text>& second, double firstHold, double secondHold) {
    if (!first || !second) {
        throw std::invalid_argument("ToggleText needs two texts");
    }
    // The steps share one constant record, which does not own the texts. If either text is gone
    // when its step comes, the alternation stops for both.
    alternate(std::make_shared<const Alternation>(Alternation{
                  {display::Handle<>(first), display::Handle<>(second)}, {firstHold, secondHold}}),
              0);
}

}  // namespace GameUtils
