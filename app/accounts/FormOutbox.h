#pragma once
// Posts kept for later because the network was down when a parent pressed send. They live
// in "form_outbox.json" in the data folder (0600, replaced atomically) and go out one by
// one, oldest first, the next time a form screen opens or a post succeeds; each is removed
// once the form service accepted it. Only used when the "formOutbox" setting is on.
#include "engine/core/engine.h"
#include "engine/net/http_client.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace accounts {

class FormOutbox : public slate::Service {
  public:
    static constexpr const char* FileName = "form_outbox.json";
    struct Entry {
        std::string url;
        slate::net::Fields fields;
        bool operator==(const Entry&) const = default;
    };

    explicit FormOutbox(slate::Engine& engine);
    // The engine's outbox, created on first use.
    static FormOutbox& Get(slate::Engine& engine);

    // Keeps a post; an identical one already waiting is not added twice. False (with an
    // error line) when it could not be written to the data folder.
    bool Keep(const std::string& url, const slate::net::Fields& fields);
    // Sends what is waiting, one at a time; stops at the first failure.
    void SendPending();

    // Drops what waits, in memory, without writing (the file was deleted with the app's data);
    // a send under way is let go, and its answer changes nothing.
    void Forget();

    const std::vector<Entry>& entries() const { return entries_; }
    bool sending() const { return sending_; }

  private:
    void sendNext();
    bool save();

    slate::Engine& engine_;
    std::filesystem::path path_;
    std::vector<Entry> entries_;
    bool sending_ = false;
    bool locked_ = false; // an unreadable file could not be moved aside
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace accounts
