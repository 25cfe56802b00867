#pragma once
// The local login screen: name, class and mobile number kept in "UserDatabase.db", and
// auto-login on the next visit. panel1 is the entry form, panel2 the logged-in view.
//
// Database trouble (a read-only data folder, a file that is not a database, a full disk)
// never ends the screen: an error line is written, `statusText` tells the parent in plain
// words, the form keeps what was typed, and the file is left as it was.
#include "accounts/DatabaseHelper.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"

#include <memory>
#include <string>
#include <vector>

class UserManager : public slate::Component {
  public:
    static constexpr const char* DatabaseName = "UserDatabase.db";
    static constexpr const char* autoLoginKey = "AutoLogin";

    slate::Handle<slate::GameObject> panel1; // entry form
    slate::Handle<slate::GameObject> panel2; // logged-in view
    slate::Handle<slate::ui::InputField> nameInputField;
    slate::Handle<slate::ui::InputField> classInputField;
    slate::Handle<slate::ui::InputField> mobileNumberInputField;
    slate::Handle<slate::ui::Button> loginButton;
    slate::Handle<slate::ui::Button> autoLoginButton;
    slate::Handle<slate::ui::Label> statusText; // optional: what went wrong, in plain words

    void SaveUserData();
    void AutoLogin();
    void ClearUserData();
    void ShowPanel1();
    void ShowPanel2();

    void start() override;
    static void reflect(slate::TypeBuilder<UserManager>& t);

    DatabaseHelper* database() const { return dbHelper.get(); }

    static constexpr const char* OpenFailedText =
        "Sorry, this phone could not open the saved details. Please try again.";
    static constexpr const char* SaveFailedText =
        "Sorry, your details could not be saved on this phone. Please try again.";
    static constexpr const char* ClearFailedText =
        "Sorry, your details could not be removed from this phone. Please try again.";

    // What the entry form still needs, in the parent's words ("" when nothing is missing).
    static std::string MissingFieldsText(bool name, bool userClass, bool mobile);

  private:
    // Opens the database if it is not open yet (a folder that was read-only may have
    // become writable). False after reporting the failure.
    bool openDatabase();
    void status(const std::string& text);

    std::unique_ptr<DatabaseHelper> dbHelper;
};
