// glTF models: reading, bad files, and drawing them in depth order with a perspective camera.
#include "engine/core/module.h"
#include "engine/render/camera.h"
#include "engine/render/model.h"
#include "engine/render/model_renderer.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace slate;
using namespace slate::render;
using slate::testing::SceneFixture;

namespace {

// The model files the tests write, in one folder of this run that goes when the program ends.
struct ModelFolder {
    // The process id in the name keeps test processes that run side by side out of each other's
    // files.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("slate-model-" + std::to_string(::getpid()));
    ModelFolder() { std::filesystem::create_directories(path); }
    ~ModelFolder() {
        // With an error code remove_all does not throw on a file system error; an exception
        // leaving this destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// The folder is a function-local static: it is made by the first call and removed at program exit,
// so returned paths stay good for the whole run. A name used twice in one process overwrites the
// earlier file.
std::filesystem::path writeFile(const std::string& name, const std::string& text) {
    static ModelFolder folder;
    auto p = folder.path / name;
    // The stream is a temporary, closed at the end of this statement, so the text is fully written
    // before a caller reads the path.
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

// One triangle in the xy plane, wound to face glTF's front (+z), coloured by its material.
std::string oneTriangle(const char* colour = "[1, 0, 0, 1]") {
    // Three vertices (0,0,0), (1,0,0), (0,1,0) as little-endian floats, base64.
    return std::string(R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
      "nodes": [{"mesh": 0, "translation": [0, 0, 2]}],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "material": 0}]}],
      "materials": [{"pbrMetallicRoughness": {"baseColorFactor": )") +
           colour + R"(}}],
      "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],
      "bufferViews": [{"buffer": 0, "byteLength": 36}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                     "min": [0, 0, 0], "max": [1, 1, 0]}]})";
}

using slate::testing::nullRender;

} // namespace

TEST(Model, ReadsTrianglesWithTheirColourFacingTheCamera) {
    std::string err;
    auto m = loadModelFile(writeFile("tri.gltf", oneTriangle()), err);
    // An ASSERT leaves the test, which keeps a null model from being dereferenced below.
    ASSERT_TRUE(m) << err;
    ASSERT_EQ(m->triangles.size(), 1u);
    const ModelTriangle& t = m->triangles[0];
    EXPECT_EQ(t.color, Color(1, 0, 0, 1));
    // The node's +z translation is mirrored, and the front (glTF +z) now faces -z.
    EXPECT_FLOAT_EQ(t.a.z, -2);
    EXPECT_LT(t.normal.z, -0.99f);
    // The bounds include the node's translation: vertices at z 0 move to 2 and are mirrored to -2,
    // while x and y keep their range of 0 to 1. A flat triangle has the same z in both corners.
    EXPECT_EQ(m->boundsMin, Vec3(0, 0, -2));
    EXPECT_EQ(m->boundsMax, Vec3(1, 1, -2));
}

TEST(Model, TheGltfReaderIsMappedOnlyOnceAModelIsAskedFor) {
    // ctest runs each test in a process of its own, where no model was read yet. A 2D scene
    // stepped and drawn in software maps neither the reader nor the libraries it brings.
    if (modules::mapped("libslate_models")) GTEST_SKIP() << "an earlier test of this process read a model";
    SceneFixture f;
    f.emptyScene();
    f.step();
    // Proves that a frame was really drawn; without it the checks below could pass just because
    // nothing had run.
    ASSERT_GT(f.engine().get<Renderer>()->framesDrawn(), 0);
    EXPECT_FALSE(modules::mapped("libtinygltf")) << "the engine maps TinyGLTF at its start";
    EXPECT_FALSE(modules::mapped("libstb"));
    EXPECT_FALSE(modules::mapped("libslate_models"));
    std::string err;
    auto m = loadModelFile(writeFile("first.gltf", oneTriangle()), err);
    ASSERT_TRUE(m) << err;
    EXPECT_EQ(m->triangles.size(), 1u);
    // The same query now has to answer yes, which also shows that the library names used above are
    // ones it can find.
    EXPECT_TRUE(modules::mapped("libslate_models"));
    EXPECT_TRUE(modules::mapped("libtinygltf"));
}

