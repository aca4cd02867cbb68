#include "engine/url.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <thread>

#include "engine/runtime.hpp"

extern char** environ;

namespace engine::native {
namespace {

struct UrlService {
    UrlRecord record;
    bool desktop = false;
};

UrlService& service() {
    if (auto* s = runtime().find<UrlService>()) {
        return *s;
    }
    return runtime().install(std::make_unique<UrlService>());
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// Runs the command without a shell and reaps it when it ends.
bool spawn(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const auto& arg : command) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (status != 0) {
        std::fprintf(stderr, "cannot open the address: %s could not be started\n", argv[0]);
        return false;
    }
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

std::string percentEncode(std::string_view text, std::string_view keep) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) != 0 || keep.find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 0xF];
        }
    }
    return out;
}

// Mail addresses keep their "@"; everything that could end a field is escaped.
std::string addresses(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& address : list) {
        out += (out.empty() ? "" : ",") + percentEncode(address, "-._~@");
    }
    return out;
}

// Line breaks in a mail body are CR LF, as mailto asks.
std::string crlf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out += '\r';
        }
        out += text[i];
    }
    return out;
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) {
            return false;
        }
    }
    for (std::string_view scheme : {"http://", "https://", "mailto:"}) {
        if (startsWithNoCase(url, scheme)) {
            return url.size() > scheme.size();
        }
    }
    return false;
}

std::vector<std::string> openCommand(const std::string& url) {
    return {"xdg-open", url};
}

bool openURL(const std::string& url) {
    auto& s = service();
    if (!isOpenableUrl(url)) {
        s.record.refused.push_back(url);
        return false;
    }
    s.record.opened.push_back(url);
    return !s.desktop || spawn(openCommand(url));
}

void useDesktopOpener() {
    service().desktop = true;
}

const UrlRecord& urlRecord() {
    return service().record;
}

std::string mailtoUrl(const MailMessage& message) {
    std::string url = "mailto:" + addresses(message.to);
    std::vector<std::pair<const char*, std::string>> fields;
    if (!message.cc.empty()) {
        fields.emplace_back("cc", addresses(message.cc));
    }
    if (!message.bcc.empty()) {
        fields.emplace_back("bcc", addresses(message.bcc));
    }
    if (!message.subject.empty()) {
        fields.emplace_back("subject", percentEncode(message.subject, "-._~"));
    }
    if (!message.body.empty()) {
        fields.emplace_back("body", percentEncode(crlf(message.body), "-._~"));
    }
    char separator = '?';
    for (const auto& [name, value] : fields) {
        url += separator + std::string(name) + "=" + value;
        separator = '&';
    }
    return url;
}

bool showMailComposer(const MailMessage& message) {
    return openURL(mailtoUrl(message));
}

}  // namespace engine::native
