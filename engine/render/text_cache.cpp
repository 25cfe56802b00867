#include "engine/render/text_cache.h"

#include "engine/core/log.h"

#include <fstream>
#include <iterator>

namespace slate::render::detail {
namespace {

constexpr const char* kDevanagariFont = "fonts/NotoSansDevanagari-Regular.ttf";
// One face with both Latin and Devanagari letters, for texts that mix the scripts.
constexpr const char* kMixedScriptFont = "fonts/Lohit-Devanagari.ttf";

// Calls fn for each code point of a UTF-8 text until it returns false; malformed bytes are skipped.
template <class F> void forEachCodePoint(const std::string& s, F fn) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        int len;
        if (c < 0x80)
            cp = c, len = 1;
        else if ((c >> 5) == 6)
            cp = c & 0x1f, len = 2;
        else if ((c >> 4) == 14)
            cp = c & 0x0f, len = 3;
        else if ((c >> 3) == 30)
            cp = c & 0x07, len = 4;
        else {
            ++i;
            continue;
        }
        for (int k = 1; k < len && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        if (!fn(cp)) return;
        i += len;
    }
}

// First Devanagari code point of a UTF-8 text, or 0.
uint32_t firstDevanagari(const std::string& s) {
    uint32_t found = 0;
    forEachCodePoint(s, [&](uint32_t cp) {
        if (cp >= 0x0900 && cp <= 0x097F) found = cp;
        return found == 0;
    });
    return found;
}

// True when the font has a glyph for every visible code point of the text.
bool fontCovers(TTF_Font* f, const std::string& s) {
    bool all = true;
    forEachCodePoint(s, [&](uint32_t cp) {
        if (cp > 0x20 && cp != 0x200C && cp != 0x200D && !TTF_GlyphIsProvided32(f, cp)) all = false;
        return all;
    });
    return all;
}

int outlineOf(const TextStyle& style) {
    return std::clamp(pixel(style.outlineWidth), 0, 256);
}
int styleBits(const TextStyle& style) {
    return (style.bold ? TTF_STYLE_BOLD : 0) | (style.italic ? TTF_STYLE_ITALIC : 0);
}

} // namespace

TTF_Font* TextCache::font(const std::string& path, int size, int outline, int fontStyle) {
    // A style is set once on its own font instance: changing it on a shared one would flush
    // that font's glyph cache on every switch.
    auto key = std::make_tuple(path, size, outline, fontStyle);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
        it->second.lastUsed = s_.frame;
        return it->second.font.get();
    }
    namespace fs = std::filesystem;
    fs::path full = s_.resolve(path);
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) {
        // The same file from the system's font packages keeps text readable.
        std::string name = fs::path(path).filename().string();
        fs::path found;
        for (const char* dir : {"/usr/share/fonts/truetype/andika", "/usr/share/fonts/truetype/noto",
                                "/usr/share/fonts/truetype/lohit-devanagari"})
            if (fs::is_regular_file(fs::path(dir) / name, ec)) {
                found = fs::path(dir) / name;
                break;
            }
        if (s_.firstReport("font:" + path))
            log::error("Font not found: " + path + (found.empty() ? "" : " (using " + found.string() + ")"));
        full = found;
    }
    FontHandle f;
    if (!full.empty()) {
        // Each file is read once; every size, outline and style opens its face from those bytes.
        auto& bytes = fontFiles_[full.string()];
        if (bytes.empty()) {
            // In one read: a stream iterator takes the file a character at a time, which was a
            // measurable part of the first frame for a 680 KB font.
            std::ifstream in(full, std::ios::binary | std::ios::ate);
            const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
            if (size > 0) {
                bytes.resize(static_cast<size_t>(size));
                in.seekg(0);
                if (!in.read(bytes.data(), size)) bytes.clear();
            }
        }
        if (!bytes.empty())
            f.reset(
                TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, size));
    }
    if (f) {
        TTF_SetFontHinting(f.get(), TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(f.get(), outline);
        if (fontStyle != 0) TTF_SetFontStyle(f.get(), fontStyle);
    } else if (!full.empty() && s_.firstReport("fontfile:" + full.string())) {
        log::error("Font could not be opened: " + full.string() + " (" + TTF_GetError() + ")");
    }
    auto& slot = fonts_[key];
    slot = {std::move(f), s_.frame};
    return slot.font.get();
}

