#pragma once
// Shared helpers of the accounts tests: scene lookups, typing and clicking through the real
// controls, waiting on the network while frames keep running, and a data folder that even
// root cannot write to.
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/storage_service.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace accounts_test {

namespace fs = std::filesystem;
using slate::testing::SceneFixture;

inline slate::GameObject* object(SceneFixture& f, const std::string& path) {
    slate::GameObject* o = f.scene().find(path);
    EXPECT_NE(o, nullptr) << "no object at " << path;
    return o;
}
template <class T> T* component(SceneFixture& f, const std::string& path) {
    slate::GameObject* o = object(f, path);
    T* c = o ? o->getComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << "no such component on " << path;
    return c;
}
inline void type(SceneFixture& f, const std::string& path, const std::string& text) {
    if (auto* in = component<slate::ui::InputField>(f, path)) in->setText(text);
}
inline std::string textOf(SceneFixture& f, const std::string& path) {
    if (auto* o = f.scene().find(path)) {
        if (auto* in = o->getComponent<slate::ui::InputField>()) return in->text();
        if (auto* l = o->getComponent<slate::ui::Label>()) return l->text;
    }
    ADD_FAILURE() << "no text at " << path;
    return {};
}
// A click as a tap would make it: only when the button is active and interactable.
inline void click(SceneFixture& f, const std::string& path) {
    if (auto* b = component<slate::ui::Button>(f, path)) b->click();
}
inline bool visible(SceneFixture& f, const std::string& path) {
    auto* o = f.scene().find(path);
    return o && o->activeInHierarchy();
}

// The form screens' panel that asks before anything is sent.
inline const std::string kConsent = "Canvas/Consent";
inline const std::string kConsentSend = kConsent + "/Card/SendButton";
inline const std::string kConsentDont = kConsent + "/Card/DontSendButton";
// A form's send button pressed, then Send on the consent panel, as a parent who read the list.
inline void sendAgreed(SceneFixture& f, const std::string& sendButton) {
    click(f, sendButton);
    if (visible(f, kConsent)) click(f, kConsentSend);
}

// Steps frames (with a little real time between them, so worker threads finish) until
// `done` holds or `seconds` of wall-clock time passed. Returns whether it held.
inline bool waitFor(SceneFixture& f, const std::function<bool()>& done, double seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        f.step();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}
// Steps frames until the storage worker has answered everything asked of it so far and the
// answers have reached the screen. Returns whether that happened within `seconds`.
inline bool settle(SceneFixture& f, double seconds = 10) {
    auto* storage = f.engine().get<slate::storage::StorageService>();
    return waitFor(
        f, [&] { return (!storage || storage->worker().pending() == 0) && f.engine().tasks().empty(); },
        seconds);
}
inline bool waitForScene(SceneFixture& f, const std::string& name, double seconds = 10) {
    return waitFor(
        f, [&] { return f.engine().activeSceneName() == name; }, seconds);
}

inline std::string allLogText(const slate::log::Capture& logs) {
    std::string all;
    for (const auto& l : logs.lines())
        all += l.text + "\n";
    return all;
}

// A folder nobody may create files in: mode 0500, and for root (whom modes do not stop)
// the immutable attribute as well. ok() is false where neither works.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(fs::path dir) : dir_(std::move(dir)) {
        fs::create_directories(dir_);
        ::chmod(dir_.c_str(), 0500);
        if (::geteuid() == 0) immutable_ = setImmutable(true);
        probe();
    }
    ~ReadOnlyFolder() {
        if (immutable_) setImmutable(false);
        ::chmod(dir_.c_str(), 0700);
    }
    bool ok() const { return ok_; }
    const fs::path& path() const { return dir_; }

  private:
    bool setImmutable(bool on) {
        int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }
    void probe() {
        fs::path p = dir_ / ".probe";
        int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(p.c_str());
            ok_ = false;
        } else {
            ok_ = true;
        }
    }
    fs::path dir_;
    bool immutable_ = false;
    bool ok_ = false;
};

inline unsigned modeOf(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

} // namespace accounts_test
