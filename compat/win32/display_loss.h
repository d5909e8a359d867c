#pragma once
// The display server going away (killed, its connection dropped). Xlib then
// ends the process itself, from inside whatever call met the loss, running
// the program's static destructors while its other threads still run. With
// a handler set, the handler runs instead (on the thread that met the loss)
// and the process then ends at once with status 1.
#include <functional>

// Nil sets Xlib's own behaviour back.
void SetDisplayLostHandler(std::function<void()> handler);
// Puts the handler in front again once the display system has started (it
// may have put one of its own there). Called by the video start.
void InstallDisplayLostHandler();
