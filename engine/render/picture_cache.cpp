#include "engine/render/picture_cache.h"

#include "engine/core/log.h"
#include "engine/render/picture_header.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <thread>
#include <unordered_set>

namespace slate::render::detail {
namespace {

// Halves an ARGB8888 surface with a box filter, averaging colour weighted by alpha so
// transparent pixels do not darken the edges.
SurfaceHandle halve(SDL_Surface* s) {
    int w = std::max(1, s->w / 2), h = std::max(1, s->h / 2);
    SurfaceHandle out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < w; ++x) {
            uint32_t sa = 0, sr = 0, sg = 0, sb = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    int sx = std::min(s->w - 1, 2 * x + dx), sy = std::min(s->h - 1, 2 * y + dy);
                    uint32_t p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                                   sy * s->pitch)[sx];
                    uint32_t a = p >> 24;
                    sa += a;
                    sr += ((p >> 16) & 0xff) * a;
                    sg += ((p >> 8) & 0xff) * a;
                    sb += (p & 0xff) * a;
                }
            uint32_t a = (sa + 2) / 4;
            uint32_t r = sa ? sr / sa : 0, g = sa ? sg / sa : 0, b = sa ? sb / sa : 0;
            dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return out;
}

constexpr int kMaxSizedSide = PictureCache::kMaxPictureSide;

// "cards/apple.png" drawn at 212 x 212 has its copy in "cards/@212x212/apple.png": beside its
// file, so whatever ships a folder ships its copies.
std::string sizedCopyPath(const std::string& source, int w, int h) {
    const size_t slash = source.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : source.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
    return dir + '@' + std::to_string(w) + 'x' + std::to_string(h) + '/' + name;
}

bool parseSize(const std::string& word, int& w, int& h) {
    char x = 0;
    std::istringstream in(word);
    return static_cast<bool>(in >> w >> x >> h) && x == 'x' && in.peek() == EOF && w > 0 && h > 0 &&
           w <= kMaxSizedSide && h <= kMaxSizedSide;
}

} // namespace

// Per picture, per screen size, per drawn size: the frames it was drawn in.
struct PictureCache::DrawnSizes {
    std::string file;
    struct Seen {
        long long frames = 0, last = -1;
    };
    std::map<std::string, std::map<std::string, std::map<std::string, Seen>>> seen;
};

PictureCache::PictureCache(PainterState& state) : s_(state) {
    if (const char* file = std::getenv("SLATE_DRAWN_PICTURES"); file && *file) {
        drawn_ = std::make_unique<DrawnSizes>();
        drawn_->file = file;
    }
}

PictureCache::~PictureCache() {
    if (!drawn_) return;
    // The last frame drawn on each screen size is the screen as it rests (frames after it were
    // kept, not drawn): what it shows counts however briefly it was drawn.
    std::map<std::string, long long> lastDrawn;
    for (auto& [path, screens] : drawn_->seen)
        for (auto& [screen, sizes] : screens)
            for (auto& [size, seen] : sizes)
                lastDrawn[screen] = std::max(lastDrawn[screen], seen.last);
    nlohmann::json out = nlohmann::json::object();
    for (auto& [path, screens] : drawn_->seen)
        for (auto& [screen, sizes] : screens)
            for (auto& [size, seen] : sizes)
                out[path][screen][size] = {{"frames", seen.frames},
                                           {"resting", seen.last == lastDrawn[screen]}};
    std::ofstream f(drawn_->file);
    f << out.dump(1) << '\n';
    if (!f) log::error("The drawn pictures' sizes could not be written to " + drawn_->file);
}

void PictureCache::noteDrawn(const std::string& path, int w, int h) {
    if (!drawn_ || w <= 0 || h <= 0) return;
    auto& seen = drawn_->seen[path][std::to_string(s_.width) + 'x' + std::to_string(s_.height)]
                             [std::to_string(w) + 'x' + std::to_string(h)];
    if (seen.last == s_.frame) return;
    seen.last = s_.frame;
    ++seen.frames;
}

void PictureCache::readSizedList() {
    sizedRead_ = true;
    sizedFrom_ = s_.contentDir;
    sized_.clear();
    copyThere_.clear();
    // One line a picture: its path, its own size, then the sizes of its copies
    // ("cards/apple.png 512x512 212x212 318x318"); a copy may be larger than its picture (a
    // background grown to a screen). Plain words, read in well under a millisecond.
    std::ifstream in(s_.contentDir / kSizedList);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string path, size;
        SizedSource src;
        if (!(words >> path >> size) || path.starts_with('#') || !parseSize(size, src.w, src.h)) continue;
        while (words >> size) {
            int w = 0, h = 0;
            if (parseSize(size, w, h)) src.copies.emplace_back(w, h);
        }
        std::sort(src.copies.begin(), src.copies.end(), [](auto& a, auto& b) {
            return static_cast<long long>(a.first) * a.second < static_cast<long long>(b.first) * b.second;
        });
        sized_[path] = std::move(src);
    }
}

