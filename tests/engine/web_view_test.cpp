#include "engine/web_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/curl/curl_network.hpp"
#include "engine/files.hpp"
#include "engine/html.hpp"
#include "engine/input.hpp"
#include "engine/sdl/offscreen.hpp"
#include "engine/testing/harness.hpp"
#include "engine/testing/scripted_network.hpp"
#include "engine/text_input.hpp"
#include "tests/support/loopback_server.hpp"
#include "tests/support/paths.hpp"
#include "tests/support/pixels.hpp"

namespace {

using engine::testing::Harness;
namespace display = engine::display;
namespace native = engine::native;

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
    std::shared_ptr<native::WebView> open(const std::string& html, double width = 300,
                                          double height = 300) {
        std::ofstream(dir + "/shown.html") << html;
        auto view = native::newWebView(nullptr, 160, 240, width, height);
        view->setListener(listener());
        view->request("shown.html", dir);
        h.step();
        return view;
    }
    // Texts of the view on show: every one lies at least partly inside the view.
    std::vector<std::shared_ptr<display::Text>> textsIn(const native::WebView& view) {
        std::vector<std::shared_ptr<display::Text>> texts;
        for (const auto& object : display::objectsOnShow(view.view())) {
            if (object->kind() == display::Kind::Text) {
                texts.push_back(std::static_pointer_cast<display::Text>(object));
            }
        }
        return texts;
    }
    void drag(double x, double fromY, double toY) {
        h.touch(display::Phase::Began, x, fromY);
        h.touch(display::Phase::Moved, x, (fromY + toY) / 2);
        h.touch(display::Phase::Moved, x, toY);
        h.touch(display::Phase::Ended, x, toY);
    }
};

TEST_F(WebViewTest, ATapOnALinkRaisesTheUrlEventWithItsAddress) {
    auto view = open(
        "<body style=\"margin:0\"><p><a href=\"#chatexpand\">Chat</a> <span>3 unread</span></p>"
        "<p><a href=\"next.html?from=strip\"><b>Next</b> page</a></p>"
        "<p><a href=\"https://example.com/out\">Away</a></p><p>No link here</p></body>");
    struct Case {
        const char* text;
        std::string url;  // empty: the tap raises nothing
    };
    const Case cases[] = {
        {"Chat", "file://" + dir + "/shown.html#chatexpand"},
        {"Next", "file://" + dir + "/next.html?from=strip"},
        {"page", "file://" + dir + "/next.html?from=strip"},
        {"Away", "https://example.com/out"},
        {"3 unread", ""},
        {"No link here", ""},
    };
    for (const auto& c : cases) {
        heard.clear();
        auto text = h.findText(c.text);
        ASSERT_NE(text, nullptr) << c.text;
        h.tap(text);
        h.step();
        if (c.url.empty()) {
            EXPECT_TRUE(heard.empty()) << c.text;
            continue;
        }
        ASSERT_FALSE(heard.empty()) << c.text;
        EXPECT_EQ(heard[0].url, c.url) << c.text;
        EXPECT_EQ(heard[0].type, "link") << c.text;
        view->request("shown.html", dir);  // back to the page of links
        h.step();
    }
}

