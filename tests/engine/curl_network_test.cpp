/*
 * Runs CurlNetwork against HTTP servers on the loopback interface, so that real sockets carry the
 * replies, redirects, failures and downloads. The fixture holds a server, a network and a list of
 * responses. A test sends with the callback from keep(), then calls runUntil, which alternates
 * wait and pump until the expected number of completions has been appended. Callbacks are expected
 * from pump and not from inside the send, so a test has to drive the loop before it reads a
 * response. The download tests add a fresh directory, and the last test lets the runtime's update
 * do the pumping.
 */
#include "engine/curl/curl_network.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/files.hpp"
#include "engine/testing/harness.hpp"
#include "tests/support/loopback_server.hpp"
#include "tests/support/paths.hpp"

namespace {

using engine::network::CurlNetwork;
using engine::network::Response;

// The routes the tests ask of the loopback server.
void routes(testsupport::LoopbackServer& self, httplib::Server& http) {
    http.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello", "text/plain");
    });
    http.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("<html>server error</html>", "text/html");
    });
    http.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    // The handler blocks until a test calls release(), which lets a test decide when this reply
    // comes or leave it pending past a time-out.
    http.Get("/held", [&self](const httplib::Request&, httplib::Response& res) {
        self.waitForRelease();
        res.set_content("held", "text/plain");
    });
    // The body is set whole, so its length is announced in the headers before any of it arrives.
    http.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(2'000'000, 'x'), "text/plain");
    });
    // A chunked reply announces no length, so a size cap can only be noticed by counting the bytes
    // as they come in.
    http.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            // The offset counts the bytes already written: 20 blocks of 100,000 go out, and the
            // call at offset 2,000,000 ends the reply.
            if (offset >= 2'000'000) {
                sink.done();
                return true;
            }
            const std::string block(100'000, 'y');
            return sink.write(block.data(), block.size());
        });
    });
    http.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/passwd");
    });
    http.Get("/to-ok",
             [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
    // The target comes decoded from the `to` parameter, so a caller must form-encode an address
    // that has its own `?` or `=`.
    http.Get("/redirect", [](const httplib::Request& req, httplib::Response& res) {
        res.set_redirect(req.get_param_value("to"));
    });
    // The body is returned as it came, still percent-encoded, so a test sees the encoding that was
    // sent and not only its decoded value.
    http.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    http.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_param_value("name") + "|" + req.get_header_value("User-Agent"),
                        "text/plain");
    });
    http.Delete("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("deleted " + req.get_param_value("id"), "text/plain");
    });
}

// A loopback port that listens and never answers: all it shows is whether a connection came.
class SilentListener {
  public:
    SilentListener() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        // The port stays zero, which makes the kernel pick a free one; getsockname then writes the
        // chosen port back into the same address.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(fd_, 4);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(fd_); }
    // The destructor closes the descriptor, so a copy would close it a second time, perhaps after
    // the number had been reused.
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The kernel takes the connection whether or not it is accepted.
    bool connectedWithin(int ms) const {
        // On a listening socket POLLIN means that a connection is waiting in the queue. A poll
        // result of 1 is that event, and 0 means the time ran out.
        pollfd waiting{.fd = fd_, .events = POLLIN, .revents = 0};
        return ::poll(&waiting, 1, ms) == 1;
    }

  private:
    int fd_;
    int port_ = 0;
};

// A loopback address where nothing listens: a port listened on and closed again.
std::string deadUrl() {
    // The temporary lives until the end of the return expression: url() reads the port first, then
    // the destructor closes it.
    return SilentListener().url("/nobody");
}

class CurlNetworkTest : public ::testing::Test {
  protected:
    // Runs the loop's network step until `count` completions have arrived.
    void runUntil(std::size_t count) {
        // The bound on the rounds turns a completion that does not come into a failed assertion
        // instead of an endless loop.
        for (int round = 0; round < 10'000 && responses.size() < count; ++round) {
            network.wait(100);
            network.pump();
        }
        // One pump may deliver several completions, so equality also catches more of them than
        // were asked for.
        ASSERT_EQ(responses.size(), count);
    }

