// The platform on Qt 6 Widgets (and X11 where Qt has nothing). Needs a QApplication that
// lives longer than it.
#pragma once

#include "platform/platform.h"

#include <QElapsedTimer>
#include <QPointer>

#include <memory>
#include <optional>

class QWidget;
class TQtDesktopWindows;
class TQtEndRequests;
class TQtFontDialog;
class TQtFileDialogs;
class TQtHelpViewer;
class TQtKeyRouter;
class TQtNoticeQueue;
class TQtPrinting;
class TQtWindow;

class TQtPlatform : public TPlatform {
public:
    TQtPlatform();
    ~TQtPlatform() override;

    std::unique_ptr<TWindow> CreateMainWindow(const TDialogTemplate& tmpl,
                                              const TMenuTemplate* menu,
                                              TWindowEvents& events) override;
    int RunDialog(TWindow* owner, const TDialogTemplate& tmpl, TDialogHandler& handler) override;
    using TMessageBoxes::MessageBox;
    int MessageBox(TWindow* owner, const std::string& text, const std::string& title, TMsgIcon icon,
                   TMsgButtons buttons, const std::string& detail) override;
    void Beep(TBeep kind) override;
    bool WaitBox(TWindow* owner, const std::string& text, const std::string& title,
                 const std::function<bool()>& done) override;
    void SetCursor(TCursor cursor) override;
    std::uint32_t TickCount() override;
    void Sleep(int ms) override;
    void PumpMessages() override;
    void WaitForMessages(std::uint32_t timeoutMs) override;
    void UpdateWindows() override;
    void TakeEndRequests() override;
    void HoldScreenReaderNotices(bool hold) override;
    void SetKeyFilter(TKeyFilter* filter) override;
    bool ChooseColor(TWindow* owner, TColor& color) override;
    TPrinting& Printing() override;
    TFontDialog& FontDialog() override;
    bool PutClipboardText(const std::string& text) override;
    bool PutSelectionText(const std::string& text) override;
    void ShowHelp(TWindow* owner, const std::string& file, THelpRequest request,
                  int context) override;
    // Into the files of $TAPEWISE_WAVE_OUT when it names a folder (at once with
    // TAPEWISE_WAVE_FAST=1), else to the desktop's sound server.
    TWaveOut& WaveOut() override;
    std::optional<std::string> OpenFile(TWindow* owner, const TFileDialogRequest& request) override;
    std::optional<std::string> SaveFile(TWindow* owner, const TFileDialogRequest& request) override;
    std::unique_ptr<TTimer> CreateTimer() override;
    std::string ExecutablePath() override;
    TDesktopWindows& DesktopWindows() override;
    TProcessStarter& Processes() override { return Starter; }
    int Run() override;
    bool EndRequested() const override { return Ending; }

    // A help window outlives the calculator: after the main window has gone, runs on until
    // the user closes it (returns at once when none is open).
    void RunWhileHelpIsOpen();
    TQtHelpViewer* HelpViewer() const { return Help.get(); }
    TQtKeyRouter& KeyRouter() const { return *Keys; }
    // Ends the program from outside, as a signal does: the main window's end steps (left to
    // start-up while the loop has not begun), the window goes, the loop ends; a help window
    // left open goes too.
    void EndProgram();
    TQtPrinting& QtPrinting() const { return *Printer; }

private:
    // The main window while it is open.
    TQtWindow* OpenMainWindow() const;

    std::unique_ptr<TQtKeyRouter> Keys;
    std::unique_ptr<TQtHelpViewer> Help;
    std::unique_ptr<TQtPrinting> Printer;
    std::unique_ptr<TQtFontDialog> Fonts;
    std::unique_ptr<TQtNoticeQueue> Notices; // outlives the wave output that posts to it
    std::unique_ptr<TWaveOut> Wave;
    std::unique_ptr<TQtDesktopWindows> Desktop;
    TPosixProcessStarter Starter;
    QElapsedTimer Clock;
    std::optional<qint64> EndRequestsTakenAt; // when TakeEndRequests last looked
    QPointer<QWidget> MainWindow;
    TQtWindow* MainQtWindow = nullptr; // valid while MainWindow is
    std::unique_ptr<TQtEndRequests> EndRequests;
    std::unique_ptr<TQtFileDialogs> FileChooser;
    bool MainWindowGone = false;
    bool Ending = false;
    bool Running = false;
    bool HelpOnly = false; // the loop runs for a help window left after the main window
    bool CursorOverridden = false;
};