TEST_F(WebViewTest, APageLargerThanItsViewIsClippedAndScrollsByDrag) {
    std::string html =
        "<body style=\"margin:0;font-size:12px\"><p>First line</p>"
        "<div style=\"width:900px\">wide <span style=\"padding-left:700px\">"
        "Beyond the right edge</span></div>";
    for (int i = 0; i < 40; ++i) {
        html += "<p>Line " + std::to_string(i) + "</p>";
    }
    html += "<p><a href=\"#end\">The end</a></p></body>";
    h.enableRendering();
    auto view = open(html, 200, 100);
    auto box = view->view()->contentBounds();
    EXPECT_GT(view->pageHeight(), 500);
    EXPECT_NE(h.findText("First line"), nullptr);
    EXPECT_EQ(h.findText("Beyond the right edge"), nullptr) << "clipped at the right";
    EXPECT_EQ(h.findText("The end"), nullptr) << "clipped at the bottom";
    for (const auto& text : textsIn(*view)) {
        auto b = text->contentBounds();
        EXPECT_TRUE(b.yMin < box.yMax && b.yMax > box.yMin) << text->text();
    }
    EXPECT_LE(box.yMax - box.yMin, 100.5);

    for (int i = 0; i < 40 && view->scrollY() < view->pageHeight() - 100; ++i) {
        drag(160, 280, 200);
    }
    EXPECT_DOUBLE_EQ(view->scrollY(), view->pageHeight() - 100) << "rests at its end";
    EXPECT_EQ(h.findText("First line"), nullptr);
    h.tap(h.findText("The end"));
    h.step();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().url, "file://" + dir + "/shown.html#end") << "taps follow the scroll";
    drag(160, 200, 2000);
    EXPECT_EQ(view->scrollY(), 0);
    EXPECT_NE(h.findText("First line"), nullptr);
}

// A long page of many looks: backgrounds across lines, a rounded box, borders, a list, links.
std::string longPage() {
    std::string html =
        "<body style=\"margin:0;font-size:13px;background:#f4eedd\">"
        "<div style=\"background:#334;color:#fff;padding:6px\">Top of the page</div>";
    for (int i = 0; i < 60; ++i) {
        auto n = std::to_string(i);
        html += i % 7 == 3
                    ? "<div style=\"background:#c33;border-radius:9px;padding:9px\">Boxed " + n +
                          "<br>its second line</div>"
                    : "<p style=\"border-left:3px solid #06c;margin:3px 0\">Line " + n +
                          " and <a href=\"#l" + n + "\">link " + n + "</a> with <b>bold</b> " +
                          "words enough to wrap it over two lines of the view</p>";
        if (i % 11 == 5) {
            html += "<ol><li>first of " + n + "</li><li>second</li><li>third</li></ol>";
        }
    }
    return html + "</body>";
}

