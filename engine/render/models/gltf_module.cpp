// Reading glTF 2.0 files into the renderer's flat triangle lists: the part of models that
// needs TinyGLTF (and the stb picture library it brings). A module of its own, opened when a
// 3D scene first asks for a model (engine/render/model.cpp), so a 2D screen maps none of it.
// The page compiles it into the program (it has no modules).
#include "engine/render/models/gltf_reader.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>

namespace slate::render {
namespace {

// Column-major 4x4, as glTF stores node matrices.
using Mat4 = std::array<double, 16>;

Mat4 identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Mat4 mul(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = s;
        }
    return r;
}

Vec3 apply(const Mat4& m, Vec3 p) {
    return {float(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]),
            float(m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]),
            float(m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14])};
}

Mat4 nodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Mat4 m;
        for (int i = 0; i < 16; ++i)
            m[i] = n.matrix[i];
        return m;
    }
    Mat4 t = identity(), r = identity(), s = identity();
    if (n.translation.size() == 3)
        t[12] = n.translation[0], t[13] = n.translation[1], t[14] = n.translation[2];
    if (n.rotation.size() == 4) {
        double x = n.rotation[0], y = n.rotation[1], z = n.rotation[2], w = n.rotation[3];
        r = {1 - 2 * (y * y + z * z),
             2 * (x * y + z * w),
             2 * (x * z - y * w),
             0,
             2 * (x * y - z * w),
             1 - 2 * (x * x + z * z),
             2 * (y * z + x * w),
             0,
             2 * (x * z + y * w),
             2 * (y * z - x * w),
             1 - 2 * (x * x + y * y),
             0,
             0,
             0,
             0,
             1};
    }
    if (n.scale.size() == 3) s[0] = n.scale[0], s[5] = n.scale[1], s[10] = n.scale[2];
    return mul(t, mul(r, s));
}

// Reads element i of an accessor as up to 4 floats (normalised integers become 0..1).
class AccessorReader {
  public:
    AccessorReader(const tinygltf::Model& m, int index) {
        if (index < 0 || index >= static_cast<int>(m.accessors.size())) return;
        const auto& a = m.accessors[index];
        if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) return;
        const auto& v = m.bufferViews[a.bufferView];
        if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size())) return;
        const auto& b = m.buffers[v.buffer].data;
        comps_ = tinygltf::GetNumComponentsInType(a.type);
        compSize_ = tinygltf::GetComponentSizeInBytes(a.componentType);
        if (comps_ <= 0 || compSize_ <= 0) return;
        stride_ = a.ByteStride(v);
        if (stride_ <= 0 || a.count == 0) return;
        // The whole accessor must lie inside its view, and the view inside its buffer. Counts
        // and offsets come from the file: compared by what is left, never multiplied or added
        // first, so a huge count or offset cannot wrap round into a small span.
        const size_t element = size_t(comps_) * size_t(compSize_);
        if (a.byteOffset > v.byteLength || element > v.byteLength - a.byteOffset) return;
        if (a.count - 1 > (v.byteLength - a.byteOffset - element) / size_t(stride_)) return;
        const size_t span = (a.count - 1) * size_t(stride_) + element; // <= what the view has left
        if (v.byteOffset > b.size() || a.byteOffset > b.size() - v.byteOffset ||
            span > b.size() - v.byteOffset - a.byteOffset)
            return;
        const size_t start = v.byteOffset + a.byteOffset;
        data_ = b.data() + start;
        count_ = a.count;
        type_ = a.componentType;
        normalized_ = a.normalized;
    }
    bool ok() const { return data_ != nullptr; }
    size_t count() const { return count_; }
    int components() const { return comps_; }
    float get(size_t i, int c) const {
        const unsigned char* p = data_ + i * stride_ + c * compSize_;
        switch (type_) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized_ ? *p / 255.f : float(*p);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t u;
            std::memcpy(&u, p, 2);
            return normalized_ ? u / 65535.f : float(u);
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t u;
            std::memcpy(&u, p, 4);
            return float(u);
        }
        default:
            return 0;
        }
    }
    uint32_t index(size_t i) const {
        const unsigned char* p = data_ + i * stride_;
        switch (type_) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return *p;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t u;
            std::memcpy(&u, p, 2);
            return u;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t u;
            std::memcpy(&u, p, 4);
            return u;
        }
        default:
            return 0;
        }
    }

  private:
    const unsigned char* data_ = nullptr;
    size_t count_ = 0;
    int comps_ = 0, compSize_ = 0, stride_ = 0, type_ = 0;
    bool normalized_ = false;
};