TextureHandle TextCache::render(const Key& key, bool outline, uint32_t tint) {
    TTF_Font* f = font(key.font, key.size, outline ? key.outline : 0, key.fontStyle);
    if (!f) return nullptr;
    TTF_SetFontScriptName(f, key.deva ? "Deva" : "Latn");
    TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
    SDL_Color white{255, 255, 255, 255};
    SurfaceHandle s;
    if (key.wrap > 0) {
        auto align = static_cast<HAlign>(key.halign);
        TTF_SetFontWrappedAlign(f, align == HAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                   : align == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                            : TTF_WRAPPED_ALIGN_CENTER);
        s.reset(TTF_RenderUTF8_Blended_Wrapped(f, key.text.c_str(), white, static_cast<Uint32>(key.wrap)));
    } else {
        s.reset(TTF_RenderUTF8_Blended(f, key.text.c_str(), white));
    }
    if (!s) return nullptr;
    if (tint != kUntinted) {
        if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
            s.reset(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
            if (!s) return nullptr;
        }
        for (int y = 0; y < s->h; ++y)
            bakeTint(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch),
                     static_cast<size_t>(s->w), tint);
    }
    TextureHandle t(SDL_CreateTextureFromSurface(s_.renderer, s.get()));
    if (t) SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    return t;
}

SDL_Texture* TextCache::coloured(Entry& e, bool outline, Color c) {
    SDL_Texture* plain = outline ? e.outline.get() : e.texture.get();
    const uint32_t tk = tintKey(c);
    if (!plain || tk == kUntinted) {
        if (plain) setTint(plain, c);
        return plain;
    }
    for (auto& k : e.coloured)
        if (k.outline == outline && k.tint == tk) return k.texture.get();
    std::string region = "text|" + std::to_string(reinterpret_cast<uintptr_t>(&e)) + (outline ? "|o" : "");
    TextureHandle baked = e.coloured.size() < kColoursPerText && s_.settledSize(region, 0, 0, tk)
                              ? render(*e.lru, outline, tk)
                              : nullptr;
    if (!baked) {
        // A colour that changes from frame to frame is modulated until it holds still.
        s_.provisional = s_.provisional || e.coloured.size() < kColoursPerText;
        setTint(plain, c);
        return plain;
    }
    const size_t bytes = bytesOf(baked.get());
    e.bytes += bytes;
    textBytes_ += bytes;
    e.coloured.push_back({outline, tk, std::move(baked)});
    return e.coloured.back().texture.get();
}

TTF_Font* TextCache::textFont(const std::string& utf8, const TextStyle& style, std::string& fontPath,
                              bool& shapeDeva, int& size) {
    uint32_t deva = firstDevanagari(utf8);
    shapeDeva = style.devanagari || deva != 0;
    size = std::clamp(pixel(style.size), 1, 4096);
    fontPath = style.font;
    const int fontStyle = styleBits(style);
    TTF_Font* f = font(fontPath, size, 0, fontStyle);
    if (deva && (!f || !TTF_GlyphIsProvided32(f, deva))) {
        // A Latin font has no Devanagari letters; show them with the Devanagari font.
        fontPath = kDevanagariFont;
        f = font(fontPath, size, 0, fontStyle);
    }
    if (deva && f && !fontCovers(f, utf8)) {
        // Mixed Latin and Devanagari: one face that has both, rather than boxes for one script.
        if (TTF_Font* mixed = font(kMixedScriptFont, size, 0, fontStyle)) {
            fontPath = kMixedScriptFont;
            f = mixed;
        }
    }
    if (f) {
        TTF_SetFontScriptName(f, shapeDeva ? "Deva" : "Latn");
        TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
    }
    return f;
}

