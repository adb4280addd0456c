// Conversions between the platform's plain values and Qt's.
#pragma once

#include "platform/translation.h"
#include "platform/types.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <string>
#include <string_view>

// Texts travel as UTF-8 everywhere outside this layer.
inline QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
// The user's text for one of this layer's own; "%1" and the like are kept for QString::arg.
inline QString QtTr(std::string_view english) {
    return ToQString(Tr(english));
}
inline std::string ToStdString(const QString& text) {
    return text.toUtf8().toStdString();
}

inline QColor ToQColor(TColor color) {
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}
inline TColor ToTColor(const QColor& color) {
    return Rgb(color.red(), color.green(), color.blue());
}

// TRect is right and bottom exclusive, as QRect's width and height are.
inline QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}
inline TRect ToTRect(const QRect& r) {
    return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
