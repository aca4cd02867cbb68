// The built drossmoor-devserver, run as the scripts run it.
#include "protocol/reply.hpp"
#include "protocol/request.hpp"
#include "tests/support/devserver_run.hpp"
#include "tests/support/paths.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

// POSIX leaves it to the program to declare this array; the constructor copies it so that the
// child inherits the test's environment.
extern char** environ;

namespace {

// Owns one running child process and the read end of a pipe on its standard output. Output is read
// in order and cannot be read twice, and once finish() has collected the exit code the child is
// gone.
class Binary {
  public:
    Binary(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
        int pipeEnds[2];
        // With close-on-exec on both ends, the child keeps only the copy that dup2 puts on its
        // standard output, because dup2 does not carry the flag over.
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        std::vector<std::string> argStore = {testsupport::binaryDir() + "/drossmoor-devserver"};
        argStore.insert(argStore.end(), args.begin(), args.end());
        // The extra settings go in ahead of the inherited ones, so a lookup that takes the first
        // match, as getenv commonly does, finds the test's value even when the shell has set the
        // same name.
        std::vector<std::string> envStore = extraEnv;
        for (char** e = environ; *e != nullptr; ++e) {
            envStore.emplace_back(*e);
        }
        auto argv = pointers(argStore);
        auto envp = pointers(envStore);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The child must hold the last write end. If this one stayed open, read() would never
        // report the end of the output and readThrough() would hang after the child exits.
        close(pipeEnds[1]);
        out_ = pipeEnds[0];
        if (failed != 0) {
            throw std::runtime_error("cannot start " + argStore[0]);
        }
    }
    ~Binary() {
        // finish() sets pid_ to -1, and kill(-1, ...) would signal every process the user may
        // signal, so this check must stay. Otherwise a failed assertion that leaves a test early
        // still stops the child and reaps it here.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
    }

    // Everything printed up to and including the line that starts with prefix (or to the end).
    std::string readThrough(const std::string& prefix) {
        std::string all, line;
        char c;
        // Reading byte by byte takes nothing beyond the matched line, so a later call carries on
        // at the next one. A buffered read could swallow output that the later call waits for.
        while (read(out_, &c, 1) == 1) {
            line += c;
            if (c == '\n') {
                all += line;
                if (line.rfind(prefix, 0) == 0) {
                    break;
                }
                line.clear();
            }
        }
        return all;
    }

    int port() {
        auto text = readThrough("listening on ");
        // The last colon is the one before the port, even if the host has colons of its own: text
        // ending in ":4312" and a newline gives 4312, as atoi stops at the newline. Text with no
        // colon gives -1.
        auto at = text.rfind(':');
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 1);
    }

