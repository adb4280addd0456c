/*
 * Builds the child widgets of one window from a dialog template and lets the window's owner read,
 * change and measure them by control id. The constructor counts the template's groups, creates and
 * places each widget, then fits captions, sets the tab stops and links names for screen readers;
 * each of these steps uses what the one before left. Controls keeps one entry per template
 * control, in template order, and both lookup by id and naming rest on it. Clicks, typed
 * characters and focus changes go back through Events, partly by signals and partly by an event
 * filter on fields and some radio buttons.
 */
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_shared_style.h"

#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_display.h"
#include "platform/qt/qt_list.h"
#include "platform/qt/qt_multi_line_edit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

namespace {

// In QChar units, as QLineEdit counts. SetTextLimit falls back to it for a one-line field when the
// limit given is zero or less.
constexpr int DefaultTextLimit = 32767;
// Kept free on each side of a caption, so its ink never touches the edge of its area.
constexpr int CaptionGap = 1;

// Static texts show "&" as a mnemonic mark; they have no key of their own, so drop it.
QString WithoutMnemonic(const QString& text) {
    // Works as a one-pass copy: "Save && &Quit" becomes "Save & Quit", and a lone "&" at the very
    // end is dropped.
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Steps over the mark and copies the character after it unread, so the second "&" of a
        // pair survives as text and is not taken for a mark of its own.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        else if (text[i] == QLatin1Char('&'))
            continue;
        plain += text[i];
    }
    return plain;
}

// Gives the horizontal part only; callers add the vertical one. With both bits set, csRight wins
// over csCenter.
Qt::Alignment TextAlignment(std::uint32_t style) {
    if (style & csRight) return Qt::AlignRight;
    if (style & csCenter) return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

// A narrow gap between the circle and the text, and a circle no taller than a line of the
// caption, so that captions such as "A" fit the 15-unit buttons of the templates whatever
// style the desktop sets (some draw circles wider than the whole button).
class TNarrowRadioStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_RadioButtonLabelSpacing) return 2;
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        // Width and height are capped by the same line height, so a square circle stays square: 20
        // by 20 with a 16-pixel line becomes 16 by 16. Without a widget or an option there is no
        // font to go by, and the style's value stands.
        if (metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight) {
            const int line = widget   ? widget->fontMetrics().height()
                             : option ? option->fontMetrics.height()
                                      : value;
            return std::min(value, line);
        }
        return value;
    }
    // Styles that place their circle by a size of their own are given the same room.
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override {
        if (element != SE_RadioButtonIndicator && element != SE_RadioButtonContents &&
            element != SE_RadioButtonFocusRect && element != SE_RadioButtonClickRect)
            return QProxyStyle::subElementRect(element, option, widget);
        // The layout is worked out left to right and mirrored at the end. For a button 30 wide and
        // 20 high with a 13-pixel circle, the circle lies at x 0, y 3; its right() is 12, so with
        // the gap of 2 the text starts at 15 and is 15 wide.
        const QRect all = option->rect;
        const int width = pixelMetric(PM_ExclusiveIndicatorWidth, option, widget);
        const int height = pixelMetric(PM_ExclusiveIndicatorHeight, option, widget);
        const QRect circle(all.x(), all.y() + (all.height() - height) / 2, width, height);
        const int textLeft =
            circle.right() + 1 + pixelMetric(PM_RadioButtonLabelSpacing, option, widget);
        const QRect text(textLeft, all.y(), all.right() - textLeft + 1, all.height());
        switch (element) {
        case SE_RadioButtonIndicator:
            // visualRect mirrors the rectangle within the button for right-to-left layouts and
            // leaves it alone otherwise.
            return visualRect(option->direction, all, circle);
        case SE_RadioButtonClickRect:
            return all;
        default:
            return visualRect(option->direction, all, text);
        }
    }
    // Drawn in those places, as the common style draws a radio button: some styles draw it
    // in places of their own.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // The cast gives null for an option of another type; such calls, and every other element,
        // go to the base style.
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (element != CE_RadioButton || !button)
            return QProxyStyle::drawControl(element, option, painter, widget);
        QStyleOptionButton part = *button;
        part.rect = subElementRect(SE_RadioButtonIndicator, option, widget);
        drawPrimitive(PE_IndicatorRadioButton, &part, painter, widget);
        part.rect = subElementRect(SE_RadioButtonContents, option, widget);
        // This calls the same method again, but with the label element, which the test at the top
        // hands to the base style, so it does not recurse further.
        drawControl(CE_RadioButtonLabel, &part, painter, widget);
        if (button->state & State_HasFocus) {
            QStyleOptionFocusRect focus;
            // Only the common part (state, direction, palette, font) is taken over from the
            // button; the rectangle is replaced on the next line.
            focus.QStyleOption::operator=(*button);
            focus.rect = subElementRect(SE_RadioButtonFocusRect, option, widget);
            drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
        }
    }
};

