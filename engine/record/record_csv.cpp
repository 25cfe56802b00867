/*
 * Writes the learning record out as one CSV text per table and merges such texts back into a
 * record store. An export builds all four texts inside one database transaction and puts them on
 * disk once that has ended. An import parses every text and checks its header before the database
 * is touched, then works in a single transaction: children first, because the map from the file's
 * child numbers to local ones is what the other tables are read with. A bad value throws from Row,
 * so the commit is not reached, and importTexts turns the exception into the report's error. The
 * words the store remembers are dropped on that path too.
 */
#include "engine/record/record_csv.h"

#include "engine/core/charconv.h"
#include "engine/core/private_file.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unordered_set>

namespace slate::record::csv {

using storage::Database;
using storage::Value;

namespace {

// Whether `s` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 110xxxxx starts two bytes, 1110xxxx three, 11110xxx
        // four. A continuation byte (10xxxxxx) in this place matches none of them and gives 0,
        // which is refused.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // This also keeps s[i + k] below inside the text when a sequence is cut off at the end.
        if (n == 0 || i + n > s.size()) return false;
        std::uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; k < n; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 2) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Each length has a smallest code point it may carry. C0 AF would decode to 0x2F, which
        // fits in one byte, so it is refused as overlong.
        if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

// Shared by the parser and Row::fail, so both kinds of error read alike once the file name is put
// in front.
std::string lineError(std::size_t line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

// Exported cells and eventKey both format doubles here, so equal values give equal text in both.
std::string number(double v) {
    char buf[64];
    auto r = slate::toChars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

using slate::storage::integer;
using slate::storage::real;
using slate::storage::text;
// Only strings go through field(), since digits, signs and points need no quoting. A value of none
// of the three types becomes an empty cell.
std::string cell(const Value& v) {
    if (auto i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (auto d = std::get_if<double>(&v)) return number(*d);
    if (auto s = std::get_if<std::string>(&v)) return field(*s);
    return "";
}

// A row of an import, its fields by column name; a bad value throws with the file and line.
struct Row {
    // The row owns nothing: the file name, the column map and the fields must outlive it. The
    // import loops make one for each pass and drop it.
    const std::string& file;
    std::size_t line;
    const std::map<std::string, std::size_t>& columns;
    const std::vector<std::string>& fields;

    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error(file + " " + lineError(line, what));
    }
    // Neither lookup can miss during an import: importTexts has checked that every expected column
    // is in the header, and parse that each row is as long as the header.
    const std::string& raw(const char* column) const { return fields[columns.at(column)]; }
    // Both bounds are inclusive. The whole field must be used up, so an empty field and "12x" are
    // refused.
    std::int64_t integer(const char* column, std::int64_t lo, std::int64_t hi) const {
        const std::string& s = raw(column);
        std::int64_t v = 0;
        auto r = slate::fromChars(s.data(), s.data() + s.size(), v);
        if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
            fail(std::string(column) + " is not a whole number");
        if (v < lo || v > hi) fail(std::string(column) + " is out of range");
        return v;
    }
    double real(const char* column) const {
        const std::string& s = raw(column);
        double v = 0;
        auto r = slate::fromChars(s.data(), s.data() + s.size(), v);
        // isfinite is needed beside the range check, because NaN compares false with both bounds
        // and would pass.
        if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v) || v < 0 ||
            v > 1e9)
            fail(std::string(column) + " is not a number of seconds");
        return v;
    }
    // `most` counts bytes, not letters, so a name in a script of three-byte characters reaches the
    // limit three times sooner.
    std::string words(const char* column, std::size_t most, bool mayBeEmpty = true) const {
        const std::string& s = raw(column);
        if (!mayBeEmpty && s.empty()) fail(std::string(column) + " is empty");
        if (s.size() > most) fail(std::string(column) + " is too long");
        // The byte is taken as unsigned on purpose: where char is signed, the bytes of a
        // multi-byte character would be negative and count as control characters. Tabs and line
        // breaks are refused here too.
        for (unsigned char c : s)
            if (c < 0x20) fail(std::string(column) + " holds a control character");
        return s;
    }
    // 20240315 gives month 20240315 / 100 % 100 = 3 and day 20240315 % 100 = 15. The outer bounds
    // keep the number at eight digits and within int.
    int day(const char* column) const {
        const auto d = static_cast<int>(integer(column, 19000101, 99991231));
        if (d / 100 % 100 < 1 || d / 100 % 100 > 12 || d % 100 < 1 || d % 100 > 31)
            fail(std::string(column) + " is not a day (yyyymmdd)");
        return d;
    }
};

constexpr std::int64_t kMaxMs = 253402300799999; // the end of year 9999
// The order in which importFrom looks for files. It need not match the order of import, which
// importTexts sets itself.
const char* const kTables[] = {"Child", "LearningEvent", "PlaySession", "DailySummary"};

// The order here is the header's order in an export, and the SELECTs in exportTo must list their
// columns the same way after the paging key. An import looks columns up by name instead. An
// unknown table name makes at() throw.
const std::vector<std::string>& columnsOf(const std::string& table) {
    static const std::map<std::string, std::vector<std::string>> c{
        {"Child", {"Id", "Name", "Picture", "Grade", "Created"}},
        {"LearningEvent",
         {"Child", "At", "Day", "Activity", "Kind", "Item", "Outcome", "Seconds", "Count", "Data"}},
        {"PlaySession", {"Child", "Start", "End", "Day"}},
        {"DailySummary",
         {"Child", "Day", "Activity", "Kind", "Item", "Outcome", "Events", "Clean", "Seconds", "Count"}},
    };
    return c.at(table);
}

// The same event as another, for "already on this device": every field but the row number.
std::string eventKey(std::int64_t at, const std::string& activity, const std::string& kind,
                     const std::string& item, const std::string& outcome, double seconds, std::int64_t count,
                     const std::string& data) {
    // Child and day are not part of the key; importEvents keeps a separate set for each child. The
    // separator keeps "ab" + "c" apart from "a" + "bc", and imported words cannot contain it
    // because Row::words refuses control characters.
    std::string k = std::to_string(at);
    for (const std::string* s : {&activity, &kind, &item, &outcome}) {
        k += '\x1f';
        k += *s;
    }
    k += '\x1f' + number(seconds) + '\x1f' + std::to_string(count) + '\x1f' + data;
    return k;
}

} // namespace

