/*
 * Builds a main window or a modal dialog from a template, then passes calls that name a control by
 * number on to the control set. Both constructors create the frame and hand over to Build, which
 * makes the controls and works out the template's position in pixels. User actions go the other
 * way, to the event sink, which can also refuse a close. The Closed, Ended and Running flags
 * decide whether closing, ending and running still have an effect, so repeated calls do nothing
 * more. A growing main window keeps the template's geometry and lays its stretched controls out
 * from it.
 */
#include "platform/qt/qt_window.h"

#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_always_on_top.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_frames.h"
#include "platform/qt/qt_list.h"
#include "platform/qt/qt_menu.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

TQtWindow::TQtWindow(const TDialogTemplate& tmpl, const TMenuTemplate* menu, TWindowEvents& events)
    : Events(events) {
    auto frame = std::make_unique<TQtMainFrame>();
    frame->OnCloseClicked = [this] { Close(); };
    auto* layout = new QVBoxLayout(frame.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // As large as its menu bar and template area: fixed, or only ever taller when the
    // template has a control that grows.
    layout->setSizeConstraint(tmpl.Growing ? QLayout::SetMinAndMaxSize : QLayout::SetFixedSize);
    if (menu) {
        auto* bar = new QMenuBar(frame.get());
        layout->setMenuBar(bar);
        MenuBar = new TQtMenu(*bar, *menu, events);
    }
    auto* client = new TQtClientArea(events, frame.get());
    layout->addWidget(client);
    Top = std::move(frame);
    Build(tmpl, *client);
    const QSize size = ControlSet->PixelRect(0, 0, tmpl.Width, tmpl.Height).size();
    // Fixes the minimum as well as the maximum; a growing window then lifts only the maximum
    // height, so the template's height stays the least and the width stays locked.
    client->setFixedSize(size);
    if (tmpl.Growing && ControlSet->Widget(tmpl.Growing)) {
        client->setMaximumHeight(QWIDGETSIZE_MAX);
        BaseHeight = size.height();
        for (int id : tmpl.Following)
            if (QWidget* widget = ControlSet->Widget(id))
                Stretched.push_back({widget, widget->geometry()});
        Grower = {ControlSet->Widget(tmpl.Growing), ControlSet->Widget(tmpl.Growing)->geometry()};
        client->OnResized = [this] { Stretch(); };
    }
    // Keys go to the window itself until a field is given the focus, so that the keyboard
    // works the calculator from the start.
    client->setFocusPolicy(Qt::NoFocus);
    // Works despite NoFocus, since that policy only governs focus by Tab and by mouse click.
    client->setFocus(Qt::OtherFocusReason);
}

TQtWindow::TQtWindow(TQtWindow* owner, const TDialogTemplate& tmpl, TWindowEvents& events)
    : Events(events), OwnerArea(owner ? &owner->Client() : nullptr) {
    auto frame = std::make_unique<TQtDialogFrame>(events, owner ? &owner->TopLevel() : nullptr);
    frame->OnEnter = [this] { ClickDefault(); };
    frame->OnCancel = [this] { ClickCancel(); };
    frame->setModal(true);
    if (!(tmpl.Style & wsSysMenu)) {
        // Without a system menu the title bar has no close button either.
        frame->setWindowFlag(Qt::WindowSystemMenuHint, false);
        frame->setWindowFlag(Qt::WindowCloseButtonHint, false);
    }
    // Set before Build, which tests Dialog to decide whether the frame takes the template's font
    // too.
    Dialog = frame.get();
    Top = std::move(frame);
    Build(tmpl, *Top);
    Top->setFixedSize(ControlSet->PixelRect(0, 0, tmpl.Width, tmpl.Height).size());
}

// Defined here, where TQtControls is a complete type, as its unique_ptr needs. Members go in
// reverse order of declaration, so ControlSet is destroyed before Top and the widgets Top owns.
TQtWindow::~TQtWindow() = default;

int TQtWindow::ExtraHeight() const {
    return Grower.Widget ? std::max(0, ClientWidget->height() - BaseHeight) : 0;
}

void TQtWindow::SetExtraHeight(int pixels) {
    if (!Grower.Widget) return;
    const int base = Top->sizeHint().height() - ExtraHeight();
    // Below the screen's top and bottom panels, with room for the title bar.
    constexpr int TitleBarRoom = 48;
    // With 1000 pixels available and a base of 500, a request for 600 becomes 1000 - 48 - 500 =
    // 452. The result may be negative on a small screen; the resize below counts that as 0.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        pixels = std::min(pixels, screen->availableGeometry().height() - TitleBarRoom - base);
    Top->resize(Top->width(), base + std::max(0, pixels));
}

// Starts from the geometry stored at construction, not the current one, so repeated resizes don't
// add up. With 30 extra pixels the growing control is 30 taller than in the template and each
// following one sits 30 lower.
void TQtWindow::Stretch() {
    const int extra = ExtraHeight();
    Grower.Widget->setGeometry(Grower.Base.adjusted(0, 0, 0, extra));
    for (const TPlaced& placed : Stretched)
        if (placed.Widget) placed.Widget->setGeometry(placed.Base.translated(0, extra));
}

namespace {
// A caption as a screen reader says it: "Find:-" is "Find" (the marks would be read out).
void SetCaptionOf(QWidget& top, const QString& caption) {
    top.setWindowTitle(caption);
    QString spoken = caption;
    for (const QLatin1String mark : {QLatin1String(":-"), QLatin1String(":")})
        if (spoken.trimmed().endsWith(mark)) spoken = spoken.trimmed().chopped(mark.size());
    // An unchanged caption stores an empty name, which leaves the window to be known by its title
    // and clears any name an earlier caption had set.
    top.setAccessibleName(spoken == caption ? QString() : spoken.trimmed());
}
} // namespace

// The control set must exist before the position is read, because its units turn the template's
// coordinates into pixels.
void TQtWindow::Build(const TDialogTemplate& tmpl, QWidget& client) {
    ClientWidget = &client;
    SetCaptionOf(*Top, ToQString(tmpl.Caption));
    client.setFont(TemplateFont(tmpl.FontFace, tmpl.FontPoints));
    ControlSet = std::make_unique<TQtControls>(client, tmpl, Events);
    PositionX = ControlSet->Units().X(tmpl.X);
    PositionY = ControlSet->Units().Y(tmpl.Y);
    if (Dialog) Top->setFont(client.font());
}

// Places the window only while it is hidden, so a call on a visible one just raises and activates
// it where it stands. A place given to MoveTo wins over the template's.
void TQtWindow::Show() {
    if (Closed) return;
    if (!Top->isVisible()) {
        // The template's place, on the screen for the main window.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QPoint origin = screen ? screen->availableGeometry().topLeft() : QPoint();
        Top->move(ScreenPlace ? *ScreenPlace : origin + QPoint(PositionX, PositionY));
    }
    Top->show();
    Top->raise();
    Top->activateWindow();
}

void TQtWindow::Close() {
    if (Closed || Ended) return;
    // The handler may end the dialog itself with a code of its own; EndDialog below then returns
    // early and that first code stands.
    if (!Events.OnCloseRequest()) return;
    if (Dialog) return EndDialog(2);
    Closed = true;
    Top->hide();
    if (OnClosed) OnClosed();
}

void TQtWindow::End() {
    if (Dialog || Closed) return;
    Events.OnEndRequest();
    Closed = true;
    Top->hide();
    if (OnClosed) OnClosed();
}

// May come before RunModal: the code is kept, and RunModal returns it without opening the dialog.
// Only a running dialog has an event loop for done to leave.
void TQtWindow::EndDialog(int code) {
    if (!Dialog || Ended) return;
    Ended = true;
    EndCode = code;
    if (Running) Dialog->done(code);
}

int TQtWindow::RunModal() {
    if (!Dialog) return 0;
    if (!Ended) {
        // A dialog's place is counted from its owner's template area, unless it was moved.
        if (ScreenPlace)
            Dialog->move(*ScreenPlace);
        else if (OwnerArea)
            Dialog->move(OwnerArea->mapToGlobal(QPoint(PositionX, PositionY)));
        Running = true;
        Dialog->exec();
        Running = false;
    }
    Dialog->hide();
    return Ended ? EndCode : 2;
}

// Enter does nothing when the default button is disabled or hidden. Without a default button,
// control 1 is reported as clicked, whether or not such a control exists.
void TQtWindow::ClickDefault() {
    const int id = ControlSet->DefaultButton();
    if (id == 0) return Events.OnControl(1, nfClicked); // as the old dialogs did: Ok
    auto* button = qobject_cast<QAbstractButton*>(ControlSet->Widget(id));
    if (button && button->isEnabled() && !button->isHidden()) button->click();
}

// A disabled button 2 blocks cancelling; a dialog that has no such button still reports the click.
void TQtWindow::ClickCancel() {
    auto* button = qobject_cast<QAbstractButton*>(ControlSet->Widget(2));
    if (button && !button->isEnabled()) return;
    Events.OnControl(2, nfClicked);
}

void TQtWindow::SetCaption(const std::string& caption) {
    SetCaptionOf(*Top, ToQString(caption));
}

std::string TQtWindow::Caption() const {
    return ToStdString(Top->windowTitle());
}

void TQtWindow::SetText(int id, const std::string& text) {
    ControlSet->SetText(id, text);
}

std::string TQtWindow::Text(int id) const {
    return ControlSet->Text(id);
}

void TQtWindow::SayToScreenReader(const std::string& text) {
    AnnounceText(TopLevel(), ToQString(text));
}

void TQtWindow::SetTextLimit(int id, int limit) {
    ControlSet->SetTextLimit(id, limit);
}

void TQtWindow::SetChecked(int id, bool checked) {
    ControlSet->SetChecked(id, checked);
}

bool TQtWindow::IsChecked(int id) const {
    return ControlSet->IsChecked(id);
}

void TQtWindow::SetVisible(int id, bool visible) {
    if (QWidget* widget = ControlSet->Widget(id)) widget->setVisible(visible);
}

bool TQtWindow::IsVisible(int id) const {
    QWidget* widget = ControlSet->Widget(id);
    // isVisible would be false for every control until the window itself is shown; isHidden tells
    // the control's own setting.
    return widget && !widget->isHidden();
}

void TQtWindow::SetEnabled(int id, bool enabled) {
    if (QWidget* widget = ControlSet->Widget(id)) widget->setEnabled(enabled);
}

void TQtWindow::SetPressed(int id, bool pressed) {
    ControlSet->SetPressed(id, pressed);
}

void TQtWindow::SetFocus(int id) {
    QWidget* widget = id == 0 ? ClientWidget : ControlSet->Widget(id);
    if (widget) widget->setFocus(Qt::OtherFocusReason);
}

void TQtWindow::SetControlFont(int id, const TFontSpec& font) {
    ControlSet->SetControlFont(id, font);
}

TRect TQtWindow::FormattingRect(int id) const {
    return ControlSet->FormattingRect(id);
}

TSize TQtWindow::MeasureText(int id, const std::string& text) const {
    return ControlSet->MeasureText(id, text);
}

void TQtWindow::Invalidate(int id) {
    if (id == 0) {
        // The whole area paints again, every control on it included.
        ClientWidget->update();
        for (const auto& control : ControlSet->All()) {
            if (!control.Widget) continue;
            if (TQtList* list = ControlSet->List(control.Id))
                list->Invalidate();
            else
                control.Widget->update();
        }
        return;
    }
    if (TQtList* list = ControlSet->List(id)) return list->Invalidate();
    if (QWidget* widget = ControlSet->Widget(id)) widget->update();
}

// OnTop keeps what was last requested, and IsAlwaysOnTop answers from it without asking the window
// system.
void TQtWindow::SetAlwaysOnTop(bool onTop) {
    SetWindowAbove(*Top, onTop);
    OnTop = onTop;
}

bool TQtWindow::IsAlwaysOnTop() const {
    return OnTop;
}

void TQtWindow::Minimize() {
    Top->showMinimized();
}

void TQtWindow::PasteInto(int id) {
    ControlSet->PasteInto(id);
}

TMenu* TQtWindow::Menu() {
    return MenuBar;
}

TListControl* TQtWindow::List(int id) {
    return ControlSet->List(id);
}

TRect TQtWindow::ControlScreenRect(int id) const {
    QWidget* widget = ControlSet->Widget(id);
    if (!widget) return {};
    return ToTRect(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

// The place is remembered even while the window is hidden, for Show or RunModal to apply when it
// opens.
void TQtWindow::MoveTo(int screenX, int screenY) {
    ScreenPlace = QPoint(screenX, screenY);
    // A window's position is its frame's, and moving it changes nothing in the stacking.
    if (Top->isVisible()) Top->move(*ScreenPlace);
}
