// The file dialogs on Qt's own dialog: what they list, where they start, the name they give,
// a save into a folder that is not there; and the timer of the event loop.
#include "platform/qt/qt_file_dialogs.h"
#include "platform/qt/qt_timer.h"
#include "platform/strings.h"
#include "tests/support/scoped_env.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs body once a modal widget of type W is up, in the dialog's own loop.
template <typename W> void WhenShown(std::function<void(W&)> body) {
    // The dialog call blocks until the dialog closes, so this has to be armed before it. The timer
    // then ticks inside the dialog's own loop.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, body] {
        // The cast gives null while no modal widget is up or the one on top is of another type,
        // and the timer simply tries again 10 ms later.
        if (auto* widget = qobject_cast<W*>(QApplication::activeModalWidget())) {
            // Stopped before body runs, because body may process events itself, as Listed does,
            // and another tick would run it a second time.
            poll->stop();
            // The timer is inside its own timeout signal here, so its deletion has to wait for the
            // loop.
            poll->deleteLater();
            body(*widget);
        }
    });
    poll->start();
}

// The names the dialog lists in its folder, once its model has read the folder.
QStringList Listed(QFileDialog& dialog) {
    auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    // A name no folder holds makes the caller's comparison fail with a readable message instead of
    // a crash on null.
    if (!view) return {"no list view"};
    QElapsedTimer clock;
    clock.start();
    QStringList names;
    // The file system model reads the folder in the background, so rows turn up only while events
    // are processed. Three names end the wait: of the four entries made in SetUp, the filter
    // should hide c.txt. With fewer, the loop gives up after 5 seconds and returns what it has.
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        names.clear();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            names << view->model()->index(row, 0, root).data().toString();
    } while (names.size() < 3 && clock.elapsed() < 5000);
    // The sort is case sensitive, so capitals come first: "B.TWC", "a.twc", "sub".
    names.sort();
    return names;
}

QLineEdit& NameField(QFileDialog& dialog) {
    // Works only with Qt's own dialog, whose child widgets can be found by object name; a native
    // one has no such child to dereference.
    return *dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// As the dialog's button would (QFileDialog's own accept is not public).
void Accept(QFileDialog& dialog) {
    // accept is virtual, so the call through the base class still runs QFileDialog's own checks on
    // the name.
    static_cast<QDialog&>(dialog).accept();
}

class QtFileDialogsTest : public testing::Test {
protected:
    void SetUp() override {
        // Qt's own dialog, as every test of the program asks for.
        Env.Set("TAPEWISE_QT_DIALOGS", "1");
        ASSERT_TRUE(Dir.isValid());
        for (const char* name : {"a.twc", "B.TWC", "c.txt"}) {
            QFile file(Dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir(Dir.path()).mkdir("sub"));
        Request.Title = "Load Tapewise";
        Request.Filter = "Tapewises (*.TWC)";
        Request.DefaultSuffix = "twc";
        Request.Folder = QFile::encodeName(Dir.path()).toStdString();
    }

    TScopedEnv Env;
    QTemporaryDir Dir;
    TFileDialogRequest Request;
    TQtFileDialogs Dialogs;
};

} // namespace

TEST_F(QtFileDialogsTest, OpenListsTallyFilesInEitherCaseFromTheFolderAsked) {
    QStringList listed;
    QString title, field, folder, filter;
    // Starts as true so that the check below fails if the dialog was never seen.
    bool native = true;
    const QString cwd = QDir::currentPath();
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        listed = Listed(dialog);
        title = dialog.windowTitle();
        field = NameField(dialog).text();
        folder = dialog.directory().absolutePath();
        filter = dialog.selectedNameFilter();
        native = !dialog.testOption(QFileDialog::DontUseNativeDialog);
        NameField(dialog).setText("B.TWC");
        Accept(dialog);
    });
    const std::optional<std::string> chosen = Dialogs.OpenFile(nullptr, Request);
    EXPECT_EQ(listed, (QStringList{"B.TWC", "a.twc", "sub"}));
    EXPECT_EQ(title, "Load Tapewise");
    EXPECT_EQ(field, "") << "a pattern in the name field would act as a filter";
    EXPECT_EQ(folder, QDir(Dir.path()).absolutePath());
    EXPECT_EQ(filter, "Tapewises (*.TWC)");
    EXPECT_FALSE(native);
    ASSERT_TRUE(chosen);
    // The name typed was relative; the answer is the full path, in the file system's encoding.
    EXPECT_EQ(*chosen, QFile::encodeName(Dir.filePath("B.TWC")).toStdString());
    EXPECT_EQ(QDir::currentPath(), cwd) << "the working folder stays";
}

