/*
 * Drives a two-panel login screen over a user database that is opened and used only in work given
 * to the storage worker. Each action goes through request(): the work produces an Answer, settle
 * records lasting results, and show updates the screen if the component still lives. waiting_
 * turns away a second action until the first is answered. Saving a user sets the auto-login
 * preference, which start() reads to look for a saved user at once; clearing the user deletes it.
 */
#include "accounts/UserManager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "engine/storage/storage_service.h"
#include "shell/RegistrationManager.h"

#include <cctype>

namespace {
// An unassigned input reads as empty and is later reported as missing.
std::string textOf(const slate::Handle<slate::ui::InputField>& f) {
    return f ? f->text() : std::string();
}
} // namespace

std::string UserManager::MissingFieldsText(slate::Engine& engine, bool name, bool userClass, bool mobile) {
    std::vector<std::string> missing;
    if (name) missing.push_back(slate::tr(engine, "login.missing.name"));
    if (userClass) missing.push_back(slate::tr(engine, "login.missing.class"));
    if (mobile) missing.push_back(slate::tr(engine, "login.missing.mobile"));
    if (missing.empty()) return "";
    std::string list;
    for (std::size_t i = 0; i < missing.size(); ++i) {
        // The last item is joined by "list.and" and earlier ones by "list.comma": three missing
        // fields use one of each, two use only "list.and", and one uses neither.
        if (i > 0) list += slate::tr(engine, i + 1 == missing.size() ? "list.and" : "list.comma");
        list += missing[i];
    }
    return slate::tr(engine, "login.missing", list);
}

void UserManager::start() {
    if (loginButton) loginButton->onClick.addListener([this] { SaveUserData(); }, lifetime());
    if (autoLoginButton) autoLoginButton->onClick.addListener([this] { AutoLogin(); }, lifetime());
    auto& prefs = engine().prefs();
    if (prefs.hasKey(autoLoginKey) && prefs.getInt(autoLoginKey) == 1) {
        // Neither panel until the answer: the form flashing up before the signed-in view
        // would look like a sign-out.
        if (auto* p = panel1.get()) p->setActive(false);
        if (auto* p = panel2.get()) p->setActive(false);
        AutoLogin();
        return;
    }
    ShowPanel1();
    // Open (and create) the file now, so trouble with it shows before the parent types.
    request<bool>(
        LookingText, [](DatabaseHelper&) { return true; }, nullptr,
        [this](const Answer<bool>& a) { reportFailure(a, "", OpenFailedText); });
}

void UserManager::update() {
    // The wait text appears only once its delay has passed, so a quick answer does not make it
    // flash.
    if (waiting_ && !waitTextShown_ && engine().clock().time() >= waitTextAt_) {
        waitTextShown_ = true;
        status(waitText_);
    }
}

void UserManager::status(const std::string& key) {
    if (auto* l = statusText.get()) {
        if (key.empty())
            l->setText("");
        else
            l->setMessage(key);
    }
}

// For text that is already translated; status() takes a catalogue key instead.
void UserManager::statusLiteral(const std::string& text) {
    if (auto* l = statusText.get()) l->setText(text);
}

void UserManager::setButtonsInteractable(bool on) {
    if (auto* b = loginButton.get()) b->setInteractable(on);
    if (auto* b = autoLoginButton.get()) b->setInteractable(on);
}

void UserManager::beginWait(const char* text) {
    waiting_ = true;
    waitText_ = text;
    waitTextShown_ = false;
    waitTextAt_ = engine().clock().time() + WaitTextDelay;
    // update() is what shows the text, so a frame is requested for the moment it falls due.
    engine().requestFrameAt(waitTextAt_);
    setButtonsInteractable(false);
}

void UserManager::endWait() {
    waiting_ = false;
    setButtonsInteractable(true);
    // Clears only a wait text that was really shown, leaving other messages alone. request() calls
    // this before show, so the message show sets is not wiped.
    if (waitTextShown_) status("");
    waitTextShown_ = false;
}

