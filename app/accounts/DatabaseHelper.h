#pragma once
// The local user database: one SQLite file in the data folder with the table "User".
// Every operation throws slate::storage::Error when the file cannot be opened, is not a
// database, or cannot be written; the caller decides what the user sees.
#include "accounts/User.h"
#include "engine/storage/database.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class DatabaseHelper {
  public:
    // Opens (or creates, 0600) `dataFolder`/`databaseName` and creates the table if needed.
    DatabaseHelper(const std::filesystem::path& dataFolder, const std::string& databaseName);

    void InsertUser(User& user);                          // sets user.Id
    std::optional<User> GetUser(const std::string& name); // first in Id order, exact match
    void DeleteUser(const std::string& name);             // every row with that name
    std::vector<User> GetAllUsers();                      // in Id order

    const std::string& path() const { return dbConnection.path(); }

  private:
    slate::storage::Database dbConnection;
};
