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
    std::string tracingScene = "Alphabet Tracing MainGame";

    void start() override;
    void update() override;
    static void reflect(slate::TypeBuilder<ProgressView>& t);

    // Shows the item's history under the grid (index into tracingItems()).
    void ShowItem(int index);
    // Opens tracing on the item ("capital:A", "small:b", "number:7").
    void OpenItem(const std::string& item);
    const std::optional<progress::ProgressData>& data() const { return data_; }
    std::int64_t child() const { return child_; }

  private:
    void load();
    void show();
    std::optional<progress::ProgressData> data_;
    std::int64_t child_ = 0;
    bool pointerWasDown_ = false;
};
