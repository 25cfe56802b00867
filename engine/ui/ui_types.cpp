/*
 * Maps text anchors to fractions and painter alignments, and reads the UI value types from
 * scene-file settings. The enum codecs each pass a name table to readEnum, while the two
 * four-sided types go through readFour, which takes a number, an array or an object. A codec that
 * fails returns false with a message in err and leaves the caller's value as it was.
 */
#include "engine/ui/ui_types.h"

#include <array>
#include <utility>

namespace slate::ui {

// UpperRight, MiddleRight and LowerRight share the default, so a value outside the enum would also
// count as right.
float anchorFractionX(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft:
        return 0;
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
        return 0.5f;
    default:
        return 1;
    }
}

// Measured downwards, so the Upper anchors give 0 and the Lower ones, through the default, give 1.
float anchorFractionFromTop(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight:
        return 0;
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
        return 0.5f;
    default:
        return 1;
    }
}

render::HAlign toHAlign(TextAnchor a) {
    float f = anchorFractionX(a);
    // Comparing floats exactly is sound here: anchorFractionX returns the literals 0, 0.5 or 1,
    // with no arithmetic in between. MiddleCenter gives 0.5, fails both tests and ends as Center.
    return f == 0 ? render::HAlign::Left : f == 1 ? render::HAlign::Right : render::HAlign::Center;
}

render::VAlign toVAlign(TextAnchor a) {
    float f = anchorFractionFromTop(a);
    return f == 0 ? render::VAlign::Top : f == 1 ? render::VAlign::Bottom : render::VAlign::Middle;
}

} // namespace slate::ui

namespace slate {

namespace {

// Finds the setting's string in the table and stores the value paired with it. N must equal the
// number of entries filled in: a larger N leaves null names at the end, which neither the
// comparison nor the message below can handle.
template <class E, size_t N>
bool readEnum(const Setting& j, E& v, const std::array<std::pair<const char*, E>, N>& names,
              std::string& err) {
    // The match is exact, including case, so "simple" does not find "Simple". A setting that isn't
    // a string gets the same message as an unknown name.
    if (j.isString()) {
        std::string s = j.asString();
        for (auto& [name, value] : names)
            if (s == name) {
                v = value;
                return true;
            }
    }
    err = "expected one of";
    // Only the first name goes without a comma, so the ImageType table gives: expected one of
    // "Simple", "Sliced".
    for (size_t i = 0; i < N; ++i)
        err += std::string(i ? ", \"" : " \"") + names[i].first + "\"";
    return false;
}

// Reads one optional member of an object; the error text names the key, so the author of a scene
// can tell which side is wrong.
bool readNumber(const Setting& j, const char* key, float& out, std::string& err) {
    // A missing key counts as success and keeps the value already in out, which lets an object set
    // only some of the four sides.
    if (!j.contains(key)) return true;
    if (!j[key].isNumber()) {
        err = std::string("'") + key + "' must be a number";
        return false;
    }
    // The range is checked before the conversion, so a number that a float can't hold is reported
    // instead of being stored.
    if (!detail::isFloat(j[key])) {
        err = std::string("'") + key + "': " + detail::kNumberRangeText;
        return false;
    }
    out = j[key].asFloat();
    return true;
}

// Four numbers as a single value, an array in the given order, or an object by name.
bool readFour(const Setting& j, std::array<float*, 4> fields, std::array<const char*, 4> names,
              std::string& err) {
    // One number goes to all four sides: 12 gives 12, 12, 12, 12.
    if (j.isNumber()) {
        if (!detail::isFloat(j)) {
            err = detail::kNumberRangeText;
            return false;
        }
        for (auto* f : fields)
            *f = j.asFloat();
        return true;
    }
    if (j.isArray()) {
        // The text is built from the caller's names, so the message shows the order that this type
        // expects.
        std::string shape =
            std::string("expected [") + names[0] + ", " + names[1] + ", " + names[2] + ", " + names[3] + "]";
        return detail::readFloats(j, {fields[0], fields[1], fields[2], fields[3]}, shape.c_str(), err);
    }
    if (j.isObject()) {
        // Fields are written as they are read, so a bad third member leaves the first two already
        // changed. Callers therefore pass the fields of a copy. Keys other than the four names are
        // not looked at.
        for (size_t i = 0; i < 4; ++i)
            if (!readNumber(j, names[i], *fields[i], err)) return false;
        return true;
    }
    err = std::string("expected a number, [") + names[0] + ", " + names[1] + ", " + names[2] + ", " +
          names[3] + "] or an object with those names";
    return false;
}

} // namespace

using namespace ui;

bool FieldCodec<TextAnchor>::read(const Setting& j, TextAnchor& v, LoadContext&, std::string& err) {
    // Built once, on the first call. A new enumerator needs an entry here and a larger count, or
    // scene files can't name it.
    static const std::array<std::pair<const char*, TextAnchor>, 9> names{{
        {"UpperLeft", TextAnchor::UpperLeft},
        {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight},
        {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter},
        {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},
        {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight},
    }};
    return readEnum(j, v, names, err);
}

bool FieldCodec<ImageType>::read(const Setting& j, ImageType& v, LoadContext&, std::string& err) {
    static const std::array<std::pair<const char*, ImageType>, 2> names{
        {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}}};
    return readEnum(j, v, names, err);
}

