// An editable multi-line text field. Its text has CR LF line breaks, as the old edit fields
// gave, and its limit counts each break as two characters. Enter is left to the dialog
// (its default button) unless the field wants it; Ctrl+Enter starts a new line.
#pragma once

#include <QPlainTextEdit>

class TQtMultiLineEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TQtMultiLineEdit(QWidget* parent);

    void SetLimit(int limit);
    // Enter starts a new line, as Ctrl+Enter does (the csWantReturn style).
    void SetWantReturn(bool wants) { WantReturn = wants; }
    void SetText(const QString& text);
    QString Text() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void EnforceLimit();

    int Limit = 0; // 0: none
    bool WantReturn = false;
};