    engine::network::Callback keep() {
        // Stores a copy, so the responses can be read after the callback has returned. The lambda
        // holds `this`, so it must not run after the fixture is gone.
        return [this](const Response& r) { responses.push_back(r); };
    }

    // Declared before the network, so it is destroyed after it and the network does not outlive
    // the server it talks to.
    testsupport::LoopbackServer server{routes};
    CurlNetwork network;
    std::vector<Response> responses;
};

// A plain request counts a reply of any status as a success: isError stays false for 500 and 404,
// and the caller has to look at the status.
TEST_F(CurlNetworkTest, RepliesOfAnyStatusArriveAsReplies) {
    struct Case {
        std::string path;
        long status;
        std::string text;
    };
    const Case cases[] = {
        {"/ok", 200, "hello"},
        {"/fail", 500, "<html>server error</html>"},
        {"/missing", 404, "not here"},
        {"/to-ok", 302, ""},
    };
    for (const auto& c : cases) {
        // The network and the list are shared by the cases; without clearing, runUntil(1) would
        // return at once with the previous case's response.
        responses.clear();
        network.get(server.url(c.path), keep());
        runUntil(1);
        const Response& r = responses[0];
        EXPECT_FALSE(r.isError) << c.path << ": " << r.error;
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.text, c.text) << c.path;
        // The response names the address that was asked for, also for /to-ok, where the reply
        // points elsewhere.
        EXPECT_EQ(r.url, server.url(c.path));
    }
}

TEST_F(CurlNetworkTest, FailuresArriveAsErrorEventsOnTheLoop) {
    struct Case {
        std::string name;
        std::string url;
        std::string errorPart;
        // Set only for the redirect to a file address: unfollowed, that reply would arrive as an
        // ordinary 302 and not as an error.
        bool follow = false;
    };
    const Case cases[] = {
        {"no listener", deadUrl(), "connect"},
        {"file address", "file:///etc/passwd", "\"file\" not supported"},
        {"redirect to a file address", server.url("/to-file"), "\"file\" not supported", true},
        {"reply over the cap", server.url("/big"), "larger than"},
        {"streamed reply over the cap", server.url("/big-chunked"), "larger than"},
        {"unknown method", "", "unsupported method"},
    };
    engine::network::CurlNetwork::Limits limits;
    // Half the size of both big replies, so each crosses the cap, one with its length announced
    // and one without.
    limits.maxReplyBytes = 1'000'000;
    network.setLimits(limits);
    for (const auto& c : cases) {
        responses.clear();
        // This case goes through request(), which takes the method as a string; its url field
        // stays empty because the address is built here.
        if (c.name == "unknown method") {
            network.request("PATCH", server.url("/ok"), {}, keep());
        } else {
            network.send({.url = c.url, .followRedirects = c.follow}, keep());
        }
        // Even a failure that could be known at once, such as an unsupported method, must wait for
        // the loop, so a caller's code after the send runs before its callback.
        EXPECT_TRUE(responses.empty()) << c.name << ": completed inside send";
        runUntil(1);
        const Response& r = responses[0];
        EXPECT_TRUE(r.isError) << c.name;
        // No partial body is handed over, even where part of the reply had arrived before the cap
        // was crossed.
        EXPECT_TRUE(r.text.empty()) << c.name;
        EXPECT_FALSE(r.error.empty()) << c.name;
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.name << ": " << r.error;
    }
}

