/*
 * Turns one child's stored totals and sessions into the data of the progress page. queryProgress
 * reads the tracing totals into a map, then walks tracingItems in order, so untried items get an
 * entry too and the index of an item means the same throughout. From those entries it counts the
 * items learnt per week and picks what to practise next; quiz misses, minutes per day and activity
 * totals come from queries of their own. itemDays separately reads the days of a single item. Days
 * are stored as yyyymmdd and go through dayNumber before they are subtracted.
 */
#include "progress/ProgressQuery.h"

#include <algorithm>
#include <ctime>
#include <map>

namespace progress {

using slate::storage::Value;

namespace {
using slate::storage::integer;
using slate::storage::real;
using slate::storage::text;
// Days as a count since 1970, for "how long ago" (local calendar days).
int dayNumber(int yyyymmdd) {
    // timegm reads the fields as UTC, where each day has 86400 seconds, so daylight saving cannot
    // shift the count. 20240229 gives 19782 and 20240301 gives 19783, one day apart, while the raw
    // numbers differ by 72.
    std::tm tm{};
    tm.tm_year = yyyymmdd / 10000 - 1900;
    tm.tm_mon = yyyymmdd / 100 % 100 - 1;
    tm.tm_mday = yyyymmdd % 100;
    tm.tm_hour = 12;
    return static_cast<int>(timegm(&tm) / 86400);
}
} // namespace

// Built on the first call and then shared, so the reference stays valid. Capitals take indexes 0
// to 25, small letters 26 to 51 and numbers 52 to 152; "number:7" is at 59.
const std::vector<std::string>& tracingItems() {
    static const std::vector<std::string> items = [] {
        std::vector<std::string> v;
        for (char c = 'A'; c <= 'Z'; ++c)
            v.push_back(std::string("capital:") + c);
        for (char c = 'a'; c <= 'z'; ++c)
            v.push_back(std::string("small:") + c);
        for (int n = 0; n <= 100; ++n)
            v.push_back("number:" + std::to_string(n));
        return v;
    }();
    return items;
}

namespace {

// Practise next: items failed in the last week (the latest first), then those being practised
// (the longest untouched first), then untried ones; five at most.
std::vector<std::string> practiseNext(const std::vector<ItemProgress>& items,
                                      const std::vector<int>& lastFail, int todayN) {
    // lastFail runs parallel to items: lastFail[n] is the day items[n] last failed, 0 for never.
    // Each item not yet learnt lands in exactly one of the three lists.
    std::vector<std::pair<int, std::string>> failed, stale;
    std::vector<std::string> untried;
    for (std::size_t n = 0; n < items.size(); ++n) {
        const auto& p = items[n];
        if (p.state == ItemState::CanDo) continue;
        // The 0 test comes first, as 0 is not a date. A failure exactly 7 days ago still counts;
        // after 8 days the item is sorted by its state instead.
        if (lastFail[n] && todayN - dayNumber(lastFail[n]) <= 7)
            failed.push_back({-lastFail[n], p.item});
        else if (p.state == ItemState::Practising)
            stale.push_back({p.lastDay, p.item});
        else
            untried.push_back(p.item);
    }
    // Failed days were stored negated, so the ascending sort puts the latest first: -20240310
    // comes before -20240305. Pairs compare the item's text when the days are equal, so ties come
    // out in text order.
    std::stable_sort(failed.begin(), failed.end());
    std::stable_sort(stale.begin(), stale.end());
    // The limit of five spans the three lists: with three failed and one stale item, one untried
    // item still fits.
    std::vector<std::string> out;
    for (auto& [d, i] : failed)
        if (out.size() < 5) out.push_back(i);
    for (auto& [d, i] : stale)
        if (out.size() < 5) out.push_back(i);
    for (auto& i : untried)
        if (out.size() < 5) out.push_back(i);
    return out;
}

// Minutes played per day, the last 14 days.
void minutesPerDay(slate::storage::Database& db, std::int64_t child, std::int64_t nowMs, ProgressData& out) {
    // Keyed by day because the query returns no row for a day without play. Sums are in
    // milliseconds: 90000 becomes 1.5 minutes.
    std::map<int, double> minutes;
    for (auto& r : db.select(
             "SELECT Day, sum(End - Start) FROM PlaySession WHERE Child = ? AND Day >= ? GROUP BY Day",
             {child, static_cast<std::int64_t>(slate::record::RecordStore::dayOf(nowMs - 13LL * 86400000))}))
        minutes[static_cast<int>(integer(r[0]))] = real(r[1]) / 60000.0;
    // From 13 days ago down to today makes 14 entries, oldest first. Both vectors grow together,
    // so a label and its value share an index, and a day without play gets 0.
    for (int i = 13; i >= 0; --i) {
        const int d = slate::record::RecordStore::dayOf(nowMs - static_cast<std::int64_t>(i) * 86400000);
        out.dayLabels.push_back(d);
        out.minutesPerDay.push_back(static_cast<float>(minutes.count(d) ? minutes[d] : 0));
    }
}

} // namespace

ProgressData queryProgress(slate::record::RecordStore& store, std::int64_t child, std::int64_t nowMs) {
    auto& db = store.db();
    ProgressData out;
    const int today = slate::record::RecordStore::dayOf(nowMs);
    const int todayN = dayNumber(today);

    // Each item's sums are kept up to date as events are written (ItemTotal), so the page reads a
    // few hundred rows however long the record is.
    struct Sums {
        ItemProgress progress;
        int cleanDay2 = 0, lastFailDay = 0;
    };
    std::map<std::string, Sums> byItem;
    for (auto& r :
         db.select("SELECT i.Text, t.Played, t.Failed, t.Seconds, t.LastDay, t.CleanDay2, t.LastFailDay "
                   "FROM ItemTotal t JOIN Word a ON a.Id = t.Activity JOIN Word i ON i.Id = t.Item "
                   "WHERE t.Child = ? AND a.Text = 'tracing'",
                   {child})) {
        Sums& s = byItem[text(r[0])];
        s.progress.item = text(r[0]);
        s.progress.tries = static_cast<int>(integer(r[1]));
        s.progress.restarts = static_cast<int>(integer(r[2]));
        s.progress.seconds = real(r[3]);
        s.progress.lastDay = static_cast<int>(integer(r[4]));
        s.cleanDay2 = static_cast<int>(integer(r[5]));
        s.lastFailDay = static_cast<int>(integer(r[6]));
    }
    std::vector<float> learnt(8, 0);
    std::vector<int> lastFail;
    // Walks the menu and not the rows read, so an untried item gets an entry and a stored name
    // outside the menu is left out. lastFail and out.items must get one entry each per turn, since
    // practiseNext matches them by index.
    for (const auto& name : tracingItems()) {
        auto it = byItem.find(name);
        ItemProgress p;
        p.item = name;
        int fail = 0;
        if (it != byItem.end()) {
            p = it->second.progress;
            fail = it->second.lastFailDay;
            // The second different day with a clean try is the day it was learnt.
            if (const int learntOn = it->second.cleanDay2) {
                // Slot 7 is the current week. An item learnt 10 days ago gives 10 / 7 = 1 and goes
                // to slot 6; one learnt 56 or more days ago is still "can do" but is in no slot.
                p.state = ItemState::CanDo;
                const int weeksAgo = (todayN - dayNumber(learntOn)) / 7;
                if (weeksAgo >= 0 && weeksAgo < 8) learnt[7 - weeksAgo] += 1;
            } else if (p.lastDay) {
                p.state = ItemState::Practising;
            }
        }
        lastFail.push_back(fail);
        out.items.push_back(std::move(p));
    }
    out.learntPerWeek = learnt;

    // Needs the states set in the loop above, so it cannot run earlier.
    out.practiseNext = practiseNext(out.items, lastFail, todayN);

    // Quizzes: the answers most often missed, with the question's picture.
    for (auto& r : db.select("SELECT i.Text, t.Failed, coalesce(t.Picture, '') FROM ItemTotal t "
                             "JOIN Word a ON a.Id = t.Activity JOIN Word i ON i.Id = t.Item "
                             "WHERE t.Child = ? AND a.Text = 'quiz' AND t.Failed > 0 "
                             "ORDER BY t.Failed DESC, i.Text LIMIT 5",
                             {child}))
        out.quizMisses.push_back({text(r[0]), static_cast<int>(integer(r[1])), text(r[2])});

    minutesPerDay(db, child, nowMs, out);

    // Every activity's totals.
    for (auto& r : db.select("SELECT a.Text, sum(t.Played), max(t.Best), sum(t.Right), sum(t.Seconds) "
                             "FROM ItemTotal t JOIN Word a ON a.Id = t.Activity WHERE t.Child = ? "
                             "GROUP BY a.Text ORDER BY a.Text",
                             {child})) {
        ActivityTotal t;
        t.activity = text(r[0]);
        t.played = static_cast<int>(integer(r[1]));
        // For quizzes this is the sum of right answers over the items, for other activities the
        // highest single score.
        t.best = static_cast<int>(t.activity == "quiz" ? integer(r[3]) : integer(r[2]));
        t.seconds = real(r[4]);
        out.totals.push_back(t);
    }
    return out;
}

// UNION drops duplicates, so a day found in both tables, or in several events, is listed once. An
// unknown item makes the subquery NULL, which equals nothing, and the result is empty.
std::vector<int> itemDays(slate::record::RecordStore& store, std::int64_t child, const std::string& item) {
    std::vector<int> days;
    for (auto& r : store.db().select(
             "SELECT Day FROM EventRow WHERE Child = ?1 AND Item = (SELECT Id FROM Word WHERE Text = ?2) "
             "UNION SELECT Day FROM SummaryRow WHERE Child = ?1 AND Item = (SELECT Id FROM Word WHERE Text = "
             "?2) "
             "ORDER BY 1",
             {child, item}))
        days.push_back(static_cast<int>(integer(r[0])));
    return days;
}

} // namespace progress
