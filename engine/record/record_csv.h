#pragma once
// The learning record as CSV files, the offline way to move a child to another phone or a
// teacher's tablet: one UTF-8 file per table (Child, LearningEvent, PlaySession, DailySummary;
// columns in docs/progress.md), and their import on another device. Importing merges children
// by name and picture, ignores what the device already holds (an export imported twice adds
// nothing), and is all or nothing: a file that is not what an export writes changes nothing
// and says which file and line is wrong.
//
// The parser reads from memory with fixed limits and no other input, so a fuzz target drives it.
#include "engine/record/record_store.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace slate::record::csv {

// Limits a file must keep; past them it is refused, never half read.
struct Limits {
    std::size_t maxBytes = 256u << 20; // a file
    std::size_t maxField = 64u << 10;  // one field
    std::size_t maxColumns = 32;
    std::size_t maxRows = 4'000'000;
};

struct Table {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::size_t> lines; // each row's first line in the file (1 is the header)
};

// RFC 4180: comma separated, fields in double quotes may hold commas, quotes (doubled) and line
// breaks; CRLF or LF; a UTF-8 byte order mark is skipped. Every row must have the header's
// number of fields. Returns an error text ("line 7: a quoted field is not closed"), "" on success.
std::string parse(std::string_view text, Table& out, const Limits& limits = {});

// One field as written: quoted when it holds a comma, a quote, a line break or edge spaces.
std::string field(std::string_view value);

struct ExportReport {
    std::string error; // "" on success
    std::size_t children = 0, events = 0, sessions = 0, summaries = 0;
};
// Writes Child.csv, LearningEvent.csv, PlaySession.csv and DailySummary.csv into `folder`
// (created 0700; files 0600, each replaced whole).
ExportReport exportTo(RecordStore& store, const std::filesystem::path& folder);

struct ImportReport {
    std::string error; // "" on success; then nothing was changed
    std::size_t childrenAdded = 0, childrenMerged = 0;
    std::size_t events = 0, sessions = 0, summaries = 0; // rows added
    std::size_t duplicates = 0;                          // rows the device already held
};
// Reads an export from `folder` (Child.csv needed; the other files when there).
ImportReport importFrom(RecordStore& store, const std::filesystem::path& folder, const Limits& limits = {});
// The same from texts already read (the fuzz target, tests): `files` maps a table's name to its
// file's text; a table left out is not imported.
ImportReport importTexts(RecordStore& store, const std::vector<std::pair<std::string, std::string>>& files,
                         const Limits& limits = {});

} // namespace slate::record::csv
