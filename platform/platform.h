// The services of the desktop the program runs on, one small interface each. A subsystem
// takes only the services it uses; the platform object offers them all.
#pragma once

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/color_dialog.h"
#include "platform/cursors.h"
#include "platform/desktop_windows.h"
#include "platform/file_dialogs.h"
#include "platform/help_viewer.h"
#include "platform/keys.h"
#include "platform/message_boxes.h"
#include "platform/process.h"
#include "platform/program_info.h"
#include "platform/resources.h"
#include "platform/timer.h"
#include "platform/types.h"
#include "platform/window.h"
#include "platform/window_system.h"

class TFontDialog;
class TPrinting;
class TWaveOut;

class TPlatform : public TWindowSystem,
                  public TMessageBoxes,
                  public TCursors,
                  public TClock,
                  public TColorDialog,
                  public TClipboard,
                  public THelpViewer,
                  public TProgramInfo,
                  public TFileDialogs,
                  public TTimers {
public:
    // The printing service (platform/printing.h) and the font dialog (platform/font_dialog.h),
    // each one for the run.
    virtual TPrinting& Printing() = 0;
    virtual TFontDialog& FontDialog() = 0;
    // The wave output the voice plays through; the platform keeps it.
    virtual TWaveOut& WaveOut() = 0;
    // Windows of other programs on the desktop, and starting programs.
    virtual TDesktopWindows& DesktopWindows() = 0;
    virtual TProcessStarter& Processes() = 0;
};