// The texts of the view that its box shows.
std::vector<std::string> shownTexts(const std::vector<std::shared_ptr<display::Text>>& texts,
                                    const display::Bounds& box) {
    std::vector<std::string> out;
    for (const auto& text : texts) {
        auto b = text->contentBounds();
        if (b.yMin < box.yMax && b.yMax > box.yMin) {
            out.push_back(text->text());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The page dragged, then let go still (no coast) or moving: drawn frame by frame as the window
// draws, it shows at rest what the page drawn afresh at that scroll shows, and the texts a whole
// page drawn in one go has there.
TEST_F(WebViewTest, AScrolledPageShowsWhatAFreshDrawAtItsScrollShows) {
    struct Case {
        const char* what;
        bool coasts;
    };
    for (const Case c : {Case{"dragged", false}, Case{"coasted", true}}) {
        SCOPED_TRACE(c.what);
        auto view = open(longPage(), 300, 300);
        engine::sdl::OffscreenRenderer window(h.stage(), 2);
        window.drawChanges(h.stage());
        h.touch(display::Phase::Began, 160, 380);
        for (int i = 1; i <= 30; ++i) {
            h.advance(1000.0 / 60);
            h.touch(display::Phase::Moved, 160, 380 - 9 * i);
            window.drawChanges(h.stage());
        }
        h.advance(c.coasts ? 1000.0 / 60 : 200);
        h.touch(display::Phase::Ended, 160, 110);
        double dragged = view->scrollY();
        for (int i = 0; i < 240; ++i) {
            h.advance(1000.0 / 60);
            window.drawChanges(h.stage());
        }
        ASSERT_GT(dragged, 250) << "past the bands drawn when the page came";
        double scroll = view->scrollY();
        EXPECT_EQ(scroll > dragged + 100, c.coasts);
        EXPECT_EQ(scroll, std::round(scroll)) << "rests on whole units";

        auto page =
            engine::html::newPage(longPage(), {[](const std::string& r) { return r; },
                                               [](const std::string&) { return ""; },
                                               [](const std::string&) { return std::nullopt; }});
        page->layout(300, 300);
        auto whole = display::newGroup();
        page->draw(*whole, 0, page->height());
        whole->setPosition(10, 90 - scroll);
        std::vector<std::shared_ptr<display::Text>> drawn;
        for (const auto& object : display::objectsOnShow(whole)) {
            if (object->kind() == display::Kind::Text) {
                drawn.push_back(std::static_pointer_cast<display::Text>(object));
            }
        }
        auto box = view->view()->contentBounds();
        EXPECT_EQ(shownTexts(textsIn(*view), box), shownTexts(drawn, box));
        whole->removeSelf();

        auto scrolled = window.drawnPixels();
        view->setHasBackground(true);  // lays the view out again: its bands drawn afresh
        h.step();
        EXPECT_EQ(view->scrollY(), scroll);
        engine::sdl::OffscreenRenderer fresh(h.stage(), 2);
        fresh.drawChanges(h.stage());
        auto again = fresh.drawnPixels();
        EXPECT_LE(testsupport::largestDifference(scrolled, again), 3);
        view->removeSelf();
    }
}

TEST_F(WebViewTest, LinksTapWhereTheyShowAfterACoast) {
    auto view = open(longPage(), 300, 300);
    h.touch(display::Phase::Began, 160, 380);
    for (int i = 1; i <= 10; ++i) {
        h.advance(1000.0 / 60);
        h.touch(display::Phase::Moved, 160, 380 - 20 * i);
    }
    h.touch(display::Phase::Ended, 160, 180);
    h.advance(3000);
    ASSERT_GT(view->scrollY(), 400);
    auto box = view->view()->contentBounds();
    int tapped = 0;
    for (const auto& text : textsIn(*view)) {
        auto b = text->contentBounds();
        if (text->text().rfind("link ", 0) != 0 || b.yMin < box.yMin || b.yMax > box.yMax) {
            continue;
        }
        heard.clear();
        h.tap(text);
        h.step();
        ASSERT_EQ(heard.size(), 1u) << text->text();
        EXPECT_EQ(heard[0].url, "file://" + dir + "/shown.html#l" + text->text().substr(5));
        ++tapped;
    }
    EXPECT_GE(tapped, 2);
}

TEST_F(WebViewTest, AMetaRefreshNavigatesAfterItsDelay) {
    std::ofstream(dir + "/next.html") << "<p>The next page</p>";
    open(
        "<head><meta http-equiv=\"Refresh\" content=\"2; URL='next.html'\"></head>"
        "<p>Wait for it</p>");
    h.advance(1900);
    EXPECT_EQ(heard.size(), 1u);
    h.advance(200);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].url, "file://" + dir + "/next.html");
    EXPECT_NE(h.findText("The next page"), nullptr);
}

TEST_F(WebViewTest, ImagesLoadFromALocalFileAndOverHttp) {
    auto png =
        *engine::files::readFile(testsupport::assetsDir() + "/images/icons/achievements_icon.png");
    std::ofstream(dir + "/icon.png", std::ios::binary) << png;
    testsupport::LoopbackServer server{[&](testsupport::LoopbackServer&, httplib::Server& http) {
        http.Get("/pic.png", [&](const httplib::Request&, httplib::Response& res) {
            res.set_header("Connection", "close");  // so the server stops at once
            res.set_content(png, "image/png");
        });
    }};
    h.runtime().install(std::make_unique<engine::files::Directories>(dir + "/data"));
    auto& curl =
        static_cast<engine::network::CurlNetwork&>(h.runtime().install<engine::network::Network>(
            std::make_unique<engine::network::CurlNetwork>()));
    open("<p><img src=\"icon.png\"> local</p><p><img src=\"" + server.url("/pic.png") +
         "\" width=\"40\"> remote</p>");
    auto images = [&] {
        std::vector<std::shared_ptr<display::Image>> found;
        for (const auto& object : h.objects()) {
            if (object->kind() == display::Kind::Image) {
                found.push_back(std::static_pointer_cast<display::Image>(object));
            }
        }
        return found;
    };
    for (int round = 0; round < 200 && images().size() < 2; ++round) {
        curl.wait(25);
        h.step();
    }
    auto shown = images();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->file(), dir + "/icon.png");
    EXPECT_EQ(shown[0]->width(), 20);
    EXPECT_TRUE(shown[1]->file().starts_with(dir + "/data/")) << shown[1]->file();
    EXPECT_EQ(shown[1]->width(), 40);
    EXPECT_EQ(shown[1]->height(), 40) << "scaled as its width asks";
}

