// The top-level widgets a window template is built in: the main window's frame with its
// menu bar and client area, and the frame of a modal dialog.
#pragma once

#include "platform/window.h"

#include <QDialog>
#include <QWidget>

#include <functional>

// The template's area; clicks that land on no control are the window's own.
class TQtClientArea : public QWidget {
public:
    TQtClientArea(TWindowEvents& events, QWidget* parent);
    // After every change of size.
    std::function<void()> OnResized;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TWindowEvents& Events;
};

class TQtMainFrame : public QWidget {
public:
    TQtMainFrame();
    // Asked when the title bar's close button or the window manager closes the window.
    std::function<void()> OnCloseClicked;

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool Painted = false;
};

class TQtDialogFrame : public QDialog {
public:
    TQtDialogFrame(TWindowEvents& events, QWidget* owner);
    // Enter, when no focused control takes it: the default button.
    std::function<void()> OnEnter;
    // Esc and the title bar's close button: button 2, as far as it is enabled.
    std::function<void()> OnCancel;

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TWindowEvents& Events;
};
