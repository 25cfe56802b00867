/*
 * Maps a bare scene name to its JSON file under the content directory and reports whether that
 * file is there.
 */
#include "shell/SceneNames.h"

#include "engine/core/engine.h"

#include <filesystem>

namespace shell {
bool sceneExists(const slate::Engine& engine, const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return false;
    // With an error code passed in, a failed file lookup reads as false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(engine.contentDir() / "scenes" / (name + ".json"), ec);
}
} // namespace shell
