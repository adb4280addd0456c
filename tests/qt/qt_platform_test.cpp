// The platform's services: the loop, painting on demand, message boxes, cursors, the clock,
// the clipboard and the help viewer.
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_help_viewer.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_window.h"
#include "tests/qt/recording_events.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

// Two edits that the tests find by number. 500 is the read-only, disabled, right-aligned display
// that gets text through SetText. 783 is the tab-stop field that takes typed keys. The display has
// no csTabStop, so 783 is the one control here that asks for a place in the tab order.
TDialogTemplate MainTemplate() {
    TDialogTemplate t;
    t.Caption = "Tapewise";
    t.Width = 120;
    t.Height = 60;
    t.Controls = {{500, TControlKind::Edit, "0", 5, 5, 100, 20,
                   csReadOnly | csMultiLine | csDisabled | csRight},
                  {783, TControlKind::Edit, "", 5, 30, 100, 12, csBorder | csTabStop}};
    return t;
}

// Both methods raise the same counter and then yield false through the comma operator. Asked
// therefore tells whether the filter was consulted at all, not by which method or for how many
// keys.
struct TCountingFilter : TKeyFilter {
    int Asked = 0;
    bool Wants(const TKeyStroke&) override { return ++Asked, false; }
    bool OnKey(const TKeyStroke&) override { return ++Asked, false; }
};

// A window made in a test body is a local, so it is destroyed before Events and Platform, which it
// was created with. The PlatformEnd tests keep that order by declaring the platform and the events
// ahead of the window.
class PlatformTest : public testing::Test {
protected:
    TQtPlatform Platform;
    TRecordingEvents Events;
};

TEST_F(PlatformTest, RunEndsWhenTheMainWindowCloses) {
    auto window = Platform.CreateMainWindow(MainTemplate(), nullptr, Events);
    window->Show();
    // Run() blocks, so the close is queued first. A zero timer fires only when events are
    // processed, which puts Close() inside the loop.
    QTimer::singleShot(0, [&] { window->Close(); });
    EXPECT_EQ(Platform.Run(), 0);
    // Exactly one entry is expected, so a close that asked twice would fail as well as one that
    // never asked.
    EXPECT_EQ(Events.Only("close?"), (std::vector<std::string>{"close?"}));
    EXPECT_EQ(Platform.Run(), 0); // gone already: returns at once
}

// kill, Ctrl+C and a hang-up: the main window's end steps run in the loop, the window goes,
// the loop ends, and a help window left open goes with it.
TEST(PlatformEnd, EachEndSignalRunsTheEndStepsAndEndsTheLoop) {
    // Each signal gets its own platform, events and window, because a round leaves its window
    // closed and its loop ended.
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        TQtPlatform platform;
        TRecordingEvents events;
        auto window = platform.CreateMainWindow(MainTemplate(), nullptr, events);
        window->Show();
        // The path does not exist on purpose. The viewer comes up all the same, which gives the
        // end of the loop a second window to take down.
        platform.ShowHelp(nullptr, "/nonexistent/Tapewise.HLP", THelpRequest::Index, 0);
        QTimer::singleShot(0, [signalNumber] { ::kill(::getpid(), signalNumber); });
        EXPECT_EQ(platform.Run(), 0);
        EXPECT_EQ(events.Only("end"), (std::vector<std::string>{"end"}));
        EXPECT_TRUE(events.Only("close?").empty()); // not asked: told
        EXPECT_TRUE(dynamic_cast<TQtWindow&>(*window).IsClosed());
        EXPECT_FALSE(platform.HelpViewer()->isVisible());
        // Nothing is compared here: if this call waited for the closed help window, the test would
        // hang instead of going on to the next signal.
        platform.RunWhileHelpIsOpen(); // returns at once
    }
}

TEST(PlatformEnd, ASignalDuringADialogEndsTheDialogAndTheProgram) {
    TQtPlatform platform;
    TRecordingEvents events;
    auto window = platform.CreateMainWindow(MainTemplate(), nullptr, events);
    window->Show();
    TRecordingEvents dialogEvents;
    // Differs from the expected 2, so a dialog that never ran or never returned its code cannot
    // pass.
    int dialogCode = -1;
    QTimer::singleShot(0, [&] {
        // Must be set before RunDialog, which comes back only when the dialog has ended. The 50 ms
        // let the dialog's own loop start, so the signal arrives there and not in the outer loop.
        QTimer::singleShot(50, [] { ::kill(::getpid(), SIGTERM); });
        TDialogTemplate dialog;
        dialog.Width = 60;
        dialog.Height = 30;
        dialogCode = platform.RunDialog(window.get(), dialog, dialogEvents);
    });
    EXPECT_EQ(platform.Run(), 0);
    EXPECT_EQ(dialogCode, 2);
    EXPECT_EQ(events.Only("end"), (std::vector<std::string>{"end"}));
}

