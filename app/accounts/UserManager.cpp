#include "accounts/UserManager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "shell/RegistrationManager.h"

namespace {
std::string textOf(const slate::Handle<slate::ui::InputField>& f) { return f ? f->text() : std::string(); }
} // namespace

std::string UserManager::MissingFieldsText(bool name, bool userClass, bool mobile) {
    std::vector<std::string> missing;
    if (name) missing.emplace_back("the child's name");
    if (userClass) missing.emplace_back("the class");
    if (mobile) missing.emplace_back("the mobile number");
    if (missing.empty()) return "";
    std::string text = "Please type ";
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (i > 0) text += i + 1 == missing.size() ? " and " : ", ";
        text += missing[i];
    }
    return text + ".";
}

void UserManager::start() {
    openDatabase();
    auto& prefs = engine().prefs();
    if (prefs.hasKey(autoLoginKey) && prefs.getInt(autoLoginKey) == 1)
        AutoLogin();
    else
        ShowPanel1();
    if (loginButton) loginButton->onClick.addListener([this] { SaveUserData(); }, lifetime());
    if (autoLoginButton) autoLoginButton->onClick.addListener([this] { AutoLogin(); }, lifetime());
}

void UserManager::status(const std::string& text) {
    if (auto* l = statusText.get()) l->setText(text);
}

bool UserManager::openDatabase() {
    if (dbHelper) return true;
    try {
        dbHelper = std::make_unique<DatabaseHelper>(engine().dataDir(), DatabaseName);
        return true;
    } catch (const slate::storage::Error& e) {
        slate::log::error(std::string("The user database could not be opened: ") + e.what());
        status(OpenFailedText);
        return false;
    }
}

void UserManager::AutoLogin() {
    std::vector<User> users;
    if (openDatabase()) {
        try {
            users = dbHelper->GetAllUsers();
        } catch (const slate::storage::Error& e) {
            slate::log::error(std::string("The saved users could not be read: ") + e.what());
            status(OpenFailedText);
            ShowPanel1();
            return;
        }
    } else {
        ShowPanel1();
        return;
    }
    if (!users.empty()) {
        const User& u = users.front();
        slate::log::info("AutoLogin: User found - Name: " + u.Name + ", Class: " + u.UserClass +
                         ", Mobile: " + u.MobileNumber);
        ShowPanel2();
    } else {
        slate::log::warn("No users found for auto-login.");
        ShowPanel1();
    }
}

void UserManager::SaveUserData() {
    const std::string name = textOf(nameInputField);
    const std::string userClass = textOf(classInputField);
    const std::string mobile = textOf(mobileNumberInputField);
    slate::log::info("SaveUserData called with Name: " + name + ", Class: " + userClass + ", Mobile: " + mobile);
    if (name.empty() || userClass.empty() || mobile.empty()) {
        slate::log::warn("One or more input fields are empty.");
        // A log line alone leaves the parent pressing a button that seems to do nothing.
        status(MissingFieldsText(name.empty(), userClass.empty(), mobile.empty()));
        return;
    }
    if (!openDatabase()) return; // the form keeps its text; the parent may try again
    User user(name, userClass, mobile);
    try {
        dbHelper->InsertUser(user);
    } catch (const slate::storage::Error& e) {
        slate::log::error(std::string("The user could not be saved: ") + e.what());
        status(SaveFailedText);
        return;
    }
    engine().prefs().setInt(autoLoginKey, 1);
    engine().prefs().save();
    // Saving the child's details completes registration: the welcome screens stay away.
    RegistrationManager::MarkRegistered(engine());
    slate::log::info("User data saved successfully.");
    status("");
    ShowPanel2();
}

void UserManager::ClearUserData() {
    const std::string name = textOf(nameInputField);
    if (!openDatabase()) return;
    try {
        dbHelper->DeleteUser(name);
    } catch (const slate::storage::Error& e) {
        slate::log::error(std::string("The user could not be removed: ") + e.what());
        status(ClearFailedText);
        return;
    }
    engine().prefs().deleteKey(autoLoginKey);
    engine().prefs().save();
    slate::log::info("User data cleared for Name: " + name);
    status("");
    ShowPanel1();
}

void UserManager::ShowPanel1() {
    if (auto* p = panel1.get()) p->setActive(true);
    if (auto* p = panel2.get()) p->setActive(false);
}

void UserManager::ShowPanel2() {
    if (auto* p = panel1.get()) p->setActive(false);
    if (auto* p = panel2.get()) p->setActive(true);
}

void UserManager::reflect(slate::TypeBuilder<UserManager>& t) {
    t.field("panel1", &UserManager::panel1);
    t.field("panel2", &UserManager::panel2);
    t.field("nameInputField", &UserManager::nameInputField);
    t.field("classInputField", &UserManager::classInputField);
    t.field("mobileNumberInputField", &UserManager::mobileNumberInputField);
    t.field("loginButton", &UserManager::loginButton);
    t.field("autoLoginButton", &UserManager::autoLoginButton);
    t.field("statusText", &UserManager::statusText);
    t.method("SaveUserData", &UserManager::SaveUserData);
    t.method("AutoLogin", &UserManager::AutoLogin);
    t.method("ClearUserData", &UserManager::ClearUserData);
    t.method("ShowPanel1", &UserManager::ShowPanel1);
    t.method("ShowPanel2", &UserManager::ShowPanel2);
}

SLATE_COMPONENT(UserManager)