TEST_F(WebViewTest, MalformedPagesShowWhatTheyCanAndNeverCrash) {
    std::string words;
    while (words.size() < (1u << 20)) {
        words += "lorem ipsum ";
    }
    std::string deep;
    for (int i = 0; i < 100000; ++i) {
        deep += "<div><span>";
    }
    struct Case {
        std::string name, html, shows;
    };
    const Case cases[] = {
        {"unclosed tags", "<div><p>Still <b>shown<i> and more <table><tr><td>cell", "cell"},
        {"a megabyte of text", "<p>Top words</p><p>" + words, "Top words"},
        {"deep nesting", "<p>Above it all</p>" + deep + "deep inside", "Above it all"},
        {"a megabyte of ampersands", std::string(1 << 20, '&'), ""},
        {"a script", "<script>document.write('written')</script><p>Static content</p>",
         "Static content"},
        {"stray brackets", "<<p>>> <</b> <!-- never closed", ""},
    };
    h.enableRendering();
    for (const auto& c : cases) {
        auto view = open(c.html);
        h.step();
        if (!c.shows.empty()) {
            EXPECT_NE(h.findText(c.shows), nullptr) << c.name;
        }
        EXPECT_EQ(view->page().text.find("written"), std::string::npos) << c.name;
        view->removeSelf();
    }
}

TEST_F(WebViewTest, InjectedNavigationReachesTheListener) {
    auto view = native::newWebView(nullptr, 160, 240, 300, 300);
    view->setListener(listener());
    view->request("page.html?123", dir);
    EXPECT_TRUE(heard.empty());  // taken on the next step, as a real view loads
    h.step();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, "other");
    EXPECT_EQ(heard[0].url, "file://" + dir + "/page.html?123");
    EXPECT_EQ(view->page().title, "Local Page");
    EXPECT_EQ(h.findText("Local Page"), nullptr) << "a title is no text of the page";
    EXPECT_NE(h.findText("Hello from the page"), nullptr);

    view->navigate("page.html?123#chatexpand");
    h.step();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].type, "link");
    EXPECT_EQ(heard[1].url, "file://" + dir + "/page.html?123#chatexpand");
    EXPECT_EQ(view->url(), heard[1].url);
    EXPECT_NE(h.findText("Hello from the page"), nullptr);  // a new fragment loads nothing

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
        {"#chatexpand", "http://127.0.0.1:9601/chatmobile/?user_id=1#chatexpand"},
        {"?user_id=2", "http://127.0.0.1:9601/chatmobile/?user_id=2"},
        {"//example.com/x", "http://example.com/x"},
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
    EXPECT_NE(h.findText("Hello from the page"), nullptr);
    popup->navigate("https://ads.example.com/click");
    h.step();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], "https://ads.example.com/click");
    EXPECT_FALSE(popup->isLoading());
    EXPECT_EQ(popup->url(), "file://" + dir + "/page.html?5");

    EXPECT_TRUE(native::cancelWebPopup());
    EXPECT_FALSE(native::cancelWebPopup());
    EXPECT_EQ(native::webPopup(), nullptr);
    EXPECT_EQ(h.findText("Hello from the page"), nullptr);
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
    EXPECT_EQ(h.findText("Hello from the page"), nullptr);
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
    EXPECT_EQ(h.findText("Hello from the page"), nullptr);
    view->navigate("page.html");  // safe on a removed view
    h.step();
}

std::string bullets(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += "\xE2\x80\xA2";
    }
    return out;
}

// Pages with forms, served over HTTP from the development server's address.
struct WebFormTest : WebViewTest {
    engine::testing::ScriptedNetwork* net = nullptr;
    const std::string page = "http://127.0.0.1:9601/chatmobile/?user_id=1";

