// The controls of a window template, built as widgets on a parent and addressed by number.
#pragma once

#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_text_fit.h"
#include "platform/window.h"

#include <QFont>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QKeyEvent;
class QWidget;
class TQtList;

class TQtControls : public QObject {
    Q_OBJECT
public:
    struct TControl {
        int Id = 0;
        TControlKind Kind = TControlKind::PushButton;
        std::uint32_t Style = 0;
        QPointer<QWidget> Widget;
        QFont DefaultFont;
        int Group = 0; // radio buttons: the group they are exclusive within
    };

    // Lays out every control of the template on parent, in template order (also the Tab
    // order), with geometry in the dialog units of the parent's font.
    TQtControls(QWidget& parent, const TDialogTemplate& tmpl, TWindowEvents& events);

    const TControl* Find(int id) const;
    QWidget* Widget(int id) const;
    TQtList* List(int id) const;
    const std::vector<TControl>& All() const { return Controls; }
    const TDialogUnits& Units() const { return DialogUnits; }
    // The pixel rectangle of a template rectangle on the parent.
    QRect PixelRect(int x, int y, int width, int height) const;

    void SetText(int id, const std::string& text);
    std::string Text(int id) const;
    void SetTextLimit(int id, int limit);
    void SetChecked(int id, bool checked);
    bool IsChecked(int id) const;
    void SetPressed(int id, bool pressed);
    void SetControlFont(int id, const TFontSpec& font);
    TRect FormattingRect(int id) const;
    TSize MeasureText(int id, const std::string& text) const;
    void PasteInto(int id);
    // The default button's number, 0 when the template has none.
    int DefaultButton() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* Create(const TControlTemplate& control, int group);
    // Labels for fields, groups for radio buttons, as screen readers read them.
    void NameForScreenReaders(const TDialogTemplate& tmpl);
    QWidget* CreateEdit(const TControlTemplate& control);
    // A push button's caption too wide for it is shown whole at a smaller size.
    void FitCaption(const TControl& control);
    void UpdateRovingTabStop(int group);
    void MoveInGroup(QAbstractButton& from, int step);
    // Offers a character typed into an edit field to the owner; true when it took it.
    bool OfferTypedChar(QObject* watched, const QKeyEvent& event);

    QWidget& Parent;
    TWindowEvents& Events;
    TDialogUnits DialogUnits;
    std::vector<TControl> Controls;
    std::vector<QButtonGroup*> Groups; // by group number, null where a group has no radio
    std::vector<bool> TabGroups;       // groups whose radio buttons are reached with Tab
    bool SelectedOnFirstFocus = false;
    TTextFitter CaptionFitter;
};
