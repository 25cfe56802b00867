/*
 * Sends HTTP requests through a libcurl opened at run time, either on the caller's thread with
 * perform() or on one worker thread that HttpClient starts with its first job. Both ways share the
 * same steps: setUp() checks the request and configures an easy handle, followRedirect() decides
 * after a hop whether to go on, and result() turns curl's outcome into an HttpResponse. send()
 * queues a job in incoming_ under mutex_; the worker moves it to its own list, drives it through
 * multi_ and posts the completion with deliver(). Table pointers can be null, so check
 * curlLoaded() before calling curl.
 */
#include "engine/net/http_client.h"
#include "engine/net/http_internal.h"

#include "engine/core/log.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>

namespace slate::net {

namespace {

using detail::checkRequest;
using detail::deliver;
using detail::failure;

// libcurl and the TLS, Kerberos, LDAP and SSH libraries it brings (some 25) are loaded with
// the first request, not at the app's start: most sessions never send one. Every curl
// function this file calls goes through this table.
#define SLATE_CURL_FUNCTIONS(X)                                                                              \
    X(curl_global_init);                                                                                     \
    X(curl_easy_init);                                                                                       \
    X(curl_easy_setopt);                                                                                     \
    X(curl_easy_perform);                                                                                    \
    X(curl_easy_getinfo);                                                                                    \
    X(curl_easy_strerror);                                                                                   \
    X(curl_easy_cleanup);                                                                                    \
    X(curl_free);                                                                                            \
    X(curl_slist_append);                                                                                    \
    X(curl_slist_free_all);                                                                                  \
    X(curl_multi_init);                                                                                      \
    X(curl_multi_add_handle);                                                                                \
    X(curl_multi_remove_handle);                                                                             \
    X(curl_multi_perform);                                                                                   \
    X(curl_multi_info_read);                                                                                 \
    X(curl_multi_poll);                                                                                      \
    X(curl_multi_wakeup);                                                                                    \
    X(curl_multi_cleanup);                                                                                   \
    X(curl_url);                                                                                             \
    X(curl_url_set);                                                                                         \
    X(curl_url_get);                                                                                         \
    X(curl_url_cleanup);

struct CurlLibrary {
// decltype takes the exact signature from curl's header without referring to the symbol at link
// time, so a new function needs only its line in the list above and a redirecting macro below.
#define SLATE_CURL_POINTER(name) decltype(&::name) name = nullptr
    SLATE_CURL_FUNCTIONS(SLATE_CURL_POINTER)
#undef SLATE_CURL_POINTER
    bool loaded = false;
};

const CurlLibrary& curlLibrary() {
    // A function-local static is built once even when several threads arrive together, and a
    // failed load is remembered too: there is no second try in the same process.
    static const CurlLibrary lib = [] {
        CurlLibrary c;
        void* handle = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            log::error(std::string("Requests cannot be sent: ") + (why ? why : "libcurl.so.4 is missing") +
                       ".");
            return c;
        }
        c.loaded = true;
// One missing symbol clears `loaded` for the whole table, so callers test a single flag and not
// each pointer. The library handle is never closed, because the pointers must stay valid until the
// process ends.
#define SLATE_CURL_RESOLVE(name)                                                                             \
    c.name = reinterpret_cast<decltype(c.name)>(::dlsym(handle, #name));                                     \
    c.loaded = c.loaded && c.name
        SLATE_CURL_FUNCTIONS(SLATE_CURL_RESOLVE)
#undef SLATE_CURL_RESOLVE
        if (!c.loaded)
            log::error("Requests cannot be sent: the libcurl found lacks a function the app uses.");
        return c;
    }();
    return lib;
}

bool curlLoaded() {
    return curlLibrary().loaded;
}

// From here on a curl call is a call through the table (curl's own type-checking wrappers of
// setopt and getinfo are macros of the same names).
#undef curl_easy_setopt
#undef curl_easy_getinfo
// These defines must stay below the table: above it they would rewrite the member names in the
// list. Inside its own expansion a macro name is not expanded again, so the member access after
// the dot stays as written.
#define curl_global_init curlLibrary().curl_global_init
#define curl_easy_init curlLibrary().curl_easy_init
#define curl_easy_setopt curlLibrary().curl_easy_setopt
#define curl_easy_perform curlLibrary().curl_easy_perform
#define curl_easy_getinfo curlLibrary().curl_easy_getinfo
#define curl_easy_strerror curlLibrary().curl_easy_strerror
#define curl_easy_cleanup curlLibrary().curl_easy_cleanup
#define curl_free curlLibrary().curl_free
#define curl_slist_append curlLibrary().curl_slist_append
#define curl_slist_free_all curlLibrary().curl_slist_free_all
#define curl_multi_init curlLibrary().curl_multi_init
#define curl_multi_add_handle curlLibrary().curl_multi_add_handle
#define curl_multi_remove_handle curlLibrary().curl_multi_remove_handle
#define curl_multi_perform curlLibrary().curl_multi_perform
#define curl_multi_info_read curlLibrary().curl_multi_info_read
#define curl_multi_poll curlLibrary().curl_multi_poll
#define curl_multi_wakeup curlLibrary().curl_multi_wakeup
#define curl_multi_cleanup curlLibrary().curl_multi_cleanup
#define curl_url curlLibrary().curl_url
#define curl_url_set curlLibrary().curl_url_set
#define curl_url_get curlLibrary().curl_url_get
#define curl_url_cleanup curlLibrary().curl_url_cleanup

void globalInit() {
    // curl_global_init is not thread-safe on every build; doing it once here also keeps
    // it out of the worker. There is no matching cleanup: other threads may still hold
    // handles while static destructors run.
    static std::once_flag once;
    // Threads that arrive during the first call wait for it to finish, so none goes on with curl
    // half initialised. Later calls cost almost nothing, which lets both perform() and setUp()
    // call it.
    std::call_once(once, [] {
        if (curlLoaded()) curl_global_init(CURL_GLOBAL_DEFAULT);
    });
}

// Applies the rule for Options' time limits: 0 or -1 gives the fallback, 1500 stays 1500, and
// 200000 is cut to 120000. This matters because curl would read a total timeout of 0 as no limit.
long orDefault(long v, long fallback) {
    return v > 0 ? std::min(v, Options::kMaxTimeoutMs) : fallback;
}

// State of one transfer, shared by the synchronous and the worker paths.
struct Transfer {
    // curl keeps pointers into this object (the POST body, the error buffer, the object itself as
    // callback data), so it must neither move nor have its request changed while the easy handle
    // is in use.
    Request request;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    std::string url; // where the current hop goes
    // Redirects followed so far, not requests sent: the first request leaves it at 0.
    int hops = 0;
    const std::atomic<bool>* cancel = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    // Deleting the copy operations also suppresses the implicit moves, which would leave curl with
    // pointers to the old object.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        // The handle goes before the header list it refers to. Both stay null when setUp() stopped
        // early, so nothing is called through an empty table.
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }
};

// Called by curl for each piece of the body as it arrives, after any content decoding, so the
// limit counts decoded bytes. With the 4194304-byte default, a body of exactly that size passes
// and one more byte stops the transfer.
size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t len = size * count;
    if (t->body.size() + len > t->maxBytes) {
        // The flag lets result() tell this deliberate stop from other write errors, which carry
        // the same curl code.
        t->tooLarge = true;
        return 0; // makes curl stop with CURLE_WRITE_ERROR
    }
    t->body.append(data, len);
    return len;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // A non-zero return makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK, which result()
    // reports as Cancelled.
    return (t->cancel && t->cancel->load()) ? 1 : 0;
}

// Prepares t.easy for t.request. On a request that cannot be sent, returns false and
// fills `out` with the failure.
bool setUp(Transfer& t, HttpResponse& out) {
    const Request& rq = t.request;
    // Checked before the handle exists, so a refused request opens no connection and leaves
    // nothing in `t` to undo.
    if (auto refused = checkRequest(rq)) {
        out = std::move(*refused);
        return false;
    }
    globalInit();
    if (!curlLoaded()) {
        out = failure(ErrorKind::Other, "Requests cannot be sent: libcurl could not be loaded");
        return false;
    }
    t.easy = curl_easy_init();
    if (!t.easy) {
        out = failure(ErrorKind::Other, "Could not start the request");
        return false;
    }
    const Options& o = rq.options;
    Options defaults;
    // A limit of 0 means the default, not "accept nothing" or "no limit".
    t.maxBytes = o.maxResponseBytes > 0 ? o.maxResponseBytes : defaults.maxResponseBytes;

    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, rq.url.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L); // required with threads; timeouts still work
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, orDefault(o.connectTimeoutMs, defaults.connectTimeoutMs));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, orDefault(o.totalTimeoutMs, defaults.totalTimeoutMs));
    // Another scheme makes curl fail with CURLE_UNSUPPORTED_PROTOCOL before any connection, which
    // result() reports as an invalid address.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, hop by hop, so each new address can be checked first.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // followRedirect() compares the next address with this one, so it must hold the address the
    // handle was given.
    t.url = rq.url;
    curl_easy_setopt(e, CURLOPT_USERAGENT, "slate/1");
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    // curl writes a detailed message here on failure; result() falls back on it for codes it has
    // no text for.
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    // curl calls the progress function only when NOPROGRESS is 0. Jobs of the worker leave
    // `cancel` null and skip this; they are aborted by removing their handle.
    if (t.cancel) {
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    }

    // Without this curl waits up to a second for "100 Continue" before sending a
    // larger body, which many small servers never send.
    t.headerList = curl_slist_append(t.headerList, "Expect:");
    for (const auto& [name, value] : rq.headers) {
        // Because "X-Flag:" would remove the header, curl has a separate form for an empty value:
        // "X-Flag;" is sent as "X-Flag:". A pair with a value becomes "X-Flag: 1".
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        t.headerList = curl_slist_append(t.headerList, line.c_str());
    }
    // curl does not copy the list, so it is freed only in ~Transfer, after the handle.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);

    if (rq.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The body is not copied either: curl reads it from t.request for every hop that sends it.
        // The explicit size lets it contain zero bytes, where curl would otherwise stop at the
        // first one.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, rq.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(rq.body.size()));
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    return true;
}