// What one model may cost to read. A node graph is walked once per node: a node reached a
// second time (glTF gives each node one parent) refuses the model, so a node listing itself as
// its own children cannot fan out into billions of copies.
struct Walk {
    std::vector<bool> seen;
    size_t considered = 0; // triangles read, kept or not (degenerate ones cost time too)
    std::string error;
};

void addPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& prim, const Mat4& world, Model& out,
                  Walk& walk) {
    if (prim.mode != TINYGLTF_MODE_TRIANGLES) return;
    auto pos = prim.attributes.find("POSITION");
    if (pos == prim.attributes.end()) return;
    AccessorReader P(m, pos->second);
    if (!P.ok() || P.components() != 3) return;
    Color base = Color::white();
    if (prim.material >= 0 && prim.material < static_cast<int>(m.materials.size())) {
        const auto& f = m.materials[prim.material].pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4) base = {float(f[0]), float(f[1]), float(f[2]), float(f[3])};
    }
    std::optional<AccessorReader> C;
    if (auto c = prim.attributes.find("COLOR_0"); c != prim.attributes.end()) {
        C.emplace(m, c->second);
        if (!C->ok() || C->count() != P.count() || C->components() < 3) C.reset();
    }
    std::optional<AccessorReader> I;
    size_t n = P.count();
    if (prim.indices >= 0) {
        I.emplace(m, prim.indices);
        if (!I->ok() || I->components() != 1) return;
        n = I->count();
    }
    auto vertexColor = [&](uint32_t v) {
        if (!C) return Color::white();
        return Color{C->get(v, 0), C->get(v, 1), C->get(v, 2), C->components() > 3 ? C->get(v, 3) : 1.f};
    };
    for (size_t t = 0; t + 2 < n; t += 3) {
        if (++walk.considered > kMaxModelTriangles * 4 || out.triangles.size() >= kMaxModelTriangles) {
            walk.error = "it has more than " + std::to_string(kMaxModelTriangles) + " triangles";
            return;
        }
        uint32_t idx[3];
        for (int k = 0; k < 3; ++k)
            idx[k] = I ? I->index(t + k) : static_cast<uint32_t>(t + k);
        if (idx[0] >= P.count() || idx[1] >= P.count() || idx[2] >= P.count()) continue;
        Vec3 v[3];
        for (int k = 0; k < 3; ++k) {
            v[k] = apply(world, {P.get(idx[k], 0), P.get(idx[k], 1), P.get(idx[k], 2)});
            v[k].z = -v[k].z; // glTF is right-handed, our world left-handed: mirror z...
        }
        std::swap(v[1], v[2]); // ...and turn the winding back so faces still point outwards
        std::swap(idx[1], idx[2]);
        Vec3 e1 = v[1] - v[0], e2 = v[2] - v[0];
        Vec3 nrm{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        float len = nrm.length();
        if (!(len > 1e-12f) || !std::isfinite(len)) continue; // degenerate
        Color c0 = vertexColor(idx[0]), c1 = vertexColor(idx[1]), c2 = vertexColor(idx[2]);
        Color avg{(c0.r + c1.r + c2.r) / 3, (c0.g + c1.g + c2.g) / 3, (c0.b + c1.b + c2.b) / 3,
                  (c0.a + c1.a + c2.a) / 3};
        out.triangles.push_back({v[0], v[1], v[2], nrm * (1.f / len), base * avg});
    }
}

