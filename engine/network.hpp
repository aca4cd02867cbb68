#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/runtime.hpp"

namespace engine::network {

// Named values of a request, in the order given.
using Params = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method = "GET";        // GET, POST or DELETE
    std::string url;                   // http or https only
    std::string body;                  // sent with POST
    std::vector<std::string> headers;  // "Name: value"
    // A download: the reply goes to the file `downloadName` in `downloadDir` instead of the text.
    std::filesystem::path downloadDir;
    std::string downloadName;
    // Redirects (http and https, up to 10) are followed only when asked, as web pages are; any
    // other request takes a 3xx reply as it stands, so its query never goes on to another host
    // or in the clear.
    bool followRedirects = false;
};

// The completion event. A reply of any HTTP status is a reply; `isError` means no usable reply
// came (no connection, time-out, refused address, reply over the size cap, file not written).
struct Response {
    std::string url;
    std::string text;
    long status = 0;
    bool isError = false;
    std::string error;           // why, when isError
    std::filesystem::path file;  // the file written, for a download
};

using Callback = std::function<void(const Response&)>;

// The HTTP client. Completions run on the loop, from pump(), each through engine::guarded, in the
// order the replies arrive; never from inside send().
class Network : public Service {
  public:
    virtual void send(Request request, Callback done) = 0;

    // Blocks until a transfer has something to do or `maxMs` pass: the loop's sleep while
    // replies are awaited. wake() ends it early and may be called from any thread.
    virtual void wait(int maxMs) = 0;
    virtual void wake() = 0;

    void get(std::string url, Callback done);
    // A request by method with parameters: in the query for GET and DELETE, the form body for POST.
    void request(std::string method, std::string url, const Params& params, Callback done);
    // A GET whose reply (2xx only) replaces the file `name` in `dir`, complete or not at all.
    void download(std::string url, std::filesystem::path dir, std::string name, Callback done);
};

// The network installed in the current runtime; throws when none is.
Network& current();

// application/x-www-form-urlencoded text of the parameters.
std::string formEncode(const Params& params);

// Why the request cannot be sent as it stands, or the empty text when it can: an unknown method,
// a header with a line break, a download name that leaves its directory.
std::string checkRequest(const Request& request);

bool isDownload(const Request& request);
// The file a download writes; call only for a download that checkRequest accepted.
std::filesystem::path downloadPath(const Request& request);

// True for HTTP statuses 200 to 299.
bool isSuccess(long status);

}  // namespace engine::network
