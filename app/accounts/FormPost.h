#pragma once
// URL-encoded posts of the registration and feedback forms, with bounded timeouts, and the
// optional outbox for posts that failed because the network was down.
//
// Settings: "formRequestTimeoutMs" (whole exchange, default 30000; connecting gets at most
// 10 s of it) and "formOutbox" ("on" keeps network-down failures for a later send).
#include "engine/core/engine.h"
#include "engine/net/http_client.h"

#include <functional>
#include <memory>
#include <string>

namespace accounts {

struct PendingPost {
    bool done = false;
    slate::net::HttpResponse response;
};

// Sends the post; `done` runs on the main thread (not if `owner` expired first).
void SendForm(slate::Engine& engine, const std::string& url, const slate::net::Fields& fields,
              std::function<void(const slate::net::HttpResponse&)> done, std::weak_ptr<void> owner);

// Starts the post and returns at once; `done` turns true (on the main thread) when it
// finished. A routine waits with a named awaiter (GCC 12 destroys a temporary one in a
// co_await expression twice): slate::WaitUntil w{[p] { return p->done; }}; co_await w;
// An empty address fails at once with "the form address is not set".
std::shared_ptr<PendingPost> PostForm(slate::Engine& engine, const std::string& url,
                                      const slate::net::Fields& fields, std::weak_ptr<void> owner);

// The failure text shown after "Form submission failed: " / "Failed to submit feedback: ".
std::string PostErrorText(const slate::net::HttpResponse& response);

// The network was down: the post never left the phone (no name resolution, no connection,
// no secure handshake), so sending it later cannot enter it twice.
bool IsNetworkDown(const slate::net::HttpResponse& response);

bool OutboxEnabled(const slate::Engine& engine);

} // namespace accounts
