#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::native {

// True for the addresses the system may open: http, https and mailto, with no blank or control
// character in them. Everything else (file:, javascript:, data:, ...) is refused.
bool isOpenableUrl(std::string_view url);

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
