#include "progress/Report.h"

#include "engine/core/module.h"
#include "engine/core/private_file.h"

namespace progress {

namespace {

using DrawReport = void (*)(const std::vector<ReportPage>*, const ReportTexts*, const std::filesystem::path*,
                            std::string*, std::string*, std::string*);

} // namespace

std::string writeReport(const ReportFiles& files, const std::vector<ReportPage>& pages,
                        const ReportTexts& texts, const std::filesystem::path& fontsDir) {
    if (pages.empty()) return "there is no child to report on";
    // Drawing is cairo's, in a module opened here the first time: nobody who never asks for a
    // report pays for loading cairo and what it brings.
    std::string why;
    auto draw = reinterpret_cast<DrawReport>(
        slate::modules::entry(SLATE_REPORT_MODULE_NAME, SLATE_REPORT_MODULE_PATH, "slate_report_draw", why));
    if (!draw) return "reports cannot be drawn here (" + why + ")";
    std::string pdf, png, error;
    draw(&pages, &texts, &fontsDir, &pdf, &png, &error);
    if (!error.empty()) return error;
    if (auto e = slate::files::writePrivate(files.pdf, pdf); !e.empty()) return e;
    if (auto e = slate::files::writePrivate(files.png, png); !e.empty()) return e;
    return "";
}

} // namespace progress
