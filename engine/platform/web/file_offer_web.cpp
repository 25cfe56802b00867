// The page offers files as downloads: the browser's own "save" of a Blob, made by the page's
// script from the file's bytes (library_slate.js, slate_offer_download).
#include "engine/platform/file_offer.h"
#include "engine/platform/web/offline_web.h"

#include <nlohmann/json.hpp>

#include <emscripten/emscripten.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

extern "C" {
// library_slate.js
int slate_offer_download(const char* description);
void slate_pick_files(const char* folder, int id);
}

namespace slate::platform {

namespace {

class WebFileOffer : public FileOffer {
  public:
    bool offer(const std::vector<std::filesystem::path>& files, const std::string& name,
               const std::string& type) override {
        nlohmann::json paths = nlohmann::json::array();
        for (const auto& f : files)
            paths.push_back(f.string());
        const std::string description = nlohmann::json{{"files", paths}, {"name", name}, {"type", type}}.dump(
            -1, ' ', false, nlohmann::json::error_handler_t::replace);
        return !files.empty() && slate_offer_download(description.c_str()) != 0;
    }

    void pick(const std::filesystem::path& folder, std::function<void(int)> done) override {
        const int id = ++lastId_;
        waiting_[id] = std::move(done);
        slate_pick_files(folder.c_str(), id);
    }

    // The page's script has put the chosen files in place (between frames): the asker hears of
    // it inside the next frame, like any other answer.
    void picked(int id, int count) {
        auto it = waiting_.find(id);
        if (it == waiting_.end()) return;
        arrived_.push_back({std::move(it->second), count});
        waiting_.erase(it);
    }
    void beginFrame(Engine&) override {
        auto arrived = std::move(arrived_);
        arrived_.clear();
        for (auto& [done, count] : arrived)
            if (done) done(count);
    }
    double secondsUntilDue(const Engine&) const override { return arrived_.empty() ? kNotDue : 0; }

  private:
    int lastId_ = 0;
    std::map<int, std::function<void(int)>> waiting_;
    std::vector<std::pair<std::function<void(int)>, int>> arrived_;
};

WebFileOffer* offers = nullptr; // the page's one engine lives as long as the page

} // namespace

void installFileOffer(Engine& engine) {
    offers = engine.add(std::make_unique<WebFileOffer>());
}

} // namespace slate::platform

extern "C" {
// library_slate.js, once the files chosen for slate_pick_files(…, id) are in their folder.
EMSCRIPTEN_KEEPALIVE void slate_files_picked(int id, int count) {
    if (slate::platform::offers) slate::platform::offers->picked(id, count);
}
}