// A request's query may carry a password or a receipt: a redirect to plain http elsewhere must
// not take it there. Web pages follow redirects, as a browser does.
TEST_F(CurlNetworkTest, OnlyRequestsThatAskForItFollowARedirect) {
    // Atomic because the server's handler raises it on another thread while the test reads it.
    std::atomic<int> caught{0};
    testsupport::LoopbackServer elsewhere(
        [&caught](testsupport::LoopbackServer&, httplib::Server& http) {
            http.Get("/catch", [&caught](const httplib::Request&, httplib::Response& res) {
                ++caught;
                res.set_content("caught", "text/plain");
            });
        });
    const std::string away = server.url(
        "/redirect?" + engine::network::formEncode({{"to", elsewhere.url("/catch?password=abc")}}));
    struct Case {
        std::string name;
        std::string url;
        bool follow;
        long status;
        std::string text;
    };
    const Case cases[] = {
        {"request to plain http elsewhere", away, false, 302, ""},
        {"request within its host", server.url("/to-ok"), false, 302, ""},
        {"web page to plain http elsewhere", away, true, 200, "caught"},
        {"web page within its host", server.url("/to-ok"), true, 200, "hello"},
    };
    for (const auto& c : cases) {
        responses.clear();
        // The count runs on across the cases, so each one is measured against its own start.
        const int before = caught;
        network.send({.url = c.url, .followRedirects = c.follow}, keep());
        runUntil(1);
        EXPECT_FALSE(responses[0].isError) << c.name << ": " << responses[0].error;
        EXPECT_EQ(responses[0].status, c.status) << c.name;
        EXPECT_EQ(responses[0].text, c.text) << c.name;
        // Only the followed redirect to the other server may reach /catch. The 302 status alone
        // would not show that the second server was left alone.
        EXPECT_EQ(caught, before + (c.follow && c.url == away ? 1 : 0)) << c.name;
    }
}

TEST_F(CurlNetworkTest, ReplySlowerThanTheTimeOutIsAnError) {
    // The connection is made quickly and the handler then holds the reply, so it is the total
    // limit of 200 ms that runs out, not the 2,000 ms for connecting.
    network.setLimits({.connectTimeoutMs = 2'000, .totalTimeoutMs = 200, .maxReplyBytes = 1000});
    network.get(server.url("/held"), keep());
    runUntil(1);
    EXPECT_TRUE(responses[0].isError);
    // Leaves out the first letter so that both "Timed out" and "timed out" match.
    EXPECT_NE(responses[0].error.find("imed out"), std::string::npos) << responses[0].error;
}

TEST_F(CurlNetworkTest, CallbacksRunInArrivalOrderAndSurviveAThrowingOne) {
    std::vector<std::string> order;
    // Sent first but held back by its handler, so it can only complete after the second request's
    // callback has released it. The expected order therefore tells arrival order from sending
    // order.
    network.get(server.url("/held"), [&](const Response& r) { order.push_back(r.text); });
    network.get(server.url("/ok"), [&](const Response& r) {
        order.push_back(r.text);
        // Released before the throw, since nothing after the throw runs and the held request would
        // stay blocked.
        server.release();
        throw std::runtime_error("a failing callback");
    });
    EXPECT_TRUE(network.busy());
    // These callbacks fill `order` and not `responses`, so runUntil cannot count them.
    for (int round = 0; round < 10'000 && order.size() < 2; ++round) {
        network.wait(100);
        network.pump();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"hello", "held"}));
    EXPECT_FALSE(network.busy());
}

