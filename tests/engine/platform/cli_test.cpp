// The slate program's command line, run as a separate process the way CI and support staff use it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// The status stays -1 when the command could not be started or did not exit normally, so it can
// never be mistaken for one of the exit codes the tests expect (0, 1 or 2).
struct RunResult {
    int status = -1;
    std::string output;
};

RunResult run(const std::string& args) {
    // The shell sees this line, so callers must quote any path they put in args. The dummy drivers
    // let SDL start without a display or sound card, and 2>&1 joins the error stream to the
    // output, so one string holds both.
    std::string cmd =
        std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"") + SLATE_EXE + "\" " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    // The pipe is read to its end before it is closed: a program still writing would otherwise be
    // cut off by a closed pipe. The length is passed along because fread does not end its data
    // with a zero.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.output.append(buf.data(), n);
    // pclose gives a wait status, not the exit code itself, and WEXITSTATUS has a meaning only
    // after WIFEXITED has said yes.
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Owns one decoded image and frees it at the end of its life, so one object should stay the sole
// holder of its surface. The pointer is null when the file could not be loaded or converted, and a
// test must check that before calling at().
struct Pixels {
    SDL_Surface* s = nullptr;
    explicit Pixels(const fs::path& png) {
        SDL_Surface* raw = IMG_Load(png.c_str());
        // RGBA32 puts the bytes in the order red, green, blue, alpha in memory on every machine,
        // whatever format the PNG had. at() relies on that order and on four bytes per pixel.
        if (raw) s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        if (raw) SDL_FreeSurface(raw);
    }
    ~Pixels() {
        if (s) SDL_FreeSurface(s);
    }
    // Rows count down from the top, and a row is pitch bytes long, which may be more than width *
    // 4. The position is not checked, so it must lie inside the image.
    std::array<int, 3> at(int x, int y) const {
        auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
};

// Each channel is compared by itself: with the tolerance of 12, a wanted red of 230 accepts 218 to
// 242. One channel outside its range is enough to fail.
bool near(std::array<int, 3> a, std::array<int, 3> b, int tol = 12) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tol) return false;
    return true;
}

class Cli : public ::testing::Test {
  protected:
    // The process id and the test's name together keep tests apart when several run at the same
    // time, so none deletes another's folder.
    fs::path dir =
        fs::temp_directory_path() / ("slate-cli-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    // The fixed time step and seed make runs repeatable. The text ends with a space so that a test
    // can append its own options directly.
    std::string common() {
        return "--headless --content-dir \"" + std::string(SLATE_TEST_CONTENT) + "\" --data-dir \"" +
               (dir / "data").string() + "\" --fixed-dt 0.0166667 --seed 3 ";
    }
};

TEST_F(Cli, HeadlessScreenshotShowsTheScene) {
    fs::path png = dir / "out.png";
    RunResult r = run(common() + "--scene Demo --size 400x800 --frames 5 --screenshot \"" + png.string() +
                      "\" --log-file \"" + (dir / "log.txt").string() + "\"");
    ASSERT_EQ(r.status, 0) << r.output;
    Pixels px(png);
    ASSERT_NE(px.s, nullptr);
    EXPECT_EQ(px.s->w, 400);
    EXPECT_EQ(px.s->h, 800);
    // Camera: 10 units tall over 800 px -> 80 px per unit, origin at the centre.
    EXPECT_TRUE(near(px.at(200, 400), {230, 40, 40}));             // red square
    // World (2, 3) lies 2 * 80 = 160 px right of the centre and 3 * 80 = 240 px above it. Image
    // rows grow downwards, so the height is subtracted: pixel (360, 160).
    EXPECT_TRUE(near(px.at(200 + 160, 400 - 240), {40, 180, 60})); // green disc at (2, 3)
    EXPECT_TRUE(near(px.at(200, 400 + 320), {32, 80, 224}));       // blue line at y = -4
    EXPECT_TRUE(near(px.at(20, 20), {255, 255, 255}));             // background
    std::ifstream log(dir / "log.txt");
    std::stringstream ss;
    ss << log.rdbuf();
    EXPECT_NE(ss.str().find("Scene loaded: Demo"), std::string::npos);
}

TEST_F(Cli, InputScriptsDriveTheRunAndTheirErrorsStopItBeforeAnythingRuns) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before the program reads it. The script ends the run itself with quit, so no --frames
    // is given.
    std::ofstream(dir / "good.txt") << "wait 2\nkey space\nscreenshot " << (dir / "mid.png").string()
                                    << "\nquit\n";
    RunResult ok = run(common() + "--scene Demo --input-script \"" + (dir / "good.txt").string() + "\"");
    EXPECT_EQ(ok.status, 0) << ok.output;
    EXPECT_TRUE(fs::exists(dir / "mid.png"));

