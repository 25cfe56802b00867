#pragma once
// Hands files between the app and the person using it, where the data folder is out of their
// reach: the page's lives inside the browser's storage, so there a report or an export is offered
// as a download and files to import are chosen with the browser's file chooser
// (web/file_offer_web.cpp). A desktop has no such service: its files are in the data folder,
// where the messages say they are.
#include "engine/core/engine.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace slate::platform {

class FileOffer : public Service {
  public:
    // Offers `files` as one download called `name`: a single file as itself (of MIME type
    // `type`), several as one ZIP archive of them side by side. False (with a line) if it could not.
    virtual bool offer(const std::vector<std::filesystem::path>& files, const std::string& name,
                       const std::string& type) = 0;
    // Asks for CSV files (or a ZIP of them) to bring in and puts them, alone, into `folder`.
    // `done` runs in a later frame with how many files arrived (0: none chosen or none readable).
    virtual void pick(const std::filesystem::path& folder, std::function<void(int)> done) = 0;
};

} // namespace slate::platform
