#include "engine/text_sizes.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::media::TextSizes;

// Each measure gives a size no other gave, so a text answered with another's size shows.
class CountedSizes {
  public:
    explicit CountedSizes(std::size_t capacity) : sizes_(capacity) {}
    TextSizes::Size find(const std::string& font, double size, const std::string& text,
                         double wrapWidth) {
        return sizes_.find(font, size, text, wrapWidth, [this] {
            ++measures;
            return TextSizes::Size{static_cast<double>(measures), 0};
        });
    }
    int measures = 0;

  private:
    TextSizes sizes_;
};

TEST(TextSizes, ATextIsMeasuredOnceAndEveryPartOfItsKeyTellsTextsApart) {
    struct Case {
        const char* font;
        double size;
        const char* text;
        double wrapWidth;
    };
    const Case cases[] = {
        {"Economica-Bold", 14, "Trinkles", 0},  {"Economica-Regular", 14, "Trinkles", 0},
        {"Economica-Bold", 15, "Trinkles", 0},  {"Economica-Bold", 14, "Trinkle", 0},
        {"Economica-Bold", 14, "Trinkles", 80},
    };
    CountedSizes sizes(16);
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            EXPECT_EQ(sizes.find(c.font, c.size, c.text, c.wrapWidth)[0], i + 1)
                << c.font << " " << c.size << " " << c.text << " " << c.wrapWidth;
        }
    }
    EXPECT_EQ(sizes.measures, 5);
}

TEST(TextSizes, WhenFullTheTextUsedLongestAgoIsMeasuredAgain) {
    CountedSizes sizes(2);
    sizes.find("f", 10, "a", 0);
    sizes.find("f", 10, "b", 0);
    sizes.find("f", 10, "a", 0);
    sizes.find("f", 10, "c", 0);
    EXPECT_EQ(sizes.measures, 3);
    EXPECT_EQ(sizes.find("f", 10, "a", 0)[0], 1);
    EXPECT_EQ(sizes.measures, 3);
    EXPECT_EQ(sizes.find("f", 10, "b", 0)[0], 4);
}

}  // namespace
