/*
 * Loads models from disk or memory and caches the outcome by path. ModelLibrary::get tries its
 * map, then loadModelFile checks and reads the file and loadModelData passes the bytes to the glTF
 * reader. Failures come back as null with a reason in error, which get logs. Emscripten builds
 * call the reader directly, others look it up in a module.
 */
#include "engine/render/model.h"

#include "engine/core/log.h"
#include "engine/core/module.h"
#ifdef __EMSCRIPTEN__
#include "engine/render/models/gltf_reader.h"
#endif

#include <fstream>

namespace slate::render {
namespace {

#ifndef __EMSCRIPTEN__
// The glTF reader lives in a module (models/gltf_module.cpp): TinyGLTF and the stb picture
// library it links are mapped only once a 3D scene asks for its first model.
using ReadModel = bool (*)(const std::string*, bool, const std::string*, Model*, std::string*);

ReadModel reader(std::string& error) {
    std::string why;
    // The cast hides mismatches from the compiler: ReadModel must be changed together with
    // slate_models_read in the module.
    auto read = reinterpret_cast<ReadModel>(
        modules::entry(SLATE_MODELS_MODULE_NAME, SLATE_MODELS_MODULE_PATH, "slate_models_read", why));
    if (!read) error = "3D models cannot be read here (" + why + ")";
    return read;
}
#endif

} // namespace

std::shared_ptr<const Model> loadModelData(const std::string& bytes, bool binary, const std::string& baseDir,
                                           std::string& error) {
    if (bytes.size() > kMaxModelBytes) {
        error = "it is larger than a model may be (" + std::to_string(kMaxModelBytes >> 20) + " MB)";
        return nullptr;
    }
    auto model = std::make_shared<Model>();
#ifdef __EMSCRIPTEN__
    if (!readModel(bytes, binary, baseDir, *model, error)) return nullptr;
#else
    ReadModel read = reader(error);
    // On failure the model, perhaps partly filled, is dropped here and no caller sees it.
    if (!read || !read(&bytes, binary, &baseDir, model.get(), &error)) return nullptr;
#endif
    return model;
}

std::shared_ptr<const Model> loadModelFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no such file";
        return nullptr;
    }
    auto size = std::filesystem::file_size(file, ec);
    // Checked before the buffer is allocated; loadModelData repeats the limit for callers that
    // bring their own bytes.
    if (ec || size > kMaxModelBytes) {
        error = ec ? "it could not be read"
                   : "it is larger than a model may be (" + std::to_string(kMaxModelBytes >> 20) + " MB)";
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(size, '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
        error = "it could not be read";
        return nullptr;
    }
    return loadModelData(bytes, file.extension() == ".glb", file.parent_path().string(), error);
}

ModelLibrary& ModelLibrary::of(Engine& engine) {
    if (auto* l = engine.get<ModelLibrary>()) return *l;
    return *engine.add(std::make_unique<ModelLibrary>());
}

std::shared_ptr<const Model> ModelLibrary::get(Engine& engine, const std::string& contentPath) {
    // No path means no model, which is neither logged nor cached.
    if (contentPath.empty()) return nullptr;
    auto it = models_.find(contentPath);
    if (it != models_.end()) return it->second;
    std::filesystem::path p(contentPath);
    std::string error;
    auto model = loadModelFile(p.is_absolute() ? p : engine.contentPath(contentPath), error);
    if (!model) log::error("Model " + contentPath + " could not be loaded: " + error);
    // Null is stored as well, so a broken file is read and logged once, not on every request.
    models_[contentPath] = model;
    return model;
}

} // namespace slate::render
