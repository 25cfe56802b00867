/*
 * Shows one child's progress and handles the taps, report, export and import of that page. start
 * refreshes the children, load picks the child and queries its data through the record's run, and
 * the result goes into data_, from which show fills the widgets. Until the first result arrives,
 * update leaves the grid alone and ShowItem returns at once. Work given to run uses copied values
 * and the store it is handed, not the component; the second function takes the outcome and tests
 * the weak lifetime before it uses this. Widgets are optional: a missing one is skipped.
 */
#include "progress/ProgressView.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "engine/input/input.h"
#include "engine/platform/file_offer.h"
#include "engine/record/record_csv.h"
#include "engine/render/renderer.h"
#include "engine/ui/adult_gate.h"
#include "engine/ui/selectable.h"
#include "progress/ChildrenEditor.h"
#include "progress/Profiles.h"
#include "progress/Report.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>

using namespace slate;

void ProgressView::start() {
    auto* r = progress::recordOf(engine());
    if (!r) return;
    std::weak_ptr<void> alive = lifetime();
    // The children first (at the app's start they may not be read yet), then that child's record.
    r->refreshChildren([this, alive] {
        if (!alive.expired()) load();
    });
}

// Also runs after an import, so it chooses the child and reads everything afresh.
void ProgressView::load() {
    auto* r = progress::recordOf(engine());
    if (!r) return;
    child_ = ChildrenEditor::shownChild;
    // When the wanted id is not in the record, for instance because that child was removed, the
    // current child is shown instead; with no current child the id is 0.
    if (!r->findChild(child_)) child_ = r->currentChild() ? r->currentChild()->id : 0;
    if (auto* l = childName.get()) {
        // Counts every child, not just the one shown, because an unnamed child is labelled by its
        // place in the whole list.
        int position = 0;
        for (const auto& c : r->children()) {
            if (c.id == child_) l->setText(progress::shownName(engine(), c, position));
            ++position;
        }
    }
    // Copied into locals so that the query does not read child_ through this while it runs.
    const std::int64_t child = child_;
    const std::int64_t now = r->wallClock();
    std::weak_ptr<void> alive = lifetime();
    r->run<progress::ProgressData>(
        [child, now](record::RecordStore& s) { return progress::queryProgress(s, child, now); },
        [this, alive](const storage::Outcome<progress::ProgressData>& o) {
            if (alive.expired()) return;
            if (!o.ok()) {
                // A failed read leaves data_ as it was and uses the history label for the error
                // text.
                if (auto* l = itemHistory.get()) l->setText(o.error ? o.error->what() : "");
                return;
            }
            data_ = *o.value;
            show();
        });
}

namespace {
// Rounds to whole minutes: 100 seconds gives "2", 20 seconds gives "0".
std::string minutesText(double seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", seconds / 60.0);
    return buf;
}
// Day first, without the year: 20240305 gives "05/03".
std::string dayText(int d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d", d % 100, d / 100 % 100);
    return buf;
}
} // namespace

