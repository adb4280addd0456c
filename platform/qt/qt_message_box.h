// A message box whose Ctrl+C puts its title, text, detailed text and buttons on the clipboard, so
// that a message can be passed on or looked up.
#pragma once

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>

class TQtMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!event->matches(QKeySequence::Copy)) return QMessageBox::keyPressEvent(event);
        const QString rule = QStringLiteral("---------------------------\n");
        QString names;
        for (const QAbstractButton* button : buttons())
            names += QString(button->text()).remove(QLatin1Char('&')) + QStringLiteral("   ");
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(
                rule + windowTitle() + QLatin1Char('\n') + rule + text() + QLatin1Char('\n') +
                rule +
                (detailedText().isEmpty() ? QString() : detailedText() + QLatin1Char('\n') + rule) +
                names + QLatin1Char('\n') + rule);
        event->accept();
    }
};
