/*
 * Runs HTTP requests on a single libcurl multi handle without blocking the loop. A request is
 * checked, turned into a heap-held transfer and handed to libcurl, which starts on it at once; a
 * request that fails on the way is queued as a refusal instead. Replies gather in memory or in a
 * pending file as libcurl calls back. Results of both sorts reach their callbacks only from
 * pump(), so a callback never runs inside send(). The caller has to keep calling pump() for
 * transfers to advance, and may sleep in wait() between calls.
 */
#include "engine/curl/curl_network.hpp"

#include <curl/curl.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/files.hpp"
#include "engine/guard.hpp"

namespace engine::network {

namespace {

// The static is set on the first call only, and its result is kept: if libcurl fails to start,
// each later attempt to build a network throws the same error.
void initCurlOnce() {
    static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) {
        throw std::runtime_error(std::string("libcurl: ") + curl_easy_strerror(code));
    }
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

using Completion = std::pair<Callback, Response>;

}  // namespace

// configure() gives libcurl this struct's raw address for the write callback and the error buffer,
// so a Transfer must stay where it is until its handle is gone. Moving the unique_ptr that owns it
// is fine.
struct CurlNetwork::Transfer {
    Request request;
    Callback done;
    std::unique_ptr<curl_slist, ListDeleter> headers;
    std::optional<files::PendingFile> file;
    std::string text;
    std::size_t received = 0;
    std::size_t cap = 0;
    bool overCap = false;
    bool writeFailed = false;
    char errorText[CURL_ERROR_SIZE] = {};
    // Last, so the handle goes before the header list and buffers it points at.
    std::unique_ptr<CURL, EasyDeleter> easy;
};

struct CurlNetwork::State {
    CURLM* multi = nullptr;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;
    std::vector<Completion> refused;
};

namespace {

// Returning fewer bytes than were offered makes libcurl abort the transfer. The two flags record
// why, because libcurl itself reports just a write error; finish() reads them to choose the
// message. A reply of exactly cap bytes still passes.
std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<CurlNetwork::Transfer*>(user);
    const std::size_t n = size * count;
    transfer.received += n;
    if (transfer.received > transfer.cap) {
        transfer.overCap = true;
        return 0;
    }
    if (transfer.file) {
        if (!transfer.file->write({data, n})) {
            transfer.writeFailed = true;
            return 0;
        }
    } else {
        transfer.text.append(data, n);
    }
    return n;
}

// Sets every option of one transfer; the first failure is returned.
CURLcode configure(CurlNetwork::Transfer& t, const CurlNetwork::Limits& limits) {
    CURL* e = t.easy.get();
    const Request& r = t.request;
    CURLcode code = CURLE_OK;
    // After one failure the remaining calls do nothing, so code keeps the first error. Number
    // options need a real long or curl_off_t, since curl_easy_setopt is variadic and converts
    // nothing.
    auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK) {
            code = curl_easy_setopt(e, option, value);
        }
    };
    set(CURLOPT_URL, r.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
    set(CURLOPT_MAXREDIRS, 10L);
    set(CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    set(CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxReplyBytes));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_ERRORBUFFER, t.errorText);
    set(CURLOPT_WRITEFUNCTION, receive);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
    set(CURLOPT_PRIVATE, static_cast<void*>(&t));
    // The size is set before the body is copied, so a body holding zero bytes is copied whole
    // rather than up to the first one. A method other than these two leaves libcurl's default,
    // GET.
    if (r.method == "POST") {
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        set(CURLOPT_COPYPOSTFIELDS, r.body.c_str());
    } else if (r.method == "DELETE") {
        set(CURLOPT_CUSTOMREQUEST, "DELETE");
    }
    // libcurl doesn't copy this list, so the transfer has to own it for as long as the handle
    // lives.
    if (t.headers) {
        set(CURLOPT_HTTPHEADER, t.headers.get());
    }
    return code;
}

Response refusal(const Request& request, std::string why) {
    Response response;
    response.url = request.url;
    response.isError = true;
    response.error = std::move(why);
    return response;
}

// A status such as 404 is an error here only for a download, whose file is then left uncommitted.
// A text reply comes back with its status and body and no error, and the caller judges the status.
Completion finish(CurlNetwork::Transfer& t, CURLcode result) {
    Response response;
    response.url = t.request.url;
    if (curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &response.status) != CURLE_OK) {
        response.status = 0;
    }
    if (result == CURLE_OK && t.file) {
        if (!isSuccess(response.status)) {
            response.isError = true;
            response.error = "HTTP status " + std::to_string(response.status);
        } else if (!t.file->commit()) {
            response.isError = true;
            response.error = "cannot write the download file";
        } else {
            response.file = downloadPath(t.request);
        }
    } else if (result == CURLE_OK) {
        response.text = std::move(t.text);
    } else {
        response.isError = true;
        // There are two ways past the cap: libcurl stops early when the announced length is too
        // large, and receive() stops a reply that grows too large without having announced it.
        if (t.overCap || result == CURLE_FILESIZE_EXCEEDED) {
            response.error = "reply larger than " + std::to_string(t.cap) + " bytes";
        } else if (t.writeFailed) {
            response.error = "cannot write the download file";
        } else {
            response.error = t.errorText[0] != '\0' ? t.errorText : curl_easy_strerror(result);
        }
    }
    return {std::move(t.done), std::move(response)};
}