    void SetUp() override {
        WebViewTest::SetUp();
        auto& installed = h.runtime().install<engine::network::Network>(
            std::make_unique<engine::testing::ScriptedNetwork>(h.clock()));
        net = &static_cast<engine::testing::ScriptedNetwork&>(installed);
        net->script("http://127.0.0.1:9601/", {"<p>Thanks</p>"});
    }
    std::shared_ptr<native::WebView> serve(const std::string& html, double width = 300,
                                           double height = 300) {
        net->script(page, {html});
        auto view = native::newWebView(nullptr, 160, 240, width, height);
        view->setListener(listener());
        view->request(page);
        h.advance(20);
        net->clearRequests();
        heard.clear();
        return view;
    }
    // The field that shows the text, given the keyboard by a tap.
    std::shared_ptr<native::TextInput> focus(const std::string& shown) {
        auto text = h.findText(shown);
        if (!text) {
            return nullptr;
        }
        h.tap(text);
        return std::dynamic_pointer_cast<native::TextInput>(native::keyboardFocus());
    }
    std::vector<engine::network::Request> sent() {
        h.advance(20);
        return net->requests();
    }
};

TEST_F(WebFormTest, TextFieldsTakeTypingWhereThePageLaysThemOutAndPasswordsAreMasked) {
    auto view = serve(
        "<body style=\"margin:0\"><form action=\"/send\"><p>Name <input name=\"user\" "
        "value=\"al\"> <input name=\"city\" placeholder=\"Your town\"></p><p><input "
        "type=\"password\" name=\"pw\" value=\"se\" "
        "style=\"width:200px;height:30px\"></p><textarea name=\"note\" cols=\"30\" rows=\"4\">"
        "Hi</textarea></form></body>");
    auto user = focus("al");
    ASSERT_NE(user, nullptr);
    native::textInput("ice");
    EXPECT_NE(h.findText("alice"), nullptr);
    auto name = h.findText("Name")->contentBounds();
    auto box = user->view()->contentBounds();
    EXPECT_NEAR(box.xMin, name.xMax, 12) << "placed after its label, on its line";
    EXPECT_LT(box.yMin, name.yMax);
    EXPECT_GT(box.yMax, name.yMin);
    EXPECT_NE(h.findText("Your town"), nullptr) << "an empty field shows its placeholder";

    auto pw = std::dynamic_pointer_cast<native::TextField>(focus(bullets(2)));
    ASSERT_NE(pw, nullptr);
    EXPECT_TRUE(pw->isSecure());
    native::textInput("cret");
    EXPECT_EQ(pw->text(), "secret");
    EXPECT_EQ(h.findText("secret"), nullptr);
    EXPECT_NE(h.findText(bullets(6)), nullptr);
    EXPECT_EQ(pw->width(), 200) << "the page's own size";
    EXPECT_EQ(pw->height(), 30);

    auto note = focus("Hi");
    ASSERT_NE(note, nullptr);
    EXPECT_GT(note->height(), 3 * pw->height() / 2) << "four rows";
    native::keyDown(native::Key::Return);
    native::textInput("there");
    EXPECT_EQ(note->text(), "Hi\nthere") << "Return in a text area starts a line";
    EXPECT_TRUE(sent().empty());
}

// Every kind of control, values that need escaping, and two ways to send it.
std::string sendingForm(const std::string& method) {
    return "<body style=\"margin:0\"><form action=\"/send?old=1#done\" method=\"" + method +
           "\"><input type=\"hidden\" name=\"token\" value=\"a b&amp;c=d\">"
           "<input name=\"say\" value=\"h\xC3\xA9llo w\xC3\xB6rld\"><br>"
           "<textarea name=\"note\">one\ntwo</textarea>"
           "<select name=\"room\"><option>Lobby</option><option value=\"g\" selected>Guild"
           "</option></select><input name=\"off\" value=\"x\" disabled><input value=\"nameless\">"
           "<br><input type=\"submit\" name=\"go\" value=\"Send\"> <button name=\"alt\" "
           "value=\"2\">Other</button> <button type=\"button\" name=\"no\">Idle</button></form>"
           "<form action=\"/elsewhere\"><input name=\"apart\" value=\"y\"></form></body>";
}