template <class R>
void UserManager::request(const char* waitText, std::function<R(DatabaseHelper&)> work,
                          std::function<void(const Answer<R>&)> settle,
                          std::function<void(const Answer<R>&)> show) {
    auto* storage = engine().get<slate::storage::StorageService>();
    // Returns before beginWait(), so no wait begins that would have no answer to end it.
    if (!storage) {
        slate::log::error("The user database cannot be used: this engine has no storage service.");
        status(OpenFailedText);
        return;
    }
    beginWait(waitText);
    // The work gets copies and not this, because the component may be gone when it runs. The copy
    // still points to the shared slot, so a database opened by one request serves the next.
    auto connection = connection_;
    auto folder = engine().dataDir();
    std::weak_ptr<void> alive = lifetime();
    storage->worker().run<Answer<R>>(
        [connection, folder, work = std::move(work)]() {
            Answer<R> a;
            // Opened on first use. A failed open leaves the slot empty, so the next request tries
            // again.
            if (!*connection) {
                try {
                    *connection = std::make_unique<DatabaseHelper>(folder, DatabaseName);
                } catch (const slate::storage::Error& e) {
                    a.opened = false;
                    a.error = e;
                    return a;
                }
            }
            a.value.emplace(work(**connection)); // its Error travels in the outcome
            return a;
        },
        [this, alive, settle = std::move(settle),
         show = std::move(show)](const slate::storage::Outcome<Answer<R>>& o) {
            // When the work threw, the outcome has no value, so an empty Answer carries its error.
            // Callers then find either kind of failure in a.error.
            Answer<R> a = o.ok() ? *o.value : Answer<R>{};
            if (!o.ok()) a.error = o.error;
            // Runs even if the screen has been destroyed, so that a finished save or removal is
            // still recorded. A settle callback must therefore not touch this; the ones below
            // capture the engine instead.
            if (settle) settle(a);
            if (alive.expired()) return;
            endWait();
            if (show) show(a);
        });
}

// Returns true when there was an error, telling the caller to stop; a.value may be read only after
// false.
template <class R>
bool UserManager::reportFailure(const Answer<R>& a, const std::string& what, const char* failedText) {
    if (!a.error) return false;
    // The text in what is not used when opening failed, so start() can pass an empty one.
    if (!a.opened)
        slate::log::error(std::string("The user database could not be opened: ") + a.error->what());
    else
        slate::log::error(what + a.error->what());
    // A busy database comes first, whether opening or the work itself failed; the caller's text is
    // used only if the database did open.
    status(a.busy() ? BusyText : a.opened ? failedText : OpenFailedText);
    return true;
}

void UserManager::AutoLogin() {
    if (waiting_) return; // the answer to the last request is still coming
    request<std::optional<User>>(
        LookingText,
        [](DatabaseHelper& db) {
            // An empty table gives an empty optional, not an error, so the answer can tell "nobody
            // saved" from "could not be read".
            auto users = db.GetAllUsers();
            return users.empty() ? std::optional<User>() : std::optional<User>(users.front());
        },
        nullptr,
        [this](const Answer<std::optional<User>>& a) {
            if (reportFailure(a, "The saved users could not be read: ", OpenFailedText)) {
                ShowPanel1();
                return;
            }
            // There was no error, so a.value is set; the inner optional says whether a user was
            // found.
            if (const auto& u = *a.value) {
                for (const std::string* v : {&u->Name, &u->UserClass, &u->MobileNumber})
                    slate::log::addPersonal(*v);
                slate::log::info("AutoLogin: User found - Name: " + slate::log::mask(u->Name) +
                                 ", Class: " + slate::log::mask(u->UserClass) +
                                 ", Mobile: " + slate::log::mask(u->MobileNumber));
                ShowPanel2();
            } else {
                slate::log::warn("No users found for auto-login.");
                ShowPanel1();
            }
        });
}