// The inverse of what parse undoes: say "hi" is written as "say ""hi""", and a value without
// special characters goes out as it is.
std::string field(std::string_view v) {
    const bool quote = v.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!v.empty() && (v.front() == ' ' || v.back() == ' '));
    if (!quote) return std::string(v);
    std::string out = "\"";
    for (char c : v) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// One pass over the bytes: characters gather in f, endField moves f into row, and endRow moves row
// into the table. After an error `out` may still hold the rows read before it, so it is of use
// only when the result is "".
std::string parse(std::string_view text, Table& out, const Limits& limits) {
    out = Table{};
    if (text.size() > limits.maxBytes)
        return "the file is larger than " + std::to_string(limits.maxBytes >> 20) + " MB";
    // A mark left in place would become part of the first column's name, and the header check
    // would not find that column.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Once this holds, the loop can go byte by byte: every byte of a multi-byte character is 0x80
    // or higher, so none can be taken for a comma, quote or line break.
    if (!validUtf8(text)) return "the file is not UTF-8 text";
    std::vector<std::string> row;
    std::string f;
    // inQuotes holds between the opening and closing quote; quoted stays set until the field ends.
    // That tells a field written as "" from no field at all, and catches text after the closing
    // quote.
    bool inQuotes = false, quoted = false;
    std::size_t line = 1, rowLine = 1;
    std::string error;

    auto endField = [&]() -> bool {
        // Checked before the push, so exactly maxColumns fields pass and one more is refused.
        if (row.size() >= limits.maxColumns) {
            error = lineError(rowLine, "more than " + std::to_string(limits.maxColumns) + " fields");
            return false;
        }
        row.push_back(std::move(f));
        f.clear();
        quoted = false;
        return true;
    };
    // The last field of a row has no comma after it, so ending the row has to end that field
    // first.
    auto endRow = [&]() -> bool {
        if (!endField()) return false;
        // Any row of one empty field is skipped, so blank lines may stand before the header or
        // between rows. The caller still counts them, which keeps later line numbers right.
        if (row.size() == 1 && row[0].empty()) { // a blank line
            row.clear();
            return true;
        }
        if (out.header.empty()) {
            out.header = std::move(row);
        } else {
            // Row::raw relies on this: a column's place in the header is a valid index into every
            // row kept.
            if (row.size() != out.header.size()) {
                error = lineError(rowLine, std::to_string(row.size()) + " fields where the header has " +
                                               std::to_string(out.header.size()));
                return false;
            }
            if (out.rows.size() >= limits.maxRows) {
                error = "more than " + std::to_string(limits.maxRows) + " rows";
                return false;
            }
            out.rows.push_back(std::move(row));
            // Kept in step with rows: lines[r] belongs to rows[r], which is how an import error
            // finds its line.
            out.lines.push_back(rowLine);
        }
        row.clear();
        return true;
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A NUL byte is valid UTF-8 and has passed the check above, so it is refused here, inside
        // quotes as well.
        if (c == '\0') return lineError(line, "a NUL byte");
        if (inQuotes) {
            if (c == '"') {
                // Two quotes in a row stand for one; the second is skipped so that it does not
                // close the field.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    f += '"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                // Only the line feed counts, so a CRLF inside quotes is one line. Both bytes stay
                // in the field.
                if (c == '\n') ++line;
                f += c;
            }
        } else if (c == ',') {
            if (!endField()) return error;
        } else if (c == '\r' || c == '\n') {
            // CRLF is taken as one line end; otherwise each row would be followed by a blank one
            // and the line count would run at double speed. A lone CR ends a row too.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (!endRow()) return error;
            // Moved on only after endRow, which still needs the number of the row it has just
            // closed.
            rowLine = ++line;
        } else if (c == '"') {
            // A quote opens a field only as its first character, so 5"x is refused instead of
            // being guessed at.
            if (!f.empty() || quoted) return lineError(line, "a quote inside a field that is not quoted");
            inQuotes = quoted = true;
        } else {
            if (quoted) return lineError(line, "text after a quoted field's closing quote");
            f += c;
        }
        // Tested after each byte, so a field never grows more than one byte past the limit. A
        // doubled quote counts once.
        if (f.size() > limits.maxField) return lineError(line, "a field longer than the limit");
    }
    // An unclosed quote swallows the rest of the file, so the line where the row began is
    // reported, not the last one.
    if (inQuotes) return lineError(rowLine, "a quoted field is not closed");
    // Ends a last row that has no line break. After a final line break all three tests are false
    // and no extra row appears; a text ending in "a," still gets its empty second field.
    if (!f.empty() || quoted || !row.empty())
        if (!endRow()) return error;
    if (out.header.empty()) return "the file is empty";
    return "";
}

