// Keystrokes from Qt's key events, and the application-wide filter that gives the main
// window's accelerator table the first look at them.
#pragma once

#include "platform/keys.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class QKeyEvent;
class TKeyFilter;

// The keystroke a key event stands for; none for a modifier key pressed alone.
std::optional<TKeyStroke> TranslateKeyEvent(const QKeyEvent& event);

class TQtKeyRouter : public QObject {
    Q_OBJECT
public:
    TQtKeyRouter();
    ~TQtKeyRouter() override;

    void SetFilter(TKeyFilter* filter) { Filter = filter; }
    // Only keys meant for this window go through the filter; dialogs get theirs untouched.
    void SetMainWindow(QWidget* window) { MainWindow = window; }
    // While set, every key goes straight to the widgets.
    void SetBypassed(bool bypassed) { Bypassed = bypassed; }
    bool IsBypassed() const { return Bypassed; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool AppliesTo(QObject* watched) const;

    TKeyFilter* Filter = nullptr;
    QPointer<QWidget> MainWindow;
    bool Bypassed = false;
};