TEST(Model, TheShippedModelsAllLoad) {
    for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(SLATE_CONTENT_DIR) / "models")) {
        std::string err;
        auto m = loadModelFile(e.path(), err);
        ASSERT_TRUE(m) << e.path() << ": " << err;
        EXPECT_GE(m->triangles.size(), 8u) << e.path();
        EXPECT_LE(m->triangles.size(), 2000u) << e.path();
        EXPECT_NEAR(m->boundsMin.y, 0, 1e-3) << e.path() << " stands on y = 0";
        EXPECT_LE(m->boundsMax.x - m->boundsMin.x, 1.0f) << e.path();
    }
}

TEST(Model, BadFilesAreReportedOnceAndDrawNothing) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Each file fails at a different stage: no JSON, no content, a node without a mesh, a cut
    // binary header, and an accessor larger than its data. The text of truncated.glb is built from
    // a C string, which ends at the first zero byte, so five bytes are written.
    for (const Case& c : {Case{"garbage.gltf", "this is not json"}, Case{"empty.gltf", "{}"},
                          Case{"nomesh.gltf", R"({"asset": {"version": "2.0"}, "nodes": [{}]})"},
                          Case{"truncated.glb", "glTF\x02\0\0\0"}, Case{"badview.gltf", [] {
                                                                            std::string t = oneTriangle();
                                                                            // Nine VEC3 floats need 9 * 12 = 108 bytes, but the
                                                                            // buffer view holds 36. The replaced text is ten
                                                                            // characters long, the same as its replacement.
                                                                            t.replace(t.find("\"count\": 3"),
                                                                                      10, "\"count\": 9");
                                                                            return t;
                                                                        }()}}) {
        // A fixture for each case starts with its own logs, so the count of one error below
        // belongs to this file alone.
        SceneFixture f(nullRender());
        auto path = writeFile(c.name, c.text);
        Scene& s = f.emptyScene();
        auto* cam = s.createObject("Main Camera")->addComponent<Camera>();
        cam->perspective = true;
        auto* r = s.createObject("Model")->addComponent<ModelRenderer>();
        r->model = path.string();
        // Several steps, so that a renderer trying the bad file again each frame would log more
        // than one error.
        f.steps(3);
        EXPECT_EQ(r->loadedModel(), nullptr) << c.name;
        EXPECT_EQ(f.logs.countLevel(log::Level::Error), 1) << c.name;
        EXPECT_TRUE(f.logs.containsSubstring("Model " + path.string() + " could not be loaded")) << c.name;
    }
    std::string err;
    EXPECT_EQ(loadModelFile("/nonexistent/model.glb", err), nullptr);
    EXPECT_EQ(err, "no such file");
}

TEST(ModelRenderer, NearerModelsCoverFartherOnesWhateverTheirOrder) {
    SceneFixture f;
    auto red = writeFile("red.gltf", oneTriangle("[1, 0, 0, 1]"));
    auto blue = writeFile("blue.gltf", oneTriangle("[0, 0, 1, 1]"));
    // Both creation orders are tried, since drawing in order of creation would pass one of them by
    // luck.
    for (bool nearFirst : {true, false}) {
        Scene& s = f.emptyScene();
        auto* cam = s.createObject("Main Camera")->addComponent<Camera>();
        cam->perspective = true;
        cam->backgroundColor = Color::white();
        // Two big triangles over the middle of the screen; blue nearer the camera.
        auto add = [&](const std::filesystem::path& file, float z) {
            auto* o = s.createObject(file.filename().string());
            // Scaled by 4 from -1.5, the corners lie at (-1.5, -1.5), (2.5, -1.5) and (-1.5, 2.5),
            // which encloses the origin. The file's own offset of -2 in z puts the triangles at z
            // 1 and 4 rather than 3 and 6.
            o->transform().setLocalPosition({-1.5f, -1.5f, z});
            o->transform().setLocalScale({4, 4, 1});
            o->addComponent<ModelRenderer>()->model = file.string();
        };
        if (nearFirst)
            add(blue, 3), add(red, 6);
        else
            add(red, 6), add(blue, 3);
        f.steps(2);
        Color c = f.pixel(f.width() / 2 + 20, f.height() / 2 - 20);
        // Blue has to be high and red low together: the white background has both high, so an
        // empty screen fails too.
        EXPECT_GT(c.b, 0.3f) << nearFirst;
        EXPECT_LT(c.r, 0.2f) << nearFirst;
    }
}

