#include "platform/qt/qt_platform.h"

#include "platform/pulse/pulse_wave_out.h"
#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_desktop_windows.h"
#include "platform/qt/qt_end_requests.h"
#include "platform/qt/qt_file_dialogs.h"
#include "platform/qt/qt_font_dialog.h"
#include "platform/qt/qt_help_viewer.h"
#include "platform/qt/qt_keys.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_notice_queue.h"
#include "platform/qt/qt_printing.h"
#include "platform/qt/qt_timer.h"
#include "platform/qt/qt_window.h"
#include "platform/translation.h"
#include "platform/wave_file_out.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <thread>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Keys and clicks that come while it lives are held, and posted again in their order when it
// goes, so that they reach the windows after the work under way. The toolkit counts a window
// manager's close as input too; only with input let through can a close come in meanwhile.
class TInputHold final : public QObject {
public:
    TInputHold() { qApp->installEventFilter(this); }
    ~TInputHold() override {
        qApp->removeEventFilter(this);
        for (auto& [receiver, event] : Held)
            if (receiver) QCoreApplication::postEvent(receiver, event.release());
    }
    TInputHold(const TInputHold&) = delete;
    TInputHold& operator=(const TInputHold&) = delete;

    bool eventFilter(QObject* receiver, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Taken as the focus widget's own key: no menu or shortcut acts on it now.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
            // Held where the toolkit delivers it first, the window: from there it finds its
            // widget again when it comes back.
            if (!receiver->isWindowType()) return false;
            Held.emplace_back(receiver, std::unique_ptr<QEvent>(event->clone()));
            return true;
        default:
            return false;
        }
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> Held;
};

} // namespace

// The resources are compiled into a static library; this keeps them linked in.
static void InitResources() {
    // The macro declares a function of its own, so it has to be used outside any namespace; inside
    // the one below it would not link.
    Q_INIT_RESOURCE(tapewise);
}

