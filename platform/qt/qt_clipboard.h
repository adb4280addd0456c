// Reading the clipboard without hanging on its owner: on X11 the text is asked of the
// owning program, which may never answer.
#pragma once

#include <QString>

// How long a read waits for the clipboard's owner, at most.
constexpr int ClipboardWaitMs = 2000;

// The clipboard's text; empty when there is none or the owner did not give it within waitMs.
QString ClipboardText(int waitMs = ClipboardWaitMs);
