// Turned pictures: quarter turns from turned copies and the angles in between drawn on the CPU
// look like SDL's own turning of the same picture (its smooth rotation), within a small
// tolerance at the edges; a piece turning with a fading tint never leaves the frame provisional,
// and what a turn kept is let go after it.
#include "render_test_support.h"

#include "engine/render/painter_sdl.h"
#include "engine/render/turn_raster_impl.h"

#include <cmath>
#include <cstring>

namespace rendertest {
namespace {

constexpr int kW = 400, kH = 300;
constexpr double kPi = 3.14159265358979323846;

// A picture with smooth colour, hard stripes and a transparent corner: what photos, cartoon
// outlines and cut-out pieces have.
const std::string& testPicture() {
    static std::string name = [] {
        writePicture(contentDir() / "pictures" / "turn-test.png", 120, 80, [](int x, int y) {
            if (x > 100 && y < 20) return Color::clear();
            if (x % 30 < 4) return Color{0.1f, 0.1f, 0.1f};
            return Color{x / 120.f, y / 80.f, 0.5f + 0.4f * std::sin(x * 0.05f)};
        });
        return std::string("pictures/turn-test.png");
    }();
    return name;
}

// An SDL software renderer over a surface of its own: the SDL painter and SDL's own turning
// draw into the same kind of target.
class Target {
  public:
    Target() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        painter_ = std::make_unique<SdlPainter>(renderer_, contentDir());
    }
    ~Target() {
        painter_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    void clear() {
        SDL_SetRenderDrawColor(renderer_, 20, 30, 40, 255);
        SDL_RenderClear(renderer_);
    }
    SdlPainter& painter() { return *painter_; }
    SDL_Renderer* renderer() { return renderer_; }
    // The painter's frame: fn draws, the pixels are copied out.
    std::vector<uint32_t> frame(const std::function<void(SdlPainter&)>& fn) {
        painter_->beginFrame(kW, kH);
        clear();
        fn(*painter_);
        painter_->endFrame();
        return pixels();
    }
    std::vector<uint32_t> pixels() {
        SDL_RenderFlush(renderer_);
        std::vector<uint32_t> px(static_cast<size_t>(kW) * kH);
        for (int y = 0; y < kH; ++y)
            std::memcpy(&px[static_cast<size_t>(y) * kW],
                        static_cast<uint8_t*>(surface_->pixels) + y * surface_->pitch, kW * 4);
        return px;
    }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
};

// Corners of a w x h picture centred at (cx, cy), turned by deg clockwise, mirrored on demand.
std::array<Vec2, 4> turnedCorners(float cx, float cy, float w, float h, double deg, bool mirrored = false) {
    const double a = deg * kPi / 180;
    const Vec2 ex{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
    Vec2 ey{-ex.y, ex.x};
    if (mirrored) ey = Vec2{-ey.x, -ey.y};
    const Vec2 c{cx, cy};
    const Vec2 hx = ex * (w / 2), hy = ey * (h / 2);
    return {c - hx - hy, c + hx - hy, c + hx + hy, c - hx + hy};
}

// SDL turning the whole picture itself (its smooth rotation through scratch surfaces), centred
// at (cx, cy) as w x h, turned by deg and mirrored as asked.
std::vector<uint32_t> sdlTurned(Target& t, float cx, float cy, float w, float h, double deg, bool mirrored,
                                Color tint) {
    SDL_Surface* raw = IMG_Load((contentDir() / testPicture()).c_str());
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(t.renderer(), argb);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    SDL_SetTextureColorMod(tex, tint.r8(), tint.g8(), tint.b8());
    SDL_SetTextureAlphaMod(tex, tint.a8());
    t.clear();
    SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
    SDL_RenderCopyExF(t.renderer(), tex, nullptr, &dst, deg, nullptr,
                      mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    auto px = t.pixels();
    SDL_DestroyTexture(tex);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(raw);
    return px;
}

// The same, asked the way the painter asked SDL before: angle, size and centre worked out
// from the corners. SDL truncates the rectangle, so a size a hair under its whole pixels lands
// a pixel over: a resting quarter turn must land exactly where it did.
std::vector<uint32_t> sdlTurned(Target& t, const std::array<Vec2, 4>& c, Color tint) {
    const Vec2 e1 = c[1] - c[0], e2 = c[3] - c[0], centre = (c[0] + c[2]) / 2;
    return sdlTurned(t, centre.x, centre.y, e1.length(), e2.length(), std::atan2(e1.y, e1.x) * 180.0 / kPi,
                     e1.x * e2.y - e1.y * e2.x < 0, tint);
}

struct Difference {
    double mean = 0; // per channel, over the whole target, in 1/255
    int worst = 0;   // the largest channel difference
    int inside = 0;  // the same, away from the picture's edges
};

// `reference` decides where the picture's edges are: a pixel counts as inside when the
// background shows nowhere within two pixels of it there.
Difference compare(const std::vector<uint32_t>& ours, const std::vector<uint32_t>& reference) {
    Difference d;
    long long sum = 0;
    const uint32_t background = reference[0] & 0xffffff;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const size_t i = static_cast<size_t>(y) * kW + x;
            int m = 0;
            for (int s = 0; s < 24; s += 8) {
                int e = std::abs(static_cast<int>((ours[i] >> s) & 0xff) -
                                 static_cast<int>((reference[i] >> s) & 0xff));
                sum += e;
                m = std::max(m, e);
            }
            d.worst = std::max(d.worst, m);
            bool inside = x >= 2 && y >= 2 && x < kW - 2 && y < kH - 2;
            for (int dy = -2; dy <= 2 && inside; ++dy)
                for (int dx = -2; dx <= 2 && inside; ++dx)
                    inside = (reference[i + dy * kW + dx] & 0xffffff) != background;
            if (inside) d.inside = std::max(d.inside, m);
        }
    d.mean = static_cast<double>(sum) / (3.0 * ours.size());
    return d;
}

TEST(TurnedPictures, LookLikeSdlTurningThem) {
    // `inside`: the largest channel difference allowed away from the edges. A quarter turn is
    // SDL's own turning and lands on the same pixels; drawn at its own
    // size a picture samples as SDL samples it; resized, the sharp stripes are filtered
    // differently (SDL stretches with two taps before turning, the copy averages).
    struct Case {
        const char* what;
        double deg;
        float w, h;
        bool mirrored;
        Color tint;
        int inside;
        bool quarter = false;
    } cases[] = {
        {"a quarter turn", 90, 120, 80, false, kWhite, 0, true},
        {"three quarters", 270, 120, 80, false, kWhite, 0, true},
        {"a quarter, mirrored", 90, 120, 80, true, kWhite, 0, true},
        {"a quarter, enlarged and tinted", 90, 180, 120, false, Color{1, 0.8f, 0.6f, 0.7f}, 2, true},
        {"30 degrees", 30, 120, 80, false, kWhite, 8},
        {"45 degrees, mirrored", 45, 120, 80, true, kWhite, 8},
        {"123.4 degrees, shrunk", 123.4, 84, 56, false, kWhite, 64},
        {"200 degrees, enlarged", 200, 200, 133, false, kWhite, 64},
        {"-17 degrees, a coloured translucent tint", -17, 120, 80, false, Color{0.9f, 0.5f, 1, 0.6f}, 8},
        {"60 degrees, a black shadow tint", 60, 120, 80, false, Color{0, 0, 0, 0.5f}, 8},
    };
    Target t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto corners = turnedCorners(200, 150, c.w, c.h, c.deg, c.mirrored);
        // Twice: the first frame may make the copies, the second draws from them.
        std::vector<uint32_t> ours;
        for (int i = 0; i < 2; ++i)
            ours = t.frame([&](SdlPainter& p) { p.drawImageQuad(testPicture(), {}, corners, c.tint); });
        const auto theirs = c.quarter ? sdlTurned(t, corners, c.tint)
                                      : sdlTurned(t, 200, 150, c.w, c.h, c.deg, c.mirrored, c.tint);
        const Difference d = compare(ours, theirs);
        // They part mostly along the turned edges, which SDL leaves jagged and the CPU path
        // smooths: a mirrored or wrongly turned picture is tens of levels off on average.
        EXPECT_LT(d.mean, 1.0) << "worst " << d.worst;
        EXPECT_LE(d.inside, c.inside) << "worst " << d.worst;
        EXPECT_FALSE(t.painter().drewProvisionally());
    }
}

TEST(TurnedPictures, APartOfAPictureTurnsAsItsOwnPicture) {
    // The puzzle's pieces: a source rectangle of one picture, turned on its own.
    Target t;
    const Rect part{30, 20, 60, 40};
    const auto corners = turnedCorners(200, 150, 90, 60, 33);
    std::vector<uint32_t> piece;
    for (int i = 0; i < 2; ++i)
        piece = t.frame([&](SdlPainter& p) { p.drawImageQuad(testPicture(), part, corners, kWhite); });
    // The same part cut out as its own file and turned whole.
    SDL_Surface* raw = IMG_Load((contentDir() / testPicture()).c_str());
    SDL_Surface* cut = SDL_CreateRGBSurfaceWithFormat(0, 60, 40, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect from{30, 20, 60, 40};
    SDL_SetSurfaceBlendMode(raw, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(raw, &from, cut, nullptr);
    IMG_SavePNG(cut, (contentDir() / "pictures" / "turn-test-part.png").c_str());
    SDL_FreeSurface(cut);
    SDL_FreeSurface(raw);
    std::vector<uint32_t> whole;
    for (int i = 0; i < 2; ++i)
        whole = t.frame(
            [&](SdlPainter& p) { p.drawImageQuad("pictures/turn-test-part.png", {}, corners, kWhite); });
    const Difference d = compare(piece, whole);
    EXPECT_LE(d.worst, 2);
}

TEST(TurnedPictures, ATurnWithAFadingTintStaysSettledAndLetsGoAfter) {
    Target t;
    // Pressed: the tint fades from grey back to white while the piece turns a quarter, then it
    // rests at the quarter with its tint still fading.
    for (int f = 0; f <= 40; ++f) {
        const double deg = std::min(30, f) * 3.0;
        const float grey = std::min(1.f, 0.7f + 0.3f * f / 40.f);
        const auto corners = turnedCorners(200, 150, 120, 80, deg);
        const auto ours = t.frame([&](SdlPainter& p) {
            p.drawImageQuad(testPicture(), {}, corners, Color{grey, grey, grey});
        });
        ASSERT_FALSE(t.painter().drewProvisionally()) << "frame " << f;
        if (f % 10 == 5) {
            const Difference d = compare(ours, sdlTurned(t, corners, Color{grey, grey, grey}));
            EXPECT_LT(d.mean, 1.5) << "frame " << f;
        }
    }
    // Resting: after a few frames only the quarter-turned copy is kept.
    for (int f = 0; f < 20; ++f)
        t.frame([&](SdlPainter& p) {
            p.drawImageQuad(testPicture(), {}, turnedCorners(200, 150, 120, 80, 90), kWhite);
        });
    // Resting: a few frames on, the pixels it turned from are let go; besides its copies only
    // the picture's own texture (SDL turns it for the resting copy) and the screen-sized
    // canvas the CPU path draws through are held.
    EXPECT_EQ(t.painter().decodedBytes(), 0u);
    EXPECT_LE(t.painter().cachedBytes(),
              t.painter().cachedResizedBytes() + size_t(kW) * kH * 4 + 120 * 80 * 4);
}

TEST(TurnedPictures, AnUprightPictureFadingOutShowsWhatIsBehind) {
    // Resized, opaque, its alpha falling every frame: drawn from its plain copy, modulated.
    Target t;
    for (int f = 0; f < 6; ++f) {
        const float alpha = 0.6f - 0.02f * f;
        const auto px = t.frame([&](SdlPainter& p) {
            p.drawImage("pictures/red.png", {}, {50, 50, 150, 150}, Color{1, 1, 1, alpha});
        });
        ASSERT_FALSE(t.painter().drewProvisionally()) << f;
        const uint32_t at = px[125 * kW + 125];
        const int red = (at >> 16) & 0xff, blue = at & 0xff;
        EXPECT_NEAR(red, 255 * alpha + 20 * (1 - alpha), 3) << f;
        EXPECT_NEAR(blue, 40 * (1 - alpha), 3) << f;
    }
}

TEST(TurnRaster, ReachesOnlyWhatThePictureCovers) {
    // A 4 x 4 opaque white picture turned 45 degrees about (10, 10): the centre is covered,
    // the box's corners are not, and a box beside it gets nothing.
    std::vector<uint32_t> px(16, 0xffffffffu);
    slate::render::detail::TurnSource src{px.data(), 4, 4, true};
    const auto c = turnedCorners(10, 10, 4, 4, 45);
    std::vector<uint32_t> out(20 * 20, 0x12345678u);
    slate::render::detail::rasterTurned(src, 0xffffffffu, c, 0, 0, 20, 20, out.data());
    EXPECT_EQ(out[10 * 20 + 10], 0xffffffffu);
    EXPECT_EQ(out[0], 0u);
    EXPECT_EQ(out[7 * 20 + 7], 0u); // outside the diamond, inside its box
    // Inside the box's edge the turned edge is soft.
    const uint32_t edge = out[10 * 20 + 7];
    EXPECT_GT(edge >> 24, 0u);
    EXPECT_LT(edge >> 24, 255u);
    std::vector<uint32_t> beside(10 * 10, 0x12345678u);
    slate::render::detail::rasterTurned(src, 0xffffffffu, c, 30, 30, 10, 10, beside.data());
    EXPECT_TRUE(std::all_of(beside.begin(), beside.end(), [](uint32_t v) { return v == 0; }));
    // A silhouette of it: black of the tint's alpha, the same soft edge.
    slate::render::detail::rasterTurned(src, 0x80000000u, c, 0, 0, 20, 20, out.data());
    EXPECT_EQ(out[10 * 20 + 10], 0x80000000u);
    EXPECT_EQ(out[10 * 20 + 7] >> 24, ((edge >> 24) * 0x80) / 255);
    // Degenerate corners draw nothing.
    const std::array<Vec2, 4> flat{Vec2{5, 5}, Vec2{5, 5}, Vec2{5, 5}, Vec2{5, 5}};
    slate::render::detail::rasterTurned(src, 0xffffffffu, flat, 0, 0, 20, 20, out.data());
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint32_t v) { return v == 0; }));
}

} // namespace
} // namespace rendertest
