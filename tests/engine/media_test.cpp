#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/diagnostics.hpp"
#include "engine/display.hpp"
#include "engine/files.hpp"
#include "engine/html.hpp"
#include "engine/media.hpp"
#include "engine/resources.hpp"
#include "engine/sdl/fonts.hpp"
#include "engine/sdl/media.hpp"
#include "engine/testing/harness.hpp"
#include "tests/support/paths.hpp"

namespace {

namespace display = engine::display;

std::string bigEndian(unsigned value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
    return out;
}

// Only the header: an image whose size is read without decoding it.
std::string pngHeader(unsigned w, unsigned h) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13, 4) + "IHDR" + bigEndian(w, 4) +
           bigEndian(h, 4) + std::string("\x08\x06\x00\x00\x00", 5);
}

// A start of image, an APP0 segment to skip, then the start of frame with the size.
std::string jpegHeader(unsigned w, unsigned h, unsigned appBytes = 14) {
    return std::string("\xff\xd8\xff\xe0", 4) + bigEndian(appBytes + 2, 2) +
           std::string(appBytes, '\0') + std::string("\xff\xc0", 2) + bigEndian(17, 2) + "\x08" +
           bigEndian(h, 2) + bigEndian(w, 2) + "\x03";
}

TEST(Media, ImageSizesComeFromPngAndJpegHeadersAndWhatIsNoImageHasNone) {
    engine::testing::Harness h;
    const std::string dir = testsupport::freshDir("media");
    struct Case {
        const char* name;
        std::string bytes;
        double w, h;
    };
    const Case cases[] = {
        {"wide.png", pngHeader(37, 21), 37, 21},
        {"tall.jpg", jpegHeader(12, 40), 12, 40},
        {"long-app.jpg", jpegHeader(12, 40, 60000), 12, 40},
        {"cut.png", pngHeader(37, 21).substr(0, 20), 0, 0},
        {"frameless.jpg", jpegHeader(12, 40).substr(0, 22), 0, 0},
        {"empty.png", pngHeader(0, 5), 0, 0},
        {"notes.png", "not an image", 0, 0},
    };
    for (const auto& c : cases) {
        std::ofstream(dir + "/" + c.name, std::ios::binary) << c.bytes;
    }
    const std::string root = engine::resources::root();
    engine::resources::setRoot(dir);
    for (const auto& c : cases) {
        auto image = display::newImage(nullptr, c.name);
        EXPECT_EQ(image->width(), c.w) << c.name;
        EXPECT_EQ(image->height(), c.h) << c.name;
    }
    engine::resources::setRoot(root);
}

// The sizes of one font alternate as texts come; each measures the same whatever came before.
TEST(Media, TextsMeasureTheSameAtEachSizeWhateverSizeCameBefore) {
    engine::testing::Harness h;
    auto width = [](double size) {
        return display::newText(nullptr, "Trinkles of Drossmoor", 0, 0, display::kSystemFont, size)
            ->width();
    };
    const double at20 = width(20), at40 = width(40), at13 = width(13);
    EXPECT_NEAR(at40, 2 * at20, 0.03 * at40);
    EXPECT_LT(at13, at20);
    for (double size : {20.0, 13.0, 40.0, 40.0, 20.0}) {
        EXPECT_EQ(width(size), size == 20 ? at20 : size == 40 ? at40 : at13) << size;
    }
}

// Fonts opened and shaped on their own thread measure as fonts opened when first asked for, at
// the size they were warmed at as at any other.
TEST(Media, TextsMeasureTheSameOnceTheFontsWarmed) {
    engine::testing::Harness h;
    struct Case {
        const char* font;
        double size;
        double wrapWidth;
    };
    const Case cases[] = {
        {display::kSystemFontBold, 17, 0},
        {display::kSystemFont, 24, 0},
        {"Economica-Bold", 11, 90},
    };
    // Fresh metrics each time, so nothing comes from their store of sizes.
    auto measure = [](const Case& c) {
        engine::sdl::installMedia();
        return engine::media::metrics().measureText(c.font, c.size, "Trinkles of Drossmoor",
                                                    c.wrapWidth);
    };
    std::vector<std::array<double, 2>> before;
    for (const auto& c : cases) {
        before.push_back(measure(c));
    }
    for (int round = 0; round < 2; ++round) {
        engine::sdl::FontWarming warming;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_EQ(measure(cases[i]), before[i]) << cases[i].font << " " << round;
        }
    }
}

// The metrics keep the sizes of texts measured before; a text measured again has the size its
// shaping gives, whichever texts came between.
TEST(Media, ATextMeasuredAgainHasTheSizeOfAFreshMeasure) {
    engine::testing::Harness h;
    struct Case {
        const char* font;
        double size;
        const char* text;
        double wrapWidth;
    };
    const Case cases[] = {
        {display::kSystemFont, 14, "Trinkles of Drossmoor", 0},
        {display::kSystemFontBold, 14, "Trinkles of Drossmoor", 0},
        {display::kSystemFont, 20, "Trinkles of Drossmoor", 0},
        {display::kSystemFont, 14, "Trinkles of Drossmoor", 60},
        {"Economica-Regular", 14, "Trinkles of Drossmoor", 0},
    };
    auto measure = [](const Case& c) {
        return engine::media::metrics().measureText(c.font, c.size, c.text, c.wrapWidth);
    };
    // Each fresh size from metrics that have measured nothing else.
    std::vector<std::array<double, 2>> fresh;
    for (const auto& c : cases) {
        engine::sdl::installMedia();
        fresh.push_back(measure(c));
    }
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            EXPECT_EQ(measure(c), fresh[i]) << c.font << " " << c.size << " " << c.wrapWidth;
        }
    }
    EXPECT_NE(fresh[0], fresh[1]);
    EXPECT_NE(fresh[0], fresh[3]);
}

