// Picture files: whatever the bytes (and whatever the name says), the header reader and the
// painter agree on what may be decoded. A picture the painter shows has a readable header within
// the limits and is never decoded larger; anything else is refused, never a crash or a decode
// of billions of pixels. Drawn through a software renderer, so no display is needed.
#include "engine/render/painter_sdl.h"
#include "engine/render/picture_header.h"
#include "fuzz_support.h"

#include <SDL.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;
using namespace slate::render;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 160, 120, 32, SDL_PIXELFORMAT_ARGB8888);
    static SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    if (!renderer) fuzz::broken("no software renderer");
    const fs::path dir = fuzz::scratch() / "pictures";
    fs::create_directories(dir);
    // Named .png whatever it holds: the bytes decide.
    fuzz::writeFile(dir / "p.png", data, size);

    const PictureHeader fromBytes = readPictureHeader(data, size);
    const PictureHeader fromFile = readPictureHeader(dir / "p.png");
    if (fromBytes.format != fromFile.format || fromBytes.width != fromFile.width ||
        fromBytes.height != fromFile.height)
        fuzz::broken("the header reads differently from memory and from the file");
    if (fromBytes.width < 0 || fromBytes.height < 0) fuzz::broken("a negative size");

    SdlPainter painter(renderer, dir);
    painter.beginFrame(160, 120);
    const slate::Vec2 shown = painter.imageSize("p.png");
    painter.drawImage("p.png", {}, {0, 0, 160, 120}, slate::Color::white());
    painter.drawImage("p.png", {0, 0, 3, 3}, {10, 10, 300, 7}, slate::Color(1, 0, 0, 0.5f));
    painter.endFrame();
    if (shown.x > 0 || shown.y > 0) {
        if (!fromBytes.sized()) fuzz::broken("a picture shown without a size in its header");
        if (fromBytes.pixels() > SdlPainter::kRefusedPicturePixels)
            fuzz::broken("a picture over the limit was decoded");
        if (static_cast<double>(shown.x) * shown.y > static_cast<double>(SdlPainter::kRefusedPicturePixels))
            fuzz::broken("a picture is shown larger than the limit");
    }
    if (painter.decodedBytes() > size_t(SdlPainter::kMaxPicturePixels) * 4)
        fuzz::broken("more pixels kept than a picture may have");
    return 0;
}
