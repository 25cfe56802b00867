/*
 * Arranges child rectangles in a grid, a row or a column, and sizes an object to what such a group
 * asks for. layout() gathers the children that take part, then compares a list of floats
 * describing every input with the one kept from the last run; only a difference or `force` leads
 * on to place(), which works out positions measured from the top left and hands them to
 * setChild(). preferredSize() runs apart from that path and moves nothing: ContentSizeFitter calls
 * it and writes the answer into the object's own sizeDelta. Both paths share layoutChildren() and
 * the sizing helpers, so measuring and placing count the same children.
 */
#include "engine/ui/layout_group.h"

#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace slate::ui {

void LayoutElement::reflect(TypeBuilder<LayoutElement>& t) {
    t.field("ignoreLayout", &LayoutElement::ignoreLayout);
    t.field("preferredWidth", &LayoutElement::preferredWidth);
    t.field("preferredHeight", &LayoutElement::preferredHeight);
}

namespace {
// A disabled or destroyed LayoutElement counts as none at all, so its ignoreLayout and preferred
// sizes stop having effect.
const LayoutElement* elementOf(const RectTransform& rt) {
    LayoutElement* le = rt.parts().layoutElement;
    return (le && le->enabled() && !le->isDestroyed()) ? le : nullptr;
}
} // namespace