bool FieldCodec<GridCorner>::read(const Setting& j, GridCorner& v, LoadContext&, std::string& err) {
    static const std::array<std::pair<const char*, GridCorner>, 4> names{
        {{"UpperLeft", GridCorner::UpperLeft},
         {"UpperRight", GridCorner::UpperRight},
         {"LowerLeft", GridCorner::LowerLeft},
         {"LowerRight", GridCorner::LowerRight}}};
    return readEnum(j, v, names, err);
}

bool FieldCodec<GridAxis>::read(const Setting& j, GridAxis& v, LoadContext&, std::string& err) {
    static const std::array<std::pair<const char*, GridAxis>, 2> names{
        {{"Horizontal", GridAxis::Horizontal}, {"Vertical", GridAxis::Vertical}}};
    return readEnum(j, v, names, err);
}

bool FieldCodec<GridConstraint>::read(const Setting& j, GridConstraint& v, LoadContext&, std::string& err) {
    static const std::array<std::pair<const char*, GridConstraint>, 3> names{
        {{"Flexible", GridConstraint::Flexible},
         {"FixedColumnCount", GridConstraint::FixedColumnCount},
         {"FixedRowCount", GridConstraint::FixedRowCount}}};
    return readEnum(j, v, names, err);
}

bool FieldCodec<ScrollMovement>::read(const Setting& j, ScrollMovement& v, LoadContext&, std::string& err) {
    static const std::array<std::pair<const char*, ScrollMovement>, 3> names{
        {{"Unrestricted", ScrollMovement::Unrestricted},
         {"Elastic", ScrollMovement::Elastic},
         {"Clamped", ScrollMovement::Clamped}}};
    return readEnum(j, v, names, err);
}

bool FieldCodec<ContentType>::read(const Setting& j, ContentType& v, LoadContext&, std::string& err) {
    static const std::array<std::pair<const char*, ContentType>, 8> names{
        {{"Standard", ContentType::Standard},
         {"Alphanumeric", ContentType::Alphanumeric},
         {"IntegerNumber", ContentType::IntegerNumber},
         {"DecimalNumber", ContentType::DecimalNumber},
         {"Phone", ContentType::Phone},
         {"Name", ContentType::Name},
         {"EmailAddress", ContentType::EmailAddress},
         {"Password", ContentType::Password}}};
    return readEnum(j, v, names, err);
}

bool FieldCodec<FitMode>::read(const Setting& j, FitMode& v, LoadContext&, std::string& err) {
    static const std::array<std::pair<const char*, FitMode>, 2> names{
        {{"Unconstrained", FitMode::Unconstrained}, {"PreferredSize", FitMode::PreferredSize}}};
    return readEnum(j, v, names, err);
}

bool FieldCodec<RectOffset>::read(const Setting& j, RectOffset& v, LoadContext&, std::string& err) {
    // Starting from the current value matters for objects: {"left": 5} over 10 on every side gives
    // left 5 and leaves the rest at 10. The copy also keeps a failed read from leaving v half
    // changed.
    RectOffset r = v;
    // Pointers and names must be listed in the same order, since readFour pairs them by position.
    // [10, 10, 20, 20] means left and right 10, top and bottom 20.
    if (!readFour(j, {&r.left, &r.right, &r.top, &r.bottom}, {"left", "right", "top", "bottom"}, err))
        return false;
    v = r;
    return true;
}

bool FieldCodec<SliceBorder>::read(const Setting& j, SliceBorder& v, LoadContext&, std::string& err) {
    SliceBorder b = v;
    // The order differs from RectOffset: [1, 2, 3, 4] puts 2 at the top and 3 on the right, where
    // RectOffset would put 2 on the right and 3 at the top.
    if (!readFour(j, {&b.left, &b.top, &b.right, &b.bottom}, {"left", "top", "right", "bottom"}, err))
        return false;
    v = b;
    return true;
}

} // namespace slate
