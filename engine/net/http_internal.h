#pragma once
// What the curl transport (http_client.cpp) and the browser's (web/http_client_fetch.cpp)
// share: request checks, failure values and the hand-over of a completion to the main queue.
#include "engine/core/owner.h"
#include "engine/net/http_client.h"

#include <memory>
#include <optional>
#include <string>

namespace slate::net::detail {

HttpResponse failure(ErrorKind kind, std::string text);
// The failure for a request that must not be sent (method, address, headers), or nothing.
std::optional<HttpResponse> checkRequest(const Request& request);
// Posts `done(response)` to the main queue, where it runs only while `owner` lets it; a
// failure writes its one warning line there either way.
void deliver(TaskQueue& queue, HttpClient::Callback done, OwnerGuard owner, HttpResponse response,
             const Request& rq);

} // namespace slate::net::detail
