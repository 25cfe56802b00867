#pragma once
// The report module's one function (report_module.cpp), behind progress::writeReport.
#include "progress/Report.h"

#include <filesystem>
#include <string>
#include <vector>

namespace progress {

// The PDF (every page) and the PNG (the first page, twice the PDF's resolution) as bytes.
// Returns an error text, "" when both were drawn.
std::string drawReport(const std::vector<ReportPage>& pages, const ReportTexts& texts,
                       const std::filesystem::path& fontsDir, std::string& pdf, std::string& png);

} // namespace progress