// Dereferences data_ without a test, so it may be called only after a result has been stored.
void ProgressView::show() {
    const auto& d = *data_;
    if (auto* g = itemGrid.get()) {
        g->kind = ui::Chart::Kind::HeatGrid;
        g->values.clear();
        g->labels.clear();
        // Cells are filled in the order of data_->items, so the cell index found in update can go
        // straight to ShowItem. The number behind each ItemState is the cell's value: 0, 1 or 2.
        for (const auto& it : d.items) {
            g->values.push_back(static_cast<float>(it.state));
            g->labels.push_back(progress::itemText(it.item));
        }
    }
    if (auto* c = minutesChart.get()) {
        c->kind = ui::Chart::Kind::Bars;
        c->values = d.minutesPerDay;
        c->labels.clear();
        // Labels every second bar and gives the others an empty string, which keeps labels and
        // values in step. Of 14 days the odd indexes are labelled, so the last one, 13, which is
        // today, has its date.
        for (std::size_t i = 0; i < d.dayLabels.size(); ++i)
            c->labels.push_back(i % 2 == 1 ? dayText(d.dayLabels[i]) : std::string());
    }
    if (auto* c = learntChart.get()) {
        c->kind = ui::Chart::Kind::Line;
        c->values = d.learntPerWeek;
        c->labels.clear();
        // Just the last point, the current week, is labelled.
        for (std::size_t i = 0; i < d.learntPerWeek.size(); ++i)
            c->labels.push_back(i + 1 == d.learntPerWeek.size() ? tr(engine(), "progress.this_week") : "");
    }
    if (auto* l = quizMisses.get()) {
        std::string t;
        for (const auto& m : d.quizMisses)
            t += (t.empty() ? "" : ", ") + tr(engine(), "progress.missed", m.item, m.wrong);
        l->setText(t.empty() ? tr(engine(), "progress.no_misses") : t);
    }
    if (auto* l = totals.get()) {
        std::string t;
        for (const auto& a : d.totals)
            t += (t.empty() ? "" : "\n") + tr(engine(), "progress.total",
                                              tr(engine(), "activity." + a.activity), a.played, a.best,
                                              minutesText(a.seconds));
        l->setText(t.empty() ? tr(engine(), "progress.nothing_yet") : t);
    }
    if (auto* parent = practiseButtons.get()) {
        auto& kids = parent->transform().children();
        // The buttons are a fixed set: those beyond the number of suggestions are hidden, and
        // suggestions beyond the number of buttons are not shown.
        for (std::size_t i = 0; i < kids.size(); ++i) {
            GameObject* b = kids[i];
            const bool shown = i < d.practiseNext.size();
            b->setActive(shown);
            if (!shown) continue;
            const std::string item = d.practiseNext[i];
            if (auto* cap = b->transform().find("Caption"))
                if (auto* l = cap->getComponent<ui::Label>()) l->setText(progress::itemText(item));
            if (auto* button = b->getComponent<ui::Button>()) {
                // show runs again after an import. Without clearing, a button would keep the
                // listener of its former item and one tap would open both.
                button->onClick.removeAllListeners();
                button->onClick.addListener([this, item] { OpenItem(item); }, lifetime());
            }
        }
    }
    if (auto* l = itemHistory.get()) l->setText(tr(engine(), "progress.tap_cell"));
}

void ProgressView::update() {
    // The page's report is the screen as a grown-up sees it: taken once the adult gate that
    // let the tap through has gone and a frame or two without it are drawn.
    if (pictureFrames_ > 0) {
        // SaveReport sets the count to 3. While the gate is open the first test fails and the
        // count stands still; after that each update takes one off, 3, 2, 1, 0, and the picture is
        // taken at 0.
        if (!ui::AdultGate::of(engine()).isOpen() && --pictureFrames_ == 0) {
            if (auto* offer = engine().get<platform::FileOffer>()) offerPicture(*offer);
        } else {
            // Asks for another frame, so that the countdown goes on even when nothing else on the
            // page changes.
            engine().requestFrameAt(engine().clock().time());
        }
    }
    // A tap on the grid shows that item's history.
    auto* g = itemGrid.get();
    auto* input = engine().get<Input>();
    if (!g || !input || !data_) return;
    const bool down = input->getMouseButton(0);
    // Acts on release: the button was down at the last update and is up now, so holding it does
    // not repeat the query. A negative cell means the pointer was not over one.
    if (pointerWasDown_ && !down) {
        Vec2 p = input->mousePosition();
        int cell = g->cellAt(p);
        if (cell >= 0) ShowItem(cell);
    }
    pointerWasDown_ = down;
}

