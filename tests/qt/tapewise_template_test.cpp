// The main window's own template on the real toolkit: every control where its dialog units put
// it, with its caption.
#include "app/menu_table.h"
#include "app/templates.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_window.h"
#include "tests/qt/recording_events.h"

#include <QAbstractButton>
#include <QWidget>

#include <gtest/gtest.h>

TEST(TapewiseTemplateTest, EveryControlLandsAtItsDialogUnitRectangle) {
    TRecordingEvents events;
    const TDialogTemplate& tmpl = TapewiseTemplate();
    TQtWindow window(tmpl, &MainMenu(), events);
    const TDialogUnits units = DialogUnitsOf(TemplateFont("MS Sans Serif", 8));
    int checked = 0;
    for (const TControlTemplate& c : tmpl.Controls) {
        if (c.Id == idStatic) continue;
        QWidget* widget = window.Controls().Widget(c.Id);
        ASSERT_NE(widget, nullptr) << "control " << c.Id;
        const QRect expected(units.X(c.X), units.Y(c.Y), units.X(c.Width), units.Y(c.Height));
        EXPECT_EQ(widget->geometry(), expected) << "control " << c.Id;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(button->text().toStdString(), c.Text) << "control " << c.Id;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 59); // every control of the main window, none left out of the template
}