// Moves every transfer on as far as it goes without waiting; what finishes waits in the multi
// handle's messages for pump().
void drive(CURLM* multi) {
    int running = 0;
    if (CURLMcode code = curl_multi_perform(multi, &running); code != CURLM_OK) {
        std::fprintf(stderr, "libcurl: %s\n", curl_multi_strerror(code));
    }
}

}  // namespace

CurlNetwork::CurlNetwork() : CurlNetwork(Limits{}) {}

CurlNetwork::CurlNetwork(Limits limits) : limits_(limits), state_(std::make_unique<State>()) {
    initCurlOnce();
    state_->multi = curl_multi_init();
    if (state_->multi == nullptr) {
        throw std::runtime_error("libcurl: cannot create a multi handle");
    }
}

// Handles leave the multi handle before they are freed, and the multi handle goes last. Callbacks
// still waiting are dropped without being called.
CurlNetwork::~CurlNetwork() {
    for (auto& [easy, transfer] : state_->transfers) {
        curl_multi_remove_handle(state_->multi, easy);
    }
    state_->transfers.clear();
    curl_multi_cleanup(state_->multi);
}

void CurlNetwork::send(Request request, Callback done) {
    if (auto why = checkRequest(request); !why.empty()) {
        state_->refused.emplace_back(std::move(done), refusal(request, std::move(why)));
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    transfer->cap = limits_.maxReplyBytes;
    start(std::move(transfer));
}

void CurlNetwork::start(std::unique_ptr<Transfer> t) {
    const Request& r = t->request;
    if (isDownload(r)) {
        t->file.emplace(downloadPath(r), true);
        if (!t->file->isOpen()) {
            state_->refused.emplace_back(std::move(t->done),
                                         refusal(r, "cannot create the download file"));
            return;
        }
    }
    for (const auto& header : r.headers) {
        curl_slist* list = curl_slist_append(t->headers.get(), header.c_str());
        if (list == nullptr) {
            state_->refused.emplace_back(std::move(t->done),
                                         refusal(r, "out of memory for headers"));
            return;
        }
        // Appending to a non-empty list returns the same head, so ownership is released first; a
        // plain reset() would free the list it is about to hold.
        t->headers.release();
        t->headers.reset(list);
    }
    t->easy.reset(curl_easy_init());
    if (!t->easy) {
        state_->refused.emplace_back(std::move(t->done),
                                     refusal(r, "libcurl: cannot create a handle"));
        return;
    }
    if (CURLcode code = configure(*t, limits_); code != CURLE_OK) {
        state_->refused.emplace_back(std::move(t->done), refusal(r, curl_easy_strerror(code)));
        return;
    }
    if (CURLMcode code = curl_multi_add_handle(state_->multi, t->easy.get()); code != CURLM_OK) {
        state_->refused.emplace_back(std::move(t->done), refusal(r, curl_multi_strerror(code)));
        return;
    }
    // The key is read before the transfer is moved into the map, as t is empty afterwards.
    CURL* easy = t->easy.get();
    state_->transfers.emplace(easy, std::move(t));
    // It sets out now rather than at the loop's next step: its connection is opened, and to a
    // near server its request sent, while the app goes on with its turn.
    drive(state_->multi);
}

void CurlNetwork::pump() {
    // Refusals are delivered ahead of finished transfers. Taking the whole list also means that a
    // request refused during a callback below waits for the next pump.
    std::vector<Completion> ready = std::move(state_->refused);
    state_->refused.clear();
    drive(state_->multi);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(state_->multi, &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        auto it = state_->transfers.find(message->easy_handle);
        if (it == state_->transfers.end()) {
            continue;
        }
        // The result is copied first because removing the handle invalidates the message. The
        // handle must also leave the multi handle before erase() frees it.
        const CURLcode result = message->data.result;
        if (CURLMcode code = curl_multi_remove_handle(state_->multi, it->first); code != CURLM_OK) {
            std::fprintf(stderr, "libcurl: %s\n", curl_multi_strerror(code));
        }
        ready.push_back(finish(*it->second, result));
        state_->transfers.erase(it);
    }
    // Delivered after the bookkeeping, so a callback may send or even drop this network.
    for (auto& [done, response] : ready) {
        if (done) {
            guarded([&] { done(response); });
        }
    }
}

bool CurlNetwork::busy() const {
    return !state_->transfers.empty() || !state_->refused.empty();
}

void CurlNetwork::wait(int maxMs) {
    // A refusal is already deliverable and an idle network has nothing to wait for, so sleeping
    // would only delay the loop.
    if (!state_->refused.empty() || state_->transfers.empty()) {
        return;
    }
    if (CURLMcode code = curl_multi_poll(state_->multi, nullptr, 0, maxMs, nullptr);
        code != CURLM_OK) {
        std::fprintf(stderr, "libcurl: %s\n", curl_multi_strerror(code));
    }
}

// Ends a curl_multi_poll() in wait() early; libcurl allows this call from another thread.
void CurlNetwork::wake() {
    if (CURLMcode code = curl_multi_wakeup(state_->multi); code != CURLM_OK) {
        std::fprintf(stderr, "libcurl: %s\n", curl_multi_strerror(code));
    }
}

}  // namespace engine::network
