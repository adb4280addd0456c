// Keeping a top-level window above the others.
#pragma once

class QWidget;

// Asks the window manager to keep a shown window above all others, or to stop doing so,
// and keeps Qt's window flags in step for the next time the window is mapped.
void SetWindowAbove(QWidget& window, bool above);
