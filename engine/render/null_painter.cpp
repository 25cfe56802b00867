/*
 * Answers layout's size questions without drawing anything: a picture's size is probed from its
 * file once per name, then served from a map, while text is sized by arithmetic alone.
 */
#include "engine/render/null_painter.h"

#include "engine/render/picture_info_impl.h"

namespace slate::render {

Vec2 NullPainter::imageSize(const std::string& picture) {
    if (picture.empty()) return {0, 0};
    auto it = sizes_.find(picture);
    if (it != sizes_.end()) return it->second;
    std::filesystem::path p(picture);
    Vec2 s = detail::probePictureSize(p.is_absolute() ? p : contentDir_ / p);
    sizes_[picture] = s;
    return s;
}

Vec2 NullPainter::measureText(const std::string& utf8, const TextStyle& style, float wrapWidth) {
    // Count code points (not bytes) and assume an average advance of about half the size.
    int n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte é counts
    // once.
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    float w = n * style.size * 0.55f;
    float lineH = style.size * 1.25f;
    if (wrapWidth > 0 && w > wrapWidth) {
        // Twenty code points at size 20 come to 220 wide with 25-high lines; wrapped at 100, 2.2
        // rounds up to 3 lines, giving {100, 75}.
        int lines = static_cast<int>(std::ceil(w / wrapWidth));
        return {wrapWidth, lines * lineH};
    }
    return {w, n ? lineH : 0.f};
}

} // namespace slate::render
