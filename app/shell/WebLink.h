#pragma once
// Shared by the two link button components.
#include <string>

namespace slate {
class Engine;
}

namespace shell {
// Adds "https://" when the address starts with neither "http://" nor "https://" (exact,
// case-sensitive), stores that back in `url` and opens it. An empty address falls back to
// the "makersWebsite" setting; with none, an error line and nothing is opened.
void openLink(slate::Engine& engine, std::string& url);
} // namespace shell
