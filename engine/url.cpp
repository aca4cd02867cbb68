/*
 * Takes addresses apart, escapes text for them and hands them to the desktop's opener. Parsing
 * cuts an address from the outside in: scheme, authority, then fragment and query off the rest.
 * The encoders build on percentEncode, each with its own set of characters kept, and the mail
 * composer makes a mailto: address from them and passes it to openURL like any other. openURL
 * checks and records each address in a service kept on the current runtime, and starts a process
 * just when the desktop opener was switched on there.
 */
#include "engine/url.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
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

// Made on first use and owned by the runtime, so each runtime has its own record and its own
// desktop switch.
UrlService& service() {
    if (auto* s = runtime().find<UrlService>()) {
        return *s;
    }
    return runtime().install(std::make_unique<UrlService>());
}

// The prefix must be given in lower case, as only the text is folded.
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
        // The pointers borrow the strings of command, which stay alive through the call below. The
        // cast is there because the interface takes non-const pointers; the list has to end with a
        // null one.
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // A failure is the caller's to show: the player tapped something that now does nothing.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    // A child that nobody waits for would stay as a zombie, and waiting here would block the
    // caller. True therefore says that the program started, not that it succeeded.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

// Mail addresses keep their "@"; everything that could end a field is escaped.
std::string addresses(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& address : list) {
        // A comma inside an address becomes %2C, so the plain commas are the separators between
        // addresses.
        out += (out.empty() ? "" : ",") + percentEncode(address, "-._~@");
    }
    return out;
}

// Line breaks in a mail body are CR LF, as mailto asks.
std::string crlf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a line feed without a carriage return before it gets one: "a\nb" gains a byte,
        // "a\r\nb" stays as it is.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out += '\r';
        }
        out += text[i];
    }
    return out;
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // The character functions are undefined for negative values, which a plain char above 0x7F
        // can have; hence the cast through unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool isSchemeText(std::string_view scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0]))) {
        return false;
    }
    return std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    // The -1 tells percentDecode that the character is no hexadecimal digit.
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

int defaultPort(std::string_view scheme) {
    if (scheme == "http") {
        return 80;
    }
    // Zero stands for a scheme without a port known here.
    return scheme == "https" ? 443 : 0;
}

std::optional<int> portNumber(std::string_view text) {
    // At most five digits keeps std::stoi from overflowing, and the digit check keeps out signs
    // and blanks. "00080" reads as 80, while "0" and "65536" give nothing.
    if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        })) {
        return std::nullopt;
    }
    int port = std::stoi(std::string(text));
    return port >= 1 && port <= 65535 ? std::optional<int>(port) : std::nullopt;
}

}  // namespace

std::string percentEncode(std::string_view text, std::string_view keep) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        // The test for ASCII comes first because isalnum depends on the locale above 0x7F. Text is
        // taken byte by byte, so a two-byte UTF-8 letter becomes two escapes.
        if ((u < 0x80 && std::isalnum(u) != 0) || keep.find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 0xF];
        }
    }
    return out;
}

std::string formEncode(std::string_view text) {
    // Blanks pass through the encoding and turn into "+" afterwards, when a real "+" is already
    // %2B: "a b+c" gives "a+b%2Bc".
    std::string out = percentEncode(crlf(std::string(text)), " ");
    std::replace(out.begin(), out.end(), ' ', '+');
    return out;
}

std::string percentDecode(std::string_view text, Plus plus) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+' && plus == Plus::Blank) {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, an "A". The result is not decoded again, so "%2541"
            // ends as "%41".
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<UrlParts> parseUrl(std::string_view url) {
    auto colon = url.find("://");
    if (colon == std::string_view::npos || !isSchemeText(url.substr(0, colon))) {
        return std::nullopt;
    }
    UrlParts parts;
    parts.scheme = lowerCase(url.substr(0, colon));
    std::string_view rest = url.substr(colon + 3);
    // A backslash ends the host as a browser reads it.
    auto authorityEnd = rest.find_first_of("/?#\\");
    std::string_view authority = rest.substr(0, authorityEnd);
    rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    // "http://trusted@elsewhere/" is a visit to elsewhere.
    if (auto at = authority.rfind('@'); at != std::string_view::npos) {
        // The last "@" counts, so one inside the user name does not end up in the host.
        authority = authority.substr(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    if (authority.starts_with('[')) {
        // The brackets keep the colons of an IPv6 host apart from the one before the port:
        // "[::1]:8080" gives the host "[::1]", brackets included, and the port 8080.
        auto close = authority.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        host = authority.substr(0, close + 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) {
            return std::nullopt;
        }
        port = after.empty() ? after : after.substr(1);
    } else if (auto c = authority.rfind(':'); c != std::string_view::npos) {
        host = authority.substr(0, c);
        port = authority.substr(c + 1);
    }
    if (host.empty()) {
        return std::nullopt;
    }
    parts.host = lowerCase(host);
    // An address ending its host with a bare colon is treated like one without a port.
    if (port.empty()) {
        parts.port = defaultPort(parts.scheme);
    } else if (auto number = portNumber(port)) {
        parts.port = *number;
    } else {
        return std::nullopt;
    }
    // The fragment comes off before the query, since a "?" after the "#" belongs to the fragment:
    // "/a?b#c?d" gives path "/a", query "b" and fragment "c?d".
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        parts.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (auto question = rest.find('?'); question != std::string_view::npos) {
        parts.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    parts.path = std::string(rest);
    return parts;
}

bool sameOrigin(std::string_view a, std::string_view b) {
    auto first = parseUrl(a);
    auto second = parseUrl(b);
    return first && second && first->scheme == second->scheme && first->host == second->host &&
           first->port == second->port;
}

bool isOpenableUrl(std::string_view url) {
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so unescaped UTF-8 is accepted.
        if (u <= 0x20 || u == 0x7F) {
            return false;
        }
    }
    for (std::string_view scheme : {"http://", "https://", "mailto:"}) {
        if (startsWithNoCase(url, scheme)) {
            // A bare scheme with nothing behind it is refused.
            return url.size() > scheme.size();
        }
    }
    return false;
}

std::string formUrlEncode(const std::vector<std::pair<std::string, std::string>>& values) {
    std::string out;
    for (const auto& [name, value] : values) {
        out += (out.empty() ? "" : "&") + formEncode(name) + "=" + formEncode(value);
    }
    return out;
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
    // Recorded before the start is tried, so an address whose program could not be started is
    // listed as opened too.
    s.record.opened.push_back(url);
    // Without the desktop opener the answer is true although nothing runs.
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
    // The first field present follows a "?" and the later ones an "&", whichever fields were left
    // empty.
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