// A signal while start-up shows a message, before the loop: the box goes, the window's end
// steps are left to start-up (they would cut into the step that showed the box), and the
// end stands when the loop comes.
TEST(PlatformEnd, ASignalBeforeTheLoopIsLeftToStartUpAndEndsTheLoop) {
    TQtPlatform platform;
    TRecordingEvents events;
    auto window = platform.CreateMainWindow(MainTemplate(), nullptr, events);
    window->Show();
    // MessageBox runs an event loop of its own, so this timer fires while the box is up although
    // Run() has not been called yet.
    QTimer::singleShot(50, [] { ::kill(::getpid(), SIGTERM); });
    platform.MessageBox(window.get(), "Restore?", "Tapewise", TMsgIcon::Question,
                        TMsgButtons::YesNo);
    // The box's answer is ignored. What counts is that the request is remembered after the box has
    // gone, while no end step has run so far.
    EXPECT_TRUE(platform.EndRequested());
    EXPECT_TRUE(events.Only("end").empty());
    // The guard turns a hang into a failure: after 3 seconds it closes the window, which records a
    // "close?" that the last check refuses. Being a local, it also stops when the test ends.
    QTimer guard; // a loop that ran on ends here
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] { window->Close(); });
    guard.start(3000);
    EXPECT_EQ(platform.Run(), 0);
    EXPECT_TRUE(events.Only("close?").empty());
}

// The session manager ends a session by sending the application a Quit event: the main
// window closes as by its close button, with its close steps.
TEST(PlatformEnd, TheSessionsEndClosesTheMainWindow) {
    TQtPlatform platform;
    TRecordingEvents events;
    auto window = platform.CreateMainWindow(MainTemplate(), nullptr, events);
    window->Show();
    QTimer::singleShot(0, [] {
        QEvent quit(QEvent::Quit);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QCoreApplication::sendEvent(qApp, &quit);
    });
    EXPECT_EQ(platform.Run(), 0);
    EXPECT_EQ(events.Only("close?"), (std::vector<std::string>{"close?"}));
    EXPECT_TRUE(dynamic_cast<TQtWindow&>(*window).IsClosed());
}

// The loop ended by anyone but the main window: its end steps still run.
TEST(PlatformEnd, TheLoopEndedFromElsewhereStillRunsTheEndSteps) {
    TQtPlatform platform;
    TRecordingEvents events;
    auto window = platform.CreateMainWindow(MainTemplate(), nullptr, events);
    window->Show();
    // This ends the loop without touching the window, so the end steps and the closing have to
    // come from Run() on its way out.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    platform.Run();
    EXPECT_EQ(events.Only("end"), (std::vector<std::string>{"end"}));
    EXPECT_TRUE(events.Only("close?").empty());
    EXPECT_TRUE(dynamic_cast<TQtWindow&>(*window).IsClosed());
}

TEST_F(PlatformTest, UpdateWindowsPaintsButLeavesQueuedKeysQueued) {
    auto window = Platform.CreateMainWindow(MainTemplate(), nullptr, Events);
    window->Show();
    // Lets the first paint happen now. Otherwise its colour requests would be counted after
    // "before" is taken, and the check below would pass without a repaint for the new text.
    QApplication::processEvents();
    auto* field = static_cast<QLineEdit*>(dynamic_cast<TQtWindow&>(*window).Controls().Widget(783));
    const int before = Events.ColorRequests;
    window->SetText(500, "12");
    // Posted events belong to the queue, which deletes them after delivery, so this one has to
    // come from new.
    QCoreApplication::postEvent(field,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7"));
    Platform.UpdateWindows();
    EXPECT_GT(Events.ColorRequests, before); // the display has painted its new text
    // Still empty: UpdateWindows painted but did not deliver the waiting key. The processEvents
    // call after it does, which shows that the key was kept and not dropped.
    EXPECT_EQ(field->text(), "");
    QApplication::processEvents();
    EXPECT_EQ(field->text(), "7");
}

// The same key goes to the field by two ways: posted and dispatched by PumpMessages, where the
// filter must stay out, then sent directly, where it must be asked.
TEST_F(PlatformTest, PumpMessagesDispatchesWithoutTheKeyFilter) {
    auto window = Platform.CreateMainWindow(MainTemplate(), nullptr, Events);
    window->Show();
    auto* field = static_cast<QLineEdit*>(dynamic_cast<TQtWindow&>(*window).Controls().Widget(783));
    field->setFocus();
    TCountingFilter filter;
    Platform.SetKeyFilter(&filter);
    QCoreApplication::postEvent(field,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7"));
    Platform.PumpMessages();
    EXPECT_EQ(field->text(), "7");
    EXPECT_EQ(filter.Asked, 0);
    // Outside the pump the filter is back.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_8, Qt::NoModifier, "8");
    QApplication::sendEvent(field, &press);
    EXPECT_GT(filter.Asked, 0);
    // The filter is a local while Platform belongs to the fixture and lives longer, so it is taken
    // off before it goes out of scope.
    Platform.SetKeyFilter(nullptr);
}

TEST_F(PlatformTest, MessageBoxAnswers) {
    struct Case {
        TMsgButtons Buttons;
        QMessageBox::StandardButton Press;
        int Answer;
    };
    // Each button set appears once, and between them the cases cover all five answers. The answer
    // follows the button pressed: No in a YesNo box gives daNo.
    for (const Case c : {Case{TMsgButtons::Ok, QMessageBox::Ok, daOk},
                         Case{TMsgButtons::OkCancel, QMessageBox::Cancel, daCancel},
                         Case{TMsgButtons::RetryCancel, QMessageBox::Retry, daRetry},
                         Case{TMsgButtons::YesNo, QMessageBox::No, daNo},
                         Case{TMsgButtons::YesNoCancel, QMessageBox::Yes, daYes}}) {
        QString text;
        // Queued before the call because MessageBox blocks. It runs in the box's own loop, when
        // the box is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Title and text are joined so that one comparison also catches the two being swapped:
            // MessageBox takes the text first and the title second.
            text = box->windowTitle() + ": " + box->text();
            box->button(c.Press)->click();
        });
        EXPECT_EQ(
            Platform.MessageBox(nullptr, "Cannot divide by 0", "Error", TMsgIcon::Stop, c.Buttons),
            c.Answer);
        EXPECT_EQ(text, "Error: Cannot divide by 0");
    }
}

