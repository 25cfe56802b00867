/*
 * Recognises a PNG, JPEG or BMP by its leading bytes and reads the width and height out of the
 * header without decoding. The byte overload of readPictureHeader picks the parser; the file
 * overload feeds it the start of the file. Each parser checks the length before it reads, and a
 * header cut short keeps its format with both sides 0. PNG and JPEG store numbers high byte first,
 * BMP low byte first, hence the two sets of readers.
 */
#include "engine/render/picture_header.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace slate::render {
namespace {

// The readers check no bounds, so the caller must know the bytes are there. Bytes 01 2C give 300
// here and 11265 in le16.
uint32_t be16(const unsigned char* p) {
    return (uint32_t(p[0]) << 8) | p[1];
}
uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint32_t le16(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

PictureHeader png(const unsigned char* d, size_t n) {
    PictureHeader h{PictureFormat::Png};
    // Eight signature bytes and a four-byte chunk length come before "IHDR" at 12; the sides
    // follow at 16 and 20.
    if (n >= 24 && d[12] == 'I' && d[13] == 'H' && d[14] == 'D' && d[15] == 'R') {
        h.width = be32(d + 16);
        h.height = be32(d + 20);
    }
    return h;
}

// Walks the segments to the first frame header (SOFn); its size is the picture's.
PictureHeader jpeg(const unsigned char* d, size_t n) {
    PictureHeader h{PictureFormat::Jpeg};
    size_t i = 2;
    while (i + 4 <= n) {
        if (d[i] != 0xFF) return h;
        unsigned char m = d[i + 1];
        if (m == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) { // no length
            i += 2;
            continue;
        }
        if (m == 0xD9 || m == 0xDA) return h; // end, or scan data before any frame header
        size_t len = be16(d + i + 2);
        if (len < 2) return h;
        // C4, C8 and CC lie in the frame range but mark tables or a reserved segment, so their
        // bytes hold no size.
        bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (frame) {
            if (i + 9 > n) return h;
            h.height = be16(d + i + 5);
            h.width = be16(d + i + 7);
            return h;
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // leads to 20.
        i += 2 + len;
    }
    return h;
}

PictureHeader bmp(const unsigned char* d, size_t n) {
    PictureHeader h{PictureFormat::Bmp};
    if (n < 26) return h;
    uint32_t dib = le32(d + 14);
    if (dib == 12) { // the old core header: 16-bit sides
        h.width = le16(d + 18);
        h.height = le16(d + 20);
    } else if (dib >= 40) {
        int32_t w = static_cast<int32_t>(le32(d + 18)), hh = static_cast<int32_t>(le32(d + 22));
        // Negative heights are pictures stored top down.
        h.width = w;
        // Widened before negating, since the lowest 32-bit value has no positive 32-bit
        // counterpart.
        h.height = hh < 0 ? -int64_t(hh) : hh;
        if (h.width < 0) h.width = 0;
    }
    return h;
}

} // namespace

const char* pictureFormatName(PictureFormat format) {
    switch (format) {
    case PictureFormat::Png:
        return "PNG";
    case PictureFormat::Jpeg:
        return "JPEG";
    case PictureFormat::Bmp:
        return "BMP";
    case PictureFormat::Unknown:
        break;
    }
    return "";
}

PictureHeader readPictureHeader(const unsigned char* d, size_t n) {
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n >= 8 && std::equal(kPng, kPng + 8, d)) return png(d, n);
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return jpeg(d, n);
    if (n >= 2 && d[0] == 'B' && d[1] == 'M') return bmp(d, n);
    return {};
}

PictureHeader readPictureHeader(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    // Most headers are in the first bytes; only a JPEG with large metadata segments needs more.
    std::vector<unsigned char> head(64u << 10);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    size_t got = static_cast<size_t>(in.gcount());
    PictureHeader h = readPictureHeader(head.data(), got);
    // A first read that fell short already held the whole file, so only a full buffer is worth
    // extending.
    if (h.format == PictureFormat::Jpeg && !h.sized() && got == head.size()) {
        // Growing the buffer keeps the bytes already read; the second read appends after them and
        // parsing restarts from the front.
        head.resize(kPictureHeaderBytes);
        in.read(reinterpret_cast<char*>(head.data() + got), static_cast<std::streamsize>(head.size() - got));
        h = readPictureHeader(head.data(), got + static_cast<size_t>(in.gcount()));
    }
    return h;
}

} // namespace slate::render
