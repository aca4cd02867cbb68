// Texts and glyphs of a fixed colour read on what lies under them: each screen is drawn offscreen
// and the colour is measured against the pixels under it by the relative-luminance contrast, at
// least 3:1, and 4.5:1 for text below 14 points; the layout check finds nothing about them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/sdl/offscreen.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

namespace display = engine::display;
using nlohmann::json;

double channel(std::uint8_t value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(display::Color c) {
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(display::Color a, display::Color b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour the pixels show most often.
display::Color mostCommon(const std::vector<display::Color>& colours) {
    std::map<std::tuple<int, int, int>, int> counts;
    for (display::Color c : colours) {
        ++counts[{c.r, c.g, c.b}];
    }
    auto most = std::max_element(counts.begin(), counts.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most == counts.end()) {
        return {};
    }
    const auto [r, g, b] = most->first;
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
            static_cast<std::uint8_t>(b), 255};
}

// Each device profile's content area.
testsupport::ScreenOptions onDevice(const char* name) {
    const engine::system::DeviceProfile device = *engine::system::profileNamed(name);
    return {.device = device,
            .width = device.pixelWidth / device.scale,
            .height = device.pixelHeight / device.scale + 2 * device.screenOriginY,
            .devServer = true};
}

class PlatedContrast : public ::testing::TestWithParam<const char*>,
                       public testsupport::ScreenFixture {
  protected:
    PlatedContrast() : ScreenFixture(onDevice(GetParam())) {
        GamePages::registerScreens();
        stubPages({"trinkle_detail", "store"});
    }
    void SetUp() override { screens_test::signInAsMira(*this); }

    void visit(const std::string& page, json params = json::object()) {
        GamePages::ChangePage(page, std::make_shared<json>(std::move(params)));
        screens_test::awaitReplies(*this);
    }
    // The object brought to the upper half of the screen, clear of the bars.
    void bringUp(const display::ObjectPtr& object) {
        if (auto list = listView()) {
            list->scrollTo(list->y() - (object->contentBounds().yMin - 150), 0);
        }
    }
    // The colours drawn inside the bounds, one per pixel.
    std::vector<display::Color> drawnIn(const display::Bounds& b) {
        engine::sdl::OffscreenRenderer renderer(harness().stage(), 1);
        renderer.draw(harness().stage());
        std::vector<display::Color> colours;
        for (int y = static_cast<int>(std::ceil(b.yMin)); y < static_cast<int>(b.yMax); ++y) {
            for (int x = static_cast<int>(std::ceil(b.xMin)); x < static_cast<int>(b.xMax); ++x) {
                const std::uint32_t p = renderer.pixel(x, y);
                colours.push_back({static_cast<std::uint8_t>(p >> 16),
                                   static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p),
                                   255});
            }
        }
        return colours;
    }
    // What lies under the object: drawn with every text on show (and the object) hidden, so
    // neighbouring lines do not count as its ground.
    std::vector<display::Color> ground(const display::ObjectPtr& object) {
        std::vector<display::ObjectPtr> hidden{object};
        for (const auto& text : harness().texts()) {
            hidden.push_back(text);
        }
        for (const auto& o : hidden) {
            o->setVisible(false);
        }
        auto under = drawnIn(object->contentBounds());
        for (const auto& o : hidden) {
            o->setVisible(true);
        }
        return under;
    }
    // The worst contrast of the colour against the pixels under the object.
    double lowestContrast(const display::ObjectPtr& object, display::Color colour) {
        double lowest = 21;
        for (display::Color under : ground(object)) {
            lowest = std::min(lowest, contrast(colour, under));
        }
        return lowest;
    }
    // A picture's glyph against its ground: the colours it draws most often where it changes
    // the screen, and most often under it.
    std::pair<display::Color, display::Color> glyphOn(const display::ObjectPtr& picture) {
        const auto drawn = drawnIn(picture->contentBounds());
        picture->setVisible(false);
        const auto under = drawnIn(picture->contentBounds());
        picture->setVisible(true);
        std::vector<display::Color> changed;
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            if (!(drawn[k] == under[k])) {
                changed.push_back(drawn[k]);
            }
        }
        return {mostCommon(changed), mostCommon(under)};
    }
};

TEST_P(PlatedContrast, FixedColourTextsReadOnWhatLiesUnderThem) {
    const json hostile = {{"name", "Bog Hag"},
                          {"quote", "Them's my trinkles, dearie."},
                          {"user_items_equipped", json::object()}};
    struct Case {
        const char* page;
        json params;
        std::vector<const char*> texts;
    };
    const Case cases[] = {
        {"trophies",
         json::object(),
         {"Rarity", "Quantity", "Avg. Quality", "Very Common", "Very Rare", "Epic", "Artifact",
          "Heirloom"}},
        {"home", json::object(), {"Duffle Bag", "Currently Equipped"}},
        {"rakkle", json::object(), {"Found Trinkle", "Currently Equipped"}},
        {"opponent_detail", {{"type", "hostile"}}, {"Them's my trinkles, dearie."}},
    };
    for (const Case& c : cases) {
        user::info["tutorial"] = 1;  // no welcome bubble over the page
        user::info["hostile"] = hostile;
        visit(c.page, c.params);
        for (const char* wanted : c.texts) {
            SCOPED_TRACE(std::string(c.page) + ": " + wanted);
            auto text = harness().findText(wanted);
            ASSERT_NE(text, nullptr);
            bringUp(text);
            const double least = text->size() < 14 ? 4.5 : 3;
            EXPECT_GE(lowestContrast(text, text->color()), least);
            const std::string named = '"' + std::string(wanted) + '"';
            for (const std::string& finding : layoutFindings()) {
                EXPECT_EQ(finding.find(named), std::string::npos) << finding;
            }
        }
    }
}

TEST_P(PlatedContrast, TheFacebookGlyphReadsOnItsRow) {
    visit("mainpage");
    auto icon = image("images/icons/facebook_icon.png");
    ASSERT_NE(icon, nullptr);
    bringUp(icon);
    const auto [glyph, row] = glyphOn(icon);
    EXPECT_GE(contrast(glyph, row), 3);
}

INSTANTIATE_TEST_SUITE_P(Devices, PlatedContrast, ::testing::Values("iphone", "ipad", "android"));

}  // namespace
