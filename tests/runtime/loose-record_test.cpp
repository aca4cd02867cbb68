/*
 * Sets out the rules for reading loosely typed JSON values: missing members, truth, numbers held
 * as text, ids, and the text forms used for display and joining. The rules build on a few ideas,
 * with null standing for an absent value and lists keyed from one. Each test checks one rule
 * through small literal values, so a changed expectation here means changed behaviour for callers.
 */
#include "runtime/loose-record.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

TEST(LooseRecord, FieldIsNullWhereverTheMemberIsMissing) {
    json record = {{"a", 1}};
    EXPECT_EQ(field(record, "a"), 1);
    EXPECT_TRUE(field(record, "b").is_null());
    // Asking null, a list or a text for a member gives null as well, where the JSON library's own
    // access would throw.
    EXPECT_TRUE(field(json(), "a").is_null());
    EXPECT_TRUE(field(json::array({1, 2}), "a").is_null());
    EXPECT_TRUE(field(json("text"), "a").is_null());
}

TEST(LooseRecord, IsSetFollowsTheTruthOfTheOriginal) {
    struct Case {
        json value;
        bool set;
    };
    // Only null and false count as unset; zero, empty text and empty records are set, unlike in
    // C++ conditions.
    const Case cases[] = {
        {json(), false}, {false, false}, {true, true},           {0, true},
        {"", true},      {"0", true},    {json::object(), true}, {json::array(), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isSet(c.value), c.set) << c.value;
    }
}

TEST(LooseRecord, TonumberReadsNumbersAndDecimalTexts) {
    struct Case {
        json value;
        std::optional<double> number;
    };
    // The whole text must be a decimal number, with blanks around it allowed, so "12abc" gives
    // nothing. "1e999" is too large for a double and is refused rather than read as infinity.
    const Case cases[] = {
        {5, 5.0},
        {-2.5, -2.5},
        {"0042", 42.0},
        {" 7 ", 7.0},
        {"+3", 3.0},
        {"-1e3", -1000.0},
        {".5", 0.5},
        {"12abc", std::nullopt},
        {"", std::nullopt},
        {"--1", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},
        {true, std::nullopt},
        {json(), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tonumber(c.value), c.number) << c.value;
    }
    // num falls back to its second argument, or to 0 when none is given.
    EXPECT_EQ(num("x"), 0);
    EXPECT_EQ(num(json(), -1), -1);
    EXPECT_EQ(num("12", -1), 12);
}

TEST(LooseRecord, NumberValueKeepsWholeNumbersIntegers) {
    struct Case {
        double number;
        nlohmann::json value;
        const char* printed;
    };
    // 120.0 becomes the integer 120 and prints without a fraction, while 1e300 fits no 64-bit
    // integer and stays a double.
    const Case cases[] = {
        {120.0, 120, "120"}, {-30.0, -30, "-30"}, {1.5, 1.5, "1.5"}, {1e300, 1e300, "1e+300"}};
    for (const auto& c : cases) {
        nlohmann::json value = numberValue(c.number);
        EXPECT_EQ(value, c.value) << c.number;
        // The check of the kind is needed because the JSON library treats 120 and 120.0 as equal.
        EXPECT_EQ(value.is_number_integer(), c.value.is_number_integer()) << c.number;
        EXPECT_EQ(value.dump(), c.printed);
    }
}

TEST(LooseRecord, IdsCompareAsTextWhetherNumberOrText) {
    EXPECT_EQ(idText(5), "5");
    EXPECT_EQ(idText(5.0), "5");
    EXPECT_EQ(idText("17"), "17");
    EXPECT_EQ(idText(json()), "");
    EXPECT_EQ(idText(json::object()), "");
    EXPECT_TRUE(idEq(5, "5"));
    EXPECT_TRUE(idEq("12", 12.0));
    // The comparison is of texts, so 5 and "05" differ although both read as the number five.
    EXPECT_FALSE(idEq(5, "05"));
    // A missing id equals nothing, not even another missing id, so two records without ids are
    // never taken for the same one.
    EXPECT_FALSE(idEq(json(), json()));
    EXPECT_FALSE(idEq(json(), ""));
}

TEST(LooseRecord, TextFormWritesEveryKind) {
    EXPECT_EQ(textForm("abc"), "abc");
    EXPECT_EQ(textForm(42), "42");
    EXPECT_EQ(textForm(0.1), "0.1");
    EXPECT_EQ(textForm(1e15), "1e+15");
    EXPECT_EQ(textForm(true), "true");
    EXPECT_EQ(textForm(json()), "nil");
    EXPECT_EQ(textForm(std::numeric_limits<double>::quiet_NaN()), "nan");
    // The address varies from run to run, so only the beginning of the text is compared.
    EXPECT_EQ(textForm(json::object()).rfind("table: 0x", 0), 0u);
    EXPECT_EQ(textForm(json::array()).rfind("table: 0x", 0), 0u);
}

TEST(LooseRecord, ShownTextNamesOnlyValuesAPlayerCanRead) {
    // Null, tables, NaN and infinity give an empty text here, where textForm would write "nil", an
    // address or "nan".
    const struct {
        json value;
        const char* shown;
    } cases[] = {
        {"abc", "abc"},
        {"", ""},
        {42, "42"},
        {0, "0"},
        {false, "false"},
        {json(), ""},
        {json::object(), ""},
        {json::array({1}), ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shownText(c.value), c.shown) << c.value.dump();
    }
}

TEST(LooseRecord, ImplodeJoinsTextFormsAndGivesNothingForAnEmptyRecord) {
    EXPECT_EQ(implode(",", json::array({4, 8, 15})), "4,8,15");
    EXPECT_EQ(implode(",", json::array({"a", 2.5, true})), "a,2.5,true");
    EXPECT_EQ(implode(", ", json::array({"only"})), "only");
    // Values are joined in key order, so a's 1 comes before b's 2.
    EXPECT_EQ(implode(",", json{{"b", 2}, {"a", 1}}), "1,2");
    // An empty or null value gives nullopt rather than an empty text, so callers have to handle
    // that case.
    EXPECT_EQ(implode(",", json::array()), std::nullopt);
    EXPECT_EQ(implode(",", json::object()), std::nullopt);
    EXPECT_EQ(implode(",", json()), std::nullopt);
}

TEST(LooseRecord, MembersGoInIterationOrderWithListsKeyedFromOne) {
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(array_keys(json::array({5, "7", 9})), Pieces({"1", "2", "3"}));
    EXPECT_EQ(array_keys(json{{"c", 1}, {"a", 2}, {"b", 3}}), Pieces({"a", "b", "c"}));
    EXPECT_TRUE(array_keys(json(3)).empty());

    std::vector<json> visited;
    eachMember(json::array({"x", "y", "z"}), [&](const json& key, const json& value) {
        visited.push_back({key, value});
        // Returning true ends the walk, so "z" is not visited.
        return value == "y";
    });
    EXPECT_EQ(visited, std::vector<json>({{1, "x"}, {2, "y"}})) << "stops once visit says so";
}

}  // namespace