// A run's first texts are kept in the data directory for the next run of this program with these
// fonts, which takes their sizes from there; kept under another stamp, they are measured again.
TEST(Media, TheFirstTextsOfARunAreMeasuredByTheNextOnlyUnderTheSameStamp) {
    engine::testing::Harness h;
    const std::filesystem::path dir = testsupport::freshDir("kept-text-sizes");
    h.runtime().install(std::make_unique<engine::files::Directories>(dir));
    auto measure = [] {
        return engine::media::metrics().measureText(display::kSystemFont, 13, "Duffle Bag", 0);
    };
    engine::sdl::installMedia();
    const auto fresh = measure();
    engine::sdl::installMedia();  // the run's metrics go, keeping its first texts
    const std::filesystem::path file = dir / "tmp" / "text-sizes.json";
    auto kept = nlohmann::json::parse(*engine::files::readFile(file));
    ASSERT_EQ(kept["texts"].size(), 1u);
    EXPECT_EQ(kept["texts"][0][4], fresh[0]);

    kept["texts"][0][4] = 777;  // a size no measure gives, to tell where the next one came from
    ASSERT_TRUE(engine::files::writeFile(file, kept.dump()));
    engine::sdl::installMedia();
    EXPECT_EQ(measure()[0], 777);

    kept["stamp"] = "another program";
    ASSERT_TRUE(engine::files::writeFile(file, kept.dump()));
    engine::sdl::installMedia();
    EXPECT_EQ(measure(), fresh);
}

// Lines break between words where the next would pass the wrap; a word wider than the wrap keeps
// a line of its own, and each paragraph starts one. A wrapped text is as wide as its wrap.
TEST(Media, WrappedTextsBreakBetweenWordsAndKeepAWordWiderThanTheWrapWhole) {
    engine::testing::Harness h;
    auto size = [](const std::string& text, double wrap) {
        return engine::media::metrics().measureText(display::kSystemFont, 20, text, wrap);
    };
    const auto [word, line] = size("Drossmoor", 0);
    struct Case {
        const char* text;
        double wrap;
        int lines;
    };
    const Case cases[] = {
        {"Drossmoor Drossmoor", 3 * word, 1},
        {"Drossmoor Drossmoor", 1.5 * word, 2},
        {"Drossmoor of", word / 2, 2},
        {"of Drossmoor", word / 2, 2},
        {"Drossmoor", word / 2, 1},
        {"of\nDrossmoor", 3 * word, 2},
        {"", word, 1},
    };
    for (const auto& c : cases) {
        auto measured = size(c.text, c.wrap);
        EXPECT_DOUBLE_EQ(measured[1], c.lines * line) << c.text << " at " << c.wrap;
        EXPECT_DOUBLE_EQ(measured[0], c.wrap) << c.text << " at " << c.wrap;
    }
}

// Sizes that no font library gives, so a size that reaches the display tree is known to come
// from here.
class FixedMetrics : public engine::media::Metrics {
  public:
    std::array<double, 2> measureText(const std::string& font, double size, const std::string& text,
                                      double wrapWidth) override {
        double w = wrapWidth > 0 ? wrapWidth : size * static_cast<double>(text.size());
        return {w, font == display::kSystemFontBold ? 3 * size : 2 * size};
    }
    std::array<double, 2> textEnd(const std::string&, double, const std::string&, double) override {
        return {0, 0};
    }
    std::vector<std::string> fontNames() override { return {"Fixed"}; }
    std::optional<std::array<int, 2>> imageSize(const std::string&) override {
        return std::array<int, 2>{7, 9};
    }
};

// Each test that replaces the metrics gives the harness's SDL ones back.
class InstalledMetrics : public testing::Test {
  protected:
    void TearDown() override { engine::sdl::installMedia(); }
    engine::testing::Harness h;
};

TEST_F(InstalledMetrics, TextsImagesAndFontNamesComeFromTheInstalledMetrics) {
    engine::media::install(std::make_unique<FixedMetrics>());
    struct Case {
        const char* font;
        double wrap, w, h;
    };
    const Case cases[] = {
        {display::kSystemFont, 0, 40, 20},
        {display::kSystemFontBold, 0, 40, 30},
        {display::kSystemFont, 25, 25, 20},
    };
    for (const auto& c : cases) {
        auto text = display::newText(nullptr, "abcd", 0, 0, c.font, 10, c.wrap);
        EXPECT_EQ(text->width(), c.w) << c.font << " " << c.wrap;
        EXPECT_EQ(text->height(), c.h) << c.font << " " << c.wrap;
    }
    auto image = display::newImageFile(nullptr, "/nowhere/picture.png", 0, 0);
    EXPECT_EQ(image->width(), 7);
    EXPECT_EQ(image->height(), 9);
    EXPECT_EQ(engine::diagnostics::fontNames(), std::vector<std::string>{"Fixed"});
}

// Measured before any metrics are installed, a text would silently take no room.
TEST_F(InstalledMetrics, MeasuringOrLayingOutWithNoneInstalledIsAnError) {
    engine::media::install(nullptr);
    engine::html::install({});
    EXPECT_THROW(engine::html::newPage("<p>a</p>", {}), std::logic_error);
    auto text = display::newText(nullptr, "abcd", 0, 0, display::kSystemFont, 10);
    EXPECT_THROW(text->width(), std::logic_error);
    EXPECT_THROW(display::newImageFile(nullptr, "/nowhere/picture.png", 0, 0), std::logic_error);
}

}  // namespace
