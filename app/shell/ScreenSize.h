#pragma once
// The output size in whole pixels, from the renderer (or the main camera's idea of it
// when nothing renders).
#include <utility>

namespace slate {
class Engine;
}

namespace shell {
std::pair<int, int> screenSize(slate::Engine& engine);
}