void ProgressView::ShowItem(int index) {
    if (!data_ || index < 0 || index >= static_cast<int>(data_->items.size())) return;
    // A copy, not a reference: the answer comes later, and a new load may have replaced data_ by
    // then.
    const auto it = data_->items[static_cast<std::size_t>(index)];
    auto* l = itemHistory.get();
    auto* r = progress::recordOf(engine());
    if (!l || !r) return;
    // Never tried, so there are no days to read and the query is skipped.
    if (it.lastDay == 0) {
        l->setText(tr(engine(), "progress.item_untried", progress::itemText(it.item)));
        return;
    }
    // The days are read only for the item asked about: a long record has thousands of them.
    const std::int64_t child = child_;
    std::weak_ptr<void> alive = lifetime();
    r->run<std::vector<int>>(
        [child, item = it.item](record::RecordStore& s) { return progress::itemDays(s, child, item); },
        [this, alive, it](const storage::Outcome<std::vector<int>>& o) {
            if (alive.expired() || !o.ok()) return;
            // The latest days fit under the grid; an item practised all year has hundreds.
            const std::vector<int>& all = *o.value;
            // Keeps the last ten days, as the list is oldest first. With 14 days, from is 4 and
            // the text starts with "..."; with ten or fewer, from is 0 and all are shown.
            const std::size_t kShown = 10, from = all.size() > kShown ? all.size() - kShown : 0;
            std::string days = from ? "..." : "";
            for (std::size_t i = from; i < all.size(); ++i)
                days += (days.empty() ? "" : ", ") + dayText(all[i]);
            if (auto* label = itemHistory.get())
                label->setText(tr(engine(), "progress.item_history", progress::itemText(it.item), it.tries,
                                  it.restarts, minutesText(it.seconds), days));
        },
        alive);
}

// Stores the choice in the preferences, then opens the tracing scene. "number:7" sets LetterCase
// to "numbers" and the index to 7; "small:c" sets LetterCase to "small", the letter to "c" and the
// index to 2. A name without a colon is ignored.
void ProgressView::OpenItem(const std::string& item) {
    auto colon = item.find(':');
    if (colon == std::string::npos) return;
    const std::string kind = item.substr(0, colon), what = item.substr(colon + 1);
    auto& prefs = engine().prefs();
    if (kind == "number") {
        prefs.setString("LetterCase", "numbers");
        prefs.setString("SelectedNumber", what);
        prefs.setInt("SelectedNumberIndex", std::atoi(what.c_str()));
    } else {
        prefs.setString("LetterCase", kind);
        prefs.setString("SelectedLetter", what);
        // The index counts from the first letter of its own case. The empty test matters because
        // the terminating zero minus 'A' would give -65.
        prefs.setInt("SelectedLetterIndex",
                     what.empty() ? 0 : (kind == "capital" ? what[0] - 'A' : what[0] - 'a'));
    }
    // Saved before the scene changes, so the choice is in place when the tracing scene starts.
    prefs.save();
    engine().loadScene(tracingScene);
}

// Takes one of three ways: with a file offer, a picture of the page taken later by update; in a
// build without the report, a message; otherwise a query for all children followed by writeReport.
void ProgressView::SaveReport() {
    auto* r = progress::recordOf(engine());
    auto* status = reportStatus.get();
    if (!r || r->children().empty()) return;
    // Where files leave as downloads (the page, which draws no PDF), the report is a picture of
    // this page; the CSV export carries every number.
    if (engine().get<platform::FileOffer>()) {
        // Nothing is drawn or saved here: this starts the countdown in update, and a second tap
        // simply starts it again.
        pictureFrames_ = 3;
        engine().requestFrameAt(engine().clock().time());
        return;
    }
#if !SLATE_HAS_REPORT
    if (status)
        status->setText(tr(engine(), "progress.report_failed", tr(engine(), "progress.report_unavailable")));
    return;
#else
    // The child shown comes first: its page is the picture a grown-up sends on.
    std::vector<std::pair<std::int64_t, std::string>> kids;
    // position goes up for every child in list order, even though the shown child moves to the
    // front. With the second of three children shown, the order is 2, 1, 3, and an unnamed second
    // child is still called number 2.
    int position = 0;
    for (const auto& c : r->children()) {
        auto entry = std::make_pair(c.id, progress::shownName(engine(), c, position++));
        if (c.id == child_)
            kids.insert(kids.begin(), entry);
        else
            kids.push_back(entry);
    }
    const std::int64_t now = r->wallClock();
    if (status) status->setText(tr(engine(), "progress.report_making"));
    std::weak_ptr<void> alive = lifetime();
    // In the same order as kids, because writeReport pairs names and results by index.
    std::vector<std::int64_t> ids;
    for (auto& k : kids)
        ids.push_back(k.first);
    r->run<std::vector<progress::ProgressData>>(
        [ids, now](record::RecordStore& s) {
            // One job reads every child with the same now, so all pages of the report refer to the
            // same day.
            std::vector<progress::ProgressData> all;
            for (auto id : ids)
                all.push_back(progress::queryProgress(s, id, now));
            return all;
        },
        [this, alive, kids, now](const storage::Outcome<std::vector<progress::ProgressData>>& o) {
            if (alive.expired()) return;
            if (!o.ok()) {
                if (auto* l = reportStatus.get())
                    l->setText(tr(engine(), "progress.report_failed", o.error ? o.error->what() : ""));
                return;
            }
            writeReport(kids, *o.value, now);
        },
        alive);
#endif
}

