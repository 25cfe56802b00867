/*
 * Fills the offline screen from the platform's keeper and the stored keep-everything preference.
 * Start looks up the keeper and remembers the pills' colours, then show() draws everything;
 * update() draws again whenever the keeper's change counter differs from the one last drawn. A tap
 * on a pill stores the choice, tells the keeper and redraws. Without a keeper only the two desktop
 * texts are set and the setting is hidden.
 */
#include "shell/OfflineUse.h"

#include "engine/core/engine.h"
#include "engine/core/messages.h"
#include "engine/platform/offline.h"

#include <cstdio>

using namespace slate;
using platform::OfflineKeeper;
using platform::OfflineState;

namespace {
// Dark enough that the white caption still reads on it.
constexpr Color kUnchosen = Color::rgb255(0x7A, 0x74, 0x8C);

// A null object, or one without a label, is passed over, so an unset handle needs no check by the
// caller.
void setLabel(GameObject* o, const std::string& text) {
    if (auto* l = o ? o->getComponent<ui::Label>() : nullptr) l->setText(text);
}

// Counts a megabyte as 1,000,000 bytes: 2,340,000 gives "2.3". One decimal would round 30,000 down
// to "0.0", so anything from 1 to 49,999 gives "0.1"; exactly 0 still gives "0.0".
std::string megabytes(std::uint64_t bytes) {
    char out[32];
    // Never "0.0 MB" for what is still to come.
    std::snprintf(out, sizeof out, "%.1f",
                  bytes > 0 && bytes < 50'000 ? 0.1 : static_cast<double>(bytes) / 1e6);
    return out;
}
} // namespace

// The colours must be read before the first show(), which repaints the unchosen pill; read later,
// the grey would be taken for that pill's own colour.
void OfflineUse::start() {
    keeper_ = engine().get<OfflineKeeper>();
    if (auto* row = keepChoices.get())
        for (auto* b : row->transform().children())
            if (auto* fill = b->getComponent<ui::RoundedRect>()) fills_.push_back({b, fill->color});
    show();
}

void OfflineUse::update() {
    // The page answers as packages arrive and the browser decides; this screen follows.
    if (keeper_ && keeper_->changes() != seen_) show();
}

void OfflineUse::show() {
    Engine& e = engine();
    auto* keeper = keeper_;
    if (auto* s = keepSetting.get()) s->setActive(keeper != nullptr);
    if (!keeper) {
        setLabel(storageText.get(), tr(e, "offline.desktop_storage"));
        setLabel(contentText.get(), tr(e, "offline.desktop_content"));
        return;
    }
    // Marks this change count as drawn; otherwise update() would redraw on every frame after the
    // first change.
    seen_ = keeper->changes();
    const OfflineState s = keeper->state();
    setLabel(storageText.get(), tr(e, s.kept == OfflineState::Kept::ForGood        ? "offline.kept_for_good"
                                      : s.kept == OfflineState::Kept::MayBeCleared ? "offline.may_clear"
                                                                                   : "offline.kept_unknown"));
    // Only a stored 1 means keep everything.
    const bool keep = e.prefs().getInt(platform::kKeepEverythingPref) == 1;
    std::string content;
    if (s.ready) {
        content = tr(e, "offline.ready");
    } else {
        content = tr(e, "offline.left", s.packagesLeft, s.packagesTotal, megabytes(s.bytesLeft));
        // The metered-line note is added only while something is left to fetch and the setting is
        // off.
        if (s.metered && !keep) content += "\n" + tr(e, "offline.metered");
    }
    setLabel(contentText.get(), content);
    if (auto* row = keepChoices.get()) {
        int i = 0;
        for (auto* b : row->transform().children()) {
            // The child at index 1 is the On pill. With keep true, index 0 gives false == true, so
            // off, and index 1 gives true == true, so on; with keep false the two swap.
            const bool on = (i++ == 1) == keep;
            // A tick as well as the colour, so the choice is seen without telling colours apart.
            if (auto* tick = b->transform().find("Icon")) tick->setActive(on);
            auto* fill = b->getComponent<ui::RoundedRect>();
            if (!fill) continue;
            // Matched by object, not by index, because pills without a RoundedRect have no entry
            // in fills_.
            for (const Fill& f : fills_)
                if (f.button == b) fill->setColor(on ? f.color : kUnchosen);
        }
    }
}

void OfflineUse::SetKeepEverything(int choice) {
    // Any other value is dropped before it can reach the store or the keeper.
    if (choice != 0 && choice != 1) return;
    Prefs& prefs = engine().prefs();
    if (prefs.getInt(platform::kKeepEverythingPref) != choice) {
        prefs.setInt(platform::kKeepEverythingPref, choice);
        // Saved at once: the page reads it at its next start, before anything is fetched ahead.
        prefs.save();
    }
    // Runs even when the stored value was already the same, so a repeated tap still reaches the
    // keeper.
    if (keeper_) {
        keeper_->keepEverythingChanged(choice == 1);
        keeper_->changed();
    }
    // Redraws in the same call, so the pills follow the tap without waiting for update().
    show();
}

void OfflineUse::reflect(TypeBuilder<OfflineUse>& t) {
    t.field("storageText", &OfflineUse::storageText);
    t.field("contentText", &OfflineUse::contentText);
    t.field("keepSetting", &OfflineUse::keepSetting);
    t.field("keepChoices", &OfflineUse::keepChoices);
    t.method("SetKeepEverything", &OfflineUse::SetKeepEverything);
}
