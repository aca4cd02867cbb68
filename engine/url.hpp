#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::native {

// An absolute address split into its parts. Scheme and host are lower case; the port is the
// scheme's own (80, 443) when the address names none; a user name before the host is dropped.
struct UrlParts {
    std::string scheme, host;
    int port = 0;
    std::string path, query, fragment;
};
// Nothing for an address without a scheme and "//" host, or with a port that is not a number.
std::optional<UrlParts> parseUrl(std::string_view url);
// True when both addresses parse and agree in scheme, host and port.
bool sameOrigin(std::string_view a, std::string_view b);

// Every byte but ASCII letters, digits and the characters in keep as "%" and two upper-case
// hexadecimal digits.
std::string percentEncode(std::string_view text, std::string_view keep);
// A form-encoded name or value (application/x-www-form-urlencoded): a line feed not already after a
// carriage return becomes CR LF, every byte but an ASCII letter, digit or blank "%" and two
// upper-case hexadecimal digits, and blanks "+". percentDecode with Plus::Blank reads it back.
std::string formEncode(std::string_view text);

// How a "+" reads: a blank in form-encoded query names and values, itself in paths and every
// other part of an address.
enum class Plus { Itself, Blank };
// Every "%" with two hexadecimal digits becomes that byte; any other "%" stays as it is.
std::string percentDecode(std::string_view text, Plus plus);

// True for the addresses the system may open: http, https and mailto, with no blank or control
// character in them. Everything else (file:, javascript:, data:, ...) is refused.
bool isOpenableUrl(std::string_view url);

// The values of an HTML form as a browser sends them (application/x-www-form-urlencoded, UTF-8):
// each name and value form-encoded, name=value pairs joined by "&".
std::string formUrlEncode(const std::vector<std::pair<std::string, std::string>>& values);

// The command that opens an address on the desktop, run without a shell: xdg-open with the
// address as its one argument.
std::vector<std::string> openCommand(const std::string& url);

// Hands the address to the system's browser or mail program. False when the address is refused
// or nothing could be started. Every address is recorded; only after useDesktopOpener() is
// anything started, so tests start nothing.
bool openURL(const std::string& url);
void useDesktopOpener();

struct UrlRecord {
    std::vector<std::string> opened;
    std::vector<std::string> refused;
};
// What openURL was asked on the current runtime.
const UrlRecord& urlRecord();

// The mail composer, through a mailto: address with every part escaped.
struct MailMessage {
    std::vector<std::string> to, cc, bcc;
    std::string subject, body;
};
std::string mailtoUrl(const MailMessage& message);
bool showMailComposer(const MailMessage& message);

}  // namespace engine::native
