#include "engine/text_sizes.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using engine::media::TextSizes;

struct Case {
    const char* font;
    double size;
    const char* text;
    double wrapWidth;
};

// Each measure gives a size no other gave, so a text answered with another's size shows.
class CountedSizes {
  public:
    explicit CountedSizes(std::size_t capacity, std::size_t kept = 0) : sizes_(capacity, kept) {}
    TextSizes::Size find(const std::string& font, double size, const std::string& text,
                         double wrapWidth) {
        return sizes_.find(font, size, text, wrapWidth, [this] {
            ++measures;
            return TextSizes::Size{static_cast<double>(measures), 0};
        });
    }
    int measures = 0;
    TextSizes sizes_;
};

TEST(TextSizes, ATextIsMeasuredOnceAndEveryPartOfItsKeyTellsTextsApart) {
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

// A run hands its first texts to the next, which then measures none of them again; what that run
// asks for beyond them, or only finds, is not handed on once more.
TEST(TextSizes, ARunsFirstTextsAreTakenByTheNextUnderTheSameStamp) {
    const Case cases[] = {
        {"Economica-Bold", 12.5, "Duffle Bag", 0},
        {"SystemFont", 11, "Loading\u2026\ttab\nline \"quoted\"", 203.75},
        {"SystemFont", 11, "", 0},
        {"SystemFont", 11, "beyond the kept", 0},
    };
    CountedSizes first(16, 3);
    std::vector<TextSizes::Size> measured;
    for (const Case& c : cases) {
        measured.push_back(first.find(c.font, c.size, c.text, c.wrapWidth));
    }
    const std::optional<std::string> kept = first.sizes_.keptText("fonts 1");
    ASSERT_TRUE(kept);

    CountedSizes next(16, 3);
    next.measures = 100;  // sizes no earlier run gave
    ASSERT_TRUE(next.sizes_.readKept(*kept, "fonts 1"));
    EXPECT_FALSE(next.sizes_.keptText("fonts 1")) << "nothing asked for yet";
    for (std::size_t i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(next.find(c.font, c.size, c.text, c.wrapWidth), measured[i]) << c.text;
    }
    EXPECT_EQ(next.measures, 100);
    EXPECT_EQ(next.find(cases[3].font, cases[3].size, cases[3].text, 0)[0], 101);
    EXPECT_FALSE(next.sizes_.keptText("fonts 1"));
}

// What another stamp kept was measured with other fonts or another program; a record damaged
// anywhere is taken not at all.
TEST(TextSizes, KeptSizesUnderAnotherStampOrDamagedAreNotTaken) {
    CountedSizes first(16, 4);
    first.find("SystemFont", 11, "Swap", 0);
    const std::string kept = *first.sizes_.keptText("fonts 1");
    const std::string good = R"(["SystemFont",11,"Swap",0,5,6])";
    const std::string damaged[] = {
        "",
        "not json",
        R"({"stamp":"fonts 1"})",
        R"({"stamp":"fonts 1","texts":{}})",
        R"({"texts":[)" + good + "]}",
        R"({"stamp":"fonts 1","texts":[)" + good + R"(,["SystemFont",11,"Swap",0,5]]})",
        R"({"stamp":"fonts 1","texts":[)" + good + R"(,["SystemFont","11","Bag",0,5,6]]})",
        R"({"stamp":"fonts 1","texts":[)" + good + R"(,"Bag"]})",
    };
    for (const std::string& record : damaged) {
        CountedSizes next(16, 4);
        EXPECT_FALSE(next.sizes_.readKept(record, "fonts 1")) << record;
        next.find("SystemFont", 11, "Swap", 0);
        EXPECT_EQ(next.measures, 1) << record;
    }
    CountedSizes other(16, 4);
    EXPECT_FALSE(other.sizes_.readKept(kept, "fonts 2"));
    other.find("SystemFont", 11, "Swap", 0);
    EXPECT_EQ(other.measures, 1);
}

// A text that is no UTF-8 cannot be written down; the texts beside it still are.
TEST(TextSizes, ATextThatIsNoUtf8IsLeftOutOfWhatIsKept) {
    CountedSizes first(16, 4);
    first.find("SystemFont", 11, "bad \xff byte", 0);
    first.find("SystemFont", 11, "Swap", 0);
    CountedSizes next(16, 4);
    ASSERT_TRUE(next.sizes_.readKept(*first.sizes_.keptText("fonts 1"), "fonts 1"));
    next.find("SystemFont", 11, "Swap", 0);
    EXPECT_EQ(next.measures, 0);
    next.find("SystemFont", 11, "bad \xff byte", 0);
    EXPECT_EQ(next.measures, 1);
}

}  // namespace
