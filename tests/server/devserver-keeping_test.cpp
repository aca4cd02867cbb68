// What the development server keeps as it answers: the world files a request changed, a bounded
// request list, and room for a burst of clients waiting to connect.
#include "server/devserver.hpp"
#include "server/world.hpp"

#include "protocol/request.hpp"
#include "tests/support/devserver_run.hpp"
#include "tests/support/paths.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> names;
    if (fs::is_directory(dir)) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.insert(entry.path().filename().string());
        }
    }
    return names;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each action against a fresh save directory, which then holds the files of the parts it
// changed and none of those it only read.
TEST(WorldFiles, ARequestWritesOnlyThePartsItChanged) {
    struct Case {
        const char* action;
        protocol::Params params;
        std::set<std::string> written;
        std::set<std::string> notWritten;
    };
    const std::vector<Case> cases = {
        {"api/get_user", {}, {}, {"users.json", "rules.json", "content.json"}},
        {"api/get_content", {}, {}, {"content.json", "users.json"}},
        {"api/rakkle",
         {},
         {"users.json", "moor.json"},
         {"rules.json", "content.json", "adconfig.json"}},
    };
    for (const auto& c : cases) {
        const std::string dir = testsupport::freshDir("changed-parts") + "/world";
        {
            testsupport::DevServerRun run(dir);
            EXPECT_EQ(run.payload(c.action, c.params)["success"], 1) << c.action;
        }
        auto files = filesIn(dir);
        for (const auto& name : c.written) {
            EXPECT_TRUE(files.contains(name)) << c.action << " did not write " << name;
        }
        for (const auto& name : c.notWritten) {
            EXPECT_FALSE(files.contains(name)) << c.action << " wrote " << name;
        }
        EXPECT_FALSE(files.contains("users.json.tmp")) << c.action;
    }
}

// A write is done beside the file and renamed over it: when the write beside fails, the file
// keeps its former text, the memory keeps the change, and the next write brings it out.
TEST(WorldFiles, AFailedWriteLeavesTheFileAsItWas) {
    const std::string dir = testsupport::freshDir("failed-write") + "/world";
    devserver::World world(devserver::World::shippedSeedDir(), dir);
    devserver::WorldFiles files(world);
    auto change = [&world](int money) {
        world.part("users")["1"]["user_data"]["money"] = money;
        world.touch();
        EXPECT_TRUE(world.finishAction());
        return world.takeChanges();
    };
    files.write(change(111));
    const std::string users = dir + "/users.json";
    const std::string before = fileText(users);
    ASSERT_NE(before.find("111"), std::string::npos);

    fs::create_directory(users + ".tmp");  // the write beside cannot open its file
    EXPECT_THROW(files.write(change(222)), std::runtime_error);
    EXPECT_EQ(fileText(users), before);
    EXPECT_EQ(world.parts()["users"]["1"]["user_data"]["money"], 222);

    fs::remove(users + ".tmp");
    files.write(change(333));
    EXPECT_NE(fileText(users).find("333"), std::string::npos);
}

// An action that only reads the world keeps nothing to write, and without a save directory
// nothing is ever taken.
TEST(WorldFiles, OnlyTouchingActionsLeaveChanges) {
    const std::string dir = testsupport::freshDir("untouched") + "/world";
    devserver::World kept(devserver::World::shippedSeedDir(), dir);
    kept.part("users");
    EXPECT_FALSE(kept.finishAction());
    EXPECT_TRUE(kept.takeChanges().parts.empty());

    devserver::World inMemory(devserver::World::shippedSeedDir(), "");
    inMemory.part("users")["1"]["user_data"]["money"] = 1;
    inMemory.touch();
    EXPECT_TRUE(inMemory.finishAction());
    EXPECT_TRUE(inMemory.takeChanges().parts.empty());
}

class RequestLog : public ::testing::Test {
  protected:
    RequestLog() : server_(options()), client_("127.0.0.1", server_.start()) {}

    static devserver::Options options() {
        devserver::Options options;
        options.port = 0;
        options.requestLog = 3;
        return options;
    }
    nlohmann::json listed() {
        auto result = client_.Get("/_control/requests", {},
                                  {{devserver::kControlTokenHeader, server_.controlToken()}});
        EXPECT_TRUE(result);
        return result ? nlohmann::json::parse(result->body) : nullptr;
    }

    devserver::DevServer server_;
    httplib::Client client_;
};

TEST_F(RequestLog, KeepsTheLatestRequestsUpToItsSize) {
    for (const char* page : {"howto", "twitter", "howto", "twitter", "howto"}) {
        ASSERT_TRUE(client_.Get(std::string("/") + page));
    }
    auto requests = listed();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0]["seq"], 3);
    EXPECT_EQ(requests[0]["path"], "howto");
    EXPECT_EQ(requests[2]["seq"], 5);

    ASSERT_TRUE(client_.Get("/_control/reset", {},
                            {{devserver::kControlTokenHeader, server_.controlToken()}}));
    ASSERT_TRUE(client_.Get("/twitter"));
    requests = listed();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["seq"], 1);
}

int connectTo(int port) {
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    // Only a bound on a connect that would otherwise wait for the kernel's retries.
    timeval bound{5, 0};
    setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(sock);
        return -1;
    }
    return sock;
}

std::string answerOn(int sock) {
    const std::string request = "GET /howto HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (::send(sock, request.data(), request.size(), MSG_NOSIGNAL) < 0) {
        return "";
    }
    char head[16] = {};
    ssize_t got = ::recv(sock, head, sizeof head - 1, MSG_WAITALL);
    return got > 0 ? std::string(head, static_cast<std::size_t>(got)) : "";
}

// 128 clients connect before the server takes any of them, and every one is answered.
TEST(ListenBacklog, ABurstOfClientsConnectsAtOnceAndIsAnswered) {
    devserver::Options options;
    options.port = 0;
    devserver::DevServer server(options);
    const int port = server.bind();
    std::vector<int> socks;
    for (int i = 0; i < 128; ++i) {
        socks.push_back(connectTo(port));
        ASSERT_GE(socks.back(), 0) << "connection " << i << " was not taken";
    }
    std::thread serving([&server] { server.serve(); });
    int answered = 0;
    for (int sock : socks) {
        answered += answerOn(sock).starts_with("HTTP/1.1 200") ? 1 : 0;
        ::close(sock);
    }
    EXPECT_EQ(answered, 128);
    server.stop();
    serving.join();
}

}  // namespace
