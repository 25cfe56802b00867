#pragma once
// The SDL painter's texts (private to the render layer): fonts opened once per size, outline
// and style from font files read once, and each text drawn once into a white texture (with
// copies in the colours it is shown in), bounded by count and by bytes. Texts being typed
// keep only their latest few states.
#include "engine/render/display_list.h"
#include "engine/render/sdl_common_impl.h"

#include <list>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace slate::render::detail {

class TextCache {
  public:
    static constexpr size_t kTextCacheLimit = 512;
    static constexpr size_t kTextCacheBytes = 24u << 20; // pixels of rendered texts kept
    // A single text is never drawn into a picture larger than this (a label fed a book).
    static constexpr long long kMaxTextPixels = 4ll << 20;
    static constexpr size_t kEditingTexts = 4; // texts drawn with TextStyle::editing kept
    static constexpr size_t kColoursPerText = 4;

    struct Key {
        std::string text, font;
        int size, outline, wrap, halign;
        bool deva;
        int fontStyle; // TTF_STYLE_* bits
        // Spelled out: the browser build's std::string has no <=> to default one from.
        auto tied() const { return std::tie(text, font, size, outline, wrap, halign, deva, fontStyle); }
        bool operator<(const Key& o) const { return tied() < o.tied(); }
        bool operator==(const Key& o) const { return tied() == o.tied(); }
    };
    struct Coloured {
        bool outline = false;
        uint32_t tint = 0;
        TextureHandle texture;
    };
    struct Entry {
        TextureHandle texture; // white; coloured copies are made per colour shown
        TextureHandle outline;
        int w = 0, h = 0;
        int outlinePx = 0;
        std::list<Key>::iterator lru;
        std::vector<Coloured> coloured;
        size_t bytes = 0;     // of every texture above
        bool editing = false; // drawn with TextStyle::editing
        long long lastUsed = 0;
    };

    explicit TextCache(PainterState& state) : s_(state) {}

    // The text drawn for a style (wrapped at wrapWidth when above 0); null if it cannot be.
    Entry* text(const std::string& utf8, const TextStyle& style, int wrapWidth);
    // The texture to draw a text in a colour: a baked copy, or the white one modulated.
    SDL_Texture* coloured(Entry& e, bool outline, Color c);
    Vec2 measure(const std::string& utf8, const TextStyle& style, float wrapWidth);
    void releaseUnusedSince(long long frame);

    int count() const { return static_cast<int>(texts_.size()); }
    size_t bytes() const { return textBytes_; }

  private:
    TTF_Font* font(const std::string& path, int size, int outline, int fontStyle = 0);
    // The face a text is drawn with (Devanagari and mixed-script texts switch faces).
    TTF_Font* textFont(const std::string& utf8, const TextStyle& style, std::string& fontPath,
                       bool& shapeDeva, int& size);
    // The text (or its outline) of a key drawn in white, or with a tint baked in.
    TextureHandle render(const Key& key, bool outline, uint32_t tint);
    void drop(std::map<Key, Entry>::iterator it);

    PainterState& s_;
    // Font files by full path, read once; the fonts below read their faces from these bytes,
    // so they are declared first and closed last.
    std::map<std::string, std::vector<char>> fontFiles_;
    struct Font {
        FontHandle font;
        long long lastUsed = 0;
    };
    std::map<std::tuple<std::string, int, int, int>, Font> fonts_;
    std::map<Key, Entry> texts_;
    std::list<Key> lru_;
    size_t textBytes_ = 0;
    std::list<Key> editing_; // newest first
};

} // namespace slate::render::detail
