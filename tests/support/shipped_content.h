#pragma once
// The shipped content as the tests of whole screens see it: the scene list, a shipped scene
// opened on a screen of a chosen size, and the folder where screen tests keep their pictures.
#include "support/scene_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace slate::testing {

// Every scene name of the shipped list, in its order.
inline std::vector<std::string> shippedSceneList() {
    std::ifstream in(std::string(SLATE_CONTENT_DIR) + "/scenes/scenes.json");
    return nlohmann::json::parse(in).at("scenes").get<std::vector<std::string>>();
}

// A test name from a scene name: gtest takes letters, digits and '_' only.
inline std::string sceneTestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string n = info.param;
    for (auto& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

// The shipped scene on a width x height screen after `settle` seconds of its opening (slides,
// the first clip). Null when it does not load, with the scene's error lines as the failure.
inline std::unique_ptr<SceneFixture> openScreen(const std::string& scene, int width, int height,
                                                uint64_t seed, double settle = 1.0) {
    FixtureOptions o;
    o.width = width;
    o.height = height;
    o.seed = seed;
    auto f = std::make_unique<SceneFixture>(o);
    if (!f->load(scene)) {
        std::string lines;
        for (auto& l : f->logs.lines())
            if (l.level == log::Level::Error) lines += "\n  " + l.text;
        ADD_FAILURE() << scene << " did not load at " << width << "x" << height << lines;
        return nullptr;
    }
    f->seconds(settle);
    return f;
}

// A file in <build>/screenshots/, where screen tests keep what they drew for people to look at.
inline std::string screenshotFile(const std::string& name) {
    auto dir = std::filesystem::path(SLATE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

} // namespace slate::testing
