// The browser's transport: each request goes out through the page's fetch (see
// slate_fetch_start in engine/platform/web/library_slate.js) and its completion comes back
// on the page's one thread, from where it is posted to the main queue like the curl
// transport's. The rules are the desktop's: the same time limit, answer size limit, request
// checks and error texts. What a browser cannot tell apart is noted where it is mapped.
#include "engine/net/http_client.h"
#include "engine/net/http_internal.h"

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

extern "C" {
// Starts request `id`; calls slate_fetch_done(id, ...) exactly once unless aborted first.
void slate_fetch_start(int id, const char* method, const char* url, const char* headersJson, const char* body,
                       int bodyLength, int timeoutMs, int maxBytes, int redirects);
void slate_fetch_abort(int id);
int slate_url_host(const char* url, char* out, int outSize);
}

namespace slate::net {

using detail::failure;

namespace {
// One request on its way; HttpClient::Job is this under the name the header declares.
struct Pending {
    virtual ~Pending() = default;
    Request request;
    HttpClient::Callback done;
    OwnerGuard owner;
    HttpClient* client = nullptr; // who aborts it on going away
    TaskQueue* queue = nullptr;   // the client's main queue
    std::atomic<int>* inFlight = nullptr;
};
} // namespace

struct HttpClient::Job : Pending {};

namespace {

// Requests on their way, by id. A client that goes away aborts its own.
std::map<int, std::unique_ptr<Pending>>& pending() {
    static std::map<int, std::unique_ptr<Pending>> jobs;
    return jobs;
}
int nextId = 1;

long orDefault(long v, long fallback) {
    return v > 0 ? std::min(v, Options::kMaxTimeoutMs) : fallback;
}

} // namespace

// Kinds as numbered by the page's script.
extern "C" EMSCRIPTEN_KEEPALIVE void slate_fetch_done(int id, int status, int kind, const char* body,
                                                      int bodyLength, const char* error) {
    auto it = pending().find(id);
    if (it == pending().end()) return; // its client is gone
    std::unique_ptr<Pending> job = std::move(it->second);
    pending().erase(it);
    HttpResponse r;
    r.status = status;
    r.body.assign(body ? body : "", body ? static_cast<std::size_t>(bodyLength) : 0);
    switch (kind) {
    case 0:
        if (status >= 200 && status <= 299) {
            r.ok = true;
        } else {
            r.kind = ErrorKind::HttpStatus;
            r.error = "HTTP " + std::to_string(status);
        }
        break;
    case 1:
        r.kind = ErrorKind::InvalidRequest;
        break;
    case 2:
        r.kind = ErrorKind::Network;
        break;
    case 3:
        r.kind = ErrorKind::Timeout;
        break;
    case 5:
        r.kind = ErrorKind::Redirect;
        break;
    case 6:
        r.kind = ErrorKind::BadAnswer;
        break;
    default:
        r.kind = ErrorKind::Other;
        break;
    }
    if (!r.ok && r.error.empty()) r.error = error ? error : "The request failed";
    detail::deliver(*job->queue, std::move(job->done), std::move(job->owner), std::move(r), job->request);
    --*job->inFlight;
}

HttpResponse perform(const Request&, const std::atomic<bool>*) {
    // A page has one thread: a request that blocks it until the answer arrives would freeze it.
    return failure(ErrorKind::Other, "Waiting for an answer is not possible in the browser");
}

std::string hostOf(const std::string& url) {
    char host[256];
    return slate_url_host(url.c_str(), host, sizeof host) ? std::string(host) : std::string();
}

HttpClient::HttpClient(TaskQueue& mainQueue) : queue_(mainQueue) {}

HttpClient::~HttpClient() {
    for (auto it = pending().begin(); it != pending().end();) {
        if (it->second->client == this) {
            slate_fetch_abort(it->first);
            it = pending().erase(it);
            --inFlight_;
        } else {
            ++it;
        }
    }
}

std::unique_ptr<HttpClient::Job> HttpClient::makeJob(Request request, Callback done,
                                                     std::weak_ptr<void> owner) {
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->done = std::move(done);
    job->owner = OwnerGuard(std::move(owner));
    job->client = this;
    job->queue = &queue_;
    job->inFlight = &inFlight_;
    return job;
}

void HttpClient::enqueue(std::unique_ptr<Job> job) {
    ++inFlight_;
    const Request& rq = job->request;
    if (auto refused = detail::checkRequest(rq)) {
        detail::deliver(queue_, std::move(job->done), std::move(job->owner), std::move(*refused), rq);
        --inFlight_;
        return;
    }
    nlohmann::json headers = nlohmann::json::array();
    for (const auto& [name, value] : rq.headers)
        headers.push_back({name, value});
    Options defaults;
    const Options& o = rq.options;
    // The browser has no separate connect phase to time; the whole exchange gets the total limit.
    long timeoutMs = orDefault(o.totalTimeoutMs, defaults.totalTimeoutMs);
    std::size_t maxBytes = o.maxResponseBytes > 0 ? o.maxResponseBytes : defaults.maxResponseBytes;
    int id = nextId++;
    std::string headerText = headers.dump();
    Job* raw = job.get();
    pending()[id] = std::move(job);
    slate_fetch_start(id, raw->request.method.c_str(), raw->request.url.c_str(), headerText.c_str(),
                      raw->request.body.data(), static_cast<int>(raw->request.body.size()),
                      static_cast<int>(timeoutMs), static_cast<int>(maxBytes),
                      rq.options.redirects == Redirects::None ? 1 : 0);
}

void HttpClient::send(Request request, Callback done, std::weak_ptr<void> owner) {
    enqueue(makeJob(std::move(request), std::move(done), std::move(owner)));
}

void HttpClient::workerLoop() {}

} // namespace slate::net