namespace {

// A null window, or one that is not a TQtWindow, gives null, and the dialog then opens without a
// parent.
QWidget* WidgetOf(TWindow* window) {
    auto* qtWindow = dynamic_cast<TQtWindow*>(window);
    return qtWindow ? &qtWindow->TopLevel() : nullptr;
}

QMessageBox::Icon MessageIcon(TMsgIcon icon) {
    switch (icon) {
    case TMsgIcon::Stop:
        return QMessageBox::Critical;
    case TMsgIcon::Exclamation:
        return QMessageBox::Warning;
    case TMsgIcon::Information:
        return QMessageBox::Information;
    case TMsgIcon::Question:
        return QMessageBox::Question;
    case TMsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons MessageButtons(TMsgButtons buttons) {
    switch (buttons) {
    case TMsgButtons::Ok:
        return QMessageBox::Ok;
    case TMsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case TMsgButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case TMsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case TMsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The old message boxes started on their first button.
QMessageBox::StandardButton FirstButton(TMsgButtons buttons) {
    // The result must be a button the box really has: a YesNoCancel box has no Ok, so it cannot be
    // left to the default case.
    switch (buttons) {
    case TMsgButtons::RetryCancel:
        return QMessageBox::Retry;
    case TMsgButtons::YesNo:
    case TMsgButtons::YesNoCancel:
        return QMessageBox::Yes;
    default:
        return QMessageBox::Ok;
    }
}

// Translates the clicked button into the da codes; a result that matches no button here counts as
// a cancel.
int Answer(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return daOk;
    case QMessageBox::Cancel:
        return daCancel;
    case QMessageBox::Retry:
        return daRetry;
    case QMessageBox::Yes:
        return daYes;
    case QMessageBox::No:
        return daNo;
    default:
        return daCancel;
    }
}

// Clears the dialog's back reference on every way out of RunDialog.
struct TDialogBinding {
    TDialogHandler& Handler;
    TDialogBinding(TDialogHandler& handler, TWindow& dialog) : Handler(handler) {
        // Handler methods can reach their window from here on, so the binding is made before
        // OnInit is called.
        Handler.Dialog = &dialog;
    }
    ~TDialogBinding() { Handler.Dialog = nullptr; }
    TDialogBinding(const TDialogBinding&) = delete;
    TDialogBinding& operator=(const TDialogBinding&) = delete;
};

} // namespace

TQtPlatform::TQtPlatform()
    : Keys(std::make_unique<TQtKeyRouter>()), Printer(std::make_unique<TQtPrinting>()),
      Fonts(std::make_unique<TQtFontDialog>()), Desktop(std::make_unique<TQtDesktopWindows>()) {
    InitResources();
    Clock.start();
    EndRequests = std::make_unique<TQtEndRequests>([this] { EndProgram(); },
                                                   [this] {
                                                       if (TQtWindow* main = OpenMainWindow())
                                                           main->SaveForSession();
                                                   });
    // The loop ended by anyone but the main window (the session manager's end, a quit from
    // the toolkit): the window's end steps still run, before anything is taken down.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, Keys.get(), [this] {
        if (TQtWindow* main = OpenMainWindow()) main->End();
    });
}

TQtPlatform::~TQtPlatform() {
    // Qt keeps override cursors on a stack for the whole application, so only one that was set
    // here is taken off.
    if (CursorOverridden) QApplication::restoreOverrideCursor();
}

std::unique_ptr<TWindow> TQtPlatform::CreateMainWindow(const TDialogTemplate& tmpl,
                                                       const TMenuTemplate* menu,
                                                       TWindowEvents& events) {
    const TMenuTemplate translatedMenu = menu ? Translated(*menu) : TMenuTemplate();
    auto window =
        std::make_unique<TQtWindow>(Translated(tmpl), menu ? &translatedMenu : nullptr, events);
    MainWindow = &window->TopLevel();
    MainQtWindow = window.get();
    MainWindowGone = false;
    Keys->SetMainWindow(MainWindow);
    auto gone = [this] {
        MainWindowGone = true;
        // Only Run's loop is ended: an exit with no loop running would make every later
        // modal loop (a message box at shut-down) return at once.
        if (Running) QCoreApplication::exit(0);
    };
    window->SetOnClosed(gone);
    QObject::connect(MainWindow, &QObject::destroyed, Keys.get(), gone);
    return window;
}

int TQtPlatform::RunDialog(TWindow* owner, const TDialogTemplate& tmpl, TDialogHandler& handler) {
    TQtWindow dialog(dynamic_cast<TQtWindow*>(owner), Translated(tmpl), handler);
    const TDialogBinding binding(handler, dialog);
    handler.OnInit(dialog);
    const TAccessibleHoldLifted heard;
    return dialog.RunModal();
}

int TQtPlatform::MessageBox(TWindow* owner, const std::string& text, const std::string& title,
                            TMsgIcon icon, TMsgButtons buttons, const std::string& detail) {
    TQtMessageBox box(MessageIcon(icon), ToQString(title), ToQString(text), MessageButtons(buttons),
                      WidgetOf(owner));
    box.setTextFormat(Qt::PlainText);
    if (!detail.empty()) box.setDetailedText(ToQString(detail));
    box.setDefaultButton(FirstButton(buttons));
    const TAccessibleHoldLifted heard;
    return Answer(box.exec());
}

bool TQtPlatform::WaitBox(TWindow* owner, const std::string& text, const std::string& title,
                          const std::function<bool()>& done) {
    if (done()) return true;
    TQtMessageBox box(QMessageBox::Information, ToQString(title), ToQString(text),
                      QMessageBox::Cancel, WidgetOf(owner));
    box.setTextFormat(Qt::PlainText);
    bool finished = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &box, [&] {
        if (done()) {
            finished = true;
            box.done(QMessageBox::Ok);
        } else if (Ending) {
            box.done(QMessageBox::Cancel);
        }
    });
    poll.start(20);
    box.exec();
    return finished && !Ending;
}

void TQtPlatform::Beep(TBeep) {
    // The kind of beep is ignored; they all sound the same.
    QApplication::beep();
}