// On failure the report carries the error, and files written before it stay in the folder. The
// counts are filled while reading, before any file is written.
ExportReport exportTo(RecordStore& store, const std::filesystem::path& folder) {
    ExportReport report;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        report.error = "the folder " + folder.filename().string() + " cannot be made: " + ec.message();
        return report;
    }
    ::chmod(folder.c_str(), 0700);
    Database& d = store.db();
    // The texts are gathered here so that the transaction is over before the slower file writing
    // begins.
    std::map<std::string, std::string> files;
    {
        // One reading of the file: the four tables agree with each other.
        Database::Transaction snapshot(d);
        // The first column of `sql` is the paging key and is not written; the others must follow
        // columnsOf(table).
        auto write = [&](const std::string& table, const std::string& sql, std::size_t& count) {
            std::string out;
            const auto& cols = columnsOf(table);
            for (std::size_t i = 0; i < cols.size(); ++i)
                out += (i ? "," : "") + cols[i];
            out += "\r\n";
            // In pages by row number: a year of events is never all in memory at once.
            std::int64_t after = -1;
            // Each page starts after the last key of the one before, and an empty page ends the
            // loop: 12000 rows take pages of 5000, 5000, 2000 and 0.
            for (;;) {
                auto rows = d.select(sql, {after});
                if (rows.empty()) break;
                for (auto& r : rows) {
                    after = integer(r[0]);
                    for (std::size_t i = 1; i < r.size(); ++i)
                        out += (i > 1 ? "," : "") + cell(r[i]);
                    out += "\r\n";
                    ++count;
                }
            }
            files[table] = std::move(out);
        };
        // Id is selected twice, once as the paging key and once as the cell, since the other files
        // refer to children by it.
        write("Child",
              "SELECT Id, Id, Name, Picture, Grade, Created FROM Child WHERE Id > ? ORDER BY Id LIMIT 5000",
              report.children);
        // The event's own Id serves only for paging. It is left out of the file because the number
        // means nothing on another device.
        write("LearningEvent",
              "SELECT Id, Child, At, Day, Activity, Kind, Item, Outcome, Seconds, Count, Data FROM "
              "LearningEvent "
              "WHERE Id > ? ORDER BY Id LIMIT 5000",
              report.events);
        // Sessions are paged by a number worked out from their order. It is computed again for
        // each page, so the pages fit together only because the transaction keeps the table
        // unchanged between them.
        write("PlaySession",
              "SELECT rowid, Child, Start, End, Day FROM (SELECT row_number() OVER (ORDER BY Child, Start) "
              "AS rowid, "
              "Child, Start, End, Day FROM PlaySession) WHERE rowid > ? ORDER BY rowid LIMIT 5000",
              report.sessions);
        // Numbered for paging like the sessions. The outer list fixes the column order, whatever
        // order the * inside gives.
        write(
            "DailySummary",
            "SELECT n, Child, Day, Activity, Kind, Item, Outcome, Events, Clean, Seconds, Count FROM (SELECT "
            "row_number() OVER (ORDER BY Child, Day, Activity, Kind, Item, Outcome) AS n, * FROM "
            "DailySummary) "
            "WHERE n > ? ORDER BY n LIMIT 5000",
            report.summaries);
    }
    for (const auto& [table, contents] : files)
        if (auto e = files::writePrivate(folder / (table + ".csv"), contents); !e.empty()) {
            report.error = e;
            return report;
        }
    return report;
}

