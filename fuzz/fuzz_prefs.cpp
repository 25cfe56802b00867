// Preferences (prefs.json): whatever the file holds, loading never crashes, an unreadable file
// is kept aside (never lost), and what was loaded saves and loads back the same.
#include "engine/core/prefs.h"
#include "fuzz_support.h"

#include <filesystem>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path dir = fuzz::scratch() / "prefs";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.json";
    fuzz::writeFile(file, data, size);

    slate::Prefs first;
    first.load(file.string());
    // Nothing the user wrote disappears: either it loaded, or a copy was kept.
    size_t files = 0;
    for (auto& e : fs::directory_iterator(dir))
        files += e.is_regular_file();
    if (files == 0) fuzz::broken("the preferences file vanished without a copy");

    first.setString("fuzz", "x");
    if (!first.save()) fuzz::broken("saving preferences failed in a writable folder");
    if ((fs::status(file).permissions() & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none)
        fuzz::broken("prefs.json readable by others");
    auto text = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string saved = text();
    // What was loaded comes back the same: load, save again, and the file is unchanged.
    slate::Prefs again;
    again.load(file.string());
    if (again.getString("fuzz") != "x") fuzz::broken("a saved preference did not load back");
    again.setString("fuzz", "x");
    if (!again.save()) fuzz::broken("saving again failed");
    if (text() != saved) fuzz::broken("a preference changed on its way through the file");
    return 0;
}
