/*
 * Builds requests and returns their outcomes, independently of the transport that sends them.
 * postForm(), postJson() and get() each fill a Request and pass it to send(). The transport calls
 * checkRequest() before it opens anything and deliver() when a request ends, which posts the
 * callback to the main queue. A JSON body that cannot be written skips the transport and goes
 * straight to deliver().
 */
#include "engine/net/http_internal.h"

#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

// Building requests and handing completions back: the same whichever transport sends them.
namespace slate::net {

namespace detail {

namespace {

bool sameHeaderName(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters from `b` as `a`
    // has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower() is undefined for negative values, which a plain char above 0x7F can
               // have, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool hasHeader(const Headers& h, const std::string& name) {
    return std::any_of(h.begin(), h.end(), [&](const auto& kv) { return sameHeaderName(kv.first, name); });
}

// A line break in a header would let a caller-supplied value start a new header.
bool headerIsClean(const std::pair<std::string, std::string>& kv) {
    // A zero byte is refused as well: the curl transport passes each header as a C string, which
    // would end there.
    auto bad = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    // A colon in the name would move the border between name and value. In the value it is
    // allowed, and an empty value is fine.
    if (kv.first.empty() || kv.first.find(':') != std::string::npos) return false;
    return std::none_of(kv.first.begin(), kv.first.end(), bad) &&
           std::none_of(kv.second.begin(), kv.second.end(), bad);
}

} // namespace

HttpResponse failure(ErrorKind kind, std::string text) {
    HttpResponse r;
    r.kind = kind;
    r.error = std::move(text);
    return r;
}

// Stops at the first problem. Method names are case-sensitive ("get" is refused), and the address
// is only tested for being empty; its form is left to the transport.
std::optional<HttpResponse> checkRequest(const Request& rq) {
    if (rq.method != "GET" && rq.method != "POST")
        return failure(ErrorKind::InvalidRequest, "Unsupported request method");
    if (rq.url.empty()) return failure(ErrorKind::InvalidRequest, "Invalid address");
    for (const auto& h : rq.headers)
        if (!headerIsClean(h)) return failure(ErrorKind::InvalidRequest, "Invalid request header");
    return std::nullopt;
}

void deliver(TaskQueue& queue, HttpClient::Callback done, OwnerGuard owner, HttpResponse response,
             const Request& rq) {
    // Method and host are copied out now, because `rq` may be gone when the task runs. Nothing
    // else of the request is kept.
    std::string method = rq.method;
    std::string host = hostOf(rq.url);
    queue.post([done = std::move(done), owner = std::move(owner), response = std::move(response),
                method = std::move(method), host = std::move(host)]() {
        if (!response.ok)
            log::warn(log::format("HTTP {0} to {1} failed: {2}", method, host.empty() ? "?" : host,
                                  response.error));
        // Tested when the task runs, not when it is posted, so an owner that goes away in between
        // is noticed. The warning above is written regardless.
        if (!owner.alive()) return;
        // An empty callback is allowed, for requests whose outcome nobody waits for.
        if (done) done(response);
    });
}

} // namespace detail

using detail::failure;

std::string urlEncodeForm(const Fields& fields) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    auto encode = [&](const std::string& s) {
        // Reading the bytes as unsigned keeps c >> 4 between 0 and 15, a valid index into `hex`,
        // for non-ASCII text too.
        for (unsigned char c : s) {
            // isalnum() depends on the locale and may accept bytes above 0x7F; the second test
            // keeps those encoded.
            if (std::isalnum(c) && c < 0x80) {
                out += static_cast<char>(c);
            } else if (c == '-' || c == '.' || c == '_' || c == '~') {
                out += static_cast<char>(c);
            } else if (c == ' ') {
                out += '+';
            } else {
                out += '%';
                // High half first: "&" is 0x26 and gives "%26". A field q with the value "a+b c"
                // comes out as "q=a%2Bb+c".
                out += hex[c >> 4];
                out += hex[c & 0x0F];
            }
        }
    };
    // The separator goes before every field but the first, so an empty list gives an empty string
    // and there is no trailing "&".
    bool first = true;
    for (const auto& [name, value] : fields) {
        if (!first) out += '&';
        first = false;
        encode(name);
        out += '=';
        encode(value);
    }
    return out;
}

void HttpClient::postForm(const std::string& url, const Fields& fields, Callback done, Options opt,
                          std::weak_ptr<void> owner) {
    Request rq;
    rq.method = "POST";
    rq.url = url;
    rq.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    rq.body = urlEncodeForm(fields);
    rq.options = opt;
    send(std::move(rq), std::move(done), std::move(owner));
}

void HttpClient::postJson(const std::string& url, const nlohmann::json& body, const Headers& headers,
                          Callback done, Options opt, std::weak_ptr<void> owner) {
    Request rq;
    rq.method = "POST";
    rq.url = url;
    // A Content-Type from the caller, in any letter case, replaces the default, so the header is
    // not sent twice.
    if (!detail::hasHeader(headers, "Content-Type"))
        rq.headers.emplace_back("Content-Type", "application/json");
    rq.headers.insert(rq.headers.end(), headers.begin(), headers.end());
    rq.options = opt;
    try {
        rq.body = body.dump();
    } catch (const nlohmann::json::exception&) {
        // Text that is not UTF-8 cannot be put into JSON; report it like any failure,
        // through the queue, rather than throwing at the caller.
        detail::deliver(queue_, std::move(done), OwnerGuard(std::move(owner)),
                        failure(ErrorKind::InvalidRequest, "The request body is not valid UTF-8"), rq);
        // send() is not reached, so this failure neither starts the worker nor changes inFlight_.
        return;
    }
    send(std::move(rq), std::move(done), std::move(owner));
}

void HttpClient::get(const std::string& url, const Headers& headers, Callback done, Options opt,
                     std::weak_ptr<void> owner) {
    Request rq;
    rq.method = "GET";
    rq.url = url;
    rq.headers = headers;
    rq.options = opt;
    send(std::move(rq), std::move(done), std::move(owner));
}

} // namespace slate::net
