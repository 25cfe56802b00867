#pragma once
// The grown-ups' progress screen for one child: the grid of every tracing item by its state
// (a legend in words; a dot or tick besides colour), a cell's history when tapped, the quiz
// answers most often missed, minutes played per day (14 days), items learnt per week,
// "Practise next" (each opens that item) and every activity's totals. Everything is read on
// the storage worker; the screen fills in when the answer comes.
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/chart.h"
#include "engine/ui/graphic.h"
#include "progress/ProgressQuery.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace slate::platform {
class FileOffer;
}

class ProgressView : public slate::Component {
  public:
    slate::Handle<slate::ui::Label> childName;
    slate::Handle<slate::ui::Chart> itemGrid;
    slate::Handle<slate::ui::Label> itemHistory;
    slate::Handle<slate::ui::Chart> minutesChart;
    slate::Handle<slate::ui::Chart> learntChart;
    slate::Handle<slate::ui::Label> quizMisses;
    slate::Handle<slate::ui::Label> totals;
    slate::Handle<slate::GameObject> practiseButtons; // five buttons with a "Caption" each
    slate::Handle<slate::ui::Label> reportStatus;     // where the saved report went, or why not
    std::string tracingScene = "Alphabet Tracing MainGame";

    void start() override;
    void update() override;
    static void reflect(slate::TypeBuilder<ProgressView>& t);

    // Shows the item's history under the grid (index into tracingItems()).
    void ShowItem(int index);
    // Saves the report of every child on the device (the one shown first) as a PDF and a PNG of
    // its first page in the data folder's reports/, and opens it with the system's viewer. Where
    // files leave as downloads (the page: no cairo there), a picture of this page as a download.
    void SaveReport();
    // Writes the whole record as CSV files into the data folder's exports/record-<yyyymmdd>/;
    // where files leave as downloads (the page), they go as one ZIP download too.
    void ExportRecords();
    // Imports an export put into the data folder's import/ (children merged by name and picture,
    // what is already here ignored), then shows the page again. Where files come through the
    // platform (the page), they are chosen first and put there.
    void ImportRecords();
    // Where the last report went ("" until one was saved).
    const std::string& savedReport() const { return savedReport_; }
    // Opens tracing on the item ("capital:A", "small:b", "number:7").
    void OpenItem(const std::string& item);
    const std::optional<progress::ProgressData>& data() const { return data_; }
    std::int64_t child() const { return child_; }

  private:
    void load();
    void show();
    // The page's report: a picture of this page, offered as a download.
    void offerPicture(slate::platform::FileOffer& offer);
    // chosen: the files came through the browser's chooser, so there is no folder to point at.
    void importFromFolder(bool chosen = false);
    void writeReport(const std::vector<std::pair<std::int64_t, std::string>>& kids,
                     const std::vector<progress::ProgressData>& data, std::int64_t now);
    std::optional<progress::ProgressData> data_;
    std::int64_t child_ = 0;
    bool pointerWasDown_ = false;
    int pictureFrames_ = 0; // frames to draw before the page's report picture is taken
    std::string savedReport_;
};