namespace {

using Columns = std::map<std::string, std::size_t>;
// The other device's child numbers and the children they are here.
using LocalChildren = std::map<std::int64_t, std::int64_t>;

// Translates a child number of the file, say 3, into that child's Id here, say 7. A number that
// Child.csv does not list ends the whole import.
std::int64_t childOf(const Row& row, const LocalChildren& local) {
    const std::int64_t id = row.integer("Child", 1, INT64_MAX);
    auto it = local.find(id);
    if (it == local.end()) row.fail("child " + std::to_string(id) + " is not in Child.csv");
    return it->second;
}

// Children: the same name and picture is the same child.
LocalChildren importChildren(Database& d, const Table& tab, const Columns& cols, ImportReport& report) {
    LocalChildren local;
    const std::string file = "Child.csv";
    for (std::size_t r = 0; r < tab.rows.size(); ++r) {
        Row row{file, tab.lines[r], cols, tab.rows[r]};
        const std::int64_t id = row.integer("Id", 1, INT64_MAX);
        const std::string name = row.words("Name", 200);
        const auto picture = row.integer("Picture", 0, kPictureCount - 1);
        std::string grade = row.words("Grade", 20);
        // An unknown grade is emptied rather than refused, so it does not stop the import.
        if (grade != "Nursery" && grade != "LKG" && grade != "UKG") grade.clear();
        const std::int64_t created = row.integer("Created", 0, kMaxMs);
        // A number listed twice could stand for two different children, and the records using it
        // could not be told apart.
        if (local.count(id)) row.fail("child " + std::to_string(id) + " is listed twice");
        // This also sees children inserted earlier in the same import, so two numbers in the file
        // with the same name and picture end up as one child. A child already here keeps its own
        // grade and creation time; those in the file are checked but not stored.
        auto same = d.select("SELECT Id FROM Child WHERE Name = ? AND Picture = ? ORDER BY Id LIMIT 1",
                             {name, picture});
        if (!same.empty()) {
            local[id] = integer(same[0][0]);
            ++report.childrenMerged;
        } else {
            d.execute("INSERT INTO Child (Name, Picture, Grade, Created) VALUES (?, ?, ?, ?)",
                      {name, picture, grade, created});
            local[id] = d.lastInsertId();
            ++report.childrenAdded;
        }
    }
    return local;
}

// Skips events this device holds and appends the rest under the local child. Every row is checked
// in full before it is compared, so even a duplicate with a bad field stops the import.
void importEvents(RecordStore& store, const Table& tab, const Columns& cols, const LocalChildren& local,
                  ImportReport& report) {
    Database& d = store.db();
    const std::string file = "LearningEvent.csv";
    std::map<std::int64_t, std::unordered_set<std::string>> known; // per local child, read once
    for (std::size_t r = 0; r < tab.rows.size(); ++r) {
        Row row{file, tab.lines[r], cols, tab.rows[r]};
        const std::int64_t child = childOf(row, local);
        Event e;
        const std::int64_t at = row.integer("At", 0, kMaxMs);
        // The day is taken from the file and not worked out from At, so an event stays on the day
        // it was filed under.
        const int day = row.day("Day");
        e.activity = row.words("Activity", 64, false);
        e.kind = row.words("Kind", 64, false);
        e.item = row.words("Item", 256);
        e.outcome = row.words("Outcome", 64, false);
        e.seconds = row.real("Seconds");
        e.count = static_cast<int>(row.integer("Count", -1000000, 1000000));
        // Read raw because JSON may contain line breaks and tabs, which words() refuses. The size
        // limit and the syntax check stand in for it.
        e.data = row.raw("Data");
        if (e.data.size() > 16384) row.fail("Data is too long");
        if (!e.data.empty() && !nlohmann::json::accept(e.data)) row.fail("Data is not JSON");
        // fresh is true only the first time a child turns up, so its stored events are read once
        // and not for every row.
        auto [seen, fresh] = known.try_emplace(child);
        if (fresh)
            for (auto& k : d.select("SELECT At, Activity, Kind, Item, Outcome, Seconds, Count, Data FROM "
                                    "LearningEvent WHERE Child = ?",
                                    {child}))
                seen->second.insert(eventKey(integer(k[0]), text(k[1]), text(k[2]), text(k[3]), text(k[4]),
                                             real(k[5]), integer(k[6]), text(k[7])));
        // The insert both tests and remembers, so a row repeated within the file itself is counted
        // as a duplicate as well.
        if (!seen->second
                 .insert(eventKey(at, e.activity, e.kind, e.item, e.outcome, e.seconds, e.count, e.data))
                 .second) {
            ++report.duplicates;
            continue;
        }
        store.appendRow(child, at, day, e);
        ++report.events;
    }
}

void importSessions(Database& d, const Table& tab, const Columns& cols, const LocalChildren& local,
                    ImportReport& report) {
    const std::string file = "PlaySession.csv";
    for (std::size_t r = 0; r < tab.rows.size(); ++r) {
        Row row{file, tab.lines[r], cols, tab.rows[r]};
        const std::int64_t child = childOf(row, local);
        const std::int64_t start = row.integer("Start", 0, kMaxMs);
        // The session's start is the lower bound, so an end before it is refused as out of range.
        const std::int64_t end = row.integer("End", start, kMaxMs);
        const int day = row.day("Day");
        // A session is known by its child and start. With 1000 to 5000 stored, a row ending at
        // 4000 is a duplicate, while one ending at 7000 lengthens the stored session and counts as
        // added.
        auto had = d.select("SELECT End FROM PlaySession WHERE Child = ? AND Start = ?", {child, start});
        if (!had.empty() && integer(had[0][0]) >= end) {
            ++report.duplicates;
            continue;
        }
        d.execute("INSERT INTO PlaySession (Child, Start, End, Day) VALUES (?, ?, ?, ?) "
                  "ON CONFLICT (Child, Start) DO UPDATE SET End = max(End, excluded.End)",
                  {child, start, end, static_cast<std::int64_t>(day)});
        ++report.sessions;
    }
}

// Rows go into SummaryRow, which holds the four words as ids from store.wordId, while the export
// reads them from DailySummary. An existing row is left as it is and not added to, so a second
// import does not double its sums.
void importSummaries(RecordStore& store, const Table& tab, const Columns& cols, const LocalChildren& local,
                     ImportReport& report) {
    Database& d = store.db();
    const std::string file = "DailySummary.csv";
    for (std::size_t r = 0; r < tab.rows.size(); ++r) {
        Row row{file, tab.lines[r], cols, tab.rows[r]};
        const std::int64_t child = childOf(row, local);
        const int day = row.day("Day");
        const std::string activity = row.words("Activity", 64, false), kind = row.words("Kind", 64, false),
                          item = row.words("Item", 256), outcome = row.words("Outcome", 64, false);
        const std::int64_t events = row.integer("Events", 1, 100000000);
        // Clean events are part of all events, so the row's own Events is the upper bound.
        const std::int64_t clean = row.integer("Clean", 0, events);
        const double seconds = row.real("Seconds");
        // A sum over many events, hence the wider bounds than for a single event's Count.
        const std::int64_t count = row.integer("Count", -100000000000, 100000000000);
        // A day summed on the other device is the same day here: one already kept wins.
        const int added =
            d.execute("INSERT INTO SummaryRow (Child, Day, Activity, Kind, Item, Outcome, Events, Clean, "
                      "Seconds, "
                      "Count) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING",
                      {child, static_cast<std::int64_t>(day), store.wordId(activity), store.wordId(kind),
                       store.wordId(item), store.wordId(outcome), events, clean, seconds, count});
        (added ? report.summaries : report.duplicates) += 1;
    }
}

} // namespace

