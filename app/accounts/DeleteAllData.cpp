#include "accounts/DeleteAllData.h"

#include "accounts/FormOutbox.h"
#include "accounts/PhoneAuthManager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "engine/core/object.h"
#include "engine/record/learning_record.h"
#include "engine/storage/storage_service.h"

#include <memory>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace slate;

std::vector<std::string> DeleteAllData::RemoveContents(const fs::path& folder) {
    std::vector<std::string> failures;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        // A folder that is not there holds nothing to delete.
        if (ec != std::errc::no_such_file_or_directory)
            failures.push_back(folder.string() + ": " + ec.message());
        return failures;
    }
    std::vector<fs::path> entries;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        entries.push_back(it->path());
    }
    if (ec) failures.push_back(folder.string() + ": " + ec.message());
    for (const fs::path& p : entries) {
        if (p.filename() == KeptFile) continue;
        std::error_code e;
        // remove_all takes a link itself, never the folder or file it points to.
        fs::remove_all(p, e);
        if (e) failures.push_back(p.filename().string() + ": " + e.message());
    }
    // The removals reach the disk now, not at some later write; in the browser a sync is also
    // what hands the emptied folder to the page's storage, so a closed tab cannot bring it back.
    if (int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return failures;
}

void DeleteAllData::DeleteEverything(Engine& engine, std::function<void(std::vector<std::string>)> done) {
    const fs::path folder = engine.dataDir();
    if (auto* auth = engine.get<PhoneAuthManager>()) auth->SignOut();
    if (auto* outbox = engine.get<accounts::FormOutbox>()) outbox->Forget();

    auto failures = std::make_shared<std::vector<std::string>>();
    auto sweep = [folder, failures] {
        if (!folder.empty()) *failures = RemoveContents(folder);
    };
    auto after = [&engine, failures, done = std::move(done)] {
        // Preferences are only written on this thread: whatever was saved while the worker was
        // busy goes too, and the store starts empty as on a first start.
        Prefs& prefs = engine.prefs();
        if (!prefs.path().empty()) {
            std::error_code ec;
            fs::remove(prefs.path(), ec);
            prefs.load(prefs.path());
        }
        messages(engine).forgetChoice();
        if (failures->empty())
            log::info("All data on this device was deleted.");
        else
            log::error(log::format("Deleting all data left {0} entries in the data folder.",
                                   static_cast<int>(failures->size())));
        auto finish = [failures, done] {
            if (done) done(*failures);
        };
        if (auto* record = engine.get<record::LearningRecord>())
            record->forget(finish);
        else
            finish();
    };
    if (auto* record = engine.get<record::LearningRecord>()) {
        record->close(after, sweep);
    } else if (auto* storage = engine.get<storage::StorageService>()) {
        storage->worker().run<bool>(
            [sweep] {
                sweep();
                return true;
            },
            [after](const storage::Outcome<bool>&) { after(); });
    } else {
        sweep();
        after();
    }
}

void DeleteAllData::start() {
    if (auto* p = confirmPanel.get()) p->setActive(false);
}

void DeleteAllData::showStep(int step) {
    step_ = step;
    GameObject* p = confirmPanel.get();
    if (!p) return;
    if (auto* t = p->transform().find("Card/Text"))
        if (auto* l = t->getComponent<ui::Label>())
            l->setMessage(step == 1 ? "delete_all.ask" : "delete_all.sure");
    p->setActive(true);
}

void DeleteAllData::Ask() {
    if (deleting_) return;
    showStep(1);
}

void DeleteAllData::ConfirmYes() {
    if (step_ == 1) {
        showStep(2);
        return;
    }
    if (step_ != 2 || deleting_) return;
    ConfirmNo();
    deleting_ = true;
    if (auto* l = statusText.get()) l->setMessage("delete_all.deleting");
    std::weak_ptr<void> alive = lifetime();
    Engine& e = engine();
    const std::string next = firstScene;
    DeleteEverything(e, [this, alive, &e, next](std::vector<std::string> failures) {
        if (!alive.expired()) finished(failures);
        if (!failures.empty()) return;
        // A new phone starts on the first screen of the list.
        if (next.empty())
            e.loadScene(0);
        else
            e.loadScene(next);
    });
}

void DeleteAllData::finished(const std::vector<std::string>& failures) {
    deleting_ = false;
    if (failures.empty()) return;
    std::string list;
    for (const auto& f : failures)
        list += (list.empty() ? "" : "; ") + f;
    log::error("Could not delete: " + list);
    if (auto* l = statusText.get()) l->setMessage("delete_all.failed", {list});
}

void DeleteAllData::ConfirmNo() {
    step_ = 0;
    if (auto* p = confirmPanel.get()) p->setActive(false);
}

void DeleteAllData::reflect(TypeBuilder<DeleteAllData>& t) {
    t.field("confirmPanel", &DeleteAllData::confirmPanel);
    t.field("statusText", &DeleteAllData::statusText);
    t.field("firstScene", &DeleteAllData::firstScene);
    t.method("Ask", &DeleteAllData::Ask);
    t.method("ConfirmYes", &DeleteAllData::ConfirmYes);
    t.method("ConfirmNo", &DeleteAllData::ConfirmNo);
}