    // The first line is valid and only the second is wrong, so the run shows that the whole script
    // is checked before its first step is played.
    std::ofstream(dir / "bad.txt") << "tap 10 10\nwiggle 3\n";
    RunResult bad = run(common() + "--scene Demo --input-script \"" + (dir / "bad.txt").string() + "\"");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("line 2: unknown step 'wiggle'"), std::string::npos) << bad.output;
    EXPECT_EQ(bad.output.find("Scene loaded"), std::string::npos);
}

TEST_F(Cli, BadOptionsExitWithStatusTwo) {
    for (const char* args :
         {"--size 12x", "--frames -3", "--fixed-dt zero", "--seed x", "--bogus", "--scene"}) {
        SCOPED_TRACE(args);
        // The bad option follows the valid ones from common(), so nothing else can cause the
        // failure. The bare --scene is last on the line and therefore has no value to take.
        RunResult r = run(common() + args);
        EXPECT_EQ(r.status, 2) << r.output;
        // What is wrong, then one line saying where the options are explained; nothing more.
        ASSERT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 2) << r.output;
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the output begins with the prefix.
        EXPECT_EQ(r.output.rfind("slate: ", 0), 0u) << r.output;
        EXPECT_NE(r.output.find("\nusage: slate "), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("--help"), std::string::npos) << r.output;
    }
}

TEST_F(Cli, ALogFileThatCannotBeOpenedIsReportedAndTheRunGoesOn) {
    // Nobody, root included, can create a folder in /proc, so opening this file fails for every
    // user the tests run as.
    RunResult r = run(common() + "--scene Demo --frames 2 --log-file /proc/no-such-folder/log.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("slate: cannot open the log file /proc/no-such-folder/log.txt"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("Scene loaded: Demo"), std::string::npos) << r.output;
}

TEST_F(Cli, AnUnknownStartSceneIsReportedAndTheAppStillRuns) {
    RunResult r = run(common() + "--scene \"No Such Scene\" --frames 3");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Scene 'No Such Scene' could not be loaded"), std::string::npos);
    EXPECT_NE(r.output.find("Scene loaded: Demo"), std::string::npos); // the start scene instead
}

TEST_F(Cli, StartUpFailuresSayWhatIsWrongAndExitWithStatusOne) {
    fs::create_directories(dir / "empty-content");
    fs::create_directories(dir / "broken-content" / "scenes");
    // The list itself can be read but names a scene that has no file, which must give a different
    // message from the empty folder, where there is no list at all.
    std::ofstream(dir / "broken-content" / "scenes" / "scenes.json") << R"({"scenes": ["Gone"]})";
    std::ofstream(dir / "a-file") << "not a folder";
    fs::create_directories(dir / "a-folder");
    const std::string content = "--content-dir \"" + std::string(SLATE_TEST_CONTENT) + "\" ";
    const std::string data = "--data-dir \"" + (dir / "data").string() + "\" ";
    // A bad content or data folder is a failed start and gives 1, while a bad input script counts
    // as a wrong option and gives 2.
    struct Case {
        std::string args;
        int status;
        const char* says;
    } cases[] = {
        {"--content-dir \"" + (dir / "empty-content").string() + "\" " + data, 1, "has no scene list"},
        {"--content-dir \"" + (dir / "broken-content").string() + "\" " + data, 1,
         "no scene of the content folder"},
        {content + "--data-dir \"" + (dir / "a-file").string() + "\"", 1, "is a file, not a folder"},
        {content + "--data-dir \"" + (dir / "a-file" / "sub").string() + "\"", 1,
         "cannot create the data folder"},
        // Root may write anywhere a mode allows, so the unwritable folder is one no user can write to.
        {content + "--data-dir /proc", 1, "cannot write to the data folder /proc"},
        {content + data + "--input-script \"" + (dir / "a-folder").string() + "\"", 2,
         "is a folder, not a file"},
        {content + data + "--input-script \"" + (dir / "missing.txt").string() + "\"", 2,
         "cannot read the input script"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.args);
        // common() is left out here because each case brings its own content and data folders.
        RunResult r = run("--headless --frames 2 " + c.args);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Scene loaded"), std::string::npos) << r.output;
    }
}

TEST_F(Cli, HelpExplainsEveryOption) {
    RunResult r = run("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* opt :
         {"--data-dir DIR", "--scene NAME", "--headless", "--size WxH", "--frames N", "--fixed-dt S",
          "--seed N", "--input-script FILE", "--screenshot FILE", "--log-file FILE", "--content-dir DIR"}) {
        // The line break and two spaces before the option, and the space after it, tie the match
        // to the option's own help line, so a mention in another option's text does not count.
        EXPECT_NE(r.output.find(std::string("\n  ") + opt + " "), std::string::npos) << opt << "\n"
                                                                                     << r.output;
    }
    EXPECT_NE(r.output.find("\nExit status: 0"), std::string::npos) << r.output;
}

} // namespace
