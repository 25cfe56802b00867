/*
 * Recorder appends its label and the kind of call to one shared journal, in entries such as
 * r.awake, so a test can compare the order of calls across several objects as a plain list.
 */
#pragma once
// Small components that record what the engine calls, shared by the core tests.
#include "engine/core/engine.h"
#include "engine/core/registry.h"

#include <string>
#include <vector>

namespace coretest {

inline std::vector<std::string>& journal() {
    // One list for the whole test program, even across source files. Nothing here empties it.
    static std::vector<std::string> j;
    return j;
}

class Recorder : public slate::Component {
  public:
    std::string label = "r";
    int updates = 0;
    void awake() override { journal().push_back(label + ".awake"); }
    void onEnable() override { journal().push_back(label + ".enable"); }
    void start() override { journal().push_back(label + ".start"); }
    void update() override {
        ++updates;
        journal().push_back(label + ".update");
    }
    void onDisable() override { journal().push_back(label + ".disable"); }
    void onDestroy() override { journal().push_back(label + ".destroy"); }
    static void reflect(slate::TypeBuilder<Recorder>& t) { t.field("label", &Recorder::label); }
};

} // namespace coretest
