#include "platform/qt/qt_keys.h"

#include "platform/platform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace {

TVirtualKey KeypadKey(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<TVirtualKey>(vkNumpad0 + (key - Qt::Key_0));
    switch (key) {
    case Qt::Key_Period:
    case Qt::Key_Comma: // the keypad's point in locales that write a comma
        return vkDecimal;
    case Qt::Key_Plus:
        return vkAdd;
    case Qt::Key_Minus:
        return vkSubtract;
    case Qt::Key_Asterisk:
        return vkMultiply;
    case Qt::Key_Slash:
        return vkDivide;
    default:
        return vkNone;
    }
}

TVirtualKey VirtualKey(int key, bool keypad) {
    if (keypad)
        if (TVirtualKey vk = KeypadKey(key); vk != vkNone) return vk;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return static_cast<TVirtualKey>(vkF1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace:
        return vkBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return vkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vkReturn;
    case Qt::Key_Escape:
        return vkEscape;
    case Qt::Key_Space:
        return vkSpace;
    case Qt::Key_Pause:
        return vkPause;
    case Qt::Key_Home:
        return vkHome;
    case Qt::Key_End:
        return vkEnd;
    case Qt::Key_Left:
        return vkLeft;
    case Qt::Key_Up:
        return vkUp;
    case Qt::Key_Right:
        return vkRight;
    case Qt::Key_Down:
        return vkDown;
    case Qt::Key_PageUp:
        return vkPageUp;
    case Qt::Key_PageDown:
        return vkPageDown;
    case Qt::Key_Insert:
        return vkInsert;
    case Qt::Key_Delete:
        return vkDelete;
    case Qt::Key_Minus:
        return vkMinus;
    default:
        return vkOther;
    }
}

bool IsModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

char CharOf(const QKeyEvent& event, TVirtualKey vk, unsigned modifiers) {
    switch (vk) {
    case vkTab:
    case vkReturn:
    case vkEscape:
    case vkBack:
    case vkDelete:
        return 0;
    default:
        break;
    }
    const int key = event.key();
    if (modifiers & kmCtrl) {
        // Ctrl with a letter types its control code; with anything else, nothing.
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<char>(key - Qt::Key_A + 1);
        return vk == vkSpace ? ' ' : 0;
    }
    const QString text = event.text();
    if (!text.isEmpty()) {
        const char16_t c = text.at(0).unicode();
        return text.size() == 1 && c >= 0x20 && c < 0x7f ? static_cast<char>(c) : 0;
    }
    // Events made up without text (as tests and some input methods send): Qt's key codes of
    // the printable ASCII keys are their upper-case characters.
    if (key >= 0x20 && key < 0x7f) {
        char c = static_cast<char>(key);
        if (c >= 'A' && c <= 'Z' && !(modifiers & kmShift)) c = static_cast<char>(c - 'A' + 'a');
        return c;
    }
    return 0;
}

} // namespace

std::optional<TKeyStroke> TranslateKeyEvent(const QKeyEvent& event) {
    const int key = event.key();
    if (IsModifierKey(key)) return std::nullopt;
    const Qt::KeyboardModifiers qtModifiers = event.modifiers();
    TKeyStroke stroke;
    if (qtModifiers & Qt::ShiftModifier) stroke.Modifiers |= kmShift;
    if (qtModifiers & Qt::ControlModifier) stroke.Modifiers |= kmCtrl;
    if (qtModifiers & Qt::AltModifier) stroke.Modifiers |= kmAlt;
    // Shift+Tab arrives as its own key code; it is Tab with Shift.
    if (key == Qt::Key_Backtab) stroke.Modifiers |= kmShift;
    stroke.Key = VirtualKey(key, qtModifiers & Qt::KeypadModifier);
    stroke.Char = CharOf(event, stroke.Key, stroke.Modifiers);
    return stroke;
}

TQtKeyRouter::TQtKeyRouter() {
    qApp->installEventFilter(this);
}

TQtKeyRouter::~TQtKeyRouter() {
    if (qApp) qApp->removeEventFilter(this);
}

bool TQtKeyRouter::AppliesTo(QObject* watched) const {
    if (!Filter || Bypassed || !MainWindow || !watched->isWidgetType()) return false;
    if (QApplication::activePopupWidget()) return false; // an open menu takes its own keys
    auto* widget = static_cast<QWidget*>(watched);
    if (qobject_cast<QMenuBar*>(widget) || qobject_cast<QMenu*>(widget)) return false;
    QWidget* window = widget->window();
    if (window != MainWindow) return false;
    // Qt hands a key that a widget ignores on to its parents; only the first receiver, the
    // window's focus widget (or the window itself), counts.
    QWidget* first = window->focusWidget() ? window->focusWidget() : window;
    return widget == first;
}

bool TQtKeyRouter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
    if (!AppliesTo(watched)) return false;
    const auto stroke = TranslateKeyEvent(*static_cast<QKeyEvent*>(event));
    if (!stroke) return false;
    if (type == QEvent::ShortcutOverride) {
        // Taking the override keeps the key from button mnemonics and the menu bar, so that
        // it arrives as a key press for the accelerator table.
        if (!Filter->Wants(*stroke)) return false;
        event->accept();
        return true;
    }
    return Filter->OnKey(*stroke);
}
