#pragma once
// The first window's size: from the display's usable area (the app is a portrait phone screen),
// or the size the user last chose, so no button starts cut off on a small laptop screen.
#include <filesystem>
#include <optional>

namespace slate::platform {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The largest window of the design's shape that fits the usable area with a margin on every side,
// never larger than the design size itself.
WindowSize fitWindow(WindowSize usable, WindowSize design);

// The remembered size when it still fits the usable area, otherwise that size (or the design
// when nothing is remembered) shrunk to fit, shape kept. Without a known usable area the
// remembered size or the design size is used as it is.
WindowSize chooseWindowSize(std::optional<WindowSize> remembered, std::optional<WindowSize> usable,
                            WindowSize design);

// A size given on the command line, shrunk (shape kept, margin as for the first window) when it
// does not fit the usable area: a window taller than the screen opens partly off it, with the
// buttons at its bottom out of reach. Without a known usable area it is used as given.
WindowSize fitRequestedSize(WindowSize requested, std::optional<WindowSize> usable);

// "window.json" in the data folder. A missing or unreadable file is no remembered size.
std::optional<WindowSize> loadWindowSize(const std::filesystem::path& dataDir);
bool saveWindowSize(const std::filesystem::path& dataDir, WindowSize size);

} // namespace slate::platform