// Compares letters and digits only, in lower case: "Lower K.G." becomes "lowerkg" and gives 1,
// while "Class 1" becomes "class1" and gives -1, meaning no known class.
int UserManager::ClassIndexOf(const std::string& typed) {
    std::string key;
    for (unsigned char c : typed)
        if (std::isalnum(c)) key += static_cast<char>(std::tolower(c));
    static const std::pair<const char*, int> names[] = {
        {"nursery", 0}, {"nur", 0}, {"lkg", 1}, {"lowerkg", 1}, {"ukg", 2}, {"upperkg", 2},
    };
    for (auto& [name, index] : names)
        if (key == name) return index;
    return -1;
}

void UserManager::SaveUserData() {
    if (waiting_) return;
    const std::string name = textOf(nameInputField);
    const std::string userClass = textOf(classInputField);
    const std::string mobile = textOf(mobileNumberInputField);
    for (const std::string* v : {&name, &userClass, &mobile})
        slate::log::addPersonal(*v);
    slate::log::info("SaveUserData called with Name: " + slate::log::mask(name) +
                     ", Class: " + slate::log::mask(userClass) + ", Mobile: " + slate::log::mask(mobile));
    // Checked before any request, so an incomplete form never reaches the database.
    if (name.empty() || userClass.empty() || mobile.empty()) {
        slate::log::warn("One or more input fields are empty.");
        // A log line alone leaves the parent pressing a button that seems to do nothing.
        statusLiteral(MissingFieldsText(engine(), name.empty(), userClass.empty(), mobile.empty()));
        return;
    }
    // Taken now as a plain pointer because settle may run after this component is gone.
    slate::Engine* eng = &engine();
    request<bool>(
        SavingText,
        [user = User(name, userClass, mobile)](DatabaseHelper& db) mutable {
            db.InsertUser(user);
            return true;
        },
        [eng, className = userClass](const Answer<bool>& a) {
            // On failure the preferences stay as they were, so auto-login is not switched on for a
            // user who was not stored.
            if (a.error) return;
            eng->prefs().setInt(autoLoginKey, 1);
            // A class the app has, typed here, is the class chosen: the class screen does not ask
            // again (its change-class button still offers the choice).
            if (int k = ClassIndexOf(className); k >= 0) {
                // 0 is a real class (nursery), which is why the test is k >= 0 and not a plain
                // truth test.
                eng->prefs().setInt(chosenClassKey, k);
                slate::log::info(slate::log::format("The typed class is remembered as class {0}.", k));
            }
            eng->prefs().save();
            // Saving the child's details completes registration: the welcome screens stay away.
            RegistrationManager::MarkRegistered(*eng);
            slate::log::info("User data saved successfully.");
        },
        [this](const Answer<bool>& a) {
            // On failure the form keeps its text; the parent may try again.
            if (reportFailure(a, "The user could not be saved: ", SaveFailedText)) return;
            status("");
            ShowPanel2();
        });
}

void UserManager::ClearUserData() {
    if (waiting_) return;
    // Read before the request, since neither the work nor settle may reach the input field.
    const std::string name = textOf(nameInputField);
    slate::Engine* eng = &engine();
    request<bool>(
        RemovingText,
        [name](DatabaseHelper& db) {
            db.DeleteUser(name);
            return true;
        },
        [eng, name](const Answer<bool>& a) {
            // If the removal failed, the preference stays, so the next start still looks for the
            // saved user.
            if (a.error) return;
            eng->prefs().deleteKey(autoLoginKey);
            eng->prefs().save();
            slate::log::info("User data cleared for Name: " + slate::log::mask(name));
        },
        [this](const Answer<bool>& a) {
            if (reportFailure(a, "The user could not be removed: ", ClearFailedText)) return;
            status("");
            ShowPanel1();
        });
}

// Each of these two methods sets both panels, so whichever ran last decides the view, whatever was
// active before; start() may have hidden both.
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
