// Window and headless backends. Both use SDL's software renderer where it exists, so a
// headless screenshot shows the same pixels as the window.
#include "engine/core/log.h"
#include "engine/render/painter_sdl.h"
#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstring>
#include <filesystem>

namespace slate::render {
namespace {

class SdlRenderer : public Renderer {
  public:
    ~SdlRenderer() override {
        // Textures before their renderer, the renderer before the surface it draws into.
        painter_.reset();
        frameTarget_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        surface_.reset();
        if (ttf_) TTF_Quit();
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool open(const RendererOptions& o, const std::string& contentDir) {
        headless_ = o.headless;
        int w = std::max(1, o.width), h = std::max(1, o.height);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (headless_) {
            const char* drv = SDL_getenv("SDL_VIDEODRIVER");
            if (!drv || (std::strcmp(drv, "dummy") != 0 && std::strcmp(drv, "offscreen") != 0))
                SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        }
        // Headless next to a real display already in use (a windowed engine in the same
        // process): draw into memory rather than opening a hidden window on that display.
        bool videoBusy = false;
        if (headless_ && SDL_WasInit(SDL_INIT_VIDEO)) {
            const char* cur = SDL_GetCurrentVideoDriver();
            videoBusy = cur && std::strcmp(cur, "dummy") != 0 && std::strcmp(cur, "offscreen") != 0;
        }
        if (videoBusy) {
            // falls through to the memory surface below
        } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            video_ = true;
            Uint32 flags = headless_ ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
            if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
#ifdef __EMSCRIPTEN__
            // The page's canvas gets the screen's pixels, not the page's CSS ones (a phone's 2-3x):
            // the window keeps the CSS size, the drawing surface is that times the pixel ratio
            // (held to 3 by the page), and everything is laid out and drawn at the surface's size.
            flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
            window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                       flags);
            if (window_) {
                if (!headless_) openAccelerated();
                if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
                if (!renderer_ && !headless_) {
                    // Some window systems offer no software path; draw into a texture on
                    // whatever renderer there is, so screenshots still read a finished frame.
                    log::warn(std::string("Software renderer unavailable (") + SDL_GetError() +
                              "); using an accelerated one.");
                    renderer_ = SDL_CreateRenderer(window_, -1, 0);
                    useFrameTarget_ = renderer_ != nullptr;
                }
            }
        } else if (!headless_) {
            log::error(std::string("Cannot open a window: ") + SDL_GetError());
            return false;
        }
        if (!renderer_ && headless_) {
            // No usable video driver at all: the software renderer can draw into plain memory.
            if (window_) SDL_DestroyWindow(window_), window_ = nullptr;
            surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
            if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_.get());
        }
        if (!renderer_) {
            log::error(std::string("Cannot create a renderer: ") + SDL_GetError());
            return false;
        }
        if (TTF_Init() == 0)
            ttf_ = true;
        else
            log::error(std::string("Text is unavailable: ") + TTF_GetError());
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        readSize();
        painter_ = std::make_unique<SdlPainter>(renderer_, contentDir);
        return true;
    }

    int screenWidth() const override {
        return w_;
    }
    int screenHeight() const override {
        return h_;
    }
    bool windowed() const override {
        return !headless_;
    }
    Painter& painter() override {
        return *painter_;
    }
    void setContentDir(const std::string& dir) override {
        painter_->setContentDir(dir);
    }

    void handleResize(int w, int h) override {
        w = std::max(1, w), h = std::max(1, h);
        if (surface_) {
            // Memory-only backend: a new surface needs a new renderer (and new textures).
            auto dir = painter_->contentDir();
            painter_.reset();
            SDL_DestroyRenderer(renderer_);
            surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
            renderer_ = SDL_CreateSoftwareRenderer(surface_.get());
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            painter_ = std::make_unique<SdlPainter>(renderer_, dir);
        } else if (window_ && headless_) {
            SDL_SetWindowSize(window_, w, h);
        }
        readSize();
    }

