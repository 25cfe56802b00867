/*
 * Writes, tightens, moves aside and reads small files. A write fills a temporary file in the
 * target's own directory, flushes it and only then renames it over the target. Failures come back
 * as values: an error text from the writer, an empty name from the mover, nullopt from the reader.
 */
#include "accounts/PrivateFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace accounts {

std::string WritePrivateFile(const std::filesystem::path& path, const std::string& contents) {
    std::error_code ec;
    // The error code is not read: if the folder is still absent, mkostemp fails next and its errno
    // makes the message.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // A fresh name, created exclusively (0600): a planted file or link of any name is never
    // opened, truncated or followed.
    std::string tmp = path.string() + ".tmp-XXXXXX";
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return std::string("cannot create ") + path.filename().string() + ": " + std::strerror(errno);
    ::fchmod(fd, 0600);
    std::size_t done = 0;
    while (done < contents.size()) {
        // A write may take fewer bytes than asked: with 10 bytes and 4 taken, the next pass starts
        // at offset 4 with 6 left.
        ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Copied before close and unlink, which may change errno.
            std::string err = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return "cannot write " + path.filename().string() + ": " + err;
        }
        done += static_cast<std::size_t>(n);
    }
    // The descriptor is closed whatever fsync says; a failed sync must not leak it.
    const bool synced = ::fsync(fd) == 0;
    const int syncErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        std::string err = std::strerror(synced ? errno : syncErrno);
        ::unlink(tmp.c_str());
        return "cannot write " + path.filename().string() + ": " + err;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string err = std::strerror(errno);
        ::unlink(tmp.c_str());
        return "cannot replace " + path.filename().string() + ": " + err;
    }
    return {};
}

void MakePrivate(const std::filesystem::path& path) {
    struct stat st {};
    // lstat looks at a link itself, so a link fails the regular-file test. Mode 0644 & 077 leaves
    // 044, so it is tightened; 0600 leaves 0.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
        ::chmod(path.c_str(), 0600);
}

std::string KeepAside(const std::filesystem::path& path, const std::string& suffix) {
    for (long n = 1; n < 1000000; ++n) {
        std::string aside = path.string() + suffix + (n == 1 ? "" : "-" + std::to_string(n));
        // link fails with EEXIST when the name is taken, where rename would replace the file.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return std::filesystem::path(aside).filename().string();
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file sets failbit on ss only, so it comes back as an empty string, not nullopt.
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

} // namespace accounts
