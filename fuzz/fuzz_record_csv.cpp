// The learning record's CSV import (the offline move to another device): whatever bytes a file
// holds, the import either adds what it says or refuses with a reason and changes nothing, and
// what it added exports again as files the parser reads back. The first byte picks the file the
// rest stands for; the others are a small good export.
#include "engine/record/record_csv.h"
#include "fuzz_support.h"

#include <filesystem>

namespace fs = std::filesystem;
using namespace slate::record;

namespace {
const char* const kGoodChild = "Id,Name,Picture,Grade,Created\r\n1,Asha,0,LKG,0\r\n2,Ravi,3,,0\r\n";
const char* const kGoodEvents =
    "Child,At,Day,Activity,Kind,Item,Outcome,Seconds,Count,Data\r\n"
    "1,1773050000000,20260309,quiz,answer,Q,wrong,2,0,\"{\"\"game\"\":\"\"x\"\"}\"\r\n";

std::int64_t count(RecordStore& s, const char* table) {
    return std::get<std::int64_t>(s.db().select(std::string("SELECT count(*) FROM ") + table)[0][0]);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const tables[] = {"Child", "LearningEvent", "PlaySession", "DailySummary"};
    const std::string table = tables[data[0] % 4];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::pair<std::string, std::string>> files{{"Child", kGoodChild},
                                                           {"LearningEvent", kGoodEvents}};
    if (table == "Child")
        files[0].second = text;
    else if (table == "LearningEvent")
        files[1].second = text;
    else
        files.emplace_back(table, text);

    const fs::path dir = fuzz::scratch() / "record-csv";
    fs::remove_all(dir);
    fs::create_directories(dir);
    RecordStore store(dir / "UserDatabase.db");
    store.addChild("Mira", 1, "UKG");
    csv::Limits limits;
    limits.maxBytes = 1 << 20;
    limits.maxRows = 2000;
    auto report = csv::importTexts(store, files, limits);
    if (!report.error.empty()) {
        for (const char* t : {"EventRow", "PlaySession", "SummaryRow", "ItemTotal"})
            if (count(store, t) != 0) fuzz::broken("a refused import left rows behind");
        if (count(store, "Child") != 1) fuzz::broken("a refused import left a child behind");
        return 0;
    }
    auto exported = csv::exportTo(store, dir / "export");
    if (!exported.error.empty()) fuzz::broken("an imported record could not be exported");
    for (const char* t : tables) {
        csv::Table back;
        const fs::path p = dir / "export" / (std::string(t) + ".csv");
        std::ifstream in(p, std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(in)), {});
        if (!csv::parse(written, back).empty()) fuzz::broken("an export is not read back");
    }
    return 0;
}
