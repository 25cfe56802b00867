// Links open through the platform: a windowed engine starts the desktop's opener and collects
// it, a headless one only logs the address.
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace slate;

namespace {

// Whether this process has a child, running or finished, without collecting it.
bool anyChild() {
    siginfo_t info{};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

struct Links : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("slate-links-" + std::to_string(::getpid()));
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    log::Capture logs;

    // A stand-in opener on the PATH that notes the address it was given and ends at once.
    void SetUp() override {
        fs::create_directories(dir / "bin");
        std::ofstream(dir / "bin" / "xdg-open")
            << "#!/bin/sh\necho \"$1\" >> \"" << (dir / "opened").string() << "\"\n";
        fs::permissions(dir / "bin" / "xdg-open", fs::perms::owner_all);
        ::setenv("PATH", ((dir / "bin").string() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", oldPath.c_str(), 1);
        fs::remove_all(dir);
    }
    std::unique_ptr<Engine> engine(bool headless) {
        EngineConfig c;
        c.headless = headless;
        auto e = std::make_unique<Engine>(c);
        platform::ServiceOptions so;
        so.render = platform::RenderBackend::None;
        platform::installServices(*e, so);
        return e;
    }
    std::string opened() {
        std::ifstream in(dir / "opened");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The openers run side by side, so they note their addresses in whatever order they finish.
    std::multiset<std::string> openedLines() {
        std::multiset<std::string> lines;
        std::ifstream in(dir / "opened");
        for (std::string line; std::getline(in, line);)
            lines.insert(line);
        return lines;
    }
};

TEST_F(Links, AWindowedEngineOpensEachAddressAsOneArgumentAndCollectsEveryOpener) {
    auto e = engine(false);
    auto* opener = e->get<platform::DesktopLinkOpener>();
    ASSERT_NE(opener, nullptr);
    e->openURL("https://example.org/a b;touch x");
    e->openURL("https://example.org/1");
    e->openURL("https://example.org/2");
    // Bounded only against a hung opener; a busy machine may take seconds to start three shells.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (opener->running() > 0 && std::chrono::steady_clock::now() < giveUp) {
        e->step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(opener->running(), 0u);
    EXPECT_FALSE(anyChild()) << "a finished opener was left uncollected";
    EXPECT_EQ(openedLines(), (std::multiset<std::string>{"https://example.org/a b;touch x",
                                                         "https://example.org/1", "https://example.org/2"}));
    EXPECT_FALSE(fs::exists("x"));
}

TEST_F(Links, AHeadlessEngineOnlyLogsTheAddressAndAMissingOpenerIsReported) {
    auto headless = engine(true);
    EXPECT_EQ(headless->get<platform::DesktopLinkOpener>(), nullptr);
    headless->openURL("https://example.org/h");
    EXPECT_TRUE(logs.containsSubstring("Opening web address: https://example.org/h"));
    EXPECT_EQ(opened(), "");

    ::setenv("PATH", "/nonexistent", 1);
    auto windowed = engine(false);
    windowed->openURL("https://example.org/w");
    EXPECT_TRUE(logs.containsSubstring("xdg-open is not available"));
    EXPECT_EQ(windowed->get<platform::DesktopLinkOpener>()->running(), 0u);
}

} // namespace