// Called by update when the countdown ends. It saves the screen to the reports folder first and
// then offers that file for download; either step can fail and has its own message.
void ProgressView::offerPicture(platform::FileOffer& offer) {
    auto* status = reportStatus.get();
    auto* r = progress::recordOf(engine());
    auto* renderer = engine().get<render::Renderer>();
    if (!r) return;
    // Named by day, for example "progress-20240305.png", so a second picture on the same day uses
    // the same path.
    const std::string name =
        "progress-" + std::to_string(record::RecordStore::dayOf(r->wallClock())) + ".png";
    const std::filesystem::path dir = engine().dataDir() / "reports";
    std::error_code ec;
    // The error_code form does not throw. Mode 0700 then limits the folder to its owner, and the
    // picture gets 0600 once it is written.
    std::filesystem::create_directories(dir, ec);
    ::chmod(dir.c_str(), 0700);
    const std::filesystem::path file = dir / name;
    if (!renderer || !renderer->saveScreenshot(file.string())) {
        if (status)
            status->setText(tr(engine(), "progress.report_failed", tr(engine(), "progress.picture_failed")));
        return;
    }
    ::chmod(file.c_str(), 0600);
    // Set before the offer, so the path is kept even when the download fails.
    savedReport_ = file.string();
    if (!offer.offer({file}, "slate-" + name, "image/png")) {
        if (status)
            status->setText(tr(engine(), "progress.report_failed", tr(engine(), "progress.download_failed")));
        return;
    }
    if (status) status->setText(tr(engine(), "progress.report_downloaded", "slate-" + name));
}