// The app's turn goes on after a send, and the request is already on its way meanwhile.
TEST_F(CurlNetworkTest, ARequestSetsOutWhenItIsSentNotAtTheLoopsNextStep) {
    SilentListener listener;
    network.setLimits({.connectTimeoutMs = 2'000, .totalTimeoutMs = 300, .maxReplyBytes = 1000});
    network.get(listener.url("/silent"), keep());
    // Neither wait nor pump has been called yet, so the connection must have been started by the
    // send itself.
    EXPECT_TRUE(listener.connectedWithin(2'000));
    // The request may already have run out of time here, but its callback still waits for a pump.
    EXPECT_TRUE(responses.empty());
    // The listener sends no reply, so the request ends through its total limit of 300 ms.
    runUntil(1);
    EXPECT_TRUE(responses[0].isError);
}

TEST_F(CurlNetworkTest, RequestCarriesMethodParametersAndHeaders) {
    // The values hold a space, the separators `&` and `=`, and a letter of two UTF-8 bytes:
    // unencoded, `b&c=d` would read as a further parameter.
    engine::network::Params params = {{"message", "a b&c=d"}, {"name", "Zoë"}};
    network.request("POST", server.url("/echo"), params, keep());
    network.request("GET", server.url("/echo"), {{"name", "x y"}}, keep());
    network.request("DELETE", server.url("/echo"), {{"id", "42"}}, keep());
    engine::network::Request withAgent;
    withAgent.url = server.url("/echo?name=z");
    withAgent.headers = {"User-Agent: Phone/1.0"};
    network.send(withAgent, keep());
    runUntil(4);
    std::vector<std::string> texts;
    for (const auto& r : responses) {
        texts.push_back(r.text);
    }
    // Four requests are under way at once and may finish in any order, so the texts are sorted
    // before they are compared.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "application/x-www-form-urlencoded|message=a%20b%26c%3Dd&name=Zo%C3%AB",
                         "deleted 42", "x y|", "z|Phone/1.0"}));
}

TEST_F(CurlNetworkTest, HeaderWithALineBreakIsRefused) {
    engine::network::Request request;
    request.url = server.url("/ok");
    // Sent as it stands, this one entry would become two header lines. The refusal arrives through
    // the callback like other failures.
    request.headers = {"X-A: 1\r\nX-B: 2"};
    network.send(request, keep());
    runUntil(1);
    EXPECT_TRUE(responses[0].isError);
}

class CurlDownloadTest : public CurlNetworkTest {
  protected:
    // GoogleTest builds a new fixture for each test, so each starts with its own call to freshDir.
    std::filesystem::path dir = testsupport::freshDir("download");

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            out.push_back(entry.path().filename().string());
        }
        // A directory iterator gives its entries in no specified order.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(CurlDownloadTest, CompleteReplyReplacesTheFile) {
    ASSERT_TRUE(engine::files::writeFile(dir / "ad.png", "old"));
    network.download(server.url("/ok"), dir, "ad.png", keep());
    runUntil(1);
    ASSERT_FALSE(responses[0].isError) << responses[0].error;
    EXPECT_EQ(responses[0].file, dir / "ad.png");
    EXPECT_EQ(engine::files::readFile(dir / "ad.png"), "hello");
    // The listing shows that no temporary file was left beside the finished one.
    EXPECT_EQ(names(), (std::vector<std::string>{"ad.png"}));
}

TEST_F(CurlDownloadTest, FailedDownloadKeepsTheOldFileAndLeavesNoPart) {
    ASSERT_TRUE(engine::files::writeFile(dir / "ad.png", "old"));
    engine::network::CurlNetwork::Limits limits;
    limits.maxReplyBytes = 1'000'000;
    network.setLimits(limits);
    // Three ways to fail: an error status, a cap crossed in the middle of the body, and no
    // connection. Unlike a plain get, a download treats 404 as an error, so the error page does
    // not replace the file.
    const std::string urls[] = {server.url("/missing"), server.url("/big-chunked"), deadUrl()};
    for (const auto& url : urls) {
        responses.clear();
        network.download(url, dir, "ad.png", keep());
        runUntil(1);
        EXPECT_TRUE(responses[0].isError) << url;
        EXPECT_EQ(engine::files::readFile(dir / "ad.png"), "old") << url;
        EXPECT_EQ(names(), (std::vector<std::string>{"ad.png"})) << url;
    }
}

TEST_F(CurlDownloadTest, NameLeavingTheDirectoryIsRefused) {
    // A relative way out, an absolute path and an empty name, which would stand for the directory
    // itself.
    for (const std::string name : {"../escape.png", "/tmp/escape.png", ""}) {
        responses.clear();
        network.download(server.url("/ok"), dir, name, keep());
        runUntil(1);
        EXPECT_TRUE(responses[0].isError) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "escape.png"));
    EXPECT_TRUE(names().empty());
}

TEST(CurlNetworkInRuntime, CompletionsArriveFromTheLoopStep) {
    testsupport::LoopbackServer server{routes};
    engine::testing::Harness harness;
    auto& curl =
        harness.runtime().install<engine::network::Network>(std::make_unique<CurlNetwork>());
    std::vector<std::string> texts;
    engine::network::current().get(server.url("/ok"),
                                   [&](const Response& r) { texts.push_back(r.text); });
    EXPECT_TRUE(harness.runtime().servicesBusy());
    for (int round = 0; round < 10'000 && texts.empty(); ++round) {
        // Waiting belongs to CurlNetwork, so the installed interface is cast back to it. The
        // callback is then left to update(), with no direct call to pump.
        static_cast<CurlNetwork&>(curl).wait(100);
        harness.runtime().update();
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"hello"}));
    EXPECT_FALSE(harness.runtime().servicesBusy());
}

}  // namespace
