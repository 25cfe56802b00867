// Picture files written to hurt, shown by the app as the first screen's background: headers
// claiming billions of pixels, a JPEG named .png, sizes at the edge of the limits. The app must
// refuse each with one line, keep its memory (the whole process, measured by the kernel) and
// run all its frames.
#include "support/app_run.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>

namespace {

using slate::testing::AppRun;
using slate::testing::linesWith;
using slate::testing::runApp;
using slate::testing::SwappedContent;

// The sanitizer build's app carries shadow memory and quarantine (about three times the
// memory): its bound is loose, the release bound is the one that counts.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kPeakLimitKiB = 1200 * 1024;
#else
constexpr long kPeakLimitKiB = 400 * 1024;
#endif
const std::string kPicture = "pictures/bg_sky_portrait.png"; // the first screen's background

void put32le(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xff);
}
void put16le(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
}
void put32be(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// "BM" and a BITMAPINFOHEADER for w x h at 32 bits a pixel, and no pixels after it.
std::string bmpHeader(uint32_t w, uint32_t h) {
    std::string s = "BM";
    put32le(s, 54 + w * 4 * h); // as claimed; wraps, as a hostile file may
    put32le(s, 0);
    put32le(s, 54);
    put32le(s, 40);
    put32le(s, w);
    put32le(s, h);
    put16le(s, 1);
    put16le(s, 32);
    for (int i = 0; i < 6; ++i)
        put32le(s, 0);
    return s;
}

// A PNG signature and IHDR for w x h (8-bit RGBA), then the end: no pixel data.
std::string pngHeader(uint32_t w, uint32_t h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    put32be(s, 13);
    s += "IHDR";
    put32be(s, w);
    put32be(s, h);
    s += std::string("\x08\x06\x00\x00\x00", 5);
    put32be(s, 0); // CRC, not checked before the size is
    return s;
}

// A baseline JPEG's start: SOI, a frame header for w x h, three components; then the end.
std::string jpegHeader(uint16_t w, uint16_t h) {
    std::string s("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    s += std::string("\xFF\xC0\x00\x11\x08", 5);
    s += static_cast<char>(h >> 8);
    s += static_cast<char>(h & 0xff);
    s += static_cast<char>(w >> 8);
    s += static_cast<char>(w & 0xff);
    s += std::string("\x03\x01\x11\x00\x02\x11\x00\x03\x11\x00\xFF\xD9", 12);
    return s;
}

// A real w x h RGBA PNG of one colour, compressed fast (a test has seconds, not minutes).
std::string solidPng(uint32_t w, uint32_t h) {
    auto chunk = [](std::string& png, const std::string& typeAndData) {
        put32be(png, static_cast<uint32_t>(typeAndData.size() - 4));
        png += typeAndData;
        put32be(png, static_cast<uint32_t>(
                         ::crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()), typeAndData.size())));
    };
    std::string png = "\x89PNG\r\n\x1a\n", ihdr = "IHDR";
    put32be(ihdr, w);
    put32be(ihdr, h);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    chunk(png, ihdr);
    std::string row(1 + size_t(w) * 4, '\0');
    for (size_t x = 0; x < w; ++x)
        row.replace(1 + x * 4, 4, "\xC8\x78\x28\xFF");
    z_stream z{};
    deflateInit(&z, 1);
    std::string idat = "IDAT", out(1 << 16, '\0');
    for (uint32_t y = 0; y <= h; ++y) {
        z.next_in = reinterpret_cast<Bytef*>(row.data());
        z.avail_in = y < h ? static_cast<uInt>(row.size()) : 0;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, y < h ? Z_NO_FLUSH : Z_FINISH);
            idat.append(out.data(), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk(png, idat);
    chunk(png, "IEND");
    return png;
}

struct HostilePicture {
    const char* name;
    std::string bytes;
    std::string line; // what the one line about the picture says
};

std::vector<HostilePicture> hostilePictures() {
    return {
        {"Bmp20000Squared", bmpHeader(20000, 20000), "is 20000 x 20000 pixels, too large to load"},
        {"Bmp60000Squared", bmpHeader(60000, 60000), "is 60000 x 60000 pixels, too large to load"},
        {"Jpeg18000SquaredNamedPng", jpegHeader(18000, 18000), "is 18000 x 18000 pixels, too large to load"},
        {"PngExactly16384Squared", pngHeader(16384, 16384), "is 16384 x 16384 pixels, too large to load"},
        {"PngLargestSide", pngHeader(2147483647, 1), "is 2147483647 x 1 pixels, too large to load"},
        // Sides whose product is past what a signed 64-bit count holds (found by fuzzing).
        {"PngSidesOverflowTheirProduct", pngHeader(0xDEDEDEDE, 0xDEDEDEDE),
         "is 3739147998 x 3739147998 pixels, too large to load"},
        {"PngWithoutPixels", pngHeader(64, 64), "Picture could not be read: " + kPicture},
        {"PngOfNoSize", pngHeader(0, 0),
         "Picture could not be read: " + kPicture + " (its PNG header gives no size)"},
        {"NotAPicture", "GIF89a and the rest of no use",
         "Picture could not be read: " + kPicture + " (not a PNG, JPEG or BMP picture)"},
        {"Empty", "", "Picture could not be read: " + kPicture + " (not a PNG, JPEG or BMP picture)"},
    };
}

class HostilePictures : public ::testing::TestWithParam<HostilePicture> {};

TEST_P(HostilePictures, AreRefusedWithOneLineInLittleMemoryAndTheAppGoesOn) {
    const HostilePicture& c = GetParam();
    auto tmp =
        std::filesystem::temp_directory_path() / ("slate-hostile-picture-" + std::to_string(::getpid()));
    SwappedContent content(tmp / "content", {{kPicture, c.bytes}});
    AppRun r =
        runApp({"--headless", "--content-dir", content.dir().string(), "--data-dir", (tmp / "data").string(),
                "--scene", "Start", "--frames", "20", "--fixed-dt", "0.05", "--camera", "none"},
               tmp / "output.txt");
    std::filesystem::remove_all(tmp);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_LE(r.peakKiB, kPeakLimitKiB);
    RecordProperty("peak_kib", std::to_string(r.peakKiB));
    EXPECT_EQ(linesWith(r.output, kPicture), 1) << r.output;
    EXPECT_EQ(linesWith(r.output, c.line), 1) << r.output;
}

TEST(HostilePictures, TheLargestPictureAllowedIsDecodedReducedWithinTheMemory) {
    // Just under the refusal limit: decoded (the worst an allowed file costs), then halved.
    auto tmp =
        std::filesystem::temp_directory_path() / ("slate-hostile-picture-ok-" + std::to_string(::getpid()));
    std::filesystem::create_directories(tmp);
    std::string bytes = solidPng(6000, 4000);
    SwappedContent content(tmp / "content", {{kPicture, bytes}});
    AppRun r =
        runApp({"--headless", "--content-dir", content.dir().string(), "--data-dir", (tmp / "data").string(),
                "--scene", "Start", "--frames", "20", "--fixed-dt", "0.05", "--camera", "none"},
               tmp / "output.txt");
    std::filesystem::remove_all(tmp);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_LE(r.peakKiB, kPeakLimitKiB);
    RecordProperty("peak_kib", std::to_string(r.peakKiB));
    EXPECT_EQ(
        linesWith(r.output, "Picture " + kPicture + " is 6000 x 4000 pixels, more than a picture may have"),
        1)
        << r.output;
}

INSTANTIATE_TEST_SUITE_P(Painter, HostilePictures, ::testing::ValuesIn(hostilePictures()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
