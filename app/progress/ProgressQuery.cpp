#include "progress/ProgressQuery.h"

#include <algorithm>
#include <ctime>
#include <map>

namespace progress {

using slate::storage::Value;

namespace {
std::int64_t integer(const Value& v) {
    if (auto i = std::get_if<std::int64_t>(&v)) return *i;
    if (auto d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
    return 0;
}
double real(const Value& v) {
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    return 0;
}
std::string text(const Value& v) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    return {};
}
// Days as a count since 1970, for "how long ago" (local calendar days).
int dayNumber(int yyyymmdd) {
    std::tm tm{};
    tm.tm_year = yyyymmdd / 10000 - 1900;
    tm.tm_mon = yyyymmdd / 100 % 100 - 1;
    tm.tm_mday = yyyymmdd % 100;
    tm.tm_hour = 12;
    return static_cast<int>(timegm(&tm) / 86400);
}
} // namespace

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

std::string itemText(const std::string& item) {
    auto colon = item.find(':');
    return colon == std::string::npos ? item : item.substr(colon + 1);
}

ProgressData queryProgress(slate::record::RecordStore& store, std::int64_t child, std::int64_t nowMs) {
    auto& db = store.db();
    ProgressData out;
    const int today = slate::record::RecordStore::dayOf(nowMs);
    const int todayN = dayNumber(today);

    // Tracing: per item and day, tries, clean completions, restarts and time; raw and summarised.
    std::map<std::string, ItemProgress> byItem;
    std::map<std::string, std::vector<int>> cleanDays, failDays;
    auto rows = db.select(
        "SELECT Item, Day, sum(Kind = 'item'), sum(Kind = 'item' AND Count = 0), sum(CASE WHEN Kind = "
        "'stroke' AND "
        "Outcome <> 'completed' THEN 1 ELSE 0 END), sum(CASE WHEN Kind = 'item' THEN Seconds ELSE 0 END) "
        "FROM LearningEvent WHERE Child = ? AND Activity = 'tracing' GROUP BY Item, Day "
        "UNION ALL SELECT Item, Day, sum(CASE WHEN Kind = 'item' THEN Events ELSE 0 END), "
        "sum(CASE WHEN Kind = 'item' THEN Clean ELSE 0 END), sum(CASE WHEN Kind = 'stroke' AND Outcome <> "
        "'completed' THEN Events ELSE 0 END), sum(CASE WHEN Kind = 'item' THEN Seconds ELSE 0 END) "
        "FROM DailySummary WHERE Child = ? AND Activity = 'tracing' GROUP BY Item, Day ORDER BY 2",
        {child, child});
    for (auto& r : rows) {
        const std::string item = text(r[0]);
        const int day = static_cast<int>(integer(r[1]));
        ItemProgress& p = byItem[item];
        p.item = item;
        p.tries += static_cast<int>(integer(r[2]));
        p.restarts += static_cast<int>(integer(r[4]));
        p.seconds += real(r[5]);
        p.lastDay = std::max(p.lastDay, day);
        if (p.days.empty() || p.days.back() != day) p.days.push_back(day);
        if (integer(r[3]) > 0) cleanDays[item].push_back(day);
        if (integer(r[4]) > 0) failDays[item].push_back(day);
    }
    std::vector<float> learnt(8, 0);
    for (const auto& name : tracingItems()) {
        auto it = byItem.find(name);
        ItemProgress p;
        if (it != byItem.end())
            p = it->second;
        else
            p.item = name;
        auto& clean = cleanDays[name];
        std::sort(clean.begin(), clean.end());
        clean.erase(std::unique(clean.begin(), clean.end()), clean.end());
        if (clean.size() >= 2) {
            p.state = ItemState::CanDo;
            const int weeksAgo = (todayN - dayNumber(clean[1])) / 7;
            if (weeksAgo >= 0 && weeksAgo < 8) learnt[7 - weeksAgo] += 1;
        } else if (!p.days.empty()) {
            p.state = ItemState::Practising;
        }
        out.items.push_back(std::move(p));
    }
    out.learntPerWeek = learnt;

    // Practise next.
    std::vector<std::pair<int, std::string>> failed, stale;
    std::vector<std::string> untried;
    for (const auto& p : out.items) {
        if (p.state == ItemState::CanDo) continue;
        auto& f = failDays[p.item];
        const int lastFail = f.empty() ? 0 : *std::max_element(f.begin(), f.end());
        if (lastFail && todayN - dayNumber(lastFail) <= 7)
            failed.push_back({-lastFail, p.item});
        else if (p.state == ItemState::Practising)
            stale.push_back({p.lastDay, p.item});
        else
            untried.push_back(p.item);
    }
    std::stable_sort(failed.begin(), failed.end());
    std::stable_sort(stale.begin(), stale.end());
    for (auto& [d, i] : failed)
        if (out.practiseNext.size() < 5) out.practiseNext.push_back(i);
    for (auto& [d, i] : stale)
        if (out.practiseNext.size() < 5) out.practiseNext.push_back(i);
    for (auto& i : untried)
        if (out.practiseNext.size() < 5) out.practiseNext.push_back(i);

    // Quizzes: the answers most often missed, with the question's picture.
    for (auto& r :
         db.select("SELECT Item, sum(Outcome = 'wrong') AS w, max(json_extract(Data, '$.picture')) FROM "
                   "LearningEvent WHERE Child = ? AND Activity = 'quiz' GROUP BY Item HAVING w > 0 "
                   "ORDER BY w DESC, Item LIMIT 5",
                   {child}))
        out.quizMisses.push_back({text(r[0]), static_cast<int>(integer(r[1])), text(r[2])});

    // Minutes played per day, the last 14 days.
    std::map<int, double> minutes;
    for (auto& r : db.select(
             "SELECT Day, sum(End - Start) FROM PlaySession WHERE Child = ? AND Day >= ? GROUP BY Day",
             {child, static_cast<std::int64_t>(slate::record::RecordStore::dayOf(nowMs - 13LL * 86400000))}))
        minutes[static_cast<int>(integer(r[0]))] = real(r[1]) / 60000.0;
    for (int i = 13; i >= 0; --i) {
        const int d = slate::record::RecordStore::dayOf(nowMs - static_cast<std::int64_t>(i) * 86400000);
        out.dayLabels.push_back(d);
        out.minutesPerDay.push_back(static_cast<float>(minutes.count(d) ? minutes[d] : 0));
    }

    // Every activity's totals.
    for (auto& r : db.select("SELECT Activity, sum(Kind IN ('game', 'item', 'answer', 'pair', 'model')), "
                             "max(CASE WHEN Activity = 'match3' THEN json_extract(Data, '$.score') "
                             "WHEN Activity = 'quiz' THEN NULL END), sum(Outcome = 'right'), sum(Seconds) "
                             "FROM LearningEvent WHERE Child = ? GROUP BY Activity ORDER BY Activity",
                             {child})) {
        ActivityTotal t;
        t.activity = text(r[0]);
        t.played = static_cast<int>(integer(r[1]));
        t.best = static_cast<int>(t.activity == "quiz" ? integer(r[3]) : integer(r[2]));
        t.seconds = real(r[4]);
        out.totals.push_back(t);
    }
    return out;
}

} // namespace progress
