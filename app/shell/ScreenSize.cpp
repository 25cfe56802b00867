/*
 * Takes the size from the renderer if there is one, otherwise from the main camera with fractions
 * cut off, and with neither present answers 1280 by 720.
 */
#include "shell/ScreenSize.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace shell {
std::pair<int, int> screenSize(slate::Engine& engine) {
    if (auto* r = engine.get<slate::render::Renderer>()) return {r->screenWidth(), r->screenHeight()};
    if (auto* cam = slate::render::Camera::main(engine)) {
        auto s = cam->screenSize();
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }
    return {1280, 720};
}
} // namespace shell
