#pragma once
// 3D models for the renderer: glTF 2.0 files (.gltf with its buffers, or .glb) read into flat
// lists of coloured triangles. Low-poly models are shaded per face, so each triangle keeps
// one colour (its material's base colour times its vertex colours) and one normal.
// glTF is right-handed with the model's front towards +z; our world is left-handed with the
// camera looking along +z, so z is mirrored on loading: a model faces the camera as designed.
#include "engine/core/engine.h"
#include "engine/core/math.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace slate::render {

struct ModelTriangle {
    Vec3 a, b, c; // model space: y up, the model's front towards -z (the camera)
    Vec3 normal;  // unit, outwards
    Color color;
};

struct Model {
    std::vector<ModelTriangle> triangles;
    Vec3 boundsMin{}, boundsMax{};
};

// What a model may be: anything larger is refused whole, with the reason, before it can take
// the phone's memory or time (a model for a card has a few thousand triangles at most).
inline constexpr size_t kMaxModelBytes = 16u << 20; // the file, and each buffer file it names
inline constexpr size_t kMaxModelNodes = 4096;
inline constexpr int kMaxModelDepth = 64;
inline constexpr size_t kMaxModelTriangles = 200000;

// Reads a model file. Returns null and sets `error` when the file is missing, not glTF, over a
// limit above, or holds no triangles.
std::shared_ptr<const Model> loadModelFile(const std::filesystem::path& file, std::string& error);
// The same from the file's bytes (binary: .glb); buffers it names are looked for in baseDir.
std::shared_ptr<const Model> loadModelData(const std::string& bytes, bool binary, const std::string& baseDir,
                                           std::string& error);

// Models by content path, loaded on first use and shared by every renderer that shows them.
// A file that cannot be read is reported once ("Model <path> could not be loaded: <why>").
class ModelLibrary : public Service {
  public:
    static ModelLibrary& of(Engine& engine);
    std::shared_ptr<const Model> get(Engine& engine, const std::string& contentPath);
    int loadedCount() const { return static_cast<int>(models_.size()); }

  private:
    std::map<std::string, std::shared_ptr<const Model>> models_; // null: failed, reported
};

} // namespace slate::render
