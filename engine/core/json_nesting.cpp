/*
 * Finds nesting that is too deep in a single pass with a counter instead of recursion, so the
 * check itself uses no more stack for deeper text.
 */
#include "engine/core/json_nesting.h"

namespace slate {

std::size_t jsonNestingTooDeepAt(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i; // the escaped character, whatever it is
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            // Counted before the comparison: with limit 2, "[[[" returns 2, the offset of the
            // third bracket.
            if (++depth > limit) return i;
        } else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
    return std::string_view::npos;
}

} // namespace slate
