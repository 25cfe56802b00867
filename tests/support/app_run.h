#pragma once
// The built app run as a child process, for what only a whole process shows: its peak memory
// (the kernel's count, read when it ends) and whether it ends at all. Also a content folder that
// is the shipped one with chosen files swapped, made of links so nothing large is copied.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace slate::testing {

struct AppRun {
    int exitCode = -1; // -1: ended by a signal
    int signal = 0;
    long peakKiB = 0;   // ru_maxrss of the child
    std::string output; // stdout and stderr together
};

inline std::filesystem::path appBinary() {
    return std::filesystem::path(SLATE_BINARY_DIR) / "app" / "slate";
}

// Runs the app with `args` and waits for it (the test's own timeout bounds a hang).
inline AppRun runApp(const std::vector<std::string>& args, const std::filesystem::path& outputFile) {
    AppRun r;
    std::vector<std::string> all{appBinary().string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        int fd = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::close(fd);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return r;
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    r.peakKiB = usage.ru_maxrss;
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    std::ifstream in(outputFile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.output = ss.str();
    return r;
}

// Lines of `text` holding `needle`.
inline int linesWith(const std::string& text, const std::string& needle) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(needle) != std::string::npos) ++n;
    return n;
}

// The shipped content under `dir`, linked file by file, with `swapped` (content paths) written
// as the given bytes instead. Removed with the object.
class SwappedContent {
  public:
    SwappedContent(const std::filesystem::path& dir, const std::map<std::string, std::string>& swapped)
        : dir_(dir) {
        namespace fs = std::filesystem;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const fs::path shipped(SLATE_CONTENT_DIR);
        // Folders holding a swapped file are made as folders; everything else is one link.
        std::vector<fs::path> parents;
        for (auto& [path, bytes] : swapped)
            for (fs::path p = fs::path(path).parent_path(); !p.empty(); p = p.parent_path())
                parents.push_back(p);
        link(shipped, dir_, fs::path(), parents, swapped);
    }
    ~SwappedContent() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::filesystem::path& dir() const { return dir_; }

  private:
    static void link(const std::filesystem::path& from, const std::filesystem::path& to,
                     const std::filesystem::path& rel, const std::vector<std::filesystem::path>& parents,
                     const std::map<std::string, std::string>& swapped) {
        namespace fs = std::filesystem;
        for (auto& e : fs::directory_iterator(from)) {
            fs::path r = rel / e.path().filename();
            if (swapped.count(r.generic_string())) continue;
            if (std::find(parents.begin(), parents.end(), r) != parents.end()) {
                fs::create_directories(to / r);
                link(e.path(), to, r, parents, swapped);
            } else {
                fs::create_symlink(e.path(), to / r);
            }
        }
        for (auto& [path, bytes] : swapped)
            if (fs::path(path).parent_path() == rel) std::ofstream(to / path, std::ios::binary) << bytes;
    }
    std::filesystem::path dir_;
};

} // namespace slate::testing
