#include "engine/web_view.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/testing/harness.hpp"
#include "engine/testing/scripted_network.hpp"
#include "tests/support/paths.hpp"

namespace {

using engine::testing::Harness;
namespace display = engine::display;
namespace native = engine::native;

TEST(WebView, PageTextKeepsTheTitleAndTheTextWithoutTagsScriptsOrStyles) {
    struct Case {
        const char* html;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"<html><head><title> Chat  Room </title><style>p{color:red}</style></head>"
         "<body><p>Hello <b>there</b></p><script>alert('x<p>')</script><p>Bye</p></body></html>",
         "Chat Room", "Hello there\n\nBye"},
        {"a<br>b<br/>c", "", "a\nb\nc"},
        {"Tom &amp; Jerry &lt;3 &#65;&#x42; caf&eacute; &nbsp;x", "",
         "Tom & Jerry <3 AB caf&eacute; x"},
        {"<a href=\"x>y\">link</a> text <!-- <p>hidden</p> --> end", "", "link text end"},
        {"<div>one</div>\n\n\n\n<div>two</div>", "", "one\n\ntwo"},
        {"no closing <b", "", "no closing"},
        {"<SCRIPT>var a = 1;</SCRIPT>shown", "", "shown"},
        {"1 < 2 and 3 > 2", "", "1 < 2 and 3 > 2"},
        {"<script>never closed", "", ""},
    };
    for (const auto& c : cases) {
        auto page = native::pageText(c.html);
        EXPECT_EQ(page.title, c.title) << c.html;
        EXPECT_EQ(page.text, c.text) << c.html;
    }
}

struct WebViewTest : ::testing::Test {
    Harness h;
    std::string dir = testsupport::freshDir("webview");
    std::vector<native::UrlRequestEvent> heard;

    void SetUp() override {
        std::ofstream(dir + "/page.html") << "<title>Local Page</title><p>Hello from the page</p>";
    }
    std::function<void(const native::UrlRequestEvent&)> listener() {
        return [this](const native::UrlRequestEvent& e) { heard.push_back(e); };
    }
};

TEST_F(WebViewTest, InjectedNavigationReachesTheListener) {
    auto view = native::newWebView(nullptr, 160, 240, 300, 300);
    view->setListener(listener());
    view->request("page.html?123", dir);
    EXPECT_TRUE(heard.empty());  // taken on the next step, as a real view loads
    h.step();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, "other");
    EXPECT_EQ(heard[0].url, "file://" + dir + "/page.html?123");
    EXPECT_NE(h.findText("Local Page"), nullptr);
    EXPECT_NE(h.findText("Hello from the page"), nullptr);

    view->navigate("page.html?123#chatexpand");
    h.step();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].type, "link");
    EXPECT_EQ(heard[1].url, "file://" + dir + "/page.html?123#chatexpand");
    EXPECT_EQ(view->url(), heard[1].url);
    EXPECT_NE(h.findText("Local Page"), nullptr);  // a new fragment loads nothing

    view->navigate("mailto:someone@example.com", "other");
    h.step();
    EXPECT_EQ(heard.back().url, "mailto:someone@example.com");
    EXPECT_EQ(view->url(), heard[1].url);  // nothing loaded for it
}

TEST_F(WebViewTest, HttpPagesComeThroughTheEnginesHttpClient) {
    using engine::testing::ScriptedNetwork;
    auto& net =
        h.runtime().install<engine::network::Network>(std::make_unique<ScriptedNetwork>(h.clock()));
    auto& scripted = static_cast<ScriptedNetwork&>(net);
    scripted.script("http://127.0.0.1:9601/chatmobile/",
                    {"<title>Chat</title><p>3 players online</p>", 200, false, false, 50});
    scripted.script("http://127.0.0.1:9601/down", {"", 0, true});
    auto view = native::newWebView(nullptr, 160, 240, 300, 300);
    view->setListener(listener());
    view->request("http://127.0.0.1:9601/chatmobile/?user_id=1#top");
    h.step();
    EXPECT_TRUE(view->isLoading());
    EXPECT_NE(h.findText("Loading\xE2\x80\xA6"), nullptr);
    h.advance(100);
    EXPECT_FALSE(view->isLoading());
    EXPECT_NE(h.findText("3 players online"), nullptr);
    ASSERT_EQ(scripted.urls().size(), 1u);
    EXPECT_EQ(scripted.urls()[0], "http://127.0.0.1:9601/chatmobile/?user_id=1");  // no fragment
    view->navigate("http://127.0.0.1:9601/chatmobile/?user_id=1#more");
    h.advance(100);
    EXPECT_EQ(scripted.urls().size(), 1u);  // a link to a fragment loads nothing
    view->request("http://127.0.0.1:9601/chatmobile/?user_id=1");
    h.advance(100);
    EXPECT_EQ(scripted.urls().size(), 2u);  // the app's request loads the page again

    view->navigate("/down");
    h.advance(100);
    ASSERT_EQ(heard.size(), 5u);
    EXPECT_EQ(heard[4].url, "http://127.0.0.1:9601/down");
    EXPECT_NE(heard[4].errorCode, 0);
    EXPECT_NE(h.findText("The page could not be loaded."), nullptr);
}

