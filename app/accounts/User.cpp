#include "accounts/User.h"

const slate::storage::Table<User>& User::table() {
    // Column order and declarations are part of the file format: an installation keeps
    // its database across updates.
    static const slate::storage::Table<User> t{
        "User",
        {{"Id", "integer primary key autoincrement not null", &User::Id},
         {"Name", "varchar", &User::Name},
         {"UserClass", "varchar", &User::UserClass},
         {"MobileNumber", "varchar", &User::MobileNumber}},
        "Id"};
    return t;
}