TEST_F(PlatformTest, MessageBoxStartsOnItsFirstButton) {
    QTimer::singleShot(0, [] {
        // The key goes to the box and not to a button, so the box's default button decides the
        // answer.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(QApplication::activeModalWidget(), &enter);
    });
    EXPECT_EQ(Platform.MessageBox(nullptr, "Sure?", "Q", TMsgIcon::Question, TMsgButtons::YesNo),
              daYes);
}

TEST_F(PlatformTest, Cursors) {
    Platform.SetCursor(TCursor::Busy);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Platform.SetCursor(TCursor::Target);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    const QCursor target = *QApplication::overrideCursor();
    EXPECT_EQ(target.shape(), Qt::BitmapCursor);
    // The hot spot is the middle of the picture, by integer division: a pixmap 33 wide would have
    // it at 16.
    EXPECT_EQ(target.hotSpot(), QPoint(target.pixmap().width() / 2, target.pixmap().height() / 2));
    Platform.SetCursor(TCursor::Arrow);
    // Qt keeps override cursors on a stack. Had Target been pushed on top of Busy, taking one off
    // would bring Busy back, so null here shows that it was replaced.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // one override at a time, none left
}

TEST_F(PlatformTest, ClockClipboardAndOwnPath) {
    const std::uint32_t start = Platform.TickCount();
    QThread::msleep(20);
    // Unsigned subtraction stays right when a 32-bit counter wraps: from 4294967290 to 14 is 20
    // ticks.
    EXPECT_GE(Platform.TickCount() - start, 20u);
    EXPECT_TRUE(Platform.PutClipboardText("12.50\r\n+ 5"));
    // The line end must arrive as written, with both its characters.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "12.50\r\n+ 5");
    const std::string path = Platform.ExecutablePath();
    EXPECT_EQ(path.front(), '/');
    // This is the name of the test's own executable, so renaming the build target means changing
    // this text too.
    EXPECT_NE(path.find("test_qt_qt_platform_test"), std::string::npos);
}

TEST_F(PlatformTest, HelpViewerOpensAtAnchorsAndSaysWhenTheFileIsMissing) {
    QTemporaryDir folder;
    const QString file = folder.filePath("Tapewise.HLP");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The anchors follow the viewer's naming: "index" for an Index request, and "context-" with
    // the number for a Context request, so 99 leads to "context-99".
    out.write("<html><body><a name=\"index\"></a><h1>Contents</h1>"
              "<a name=\"context-99\"></a><h2>Keyboard</h2></body></html>");
    // Closing writes out what is buffered. Without it the viewer could read an incomplete file.
    out.close();
    const std::string path = file.toStdString();

    Platform.ShowHelp(nullptr, path, THelpRequest::Index, 0);
    TQtHelpViewer* viewer = Platform.HelpViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->Browser().source().fragment(), "index");
    EXPECT_TRUE(viewer->Browser().toPlainText().contains("Keyboard"));

    Platform.ShowHelp(nullptr, path, THelpRequest::Context, 99);
    EXPECT_EQ(Platform.HelpViewer(), viewer); // one viewer, reused
    EXPECT_EQ(viewer->Browser().source().fragment(), "context-99");

    Platform.ShowHelp(nullptr, path, THelpRequest::HelpOnHelp, 0);
    // The path is passed but not used for this request: the page comes from the program's built-in
    // resources.
    EXPECT_EQ(viewer->Browser().source(), QUrl("qrc:/using_help.html"));

    const std::string missing = folder.filePath("gone/Tapewise.HLP").toStdString();
    Platform.ShowHelp(nullptr, missing, THelpRequest::Index, 0);
    // A missing file is reported as a page in the same viewer, with the full path in it, and not
    // in a message box, which would block this test.
    EXPECT_TRUE(viewer->Browser().toPlainText().contains("cannot be found"));
    EXPECT_TRUE(viewer->Browser().toPlainText().contains(QString::fromStdString(missing)));
    viewer->close();
}

} // namespace
