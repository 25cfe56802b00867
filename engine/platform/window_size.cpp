#include "engine/platform/window_size.h"

#include "engine/core/private_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

namespace slate::platform {
namespace fs = std::filesystem;

namespace {
constexpr int kMinSide = 160;

// A margin of 4 % of the shorter side, at least 16 px, keeps the window off the screen's edges
// and clear of a window manager's title bar.
int marginFor(WindowSize usable) {
    return std::max(16, std::min(usable.width, usable.height) * 4 / 100);
}

WindowSize shrinkToFit(WindowSize want, WindowSize room) {
    double k = std::min({1.0, double(room.width) / want.width, double(room.height) / want.height});
    return {std::max(kMinSide, int(std::floor(want.width * k))),
            std::max(kMinSide, int(std::floor(want.height * k)))};
}
} // namespace

WindowSize fitWindow(WindowSize usable, WindowSize design) {
    int m = marginFor(usable);
    WindowSize room{std::max(kMinSide, usable.width - 2 * m), std::max(kMinSide, usable.height - 2 * m)};
    return shrinkToFit(design, room);
}

WindowSize chooseWindowSize(std::optional<WindowSize> remembered, std::optional<WindowSize> usable,
                            WindowSize design) {
    if (remembered && (remembered->width < kMinSide || remembered->height < kMinSide)) remembered.reset();
    if (!usable || usable->width <= 0 || usable->height <= 0) return remembered ? *remembered : design;
    if (!remembered) return fitWindow(*usable, design);
    // A size the user chose may use the whole usable area; only a size that no longer fits
    // (a smaller screen than last time) is shrunk.
    return shrinkToFit(*remembered, *usable);
}

WindowSize fitRequestedSize(WindowSize requested, std::optional<WindowSize> usable) {
    if (!usable || usable->width <= 0 || usable->height <= 0) return requested;
    if (requested.width <= usable->width && requested.height <= usable->height) return requested;
    return fitWindow(*usable, requested);
}

std::optional<WindowSize> loadWindowSize(const fs::path& dataDir) {
    std::ifstream in(dataDir / "window.json");
    if (!in) return std::nullopt;
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object() || !j["width"].is_number_integer() || !j["height"].is_number_integer())
        return std::nullopt;
    long long w = j["width"].get<long long>(), h = j["height"].get<long long>();
    if (w < kMinSide || h < kMinSide || w > 16384 || h > 16384) return std::nullopt;
    return WindowSize{int(w), int(h)};
}

bool saveWindowSize(const fs::path& dataDir, WindowSize size) {
    return files::writePrivate(dataDir / "window.json",
                               nlohmann::json{{"width", size.width}, {"height", size.height}}.dump() + "\n")
        .empty();
}

} // namespace slate::platform