// Other 3xx codes are left out on purpose: a 304, for example, goes to result() and becomes the
// plain failure "HTTP 304".
bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// After a finished hop: points the transfer at the next address and returns true when the
// answer is a redirect the request may follow; otherwise the caller reports the result.
bool followRedirect(Transfer& t, CURLcode code, std::optional<HttpResponse>& refused) {
    // There are three outcomes: true means run the handle again, false with `refused` set means
    // report that failure, and false with `refused` empty means let result() judge the answer.
    if (code != CURLE_OK) return false;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    char* next = nullptr;
    // A redirect status without a Location header gives no next address, so it ends as an ordinary
    // HTTP error such as "HTTP 302".
    if (!isRedirect(status) || curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &next) != CURLE_OK || !next)
        return false;
    // The string belongs to the handle and may go away when the handle is used again, so it is
    // copied first. curl has already resolved a relative Location into a full address.
    std::string target = next;
    // Always returns false, so a refusal can be recorded and returned in one statement. The
    // server's 3xx status is kept, but its body is not.
    auto refuse = [&](std::string text) {
        HttpResponse r;
        r.status = static_cast<int>(status);
        r.kind = ErrorKind::Redirect;
        r.error = std::move(text);
        refused = std::move(r);
        return false;
    };
    const std::string host = hostOf(target);
    if (t.request.options.redirects == Redirects::None)
        return refuse("The server redirected the request (to " + (host.empty() ? "?" : host) +
                      "); not followed");
    // Each hop is compared with the one before it. As every accepted hop keeps the origin, the
    // whole chain stays on the origin of the first request.
    if (!sameOrigin(t.url, target))
        return refuse("The server redirected the request to another address (" + (host.empty() ? "?" : host) +
                      "); not followed");
    // The counter rises before the test, so redirects 1 to 5 are followed and the sixth is
    // refused.
    if (++t.hops > Options::kMaxRedirects) return refuse("Too many redirects");
    t.url = target;
    // Drops the redirect's own page, so it is neither put in front of the final body nor counted
    // towards maxBytes.
    t.body.clear();
    // Only the address changes; headers, limits and method stay on the handle. A 307 or 308
    // therefore repeats a POST with the same body.
    curl_easy_setopt(t.easy, CURLOPT_URL, t.url.c_str());
    // As browsers do: 303 always, and 301/302 after a POST, continue with a GET.
    if (status == 303 || ((status == 301 || status == 302) && t.request.method == "POST"))
        curl_easy_setopt(t.easy, CURLOPT_HTTPGET, 1L);
    return true;
}

