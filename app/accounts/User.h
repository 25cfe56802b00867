#pragma once
// One stored user of the local login screen: one row of the table "User".
#include "engine/storage/database.h"

#include <string>

class User {
  public:
    int Id = 0; // primary key, assigned by the database on insert
    std::string Name;
    std::string UserClass;
    std::string MobileNumber;

    User() = default;
    User(std::string name, std::string userClass, std::string mobileNumber)
        : Name(std::move(name)), UserClass(std::move(userClass)), MobileNumber(std::move(mobileNumber)) {}

    static const slate::storage::Table<User>& table();
};
