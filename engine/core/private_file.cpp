/*
 * Replaces, tightens, sets aside and reads files through POSIX calls. A write goes to a temporary
 * beside the target and reaches the real name by rename, so a reader sees either the old bytes or
 * the new ones. Writing reports failure as text, while keepAside leaves the reason in errno, which
 * its caller must look at before another call changes it.
 */
#include "engine/core/private_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace slate::files {

namespace {
std::string failure(const char* what, const std::filesystem::path& path, int err) {
    return std::string(what) + " " + path.filename().string() + ": " + std::strerror(err);
}
} // namespace

std::string writePrivate(const std::filesystem::path& path, std::string_view contents, const SyncFile& sync) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::string tmp = path.string() + ".tmp-XXXXXX";
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return failure("cannot create", path, errno);
    // mkostemp already makes it 0600; a umask can only take bits away, never add them.
    ::fchmod(fd, 0600);
    // The error number is passed by value because the close and unlink here may overwrite errno
    // before the text is built.
    auto abandon = [&](const char* what, int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return failure(what, path, err);
    };
    std::size_t done = 0;
    while (done < contents.size()) {
        ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, so EIO stands in for it; going round again could
        // loop forever.
        if (n <= 0) return abandon("cannot write", n < 0 ? errno : EIO);
        done += static_cast<std::size_t>(n);
    }
    if ((sync ? sync(fd) : ::fsync(fd)) != 0) return abandon("cannot write", errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return failure("cannot write", path, err);
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return failure("cannot replace", path, err);
    }
    // The rename itself is durable only once the folder is.
    const std::string dir = path.has_parent_path() ? path.parent_path().string() : std::string(".");
    // The new contents are already in place here, so a folder that cannot be opened or synced does
    // not turn the write into a failure.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

void makePrivate(const std::filesystem::path& path) {
    struct stat st {};
    // lstat examines a link itself, so a symlink fails S_ISREG and its target keeps its mode. A
    // 0644 file becomes 0600, while 0400 is left alone.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
        ::chmod(path.c_str(), 0600);
}

std::string keepAside(const std::filesystem::path& path, const std::string& suffix) {
    for (long n = 1; n < 1000000; ++n) {
        const bool numbered = !suffix.empty() && suffix.back() == '-';
        std::string aside = path.string() + suffix +
                            (numbered ? std::to_string(n)
                             : n == 1 ? ""
                                      : "-" + std::to_string(n));
        // Between link and unlink the file has both names, so a crash there leaves one name too
        // many rather than none.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return std::filesystem::path(aside).filename().string();
        }
        // Only a taken name is worth another number; any other error would meet the next name too.
        if (errno != EEXIST) return {};
    }
    errno = EEXIST;
    return {};
}

std::optional<std::string> read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

} // namespace slate::files
