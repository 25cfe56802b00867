#pragma once
// Input-script steps that trace strokes of the stroke file ("w" world points) with one finger.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <sstream>
#include <string>

namespace slate::testing {

// One step per stroke point: down on point 0, a move onto each following point, up, a short wait.
inline std::string strokeSteps(const nlohmann::json& strokes) {
    std::ostringstream s;
    char buf[96];
    for (const auto& stroke : strokes) {
        for (std::size_t i = 0; i < stroke.size(); ++i) {
            std::snprintf(buf, sizeof buf, "%s w %.4f %.4f\n", i == 0 ? "down" : "move",
                          stroke[i][0].get<double>(), stroke[i][1].get<double>());
            s << buf;
        }
        const auto& last = stroke.back();
        std::snprintf(buf, sizeof buf, "up w %.4f %.4f\nwait 2\n", last[0].get<double>(),
                      last[1].get<double>());
        s << buf;
    }
    return s.str();
}

} // namespace slate::testing