TEST_F(WebFormTest, ReturnAndTheButtonsSendTheFormExactlyEncoded) {
    const std::string fields =
        "token=a+b%26c%3Dd&say=h%C3%A9llo+w%C3%B6rld&note=one%0D%0Atwo&room=g";
    struct Case {
        const char* method;
        const char* by;  // the text tapped, or "Return" in the "say" field
        std::string url, body;
    };
    const Case cases[] = {
        {"post", "Send", "http://127.0.0.1:9601/send?old=1", fields + "&go=Send"},
        {"POST", "Other", "http://127.0.0.1:9601/send?old=1", fields + "&alt=2"},
        {"post", "Return", "http://127.0.0.1:9601/send?old=1", fields + "&go=Send"},
        {"get", "Send", "http://127.0.0.1:9601/send?" + fields + "&go=Send", ""},
        {"", "Return", "http://127.0.0.1:9601/send?" + fields + "&go=Send", ""},
    };
    for (const auto& c : cases) {
        serve(sendingForm(c.method));
        if (std::string(c.by) == "Return") {
            ASSERT_NE(focus("h\xC3\xA9llo w\xC3\xB6rld"), nullptr);
            native::keyDown(native::Key::Return);
        } else {
            h.tap(h.findText(c.by));
        }
        EXPECT_TRUE(net->requests().empty()) << "sent on the next step, as a link is followed";
        auto requests = sent();
        ASSERT_EQ(requests.size(), 1u) << c.method << " " << c.by;
        const auto& request = requests[0];
        bool post = std::string(c.method) != "get" && std::string(c.method) != "";
        EXPECT_EQ(request.method, post ? "POST" : "GET") << c.by;
        EXPECT_EQ(request.url, c.url) << c.method << " " << c.by;
        EXPECT_EQ(request.body, c.body) << c.method << " " << c.by;
        auto type = std::find(request.headers.begin(), request.headers.end(),
                              "Content-Type: application/x-www-form-urlencoded");
        EXPECT_EQ(type != request.headers.end(), post) << c.by;
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard[0].type, "form");
        EXPECT_EQ(heard[0].url, c.url + "#done") << "heard as it goes, its fragment kept";
        EXPECT_NE(h.findText("Thanks"), nullptr) << "the reply is the page that follows";
    }
}

TEST_F(WebFormTest, ASelectShowsItsOptionAndATapChoosesTheNext) {
    serve(sendingForm("get"));
    ASSERT_NE(h.findText("x"), nullptr) << "a disabled field shows its value";
    h.tap(h.findText("x"));
    EXPECT_EQ(native::keyboardFocus(), nullptr) << "and takes no typing";
    EXPECT_NE(h.findText("Guild \xE2\x96\xBE"), nullptr);
    h.tap(h.findText("Idle"));
    h.tap(h.findText("Guild \xE2\x96\xBE"));
    EXPECT_EQ(h.findText("Guild \xE2\x96\xBE"), nullptr);
    h.tap(h.findText("Lobby \xE2\x96\xBE"));
    h.tap(h.findText("Guild \xE2\x96\xBE"));
    auto lobby = h.findText("Lobby \xE2\x96\xBE");
    ASSERT_NE(lobby, nullptr) << "after the last option, the first";
    ASSERT_NE(focus("h\xC3\xA9llo w\xC3\xB6rld"), nullptr);
    native::textInput(" & more");
    h.tap(h.findText("Send"));
    auto requests = sent();
    ASSERT_EQ(requests.size(), 1u) << "a button that is no submit button sends nothing";
    EXPECT_NE(requests[0].url.find("&say=h%C3%A9llo+w%C3%B6rld+%26+more&"), std::string::npos);
    EXPECT_NE(requests[0].url.find("&room=Lobby&go=Send"), std::string::npos) << requests[0].url;
}

