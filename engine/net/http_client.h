#pragma once
// HTTP for the app's form posts and sign-in calls. Transfers run on one worker thread
// (libcurl multi interface, so a slow server does not hold up the other requests);
// every completion is handed to the main-thread TaskQueue, so callers only ever see
// the main thread.
//
// Bodies carry personal data (names, phone numbers, tokens): nothing here logs them.
// A failed request writes one warning line with the method, the host and the error
// text, never the path, query or body.
#include "engine/core/task_queue.h"

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace slate::net {

using Fields = std::vector<std::pair<std::string, std::string>>;
using Headers = std::vector<std::pair<std::string, std::string>>; // name, value

enum class ErrorKind {
    None,           // ok
    InvalidRequest, // bad address, unsupported scheme, a header with a line break
    Network,        // host not found, connection refused or reset, TLS failure
    Timeout,        // connect or total time limit reached
    HttpStatus,     // the server answered with a status outside 200..299
    Redirect,       // the server sent the request elsewhere and it was not followed (or looped)
    BadAnswer,      // an answer arrived but is unusable: larger than allowed, or cut off
    Cancelled,      // the caller's cancel flag was raised (synchronous perform only)
    Other,
};

struct HttpResponse {
    bool ok = false;   // the exchange completed and the status is 2xx
    int status = 0;    // the server's status code; 0 when no answer arrived
    std::string body;  // the answer's body (also kept for error statuses)
    std::string error; // readable reason when !ok: "HTTP 404", "Request timed out after 1500 ms", ...
    ErrorKind kind = ErrorKind::None;
};

// Which redirects a request follows. Bodies and headers (keys, tokens) are never re-sent to
// another origin: scheme, host and port must stay the same, so https never falls to http.
enum class Redirects {
    None,       // a 3xx answer is a failure (ErrorKind::Redirect)
    SameOrigin, // up to kMaxRedirects hops within the request's origin
};

struct Options {
    long connectTimeoutMs = 5000;
    // Values <= 0 mean the default; larger ones are cut to kMaxTimeoutMs, so a request
    // is never unbounded.
    long totalTimeoutMs = 15000;
    std::size_t maxResponseBytes = 4u << 20;
    Redirects redirects = Redirects::SameOrigin;

    static constexpr long kMaxTimeoutMs = 120000;
    static constexpr int kMaxRedirects = 5;
};

struct Request {
    std::string method = "GET"; // "GET" or "POST"
    std::string url;
    Headers headers;
    std::string body; // sent for POST
    Options options;
};

// application/x-www-form-urlencoded, fields in the given order. Every byte other than
// ALPHA / DIGIT / "-" / "." / "_" / "~" is percent-encoded with upper-case hex, except
// the space, which becomes "+" as HTML forms send it ("+" itself is "%2B"). UTF-8 text
// is encoded byte by byte. An empty value gives "key=".
std::string urlEncodeForm(const Fields& fields);

// Runs one request on the calling thread. Raising *cancel (checked by libcurl's
// progress callback) aborts it with ErrorKind::Cancelled. Thread-safe; no logging.
HttpResponse perform(const Request& request, const std::atomic<bool>* cancel = nullptr);

// The host part of a URL ("" if it cannot be parsed); what the failure lines show.
std::string hostOf(const std::string& url);
// Scheme, host (any case) and port (the scheme's default when none is written) agree.
bool sameOrigin(const std::string& a, const std::string& b);

class HttpClient {
  public:
    using Callback = std::function<void(const HttpResponse&)>;

    // `mainQueue` receives every completion and must outlive the client.
    explicit HttpClient(TaskQueue& mainQueue);
    // Aborts every request still running (at once, even if a server never answers)
    // and joins the worker. Their completions are dropped.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // All of these return at once. `done` later runs on the thread that drains the
    // main queue. When `owner` is given (a component's lifetime() token) and has
    // expired by then, `done` is dropped; the request itself still goes out, so a form
    // that was sent is not lost because its screen closed.
    void postForm(const std::string& url, const Fields& fields, Callback done, Options opt = {},
                  std::weak_ptr<void> owner = {});
    void postJson(const std::string& url, const nlohmann::json& body, const Headers& headers, Callback done,
                  Options opt = {}, std::weak_ptr<void> owner = {});
    void get(const std::string& url, const Headers& headers, Callback done, Options opt = {},
             std::weak_ptr<void> owner = {});
    void send(Request request, Callback done, std::weak_ptr<void> owner = {});

    // Requests accepted whose completion has not yet been handed to the main queue.
    int inFlight() const { return inFlight_.load(); }

  private:
    struct Job;
    std::unique_ptr<Job> makeJob(Request request, Callback done, std::weak_ptr<void> owner);
    void enqueue(std::unique_ptr<Job> job);
    void workerLoop();

    TaskQueue& queue_;
    void* multi_ = nullptr; // CURLM*, kept out of this header

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::unique_ptr<Job>> incoming_;
    bool stopping_ = false;
    std::thread worker_;
    std::atomic<int> inFlight_{0};
};

} // namespace slate::net
