// A window built from a template: the main window (menu bar above the template's area, fixed
// size or only ever taller) or a modal dialog. The TWindow operations address its controls by
// number.
#pragma once

#include "platform/window.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TQtControls;
class TQtDialogFrame;
class TQtMainFrame;
class TQtMenu;

class TQtWindow : public TWindow {
public:
    // The main window, not yet shown.
    TQtWindow(const TDialogTemplate& tmpl, const TMenuTemplate* menu, TWindowEvents& events);
    // A modal dialog over owner (null for none), not yet running.
    TQtWindow(TQtWindow* owner, const TDialogTemplate& tmpl, TWindowEvents& events);
    ~TQtWindow() override;

    void Show() override;
    void Close() override;
    void EndDialog(int code) override;
    void SetCaption(const std::string& caption) override;
    std::string Caption() const override;
    void SetText(int id, const std::string& text) override;
    std::string Text(int id) const override;
    void SayToScreenReader(const std::string& text) override;
    void SetTextLimit(int id, int limit) override;
    void SetChecked(int id, bool checked) override;
    bool IsChecked(int id) const override;
    void SetVisible(int id, bool visible) override;
    bool IsVisible(int id) const override;
    void SetEnabled(int id, bool enabled) override;
    void SetPressed(int id, bool pressed) override;
    void SetFocus(int id) override;
    void SetControlFont(int id, const TFontSpec& font) override;
    TRect FormattingRect(int id) const override;
    TSize MeasureText(int id, const std::string& text) const override;
    void Invalidate(int id) override;
    void SetAlwaysOnTop(bool onTop) override;
    bool IsAlwaysOnTop() const override;
    void Minimize() override;
    void PasteInto(int id) override;
    TMenu* Menu() override;
    TListControl* List(int id) override;
    TRect ControlScreenRect(int id) const override;
    void MoveTo(int screenX, int screenY) override;
    int ExtraHeight() const override;
    void SetExtraHeight(int pixels) override;

    // The main window told to end from outside: the owner's end steps, then it closes as
    // Close would, without asking.
    void End();
    // The desktop session asks for everything to be saved.
    void SaveForSession() { Events.OnSessionSave(); }
    // Runs a dialog until EndDialog; gives its code (2 when the application quit under it).
    int RunModal();
    // Called once the main window has closed (hidden, its widgets still there).
    void SetOnClosed(std::function<void()> onClosed) { OnClosed = std::move(onClosed); }
    bool IsClosed() const { return Closed; }

    QWidget& TopLevel() const { return *Top; }
    // Where the window reports its events.
    TWindowEvents& EventSink() const { return Events; }
    // The template's area: the parent of the controls.
    QWidget& Client() const { return *ClientWidget; }
    TQtControls& Controls() const { return *ControlSet; }
    TQtMenu* QtMenu() const { return MenuBar; }

private:
    // A control and its place in the template's own size.
    struct TPlaced {
        QPointer<QWidget> Widget;
        QRect Base;
    };

    void Build(const TDialogTemplate& tmpl, QWidget& client);
    // Lays out the growing control and those that follow it for the area's height.
    void Stretch();
    void ClickDefault();
    void ClickCancel();

    TWindowEvents& Events;
    std::unique_ptr<QWidget> Top;
    QWidget* ClientWidget = nullptr;
    TQtDialogFrame* Dialog = nullptr; // Top, when this is a dialog
    std::unique_ptr<TQtControls> ControlSet;
    TQtMenu* MenuBar = nullptr;        // owned by the menu bar widget
    QWidget* OwnerArea = nullptr;      // where a dialog's place is counted from
    int PositionX = 0, PositionY = 0;  // the template's, in pixels
    std::optional<QPoint> ScreenPlace; // of a dialog moved before it runs
    bool OnTop = false;
    bool Closed = false;
    bool Ended = false;
    bool Running = false;
    int EndCode = 0;
    std::function<void()> OnClosed;
    int BaseHeight = 0; // of the template's area, in pixels
    TPlaced Grower;     // no widget: the window keeps its size
    std::vector<TPlaced> Stretched;
};
