#pragma once
// The glTF reader behind loadModelData (engine/render/model.h): the module's one function.
#include "engine/render/model.h"

#include <string>

namespace slate::render {

// Fills `model` from the file's bytes (`binary`: .glb); buffers it names are looked for in
// baseDir. False with the reason in `error` when it is not glTF, over a limit, or holds no
// triangles. The size of `bytes` is the caller's to check.
bool readModel(const std::string& bytes, bool binary, const std::string& baseDir, Model& model,
               std::string& error);

} // namespace slate::render
