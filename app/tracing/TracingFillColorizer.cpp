/*
 * When the component starts, it gives the fill sprite of each trace item it finds a colour drawn
 * at random from vibrantColors. The constructor loads that list from the table here, and start()
 * then walks down the object tree: from this object to three named groups, to a group's items, to
 * the item's fill and its sprite renderer. A missing link skips just that group or item. The
 * choice is not stored, so a new start draws again.
 */
#include "tracing/TracingFillColorizer.h"

#include "engine/core/engine.h"
#include "engine/render/sprite_renderer.h"

#include <iterator>

using namespace slate;

namespace {
// The fills' colours unless a scene gives its own: 99 bright ones.
constexpr Color kVibrantColors[] = {
    // 0-9
    {0.8f, 0, 0.8f},
    {0.3f, 0, 1},
    {0, 0, 1},
    {0, 1, 0},
    {1, 1, 0},
    {1, 0.5f, 0},
    {1, 0, 0},
    {1, 0, 0.2f},
    {1, 0, 0.4f},
    {1, 0, 0.6f},
    // 10-19
    {1, 0.2f, 0.4f},
    {1, 0.4f, 0.4f},
    {1, 0.2f, 0.6f},
    {1, 0.4f, 0.6f},
    {1, 0.1f, 0.3f},
    {1, 0.3f, 0.5f},
    {0.8f, 0, 0.2f},
    {0.9f, 0.2f, 0.2f},
    {1, 0.2f, 0.2f},
    {0.8f, 0.2f, 0.4f},
    // 20-29
    {0.9f, 0, 0.3f},
    {1, 0.4f, 0},
    {1, 0.6f, 0},
    {1, 0.7f, 0.2f},
    {1, 0.5f, 0.2f},
    {1, 0.6f, 0.2f},
    {1, 0.4f, 0.2f},
    {1, 0.3f, 0},
    {1, 0.5f, 0.3f},
    {0.9f, 0.4f, 0},
    // 30-39
    {1, 0.6f, 0.4f},
    {0.9f, 0.5f, 0.2f},
    {1, 0.7f, 0.4f},
    {1, 0.9f, 0},
    {1, 0.8f, 0},
    {1, 1, 0.2f},
    {1, 0.9f, 0.2f},
    {0.9f, 0.8f, 0},
    {1, 0.8f, 0.2f},
    {0.9f, 0.9f, 0.2f},
    // 40-49
    {1, 0.9f, 0.4f},
    {0.8f, 0.8f, 0},
    {1, 0.7f, 0},
    {0.9f, 0.7f, 0.2f},
    {1, 0.8f, 0.4f},
    {0, 0.8f, 0},
    {0.2f, 0.8f, 0.2f},
    {0.4f, 1, 0.4f},
    {0, 0.9f, 0.4f},
    {0.2f, 1, 0.2f},
    // 50-59
    {0, 0.8f, 0.4f},
    {0.4f, 0.8f, 0},
    {0.2f, 0.9f, 0.4f},
    {0, 1, 0.4f},
    {0.4f, 0.9f, 0.2f},
    {0.2f, 0.8f, 0.4f},
    {0, 0.7f, 0.4f},
    {0.4f, 1, 0.6f},
    {0.2f, 0.9f, 0.6f},
    {0.4f, 0.8f, 0.4f},
    // 60-69
    {0, 0.4f, 1},
    {0, 0.6f, 1},
    {0.2f, 0.4f, 1},
    {0.4f, 0.6f, 1},
    {0, 0.8f, 1},
    {0.2f, 0.6f, 0.8f},
    {0, 0.7f, 1},
    {0.4f, 0.8f, 1},
    {0.2f, 0.8f, 1},
    {0, 0.5f, 0.8f},
    // 70-79
    {0.2f, 0.2f, 1},
    {0.4f, 0.4f, 1},
    {0, 0.6f, 0.8f},
    {0.2f, 0.5f, 0.9f},
    {0.4f, 0.7f, 0.9f},
    {0.6f, 0, 1},
    {0.8f, 0.2f, 1},
    {0.6f, 0.2f, 0.8f},
    {0.8f, 0.4f, 1},
    {0.6f, 0.4f, 0.8f},
    // 80-89
    {0.7f, 0, 0.7f},
    {0.8f, 0, 1},
    {0.6f, 0, 0.8f},
    {0.7f, 0.2f, 0.9f},
    {0.5f, 0, 0.5f},
    {0.9f, 0.4f, 0.9f},
    {0.7f, 0.3f, 0.7f},
    {0.8f, 0.3f, 0.8f},
    {0.6f, 0.3f, 0.6f},
    {1, 0.4f, 0.8f},
    // 90-98
    {0.4f, 1, 0.8f},
    {1, 0.8f, 0.6f},
    {0.6f, 0.8f, 1},
    {1, 0.6f, 0.8f},
    {0.8f, 1, 0.4f},
    {0.8f, 0.6f, 1},
    {1, 0.6f, 0.6f},
    {0.6f, 1, 0.6f},
    {0.8f, 0.8f, 1},
};
} // namespace

// Copies the constant table into the public field, so there are colours to draw from before a
// scene value is set, and a list assigned later replaces them without touching the table.
TracingFillColorizer::TracingFillColorizer()
    : vibrantColors(std::begin(kVibrantColors), std::end(kVibrantColors)) {}

void TracingFillColorizer::start() {
    if (vibrantColors.empty()) return; // nothing to choose from: the fills keep their colour
    int count = static_cast<int>(vibrantColors.size());
    // Groups are looked up among the direct children and by exact name, so a renamed or more
    // deeply nested group stays uncoloured. If several share a name, the first one is used.
    for (const char* groupName : {"Item_Sprite", "Item_Sprite_Small", "Item_Sprite_Number"}) {
        GameObject* group = nullptr;
        for (auto* child : transform().children())
            if (child->name() == groupName) {
                group = child;
                break;
            }
        if (!group) continue;
        for (auto* item : group->transform().children()) {
            GameObject* fill = nullptr;
            for (auto* c : item->transform().children())
                if (c->name() == "Tracing Fill (15)") {
                    fill = c;
                    break;
                }
            auto* sprite = fill ? fill->getComponent<render::SpriteRenderer>() : nullptr;
            if (!sprite) continue;
            // Valid indexes run from 0 to count - 1, so 0 to 98 with the built-in table; this
            // relies on range() leaving out its upper bound. Items draw independently, so two can
            // get the same colour.
            sprite->setColor(vibrantColors[static_cast<size_t>(engine().random().range(0, count))]);
        }
    }
}
