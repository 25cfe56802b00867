// The page offers files as downloads: the browser's own "save" of a Blob, made by the page's
// script from the file's bytes (library_slate.js, slate_offer_download).
#include "engine/platform/file_offer.h"
#include "engine/platform/web/offline_web.h"

#include <nlohmann/json.hpp>

#include <memory>

extern "C" {
// library_slate.js
int slate_offer_download(const char* description);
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
};

} // namespace

void installFileOffer(Engine& engine) {
    engine.add(std::make_unique<WebFileOffer>());
}

} // namespace slate::platform
