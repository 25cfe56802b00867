#pragma once
// The program's own modules: shared libraries built beside it that bring a heavy dependency
// (OpenCV, cairo, a glTF reader) only to the processes that use it, opened the first time one
// of their entry points is asked for. A screen that never needs one maps none of its
// libraries, and a module that is missing or broken is a message, never a failed start.
#include <string>

namespace slate::modules {

// The entry point `symbol` of the module file `fileName`, looked for next to the program and
// then at `buildPath` (where the build wrote it, for tests and runs from the build folder).
// Each module is opened once and stays open; a module that cannot be opened or lacks the
// symbol gives null, with the reason in `error`, every time it is asked for.
void* entry(const char* fileName, const char* buildPath, const char* symbol, std::string& error);

// Whether a shared library whose file name holds `part` is mapped into this process (for
// tests and start-up checks that a screen brought in nothing it does not use).
bool mapped(const std::string& part);

} // namespace slate::modules
