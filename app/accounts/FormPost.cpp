#include "accounts/FormPost.h"

#include "engine/core/log.h"
#include "engine/core/owner.h"
#include "engine/net/http_service.h"

namespace accounts {

void SendForm(slate::Engine& engine, const std::string& url, const slate::net::Fields& fields,
              std::function<void(const slate::net::HttpResponse&)> done, std::weak_ptr<void> owner) {
    // Whatever a form carries is about the family; an error line that repeats a field (or the
    // body) shows it masked.
    for (const auto& field : fields) {
        slate::log::addPersonal(field.second);
        slate::log::addPersonal(slate::net::urlEncodeForm({{"", field.second}}).substr(1)); // as in the body
    }
    auto* http = engine.get<slate::net::HttpService>();
    if (url.empty() || !http) {
        slate::net::HttpResponse r;
        r.kind = slate::net::ErrorKind::InvalidRequest;
        r.error = url.empty() ? "the form address is not set" : "the app cannot send posts";
        // Still later, like every other completion.
        engine.tasks().post([r, done = std::move(done), guard = slate::OwnerGuard(owner)] {
            if (guard.alive()) done(r);
        });
        return;
    }
    slate::net::Options opt;
    opt.totalTimeoutMs = static_cast<long>(
        engine.settingInt("formRequestTimeoutMs", 30000, 100, slate::net::Options::kMaxTimeoutMs));
    // The child's details may go on within their own origin only (never to another host,
    // never from https down to http).
    opt.redirects = slate::net::Redirects::SameOrigin;
    opt.connectTimeoutMs = std::min<long>(10000, opt.totalTimeoutMs);
    http->client().postForm(url, fields, std::move(done), opt, std::move(owner));
}

std::shared_ptr<PendingPost> PostForm(slate::Engine& engine, const std::string& url,
                                      const slate::net::Fields& fields, std::weak_ptr<void> owner) {
    auto pending = std::make_shared<PendingPost>();
    SendForm(
        engine, url, fields,
        [pending](const slate::net::HttpResponse& r) {
            pending->response = r;
            pending->done = true;
        },
        std::move(owner));
    return pending;
}

std::string PostErrorText(const slate::net::HttpResponse& response) {
    if (!response.error.empty()) return response.error;
    if (response.status) return "HTTP " + std::to_string(response.status);
    return "unknown error";
}

bool IsNetworkDown(const slate::net::HttpResponse& response) {
    if (response.ok || response.kind != slate::net::ErrorKind::Network || response.status != 0) return false;
    // Only the failures that happen before a byte of the post leaves the phone: the name
    // did not resolve, nothing accepted the connection, or the secure handshake failed. A
    // connection that broke later ("closed without an answer", "lost before the answer")
    // may have delivered the post, and sending it again would enter the answers twice.
    // The client tells these apart only by its texts.
    static const char* const beforeSending[] = {"Server not found (is the device online?)",
                                                "Cannot connect to the server", "Secure connection failed"};
    for (const char* text : beforeSending)
        if (response.error == text) return true;
    return false;
}

bool OutboxEnabled(const slate::Engine& engine) {
    std::string v = engine.setting("formOutbox");
    return v == "on" || v == "true" || v == "1" || v == "yes";
}

} // namespace accounts
