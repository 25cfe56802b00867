#pragma once
// One pair of a two-column matching game: the text of its A half and of its B half. In a
// scene file: {"itemA": "A", "itemB": "a"}.
#include "engine/core/registry.h"

#include <string>

struct MatchItem {
    std::string itemA;
    std::string itemB;
    bool operator==(const MatchItem&) const = default;
};

namespace slate {
template <> struct FieldCodec<MatchItem> {
    static bool read(const Setting& j, MatchItem& v, LoadContext& ctx, std::string& err) {
        if (!j.isObject()) {
            err = "expected {\"itemA\": text, \"itemB\": text}";
            return false;
        }
        for (auto& [key, value] : j.members()) {
            std::string* into = key == "itemA" ? &v.itemA : key == "itemB" ? &v.itemB : nullptr;
            if (!into) {
                err = "unknown key '" + key + "' (a pair has itemA and itemB)";
                return false;
            }
            if (!FieldCodec<std::string>::read(value, *into, ctx, err)) {
                err = key + ": " + err;
                return false;
            }
        }
        return true;
    }
};
} // namespace slate
