// Every window and dialog in every language of the build, on the real toolkit: no text is cut
// in its control, measured with the control's own font and the style's metrics.
#include "app/menu_table.h"
#include "app/templates.h"
#include "core/keypad_ids.h"
#include "macros/macro_dialogs.h"
#include "platform/qt/qt_help_viewer.h"
#include "platform/qt/qt_window.h"
#include "platform/strings.h"
#include "platform/translation.h"
#include "roll/entry_editing.h"
#include "roll/find.h"
#include "roll/notes.h"
#include "tests/qt/recording_events.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Languages() {
    std::vector<std::string> languages = {""}; // English, the measure of the buttons
    std::string list = TAPEWISE_LANGUAGES;
    for (std::size_t at; !list.empty(); list.erase(0, at == std::string::npos ? at : at + 1)) {
        at = list.find(':');
        languages.push_back(list.substr(0, at));
    }
    return languages;
}

QString WithoutMnemonic(QString text) {
    return text.replace(QStringLiteral("&&"), QStringLiteral("\1"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\1'), QLatin1Char('&'));
}

// The room a control's caption lacks, in pixels (0 when it fits), and the size of the font the
// caption is shown in.
struct TFit {
    int Lacking = 0;
    qreal FontSize = 0;
    std::string Text;
};

TFit Measure(QWidget& widget) {
    TFit fit;
    fit.FontSize = QFontInfo(widget.font()).pointSizeF();
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        if (label->pixmap().isNull() && !label->text().isEmpty()) {
            fit.Text = label->text().toStdString();
            const int needed =
                label->fontMetrics().horizontalAdvance(WithoutMnemonic(label->text()));
            fit.Lacking = std::max(0, needed - label->contentsRect().width());
        }
    } else if (qobject_cast<QCheckBox*>(&widget) || qobject_cast<QRadioButton*>(&widget)) {
        // The room the style leaves for the caption beside its box or circle.
        auto* button = qobject_cast<QAbstractButton*>(&widget);
        fit.Text = button->text().toStdString();
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool radio = qobject_cast<QRadioButton*>(&widget) != nullptr;
        const QRect area = button->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
        const int needed = button->fontMetrics().horizontalAdvance(WithoutMnemonic(button->text()));
        fit.Lacking = std::max(0, needed - area.width());
    } else if (auto* button = qobject_cast<QPushButton*>(&widget)) {
        fit.Text = button->text().toStdString();
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect area =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int needed = button->fontMetrics().horizontalAdvance(WithoutMnemonic(button->text()));
        fit.Lacking = std::max(0, needed - area.width());
    } else if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
        if (!group->title().isEmpty()) {
            fit.Text = group->title().toStdString();
            fit.Lacking = std::max(0, group->minimumSizeHint().width() - group->width());
        }
    }
    return fit;
}

// The captions of a window's controls, in the order of its widgets.
std::vector<TFit> Fits(QWidget& top) {
    std::vector<TFit> fits;
    for (QWidget* widget : top.findChildren<QWidget*>()) {
        TFit fit = Measure(*widget);
        if (!fit.Text.empty()) fits.push_back(fit);
    }
    return fits;
}

std::vector<TFit> MainWindowFits() {
    TRecordingEvents events;
    TQtWindow window(Translated(TapewiseTemplate()), nullptr, events);
    // The tax keys show their legends from the start.
    for (int i = 0; i < 3; ++i)
        window.SetText(idTaxA + i, LoadString(strTaxLegendA + i));
    return Fits(window.TopLevel());
}

std::vector<TFit> DialogFits(const TDialogTemplate& tmpl) {
    TRecordingEvents events;
    TQtWindow dialog(nullptr, Translated(tmpl), events);
    return Fits(dialog.TopLevel());
}

// The keys (Alt+letter) of a window's captions, with the captions that take each.
std::map<QKeySequence, std::vector<QString>> MnemonicsOf(QWidget& top) {
    std::map<QKeySequence, std::vector<QString>> keys;
    auto add = [&keys](const QString& text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty()) keys[key].push_back(text);
    };
    for (QAbstractButton* button : top.findChildren<QAbstractButton*>())
        add(button->text());
    for (QMenuBar* bar : top.findChildren<QMenuBar*>())
        for (QAction* action : bar->actions())
            add(action->text());
    return keys;
}

void ExpectMnemonicsOfTheirOwn(QWidget& top, const std::string& where) {
    for (const auto& [key, captions] : MnemonicsOf(top)) {
        if (captions.size() < 2) continue;
        std::string shared;
        for (const QString& caption : captions)
            shared += " \"" + caption.toStdString() + "\"";
        ADD_FAILURE() << where << ": " << key.toString().toStdString() << " is taken by" << shared;
    }
}