void TQtPlatform::SetCursor(TCursor cursor) {
    // The previous override goes first, so at most one is ever on the stack. Busy followed by
    // Target would otherwise leave two, and a later Arrow would remove only one and show the busy
    // cursor again.
    if (CursorOverridden) {
        QApplication::restoreOverrideCursor();
        CursorOverridden = false;
    }
    switch (cursor) {
    case TCursor::Arrow:
        return;
    case TCursor::Busy:
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        break;
    case TCursor::Target: {
        const QPixmap picture = TQtCanvas::Bitmap("TARGET");
        // Without its picture the target is a plain arrow.
        if (picture.isNull()) return;
        // The hot spot is the middle of the picture: 32 by 32 pixels gives the point 16, 16.
        QApplication::setOverrideCursor(
            QCursor(picture, picture.width() / 2, picture.height() / 2));
        break;
    }
    }
    CursorOverridden = true;
}

std::uint32_t TQtPlatform::TickCount() {
    // Milliseconds since the constructor, cut to 32 bits: the count starts again at 0 after
    // 4294967296 ms, about 49.7 days. The unsigned difference of two readings stays right across
    // that point.
    return static_cast<std::uint32_t>(Clock.elapsed());
}

void TQtPlatform::Sleep(int ms) {
    // Blocks the thread, so no events are handled meanwhile; zero or a negative time returns at
    // once.
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void TQtPlatform::PumpMessages() {
    // The old state is put back instead of plain false because calls can nest: a handler run by
    // processEvents may pump again, and the inner call must leave the bypass on for the outer one.
    const bool wasBypassed = Keys->IsBypassed();
    Keys->SetBypassed(true);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    Keys->SetBypassed(wasBypassed);
}

void TQtPlatform::WaitForMessages(std::uint32_t timeoutMs) {
    // The alarm is an event too: it ends the wait when nothing else does.
    QTimer alarm;
    alarm.setSingleShot(true);
    // QTimer takes an int. A timeout of 0xFFFFFFFF would turn negative in the cast, so it is held
    // to 2147483647 ms, about 24.8 days.
    alarm.start(static_cast<int>(std::min<std::uint32_t>(timeoutMs, INT_MAX)));
    const bool wasBypassed = Keys->IsBypassed();
    Keys->SetBypassed(true);
    // Returns once some events have been handled, which may be long before the timeout; a caller
    // waiting for something particular has to check and call again.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    Keys->SetBypassed(wasBypassed);
}

void TQtPlatform::HoldScreenReaderNotices(bool hold) {
    HoldAccessibleEvents(hold);
}

void TQtPlatform::UpdateWindows() {
    // Only the pending paints: input, timers and other queued work wait for the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void TQtPlatform::TakeEndRequests() {
    // A trip through the queues at every key of a long macro would slow it down.
    constexpr qint64 FrameMs = 16;
    const qint64 now = Clock.elapsed();
    if (EndRequestsTakenAt && now - *EndRequestsTakenAt < FrameMs) return;
    EndRequestsTakenAt = now;
    // The signals' pipe is read here: its notifier waits for the loop, as other programs'
    // sockets (a screen reader's) do.
    if (EndRequests) EndRequests->ReadSignals();
    const TInputHold hold;
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
}

void TQtPlatform::SetKeyFilter(TKeyFilter* filter) {
    Keys->SetFilter(filter);
}

bool TQtPlatform::ChooseColor(TWindow* owner, TColor& color) {
    const QColor chosen = QColorDialog::getColor(
        ToQColor(color), WidgetOf(owner), QString(),
        QtsOwnDialogs() ? QColorDialog::DontUseNativeDialog : QColorDialog::ColorDialogOptions());
    if (!chosen.isValid()) return false;
    color = ToTColor(chosen);
    return true;
}

TPrinting& TQtPlatform::Printing() {
    return *Printer;
}

TFontDialog& TQtPlatform::FontDialog() {
    return *Fonts;
}

bool TQtPlatform::PutClipboardText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setText(ToQString(text), QClipboard::Clipboard);
    return true;
}

bool TQtPlatform::PutSelectionText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The selection is the text pasted with the middle mouse button; where the desktop has none,
    // false tells the caller that nothing was put there.
    if (!clipboard || !clipboard->supportsSelection()) return false;
    clipboard->setText(ToQString(text), QClipboard::Selection);
    return true;
}