void ProgressView::writeReport(const std::vector<std::pair<std::int64_t, std::string>>& kids,
                               const std::vector<progress::ProgressData>& data, std::int64_t now) {
#if SLATE_HAS_REPORT
    Engine& e = engine();
    // Every text is looked up here, before the drawing job is queued, so the job needs just copies
    // and does not reach into the engine.
    progress::ReportTexts t;
    t.title = tr(e, "report.title");
    t.items = tr(e, "progress.items");
    t.notTried = tr(e, "report.not_tried");
    t.practising = tr(e, "report.practising");
    t.canDo = tr(e, "report.can_do");
    t.minutes = tr(e, "progress.minutes");
    t.practiseNext = tr(e, "progress.practise_next");
    t.difficult = tr(e, "report.difficult");
    t.none = tr(e, "progress.no_misses");
    t.totals = tr(e, "progress.totals");
    t.footer = tr(e, "report.footer");
    const int today = record::RecordStore::dayOf(now);
    char date[16];
    // 20240305 becomes "05/03/2024".
    std::snprintf(date, sizeof date, "%02d/%02d/%04d", today % 100, today / 100 % 100, today / 10000);
    std::vector<progress::ReportPage> pages;
    // kids and data are matched by index; the second test stops the loop if there are fewer
    // results than names.
    for (std::size_t i = 0; i < kids.size() && i < data.size(); ++i) {
        progress::ReportPage p;
        p.name = kids[i].second;
        p.date = date;
        p.data = data[i];
        for (const auto& m : p.data.quizMisses)
            p.difficult.push_back(tr(e, "progress.missed", m.item, m.wrong));
        // Tracing items restarted most, not yet learnt.
        std::vector<const progress::ItemProgress*> hard;
        // hard holds pointers into p.data.items, so p.data must stay as it is until the lines
        // below have been written.
        for (const auto& it : p.data.items)
            if (it.restarts > 0 && it.state != progress::ItemState::CanDo) hard.push_back(&it);
        // A stable sort keeps items with equally many restarts in menu order. Up to five follow
        // the quiz misses, of which the query gives at most five, so the list has ten lines at
        // most.
        std::stable_sort(hard.begin(), hard.end(),
                         [](auto* a, auto* b) { return a->restarts > b->restarts; });
        for (std::size_t h = 0; h < hard.size() && h < 5; ++h)
            p.difficult.push_back(
                tr(e, "report.restarts", progress::itemText(hard[h]->item), hard[h]->restarts));
        for (const auto& a : p.data.totals)
            p.totals.push_back(tr(e, "progress.total", tr(e, "activity." + a.activity), a.played, a.best,
                                  minutesText(a.seconds)));
        // Comes last, because p is moved from and must not be read afterwards.
        pages.push_back(std::move(p));
    }
    // A name of its own for the day, without the children's names (the folder can be listed).
    const std::filesystem::path dir = e.dataDir() / "reports";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    ::chmod(dir.c_str(), 0700);
    // The PDF and the picture share the day's name, so another report on the same day uses the
    // same two paths.
    progress::ReportFiles files{dir / ("progress-report-" + std::to_string(today) + ".pdf"),
                                dir / ("progress-report-" + std::to_string(today) + ".png")};
    const std::filesystem::path fonts = e.contentPath("fonts");
    auto* r = progress::recordOf(e);
    if (!r) return;
    std::weak_ptr<void> alive = lifetime();
    // Drawing takes a while: on the worker, like the record's reading.
    r->run<std::string>(
        [files, pages, t, fonts](record::RecordStore&) {
            return progress::writeReport(files, pages, t, fonts);
        },
        [this, alive, files](const storage::Outcome<std::string>& o) {
            if (alive.expired()) return;
            // The job returns an error text, and an empty one stands for success. When the job
            // itself failed there is no value to read, and the message comes from the outcome.
            const std::string error = o.ok() ? *o.value : (o.error ? o.error->what() : "");
            auto* l = reportStatus.get();
            if (!error.empty()) {
                if (l) l->setText(tr(engine(), "progress.report_failed", error));
                return;
            }
            // Set after the error test, so a failed report does not replace the path of an earlier
            // one.
            savedReport_ = files.pdf.string();
            if (l) l->setText(tr(engine(), "progress.report_saved", files.pdf.filename().string()));
            engine().openURL("file://" + files.pdf.string());
        },
        alive);
#else
    (void)kids;
    (void)data;
    (void)now;
#endif
}

// Writes the record to a folder named after the day, such as "exports/record-20240305". Where a
// file offer exists, the files in it then leave as one zip; otherwise the label names the folder.
void ProgressView::ExportRecords() {
    auto* r = progress::recordOf(engine());
    if (!r) return;
    const std::string name = "record-" + std::to_string(record::RecordStore::dayOf(r->wallClock()));
    const std::filesystem::path exports = engine().dataDir() / "exports";
    std::weak_ptr<void> alive = lifetime();
    r->run<record::csv::ExportReport>(
        [exports, name](record::RecordStore& s) {
            std::error_code ec;
            std::filesystem::create_directories(exports, ec);
            ::chmod(exports.c_str(), 0700);
            return record::csv::exportTo(s, exports / name);
        },
        [this, alive, name, exports](const storage::Outcome<record::csv::ExportReport>& o) {
            if (alive.expired()) return;
            auto* l = reportStatus.get();
            if (!l) return;
            // Two kinds of failure meet here: the job may not have finished, or it finished and
            // its report carries an error. o.value is read just in the second case.
            const std::string error = !o.ok() ? (o.error ? o.error->what() : "") : o.value->error;
            auto* offer = engine().get<platform::FileOffer>();
            if (!error.empty()) {
                l->setText(tr(engine(), "progress.export_failed", error));
            } else if (offer) {
                // The page's folder is out of the parent's reach: the files leave as one download.
                std::vector<std::filesystem::path> files;
                std::error_code ec;
                // With ec given, a folder that cannot be opened yields no files instead of
                // throwing.
                for (const auto& f : std::filesystem::directory_iterator(exports / name, ec))
                    if (f.is_regular_file()) files.push_back(f.path());
                // Directory order is unspecified; sorting gives the download the same order each
                // time.
                std::sort(files.begin(), files.end());
                if (offer->offer(files, "slate-" + name + ".zip", "application/zip"))
                    l->setText(tr(engine(), "progress.exported_download", o.value->children, o.value->events,
                                  "slate-" + name + ".zip"));
                else
                    l->setText(
                        tr(engine(), "progress.export_failed", tr(engine(), "progress.download_failed")));
            } else {
                l->setText(
                    tr(engine(), "progress.exported", o.value->children, o.value->events, "exports/" + name));
            }
        },
        alive);
}

