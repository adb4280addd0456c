// A read-only display field (the main and memory displays): text in the colours its owner
// answers, never greyed, laid out inside fixed margins. A text too wide for its font is shown
// whole at the largest smaller size that fits, on the baseline of the full size.
#pragma once

#include "platform/qt/qt_text_fit.h"
#include "platform/window.h"

#include <QWidget>

#include <cstdint>

class TQtDisplay : public QWidget {
    Q_OBJECT
public:
    TQtDisplay(int controlId, std::uint32_t style, TWindowEvents& events, QWidget* parent);

    void SetText(const QString& text);
    QString Text() const { return Content; }
    // The area inside the margins where the text is laid out, in the field's coordinates.
    QRect FormattingRect() const;
    // Tells screen readers of the text that changed while their events were held back.
    void HoldEnded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int ControlId;
    std::uint32_t Style;
    TWindowEvents& Events;
    QString Content;
    QString Announced; // what screen readers were last told, while events are held back
    bool Held = false;
    TTextFitter Fitter;
};
