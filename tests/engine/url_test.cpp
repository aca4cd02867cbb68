#include "engine/url.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/status_bar.hpp"
#include "engine/testing/harness.hpp"

namespace {

using engine::testing::Harness;
namespace native = engine::native;

TEST(Url, OpensOnlyHttpHttpsAndMailto) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"http://example.com/", true},
        {"https://example.com/path?q=1#top", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"mailto:help@example.com?subject=Hi", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"data:text/html,<b>x</b>", false},
        {"gmsg://click?u=x", false},
        {"http://", false},
        {"http://example.com/a b", false},
        {"http://example.com/\n--help", false},
        {"--help", false},
        {"", false},
    };
    Harness h;
    for (const auto& c : cases) {
        EXPECT_EQ(native::openURL(c.url), c.opens) << c.url;
    }
    const auto& record = native::urlRecord();
    EXPECT_EQ(record.opened.size(), 4u);
    EXPECT_EQ(record.refused.size(), 10u);
}

TEST(Url, TheOpenerGetsTheAddressAsOneArgumentWithNoShell) {
    std::string url = "https://example.com/?q=$(id)&r=`uname`;x|y";
    EXPECT_EQ(native::openCommand(url), (std::vector<std::string>{"xdg-open", url}));
}

TEST(Url, MailComposerEscapesEveryPart) {
    Harness h;
    native::MailMessage message;
    message.to = {"support+game@example.com", "a&b@example.com"};
    message.subject = "Help me? 100% & more";
    message.body = "Line one\nLine two";
    std::string url = native::mailtoUrl(message);
    EXPECT_EQ(url,
              "mailto:support%2Bgame@example.com,a%26b@example.com"
              "?subject=Help%20me%3F%20100%25%20%26%20more&body=Line%20one%0D%0ALine%20two");
    EXPECT_TRUE(native::showMailComposer(message));
    EXPECT_EQ(native::urlRecord().opened.back(), url);
}

TEST(Url, StatusBarStateIsKept) {
    Harness h;
    EXPECT_EQ(native::statusBar(), native::StatusBar::Default);
    native::setStatusBar(native::StatusBar::Hidden);
    EXPECT_EQ(native::statusBar(), native::StatusBar::Hidden);
}

TEST(Url, ParseSplitsTheAddressAndNamesItsRealHost) {
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
        const char* query;
        const char* fragment;
    };
    const Case cases[] = {
        {"http://127.0.0.1:9601/chatmobile/?user_id=1#chatexpand", "http", "127.0.0.1", 9601,
         "/chatmobile/", "user_id=1", "chatexpand"},
        {"HTTPS://Www.Example.com", "https", "www.example.com", 443, "", "", ""},
        {"http://host#a#b", "http", "host", 80, "", "", "a#b"},
        {"http://127.0.0.1:9601@evil.example/#chatexpand", "http", "evil.example", 80, "/", "",
         "chatexpand"},
        {"http://evil.example\\@127.0.0.1:9601/", "http", "evil.example", 80, "\\@127.0.0.1:9601/",
         "", ""},
        {"http://[::1]:8080/x?q", "http", "[::1]", 8080, "/x", "q", ""},
        {"file:///etc/passwd", nullptr, nullptr, 0, nullptr, nullptr, nullptr},
        {"chatmobile/#chatexpand", nullptr, nullptr, 0, nullptr, nullptr, nullptr},
        {"http://host:99999/", nullptr, nullptr, 0, nullptr, nullptr, nullptr},
        {"http://host:8o/", nullptr, nullptr, 0, nullptr, nullptr, nullptr},
        {"javascript://%0Aalert(1)", "javascript", "%0aalert(1)", 0, "", "", ""},
    };
    for (const auto& c : cases) {
        auto parts = native::parseUrl(c.url);
        if (c.scheme == nullptr) {
            EXPECT_FALSE(parts) << c.url;
            continue;
        }
        ASSERT_TRUE(parts) << c.url;
        EXPECT_EQ(parts->scheme, c.scheme) << c.url;
        EXPECT_EQ(parts->host, c.host) << c.url;
        EXPECT_EQ(parts->port, c.port) << c.url;
        EXPECT_EQ(parts->path, c.path) << c.url;
        EXPECT_EQ(parts->query, c.query) << c.url;
        EXPECT_EQ(parts->fragment, c.fragment) << c.url;
    }
    EXPECT_TRUE(native::sameOrigin("http://127.0.0.1:9601/", "HTTP://127.0.0.1:9601/x#y"));
    EXPECT_TRUE(native::sameOrigin("https://www.example.com/", "https://www.example.com:443/"));
    EXPECT_FALSE(native::sameOrigin("http://127.0.0.1:9601/", "https://127.0.0.1:9601/"));
    EXPECT_FALSE(native::sameOrigin("http://127.0.0.1:9601/", "http://127.0.0.1:9602/"));
    EXPECT_FALSE(native::sameOrigin("http://127.0.0.1:9601/", "file:///tmp/x"));
}

TEST(Url, FormEncodingKeepsOnlyLettersDigitsAndBlanks) {
    const std::pair<std::string, std::string> cases[] = {
        {"iPhone Simulator", "iPhone+Simulator"},
        {"a,b.c-d_e", "a%2Cb%2Ec%2Dd%5Fe"},
        {"line\nnext", "line%0D%0Anext"},
        {"line\r\nnext", "line%0D%0Anext"},
        {"\xc3\xa9", "%C3%A9"},
        {"", ""},
    };
    for (const auto& [text, encoded] : cases) {
        EXPECT_EQ(native::formEncode(text), encoded) << text;
    }
}

// "+" is a blank only where the text is form-encoded; an address in a link keeps its "+".
TEST(Url, PercentDecodingReadsPlusByWhereTheTextStands) {
    struct Case {
        const char* text;
        const char* itself;
        const char* blank;
    };
    const Case cases[] = {
        {"https%3A%2F%2Fa.example%2Fx+y", "https://a.example/x+y", "https://a.example/x y"},
        {"pass%77ord", "password", "password"},
        {"%2b+%2B", "+++", "+ +"},
        {"100%", "100%", "100%"},
        {"%4", "%4", "%4"},
        {"%zz%41", "%zzA", "%zzA"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(native::percentDecode(c.text, native::Plus::Itself), c.itself) << c.text;
        EXPECT_EQ(native::percentDecode(c.text, native::Plus::Blank), c.blank) << c.text;
    }
    std::string sent = "a b\nc&d=e+f%";
    EXPECT_EQ(native::percentDecode(native::formEncode(sent), native::Plus::Blank),
              "a b\r\nc&d=e+f%");
}

}  // namespace
