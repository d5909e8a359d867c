#pragma once
// The applet's message box (`applet.showMessage`): a form across the whole
// applet, 150 units high, with the text and an "OK" button, run modally.
#include <cstdint>

#include "core/text/text.h"

class Applet;

// Shows the text and waits until the player presses OK (1), presses
// Escape (4), or the form is removed meanwhile (4); the form is hidden and
// disposed of afterwards. Answers the wait's result, 0 without an applet.
int32_t ShowMessageBox(Applet* applet, const WideString& text);
