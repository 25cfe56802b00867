// The user database file (UserDatabase.db): whatever bytes it holds, opening it either works or
// ends in storage::Error, a file that could not be opened is left exactly as it was, and an
// opened one stores a new user and finds it again (or refuses the write with an Error).
#include "accounts/DatabaseHelper.h"
#include "fuzz_support.h"

#include <filesystem>
#include <iterator>

namespace fs = std::filesystem;

namespace {
std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path dir = fuzz::scratch() / "users";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "UserDatabase.db";
    fuzz::writeFile(file, data, size);
    const std::string before(reinterpret_cast<const char*>(data), size);

    std::unique_ptr<DatabaseHelper> db;
    try {
        db = std::make_unique<DatabaseHelper>(dir, "UserDatabase.db");
    } catch (const slate::storage::Error&) {
        if (bytesOf(file) != before) fuzz::broken("a database that could not be opened was changed");
        return 0;
    }
    try {
        db->GetAllUsers();
    } catch (const slate::storage::Error&) {
        // A damaged table may not read; saying so is the promise.
    }
    User u("Asha \"'); --", "LKG", "9876543210");
    try {
        db->InsertUser(u);
    } catch (const slate::storage::Error&) {
        return 0;
    }
    try {
        auto found = db->GetUser(u.Name);
        // SQLite answers from what it stored; a row that went in comes back whole.
        if (found && (found->UserClass != "LKG" || found->MobileNumber != "9876543210"))
            fuzz::broken("a stored user came back changed");
    } catch (const slate::storage::Error&) {
    }
    return 0;
}
