// The platform on Qt 6 Widgets (and X11 where Qt has nothing). Needs a QApplication that
// lives longer than it.
#pragma once

#include "platform/platform.h"

#include <QElapsedTimer>
#include <QPointer>

#include <memory>

class QWidget;
class TQtEndRequests;
class TQtFileDialogs;
class TQtHelpViewer;
class TQtKeyRouter;
class TQtWindow;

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
    void Sleep(int ms) override;
    void PumpMessages() override;
    void UpdateWindows() override;
    void SetKeyFilter(TKeyFilter* filter) override;
    bool ChooseColor(TWindow* owner, TColor& color) override;
    bool PutClipboardText(const std::string& text) override;
    void ShowHelp(TWindow* owner, const std::string& file, THelpRequest request,
                  int context) override;
    std::optional<std::string> OpenFile(TWindow* owner, const TFileDialogRequest& request) override;
    std::optional<std::string> SaveFile(TWindow* owner, const TFileDialogRequest& request) override;
    std::unique_ptr<TTimer> CreateTimer() override;
    std::string ExecutablePath() override;
    int Run() override;

    // A help window outlives the calculator: after the main window has gone, runs on until
    // the user closes it (returns at once when none is open).
    void RunWhileHelpIsOpen();
    TQtHelpViewer* HelpViewer() const { return Help.get(); }
    TQtKeyRouter& KeyRouter() const { return *Keys; }
    // Ends the program from outside, as a signal does: the main window's end steps, the
    // window goes, the loop ends; a help window left open goes too.
    void EndProgram();

private:
    // The main window while it is open.
    TQtWindow* OpenMainWindow() const;

    std::unique_ptr<TQtKeyRouter> Keys;
    std::unique_ptr<TQtHelpViewer> Help;
    QElapsedTimer Clock;
    QPointer<QWidget> MainWindow;
    TQtWindow* MainQtWindow = nullptr; // valid while MainWindow is
    std::unique_ptr<TQtEndRequests> EndRequests;
    std::unique_ptr<TQtFileDialogs> FileChooser;
    bool MainWindowGone = false;
    bool Ending = false;
    bool Running = false;
    bool CursorOverridden = false;
};
