// The platform on Qt 6 Widgets (and X11 where Qt has nothing). Needs a QApplication that
// lives longer than it.
#pragma once

#include "platform/platform.h"

#include <QElapsedTimer>
#include <QPointer>

#include <memory>

class QWidget;
class TQtDesktopWindows;
class TQtHelpViewer;
class TQtKeyRouter;

class TQtPlatform : public TPlatform {
public:
    TQtPlatform();
    ~TQtPlatform() override;

    std::unique_ptr<TWindow> CreateMainWindow(const TDialogTemplate& tmpl,
                                              const TMenuTemplate* menu,
                                              TWindowEvents& events) override;
    int RunDialog(TWindow* owner, const TDialogTemplate& tmpl, TDialogHandler& handler) override;
    int MessageBox(TWindow* owner, const std::string& text, const std::string& title, TMsgIcon icon,
                   TMsgButtons buttons) override;
    void Beep(TBeep kind) override;
    void SetCursor(TCursor cursor) override;
    std::uint32_t TickCount() override;
    void PumpMessages() override;
    void UpdateWindows() override;
    void SetKeyFilter(TKeyFilter* filter) override;
    bool ChooseColor(TWindow* owner, TColor& color) override;
    bool PutClipboardText(const std::string& text) override;
    bool PutSelectionText(const std::string& text) override;
    void ShowHelp(TWindow* owner, const std::string& file, THelpRequest request,
                  int context) override;
    std::string ExecutablePath() override;
    TDesktopWindows& DesktopWindows() override;
    TProcessStarter& Processes() override { return Starter; }
    int Run() override;

    // A help window outlives the calculator: after the main window has gone, runs on until
    // the user closes it (returns at once when none is open).
    void RunWhileHelpIsOpen();
    TQtHelpViewer* HelpViewer() const { return Help.get(); }
    TQtKeyRouter& KeyRouter() const { return *Keys; }

private:
    std::unique_ptr<TQtKeyRouter> Keys;
    std::unique_ptr<TQtHelpViewer> Help;
    std::unique_ptr<TQtDesktopWindows> Desktop;
    TPosixProcessStarter Starter;
    QElapsedTimer Clock;
    QPointer<QWidget> MainWindow;
    bool MainWindowGone = false;
    bool Running = false;
    bool CursorOverridden = false;
};
