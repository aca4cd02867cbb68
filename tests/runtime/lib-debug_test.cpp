/*
 * Fixes the console output of dump and rdump, the masking of secret members, and the loading of
 * debug switches from a developer file. Small helpers capture what an action writes to stdout or
 * stderr and replace addresses, which differ between runs, so whole texts can be compared. The
 * switches are globals, so their tests share a fixture that resets them on both sides of each
 * test.
 */
#include "runtime/lib-debug.hpp"

#include "tests/support/paths.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>

using nlohmann::json;

namespace {

// The text with every address written as "0x?", so identifying texts compare.
std::string withoutAddresses(std::string text) {
    // After a replacement the text at this place is "0x?", three characters long, so the search
    // goes on at + 3.
    for (std::size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 3)) {
        std::size_t end = at + 2;
        // The cast matters because isxdigit is undefined for negative values, which a plain char
        // can hold for bytes above 127.
        while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        text.replace(at + 2, end - at - 2, "?");
    }
    return text;
}

// Only one capture of stdout can be open at a time, so calls of this helper must not be nested.
std::string printed(const std::function<void()>& action) {
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

std::string complained(const std::function<void()>& action) {
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

TEST(Dump, ShapesFollowTheConsoleForm) {
    struct Case {
        const char* what;
        std::function<void()> action;
        std::string text;
    };
    // Each member line ends in its own newline and dump adds one more, hence the empty line after
    // records and lists. Items of a list all appear under the word "number", and record members
    // come in key order, so "off" precedes "on".
    const Case cases[] = {
        {"text with title", [] { dump("hello", "T"); }, "**T**\nhello\n____\n"},
        {"record with title",
         [] {
             dump(json{{"a", 1}}, "T");
         },
         "**T**\na - 1\n\n____\n"},
        {"list",
         [] {
             dump(json::array({4, "x"}));
         },
         "number - 4\nnumber - x\n\n"},
        {"bare text", [] { dump("hello"); }, "hello\n"},
        {"bare number", [] { dump(2.5); }, "2.5\n"},
        {"absent", [] { dump(json()); }, "nil\n"},
        {"flags",
         [] {
             dump(json{{"on", true}, {"off", false}});
         },
         "off - false\non - true\n\n"},
        {"empty record", [] { dump(json::object(), "E"); }, "**E**\n\n____\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printed(c.action), c.text) << c.what;
    }
}

TEST(Dump, NestedRecordsShowAsTablesUnlessRdumpDescends) {
    json record = {{"inner", {{"x", 1}, {"y", 2}}}};
    EXPECT_EQ(withoutAddresses(printed([&] { dump(record); })), "inner - table: 0x?\n\n");

    // The third argument makes rdump return the text instead of printing it.
    std::string text = rdump(record, std::nullopt, true);
    // Only the first line of the nested record is indented; "y - 2" starts at the margin.
    EXPECT_EQ(withoutAddresses(text), "inner - table: 0x?\n  x - 1\ny - 2\n");

    // The address in text needs no masking here, since the same record is shown again and its
    // inner table has not moved.
    EXPECT_EQ(printed([&] { EXPECT_EQ(rdump(record, "R"), ""); }), "**R**\n" + text + "\n____\n");
    EXPECT_EQ(printed([&] { rdump(record, "R", true); }), "");
}

TEST(Dump, SecretsAreMaskedAtEveryDepth) {
    // The key decides, not the kind of value: the whole record under api_token is masked, while a
    // null secret shows as nil.
    json record = {{"password", "hunter2"},
                   {"user", {{"facebook_access_token", "EAAB-secret"}, {"name", "Jo"}}},
                   {"api_token", {{"nested", "tok-secret"}}},
                   {"notification_token", json()}};
    std::string text = rdump(record, "R", true);
    for (const char* secret : {"hunter2", "EAAB-secret", "tok-secret"}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
    EXPECT_NE(text.find("password - ********"), std::string::npos);
    EXPECT_NE(text.find("facebook_access_token - ********"), std::string::npos);
    EXPECT_NE(text.find("name - Jo"), std::string::npos);
    EXPECT_NE(text.find("notification_token - nil"), std::string::npos);
    EXPECT_TRUE(isSecretKey("api_salt"));
    EXPECT_FALSE(isSecretKey("items_token"));
}

TEST(Dump, NeverRaisesOnAnyValue) {
    json self = {{"a", 1}};
    // The assignment stores a copy, so the record holds one nested level and no real cycle.
    self["self"] = self;
    EXPECT_NO_THROW(rdump(self, "S", true));

    json deep = 1;
    // Moving the inner value avoids copying the whole chain on each round. At 100000 levels, a
    // printer that recursed once per level could run out of stack.
    for (int i = 0; i < 100000; ++i) {
        deep = json::array({std::move(deep)});
    }
    EXPECT_NO_THROW(rdump(deep, std::nullopt, true));

    struct Opaque {
        int n = 0;
    };
    Opaque opaque;
    // A type without a text form of its own is shown as userdata with its address.
    EXPECT_EQ(withoutAddresses(rdump(opaque, std::nullopt, true)), "userdata: 0x?");

    auto params = std::make_shared<json>(json{{"api_call", true}});
    // A shared pointer is followed to the record it holds, and an empty one reads as nil.
    EXPECT_EQ(rdump(params, std::nullopt, true), "api_call - true\n");
    EXPECT_EQ(rdump(std::shared_ptr<json>(), std::nullopt, true), "nil");
    const char* none = nullptr;
    EXPECT_EQ(rdump(none, std::nullopt, true), "nil");

    // The byte C3 opens a two-byte UTF-8 character that never ends. The JSON library's own dump
    // throws on such text by default, yet here the bytes must come out unchanged.
    std::string badUtf8 = "caf\xC3";
    EXPECT_EQ(printed([&] { dump(json{{"name", badUtf8}}); }), "name - " + badUtf8 + "\n\n");
}

TEST(KeyImplode, JoinsKeysWithoutTrailingSeparator) {
    EXPECT_EQ(key_implode(",", json{{"id", 1}, {"name", "x"}}), "id,name");
    EXPECT_EQ(key_implode(",", json::object()), "");
    // A list contributes its positions counted from one, not its values 7 and 8.
    EXPECT_EQ(key_implode("|", json::array({7, 8})), "1|2");
}

// Writes a developer file into a fresh directory for each test and keeps the global switches from
// leaking into the tests that follow.
class DeveloperModule : public testing::Test {
  protected:
    void SetUp() override { resetDebugSwitches(); }
    void TearDown() override { resetDebugSwitches(); }

    std::filesystem::path write(const std::string& text) {
        auto file = std::filesystem::path(testsupport::freshDir("dev")) / "DEV.json";
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before anyone loads it.
        std::ofstream(file) << text;
        return file;
    }
};

TEST_F(DeveloperModule, TurnsOnTheSwitchesItNames) {
    auto file = write(R"({"debug_api_urls": true, "debug_sql": false, "debug_ads": true})");
    EXPECT_EQ(complained([&] { loadDeveloperModule(file); }), "");
    EXPECT_TRUE(debug_api_urls);
    EXPECT_TRUE(debug_ads);
    EXPECT_FALSE(debug_sql);
    EXPECT_FALSE(debug_devmode);
}

TEST_F(DeveloperModule, MissingFileChangesNothingSilently) {
    auto file = std::filesystem::path(testsupport::freshDir("dev")) / "DEV.json";
    EXPECT_EQ(complained([&] { loadDeveloperModule(file); }), "");
    EXPECT_FALSE(debug_api_urls);
}

TEST_F(DeveloperModule, MalformedFileChangesNothingAndSaysWhyOnOneLineOfStderr) {
    struct Case {
        std::string text;
        std::string why;
    };
    // A file applies as a whole or not at all: in the fourth case the valid debug_api_urls stays
    // off because a later name is unknown. An empty file is an error, unlike a missing one, and
    // the number 1 does not stand for true.
    const Case cases[] = {
        {R"({"debug_api_urls": true,)", "not valid JSON"},
        {"", "not valid JSON"},
        {R"([true])", "expected a record of debug switches"},
        {R"({"debug_api_urls": true, "debug_nope": true})", "unknown switch \"debug_nope\""},
        {R"({"debug_api_urls": 1})", "\"debug_api_urls\" must be true or false"},
    };
    for (const Case& c : cases) {
        auto file = write(c.text);
        std::string out = complained([&] { loadDeveloperModule(file); });
        EXPECT_FALSE(debug_api_urls) << c.text;
        // A result of 0 from rfind with start 0 means that the text begins with this prefix.
        EXPECT_EQ(out.rfind("DEV: ignored " + file.string() + ": ", 0), 0u) << out;
        EXPECT_NE(out.find(c.why), std::string::npos) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
}

}  // namespace
