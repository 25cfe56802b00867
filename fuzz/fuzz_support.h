#pragma once
// Shared by the fuzz targets: a private scratch folder per process and quiet logs. Each
// target checks the promises of its input (no crash, no hang, nothing lost), not only
// that it survives.
#include "engine/core/log.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzz {

inline const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("slate-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        slate::log::setStderr(false);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("slate-fuzz-" + std::to_string(::getpid())), ec);
        });
        return d;
    }();
    return dir;
}

inline void writeFile(const std::filesystem::path& p, const uint8_t* data, size_t size) {
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A finding: the fuzzer records the input that led here.
[[noreturn]] inline void broken(const char* promise) {
    std::fprintf(stderr, "promise broken: %s\n", promise);
    std::abort();
}

} // namespace fuzz