TEST_F(WebViewTest, APanelLowerThanItsTitleShowsWhatFits) {
    std::ofstream(dir + "/strip.html") << "<title>Messages</title><p>3 unread</p>";
    std::ofstream(dir + "/empty.html") << "<title>Messages</title>";
    for (const char* page : {"strip.html", "empty.html"}) {
        auto view = native::newWebView(nullptr, 160, 5, 216, 10);
        view->request(page, dir);
        h.step();
        EXPECT_EQ(view->page().title, "Messages") << page;
        EXPECT_EQ(h.findText("3 unread"), nullptr) << page;
        view->removeSelf();
    }
}

TEST_F(WebViewTest, FilesOutsideTheBaseDirectoryAreRefused) {
    std::ofstream(dir + "/../outside.html") << "<p>secret</p>";
    const char* addresses[] = {"../outside.html", "file:///etc/passwd", "sub/../../outside.html"};
    for (const char* address : addresses) {
        heard.clear();
        auto view = native::newWebView(nullptr, 160, 240, 300, 300);
        view->setListener(listener());
        view->request(address, dir);
        h.step();
        ASSERT_EQ(heard.size(), 2u) << address;
        EXPECT_EQ(heard[1].errorCode, -1) << address;
        EXPECT_EQ(h.findText("secret"), nullptr);
        EXPECT_NE(h.findText("The page could not be loaded."), nullptr);
        view->removeSelf();
    }
}

TEST_F(WebViewTest, LinksOfAnHttpPageResolveAgainstIt) {
    struct Case {
        const char* link;
        const char* url;
    };
    const Case cases[] = {
        {"msg_indicators?user_id=1", "http://127.0.0.1:9601/chatmobile/msg_indicators?user_id=1"},
        {"/forum", "http://127.0.0.1:9601/forum"},
        {"https://127.0.0.1/x#chatminimize", "https://127.0.0.1/x#chatminimize"},
    };
    auto view = native::newWebView(nullptr, 160, 240, 300, 300);
    view->setListener(listener());
    for (const auto& c : cases) {
        view->request("http://127.0.0.1:9601/chatmobile/?user_id=1");
        view->navigate(c.link);
        h.step();
        EXPECT_EQ(heard.back().url, c.url) << c.link;
        EXPECT_EQ(heard.back().type, "link");
    }
}

TEST_F(WebViewTest, PopupListenerDecidesWhatLoadsAndCancelClosesIt) {
    std::vector<std::string> asked;
    native::WebPopupOptions options;
    options.baseDir = dir;
    options.hasBackground = false;
    options.urlRequest = [&](const native::UrlRequestEvent& e) {
        asked.push_back(e.url);
        return e.url.starts_with("file://");
    };
    auto popup = native::showWebPopup(0, 100, 320, 250, "page.html?5", options);
    h.step();
    EXPECT_EQ(native::webPopup(), popup);
    EXPECT_NE(h.findText("Local Page"), nullptr);
    popup->navigate("https://ads.example.com/click");
    h.step();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], "https://ads.example.com/click");
    EXPECT_FALSE(popup->isLoading());
    EXPECT_EQ(popup->url(), "file://" + dir + "/page.html?5");

    EXPECT_TRUE(native::cancelWebPopup());
    EXPECT_FALSE(native::cancelWebPopup());
    EXPECT_EQ(native::webPopup(), nullptr);
    EXPECT_EQ(h.findText("Local Page"), nullptr);
}

TEST_F(WebViewTest, AListenerThatRemovesTheViewEndsItsNavigation) {
    auto page = display::newGroup();
    auto view = native::newWebView(page.get(), 160, 240, 300, 300);
    view->setListener([&](const native::UrlRequestEvent& e) {
        heard.push_back(e);
        page->removeSelf();
    });
    view->request("page.html", dir);
    view->navigate("page.html#more");
    view.reset();
    h.step();
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(h.findText("Local Page"), nullptr);
    EXPECT_EQ(native::controlCount(), 0u);
}

TEST_F(WebViewTest, WebViewGoesWithItsPageGroup) {
    auto page = display::newGroup();
    auto view = native::newWebView(page.get(), 160, 240, 300, 300);
    view->request("page.html", dir);
    h.step();
    EXPECT_EQ(native::controlCount(), 1u);
    page->removeSelf();
    EXPECT_EQ(native::controlCount(), 0u);
    EXPECT_FALSE(view->alive());
    EXPECT_EQ(h.findText("Local Page"), nullptr);
    view->navigate("page.html");  // safe on a removed view
    h.step();
}

}  // namespace
