// The collector as a program: port file, JSON lines on disk, modes, stop on SIGTERM.
#include "engine/net/http_client.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Runs the collector program as a child process for the length of one test. A child is reaped
// once: stop() and wait() set waited_ after reaping, so the destructor kills and reaps only a
// child that is still outstanding, for example when an ASSERT has left the test early.
class CollectorProcess {
  public:
    explicit CollectorProcess(std::vector<std::string> args) {
        // execv wants writable, null-terminated strings and a null pointer at the end. The entries
        // point into exe and into args, taken by value, so both must stay alive until the child
        // has called execv.
        std::vector<char*> argv;
        std::string exe = SLATE_FORM_COLLECTOR;
        argv.push_back(exe.data());
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            std::freopen("/dev/null", "w", stdout);
            ::execv(exe.c_str(), argv.data());
            // Reached only when execv fails. _exit leaves without running the exit handlers copied
            // from the test process, and 127 cannot be mistaken for the 0 and 2 that the tests
            // expect.
            _exit(127);
        }
    }
    ~CollectorProcess() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // Sends SIGTERM and returns the exit status (-1 when it did not exit normally in time).
    int stop() {
        ::kill(pid_, SIGTERM);
        // WNOHANG returns at once while the child still runs, so 500 rounds of 10 ms give it about
        // 5 s to finish.
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                waited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(10ms);
        }
        // waited_ stays false here, so the destructor still ends the child with SIGKILL and reaps
        // it.
        return -1;
    }
    // Blocks without a limit, so it suits only runs that end by themselves. A child ended by a
    // signal gives -1.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    bool waited_ = false;
};

// Polls for about 5 s until the file holds a positive number. The file is opened anew in each
// round because it may not exist yet or may still be empty. 0 means that no port turned up.
int readPort(const std::string& file) {
    for (int i = 0; i < 500; ++i) {
        std::ifstream f(file);
        int port = 0;
        if (f >> port && port > 0) return port;
        std::this_thread::sleep_for(10ms);
    }
    return 0;
}

// mkdtemp replaces the XXXXXX in place, hence the writable string. The tests declare the directory
// before the process, so the child is gone by the time its directory is removed.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "slate-collector-XXXXXX").string();
        path = ::mkdtemp(tmpl.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

} // namespace

TEST(FormCollectorTool, WritesOneJsonLinePerPostAndStopsOnSigterm) {
    TempDir dir;
    std::string out = (dir.path / "posts.jsonl").string(), portFile = (dir.path / "port").string();
    // Port 0 leaves the choice of a free port to the system; the port file is how the test learns
    // which one it got.
    CollectorProcess proc({"--port", "0", "--out", out, "--port-file", portFile});
    int port = readPort(portFile);
    ASSERT_GT(port, 0);
    std::string url = "http://127.0.0.1:" + std::to_string(port) + "/forms/u/0/d/e/f/formResponse";

    slate::net::Request rq;
    rq.method = "POST";
    rq.url = url;
    rq.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    // The first post mixes multi-byte text, a space, an ampersand and an empty value; the second
    // has a lone space. The checks below show that nothing is trimmed or dropped.
    rq.body = slate::net::urlEncodeForm({{"entry.1091846375", "बहुत अच्छा & nice"}, {"x", ""}});
    EXPECT_TRUE(slate::net::perform(rq).ok);
    rq.body = slate::net::urlEncodeForm({{"entry.1504106201", " "}});
    EXPECT_TRUE(slate::net::perform(rq).ok);

    // The line is on disk before the answer, so no waiting is needed.
    std::ifstream f(out);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(f, line);)
        lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["path"], "/forms/u/0/d/e/f/formResponse");
    EXPECT_EQ(lines[0]["fields"],
              nlohmann::json::parse(R"([["entry.1091846375","बहुत अच्छा & nice"],["x",""]])"));
    EXPECT_EQ(lines[0]["raw"],
              slate::net::urlEncodeForm({{"entry.1091846375", "बहुत अच्छा & nice"}, {"x", ""}}));
    EXPECT_EQ(lines[1]["fields"], nlohmann::json::parse(R"([["entry.1504106201"," "]])"));

    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(proc.stop(), 0);
}

TEST(FormCollectorTool, ModesAnswerAsNamed) {
    TempDir dir;
    for (std::string mode : {"404", "hang"}) {
        SCOPED_TRACE(mode);
        std::string out = (dir.path / (mode + ".jsonl")).string(),
                    portFile = (dir.path / (mode + ".port")).string();
        CollectorProcess proc({"--port", "0", "--out", out, "--port-file", portFile, "--mode", mode});
        int port = readPort(portFile);
        ASSERT_GT(port, 0);
        slate::net::Request rq;
        rq.method = "POST";
        rq.url = "http://127.0.0.1:" + std::to_string(port) + "/";
        rq.body = "a=1";
        // Short enough to end the hang case quickly with a timeout, while the 404 case has ample
        // time to answer.
        rq.options.totalTimeoutMs = 700;
        auto r = slate::net::perform(rq);
        if (mode == "404") {
            EXPECT_EQ(r.status, 404);
        } else {
            EXPECT_EQ(r.kind, slate::net::ErrorKind::Timeout);
        }
        EXPECT_EQ(proc.stop(), 0); // a held request does not keep it from stopping
    }
}

TEST(FormCollectorTool, BadArgumentsExitWithStatus2) {
    // In order: nothing given, no --out, no --port, a port that is not a number, a port above
    // 65535, an unknown mode and an unknown option.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--port", "0"},
        {"--out", "/tmp/x.jsonl"},
        {"--port", "abc", "--out", "/tmp/x.jsonl"},
        {"--port", "70000", "--out", "/tmp/x.jsonl"},
        {"--port", "0", "--out", "/tmp/x.jsonl", "--mode", "teapot"},
        {"--port", "0", "--out", "/tmp/x.jsonl", "--verbose"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (auto& a : args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        CollectorProcess proc(args);
        // stderr carries the usage text; these runs must end by themselves.
        EXPECT_EQ(proc.wait(), 2);
    }
}