TDesktopWindows& TQtPlatform::DesktopWindows() {
    return *Desktop;
}

void TQtPlatform::ShowHelp(TWindow*, const std::string& file, THelpRequest request, int context) {
    if (!Help) {
        Help = std::make_unique<TQtHelpViewer>();
        Help->OnDestroyedOutside = [this] {
            // The next request makes a new viewer; this one goes once the event is handled.
            Help.release()->deleteLater();
            if (HelpOnly) QCoreApplication::exit(0);
        };
    }
    const QString path = QFile::decodeName(QByteArray::fromStdString(file));
    switch (request) {
    case THelpRequest::Index:
        Help->OpenFile(path, QStringLiteral("index"));
        break;
    case THelpRequest::Context:
        Help->OpenFile(path, QStringLiteral("context-%1").arg(context));
        break;
    case THelpRequest::HelpOnHelp:
        // A translated help file has its own page on using help beside it.
        if (const QString page = QFileInfo(path).dir().filePath(QStringLiteral("using_help.html"));
            QFileInfo(page).isFile())
            Help->OpenFile(page, QString());
        else
            Help->OpenHelpOnHelp();
        break;
    }
}

TWaveOut& TQtPlatform::WaveOut() {
    if (!Wave) {
        // The queue comes first because either output is given a reference to it. The environment
        // is read only on this first call, so later changes to it have no effect.
        Notices = std::make_unique<TQtNoticeQueue>();
        const char* folder = std::getenv("TAPEWISE_WAVE_OUT");
        const char* fast = std::getenv("TAPEWISE_WAVE_FAST");
        // A variable that is set but empty counts as not set, and the sound goes to PulseAudio.
        if (folder && *folder)
            Wave = std::make_unique<TWaveFileOut>(folder, fast && std::strcmp(fast, "1") == 0,
                                                  *Notices);
        else
            Wave = std::make_unique<TPulseWaveOut>(*Notices);
    }
    return *Wave;
}

std::optional<std::string> TQtPlatform::OpenFile(TWindow* owner,
                                                 const TFileDialogRequest& request) {
    if (!FileChooser) FileChooser = std::make_unique<TQtFileDialogs>();
    return FileChooser->OpenFile(owner, request);
}

std::optional<std::string> TQtPlatform::SaveFile(TWindow* owner,
                                                 const TFileDialogRequest& request) {
    if (!FileChooser) FileChooser = std::make_unique<TQtFileDialogs>();
    return FileChooser->SaveFile(owner, request);
}

std::unique_ptr<TTimer> TQtPlatform::CreateTimer() {
    return std::make_unique<TQtTimer>();
}

std::string TQtPlatform::ExecutablePath() {
    const QString path = QCoreApplication::applicationFilePath();
    if (!path.isEmpty()) return QFile::encodeName(path).toStdString();
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminating zero, so the string is built from the returned length; a
    // failure returns -1 and gives an empty path.
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

int TQtPlatform::Run() {
    // An end asked for before the loop (a signal while a start-up message was up) stands:
    // exec would forget it.
    if (Ending || MainWindowGone || !MainWindow) return 0;
    // The loop ends with the main window, not with the last window (the help viewer may stay).
    QGuiApplication::setQuitOnLastWindowClosed(false);
    Running = true;
    const int code = QApplication::exec();
    Running = false;
    return code;
}

TQtWindow* TQtPlatform::OpenMainWindow() const {
    return MainWindow && MainQtWindow && !MainQtWindow->IsClosed() ? MainQtWindow : nullptr;
}

void TQtPlatform::EndProgram() {
    Ending = true;
    // Before the loop, start-up is in the middle of a step that shows a message: the end
    // steps wait until that step is done, so that none of them cuts into it.
    if (Running)
        if (TQtWindow* main = OpenMainWindow()) main->End();
    if (Help) Help->close();
    QCoreApplication::exit(0);
}

void TQtPlatform::RunWhileHelpIsOpen() {
    if (Ending || !Help || !Help->isVisible()) return;
    QGuiApplication::setQuitOnLastWindowClosed(true);
    HelpOnly = true;
    QApplication::exec();
    HelpOnly = false;
}