// Such an edit is made as a TQtDisplay instead of a field. Here csDisabled is part of the mark, so
// the constructor must not disable the widget because of it.
bool IsDisplay(const TControlTemplate& control) {
    return control.Kind == TControlKind::Edit && (control.Style & csReadOnly) &&
           (control.Style & csDisabled);
}

// The label must have its final size before this is called, because the picture is scaled to that
// size once and not again when the label is resized. A name without a picture leaves the label
// empty.
void ShowIcon(QLabel& label, const std::string& name) {
    const QPixmap picture = TQtCanvas::Bitmap(name);
    if (picture.isNull()) {
        label.clear();
        return;
    }
    // The picture fills the template's square, whatever size it was drawn at.
    label.setPixmap(picture.scaled(label.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

TQtControls::TQtControls(QWidget& parent, const TDialogTemplate& tmpl, TWindowEvents& events)
    : Parent(parent), Events(events), DialogUnits(DialogUnitsOf(parent.font())) {
    // Groups as the old dialogs had them: a control marked csGroup starts the next one.
    int group = 0;
    // Group 0 takes the controls before the first csGroup. Groups and TabGroups grow together and
    // share one index; an entry of Groups stays null until the group's first radio button is made.
    Groups.push_back(nullptr);
    TabGroups.push_back(false);
    for (const TControlTemplate& control : tmpl.Controls) {
        if (control.Style & csGroup) {
            ++group;
            Groups.push_back(nullptr);
            TabGroups.push_back(false);
        }
        // Found out in a pass of its own, because Create asks it for each radio button and the one
        // with csTabStop may come later in its group than others.
        if (control.Kind == TControlKind::RadioButton && (control.Style & csTabStop))
            TabGroups[group] = true;
    }

    InstallAccessibleInterfaces();
    group = 0;
    Controls.reserve(tmpl.Controls.size());
    for (const TControlTemplate& control : tmpl.Controls) {
        // Must count exactly as the first pass did, or the index would point at another group's
        // entries.
        if (control.Style & csGroup) ++group;
        QWidget* widget = Create(control, group);
        // Placed before anything else: ShowIcon scales to the label's size, and FitCaption later
        // measures the button's width.
        widget->setGeometry(PixelRect(control.X, control.Y, control.Width, control.Height));
        if (control.Kind == TControlKind::Icon)
            ShowIcon(*static_cast<QLabel*>(widget), control.Text);
        if ((control.Style & csDisabled) && !IsDisplay(control)) widget->setEnabled(false);
        if (control.Style & csHidden) widget->hide();
        if (const std::string name = tmpl.AccessibleName(control.Id); !name.empty())
            widget->setAccessibleName(ToQString(name));
        // Each template control gets an entry, in order, so index i means the same control in both
        // lists. The font is stored before any caption is fitted, which keeps the unshrunken one
        // as the starting point for later fits.
        Controls.push_back(
            TControl{control.Id, control.Kind, control.Style, widget, widget->font(), group});
    }
    for (const TControl& control : Controls) {
        // Group boxes only frame the others and must not take their clicks.
        if (control.Kind == TControlKind::GroupBox) control.Widget->lower();
        FitCaption(control);
    }
    // Has to wait until every radio button is in its group, since the choice of the tab stop looks
    // at the whole group.
    for (int g = 0; g < static_cast<int>(Groups.size()); ++g)
        UpdateRovingTabStop(g);
    NameForScreenReaders(tmpl);
}

// Pairs template and widgets by index, so it relies on Controls matching tmpl.Controls one to one.
void TQtControls::NameForScreenReaders(const TDialogTemplate& tmpl) {
    // Compares in template units, edges included: a box at X 10 with width 100 holds a control at
    // X 20 with width 90, as both end at 110, but not one with width 91.
    const auto inside = [](const TControlTemplate& inner, const TControlTemplate& outer) {
        return inner.X >= outer.X && inner.Y >= outer.Y &&
               inner.X + inner.Width <= outer.X + outer.Width &&
               inner.Y + inner.Height <= outer.Y + outer.Height;
    };
    for (std::size_t i = 0; i < tmpl.Controls.size(); ++i) {
        const TControlTemplate& control = tmpl.Controls[i];
        // A label just before a field names it, as the old dialogs read.
        if (i > 0 && tmpl.Controls[i - 1].Kind == TControlKind::Static &&
            (control.Kind == TControlKind::Edit || control.Kind == TControlKind::List) &&
            tmpl.AccessibleName(control.Id).empty()) {
            // A field with an accessible name of its own in the template does not get here, so
            // that name is not competing with the label's.
            auto* label = qobject_cast<QLabel*>(Controls[i - 1].Widget.data());
            if (label) label->setBuddy(Controls[i].Widget);
        }
        // Radio buttons within a named group box are read as its group.
        if (control.Kind != TControlKind::GroupBox ||
            (tmpl.AccessibleName(control.Id).empty() && control.Text.empty()))
            continue;
        for (std::size_t j = 0; j < tmpl.Controls.size(); ++j)
            if (tmpl.Controls[j].Kind == TControlKind::RadioButton &&
                inside(tmpl.Controls[j], control) && Controls[j].Widget)
                SetAccessibleGroup(*Controls[j].Widget, *Controls[i].Widget);
    }
}

// The widgets become children of Parent, which deletes them. The handlers capture the id, not the
// widget, and use this object as their context, so Qt drops the connections when it goes.
QWidget* TQtControls::Create(const TControlTemplate& control, int group) {
    const int id = control.Id;
    const QString text = ToQString(control.Text);
    switch (control.Kind) {
    case TControlKind::PushButton:
    case TControlKind::DefaultButton: {
        auto* button = new QPushButton(text, &Parent);
        // In a QDialog, Qt makes push buttons auto-default, and one with the focus would then take
        // Enter from the template's default button.
        button->setAutoDefault(false);
        button->setDefault(control.Kind == TControlKind::DefaultButton);
        // Buttons do not take the focus, unless they are tab stops.
        button->setFocusPolicy((control.Style & csTabStop)   ? Qt::StrongFocus
                               : (control.Style & csTabOnly) ? Qt::TabFocus
                                                             : Qt::NoFocus);
        connect(button, &QPushButton::clicked, this,
                [this, id] { Events.OnControl(id, nfClicked); });
        return button;
    }
    case TControlKind::CheckBox: {
        auto* box = new QCheckBox(text, &Parent);
        box->setFocusPolicy((control.Style & csTabStop) ? Qt::StrongFocus : Qt::NoFocus);
        connect(box, &QCheckBox::clicked, this, [this, id] { Events.OnControl(id, nfClicked); });
        return box;
    }
    case TControlKind::RadioButton: {
        auto* radio = new QRadioButton(text, &Parent);
        radio->setStyle(SharedProxyStyle<TNarrowRadioStyle>());
        // All radio buttons share one parent, and Qt's automatic exclusion would treat them as a
        // single set. The QButtonGroup keeps each template group exclusive by itself.
        radio->setAutoExclusive(false);
        // UpdateRovingTabStop later gives one button of a tab group a focus policy; in a group
        // without csTabStop all of them stay out of the focus.
        radio->setFocusPolicy(Qt::NoFocus);
        if (!Groups[group]) {
            Groups[group] = new QButtonGroup(this);
            Groups[group]->setExclusive(true);
        }
        Groups[group]->addButton(radio);
        // clicked comes from the user or from click(), not from setChecked(), so a change made
        // through SetChecked is not reported, while the arrow keys, which use click(), are.
        connect(radio, &QRadioButton::clicked, this,
                [this, id] { Events.OnControl(id, nfClicked); });
        if (TabGroups[group]) {
            // toggled, unlike clicked, also comes when the program changes the check mark, so the
            // tab stop follows both ways.
            connect(radio, &QRadioButton::toggled, this,
                    [this, group] { UpdateRovingTabStop(group); });
            radio->installEventFilter(this);
        }
        return radio;
    }
    case TControlKind::GroupBox: {
        auto* box = new QGroupBox(WithoutMnemonic(text), &Parent);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
        return box;
    }
    case TControlKind::Edit:
        return CreateEdit(control);
    case TControlKind::Static: {
        auto* label = new QLabel(WithoutMnemonic(text), &Parent);
        // Left to itself, QLabel guesses the format, and a text that looks like HTML would be
        // shown as markup.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(TextAlignment(control.Style) | Qt::AlignTop);
        label->setWordWrap(true);
        return label;
    }
    case TControlKind::Icon: {
        auto* label = new QLabel(&Parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case TControlKind::List:
        return new TQtList(id, control.Style, Events, &Parent);
    }
    // For a kind the switch does not know. A plain widget still fills the entry, which keeps the
    // indexes of Controls and the template in step.
    return new QWidget(&Parent);
}

// A display returns early and gets neither a focus policy nor the event filter from here, so
// eventFilter reports no typing or focus for it.
QWidget* TQtControls::CreateEdit(const TControlTemplate& control) {
    if (IsDisplay(control)) {
        auto* display = new TQtDisplay(control.Id, control.Style, Events, &Parent);
        display->SetText(ToQString(control.Text));
        // A display only shows: a click on it goes to the window beneath.
        display->setAttribute(Qt::WA_TransparentForMouseEvents);
        return display;
    }
    QWidget* edit = nullptr;
    if (control.Style & csMultiLine) {
        auto* multi = new TQtMultiLineEdit(&Parent);
        multi->SetText(ToQString(control.Text));
        multi->setReadOnly(control.Style & csReadOnly);
        multi->SetWantReturn(control.Style & csWantReturn);
        multi->setVerticalScrollBarPolicy((control.Style & csVScroll) ? Qt::ScrollBarAsNeeded
                                                                      : Qt::ScrollBarAlwaysOff);
        multi->setFrameStyle((control.Style & csBorder) ? (QFrame::Box | QFrame::Plain)
                                                        : QFrame::NoFrame);
        edit = multi;
    } else {
        auto* line = new QLineEdit(ToQString(control.Text), &Parent);
        line->setAlignment(TextAlignment(control.Style) | Qt::AlignVCenter);
        line->setReadOnly(control.Style & csReadOnly);
        line->setFrame(control.Style & csBorder);
        line->setMaxLength(DefaultTextLimit);
        edit = line;
    }
    // A field that is no tab stop can still be clicked into; Tab passes it by.
    edit->setFocusPolicy((control.Style & csTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
    // The filter is what brings the field's typed characters and focus changes to Events.
    edit->installEventFilter(this);
    return edit;
}

// With duplicate ids the first in template order wins. The result points into Controls and is null
// for an unknown id or an entry without a widget.
const TQtControls::TControl* TQtControls::Find(int id) const {
    for (const TControl& control : Controls)
        if (control.Id == id && control.Widget) return &control;
    return nullptr;
}

// Callers may pass the result straight to qobject_cast, which turns null into null.
QWidget* TQtControls::Widget(int id) const {
    const TControl* control = Find(id);
    return control ? control->Widget.data() : nullptr;
}

// The kind is checked first because the cast itself checks nothing; Create makes a TQtList for
// this kind.
TQtList* TQtControls::List(int id) const {
    const TControl* control = Find(id);
    return control && control->Kind == TControlKind::List
               ? static_cast<TQtList*>(control->Widget.data())
               : nullptr;
}

QRect TQtControls::PixelRect(int x, int y, int width, int height) const {
    return QRect(DialogUnits.X(x), DialogUnits.Y(y), DialogUnits.X(width), DialogUnits.Y(height));
}

// The order of the tests matters: an icon is a QLabel too, and its text is the name of a picture,
// so it must be caught before the label case. Buttons keep their "&", which is a working key
// there, while group boxes and labels lose it. A widget of any other type stores the text as its
// window title, where Text finds it again.
void TQtControls::SetText(int id, const std::string& text) {
    const TControl* control = Find(id);
    if (!control) return;
    QWidget* widget = control->Widget;
    const QString value = ToQString(text);
    if (auto* display = qobject_cast<TQtDisplay*>(widget))
        display->SetText(value);
    else if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->setText(value);
    else if (auto* multi = qobject_cast<TQtMultiLineEdit*>(widget))
        multi->SetText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(value);
        FitCaption(*control);
    } else if (auto* box = qobject_cast<QGroupBox*>(widget))
        box->setTitle(WithoutMnemonic(value));
    else if (control->Kind == TControlKind::Icon)
        ShowIcon(*static_cast<QLabel*>(widget), text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(WithoutMnemonic(value));
    else
        widget->setWindowTitle(value);
}

// Returns what the widget holds, which may differ from what SetText was given: a label set to
// "&Name" gives "Name", a button set to "&OK" gives "&OK". An unknown id gives an empty string.
std::string TQtControls::Text(int id) const {
    QWidget* widget = Widget(id);
    if (!widget) return {};
    if (auto* display = qobject_cast<TQtDisplay*>(widget)) return ToStdString(display->Text());
    if (auto* line = qobject_cast<QLineEdit*>(widget)) return ToStdString(line->text());
    if (auto* multi = qobject_cast<TQtMultiLineEdit*>(widget)) return ToStdString(multi->Text());
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return ToStdString(button->text());
    if (auto* box = qobject_cast<QGroupBox*>(widget)) return ToStdString(box->title());
    if (auto* label = qobject_cast<QLabel*>(widget)) return ToStdString(label->text());
    return ToStdString(widget->windowTitle());
}

// QLineEdit cuts text it already holds down to a smaller limit. A multi-line field gets the number
// as it is, zero and below included; other controls are left alone.
void TQtControls::SetTextLimit(int id, int limit) {
    QWidget* widget = Widget(id);
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->setMaxLength(limit > 0 ? limit : DefaultTextLimit);
    else if (auto* multi = qobject_cast<TQtMultiLineEdit*>(widget))
        multi->SetLimit(limit);
}

void TQtControls::SetChecked(int id, bool checked) {
    const TControl* control = Find(id);
    if (!control) return;
    auto* button = qobject_cast<QAbstractButton*>(control->Widget.data());
    // Plain push buttons cannot hold a check mark, so the call does nothing for them.
    if (!button || !button->isCheckable()) return;
    QButtonGroup* group = button->group();
    if (!checked && group && group->exclusive()) {
        // An exclusive group refuses to be left with nothing checked; allow it for a moment.
        group->setExclusive(false);
        // In a tab group this runs UpdateRovingTabStop through toggled, and with nothing checked
        // any more the tab stop falls back to the group's first button.
        button->setChecked(false);
        group->setExclusive(true);
        return;
    }
    button->setChecked(checked);
}

bool TQtControls::IsChecked(int id) const {
    auto* button = qobject_cast<QAbstractButton*>(Widget(id));
    return button && button->isChecked();
}

// Changes only the look: setDown sends no click, so Events hears nothing of it.
void TQtControls::SetPressed(int id, bool pressed) {
    auto* button = qobject_cast<QAbstractButton*>(Widget(id));
    if (!button) return;
    button->setDown(pressed);
    button->repaint(); // shown now, not at the next turn of the event loop
}

void TQtControls::SetControlFont(int id, const TFontSpec& font) {
    QWidget* widget = Widget(id);
    if (!widget) return;
    widget->setFont(FontFromSpec(font));
    widget->update();
}

// The area the text is laid out in, in the control's own coordinates and without frame and
// margins. Controls that are not fields or displays give their whole rectangle, an unknown id an
// empty default.
TRect TQtControls::FormattingRect(int id) const {
    QWidget* widget = Widget(id);
    if (!widget) return {};
    if (auto* display = qobject_cast<TQtDisplay*>(widget))
        return ToTRect(display->FormattingRect());
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        // QLineEdit keeps its own filling of this option protected, so the same values are set up
        // here by hand for the style to work from.
        QStyleOptionFrame option;
        option.initFrom(line);
        option.rect = line->contentsRect();
        option.lineWidth =
            line->hasFrame()
                ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line)
                : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        QRect box = line->style()->subElementRect(QStyle::SE_LineEditContents, &option, line);
        box = box.marginsRemoved(line->textMargins());
        constexpr int lineEditMargin = 2; // QLineEdit's own space beside the text
        // Taken off at the sides only: contents from x 4 with width 92 become x 6 with width 88.
        return ToTRect(box.adjusted(lineEditMargin, 0, -lineEditMargin, 0));
    }
    if (auto* multi = qobject_cast<TQtMultiLineEdit*>(widget)) {
        // The viewport already leaves out the frame and a visible scroll bar; the document's
        // margin comes off on all four sides. A viewport of 100 by 40 at (1, 1) with a margin of 4
        // gives 92 by 32 at (5, 5).
        const int margin = static_cast<int>(multi->document()->documentMargin());
        return ToTRect(multi->viewport()->geometry().adjusted(margin, margin, -margin, -margin));
    }
    return ToTRect(widget->rect());
}

// Measures as one line in the font the control was created with, not in one shrunk by FitCaption,
// and in the window's font for an unknown id.
TSize TQtControls::MeasureText(int id, const std::string& text) const {
    const TControl* control = Find(id);
    const QFontMetrics metrics(control ? control->DefaultFont : Parent.font());
    return TSize{metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}

void TQtControls::PasteInto(int id) {
    QWidget* widget = Widget(id);
    // May block for up to ClipboardWaitMs. It is read before the field is cleared, and an empty or
    // late answer leaves the field empty, not with its old text.
    const QString clip = ClipboardText();
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->clear();
        // A one-line field takes the first line only, and no more than its limit.
        QString first = clip;
        const qsizetype end = first.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        // "12\r\n34" is cut at index 2 and leaves "12"; text without a line break stays whole.
        if (end >= 0) first.truncate(end);
        line->insert(first);
    } else if (auto* multi = qobject_cast<TQtMultiLineEdit*>(widget)) {
        multi->clear();
        // Line breaks are kept as "\n" alone, so "a\r\nb" goes in as "a\nb".
        multi->insertPlainText(QString(clip).remove(QLatin1Char('\r')));
    }
}

// Goes by the template kind alone, so a hidden or disabled button counts as well; 0 means there is
// none.
int TQtControls::DefaultButton() const {
    for (const TControl& control : Controls)
        if (control.Kind == TControlKind::DefaultButton) return control.Id;
    return 0;
}

// Each fit starts from DefaultFont, not from the button's present font, so a short caption set
// after a long one gets its full size back.
void TQtControls::FitCaption(const TControl& control) {
    if (control.Kind != TControlKind::PushButton && control.Kind != TControlKind::DefaultButton)
        return;
    auto* button = qobject_cast<QAbstractButton*>(control.Widget.data());
    if (!button) return;
    // The style draws the caption centred in the button's contents area, clipped to it.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect area =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // Measured without the "&", which takes no room on the button. A contents area 60 wide leaves
    // 58 for the text.
    const QFont font = CaptionFitter.Fit(control.DefaultFont, WithoutMnemonic(button->text()),
                                         area.width() - 2 * CaptionGap);
    // Setting a font makes the button work out its size and redraw, so an unchanged one is not set
    // again.
    if (!(button->font() == font)) button->setFont(font);
}

// With buttons A, B and C and B checked, B gets StrongFocus and A and C get NoFocus. Groups
// without a csTabStop radio button, or without any radio button, are left as they are.
void TQtControls::UpdateRovingTabStop(int group) {
    if (group < 0 || group >= static_cast<int>(Groups.size()) || !TabGroups[group] ||
        !Groups[group])
        return;
    // Tab reaches a radio group once, at its checked button (the first when none is).
    const QList<QAbstractButton*> buttons = Groups[group]->buttons();
    QAbstractButton* stop = Groups[group]->checkedButton();
    if (!stop && !buttons.isEmpty()) stop = buttons.first();
    bool focusInGroup = false;
    for (QAbstractButton* button : buttons) {
        focusInGroup = focusInGroup || button->hasFocus();
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::NoFocus);
    }
    // The focus follows the check mark only if it was already in the group; a change made while
    // the user is in another control does not pull it away.
    if (focusInGroup && stop && !stop->hasFocus()) stop->setFocus(Qt::OtherFocusReason);
}

void TQtControls::MoveInGroup(QAbstractButton& from, int step) {
    QButtonGroup* group = from.group();
    if (!group) return;
    const QList<QAbstractButton*> buttons = group->buttons();
    const qsizetype count = buttons.size();
    qsizetype at = buttons.indexOf(&from);
    // Tries every other button at most once and stops short of the starting one, so a group with
    // no other usable button is left unchanged.
    for (qsizetype tries = 1; tries < count; ++tries) {
        // Adding count keeps the sum from going negative: with 3 buttons, step -1 from 0 gives 2,
        // and step 1 from 2 gives 0.
        at = (at + step + count) % count;
        QAbstractButton* next = buttons[at];
        if (next->isEnabled() && !next->isHidden()) {
            // click() checks the button and reports nfClicked as a mouse click would. If the
            // button was checked already, toggled does not come, so the focus is set explicitly
            // afterwards.
            next->click();
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Returns true when the owner took the character; eventFilter then swallows the key and the field
// does not insert it. Pasted text does not come this way.
bool TQtControls::OfferTypedChar(QObject* watched, const QKeyEvent& event) {
    // Counted in code points, so a character that takes two QChars still counts as one. Keys
    // without text, such as the arrows, give none and are not offered.
    const QList<uint> chars = event.text().toUcs4();
    if (chars.size() != 1) return false;
    const char32_t typed = chars[0];
    // Only what the field would insert: no control codes, nothing typed with Ctrl or Alt.
    if (typed < 0x20 || typed == 0x7f ||
        (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    for (const TControl& control : Controls)
        if (control.Widget == watched && control.Kind == TControlKind::Edit)
            return Events.OnEditChar(control.Id, typed);
    return false;
}

// Sees events before the watched widget does; returning true keeps them from it. Focus events are
// always passed on.
bool TQtControls::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const auto* focus = static_cast<QFocusEvent*>(event);
        // A menu or popup opening over a field leaves the focus where it was.
        if (focus->reason() != Qt::PopupFocusReason) {
            for (const TControl& control : Controls) {
                // Radio buttons of tab groups are watched as well, but their focus changes are not
                // reported.
                if (control.Widget != watched || control.Kind != TControlKind::Edit) continue;
                const bool gained = event->type() == QEvent::FocusIn;
                if (gained && !SelectedOnFirstFocus && qobject_cast<QDialog*>(&Parent)) {
                    // A dialog opens with the text of its first field selected.
                    SelectedOnFirstFocus = true;
                    // Queued so that the selection is made after the field has handled this focus
                    // event itself. A multi-line field that comes first uses up the one chance
                    // without being selected.
                    if (auto* line = qobject_cast<QLineEdit*>(watched))
                        QMetaObject::invokeMethod(line, &QLineEdit::selectAll,
                                                  Qt::QueuedConnection);
                }
                Events.OnFocusChange(control.Id, gained);
                break;
            }
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        if (OfferTypedChar(watched, *static_cast<QKeyEvent*>(event))) return true;
        auto* radio = qobject_cast<QRadioButton*>(watched);
        if (!radio) return false;
        // The arrows are swallowed even when MoveInGroup finds no button to go to; otherwise Qt's
        // own arrow handling for buttons would act on them.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            MoveInGroup(*radio, -1);
            return true;
        case Qt::Key_Right:
        case Qt::Key_Down:
            MoveInGroup(*radio, 1);
            return true;
        default:
            return false;
        }
    }
    return false;
}