const PictureCache::SizedSource* PictureCache::sizedSource(const std::string& path) {
    if (!sizedRead_ || sizedFrom_ != s_.contentDir) readSizedList();
    auto it = sized_.find(path);
    return it == sized_.end() ? nullptr : &it->second;
}

std::optional<std::pair<int, int>> PictureCache::listedSize(const std::string& path) {
    const SizedSource* src = sizedSource(path);
    if (!src) return std::nullopt;
    return std::pair{src->w, src->h};
}

SurfaceHandle PictureCache::loadSurface(const std::string& path) {
    std::filesystem::path full = s_.resolve(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) {
        if (s_.firstReport(path)) log::error("Picture not found: " + path);
        return nullptr;
    }
    // The bytes say what the file is, whatever its name; each format goes to its own decoder
    // only, so a file is never decoded by a format whose size was not read first.
    PictureHeader header = readPictureHeader(full);
    auto unreadable = [&](const std::string& why) {
        if (s_.firstReport(path)) log::error("Picture could not be read: " + path + " (" + why + ")");
        return nullptr;
    };
    if (header.format == PictureFormat::Unknown) return unreadable("not a PNG, JPEG or BMP picture");
    if (!header.sized())
        return unreadable(std::string("its ") + pictureFormatName(header.format) + " header gives no size");
    if (header.pixels() > kRefusedPicturePixels) {
        if (s_.firstReport("toolarge:" + path))
            log::error(
                log::format("Picture {0} is {1} x {2} pixels, too large to load ({3} Mpx at most); it is "
                            "left out.",
                            path, header.width, header.height, kRefusedPicturePixels >> 20));
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
    SurfaceHandle raw(rw ? IMG_LoadTyped_RW(rw, 1,
                                            header.format == PictureFormat::Png    ? "PNG"
                                            : header.format == PictureFormat::Jpeg ? "JPG"
                                                                                   : "BMP")
                         : nullptr);
    if (!raw) return unreadable(IMG_GetError());
    if (static_cast<long long>(raw->w) * raw->h > kRefusedPicturePixels) // the header lied
        return unreadable("it holds more pixels than its header says");
    return SurfaceHandle(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

SurfaceHandle PictureCache::loadPicture(const std::string& path, float& scale) {
    scale = 1;
    SurfaceHandle s = loadSurface(path);
    if (!s) return nullptr;
    const int w0 = s->w, h0 = s->h;
    while (s && (static_cast<long long>(s->w) * s->h > kMaxPicturePixels ||
                 std::max(s->w, s->h) > kMaxPictureSide))
        s = halve(s.get());
    if (!s) return nullptr;
    if (s->w != w0 || s->h != h0) {
        scale = static_cast<float>(s->w) / static_cast<float>(w0);
        if (s_.firstReport("reduced:" + path))
            log::warn(log::format(
                "Picture {0} is {1} x {2} pixels, more than a picture may have ({3} Mpx, {4} a side); "
                "it is shown reduced to {5} x {6}.",
                path, w0, h0, kMaxPicturePixels >> 20, kMaxPictureSide, s->w, s->h));
    }
    return s;
}

SDL_Surface* PictureCache::decoded(Picture& p) {
    p.pixelsUsed = s_.tick;
    if (!p.pixels && !p.missing) {
        float reduced = 1;
        p.pixels = loadPicture(p.path, reduced);
        // The file changed under the same name: what is drawn from it keeps the first size.
        if (p.pixels && (p.pixels->w != p.w || p.pixels->h != p.h)) p.pixels.reset();
    }
    return p.pixels.get();
}

PictureCache::Picture* PictureCache::load(const std::string& file, const std::string& source, int sourceW,
                                          int sourceH) {
    auto it = pictures_.find(file);
    if (it == pictures_.end()) {
        Picture p;
        p.path = file;
        float reduced = 1;
        if (SurfaceHandle s = loadPicture(file, reduced)) {
            p.w = s->w;
            p.h = s->h;
            p.pixels = std::move(s);
            p.pixelsUsed = s_.tick;
            // A copy is scaled against its picture's own size: source rectangles, borders and
            // the size a layout measures stay in the file's pixels whichever copy is drawn.
            p.scaleX = sourceW > 0 ? static_cast<float>(p.w) / static_cast<float>(sourceW) : reduced;
            p.scaleY = sourceH > 0 ? static_cast<float>(p.h) / static_cast<float>(sourceH) : reduced;
        }
        p.missing = !p.pixels;
        if (p.missing && file != source && s_.firstReport("copy:" + file))
            log::warn("The sized copy " + file + " could not be read; " + source + " is drawn instead.");
        it = pictures_.emplace(file, std::move(p)).first;
    }
    it->second.lastUsed = s_.frame;
    return it->second.missing ? nullptr : &it->second;
}

PictureCache::Picture* PictureCache::picture(const std::string& path) {
    if (path.empty()) return nullptr;
    return load(path, path, 0, 0);
}

PictureCache::Choice PictureCache::choose(const std::string& path, float drawnW, float drawnH) {
    Choice own{path, path, 0, 0};
    const SizedSource* src = path.empty() ? nullptr : sizedSource(path);
    if (!src || src->copies.empty() || !(drawnW > 0 && drawnH > 0)) return own;
    const int needW = static_cast<int>(std::ceil(drawnW - 0.01f)),
              needH = static_cast<int>(std::ceil(drawnH - 0.01f));
    auto there = [&](const std::string& file) {
        auto [it, added] = copyThere_.try_emplace(file, false);
        if (added) {
            std::error_code ec;
            it->second = std::filesystem::is_regular_file(s_.resolve(file), ec);
        }
        return it->second;
    };
    // The file itself is one of the sizes to choose from; a listed copy that is not there (a
    // build that ships fewer) is passed over.
    const std::pair<int, int> ownSize{src->w, src->h};
    auto fileOf = [&](std::pair<int, int> c) {
        return c == ownSize ? path : sizedCopyPath(path, c.first, c.second);
    };
    std::vector<std::pair<int, int>> sizes;
    sizes.reserve(src->copies.size() + 1);
    auto area = [](std::pair<int, int> c) { return static_cast<long long>(c.first) * c.second; };
    for (auto c : src->copies)
        if (there(fileOf(c))) sizes.push_back(c);
    sizes.insert(std::upper_bound(sizes.begin(), sizes.end(), ownSize,
                                  [&](auto& a, auto& b) { return area(a) < area(b); }),
                 ownSize);
    auto fits = [&](std::pair<int, int> c) { return c.first >= needW && c.second >= needH; };
    auto choice = [&](std::pair<int, int> c) {
        return c == ownSize ? own : Choice{fileOf(c), path, src->w, src->h};
    };
    // Its own size: that copy is laid down pixel for pixel.
    for (auto c : sizes)
        if (c.first == needW && c.second == needH) return choice(c);
    // Any other size is resized from the file itself, so a screen nobody measured (or a layout
    // changed since) shows the very pixels it always did; a copy resized again would not.
    if (pictures_.contains(path) || there(path)) return own;
    // A build that ships copies without their picture: the smallest copy no smaller, else the
    // largest there is.
    for (auto c : sizes)
        if (c != ownSize && fits(c)) return choice(c);
    for (auto it = sizes.rbegin(); it != sizes.rend(); ++it)
        if (*it != ownSize) return choice(*it);
    return own;
}

PictureCache::Picture* PictureCache::pictureDrawnAt(const std::string& path, float drawnW, float drawnH) {
    const Choice c = choose(path, drawnW, drawnH);
    if (c.file == path) return picture(path);
    // A copy that cannot be read is drawn from its picture instead (said once, in load).
    if (Picture* p = load(c.file, path, c.sourceW, c.sourceH)) return p;
    return picture(path);
}

SurfaceHandle PictureCache::decodeFile(const std::filesystem::path& full, PictureFormat format) {
    SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
    SurfaceHandle raw(rw ? IMG_LoadTyped_RW(rw, 1,
                                            format == PictureFormat::Png    ? "PNG"
                                            : format == PictureFormat::Jpeg ? "JPG"
                                                                            : "BMP")
                         : nullptr);
    if (!raw) return nullptr;
    if (static_cast<long long>(raw->w) * raw->h > kRefusedPicturePixels) return nullptr; // the header lied
    return SurfaceHandle(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

void PictureCache::decodeAhead(const std::vector<Choice>& wanted) {
#ifndef __EMSCRIPTEN__ // the page has no threads
    struct Job {
        const Choice* choice;
        std::filesystem::path full;
        PictureFormat format;
        uintmax_t bytes = 0;
        SurfaceHandle pixels;
    };
    std::vector<Job> jobs;
    std::unordered_set<std::string> seen;
    for (const Choice& c : wanted) {
        if (pictures_.contains(c.file) || !seen.insert(c.file).second) continue;
        std::filesystem::path full = s_.resolve(c.file);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(full, ec)) continue;
        // Only what decodes as it is: a picture to be reduced or refused goes the drawing's way,
        // which says so.
        const PictureHeader header = readPictureHeader(full);
        if (header.format == PictureFormat::Unknown || !header.sized() ||
            header.pixels() > kMaxPicturePixels || std::max(header.width, header.height) > kMaxPictureSide)
            continue;
        const uintmax_t bytes = std::filesystem::file_size(full, ec);
        jobs.push_back({&c, std::move(full), header.format, ec ? 0 : bytes, nullptr});
    }
    if (jobs.size() < 2) return; // one is decoded where it is drawn, as before
    const unsigned helpers = std::min<unsigned>(
        {static_cast<unsigned>(jobs.size()) - 1, 3u, std::max(1u, std::thread::hardware_concurrency()) - 1});
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < jobs.size();)
            jobs[i].pixels = decodeFile(jobs[i].full, jobs[i].format);
    };
    // The largest first, so the last one started is never the one everything waits for.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.bytes > b.bytes; });
    std::vector<std::thread> threads;
    try {
        for (unsigned i = 0; i < helpers; ++i)
            threads.emplace_back([&] {
                work();
                // SDL keeps a thread's error text in storage it frees only for its own threads: a
                // picture that failed here would leave it behind when this thread ends.
                SDL_TLSCleanup();
            });
    } catch (const std::system_error&) {
        // No thread to be had (a process at its limit): this one decodes what is left.
    }
    work();
    for (auto& t : threads)
        t.join();
    for (Job& j : jobs) {
        if (!j.pixels) continue; // drawn (and reported) the usual way
        Picture p;
        p.path = j.choice->file;
        p.w = j.pixels->w;
        p.h = j.pixels->h;
        p.scaleX =
            j.choice->sourceW > 0 ? static_cast<float>(p.w) / static_cast<float>(j.choice->sourceW) : 1.f;
        p.scaleY =
            j.choice->sourceH > 0 ? static_cast<float>(p.h) / static_cast<float>(j.choice->sourceH) : 1.f;
        p.pixels = std::move(j.pixels);
        p.pixelsUsed = s_.tick;
        p.lastUsed = s_.frame;
        pictures_.emplace(p.path, std::move(p));
    }
#else
    (void)wanted;
#endif
}

SDL_Texture* PictureCache::fullTexture(Picture& p) {
    // Made on first need only: a picture drawn at another size than its own is only ever
    // shown through its resized copy, so it is held once, at the size it is shown.
    if (!p.texture && decoded(p)) {
        p.texture = blendingTexture(s_.renderer, p.pixels.get());
        const SDL_Surface* d = p.pixels.get();
        p.opaque = true;
        for (int y = 0; y < d->h && p.opaque; ++y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(d->pixels) + y * d->pitch);
            p.opaque = std::all_of(row, row + d->w, [](uint32_t v) { return v >= 0xff000000u; });
        }
    }
    return p.texture.get();
}

void PictureCache::buildSmaller(Picture& p) {
    p.smallerBuilt = true;
    SDL_Surface* s = decoded(p);
    SurfaceHandle level; // the halved pixels s points at, once it is no longer the picture's own
    while (s && std::min(s->w, s->h) >= 32 && p.smaller.size() < 6) {
        level = halve(s);
        s = level.get();
        if (!s) break;
        TextureHandle t = blendingTexture(s_.renderer, s);
        if (!t) break;
        p.smaller.push_back(std::move(t));
    }
}

SDL_Texture* PictureCache::pickLevel(Picture& p, SDL_FRect& src, float scale) {
    if (scale >= 0.5f || std::min(p.w, p.h) < 64) return fullTexture(p);
    if (!p.smallerBuilt) buildSmaller(p);
    int level = 0;
    float s = scale;
    while (s < 0.5f && level < static_cast<int>(p.smaller.size())) {
        s *= 2;
        ++level;
    }
    if (level == 0) return fullTexture(p);
    float f = 1.f / static_cast<float>(1 << level);
    src = {src.x * f, src.y * f, src.w * f, src.h * f};
    return p.smaller[level - 1].get();
}

SDL_Texture* PictureCache::copy(const std::string& key) {
    auto it = scaled_.find(key);
    if (it == scaled_.end()) return nullptr;
    it->second.lastUsed = s_.frame;
    return it->second.texture.get();
}

void PictureCache::dropCopy(std::unordered_map<std::string, Copy>::iterator it) {
    scaledBytes_ -= it->second.bytes;
    letGoBytes_ += it->second.bytes;
    if (!it->second.family.empty()) {
        auto t = tints_.find(it->second.family);
        if (t != tints_.end() && --t->second <= 0) tints_.erase(t);
    }
    scaled_.erase(it);
}

SDL_Texture* PictureCache::storeCopy(const std::string& key, const std::vector<uint32_t>& px, int w, int h,
                                     const std::string& family) {
    TextureHandle t(SDL_CreateTexture(s_.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h));
    if (!t) return nullptr;
    SDL_UpdateTexture(t.get(), nullptr, px.data(), w * 4);
    // An opaque copy is laid down as it is: SDL's software renderer then copies rows instead of
    // blending every pixel, and fills triangles without a scratch surface.
    const bool opaque = std::all_of(px.begin(), px.end(), [](uint32_t p) { return p >= 0xff000000u; });
    SDL_SetTextureBlendMode(t.get(), opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
    size_t bytes = static_cast<size_t>(w) * h * 4;
    keepToBudget(bytes);
    if (auto same = scaled_.find(key); same != scaled_.end()) dropCopy(same);
    scaledBytes_ += bytes;
    if (!family.empty()) ++tints_[family];
    return scaled_.emplace(key, Copy{std::move(t), bytes, s_.frame, family}).first->second.texture.get();
}

void PictureCache::keepToBudget(size_t incoming) {
    // Drop the copies that were drawn longest ago, but none this frame shows.
    while (scaledBytes_ + incoming > copyBudget() && !scaled_.empty()) {
        auto oldest = std::min_element(scaled_.begin(), scaled_.end(), [](auto& a, auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        if (oldest->second.lastUsed >= s_.frame) break;
        dropCopy(oldest);
    }
}

SDL_Texture* PictureCache::tintedPicture(Picture& p, Color tint) {
    const uint32_t tk = tintKey(tint);
    std::string region = p.path + "|whole";
    std::string key = region + '|' + std::to_string(tk);
    if (SDL_Texture* t = copy(key)) return t;
    SDL_Surface* d = nullptr;
    if (!s_.settledSize(region, p.w, p.h, tk) || !(d = decoded(p))) {
        s_.provisional = true;
        return nullptr;
    }
    std::vector<uint32_t> px(static_cast<size_t>(p.w) * p.h);
    for (int y = 0; y < p.h; ++y)
        std::memcpy(&px[static_cast<size_t>(y) * p.w], static_cast<const uint8_t*>(d->pixels) + y * d->pitch,
                    static_cast<size_t>(p.w) * 4);
    bakeTint(px.data(), px.size(), tk);
    return storeCopy(key, px, p.w, p.h);
}

void PictureCache::releasePixels(long long keptTicks) {
    for (auto& [_, p] : pictures_)
        if (p.pixels && s_.tick - p.pixelsUsed > keptTicks) {
            letGoBytes_ += static_cast<size_t>(p.pixels->pitch) * p.pixels->h;
            p.pixels.reset();
        }
}

void PictureCache::sweep(long long frames, long long idleFrames) {
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        auto next = std::next(it);
        if (s_.frame - it->second.lastUsed > frames) dropCopy(it);
        it = next;
    }
    std::erase_if(pictures_, [&](auto& e) {
        const Picture& p = e.second;
        if (p.missing || s_.frame - p.lastUsed <= idleFrames) return false;
        letGoBytes_ += bytesOf(p.texture.get());
        for (auto& t : p.smaller)
            letGoBytes_ += bytesOf(t.get());
        return true;
    });
}

void PictureCache::releaseUnusedSince(long long frame) {
    std::erase_if(pictures_, [frame](auto& e) { return e.second.lastUsed < frame; });
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        auto next = std::next(it);
        if (it->second.lastUsed < frame) dropCopy(it);
        it = next;
    }
}

size_t PictureCache::copyBytesInUse() const {
    size_t n = 0;
    for (auto& [_, c] : scaled_)
        if (c.lastUsed >= s_.frame) n += c.bytes;
    return n;
}

size_t PictureCache::decodedBytes() const {
    size_t n = 0;
    for (auto& [_, p] : pictures_)
        if (p.pixels) n += static_cast<size_t>(p.pixels->pitch) * p.pixels->h;
    return n;
}

size_t PictureCache::textureBytes() const {
    size_t n = 0;
    for (auto& [_, p] : pictures_) {
        n += bytesOf(p.texture.get());
        for (auto& t : p.smaller)
            n += bytesOf(t.get());
    }
    return n;
}

} // namespace slate::render::detail
