// Model files written to hurt: sizes and offsets that wrap round, node graphs that fan out,
// buffers that are pipes. Each is refused with its reason, and the renderer showing it goes on.
#include "engine/render/camera.h"
#include "engine/render/model.h"
#include "engine/render/model_renderer.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

using namespace slate;
using namespace slate::render;
using slate::testing::nullRender;
using slate::testing::SceneFixture;

namespace {

// Three vertices (0,0,0), (1,0,0), (0,1,0) as little-endian floats; three uint32 indices 0 1 2.
const char* const kVertices = "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";
const char* const kIndices = "AAAAAAEAAAACAAAA";

// As they stand the defaults make a valid model of one triangle, so a case is refused for what it
// changes and nothing else.
struct Parts {
    std::string nodes = R"([{"mesh": 0}])";
    std::string scenes = R"([{"nodes": [0]}])";
    std::string positionAccessor = R"("count": 3)";
    std::string indexAccessor; // empty: the primitive has no indices
    std::string vertexUri;     // empty: the vertices inline
};

// Fills the parts into a glTF text with two buffers, 36 bytes of vertices and 12 of indices. The
// parts go in as raw JSON, unchecked, which is how counts and offsets that no exporter would write
// get into the file. The index buffer and its view are there even when the primitive has no
// indices.
std::string model(const Parts& p) {
    std::string uri =
        p.vertexUri.empty() ? std::string("data:application/octet-stream;base64,") + kVertices : p.vertexUri;
    std::string prim = p.indexAccessor.empty() ? R"({"attributes": {"POSITION": 0}})"
                                               : R"({"attributes": {"POSITION": 0}, "indices": 1})";
    std::string accessors =
        R"([{"bufferView": 0, "componentType": 5126, "type": "VEC3", )" + p.positionAccessor + "}";
    if (!p.indexAccessor.empty())
        accessors +=
            R"(, {"bufferView": 1, "componentType": 5125, "type": "SCALAR", )" + p.indexAccessor + "}";
    accessors += "]";
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": )" + p.scenes + R"(, "nodes": )" + p.nodes +
           R"(, "meshes": [{"primitives": [)" + prim + R"(]}],
      "buffers": [{"byteLength": 36, "uri": ")" +
           uri + R"("}, {"byteLength": 12, "uri": "data:application/octet-stream;base64,)" + kIndices +
           R"("}],
      "bufferViews": [{"buffer": 0, "byteLength": 36}, {"buffer": 1, "byteLength": 12}],
      "accessors": )" +
           accessors + "}";
}

// As a chain, each node but the last has the next one as its child: 3 nodes give 0 > 1 > 2, and a
// scene naming node 0 reaches them all. Otherwise the nodes have no children, and the scene has to
// list each one.
std::string manyNodes(int n, bool chain) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) {
        if (i) s += ",";
        s += chain && i + 1 < n ? R"({"mesh": 0, "children": [)" + std::to_string(i + 1) + "]}"
                                : R"({"mesh": 0})";
    }
    return s + "]";
}

struct HostileModel {
    const char* name;
    std::string text;
    const char* reason; // part of the error
};

std::vector<HostileModel> hostileModels() {
    // Starts from fresh defaults and calls the change at once, so no case sees another's parts,
    // and a change may capture a local by reference.
    auto with = [](auto change) {
        Parts p;
        change(p);
        return model(p);
    };
    std::string fiveThousandRoots = "[{\"nodes\": [";
    for (int i = 0; i < 5000; ++i)
        fiveThousandRoots += (i ? "," : "") + std::to_string(i);
    fiveThousandRoots += "]}]";
    // The count 4611686018427387905 is 2^62 + 1. Times 12 bytes a vertex that is 3 * 2^64 + 12,
    // which 64 bits hold as 12; times 4 bytes an index it comes out as 4. Both would seem to fit
    // their views, so a bounds check must not rely on the plain product.
    return {
        {"CountWrapsTheSpan", with([](Parts& p) { p.positionAccessor = R"("count": 4611686018427387905)"; }),
         "no triangles"},
        {"OffsetWrapsTheStart", with([](Parts& p) {
             // 2^24 vertices of 12 bytes are 201326592 bytes, and the offset is 2^64 less exactly
             // that, so offset plus span wraps to 0 and looks inside the 36 bytes. The index
             // offset further down is 2^64 - 4: with 12 bytes of indices its end wraps to 8.
             p.positionAccessor = R"("count": 16777216, "byteOffset": 18446744073508225024)";
         }),
         "no triangles"},
        {"IndexCountWraps", with([](Parts& p) { p.indexAccessor = R"("count": 4611686018427387905)"; }),
         "no triangles"},
        {"IndexOffsetWraps",
         with([](Parts& p) { p.indexAccessor = R"("count": 3, "byteOffset": 18446744073709551612)"; }),
         "no triangles"},
        {"NodeIsItsOwnChildTwice", with([](Parts& p) { p.nodes = R"([{"mesh": 0, "children": [0, 0]}])"; }),
         "node 0 is reached twice"},
        {"NodeWithTwoParents", with([](Parts& p) {
             // There is no cycle here: nodes 0 and 1 are both roots and share child 2, so a guard
             // that looks for a node among its own ancestors would miss it.
             p.nodes = R"([{"children": [2]}, {"children": [2]}, {"mesh": 0}])";
             p.scenes = R"([{"nodes": [0, 1]}])";
         }),
         "node 2 is reached twice"},
        {"SceneListsARootTwice", with([](Parts& p) { p.scenes = R"([{"nodes": [0, 0]}])"; }),
         "node 0 is reached twice"},
        {"TooManyNodes", with([&](Parts& p) {
             p.nodes = manyNodes(5000, false);
             p.scenes = fiveThousandRoots;
         }),
         "5000 nodes"},
        {"NestedTooDeep", with([](Parts& p) { p.nodes = manyNodes(100, true); }), "nest more than 64"},
        {"BufferIsAPipe", with([](Parts& p) { p.vertexUri = "pipe.bin"; }), "not a file"},
    };
}