void addNode(const tinygltf::Model& m, int index, const Mat4& parent, Model& out, int depth, Walk& walk) {
    if (!walk.error.empty() || index < 0 || index >= static_cast<int>(m.nodes.size())) return;
    if (depth > kMaxModelDepth) {
        walk.error = "its nodes nest more than " + std::to_string(kMaxModelDepth) + " deep";
        return;
    }
    if (walk.seen[index]) {
        walk.error = "node " + std::to_string(index) + " is reached twice (a node has one parent)";
        return;
    }
    walk.seen[index] = true;
    const auto& node = m.nodes[index];
    Mat4 world = mul(parent, nodeMatrix(node));
    if (node.mesh >= 0 && node.mesh < static_cast<int>(m.meshes.size()))
        for (const auto& prim : m.meshes[node.mesh].primitives)
            if (walk.error.empty()) addPrimitive(m, prim, world, out, walk);
    for (int c : node.children)
        addNode(m, c, world, out, depth + 1, walk);
}

// Buffers a .gltf names by file: only regular files inside the size limit (never a device or
// a pipe, which would block or never end).
bool readBufferFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void*) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (!std::filesystem::is_regular_file(path, ec) || ec) {
        if (err) *err += "buffer file " + path + " is missing or not a file";
        return false;
    }
    if (size > kMaxModelBytes) {
        if (err) *err += "buffer file " + path + " is larger than a model may be";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out->resize(size);
    if (!in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(size))) {
        if (err) *err += "buffer file " + path + " could not be read";
        return false;
    }
    return true;
}

} // namespace

bool readModel(const std::string& bytes, bool binary, const std::string& baseDir, Model& model,
               std::string& error) {
    tinygltf::TinyGLTF loader;
    // Our models carry colours, not textures: pictures inside a file are not decoded.
    loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int,
                             const unsigned char*, int, void*) { return true; },
                          nullptr);
    // Whether a buffer file exists is asked without opening it (opening a pipe waits for a writer).
    loader.SetFsCallbacks(
        {[](const std::string& path, void*) {
             std::error_code ec;
             return std::filesystem::exists(path, ec);
         },
         &tinygltf::ExpandFilePath, &readBufferFile,
         [](std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; },
         nullptr});
    tinygltf::Model gltf;
    std::string err, warn;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    bool ok = binary ? loader.LoadBinaryFromMemory(&gltf, &err, &warn, data,
                                                   static_cast<unsigned>(bytes.size()), baseDir)
                     : loader.LoadASCIIFromString(&gltf, &err, &warn, bytes.data(),
                                                  static_cast<unsigned>(bytes.size()), baseDir);
    if (!ok) {
        error = err.empty() ? "not a glTF 2.0 file" : err;
        while (!error.empty() && (error.back() == '\n' || error.back() == '\r'))
            error.pop_back();
        return false;
    }
    if (gltf.nodes.size() > kMaxModelNodes) {
        error = "it has " + std::to_string(gltf.nodes.size()) + " nodes, more than a model may have (" +
                std::to_string(kMaxModelNodes) + ")";
        return false;
    }
    Walk walk;
    walk.seen.assign(gltf.nodes.size(), false);
    int sceneIndex = gltf.defaultScene >= 0 ? gltf.defaultScene : 0;
    if (sceneIndex < static_cast<int>(gltf.scenes.size())) {
        for (int n : gltf.scenes[sceneIndex].nodes)
            addNode(gltf, n, identity(), model, 0, walk);
    } else {
        // No scene: every node that is nobody's child is a root.
        std::vector<bool> child(gltf.nodes.size(), false);
        for (const auto& n : gltf.nodes)
            for (int c : n.children)
                if (c >= 0 && c < static_cast<int>(child.size())) child[c] = true;
        for (size_t i = 0; i < gltf.nodes.size(); ++i)
            if (!child[i]) addNode(gltf, static_cast<int>(i), identity(), model, 0, walk);
    }
    if (!walk.error.empty()) {
        error = walk.error;
        return false;
    }
    if (model.triangles.empty()) {
        error = "it holds no triangles";
        return false;
    }
    Vec3 lo = model.triangles[0].a, hi = lo;
    for (const auto& t : model.triangles)
        for (Vec3 p : {t.a, t.b, t.c}) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    model.boundsMin = lo;
    model.boundsMax = hi;
    return true;
}

} // namespace slate::render

#ifndef __EMSCRIPTEN__
extern "C" __attribute__((visibility("default"))) bool
slate_models_read(const std::string* bytes, bool binary, const std::string* baseDir,
                  slate::render::Model* out, std::string* error) {
    return slate::render::readModel(*bytes, binary, *baseDir, *out, *error);
}
#endif
