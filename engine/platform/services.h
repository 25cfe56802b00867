#pragma once
// Puts every platform service on an engine, in frame order. Used by the slate program and by
// the headless test fixture, so tests run the same engine the app does.
#include "engine/core/engine.h"

#include <string>

namespace slate::platform {

enum class RenderBackend { None, Null, Headless, Window };

struct ServiceOptions {
    RenderBackend render = RenderBackend::Headless;
    int width = 1080;
    int height = 1920;
    std::string title = "Slate";
    bool audioDevice = false; // try a real sound device (windowed runs)
};

// Returns false if the renderer asked for could not be created (an error line says why).
bool installServices(Engine& engine, const ServiceOptions& options);

} // namespace slate::platform
