#pragma once
// "Save a report": the progress of the device's children as a PDF, one A4 page per child (the
// grid of tracing items by state, minutes played per day, practise next, what is difficult,
// every activity's totals), and a PNG of the first page for a messaging app. Drawn with cairo
// in a module opened on the first report (report/report_module.cpp); texts are shaped with
// HarfBuzz in the app's own fonts, so Hindi reads as on screen.
//
// Both files are born private (0600, replaced whole). Nothing is sent anywhere: a grown-up
// hands the file on.
#include "progress/ProgressQuery.h"

#include <filesystem>
#include <string>
#include <vector>

namespace progress {

// The words of the report, in the language the grown-up reads (from the message catalogue).
struct ReportTexts {
    std::string title;                       // "Progress report"
    std::string items;                       // "Letters and numbers"
    std::string notTried, practising, canDo; // the legend's three states, in words
    std::string minutes;                     // "Minutes played, last 14 days"
    std::string practiseNext;                // "Practise next"
    std::string difficult;                   // "Difficult"
    std::string none;                        // when a list is empty
    std::string totals;                      // "All activities"
    std::string footer;                      // "Made on this device. Nothing of it was sent anywhere."
};

struct ReportPage {
    std::string name;                   // the child's name as a grown-up sees it
    std::string date;                   // the day the report was made, as shown
    ProgressData data;                  // what the progress screen shows
    std::vector<std::string> difficult; // "D (missed 3 times)", "capital:B: 4 restarts" ... as shown
    std::vector<std::string> totals;    // one line per activity, as shown
};

struct ReportFiles {
    std::filesystem::path pdf, png;
};

// Writes the PDF (every page) and the PNG (the first page, twice the PDF's resolution).
// `fontsDir` holds the app's fonts. Returns an error text, "" when both were written; without
// the drawing module the text says so and nothing is written.
std::string writeReport(const ReportFiles& files, const std::vector<ReportPage>& pages,
                        const ReportTexts& texts, const std::filesystem::path& fontsDir);

} // namespace progress
