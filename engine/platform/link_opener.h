#pragma once
// Opens web addresses with the desktop's own opener (xdg-open) for one engine: installServices
// puts it on a windowed engine, where it becomes Engine::urlOpener. Each opener started is
// collected once it ends (checked every frame), so no tap on a link leaves a zombie process.
// The page build opens links through the browser instead and has none of this.
#include "engine/core/engine.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace slate::platform {

class DesktopLinkOpener : public Service {
  public:
    explicit DesktopLinkOpener(Engine& engine);
    void beginFrame(Engine&) override { reap(); }
    // Starts the opener for `url` (one argument, no shell); false (with a line) if it cannot.
    bool open(const std::string& url);
    // Openers started and not yet collected.
    size_t running() const { return children_.size(); }
    void reap();

  private:
    std::vector<pid_t> children_;
};

} // namespace slate::platform