TEST_F(QtFileDialogsTest, TheDesktopsOwnDialogUnlessQtsIsAskedFor) {
    for (const bool asked : {false, true}) {
        Env.Set("TAPEWISE_QT_DIALOGS", asked ? std::optional<std::string>("1") : std::nullopt);
        bool qts = !asked;
        WhenShown<QFileDialog>([&](QFileDialog& dialog) {
            qts = dialog.testOption(QFileDialog::DontUseNativeDialog);
            dialog.reject();
        });
        // The offscreen platform has no dialog of its own: Qt's is shown either way.
        EXPECT_FALSE(Dialogs.OpenFile(nullptr, Request));
        EXPECT_EQ(qts, asked);
    }
}

TEST_F(QtFileDialogsTest, TheSideBarOffersTheFoldersAskedForOnce) {
    const QUrl sub = QUrl::fromLocalFile(Dir.filePath("sub"));
    Request.SideBarFolders = {QFile::encodeName(Dir.filePath("sub")).toStdString()};
    // Qt's dialog keeps its side bar among its settings, so the second one starts with it.
    for (const bool save : {false, true, false}) {
        QList<QUrl> places;
        WhenShown<QFileDialog>([&](QFileDialog& dialog) {
            places = dialog.sidebarUrls();
            dialog.reject();
        });
        if (save)
            Dialogs.SaveFile(nullptr, Request);
        else
            Dialogs.OpenFile(nullptr, Request);
        EXPECT_EQ(places.count(sub), 1) << (save ? "save" : "open");
        EXPECT_GT(places.size(), 1) << "the desktop's places stay";
    }
}

// Another process's lease on a file: whoever opens it is held in open() until the holder
// lets go, as by a file on a hung network mount. This holder lets go at once and says so.
class TLeaseHolder {
public:
    explicit TLeaseHolder(const QByteArray& path) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        Child = ::fork();
        if (Child == 0) {
            // Only calls that are safe between fork and exit in a process with threads.
            ReportEnd = fds[1];
            ::signal(SIGIO, [](int) {
                (void)!::write(ReportEnd, "r", 1);
                ::_exit(0);
            });
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            const bool held = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
            (void)!::write(fds[1], held ? "k" : "f", 1);
            for (;;)
                ::pause();
        }
        ::close(fds[1]);
        Report = fds[0];
        char answer = 0;
        Held = Child > 0 && ::read(Report, &answer, 1) == 1 && answer == 'k';
    }
    ~TLeaseHolder() {
        if (Child > 0) {
            ::kill(Child, SIGKILL);
            ::waitpid(Child, nullptr, 0);
        }
        if (Report >= 0) ::close(Report);
    }
    TLeaseHolder(const TLeaseHolder&) = delete;
    TLeaseHolder& operator=(const TLeaseHolder&) = delete;

    bool Held = false;
    // Someone opened the file since the lease was taken.
    bool Opened() const {
        pollfd ready{Report, POLLIN, 0};
        return ::poll(&ready, 1, 0) == 1;
    }

private:
    static inline int ReportEnd = -1;
    pid_t Child = -1;
    int Report = -1;
};

TEST_F(QtFileDialogsTest, ListingAFolderNeverOpensTheFilesInIt) {
    const QString path = Dir.filePath("d.twc");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a tally");
    }
    TLeaseHolder lease(QFile::encodeName(path));
    ASSERT_TRUE(lease.Held);
    QStringList names;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        // Every name, icon and type of the folder, as the detail view shows them.
        dialog.setViewMode(QFileDialog::Detail);
        auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1500 && !lease.Opened()) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            names.clear();
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row) {
                names << view->model()->index(row, 0, root).data().toString();
                (void)view->model()->index(row, 0, root).data(Qt::DecorationRole);
                (void)view->model()->index(row, 2, root).data();
            }
        }
        dialog.reject();
    });
    EXPECT_FALSE(Dialogs.OpenFile(nullptr, Request));
    EXPECT_TRUE(names.contains("d.twc")) << names.join(", ").toStdString();
    EXPECT_FALSE(lease.Opened()) << "the dialog opened a file it lists";
}