// Call once per transfer, before the handle is cleaned up: the figures are read from the handle,
// and a completed body is moved out of `t`.
HttpResponse result(Transfer& t, CURLcode code) {
    HttpResponse r;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    // CURLE_OK says only that the exchange completed. A 404 comes this way with its body kept,
    // while the failures below drop any part of a body that arrived.
    if (code == CURLE_OK) {
        r.body = std::move(t.body);
        if (r.status >= 200 && r.status <= 299) {
            r.ok = true;
        } else {
            r.kind = ErrorKind::HttpStatus;
            r.error = "HTTP " + std::to_string(r.status);
        }
        return r;
    }

    // curl gives these times in microseconds: 1500250 becomes "1500 ms".
    curl_off_t totalUs = 0, connectUs = 0;
    curl_easy_getinfo(t.easy, CURLINFO_TOTAL_TIME_T, &totalUs);
    curl_easy_getinfo(t.easy, CURLINFO_CONNECT_TIME_T, &connectUs);
    const std::string elapsed = std::to_string(static_cast<long long>(totalUs / 1000)) + " ms";

    // Whether a server was reached tells a bad address from a bad answer: curl reports a reply
    // that is not HTTP as an unsupported protocol, and an oversized header as out of memory.
    char* ip = nullptr;
    // The address stays empty until a connection is made, so a failed name lookup counts as not
    // reached.
    const bool reached = curl_easy_getinfo(t.easy, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip && *ip;
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        if (reached) {
            r.kind = ErrorKind::BadAnswer;
            r.error = "The server's answer is not HTTP";
            break;
        }
        [[fallthrough]];
    case CURLE_URL_MALFORMAT:
        r.kind = ErrorKind::InvalidRequest;
        r.error = "Invalid address";
        break;
    case CURLE_OUT_OF_MEMORY:
        if (reached) {
            r.kind = ErrorKind::BadAnswer;
            r.error = "The answer's headers are too large";
            break;
        }
        r.kind = ErrorKind::Other;
        r.error = "Out of memory";
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        r.kind = ErrorKind::Network;
        r.error = "Server not found (is the device online?)";
        break;
    case CURLE_COULDNT_CONNECT:
        r.kind = ErrorKind::Network;
        r.error = "Cannot connect to the server";
        break;
    case CURLE_OPERATION_TIMEDOUT:
        r.kind = ErrorKind::Timeout;
        // A connect time of 0 means the connection was never made, so the text blames the
        // connection and not a slow answer.
        r.error = (connectUs == 0 ? "Connection timed out after " : "Request timed out after ") + elapsed;
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        r.kind = ErrorKind::Network;
        r.error = "Secure connection failed";
        break;
    case CURLE_GOT_NOTHING:
        r.kind = ErrorKind::Network;
        r.error = "The server closed the connection without an answer";
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        r.kind = ErrorKind::Network;
        r.error = "Connection lost before the answer arrived";
        break;
    case CURLE_PARTIAL_FILE:
        r.kind = ErrorKind::BadAnswer;
        r.error = "The answer was cut off";
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        r.kind = ErrorKind::Cancelled;
        r.error = "Request cancelled";
        break;
    // Only onWrite() raises tooLarge; without it the error is some other write failure and gets
    // curl's own text.
    case CURLE_WRITE_ERROR:
        if (t.tooLarge) {
            r.kind = ErrorKind::BadAnswer;
            r.error = "The answer is too large";
            break;
        }
        [[fallthrough]];
    default:
        r.kind = ErrorKind::Other;
        // The buffer holds details of this very failure, so it is preferred to the general text
        // for the code.
        r.error = t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(curl_easy_strerror(code));
        break;
    }
    return r;
}

} // namespace

