// A small help window of its own: one HTML help file at a time, with Back, Forward, Home
// and Contents. One viewer serves every request and stays open until its user closes it.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QUrl>
#include <QWidget>

#include <functional>

class QPushButton;
class QTextBrowser;

class TQtHelpViewer : public QWidget, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    TQtHelpViewer();
    ~TQtHelpViewer() override;

    // Called when the window system destroyed the window behind the toolkit's back (a window
    // manager or a session may): Qt still takes it for shown, and it can never be shown
    // again, so the owner replaces the viewer.
    std::function<void()> OnDestroyedOutside;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Opens a help file at one of its anchors ("" for its top).
    void OpenFile(const QString& path, const QString& anchor);
    // The viewer's own page on how to use help.
    void OpenHelpOnHelp();

    QTextBrowser& Browser() const { return *View; }

private:
    void ShowSource(const QUrl& source);
    void ShowMissing(const QString& path);

    QTextBrowser* View;
    QPushButton* BackButton;
    QPushButton* ForwardButton;
    QUrl Document; // the file on show, without an anchor
};