TEST(ModelRenderer, AHigherSortingOrderIsDrawnOverWhateverItsDepth) {
    // Blue is farther than red; depth decides only within one sorting order.
    SceneFixture f;
    auto red = writeFile("red-o.gltf", oneTriangle("[1, 0, 0, 1]"));
    auto blue = writeFile("blue-o.gltf", oneTriangle("[0, 0, 1, 1]"));
    struct Case {
        int redOrder, blueOrder;
        bool blueShows;
    };
    // The first case lifts the farther blue over red, the second agrees with depth, and in the
    // third equal orders leave the choice to depth, so red shows although blue is created later.
    for (Case c : {Case{0, 1, true}, Case{1, 0, false}, Case{2, 2, false}}) {
        Scene& s = f.emptyScene();
        auto* cam = s.createObject("Main Camera")->addComponent<Camera>();
        cam->perspective = true;
        cam->backgroundColor = Color::white();
        auto add = [&](const std::filesystem::path& file, float z, int order) {
            auto* o = s.createObject(file.filename().string());
            o->transform().setLocalPosition({-1.5f, -1.5f, z});
            o->transform().setLocalScale({4, 4, 1});
            auto* r = o->addComponent<ModelRenderer>();
            r->model = file.string();
            r->order = order;
        };
        add(red, 3, c.redOrder);
        add(blue, 6, c.blueOrder);
        f.steps(2);
        Color px = f.pixel(f.width() / 2 + 20, f.height() / 2 - 20);
        // Exactly one colour must show. The white background meets neither condition, so one of
        // the two checks fails if nothing was drawn.
        EXPECT_EQ(px.b > 0.3f && px.r < 0.2f, c.blueShows) << c.redOrder << " " << c.blueOrder;
        EXPECT_EQ(px.r > 0.3f && px.b < 0.2f, !c.blueShows) << c.redOrder << " " << c.blueOrder;
    }
}

TEST(ModelRenderer, FacesAwayFromTheCameraAndModelsBehindItAreNotDrawn) {
    SceneFixture f(nullRender());
    auto tri = writeFile("t.gltf", oneTriangle());
    Scene& s = f.emptyScene();
    auto* cam = s.createObject("Main Camera")->addComponent<Camera>();
    cam->perspective = true;
    auto* o = s.createObject("M");
    auto* r = o->addComponent<ModelRenderer>();
    r->model = tri.string();
    struct Case {
        Vec3 position;
        Quat turn;
        int drawn;
    };
    // The half turn about y also swings the file's z offset from -2 to +2, so the triangle stands
    // at z 7, still in front of the camera, and only its facing hides it. The last case keeps the
    // facing and moves it behind, to z -7.
    for (Case c : {Case{{0, 0, 5}, {}, 1}, Case{{0, 0, 5}, Quat::axisAngle({0, 1, 0}, 180), 0},
                   Case{{0, 0, -5}, {}, 0}}) {
        // One object serves all cases, so position and turn are both set each time; otherwise the
        // half turn would carry over into the last case.
        o->transform().setLocalPosition(c.position);
        o->transform().setLocalOrientation(c.turn);
        // The count read below is that of the latest drawing, so each case needs a step after the
        // move.
        f.step();
        EXPECT_EQ(r->lastTriangles(), c.drawn) << c.position.z;
    }
}
