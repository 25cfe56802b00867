/*
 * Opens shared libraries on demand and hands out the addresses of their symbols. Both the outcome
 * of opening a file and of looking up a symbol are cached, failures included, under one mutex. In
 * an Emscripten build there is no loading, and each request for an entry point fails with a
 * message.
 */
#include "engine/core/module.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>
#include <vector>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace slate::modules {
namespace fs = std::filesystem;

namespace {

struct Opened {
    void* handle = nullptr;
    std::string error;
};

#ifndef __EMSCRIPTEN__
Opened open(const char* fileName, const char* buildPath) {
    Opened out;
    std::vector<std::string> tried;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // The copy beside the running program comes first, and the build path is only a second choice.
    // If the link cannot be read, that first candidate is left out.
    if (!ec) tried.push_back((exe.parent_path() / fileName).string());
    if (buildPath && *buildPath) tried.push_back(buildPath);
    for (const std::string& file : tried) {
        // RTLD_LOCAL: a module's libraries never lend their symbols to the program or to
        // another module.
        if ((out.handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL))) return out;
        // Only the first reason is kept, so when both candidates fail the message is about the
        // file beside the program.
        if (const char* why = ::dlerror(); why && out.error.empty()) out.error = why;
    }
    if (out.error.empty()) out.error = std::string(fileName) + " was not found";
    return out;
}
#endif

} // namespace

void* entry(const char* fileName, const char* buildPath, const char* symbol, std::string& error) {
#ifdef __EMSCRIPTEN__
    (void)buildPath;
    (void)symbol;
    error = std::string("the page has no ") + fileName;
    return nullptr;
#else
    static std::mutex mutex;
    static std::map<std::string, Opened> opened;                         // by file name
    static std::map<std::pair<std::string, std::string>, void*> entries; // file, symbol
    std::lock_guard lock(mutex);
    // A file name is opened on its first request only, so a different `buildPath` given later for
    // the same name has no effect.
    auto [it, fresh] = opened.try_emplace(fileName);
    if (fresh) it->second = open(fileName, buildPath);
    if (!it->second.handle) {
        error = it->second.error;
        return nullptr;
    }
    auto [e, first] = entries.try_emplace({fileName, symbol}, nullptr);
    // A null result is stored too: later requests skip dlsym but still set `error` below.
    if (first) e->second = ::dlsym(it->second.handle, symbol);
    if (!e->second) error = std::string(fileName) + " has no " + symbol;
    return e->second;
#endif
}

// Searches each line of the process's memory map for the plain substring. If the map cannot be
// opened the loop reads nothing and the answer is false.
bool mapped(const std::string& part) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

} // namespace slate::modules