    bool saveScreenshot(const std::string& path) override {
        detail::SurfaceHandle shot(SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!shot) return fail(path, SDL_GetError());
        bool ok = readPixels(nullptr, shot->pixels, shot->pitch);
        if (ok) {
            // The frame has no meaningful alpha: store it opaque.
            for (int y = 0; y < h_; ++y) {
                auto* row =
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(shot->pixels) + y * shot->pitch);
                for (int x = 0; x < w_; ++x)
                    row[x] |= 0xff000000u;
            }
            std::error_code ec;
            auto parent = std::filesystem::path(path).parent_path();
            if (!parent.empty()) std::filesystem::create_directories(parent, ec);
            // The file's close reports what buffered writes hid (a full disk, say).
            SDL_RWops* out = SDL_RWFromFile(path.c_str(), "wb");
            ok = out && IMG_SavePNG_RW(shot.get(), out, 0) == 0;
            if (out && SDL_RWclose(out) != 0) ok = false;
            if (!ok && out) SDL_SetError("the file could not be written (is the disk full?)");
        }
        std::string err = SDL_GetError();
        return ok ? true : fail(path, err);
    }

    Color readPixel(int x, int y) override {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return Color::clear();
        SDL_Rect r{x, y, 1, 1};
        uint32_t p = 0;
        if (!readPixels(&r, &p, 4)) return Color::clear();
        return Color::rgb255((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff, 255);
    }

  protected:
    void refreshSize() override {
        readSize();
    }
    bool keepsPixels() const override {
        return true;
    }
    bool painterSettled() override {
        return !painter_->drewProvisionally();
    }
    void frameKept() override {
        painter_->keptFrame();
    }
    void sceneChanged() override {
        painter_->sceneChanged();
    }
    void startDrawing() override {
        readSize();
        if (useFrameTarget_) {
            int tw = 0, th = 0;
            if (frameTarget_) SDL_QueryTexture(frameTarget_.get(), nullptr, nullptr, &tw, &th);
            if (!frameTarget_ || tw != w_ || th != h_) {
                frameTarget_.reset();
                frameTarget_.reset(
                    SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w_, h_));
            }
            SDL_SetRenderTarget(renderer_, frameTarget_.get());
        }
        painter_->beginFrame(w_, h_);
    }
    void finishDrawing() override {
        painter_->endFrame();
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    void present() override {
        if (useFrameTarget_ && frameTarget_) {
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderCopy(renderer_, frameTarget_.get(), nullptr, nullptr);
        }
        if (window_) SDL_RenderPresent(renderer_);
    }

  private:
    // A window draws with the GPU (OpenGL or OpenGL ES through SDL) into a frame texture, so
    // screenshots read a finished frame and an uncovered window can be shown again. Where the
    // only "GPU" is a software rasteriser (a virtual display), SDL's own software renderer is
    // cheaper and is used instead. SLATE_RENDERER=software or =accelerated decides outright.
    void openAccelerated() {
        const char* choice = SDL_getenv("SLATE_RENDERER");
        std::string want = choice ? choice : "";
        if (want == "software") return;
        if (want != "accelerated" && !gpuDevicePresent()) {
            // Without a GPU device OpenGL can only be a software rasteriser; finding that out by
            // asking it would load the whole graphics stack (tens of MiB) for nothing.
            log::info("No GPU device; drawing in software.");
            return;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_) {
            log::info(std::string("No accelerated renderer (") + SDL_GetError() + "); drawing in software.");
            return;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        std::string gpu = glRendererName();
        if (want != "accelerated" && softwareRasteriser(gpu)) {
            log::info("The display's OpenGL is a software rasteriser (" + gpu + "); drawing in software.");
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            return;
        }
        useFrameTarget_ = true;
        log::info(std::string("Drawing with ") + (info.name ? info.name : "?") +
                  (gpu.empty() ? "" : " on " + gpu) + ".");
    }
    static std::string glRendererName() {
        using GetString = const unsigned char* (*)(unsigned int);
        auto fn = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = fn && SDL_GL_GetCurrentContext() ? fn(0x1F01 /* GL_RENDERER */) : nullptr;
        return name ? reinterpret_cast<const char*>(name) : "";
    }
    // Linux GPUs show up as DRM device nodes (the proprietary NVIDIA driver has its own).
    // Elsewhere there is no such cheap sign, and the renderer is asked.
    static bool gpuDevicePresent() {
#if defined(__linux__) && !defined(__ANDROID__)
        std::error_code ec;
        for (const char* node : {"/dev/dri", "/dev/nvidia0"})
            if (std::filesystem::exists(node, ec)) return true;
        return false;
#else
        return true;
#endif
    }
    static bool softwareRasteriser(const std::string& gpu) {
        for (const char* s : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
            if (gpu.find(s) != std::string::npos) return true;
        return false;
    }

    void readSize() {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) w_ = w, h_ = h;
    }
    bool readPixels(const SDL_Rect* r, void* out, int pitch) {
        SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
        if (useFrameTarget_ && frameTarget_) SDL_SetRenderTarget(renderer_, frameTarget_.get());
        bool ok = SDL_RenderReadPixels(renderer_, r, SDL_PIXELFORMAT_ARGB8888, out, pitch) == 0;
        if (useFrameTarget_) SDL_SetRenderTarget(renderer_, previous);
        return ok;
    }
    static bool fail(const std::string& path, const std::string& why) {
        log::error("Screenshot " + path + " could not be written: " + why);
        return false;
    }

    bool headless_ = false;
    bool video_ = false, ttf_ = false;
    bool useFrameTarget_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    detail::SurfaceHandle surface_; // the memory-only backend's pixels
    detail::TextureHandle frameTarget_;
    std::unique_ptr<SdlPainter> painter_;
    int w_ = 1, h_ = 1;
};

} // namespace

std::unique_ptr<Renderer> createRenderer(const RendererOptions& options, const std::string& contentDir) {
    auto r = std::make_unique<SdlRenderer>();
    if (!r->open(options, contentDir.empty() ? std::string(SLATE_DEFAULT_CONTENT_DIR) : contentDir))
        return nullptr;
    return r;
}

} // namespace slate::render