    // The exit code, after SIGTERM when it still runs.
    int finish(bool terminate) {
        if (terminate) {
            kill(pid_, SIGTERM);
        }
        int status = 0;
        // Blocks until the child ends, so with terminate false the program has to exit by itself.
        // A child killed by a signal gives -1, which means that a 0 after SIGTERM shows the
        // program caught the signal and shut down in order.
        waitpid(pid_, &status, 0);
        // The id is free for reuse once the child is reaped, so the destructor must not signal it.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    // The list points into the strings themselves, so texts must not grow, move or go away before
    // the spawn. The closing null is how posix_spawn finds the end of both argv and envp.
    static std::vector<char*> pointers(std::vector<std::string>& texts) {
        std::vector<char*> list;
        for (auto& text : texts) {
            list.push_back(text.data());
        }
        list.push_back(nullptr);
        return list;
    }

    pid_t pid_ = -1;
    int out_ = -1;
};

// The request is signed with one salt and the reply checked with another, so a test can get either
// side wrong by itself. The timestamp goes in before signing and is covered by the signature.
protocol::CheckedReply ask(int port, const std::string& action, protocol::Params params,
                           const std::string& salt, const std::string& checkSalt) {
    httplib::Client client("127.0.0.1", port);
    params.emplace("ts", "1000");
    auto result = client.Get("/" + action + protocol::signedQuery(params, salt));
    if (!result) {
        return {};
    }
    return protocol::checkReply(result->body, checkSalt);
}

TEST(DevServerBinary, HelpAndBadCommandLines) {
    struct Case {
        std::vector<std::string> args;
        int exit;
    };
    // An unknown option or a missing value exits with 2; a well-formed option whose value cannot
    // be used exits with 1. The port 70000 is a number but lies above 65535.
    const Case cases[] = {
        {{"--help"}, 0},          {{"--port"}, 2},
        {{"--colour", "red"}, 2}, {{"--port", "http"}, 1},
        {{"--port", "70000"}, 1}, {{"--settings", "/nonexistent/drossmoor.json"}, 1},
    };
    for (const auto& c : cases) {
        Binary binary(c.args);
        // No line is expected to start with this character, so the call reads until the child
        // closes its output, and finish() then only has to collect the code.
        auto printed = binary.readThrough("\x01");
        EXPECT_EQ(binary.finish(false), c.exit) << c.args[0];
        if (c.exit == 0) {
            EXPECT_NE(printed.find(
                          "usage: drossmoor-devserver [--port N] [--settings FILE] [--world DIR]"),
                      std::string::npos);
        }
    }
}

TEST(DevServerBinary, RefusesAHostThatIsNotLoopback) {
    Binary binary({"--port", "0"}, {"DROSSMOOR_DEVSERVER_HOST=0.0.0.0"});
    EXPECT_EQ(binary.finish(false), 1);
}

TEST(DevServerBinary, AnswersSignedAndKeepsItsWorldInTheGivenDirectory) {
    auto world = testsupport::freshDir("binary-world");
    auto salt = testsupport::shippedSalt();
    Binary binary({"--port", "0", "--world", world});
    auto printed = binary.readThrough("listening on ");
    EXPECT_EQ(printed.find(salt), std::string::npos) << "the salt was printed";
    EXPECT_NE(printed.find("api_salt = ********"), std::string::npos);
    // The port comes from the text already in hand. Calling port() here would wait for a second
    // "listening on" line.
    int port = std::atoi(printed.c_str() + printed.rfind(':') + 1);
    ASSERT_GT(port, 0) << printed;

    auto content = ask(port, "api/get_content", {}, salt, salt);
    ASSERT_TRUE(content.ok()) << protocol::faultText(content.fault);
    EXPECT_EQ(content.payload["success"], 1);
    auto created =
        ask(port, "api/create_user", {{"user_name", "outsider"}, {"device_id", "d"}}, salt, salt);
    EXPECT_EQ(created.payload["success"], 1);
    // The server has to be gone before users.json is read, so that the file is in its final state.
    EXPECT_EQ(binary.finish(true), 0);

    std::ifstream users(world + "/users.json");
    std::stringstream text;
    text << users.rdbuf();
    EXPECT_NE(text.str().find("\"outsider\""), std::string::npos);
}

TEST(DevServerBinary, SignsWithTheSaltFromTheEnvironment) {
    Binary binary({"--port", "0"}, {"DROSSMOOR_API_SALT=envsalt123"});
    int port = binary.port();
    ASSERT_GT(port, 0);
    EXPECT_TRUE(ask(port, "api/get_content", {}, "envsalt123", "envsalt123").ok());
    auto shipped = testsupport::shippedSalt();
    // The request is good but the reply is checked with the shipped salt, so a bad signature here
    // shows that replies are signed with the salt from the environment too.
    EXPECT_EQ(ask(port, "api/get_content", {}, "envsalt123", shipped).fault,
              protocol::ReplyFault::badSignature);
    // The refusal of a wrongly signed request is itself signed with the server's salt, which is
    // why its error text can be read through the same check.
    EXPECT_EQ(ask(port, "api/get_content", {}, shipped, "envsalt123").payload["error"],
              "Bad request signature");
    EXPECT_EQ(binary.finish(true), 0);
}

}  // namespace
