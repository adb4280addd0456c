#include "platform/qt/qt_font_dialog.h"

#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_file_dialogs.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_window.h"

#include <QFontDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

bool TQtFontDialog::ChooseFont(TWindow* owner, TFontSpec& font) {
    auto* window = dynamic_cast<TQtWindow*>(owner);
    const int dpi = ScreenPixelsPerInch();
    QFont initial = FontFromSpec(font);
    // The dialog offers sizes in points.
    if (initial.pixelSize() > 0) initial.setPointSizeF(initial.pixelSize() * 72.0 / dpi);

    QFontDialog dialog(initial, window ? &window->TopLevel() : nullptr);
    dialog.setOption(QFontDialog::DontUseNativeDialog, QtsOwnDialogs());
    // Underline and strike-out are not part of a printer font here.
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
        group->hide();
    // The family the dialog starts on: the face asked for, or the one that serves it when the
    // face is not installed under its own name ("Courier New" is drawn by a look-alike).
    const QString startFamily = dialog.currentFont().family();
    if (dialog.exec() != QDialog::Accepted) return false;

    const QFont chosen = dialog.selectedFont();
    // Only a family the user picked replaces the face; the serving face is for drawing.
    if (chosen.family() != startFamily) font.Face = ToStdString(chosen.family());
    const int pixels = chosen.pointSizeF() > 0
                           ? static_cast<int>(std::lround(chosen.pointSizeF() * dpi / 72.0))
                           : chosen.pixelSize();
    font.Height = -std::max(1, pixels);
    font.Weight = chosen.weight();
    font.Italic = chosen.italic();
    return true;
}

int TQtFontDialog::ScreenPixelsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 0;
    // ChooseFont divides by this value, so it must not be 0.
    return dpi > 0 ? dpi : 96;
}