TEST_F(WebFormTest, FormsGoOverHttpToWhereTheListenerAllowsOnly) {
    struct Case {
        const char* action;
        bool asked;  // the listener is asked, and refuses it; else refused before
    };
    const Case cases[] = {
        {"javascript:alert(1)", false}, {"data:text/html,<p>x</p>", false},
        {"file:///etc/passwd", false},  {"https://elsewhere.example/steal", true},
        {"//elsewhere.example/", true},
    };
    for (const auto& c : cases) {
        auto view = serve("<form action=\"" + std::string(c.action) +
                          "\" method=\"post\"><input name=\"pw\" type=\"password\" value=\"s\">"
                          "<input type=\"submit\" value=\"Send\"></form>");
        view->setGate([&](const native::UrlRequestEvent& e) {
            heard.push_back(e);
            return e.url.starts_with("http://127.0.0.1:9601/");
        });
        h.tap(h.findText("Send"));
        EXPECT_TRUE(sent().empty()) << c.action;
        ASSERT_EQ(heard.size(), 1u) << c.action;
        EXPECT_EQ(heard[0].type, "form");
        EXPECT_EQ(heard[0].errorCode != 0, !c.asked) << c.action;
        EXPECT_NE(h.findText("Send"), nullptr) << "the page stays";
        view->removeSelf();
        heard.clear();
    }
}

TEST_F(WebFormTest, ALocalPageSendsNoFormToItsFiles) {
    open("<form action=\"next.html\"><input type=\"submit\" value=\"Send\"></form>");
    heard.clear();
    h.tap(h.findText("Send"));
    h.step();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].url, "file://" + dir + "/next.html?");
    EXPECT_EQ(heard[0].errorCode, -1);
    EXPECT_TRUE(net->requests().empty());
}

TEST_F(WebFormTest, FieldsScrollWithThePageAndAreClippedToTheView) {
    auto view = serve(
        "<body style=\"margin:0\"><div style=\"height:400px\">Top</div><form action=\"/s\">"
        "<input name=\"q\" value=\"below\"></form><div style=\"height:600px\">End</div></body>",
        300, 200);
    EXPECT_EQ(h.findText("below"), nullptr) << "below the view";
    drag(160, 330, 180);
    drag(160, 330, 180);
    ASSERT_EQ(view->scrollY(), 300);
    auto field = focus("below");
    ASSERT_NE(field, nullptr);
    auto box = view->view()->contentBounds();
    double y = field->view()->contentBounds().yMin;
    EXPECT_NEAR(y, box.yMin + 400 - view->scrollY(), 1) << "where the page put it, scrolled";
    drag(160, 150, 330);
    drag(160, 150, 330);
    EXPECT_EQ(h.findText("below"), nullptr) << "scrolled out of the view again";
    drag(160, 330, 180);
    drag(160, 330, 180);
    EXPECT_NE(h.findText("below"), nullptr) << "kept while the bands about it went";
}

// A room that refreshes itself stays where the player scrolled it, and waits while they type.
TEST_F(WebFormTest, APagesRefreshKeepsItsScrollAndWaitsWhileAFieldIsInUse) {
    std::string room =
        "<meta http-equiv=\"refresh\" content=\"5\"><body style=\"margin:0\">"
        "<form method=\"post\"><input name=\"text\" value=\"say\"></form>";
    for (int i = 0; i < 40; ++i) {
        room += "<p>Line " + std::to_string(i) + "</p>";
    }
    auto view = serve(room + "</body>");
    drag(160, 350, 150);
    const double scrolled = view->scrollY();
    ASSERT_GT(scrolled, 0);
    auto shownTexts = [&] {
        std::vector<std::string> texts;
        for (const auto& text : textsIn(*view)) {
            texts.push_back(text->text());
        }
        return texts;
    };
    const auto before = shownTexts();
    const double height = view->pageHeight();
    net->script(page, {room + "<p>A new line</p></body>"});
    h.advance(5000);
    EXPECT_EQ(h.findText("Loading\xE2\x80\xA6"), nullptr) << "the page stays on show";
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(view->scrollY(), scrolled);
    EXPECT_EQ(shownTexts(), before);
    EXPECT_GT(view->pageHeight(), height) << "the new page, at the same place";

    drag(160, 150, 390);
    net->clearRequests();
    auto field = focus("say");
    ASSERT_NE(field, nullptr);
    native::textInput(" hello");
    h.advance(5000);
    EXPECT_TRUE(sent().empty()) << "held while the field has the keyboard";
    native::releaseKeyboardFocus();
    h.advance(5000);
    EXPECT_TRUE(sent().empty()) << "held while it holds typed text";
    EXPECT_EQ(field->text(), "say hello");
    field->setText("say");
    h.advance(5000);
    EXPECT_EQ(sent().size(), 1u) << "untouched again, it refreshes";
}

