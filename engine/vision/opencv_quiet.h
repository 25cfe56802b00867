#pragma once
// OpenCV's own log lines (a missing codec, a device that answers slowly, a broken video's
// multi-line "[ERROR:...]" text) are noise to a parent; what matters is reported by the vision
// layer itself, in one line. Used by the engine and the capture module.
#include <opencv2/core/utils/logger.hpp>

namespace slate::vision {

inline void quietOpenCv() {
    static const bool done = [] {
        cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
        return true;
    }();
    (void)done;
}

} // namespace slate::vision