class HostileModels : public ::testing::TestWithParam<HostileModel> {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("slate-hostile-model-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // A buffer named as a file that is a pipe: opening it would wait for a writer forever.
        ::mkfifo((dir_ / "pipe.bin").c_str(), 0600);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_P(HostileModels, AreRefusedWithTheirReasonAndTheSceneGoesOn) {
    const HostileModel& c = GetParam();
    auto path = dir_ / "model.gltf";
    std::ofstream(path, std::ios::binary) << c.text;
    std::string err;
    EXPECT_EQ(loadModelFile(path, err), nullptr);
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;

    SceneFixture f(nullRender());
    Scene& s = f.emptyScene();
    s.createObject("Main Camera")->addComponent<Camera>()->perspective = true;
    auto* r = s.createObject("Model")->addComponent<ModelRenderer>();
    r->model = path.string();
    f.steps(3);
    EXPECT_EQ(r->loadedModel(), nullptr);
    // The reason has to match the one from the direct load above, and a single line after three
    // steps shows that the renderer does not report the failure again each frame.
    EXPECT_EQ(f.logs.count("Model " + path.string() + " could not be loaded: " + err), 1);
    EXPECT_FALSE(f.engine().quitRequested());
}

INSTANTIATE_TEST_SUITE_P(Loader, HostileModels, ::testing::ValuesIn(hostileModels()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostileModels, TheSameGraphsWithinTheLimitsStillLoad) {
    // Each limit refuses only what passes it: a chain 64 deep, indices inside their view, and
    // one mesh drawn by many nodes (meshes may be shared, nodes may not).
    auto dir =
        std::filesystem::temp_directory_path() / ("slate-hostile-model-ok-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Parts chain;
    // 65 nodes put the last one 64 levels below the root, the deepest allowed; each draws the one
    // triangle, hence 65.
    chain.nodes = manyNodes(65, true);
    Parts indexed;
    indexed.indexAccessor = R"("count": 3)";
    Parts shared;
    shared.nodes = R"([{"children": [1, 2, 3]}, {"mesh": 0}, {"mesh": 0}, {"mesh": 0}])";
    for (auto [p, triangles] : {std::pair{chain, 65u}, std::pair{indexed, 1u}, std::pair{shared, 3u}}) {
        std::ofstream(dir / "ok.gltf", std::ios::binary) << model(p);
        std::string err;
        auto m = loadModelFile(dir / "ok.gltf", err);
        ASSERT_NE(m, nullptr) << err;
        EXPECT_EQ(m->triangles.size(), triangles);
    }
    std::filesystem::remove_all(dir);
}

TEST(HostileModels, AFileOverTheSizeLimitIsNotRead) {
    auto path = std::filesystem::temp_directory_path() /
                ("slate-hostile-model-big-" + std::to_string(::getpid()) + ".glb");
    {
        // The single byte written at offset kMaxModelBytes makes the file one byte longer than the
        // limit. The block closes the stream before the load looks at the file.
        std::ofstream out(path, std::ios::binary);
        out.seekp(static_cast<std::streamoff>(kMaxModelBytes)); // sparse: no disk used
        out.put('\0');
    }
    std::string err;
    EXPECT_EQ(loadModelFile(path, err), nullptr);
    // Zeros are no model either, so it is the text that shows the size was the reason.
    EXPECT_NE(err.find("larger than a model may be"), std::string::npos) << err;
    std::filesystem::remove(path);
}

} // namespace