HttpResponse perform(const Request& request, const std::atomic<bool>* cancel) {
    globalInit();
    Transfer t;
    t.request = request;
    t.cancel = cancel;
    HttpResponse r;
    if (!setUp(t, r)) return r;
    // Each pass is one hop on the same handle, so an open connection can be reused. The calling
    // thread is blocked until the last one ends.
    for (;;) {
        CURLcode code = curl_easy_perform(t.easy);
        std::optional<HttpResponse> refused;
        if (followRedirect(t, code, refused)) continue;
        return refused ? std::move(*refused) : result(t, code);
    }
}

namespace {
struct Origin {
    std::string scheme, host, port;
    bool operator==(const Origin&) const = default;
};
// Gives nothing when the text is not a full URL (a bare path has no scheme) or when a part is
// missing.
std::optional<Origin> originOf(const std::string& url) {
    if (!curlLoaded()) return std::nullopt;
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    std::optional<Origin> out;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        Origin o;
        bool ok = true;
        auto part = [&](CURLUPart which, std::string& into, unsigned flags) {
            char* v = nullptr;
            // curl allocates each part it returns, so the copy in `into` is taken before
            // curl_free(). One failed part makes the whole origin unusable.
            if (curl_url_get(u, which, &v, flags) != CURLUE_OK || !v) {
                ok = false;
                return;
            }
            into = v;
            curl_free(v);
        };
        part(CURLUPART_SCHEME, o.scheme, 0);
        part(CURLUPART_HOST, o.host, 0);
        // The flag fills in the scheme's port when none is written, so an https address without a
        // port and one with ":443" both give "443".
        part(CURLUPART_PORT, o.port, CURLU_DEFAULT_PORT);
        // Scheme and host ignore case, and the comparison of Origin is byte by byte, so both are
        // lowered first.
        for (auto* s : {&o.scheme, &o.host})
            for (char& c : *s)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ok) out = o;
    }
    curl_url_cleanup(u);
    return out;
}
} // namespace

