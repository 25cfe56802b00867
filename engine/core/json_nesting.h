#pragma once
// Copying, comparing or printing a parsed JSON value recurses once per level of nesting, so
// a content file 100,000 levels deep would run the stack out long after it was parsed.
// Such a text is refused before parsing instead.
#include <cstddef>
#include <string_view>

namespace slate {

// Far deeper than any scene (an object nested 200 deep is about 400 levels).
inline constexpr int kMaxJsonNesting = 1000;

// The byte offset of the first '[' or '{' that opens level `limit` + 1, or npos when the
// text stays within `limit`. Brackets inside strings (escapes included) do not count; the
// text need not be valid JSON.
std::size_t jsonNestingTooDeepAt(std::string_view text, int limit = kMaxJsonNesting);

} // namespace slate