// Every window, the help window among them, gives each of its Alt keys to one caption.
TEST(TranslatedWindowsOnQt, EachWindowGivesEachAltKeyToOneCaption) {
    const std::map<std::string, const TDialogTemplate*> dialogs = {
        {"ABOUT", &AboutTemplate()},       {"TAXRATE", &TaxRateTemplate()},
        {"TAXBUTT", &TaxButtonTemplate()}, {"ENTRY", &EntryTemplate()},
        {"NOTES", &NotesTemplate()},       {"FIND", &FindTemplate()},
        {"MACRO", &MacroTemplate()},       {"MMANAGE", &MacroSelectTemplate()},
        {"QUERY", &QueryTemplate()}};
    for (const std::string& language : Languages()) {
        ASSERT_EQ(language.empty() ? "" : UseTranslation(TAPEWISE_LOCALE_DIR, {language}),
                  language);
        TRecordingEvents events;
        const TMenuTemplate menu = Translated(MainMenu());
        TQtWindow main(Translated(TapewiseTemplate()), &menu, events);
        for (int i = 0; i < 3; ++i)
            main.SetText(idTaxA + i, LoadString(strTaxLegendA + i));
        ExpectMnemonicsOfTheirOwn(main.TopLevel(), language + " TAPEWISE");
        for (const auto& [name, tmpl] : dialogs) {
            TQtWindow dialog(nullptr, Translated(*tmpl), events);
            ExpectMnemonicsOfTheirOwn(dialog.TopLevel(), language + " " + name);
        }
        TQtHelpViewer help;
        ExpectMnemonicsOfTheirOwn(help, language + " help window");
    }
    UseCatalogue(std::nullopt);
}

// Set in the runs below, each under one of the styles installed.
bool UnderAnotherStyle() {
    return qEnvironmentVariableIsSet("CAPTION_TEST_STYLE");
}

TEST(TranslatedWindowsOnQt, NoCaptionIsCutAndNoButtonNeedsASmallerFontThanInEnglish) {
    const std::map<std::string, const TDialogTemplate*> dialogs = {
        {"ABOUT", &AboutTemplate()},       {"TAXRATE", &TaxRateTemplate()},
        {"TAXBUTT", &TaxButtonTemplate()}, {"ENTRY", &EntryTemplate()},
        {"NOTES", &NotesTemplate()},       {"FIND", &FindTemplate()},
        {"MACRO", &MacroTemplate()},       {"MMANAGE", &MacroSelectTemplate()},
        {"QUERY", &QueryTemplate()}};
    std::map<std::string, std::vector<TFit>> english;
    for (const std::string& language : Languages()) {
        ASSERT_EQ(language.empty() ? "" : UseTranslation(TAPEWISE_LOCALE_DIR, {language}),
                  language);
        std::map<std::string, std::vector<TFit>> windows = {{"TAPEWISE", MainWindowFits()}};
        for (const auto& [name, tmpl] : dialogs)
            windows[name] = DialogFits(*tmpl);
        if (language.empty()) english = windows;
        for (const auto& [name, fits] : windows) {
            ASSERT_EQ(fits.size(), english[name].size()) << language << " " << name;
            for (std::size_t i = 0; i < fits.size(); ++i) {
                const TFit& fit = fits[i];
                EXPECT_EQ(fit.Lacking, 0) << language << " " << name << ": \"" << fit.Text
                                          << "\" lacks " << fit.Lacking << " px";
                // Buttons fit their captions by making the font smaller: a translation may not
                // need a smaller one than the English caption takes. Measured in the style the
                // tests run in; styles with wider button frames shrink some captions more.
                if (!UnderAnotherStyle()) {
                    EXPECT_GE(fit.FontSize, english[name][i].FontSize)
                        << language << " " << name << ": \"" << fit.Text
                        << "\" needs a smaller font";
                }
            }
        }
    }
    UseCatalogue(std::nullopt);
}

// The same under every style the desktop may set (QT_STYLE_OVERRIDE, a platform theme's
// choice), each in a process of its own: the application's style is fixed at its start.
TEST(TranslatedWindowsOnQt, NoCaptionIsCutUnderAnyInstalledStyle) {
    if (UnderAnotherStyle()) {
        EXPECT_EQ(QApplication::style()->name().toLower(),
                  qEnvironmentVariable("CAPTION_TEST_STYLE").toLower());
        return;
    }
    const QStringList styles = QStyleFactory::keys();
    for (const char* needed : {"Fusion", "Windows", "Adwaita-Dark"})
        EXPECT_TRUE(styles.contains(QString::fromLatin1(needed), Qt::CaseInsensitive))
            << needed << " is not installed";
    for (const QString& style : styles) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_STYLE_OVERRIDE"), style);
        env.insert(QStringLiteral("CAPTION_TEST_STYLE"), style);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=TranslatedWindowsOnQt.*")});
        ASSERT_TRUE(child.waitForFinished(60000)) << style.toStdString();
        const std::string output = QString::fromLocal8Bit(child.readAll()).toStdString();
        EXPECT_EQ(child.exitCode(), 0) << style.toStdString() << "\n" << output;
        EXPECT_NE(output.find("[  PASSED  ] 3 tests"), std::string::npos)
            << style.toStdString() << "\n"
            << output;
    }
}

} // namespace
