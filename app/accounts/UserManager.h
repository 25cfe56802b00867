#pragma once
// The local login screen: name, class and mobile number kept in "UserDatabase.db", and
// auto-login on the next visit. panel1 is the entry form, panel2 the logged-in view.
//
// The database is used through the storage worker, never on the main thread: another
// program holding the file's lock makes a request wait (up to the busy timeout) while the
// screen keeps drawing. Meanwhile the buttons are not interactable and, after a moment,
// `statusText` says what the screen is waiting for; then the answer arrives.
//
// Database trouble (a read-only data folder, a file that is not a database, a full disk, a
// lock that outlasts the timeout) never ends the screen: an error line is written,
// `statusText` tells the parent in plain words, the form keeps what was typed, and the file
// is left as it was.
#include "accounts/DatabaseHelper.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/storage/worker.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UserManager : public slate::Component {
  public:
    static constexpr const char* DatabaseName = "UserDatabase.db";
    static constexpr const char* autoLoginKey = "AutoLogin";
    // Where the class screen keeps the chosen class (ClassSelection's default key).
    static constexpr const char* chosenClassKey = "SelectedClass";
    // The class a typed class names (0 Nursery, 1 LKG, 2 UKG; case, spaces and dots ignored), or -1.
    static int ClassIndexOf(const std::string& typed);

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
    void update() override;
    static void reflect(slate::TypeBuilder<UserManager>& t);

    // A request to the database is out; the screen's buttons wait for its answer.
    bool waiting() const { return waiting_; }

    // Catalogue keys of what the parent is told.
    static constexpr const char* OpenFailedText = "login.open_failed";
    static constexpr const char* SaveFailedText = "login.save_failed";
    static constexpr const char* ClearFailedText = "login.clear_failed";
    static constexpr const char* BusyText = "login.busy";
    // Shown while a request waits longer than WaitTextDelay seconds (a quick answer shows none).
    static constexpr const char* LookingText = "login.looking";
    static constexpr const char* SavingText = "login.saving";
    static constexpr const char* RemovingText = "login.removing";
    static constexpr double WaitTextDelay = 0.3;

    // What the entry form still needs, in the parent's words ("" when nothing is missing).
    static std::string MissingFieldsText(slate::Engine& engine, bool name, bool userClass, bool mobile);

  private:
    // What a request came to. opened is false when the file could not be opened (or its
    // table made), which the parent is told differently from a failed save.
    template <class R> struct Answer {
        bool opened = true;
        std::optional<R> value;
        std::optional<slate::storage::Error> error;
        bool busy() const { return error && error->busy(); }
    };
    // Runs `work` on the storage worker (opening the database first if it is not open yet;
    // a folder that was read-only may have become writable). `settle` runs on the main
    // thread even if the screen has gone meanwhile (what a finished save means for the
    // preferences is not lost with the screen); `show` runs only while the screen lives.
    template <class R>
    void request(const char* waitText, std::function<R(DatabaseHelper&)> work,
                 std::function<void(const Answer<R>&)> settle, std::function<void(const Answer<R>&)> show);
    // The failure's error line and the parent's text; `failedText` unless it was the open
    // or the lock. Returns false when there was no failure.
    template <class R>
    bool reportFailure(const Answer<R>& a, const std::string& what, const char* failedText);
    void beginWait(const char* text);
    void endWait();
    void setButtonsInteractable(bool on);
    void status(const std::string& key); // a catalogue key, or "" for none
    void statusLiteral(const std::string& text);

    // Touched only by work on the storage worker.
    std::shared_ptr<std::unique_ptr<DatabaseHelper>> connection_ =
        std::make_shared<std::unique_ptr<DatabaseHelper>>();
    bool waiting_ = false;
    const char* waitText_ = nullptr;
    double waitTextAt_ = 0;
    bool waitTextShown_ = false;
};
