#include "platform/qt/qt_display.h"

#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_convert.h"

#include <QAccessible>
#include <QPainter>
#include <QStringList>

namespace {
constexpr int HorizontalMargin = 2;
constexpr int VerticalMargin = 1;
} // namespace

TQtDisplay::TQtDisplay(int controlId, std::uint32_t style, TWindowEvents& events, QWidget* parent)
    : QWidget(parent), ControlId(controlId), Style(style), Events(events) {
    // Painted whole every time: nothing behind it needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void TQtDisplay::SetText(const QString& text) {
    if (text == Content) return;
    const QString before = Content;
    Content = text;
    update();
    // A screen reader speaks each result as it appears.
    if (!ScreenReaderListening()) return;
    if (AccessibleEventsHeld()) {
        if (!Held) Announced = before;
        Held = true;
        return;
    }
    QAccessibleTextUpdateEvent change(this, 0, QString(before).remove(QLatin1Char('\r')),
                                      QString(text).remove(QLatin1Char('\r')));
    Announce(change);
}

void TQtDisplay::HoldEnded() {
    if (!Held) return;
    Held = false;
    if (Announced == Content) return;
    QAccessibleTextUpdateEvent change(this, 0, QString(Announced).remove(QLatin1Char('\r')),
                                      QString(Content).remove(QLatin1Char('\r')));
    Announce(change);
}

QRect TQtDisplay::FormattingRect() const {
    const int frame = (Style & csBorder) ? 1 : 0;
    return rect().adjusted(frame + HorizontalMargin, frame + VerticalMargin,
                           -(frame + HorizontalMargin), -(frame + VerticalMargin));
}

void TQtDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor text = palette().color(QPalette::Active, QPalette::WindowText);
    QColor back = palette().color(QPalette::Active, QPalette::Window);
    if (auto colors = Events.OnControlColor(ControlId)) {
        text = ToQColor(colors->Text);
        back = ToQColor(colors->Background);
    }
    painter.fillRect(rect(), back);
    if (Style & csBorder) {
        painter.setPen(palette().color(QPalette::Active, QPalette::Dark));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

    const QRect box = FormattingRect();
    // Top-aligned like an edit field: a font as tall as the box fills it; its descent may
    // reach into the bottom margin but not beyond the field. A smaller size keeps the full
    // size's baseline, so that figures do not jump up as a number grows.
    QStringList lines = QString(Content).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    if (!(Style & csMultiLine)) lines = QStringList{lines.join(QLatin1Char(' '))};
    const QFont full = font();
    const TTextLines shown(lines, full, Fitter, box.width());
    painter.setPen(text);
    int top = box.top();
    if (!(shown.Font() == full)) top += QFontMetrics(full).ascent() - shown.Ascent();
    const Qt::Alignment align = (Style & csRight)    ? Qt::AlignRight
                                : (Style & csCenter) ? Qt::AlignHCenter
                                                     : Qt::AlignLeft;
    for (int i = 0; i < shown.Count(); ++i) {
        shown.Draw(painter, i, QRectF(box.left(), top, box.width(), shown.Height()), align);
        top += shown.Height();
        if (top > box.bottom()) break;
    }
}
