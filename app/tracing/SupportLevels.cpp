/*
 * Decides how much help an item gets and keeps that per child in the preference store.
 * afterCompletion is the pure rule for moving between levels; SupportStore reads an item's state,
 * applies the rule in record and saves it, while levelFor turns the state and the mode into the
 * level to open at. supportStoreOf picks the child, and moves choices kept under child 0 to the
 * first child before it opens the store.
 */
#include "tracing/SupportLevels.h"

#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/record/learning_record.h"

#include <algorithm>

ItemSupport afterCompletion(ItemSupport s, Completion c) {
    s.level = std::clamp(s.level, 1, 4);
    switch (c) {
    case Completion::Clean:
        s.helpedRun = 0;
        // The run restarts after each move, so every level needs two new clean completions: from
        // level 1, four in a row lead to level 3. At level 4 the run still resets but the level
        // stays.
        if (++s.cleanRun >= 2) {
            s.level = std::min(4, s.level + 1);
            s.cleanRun = 0;
        }
        break;
    case Completion::Restarts:
        // helpedRun is left alone, so Helped, Restarts, Helped still moves the item down a level.
        s.cleanRun = 0;
        break;
    case Completion::Helped:
        s.cleanRun = 0;
        if (++s.helpedRun >= 2) {
            s.level = std::max(1, s.level - 1);
            s.helpedRun = 0;
        }
        break;
    }
    return s;
}

ToleranceDistances distancesFor(Tolerance t) {
    switch (t) {
    case Tolerance::Gentle:
        return {1.3f, 4.0f, 0.8f};
    case Tolerance::Strict:
        return {0.75f, 2.25f, 0.45f};
    case Tolerance::Standard:
        break;
    }
    return {1.0f, 3.0f, 0.6f};
}

// These words are also what setTolerance stores and tolerance() compares with. Changing one here
// alone would make saved choices read back as Standard.
const char* toleranceName(Tolerance t) {
    switch (t) {
    case Tolerance::Gentle:
        return "gentle";
    case Tolerance::Strict:
        return "strict";
    case Tolerance::Standard:
        break;
    }
    return "standard";
}

SupportStore::SupportStore(slate::Prefs& prefs) : prefs_(prefs) {
    // The learning record's choice of child (0 until one is chosen: the device's first child).
    child_ = std::to_string(prefs_.getInt("ActiveChild", 0));
}

SupportStore::SupportStore(slate::Prefs& prefs, std::int64_t child)
    : prefs_(prefs), child_(std::to_string(child)) {}

std::string SupportStore::key(const std::string& what) const {
    // For child 0 and item "Item_Sprite/B" the level is kept under
    // "Tracing.0.Level.Item_Sprite/B".
    return "Tracing." + child_ + "." + what;
}

SupportMode SupportStore::mode() const {
    // Any stored text other than "always" counts as Grow.
    return prefs_.getString(key("Mode"), "grow") == "always" ? SupportMode::Always : SupportMode::Grow;
}

void SupportStore::setMode(SupportMode m) {
    prefs_.setString(key("Mode"), m == SupportMode::Always ? "always" : "grow");
    prefs_.save();
}

bool SupportStore::leftHanded() const {
    return prefs_.getInt(key("LeftHanded"), 0) != 0;
}

void SupportStore::setLeftHanded(bool on) {
    prefs_.setInt(key("LeftHanded"), on ? 1 : 0);
    prefs_.save();
}

Tolerance SupportStore::tolerance() const {
    std::string t = prefs_.getString(key("Tolerance"), "standard");
    if (t == "gentle") return Tolerance::Gentle;
    if (t == "strict") return Tolerance::Strict;
    return Tolerance::Standard;
}

void SupportStore::setTolerance(Tolerance t) {
    prefs_.setString(key("Tolerance"), toleranceName(t));
    prefs_.save();
}

ItemSupport SupportStore::item(const std::string& item) const {
    ItemSupport s;
    // Whatever a damaged or hand-edited store holds, the level stays one of the four.
    s.level = std::clamp(prefs_.getInt(key("Level." + item), 1), 1, 4);
    // A run is stored as 0 or 1, since reaching 2 changes the level and clears it. A stored 5
    // reads as 1, so one more completion of that kind moves the level.
    s.cleanRun = std::clamp(prefs_.getInt(key("Clean." + item), 0), 0, 1);
    s.helpedRun = std::clamp(prefs_.getInt(key("Helped." + item), 0), 0, 1);
    return s;
}

SupportLevel SupportStore::levelFor(const std::string& item) const {
    return mode() == SupportMode::Always ? SupportLevel::Model : this->item(item).support();
}

ItemSupport SupportStore::record(const std::string& item, Completion c) {
    ItemSupport s = this->item(item);
    // The stored state is returned as it is, and nothing is written.
    if (mode() == SupportMode::Always) return s;
    s = afterCompletion(s, c);
    prefs_.setInt(key("Level." + item), s.level);
    prefs_.setInt(key("Clean." + item), s.cleanRun);
    prefs_.setInt(key("Helped." + item), s.helpedRun);
    prefs_.save();
    return s;
}

void SupportStore::reset(const std::string& item) {
    prefs_.deleteKey(key("Level." + item));
    prefs_.deleteKey(key("Clean." + item));
    prefs_.deleteKey(key("Helped." + item));
    prefs_.save();
}

void SupportStore::resetAll() {
    // The dot after each word keeps the prefix to the per-item keys, so "LeftHanded", "Mode" and
    // "Tolerance" are not matched.
    for (const char* what : {"Level.", "Clean.", "Helped."})
        for (const std::string& k : prefs_.keysStartingWith(key(what)))
            prefs_.deleteKey(k);
    prefs_.save();
}

void SupportStore::adoptUnchosen(slate::Prefs& prefs, std::int64_t firstChild) {
    // With id 0 the old and new prefixes would be the same.
    if (firstChild == 0) return;
    const std::string from = "Tracing.0.";
    const std::string to = "Tracing." + std::to_string(firstChild) + ".";
    const auto unchosen = prefs.keysStartingWith(from);
    // A single key of the child's own stops the whole move, so two sets of choices are never
    // mixed. After a move nothing is left under 0, which makes repeated calls harmless.
    if (unchosen.empty() || !prefs.keysStartingWith(to).empty()) return;
    for (const std::string& k : unchosen)
        prefs.renameKey(k, to + k.substr(from.size()));
    prefs.save();
}

SupportStore supportStoreOf(slate::Engine& engine) {
    auto* r = engine.get<slate::record::LearningRecord>();
    const slate::record::Child* child = r ? r->currentChild() : nullptr;
    if (!child) return SupportStore(engine.prefs());
    // The old choices go to the first child in the list, even when another child is playing now.
    // This must come before the store is used, because anything saved under the first child's id
    // would block the move.
    SupportStore::adoptUnchosen(engine.prefs(), r->children().front().id);
    return SupportStore(engine.prefs(), child->id);
}