// Works in two stages: all texts are parsed and their headers checked first, then all rows are
// written in one transaction. An error in the first stage returns without any use of the database.
ImportReport importTexts(RecordStore& store, const std::vector<std::pair<std::string, std::string>>& given,
                         const Limits& limits) {
    ImportReport report;
    std::map<std::string, Table> tables;
    std::map<std::string, std::map<std::string, std::size_t>> columns;
    for (const auto& [name, contents] : given) {
        const auto& expected = columnsOf(name);
        Table t;
        if (auto e = parse(contents, t, limits); !e.empty()) {
            report.error = name + ".csv " + e;
            return report;
        }
        std::map<std::string, std::size_t> at;
        // Maps each name to its place, so "Name,Id" gives Name 0 and Id 1. Columns may come in any
        // order, and extra ones are ignored.
        for (std::size_t i = 0; i < t.header.size(); ++i)
            at[t.header[i]] = i;
        for (const auto& c : expected)
            if (!at.count(c)) {
                report.error = name + ".csv has no column " + c;
                return report;
            }
        columns[name] = std::move(at);
        tables[name] = std::move(t);
    }
    if (!tables.count("Child")) {
        report.error = "Child.csv is missing: it says whose the records are";
        return report;
    }

    Database& d = store.db();
    try {
        // Declared inside the try block, so on an exception it is destroyed, uncommitted, before
        // the catch block runs.
        Database::Transaction t(d);
        const LocalChildren local = importChildren(d, tables["Child"], columns["Child"], report);
        if (tables.count("LearningEvent"))
            importEvents(store, tables["LearningEvent"], columns["LearningEvent"], local, report);
        if (tables.count("PlaySession"))
            importSessions(d, tables["PlaySession"], columns["PlaySession"], local, report);
        if (tables.count("DailySummary"))
            importSummaries(store, tables["DailySummary"], columns["DailySummary"], local, report);
        // Done before the commit, so the new rows and the totals that include them take effect
        // together.
        store.rebuildTotals();
        t.commit();
    } catch (const std::exception& e) {
        // Word ids the store picked up during the import may belong to rows that were just undone;
        // using them later would tie records to words that do not exist.
        store.forgetWords();
        // A new report with only the error: the counts gathered so far describe rows that were not
        // kept.
        return ImportReport{e.what()};
    }
    return report;
}

// Only gathers the texts; the checks of their contents and the merging happen in importTexts. A
// missing file is passed over here, and importTexts reports it if it is Child.csv.
ImportReport importFrom(RecordStore& store, const std::filesystem::path& folder, const Limits& limits) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* table : kTables) {
        const std::filesystem::path p = folder / (std::string(table) + ".csv");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(p, ec)) continue; // pipes, folders and links to them too
        // Looks at the size before reading, so an oversized file is not loaded into memory. parse
        // applies the same limit again to the text it is given.
        if (std::filesystem::file_size(p, ec) > limits.maxBytes || ec)
            return ImportReport{std::string(table) + ".csv is larger than " +
                                std::to_string(limits.maxBytes >> 20) + " MB"};
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        // A file that could not be opened has its fail bit set without end of file, and is
        // reported here.
        if (!in && !in.eof()) return ImportReport{std::string(table) + ".csv cannot be read"};
        files.emplace_back(table, s.str());
    }
    return importTexts(store, files, limits);
}

} // namespace slate::record::csv
