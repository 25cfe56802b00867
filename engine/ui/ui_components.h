#pragma once
namespace slate::ui {
// The UI component types register with the scene-file registry in one object file; calling
// this (the canvas and the event system do) makes sure the linker keeps it.
void ensureUiRegistered();
} // namespace slate::ui
