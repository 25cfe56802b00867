#pragma once
// Makes the engine's one HTTP client reachable from components: engine.get<HttpService>().
#include "engine/core/engine.h"
#include "engine/net/http_client.h"

namespace slate::net {

class HttpService : public Service {
  public:
    explicit HttpService(Engine& engine) : client_(engine.tasks()) {}
    HttpClient& client() { return client_; }

  private:
    HttpClient client_;
};

} // namespace slate::net
