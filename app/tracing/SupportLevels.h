#pragma once
// How much help a trace item gets, per child and item, and how that changes: support fades as
// the child manages an item cleanly and comes back when the child needs help. Kept in the
// preference store under keys of the child and the item, so it knows no alphabet: an item is
// named by its group and its own name ("Item_Sprite/B").
#include <cstdint>
#include <string>

namespace slate {
class Engine;
class Prefs;
} // namespace slate

enum class SupportLevel {
    Model = 1,      // the guide, the hand and the start dots
    Dotted = 2,     // the dotted strokes with their numbered start dots; the hand only after a miss
    StartDots = 3,  // only the numbered start dots (and the ruled lines)
    FromMemory = 4, // blank lines: the child writes the item unaided
};

// How the levels are chosen for a child (a parents' setting).
enum class SupportMode {
    Grow,   // levels move with the child's completions (a new child's default)
    Always, // always the first level: the guide every time
};

// How one completion of an item went.
enum class Completion {
    Clean,    // no restart and no help
    Restarts, // finished alone, but some stroke was started over
    Helped,   // a stroke was drawn for the child, or a letter from memory was not right yet
};

struct ItemSupport {
    int level = 1;     // 1..4
    int cleanRun = 0;  // clean completions since the last level change or non-clean one
    int helpedRun = 0; // helped completions since the last level change or clean one

    SupportLevel support() const { return static_cast<SupportLevel>(level); }
    bool operator==(const ItemSupport&) const = default;
};

// Two clean completions in a row move an item up a level, two helped ones (without a clean
// one between them) down; a completion with restarts only ends a clean run.
ItemSupport afterCompletion(ItemSupport s, Completion c);

// How far off a stroke the finger may go (a per-child setting).
enum class Tolerance { Gentle, Standard, Strict };
struct ToleranceDistances {
    float reach;   // a point counts as reached closer than this
    float abandon; // farther than this from the next point, the trace starts over
    float shape;   // a letter from memory may lie this far from the item's strokes
};
ToleranceDistances distancesFor(Tolerance t);
const char* toleranceName(Tolerance t);

// The stored choices for one child: the child the learning record has active (its
// "ActiveChild" preference; 0, the device's first child, until one is chosen), or a child
// named by its record id (a parents' screen about a child who is not playing now).
class SupportStore {
  public:
    explicit SupportStore(slate::Prefs& prefs);
    SupportStore(slate::Prefs& prefs, std::int64_t child);

    const std::string& child() const { return child_; }

    SupportMode mode() const;
    void setMode(SupportMode m);
    bool leftHanded() const;
    void setLeftHanded(bool on);
    Tolerance tolerance() const;
    void setTolerance(Tolerance t);

    // An item's support; always the first level while the mode is Always (what is stored
    // stays, so switching back to Grow finds the child where it was).
    ItemSupport item(const std::string& item) const;
    // The level the item opens at under the current mode.
    SupportLevel levelFor(const std::string& item) const;
    // Records one completion (under Always nothing moves) and saves; returns the new state.
    ItemSupport record(const std::string& item, Completion c);
    // Back to the first level (a parent's reset from the progress view).
    void reset(const std::string& item);
    // Every item of the child back to the first level; the mode, hand and tolerance stay.
    void resetAll();

    // What was kept before anyone chose who is playing (under 0, "the device's first child")
    // becomes that child's under its id, unless the child has choices of its own already: so
    // choosing a child later, once a second one is added, keeps its levels and settings.
    static void adoptUnchosen(slate::Prefs& prefs, std::int64_t firstChild);

  private:
    std::string key(const std::string& what) const;
    slate::Prefs& prefs_;
    std::string child_;
};

// The store of the child playing now: the learning record's current child by its id (what was
// kept before a child was chosen adopted first), or the "ActiveChild" preference's while the
// record has no children yet.
SupportStore supportStoreOf(slate::Engine& engine);
