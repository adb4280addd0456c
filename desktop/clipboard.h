// The roll and the display as clipboard text.
#pragma once

#include "core/tape_text.h"

#include <string>

class TClipboard;

// Replaces the clipboard's contents; an empty text leaves it alone and gives false.
bool PutClipboardText(TClipboard& clipboard, const std::string& text);
