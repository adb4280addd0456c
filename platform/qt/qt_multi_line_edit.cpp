#include "platform/qt/qt_multi_line_edit.h"

#include <QKeyEvent>
#include <QTextCursor>

namespace {
// Length as the old field counted it: a line break is CR and LF.
qsizetype CountedLength(const QString& text) {
    return text.size() + text.count(QLatin1Char('\n'));
}
} // namespace

TQtMultiLineEdit::TQtMultiLineEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &TQtMultiLineEdit::EnforceLimit);
}

void TQtMultiLineEdit::SetLimit(int limit) {
    Limit = limit > 0 ? limit : 0;
    EnforceLimit();
}

void TQtMultiLineEdit::SetText(const QString& text) {
    setPlainText(QString(text).remove(QLatin1Char('\r')));
}

QString TQtMultiLineEdit::Text() const {
    return toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void TQtMultiLineEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (WantReturn || (event->modifiers() & Qt::ControlModifier)) {
            insertPlainText(QStringLiteral("\n"));
            event->accept();
        } else {
            event->ignore(); // on to the dialog, which clicks its default button
        }
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TQtMultiLineEdit::EnforceLimit() {
    if (Limit == 0) return;
    const QString text = toPlainText();
    qsizetype excess = CountedLength(text) - Limit;
    if (excess <= 0) return;
    // Take back what was just typed or pasted: the characters before the cursor.
    QTextCursor cursor = textCursor();
    int end = cursor.position();
    int start = end;
    while (excess > 0 && start > 0) {
        excess -= text.at(start - 1) == QLatin1Char('\n') ? 2 : 1;
        --start;
    }
    // Nothing left before the cursor (the text was set whole): cut the end instead.
    if (excess > 0) {
        end = static_cast<int>(text.size());
        start = end;
        excess = CountedLength(text) - Limit;
        while (excess > 0 && start > 0) {
            excess -= text.at(start - 1) == QLatin1Char('\n') ? 2 : 1;
            --start;
        }
    }
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
}
