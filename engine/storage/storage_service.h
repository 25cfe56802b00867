#pragma once
// Makes the engine's one database worker reachable from components:
// engine.get<storage::StorageService>()->worker().
#include "engine/core/engine.h"
#include "engine/storage/worker.h"

namespace slate::storage {

class StorageService : public Service {
  public:
    explicit StorageService(Engine& engine) : worker_(engine.tasks()) {}
    Worker& worker() { return worker_; }

  private:
    Worker worker_;
};

} // namespace slate::storage
