/*
 * Turns the arguments of get(), request() and download() into a Request and passes it to send().
 * The helpers encode parameters as a form, report what is wrong with a request and tell where a
 * download goes. A download must pass checkRequest() before downloadPath() is called for it.
 */
#include "engine/network.hpp"

#include <stdexcept>

#include "engine/files.hpp"

namespace engine::network {

void Network::get(std::string url, Callback done) {
    Request request;
    request.url = std::move(url);
    send(std::move(request), std::move(done));
}

void Network::request(std::string method, std::string url, const Params& params, Callback done) {
    Request request;
    request.method = std::move(method);
    request.url = std::move(url);
    if (request.method == "POST") {
        request.body = formEncode(params);
        request.headers.push_back("Content-Type: application/x-www-form-urlencoded");
    } else if (!params.empty()) {
        // Joins a query already in the address: "/a?x=1" with y=2 becomes "/a?x=1&y=2".
        request.url += request.url.find('?') == std::string::npos ? '?' : '&';
        request.url += formEncode(params);
    }
    send(std::move(request), std::move(done));
}

void Network::download(std::string url, std::filesystem::path dir, std::string name,
                       Callback done) {
    Request request;
    request.url = std::move(url);
    request.downloadDir = std::move(dir);
    request.downloadName = std::move(name);
    send(std::move(request), std::move(done));
}

Network& current() {
    auto* network = runtime().find<Network>();
    if (network == nullptr) {
        throw std::logic_error("no network installed");
    }
    return *network;
}

namespace {

// Escapes byte by byte, so a UTF-8 "é" becomes "%C3%A9", and a space becomes "%20", not "+".
void appendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        // char may be signed; unsigned, the shift below gives an index from 0 to 15 for bytes
        // above 127 too.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~';
        if (unreserved) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0f]);
        }
    }
}

}  // namespace

std::string formEncode(const Params& params) {
    std::string out;
    for (const auto& [name, value] : params) {
        // Even a pair of empty strings adds "=", so out is empty only before the first pair.
        if (!out.empty()) {
            out.push_back('&');
        }
        appendEscaped(out, name);
        out.push_back('=');
        appendEscaped(out, value);
    }
    return out;
}

// Returns the first problem found, or an empty string when the request passes.
std::string checkRequest(const Request& request) {
    if (request.method != "GET" && request.method != "POST" && request.method != "DELETE") {
        return "unsupported method " + request.method;
    }
    for (const auto& header : request.headers) {
        // A line break would end the header early and make the rest of its text a header of its
        // own.
        if (header.find_first_of("\r\n") != std::string::npos) {
            return "header with a line break";
        }
    }
    if (isDownload(request)) {
        if (request.downloadDir.empty()) {
            return "download without a directory";
        }
        if (!files::insideDir(request.downloadDir, request.downloadName)) {
            return "download name leaves its directory: " + request.downloadName;
        }
    }
    return {};
}

bool isDownload(const Request& request) {
    // One field is enough, so checkRequest() can refuse a half-filled download instead of letting
    // it pass as a plain request.
    return !request.downloadDir.empty() || !request.downloadName.empty();
}

std::filesystem::path downloadPath(const Request& request) {
    // Dereferenced untested: insideDir() gives nothing for an empty or outside name, which
    // checkRequest() has to rule out first.
    return *files::insideDir(request.downloadDir, request.downloadName);
}

bool isSuccess(long status) {
    return status >= 200 && status <= 299;
}

}  // namespace engine::network
