// The one narrow host each subsystem is given: it answers that subsystem's questions from the
// main window's parts, so that the window itself only takes its events, filters keys and hosts
// the calculator.
#pragma once

#include "desktop/desktop_host.h"
#include "files/file_host.h"
#include "macros/macro_host.h"
#include "print/tally_printer.h"
#include "roll/edit_host.h"
#include "sound/sound_host.h"

class TMainWindow;

class TMainSoundHost final : public TSoundHost {
public:
    explicit TMainSoundHost(TMainWindow& main) : Main(main) {}
    bool ShowSoundError(const std::string& text, bool retryCancel) override;
    void CheckMenuItem(int commandId, bool checked) override;
    std::uint32_t TickCount() override;
    void WaitForEvents(std::uint32_t timeoutMs) override;

private:
    TMainWindow& Main;
};

class TMainRollEditHost final : public TRollEditHost {
public:
    explicit TMainRollEditHost(TMainWindow& main) : Main(main) {}
    TWindowSystem& Dialogs() override;
    TMessageBoxes& Boxes() override;
    TWindow& Window() override;
    TCalculator& Calculator() override;
    TTallyListBox& ListBox() override;
    TRect NotesDialogAnchor() override;

private:
    TMainWindow& Main;
};

class TMainPrintHost final : public TPrintHost {
public:
    explicit TMainPrintHost(TMainWindow& main) : Main(main) {}
    const TTallyRoll& Roll() override;
    const TRollOptions& PaperModes() override;
    TNumberFormat NumberFormat() override;
    std::string TitleText() override;
    std::string TallyFilePath() override;
    TWindow& Window() override;
    void ReportError(int stringNo) override;
    TPrinting& Printing() override;
    TFontDialog& FontDialog() override;

private:
    TMainWindow& Main;
};

class TMainDesktopHost final : public TDesktopHost {
public:
    explicit TMainDesktopHost(TMainWindow& main) : Main(main) {}
    TWindow& Window() override;
    const TTallyRoll& Roll() override;
    TNumberFormat NumberFormat() override;
    int SelectedLine() override;
    void ShowMessage(int stringNo) override;

private:
    TMainWindow& Main;
};

class TMainFileHost final : public TFileHost {
public:
    explicit TMainFileHost(TMainWindow& main) : Main(main) {}
    TCalculator& Calculator() override;
    TMessageBoxes& Boxes() override;
    TCursors& Cursors() override;
    TFileDialogs& FileDialogs() override;
    TTimers& Timers() override;
    TWindow& Window() override;
    void ShowCaption(const std::string& caption) override;
    void ScrollRollToEnd() override;

private:
    TMainWindow& Main;
};

class TMainMacroHost final : public TMacroHost {
public:
    explicit TMainMacroHost(TMainWindow& main) : Main(main) {}
    TMessageBoxes& Boxes() override;
    TCursors& Cursors() override;
    TWindowSystem& Dialogs() override;
    TFileDialogs& FileDialogs() override;
    TTimers& Timers() override;
    TWindow& Window() override;
    TCalculator& Calculator() override;
    TSpeech& Speech() override;
    void DispatchControl(int controlId, int notification) override;
    void DispatchCommand(int commandId) override;
    bool StopRun() override;
    int SelectedLine() override;

private:
    TMainWindow& Main;
};
