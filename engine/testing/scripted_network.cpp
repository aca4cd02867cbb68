/*
 * Answers requests from a table of prefixes. send() logs the request, picks its reply at once and
 * queues it with a due time; pump() turns the replies that are due into responses and calls their
 * callbacks. Even a reply without delay waits for a pump, and a delayed one also needs the clock
 * to be advanced.
 */
#include "engine/testing/scripted_network.hpp"

#include <algorithm>

#include "engine/files.hpp"
#include "engine/guard.hpp"

namespace engine::testing {

void ScriptedNetwork::script(std::string prefix, Reply reply) {
    auto it = std::find_if(scripts_.begin(), scripts_.end(),
                           [&](const auto& entry) { return entry.first == prefix; });
    if (it != scripts_.end()) {
        // Replies already queued hold their own copy, so the new script affects later sends alone.
        it->second = std::move(reply);
    } else {
        scripts_.emplace_back(std::move(prefix), std::move(reply));
    }
}

const ScriptedNetwork::Reply* ScriptedNetwork::scriptFor(const std::string& url) const {
    const Reply* best = nullptr;
    std::size_t bestLength = 0;
    for (const auto& [prefix, reply] : scripts_) {
        // The null test lets an empty prefix match, which serves as a fallback for everything.
        // With prefixes "ab" and "abc", "abcd" gets the reply of "abc".
        if (url.starts_with(prefix) && (best == nullptr || prefix.size() > bestLength)) {
            best = &reply;
            bestLength = prefix.size();
        }
    }
    return best;
}

void ScriptedNetwork::send(network::Request request, network::Callback done) {
    // Logged before any decision, so refused and silent requests are recorded too.
    requests_.push_back(request);
    Reply reply;
    // A request that fails this check gets the error even when a script matches it.
    if (auto why = network::checkRequest(request); !why.empty()) {
        reply.error = true;
        reply.text = why;
    } else if (const Reply* scripted = scriptFor(request.url)) {
        reply = *scripted;
    } else {
        reply.error = true;
        reply.text = "no script for " + request.url;
    }
    // A silent request is never queued: its callback is dropped uncalled and busy() does not count
    // it.
    if (reply.silent) {
        return;
    }
    pending_.push_back(
        {clock_.nowMs() + reply.delayMs, sent_++, std::move(request), std::move(done), reply});
}

namespace {

network::Response answer(const network::Request& request, const ScriptedNetwork::Reply& reply) {
    network::Response response;
    response.url = request.url;
    if (reply.error) {
        response.isError = true;
        response.error = reply.text;
        return response;
    }
    response.status = reply.status;
    // A failure status is no error for a plain request: 404 arrives as status and text. For a
    // download the same 404 sets isError and writes no file. A successful download's body goes to
    // the file, leaving the response's text empty.
    if (!network::isDownload(request)) {
        response.text = reply.text;
    } else if (!network::isSuccess(reply.status)) {
        response.isError = true;
        response.error = "HTTP status " + std::to_string(reply.status);
    } else if (!files::writeFile(network::downloadPath(request), reply.text, true)) {
        response.isError = true;
        response.error = "cannot write the download file";
    } else {
        response.file = network::downloadPath(request);
    }
    return response;
}

}  // namespace

void ScriptedNetwork::pump() {
    const double now = clock_.nowMs();
    // Replies not yet due stay in front in their order. One due exactly now counts as due.
    auto due = std::stable_partition(pending_.begin(), pending_.end(),
                                     [&](const Pending& p) { return p.dueMs > now; });
    std::vector<Pending> ready(std::make_move_iterator(due),
                               std::make_move_iterator(pending_.end()));
    // Removed before any callback runs, so a callback may send again; its reply waits for the next
    // pump even with no delay.
    pending_.erase(due, pending_.end());
    std::sort(ready.begin(), ready.end(), [](const Pending& a, const Pending& b) {
        // Replies due at the same time are delivered in the order they were sent.
        return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.order < b.order;
    });
    for (auto& p : ready) {
        const network::Response response = answer(p.request, p.reply);
        if (p.done) {
            guarded([&] { p.done(response); });
        }
    }
}

bool ScriptedNetwork::busy() const {
    return !pending_.empty();
}

std::vector<std::string> ScriptedNetwork::urls() const {
    std::vector<std::string> out;
    out.reserve(requests_.size());
    for (const auto& request : requests_) {
        out.push_back(request.url);
    }
    return out;
}

}  // namespace engine::testing