TEST_F(QtFileDialogsTest, CancelGivesNothing) {
    WhenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(Dialogs.OpenFile(nullptr, Request));
    // WhenShown serves one dialog only, so it is armed again for the second.
    WhenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(Dialogs.SaveFile(nullptr, Request));
}

TEST_F(QtFileDialogsTest, SaveAddsTheSuffixAndTakesNoNameInAMissingFolder) {
    QString warning;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        NameField(dialog).setText("nowhere/x");
        // The dialog refuses the name with a box of its own, and stays.
        WhenShown<QMessageBox>([&, d = &dialog](QMessageBox& box) {
            warning = box.text();
            box.accept();
            // The second try is left to the loop, so the box can close before the dialog is
            // accepted again.
            QTimer::singleShot(0, [d] {
                NameField(*d).setText("march");
                Accept(*d);
            });
        });
        Accept(dialog);
    });
    const std::optional<std::string> chosen = Dialogs.SaveFile(nullptr, Request);
    EXPECT_TRUE(warning.contains("nowhere")) << warning.toStdString();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, QFile::encodeName(Dir.filePath("march.twc")).toStdString());
    EXPECT_FALSE(QFile::exists(Dir.filePath("march.twc"))) << "choosing writes nothing";
}

TEST_F(QtFileDialogsTest, SaveAsksBeforeAnExistingFileIsChosen) {
    bool asked = false;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        // SetUp made this file, so accepting its name brings up the question. The name already
        // ends in the default suffix and gets no second one.
        NameField(dialog).setText("a.twc");
        WhenShown<QMessageBox>([&](QMessageBox& box) {
            asked = true;
            box.button(QMessageBox::Yes)->click();
        });
        Accept(dialog);
    });
    const std::optional<std::string> chosen = Dialogs.SaveFile(nullptr, Request);
    EXPECT_TRUE(asked);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, QFile::encodeName(Dir.filePath("a.twc")).toStdString());
}

// Qt's dialog greys its button for a name too long for the disk, without a word: here the
// button stays and says why.
TEST_F(QtFileDialogsTest, SaveSaysWhenANameIsTooLongForTheDisk) {
    QString warning;
    bool enabled = false;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        NameField(dialog).setText(QString(300, QLatin1Char('x')) + ".twc");
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        enabled = buttons && buttons->button(QDialogButtonBox::Save) &&
                  buttons->button(QDialogButtonBox::Save)->isEnabled();
        WhenShown<QMessageBox>([&, d = &dialog](QMessageBox& box) {
            warning = box.text();
            box.accept();
            QTimer::singleShot(0, [d] {
                NameField(*d).setText("march");
                Accept(*d);
            });
        });
        // A dialog that takes the name without a word would never end.
        QTimer::singleShot(3000, &dialog, [d = &dialog] {
            if (!QApplication::activeModalWidget() || QApplication::activeModalWidget() == d)
                d->reject();
        });
        if (enabled)
            buttons->button(QDialogButtonBox::Save)->click();
        else
            Accept(dialog);
    });
    const std::optional<std::string> chosen = Dialogs.SaveFile(nullptr, Request);
    EXPECT_TRUE(enabled) << "the Save button is greyed";
    EXPECT_EQ(warning.toStdString(), LoadString(strNameTooLong));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, QFile::encodeName(Dir.filePath("march.twc")).toStdString());
}

TEST(QtTimer, FiresOnceFromTheLoopUnlessStopped) {
    TQtTimer timer;
    int fired = 0;
    timer.Start(10, [&] { ++fired; });
    EXPECT_TRUE(timer.Running());
    EXPECT_EQ(fired, 0) << "never from Start itself";
    QElapsedTimer clock;
    clock.start();
    // 200 ms is twenty times the interval, so a repeating timer would have counted well past one.
    while (clock.elapsed() < 200)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.Running());

    // A timer that has fired can be started again; stopped before the loop runs, it leaves the
    // count at 1.
    timer.Start(10, [&] { ++fired; });
    timer.Stop();
    clock.restart();
    while (clock.elapsed() < 100)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(fired, 1);
}