TEST_F(WebFormTest, AFormDeepInAMegabytePageSendsWhatWasTyped) {
    std::string html = "<body>";
    for (int i = 0; i < 30; ++i) {
        html += "<div class=\"d" + std::to_string(i) + "\">";
    }
    html +=
        "<form method=\"post\" action=\"/send\"><input name=\"q\" value=\"deep\">"
        "<input type=\"submit\" value=\"Send\"></form>";
    for (int i = 0; i < 30; ++i) {
        html += "</div>";
    }
    while (html.size() < (1 << 20)) {
        html += "<p>Trinkles of the moor &amp; the rakkle sites, and words to fill the line.</p>";
    }
    auto view = serve(html + "</body>");
    ASSERT_GT(view->pageHeight(), 100000);
    ASSERT_NE(focus("deep"), nullptr);
    native::textInput("er");
    native::keyDown(native::Key::Return);
    auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "q=deeper");
}

TEST_F(WebFormTest, AFormOfAThousandInputsSendsThemAllInOrder) {
    std::string html = "<form method=\"post\" action=\"/send\">", body;
    for (int i = 0; i < 1000; ++i) {
        auto n = std::to_string(i);
        html += "<input name=\"f" + n + "\" value=\"v" + n + "\" size=\"4\">";
        body += (i > 0 ? "&f" : "f") + n + "=v" + n;
    }
    auto view = serve(html + "<input type=\"submit\" value=\"Send\"></form>");
    EXPECT_GT(view->pageHeight(), 1000);
    ASSERT_NE(focus("v0"), nullptr);
    native::keyDown(native::Key::Return);
    auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, body);
    view->removeSelf();
    EXPECT_EQ(native::controlCount(), 0u) << "the fields go with the view";
}

}  // namespace

TEST_F(WebViewTest, AViewDrawnInPlaceLiesInTheTreesOrderAndGoesWithItsParent) {
    auto overlay = display::newGroup();
    overlay->setPosition(20, 30);
    auto view = native::newWebView(overlay.get(), 100, 50, 200, 100, native::Drawn::inPlace);
    view->request("page.html", dir);
    h.step();
    auto cover = display::newRect(nullptr, 0, 0, 320, 480);
    h.step();
    const auto shown = h.objects();
    const auto at = [&](const display::ObjectPtr& o) {
        return std::find(shown.begin(), shown.end(), o) - shown.begin();
    };
    EXPECT_EQ(view->view()->parent(), overlay.get());
    EXPECT_LT(at(view->view()), at(cover)) << "what comes later on the stage covers it";
    EXPECT_EQ(view->view()->contentBounds().xMin, 20);
    EXPECT_EQ(view->view()->contentBounds().yMin, 30);

    overlay->setVisible(false);
    h.step();
    EXPECT_EQ(h.findText("Hello from the page"), nullptr);
    overlay->setVisible(true);
    view->setVisible(false);
    h.step();
    EXPECT_EQ(h.findText("Hello from the page"), nullptr);
    view->setVisible(true);
    h.step();
    EXPECT_NE(h.findText("Hello from the page"), nullptr);

    overlay->removeSelf();
    EXPECT_EQ(native::controlCount(), 0u);
    EXPECT_FALSE(view->alive());
}
