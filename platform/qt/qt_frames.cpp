#include "platform/qt/qt_frames.h"

#include "platform/startup_trace.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>

namespace {
void ReportLeftButton(TWindowEvents& events, QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint screen = event->globalPosition().toPoint();
    events.OnLeftButtonDown(screen.x(), screen.y());
}
} // namespace

TQtClientArea::TQtClientArea(TWindowEvents& events, QWidget* parent)
    : QWidget(parent), Events(events) {}

void TQtClientArea::mousePressEvent(QMouseEvent* event) {
    ReportLeftButton(Events, event);
    event->accept();
}

void TQtClientArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (OnResized) OnResized();
}

TQtMainFrame::TQtMainFrame()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint) {}

void TQtMainFrame::closeEvent(QCloseEvent* event) {
    // The owner decides; when it agrees the window is hidden rather than closed by Qt.
    event->ignore();
    if (OnCloseClicked) OnCloseClicked();
}

void TQtMainFrame::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (Painted || !StartupTraced()) return;
    Painted = true;
    TraceStartup("first paint of the window begins");
    // The pixels reach the screen when the paint under way has been flushed.
    QTimer::singleShot(0, [] { TraceStartup("first paint flushed"); });
}

TQtDialogFrame::TQtDialogFrame(TWindowEvents& events, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      Events(events) {}

void TQtDialogFrame::reject() {
    // QDialog's Esc and close go through here; the dialog's logic decides whether it ends.
    if (OnCancel) OnCancel();
}

void TQtDialogFrame::keyPressEvent(QKeyEvent* event) {
    const bool plain = !(event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!plain) break;
        if (OnEnter) OnEnter();
        event->accept();
        return;
    case Qt::Key_Escape:
        if (!plain) break;
        reject();
        event->accept();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event); // not QDialog's: it has its own default button rules
}

void TQtDialogFrame::mousePressEvent(QMouseEvent* event) {
    ReportLeftButton(Events, event);
    event->accept();
}
