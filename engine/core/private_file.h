#pragma once
// Files in the data folder that may hold personal data (preferences with the sign-in session,
// accounts, the form outbox, the window size): born 0600 and replaced atomically, so a crash
// or a full disk never leaves half a file and nobody else can read one.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace slate::files {

// How the writer makes the bytes durable; tests replace it to see a failing sync.
using SyncFile = std::function<int(int fd)>;

// Writes `contents` to a fresh temporary name beside `path` (created exclusively, 0600: no
// planted file or link is opened or followed), syncs it, renames it over `path` and syncs the
// folder. The descriptor is closed on every path. Returns an error text naming the file,
// empty on success; on failure `path` is as it was and no temporary is left.
std::string writePrivate(const std::filesystem::path& path, std::string_view contents,
                         const SyncFile& sync = {});

// Takes group and other permissions off an existing regular file (one kept by an older
// version, or copied in with a loose mode); links are left alone.
void makePrivate(const std::filesystem::path& path);

// Moves a file aside under the first free name, never over another file (link() refuses to
// replace one): ".unreadable" gives name.unreadable, then name.unreadable-2, -3, ...; a suffix
// ending in '-' numbers every copy (".corrupt-": name.corrupt-1, -2, ...). Returns the new file
// name, or "" if it could not be moved (errno then says why).
std::string keepAside(const std::filesystem::path& path, const std::string& suffix);

// The whole file, or nothing when it does not exist or cannot be read.
std::optional<std::string> read(const std::filesystem::path& path);

} // namespace slate::files