// Where files have to be chosen, the import goes on in the callback of pick, and a count of 0 or
// less ends it with a message. Otherwise the import folder is read as it stands.
void ProgressView::ImportRecords() {
    auto* r = progress::recordOf(engine());
    if (!r) return;
    const std::filesystem::path folder = engine().dataDir() / "import";
    // The page's folder is out of the parent's reach: the files are chosen with the browser's
    // chooser and put there first.
    if (auto* offer = engine().get<platform::FileOffer>()) {
        std::weak_ptr<void> alive = lifetime();
        offer->pick(folder, [this, alive](int count) {
            if (alive.expired()) return;
            if (count > 0)
                importFromFolder(true);
            else if (auto* l = reportStatus.get())
                l->setText(tr(engine(), "progress.import_none"));
        });
        return;
    }
    importFromFolder();
}

// chosen affects just the message for a missing Child.csv: either the chosen files lack it, or the
// folder to put it in is named.
void ProgressView::importFromFolder(bool chosen) {
    auto* r = progress::recordOf(engine());
    if (!r) return;
    const std::filesystem::path folder = engine().dataDir() / "import";
    std::error_code ec;
    // Tested before the job is queued, so that an empty or wrong folder gets a clear message and
    // the record is not touched.
    if (!std::filesystem::is_regular_file(folder / "Child.csv", ec)) {
        if (auto* l = reportStatus.get())
            l->setText(chosen ? tr(engine(), "progress.import_chosen_missing")
                              : tr(engine(), "progress.import_missing", "import/"));
        return;
    }
    std::weak_ptr<void> alive = lifetime();
    r->run<record::csv::ImportReport>(
        [folder](record::RecordStore& s) { return record::csv::importFrom(s, folder); },
        [this, alive](const storage::Outcome<record::csv::ImportReport>& o) {
            if (alive.expired()) return;
            const std::string error = !o.ok() ? (o.error ? o.error->what() : "") : o.value->error;
            // Composed now, while the outcome is at hand, and copied into the next callback, which
            // runs after the list has been refreshed.
            const std::string said = error.empty()
                                         ? tr(engine(), "progress.imported", o.value->childrenAdded,
                                              o.value->childrenMerged, o.value->events, o.value->duplicates)
                                         : tr(engine(), "progress.import_failed", error);
            auto* r = progress::recordOf(engine());
            if (!r) return;
            // New children and their days: read the list and the page again, then say what came in.
            r->refreshChildren([this, alive, said] {
                // Tested again, because the refresh is a second wait during which the page may
                // have been closed.
                if (alive.expired()) return;
                // load finishes later, but it writes its own errors to the history label, so it
                // does not overwrite the import message set next.
                load();
                if (auto* l = reportStatus.get()) l->setText(said);
            });
        },
        alive);
}

// ShowItem and OpenItem are not registered, as they are reached from update and from the listeners
// that show attaches.
void ProgressView::reflect(TypeBuilder<ProgressView>& t) {
    t.field("childName", &ProgressView::childName);
    t.field("itemGrid", &ProgressView::itemGrid);
    t.field("itemHistory", &ProgressView::itemHistory);
    t.field("minutesChart", &ProgressView::minutesChart);
    t.field("learntChart", &ProgressView::learntChart);
    t.field("quizMisses", &ProgressView::quizMisses);
    t.field("totals", &ProgressView::totals);
    t.field("practiseButtons", &ProgressView::practiseButtons);
    t.field("reportStatus", &ProgressView::reportStatus);
    t.method("SaveReport", &ProgressView::SaveReport);
    t.method("ExportRecords", &ProgressView::ExportRecords);
    t.method("ImportRecords", &ProgressView::ImportRecords);
    t.field("tracingScene", &ProgressView::tracingScene);
}
