#pragma once
// Reads a sound file's length from its headers without decoding it, so the silent
// backend can keep voices "playing" for as long as the real sound would.
#include <filesystem>
#include <optional>

namespace slate::audio_detail {

// Seconds of audio in an Ogg Vorbis or RIFF WAVE file; nullopt for other or broken files.
std::optional<double> probeClipLength(const std::filesystem::path& file);

} // namespace slate::audio_detail
