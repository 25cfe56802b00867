#pragma once
// Hands files the app wrote to the person using it, where leaving them in the data folder would
// leave them out of reach: the page's data folder lives inside the browser's storage, so there a
// report or an export is offered as a download (web/file_offer_web.cpp). A desktop has no such
// service: its files are in the data folder, where the messages say they are.
#include "engine/core/engine.h"

#include <filesystem>
#include <string>
#include <vector>

namespace slate::platform {

class FileOffer : public Service {
  public:
    // Offers `files` as one download called `name`: a single file as itself (of MIME type
    // `type`), several as one ZIP archive of them side by side. False (with a line) if it could not.
    virtual bool offer(const std::vector<std::filesystem::path>& files, const std::string& name,
                       const std::string& type) = 0;
};

} // namespace slate::platform
