/*
 * Works out how long a sound lasts from a few small reads. The entry point matches the first
 * twelve bytes against two containers and hands the open stream and the file size to the reader
 * for that one. The Ogg reader divides the last page's sample count by the rate from the first
 * page; the WAVE reader walks the chunks until it has a byte rate and a data length. Each reader
 * seeks for itself.
 */
#include "engine/audio/clip_probe.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace slate::audio_detail {

namespace {

uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint64_t le64(const unsigned char* p) {
    return le32(p) | (uint64_t(le32(p + 4)) << 32);
}

std::optional<double> oggVorbis(std::ifstream& in, uint64_t size) {
    // The first page carries the identification header: "\x01vorbis", version, channels, rate.
    unsigned char head[27 + 255 + 16] = {};
    in.seekg(0);
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // A short file makes the read fail, but gcount still tells how much arrived.
    if (in.gcount() < 27 + 1 + 16) return std::nullopt;
    size_t segments = head[26];
    size_t body = 27 + segments;
    if (body + 16 > static_cast<size_t>(in.gcount())) return std::nullopt;
    const unsigned char* id = head + body;
    if (id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) return std::nullopt;
    uint32_t rate = le32(id + 12);
    if (rate == 0) return std::nullopt;
    // The last page's granule position is the number of samples per channel.
    uint64_t tail = std::min<uint64_t>(size, 65536);
    std::vector<unsigned char> buf(tail);
    // A file shorter than the head buffer left the fail bit set, and a seek does nothing on a
    // failed stream.
    in.clear();
    in.seekg(static_cast<std::streamoff>(size - tail));
    in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(tail));
    if (static_cast<uint64_t>(in.gcount()) != tail) return std::nullopt;
    // Searching backwards makes the first hit the last page. The start leaves 14 bytes, as the
    // granule position fills offsets 6 to 13 of a page.
    for (size_t i = tail >= 14 ? tail - 14 : 0;; --i) {
        if (std::memcmp(buf.data() + i, "OggS", 4) == 0) {
            uint64_t granule = le64(buf.data() + i + 6);
            // All ones means that no packet ends on this page, so it carries no sample count.
            if (granule == ~uint64_t(0)) return std::nullopt;
            return static_cast<double>(granule) / rate;
        }
        if (i == 0) break;
    }
    return std::nullopt;
}

std::optional<double> wave(std::ifstream& in, uint64_t size) {
    in.seekg(12);
    uint32_t byteRate = 0;
    uint64_t pos = 12;
    unsigned char chunk[8];
    while (pos + 8 <= size && in.read(reinterpret_cast<char*>(chunk), 8)) {
        uint32_t len = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && len >= 16) {
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
            byteRate = le32(fmt + 8);
            in.seekg(static_cast<std::streamoff>(pos + 8 + len + (len & 1)));
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (byteRate == 0) return std::nullopt;
            // The stated length may run past the end of the file, so only bytes really there
            // count: 352800 bytes at 176400 a second give 2 s.
            uint64_t bytes = std::min<uint64_t>(len, size - (pos + 8));
            return static_cast<double>(bytes) / byteRate;
        } else {
            in.seekg(static_cast<std::streamoff>(pos + 8 + len + (len & 1)));
        }
        // Chunks are padded to even length: one of 5 bytes at 12 puts the next at 26.
        pos += 8 + uint64_t(len) + (len & 1);
    }
    return std::nullopt;
}

} // namespace

std::optional<double> probeClipLength(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    auto end = in.tellg();
    if (end <= 0) return std::nullopt;
    uint64_t size = static_cast<uint64_t>(end);
    char magic[12] = {};
    in.seekg(0);
    in.read(magic, sizeof magic);
    if (in.gcount() < 12) return std::nullopt;
    if (std::memcmp(magic, "OggS", 4) == 0) return oggVorbis(in, size);
    if (std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0) return wave(in, size);
    return std::nullopt;
}

} // namespace slate::audio_detail