// Keeps the order of the transform's children, which is the order place() fills cells or slots in.
// Inactive children, those being destroyed, those without a RectTransform and those that opt out
// take up no room.
std::vector<RectTransform*> LayoutGroup::layoutChildren() const {
    std::vector<RectTransform*> out;
    for (auto* ch : gameObject().transform().children()) {
        if (!ch->activeSelf() || ch->isDestroying()) continue;
        auto* rt = rectOf(ch);
        if (!rt) continue;
        if (const LayoutElement* le = elementOf(*rt); le && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

// Skips the work when nothing the result depends on has changed. Any new setting that affects
// placement must go into the signature here or in describe(), or changing it will not move the
// children until a forced run.
void LayoutGroup::layout(Rect self, bool force) {
    auto kids = layoutChildren();
    auto signature = [&] {
        std::vector<float> sig{self.x,      self.y,         self.w,
                               self.h,      padding.left,   padding.right,
                               padding.top, padding.bottom, float(static_cast<int>(childAlignment))};
        for (auto* k : kids) {
            // The child's identity: its address split in two exact halves.
            // (widened first: pointers are 32 bits in the browser build)
            auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(k));
            // A float holds whole numbers exactly up to 2^24, so pieces of 20, 20 and 24 bits
            // cover a 64-bit address without rounding. Stored as one float, two nearby children
            // could look the same.
            sig.push_back(float(bits & 0xFFFFF));
            sig.push_back(float((bits >> 20) & 0xFFFFF));
            sig.push_back(float((bits >> 40) & 0xFFFFFF));
        }
        describe(sig, kids);
        return sig;
    };
    // An empty signature_ means nothing has been placed yet, so the first call always goes on to
    // place().
    if (!force && !signature_.empty() && signature() == signature_) return;
    place(self, kids);
    // Taken again after placing, because place() rewrites the anchors and sizeDelta that
    // describe() may read. Keeping the earlier list would make the next call see a change that the
    // layout itself had made.
    signature_ = signature();
}

// Pins both anchors to the parent's top left corner, so sizeDelta is the full size and
// anchoredPosition is where the pivot lies from that corner, with y pointing up. A 100 by 40 child
// with a central pivot at x 10, yDown 20 gets (60, -40).
void LayoutGroup::setChild(RectTransform& child, Rect, float x, float yDown, Vec2 size) {
    child.anchorMin = {0, 1};
    child.anchorMax = {0, 1};
    child.sizeDelta = size;
    child.anchoredPosition = {x + size.x * child.pivot.x, -yDown - size.y * (1 - child.pivot.y)};
}

// ---- Grid ----

void GridLayoutGroup::reflect(TypeBuilder<GridLayoutGroup>& t) {
    reflectGroup(t);
    t.field("cellSize", &GridLayoutGroup::cellSize);
    t.field("spacing", &GridLayoutGroup::spacing);
    t.field("startCorner", &GridLayoutGroup::startCorner);
    t.field("startAxis", &GridLayoutGroup::startAxis);
    t.field("constraint", &GridLayoutGroup::constraint);
    t.field("constraintCount", &GridLayoutGroup::constraintCount);
}

namespace {
// Far more cells than a screen holds; keeps the count arithmetic below within int.
constexpr int kMaxCellCount = 100000;

// At least 1, since the result is used as a divisor.
int constraintCells(int constraintCount) {
    return std::clamp(constraintCount, 1, kMaxCellCount);
}

// Cells of `step` that fit in `room`: at least 1, and never more than the n children (a tiny
// step would otherwise give a count beyond int).
int cellsThatFit(float room, float step, int n) {
    // Written as a negated test so that a step that is not a number also lands here, along with
    // zero and negative ones; all children then go in one line.
    if (!(step > 0)) return std::max(1, n);
    double fit = std::floor(double(room) / double(step));
    if (!(fit >= 1)) return 1; // also a room that is not a number
    // Compared as a double before the cast, since converting a value too large for int is
    // undefined.
    return fit >= n ? std::max(1, n) : int(fit);
}
} // namespace

// Gives the grid's limits before place() trims them to the cells in use. With 3 fixed columns, 7
// children need 7 / 3 = 2 full rows and one more for the remainder, so 3.
void GridLayoutGroup::cellCounts(Rect self, int n, int& cols, int& rows) const {
    cols = rows = 1;
    int count = constraintCells(constraintCount);
    if (constraint == GridConstraint::FixedColumnCount) {
        cols = count;
        if (n > cols) rows = n / cols + (n % cols > 0 ? 1 : 0);
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = count;
        if (n > rows) cols = n / rows + (n % rows > 0 ? 1 : 0);
    } else {
        // n cells have only n - 1 gaps, so one spacing is added to the room before dividing by
        // cell plus spacing. For a width of 320, cells of 100 and gaps of 10, 330 / 110 gives 3;
        // the small extra keeps float rounding from turning that into 2.
        cols = cellsThatFit(self.w - padding.horizontal() + spacing.x + 0.001f, cellSize.x + spacing.x, n);
        rows = cellsThatFit(self.h - padding.vertical() + spacing.y + 0.001f, cellSize.y + spacing.y, n);
    }
}

void GridLayoutGroup::place(Rect self, const std::vector<RectTransform*>& kids) {
    int n = static_cast<int>(kids.size());
    // The clamps below need an upper bound of at least 1, which an empty group would not give.
    if (n == 0) return;
    int cellCountX, cellCountY;
    cellCounts(self, n, cellCountX, cellCountY);
    int cornerX = (startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight) ? 1 : 0;
    int cornerY = (startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight) ? 1 : 0;
    // perMain is how many children go along the start axis before wrapping. actualX and actualY
    // size the block that gets aligned: 2 children in a row with room for 5 are centred as 2
    // cells, not 5.
    int perMain, actualX, actualY;
    if (startAxis == GridAxis::Horizontal) {
        perMain = cellCountX;
        actualX = std::clamp(cellCountX, 1, n);
        actualY = std::clamp(cellCountY, 1, (n + perMain - 1) / perMain);
    } else {
        perMain = cellCountY;
        actualY = std::clamp(cellCountY, 1, n);
        actualX = std::clamp(cellCountX, 1, (n + perMain - 1) / perMain);
    }
    Vec2 required{actualX * cellSize.x + (actualX - 1) * spacing.x,
                  actualY * cellSize.y + (actualY - 1) * spacing.y};
    float startX =
        padding.left + (self.w - padding.horizontal() - required.x) * anchorFractionX(childAlignment);
    float startY =
        padding.top + (self.h - padding.vertical() - required.y) * anchorFractionFromTop(childAlignment);
    for (int i = 0; i < n; ++i) {
        int px, py;
        if (startAxis == GridAxis::Horizontal) {
            px = i % perMain;
            py = i / perMain;
        } else {
            px = i / perMain;
            py = i % perMain;
        }
        // Starting from the right or the bottom mirrors the index inside the block: with 3
        // columns, child 0 moves from column 0 to column 2.
        if (cornerX) px = actualX - 1 - px;
        if (cornerY) py = actualY - 1 - py;
        setChild(*kids[i], self, startX + (cellSize.x + spacing.x) * px,
                 startY + (cellSize.y + spacing.y) * py, cellSize);
    }
}

Vec2 GridLayoutGroup::preferredSize(Rect self) {
    int n = static_cast<int>(layoutChildren().size());
    int count = constraintCells(constraintCount);
    int cols, rows;
    if (constraint == GridConstraint::FixedColumnCount) {
        cols = count;
        rows = (n + count - 1) / count;
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = count;
        cols = (n + count - 1) / count;
    } else {
        // With no constraint the width asks for a roughly square grid, while the height follows
        // the columns that fit the current width. For 10 children where 3 fit, that is 4 columns
        // wide and 4 rows high.
        cols = int(std::ceil(std::sqrt(float(n))));
        int fit = cellsThatFit(self.w - padding.horizontal() + spacing.x + 0.001f, cellSize.x + spacing.x, n);
        rows = (n + fit - 1) / fit;
    }
    // The last cell has no gap after it. With no cells this would be minus one spacing, so it is
    // held at 0 and only the padding remains.
    float w = padding.horizontal() + std::max(0.f, (cellSize.x + spacing.x) * cols - spacing.x);
    float h = padding.vertical() + std::max(0.f, (cellSize.y + spacing.y) * rows - spacing.y);
    return {w, h};
}

// The children's own sizes are left out because cellSize overrides them; their identity and order
// are already in the list from layout().
void GridLayoutGroup::describe(std::vector<float>& sig, const std::vector<RectTransform*>&) const {
    sig.insert(sig.end(), {cellSize.x, cellSize.y, spacing.x, spacing.y, float(static_cast<int>(startCorner)),
                           float(static_cast<int>(startAxis)), float(static_cast<int>(constraint)),
                           float(constraintCount)});
}

// ---- Vertical / horizontal ----

Vec2 HorizontalOrVerticalLayoutGroup::childSize(RectTransform& child, Rect self) const {
    Rect r = child.rectIn(self);
    Vec2 size{r.w, r.h};
    // A controlled child without a LayoutElement asks for nothing: it gets what the
    // expansion gives it.
    Vec2 pref{0, 0};
    if (const LayoutElement* le = elementOf(child)) {
        // A negative preferred size means not set and leaves the 0.
        if (le->preferredWidth >= 0) pref.x = le->preferredWidth;
        if (le->preferredHeight >= 0) pref.y = le->preferredHeight;
    }
    Vec2 avail{self.w - padding.horizontal(), self.h - padding.vertical()};
    // Along the line a controlled child takes its preferred size (spare room is shared out
    // later); across it, it fills the line when expanding, else takes its preferred size.
    if (childControlWidth) size.x = (!vertical_ || !childForceExpandWidth) ? pref.x : avail.x;
    if (childControlHeight) size.y = (vertical_ || !childForceExpandHeight) ? pref.y : avail.y;
    return size;
}

void HorizontalOrVerticalLayoutGroup::place(Rect self, const std::vector<RectTransform*>& kidsIn) {
    // Works on a copy, so reversing leaves the caller's list, which the signature is built from,
    // in its order.
    std::vector<RectTransform*> kids = kidsIn;
    if (reverseArrangement) std::reverse(kids.begin(), kids.end());
    int n = static_cast<int>(kids.size());
    if (n == 0) return;
    std::vector<Vec2> sizes;
    for (auto* k : kids)
        sizes.push_back(childSize(*k, self));
    Vec2 avail{self.w - padding.horizontal(), self.h - padding.vertical()};
    auto mainOf = [&](Vec2 v) { return vertical_ ? v.y : v.x; };
    float availMain = mainOf(avail);
    float total = spacing * (n - 1);
    for (auto& s : sizes)
        total += mainOf(s);
    bool expandMain = vertical_ ? childForceExpandHeight : childForceExpandWidth;
    bool controlMain = vertical_ ? childControlHeight : childControlWidth;
    // Spare room is split equally. With 400 available, three children of 100 and gaps of 20, the
    // total is 340 and each slot gains 20. When the content already fills or exceeds the room,
    // nothing is shared and no child shrinks.
    float extra = (expandMain && total < availMain) ? (availMain - total) / n : 0;
    float alignMain = vertical_ ? anchorFractionFromTop(childAlignment) : anchorFractionX(childAlignment);
    float alignCross = vertical_ ? anchorFractionX(childAlignment) : anchorFractionFromTop(childAlignment);
    // With spare room shared out the slots fill the whole line, so it starts at the padding;
    // otherwise the block is aligned as one piece, and may start before the padding when it is too
    // long.
    float pos = (vertical_ ? padding.top : padding.left) + (extra > 0 ? 0 : (availMain - total) * alignMain);
    for (int i = 0; i < n; ++i) {
        Vec2 s = sizes[i];
        float slot = mainOf(s) + extra;
        float within = 0;
        // A controlled child grows into its share; any other keeps its size and is aligned inside
        // the larger slot.
        if (controlMain)
            (vertical_ ? s.y : s.x) += extra;
        else
            within = extra * alignMain;
        if (vertical_) {
            float x = padding.left + (avail.x - s.x) * alignCross;
            setChild(*kids[i], self, x, pos + within, s);
        } else {
            float y = padding.top + (avail.y - s.y) * alignCross;
            setChild(*kids[i], self, pos + within, y, s);
        }
        pos += slot + spacing;
    }
}

// Sums the sizes along the line and takes the largest across it. Children that are controlled and
// expanded across report the room inside the padding, so in that direction the group asks for
// about the size it already has.
Vec2 HorizontalOrVerticalLayoutGroup::preferredSize(Rect self) {
    auto kids = layoutChildren();
    float main = 0, cross = 0;
    for (auto* k : kids) {
        Vec2 s = childSize(*k, self);
        main += vertical_ ? s.y : s.x;
        cross = std::max(cross, vertical_ ? s.x : s.y);
    }
    if (!kids.empty()) main += spacing * (static_cast<float>(kids.size()) - 1);
    return vertical_ ? Vec2{cross + padding.horizontal(), main + padding.vertical()}
                     : Vec2{main + padding.horizontal(), cross + padding.vertical()};
}

void HorizontalOrVerticalLayoutGroup::describe(std::vector<float>& sig,
                                               const std::vector<RectTransform*>& kids) const {
    sig.insert(sig.end(),
               {spacing, float(childControlWidth), float(childControlHeight), float(childForceExpandWidth),
                float(childForceExpandHeight), float(reverseArrangement)});
    // place() reads these through childSize(), so a child resized or re-anchored elsewhere brings
    // on a new layout.
    for (auto* k : kids) {
        sig.insert(sig.end(), {k->sizeDelta.x, k->sizeDelta.y, k->anchorMin.x, k->anchorMin.y, k->anchorMax.x,
                               k->anchorMax.y, k->pivot.x, k->pivot.y});
        if (const LayoutElement* le = elementOf(*k))
            sig.insert(sig.end(), {le->preferredWidth, le->preferredHeight});
    }
}

// ---- Fitter ----

void ContentSizeFitter::reflect(TypeBuilder<ContentSizeFitter>& t) {
    t.field("horizontalFit", &ContentSizeFitter::horizontalFit);
    t.field("verticalFit", &ContentSizeFitter::verticalFit);
}

// Only the first enabled group is asked; without one the size stays as it is. Both axes are
// measured from the rect as it was before this call, so a height that depends on the width uses
// the old width.
void ContentSizeFitter::fit(RectTransform& rt, Rect parent) {
    LayoutGroup* group = nullptr;
    for (auto* g : rt.parts().layoutGroups)
        if (g->enabled() && !g->isDestroyed()) {
            group = g;
            break;
        }
    if (!group) return;
    Vec2 pref = group->preferredSize(rt.rectIn(parent));
    // Anchors that span part of the parent already supply that much size, so sizeDelta holds only
    // the rest. For a parent 800 wide, anchors from 0.25 to 0.75 and a preferred 500, it becomes
    // 500 - 400 = 100.
    if (horizontalFit == FitMode::PreferredSize)
        rt.sizeDelta.x = pref.x - parent.w * (rt.anchorMax.x - rt.anchorMin.x);
    if (verticalFit == FitMode::PreferredSize)
        rt.sizeDelta.y = pref.y - parent.h * (rt.anchorMax.y - rt.anchorMin.y);
}

} // namespace slate::ui