TextCache::Entry* TextCache::text(const std::string& utf8, const TextStyle& style, int wrapWidth) {
    if (utf8.empty()) return nullptr;
    std::string fontPath;
    bool shapeDeva = false;
    int size = 0;
    TTF_Font* f = textFont(utf8, style, fontPath, shapeDeva, size);
    if (!f) return nullptr;
    int outline = outlineOf(style);
    Key key{utf8,      fontPath,        size,
            outline,   wrapWidth,       wrapWidth > 0 ? static_cast<int>(style.halign) : 0,
            shapeDeva, styleBits(style)};
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        it->second.lastUsed = s_.frame;
        return &it->second;
    }
    if (wrapWidth <= 0) {
        // Measured before drawing: a text too large for one picture is refused, not rendered.
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f, utf8.c_str(), &w, &h) == 0 && static_cast<long long>(w) * h > kMaxTextPixels) {
            if (s_.firstReport("textsize"))
                log::error(log::format(
                    "A text of {0} bytes is too large to draw ({1} x {2} pixels); it is left out.",
                    static_cast<long long>(utf8.size()), w, h));
            return nullptr;
        }
    }
    Entry e;
    e.texture = render(key, false, kUntinted);
    if (!e.texture) return nullptr;
    SDL_QueryTexture(e.texture.get(), nullptr, nullptr, &e.w, &e.h);
    if (outline > 0) {
        e.outline = render(key, true, kUntinted);
        e.outlinePx = outline;
    }
    e.bytes = bytesOf(e.texture.get()) + bytesOf(e.outline.get());
    e.editing = style.editing;
    e.lastUsed = s_.frame;
    lru_.push_front(key);
    e.lru = lru_.begin();
    textBytes_ += e.bytes;
    auto& stored = texts_.emplace(key, std::move(e)).first->second;
    if (stored.editing) {
        // Earlier states of a text being typed will not be drawn again.
        editing_.push_front(key);
        while (editing_.size() > kEditingTexts) {
            auto old = texts_.find(editing_.back());
            editing_.pop_back();
            if (old != texts_.end() && &old->second != &stored) drop(old);
        }
    }
    // Bounded by count and by bytes; the text just made stays, whatever its size.
    while (texts_.size() > 1 && (texts_.size() > kTextCacheLimit || textBytes_ > kTextCacheBytes))
        drop(texts_.find(lru_.back()));
    return &stored;
}

void TextCache::drop(std::map<Key, Entry>::iterator it) {
    Entry& e = it->second;
    textBytes_ -= e.bytes;
    if (e.editing) editing_.remove(it->first);
    lru_.erase(e.lru);
    texts_.erase(it);
}

Vec2 TextCache::measure(const std::string& utf8, const TextStyle& style, float wrapWidth) {
    int wrap = wrapWidth > 0 ? static_cast<int>(std::min(wrapWidth, 1e6f)) : 0;
    if (wrap == 0 && !utf8.empty()) {
        // One line is measured without drawing it: typing in a field asks for many sizes.
        std::string fontPath;
        bool shapeDeva = false;
        int size = 0;
        if (TTF_Font* f = textFont(utf8, style, fontPath, shapeDeva, size)) {
            auto it =
                texts_.find(Key{utf8, fontPath, size, outlineOf(style), 0, 0, shapeDeva, styleBits(style)});
            if (it != texts_.end()) {
                it->second.lastUsed = s_.frame;
                return {static_cast<float>(it->second.w), static_cast<float>(it->second.h)};
            }
            int w = 0, h = 0;
            if (TTF_SizeUTF8(f, utf8.c_str(), &w, &h) == 0)
                return {static_cast<float>(w), static_cast<float>(h)};
        }
    }
    Entry* e = text(utf8, style, wrap);
    if (e) return {static_cast<float>(e->w), static_cast<float>(e->h)};
    TTF_Font* f = font(style.font, std::clamp(pixel(style.size), 1, 4096), 0);
    return {0, f ? static_cast<float>(TTF_FontHeight(f)) : 0.f};
}

void TextCache::releaseUnusedSince(long long frame) {
    for (auto it = texts_.begin(); it != texts_.end();) {
        auto next = std::next(it);
        if (it->second.lastUsed < frame) drop(it);
        it = next;
    }
    std::erase_if(fonts_, [frame](auto& e) { return e.second.lastUsed < frame; });
}

} // namespace slate::render::detail
