#include "accounts/DatabaseHelper.h"

DatabaseHelper::DatabaseHelper(const std::filesystem::path& dataFolder, const std::string& databaseName)
    : dbConnection(slate::storage::Database::open((dataFolder / databaseName).string())) {
    dbConnection.createTable<User>();
}

void DatabaseHelper::InsertUser(User& user) {
    dbConnection.insert(user);
}

std::optional<User> DatabaseHelper::GetUser(const std::string& name) {
    auto rows = dbConnection.queryWhere<User>("Name", name);
    // No match is an empty result, not an error; front() on an empty vector would be undefined.
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

void DatabaseHelper::DeleteUser(const std::string& name) {
    dbConnection.deleteWhere<User>("Name", name);
}

std::vector<User> DatabaseHelper::GetAllUsers() {
    return dbConnection.queryAll<User>();
}