bool sameOrigin(const std::string& a, const std::string& b) {
    auto x = originOf(a), y = originOf(b);
    // An address that cannot be parsed matches nothing, not even itself, so a doubtful redirect is
    // refused.
    return x && y && *x == *y;
}

std::string hostOf(const std::string& url) {
    // May be the call that loads libcurl. An empty result covers every failure, and the messages
    // show "?" in its place.
    if (!curlLoaded()) return {};
    CURLU* u = curl_url();
    if (!u) return {};
    std::string host;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* h = nullptr;
        if (curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK && h) {
            host = h;
            curl_free(h);
        }
    }
    curl_url_cleanup(u);
    return host;
}

// ---------------------------------------------------------------------------

struct HttpClient::Job {
    // The job lives on the heap, so the address curl holds stays the same while its unique_ptr
    // moves from incoming_ to the worker's list.
    Transfer transfer;
    Callback done;
    OwnerGuard owner;
};

// curl is set up with the first request (see curlLibrary).
HttpClient::HttpClient(TaskQueue& mainQueue) : queue_(mainQueue) {}

HttpClient::~HttpClient() {
    {
        // Set under the mutex so that the worker cannot test the flag, miss the change and then
        // sleep through the notification.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The worker sleeps in one of two places: on wake_ when idle, or in curl_multi_poll() while
    // transfers run. Both have to be woken.
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    // The worker uses multi_ until it ends, so the join must come before the cleanup below.
    if (worker_.joinable()) worker_.join();
    incoming_.clear();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::unique_ptr<HttpClient::Job> HttpClient::makeJob(Request request, Callback done,
                                                     std::weak_ptr<void> owner) {
    auto job = std::make_unique<Job>();
    job->transfer.request = std::move(request);
    job->done = std::move(done);
    job->owner = OwnerGuard(std::move(owner));
    return job;
}

void HttpClient::enqueue(std::unique_ptr<Job> job) {
    // Counted before the worker can see the job; otherwise a quick failure could lower the counter
    // first and show -1.
    ++inFlight_;
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(job));
        // Tested under the lock, so two first senders cannot start two workers. multi_ is set
        // before the thread starts, because workerLoop() reads it once at its beginning.
        if (!worker_.joinable()) {
            globalInit();
            // If this leaves multi_ null the worker still starts, and it fails each job through
            // the queue, so callers get their answer in the usual way.
            if (curlLoaded()) multi_ = curl_multi_init();
            worker_ = std::thread([this] { workerLoop(); });
        }
    }
    wake_.notify_all();
    // A wake-up that comes just before the worker polls is not lost: the next curl_multi_poll()
    // returns at once.
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::send(Request request, Callback done, std::weak_ptr<void> owner) {
    enqueue(makeJob(std::move(request), std::move(done), std::move(owner)));
}

void HttpClient::workerLoop() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Job>> active;

    // deliver() copies what it needs from the request, so the job may be destroyed right
    // afterwards. The counter falls only after the completion is in the queue.
    auto complete = [&](Job& job, HttpResponse response) {
        deliver(queue_, std::move(job.done), job.owner, std::move(response), job.transfer.request);
        --inFlight_;
    };

    for (;;) {
        std::vector<std::unique_ptr<Job>> fresh;
        {
            std::unique_lock lock(mutex_);
            // Waits only when nothing is running. With active transfers the loop just collects new
            // jobs and goes on driving curl.
            if (active.empty()) wake_.wait(lock, [&] { return stopping_ || !incoming_.empty(); });
            if (stopping_) break;
            // Taking the whole list in one swap keeps the lock short: setUp() then runs without
            // holding up senders.
            fresh.swap(incoming_);
        }
        for (auto& job : fresh) {
            HttpResponse early;
            // The order matters: without a multi handle setUp() is skipped and the general failure
            // is used, otherwise `early` holds the reason setUp() gave.
            if (!multi || !setUp(job->transfer, early)) {
                if (!multi) early = failure(ErrorKind::Other, "Could not start the request");
                complete(*job, std::move(early));
                continue;
            }
            curl_multi_add_handle(multi, job->transfer.easy);
            active.push_back(std::move(job));
        }
        if (active.empty()) continue;

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            // Read now, because the message is no longer valid once its handle is removed from the
            // multi handle.
            CURLcode code = msg->data.result;
            auto it = std::find_if(active.begin(), active.end(),
                                   [&](const auto& j) { return j->transfer.easy == easy; });
            curl_multi_remove_handle(multi, easy);
            if (it == active.end()) continue;
            std::optional<HttpResponse> refused;
            if (followRedirect((*it)->transfer, code, refused)) {
                // curl restarts a finished handle only if it is removed and added again. The job
                // stays in `active` and keeps its hop count.
                curl_multi_add_handle(multi, easy);
                continue;
            }
            complete(**it, refused ? std::move(*refused) : result((*it)->transfer, code));
            // Destroys the job and its easy handle, so it comes after result() has read them. `it`
            // is looked up afresh for each message and is not used past this point.
            active.erase(it);
        }
        // Returns early on network activity or a wake-up; the 1000 ms is just the longest sleep.
        if (!active.empty()) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Shutting down: abort whatever is still running; its completions are dropped.
    for (auto& job : active) {
        // A handle must leave the multi handle before it is cleaned up, which active.clear() does
        // through ~Transfer.
        curl_multi_remove_handle(multi, job->transfer.easy);
        --inFlight_;
    }
    active.clear();
    std::lock_guard lock(mutex_);
    // These jobs were accepted but never started. They are counted off here, so with the loop
    // above inFlight_ loses every job that gets no completion.
    inFlight_ -= static_cast<int>(incoming_.size());
    incoming_.clear();
}

} // namespace slate::net
