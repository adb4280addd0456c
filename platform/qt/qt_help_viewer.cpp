/*
 * Shows HTML help in a text browser and keeps the window's title and buttons in step with it.
 * Opening a file, Home and Contents go through ShowSource, while links, Back and Forward move
 * inside the browser; its sourceChanged signal then updates Document, the address Home and
 * Contents start from. A missing file empties Document, which leaves those two buttons without
 * effect.
 */
#include "platform/qt/qt_help_viewer.h"

#include "platform/qt/qt_convert.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <xcb/xcb.h>

namespace {
const char* const IndexAnchor = "index";
const char* const HelpOnHelpPage = "qrc:/using_help.html";
} // namespace

TQtHelpViewer::TQtHelpViewer() : QWidget(nullptr, Qt::Window) {
    setWindowTitle(QtTr("Help"));
    auto* contents = new QPushButton(QtTr("&Contents"), this);
    BackButton = new QPushButton(QtTr("&Back"), this);
    ForwardButton = new QPushButton(QtTr("&Forward"), this);
    auto* home = new QPushButton(QtTr("&Home"), this);
    View = new QTextBrowser(this);
    View->setOpenExternalLinks(true);
    // A caret the arrow keys move, line by line and link by link: screen readers read the
    // text where it is, not the whole page at once.
    View->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(BackButton);
    buttons->addWidget(ForwardButton);
    buttons->addWidget(home);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(View);
    resize(520, 600);
    // The application does not own the filter, so the destructor has to take it out again.
    QCoreApplication::instance()->installNativeEventFilter(this);

    // Nothing has been visited yet, and the signals connected below report only later changes.
    BackButton->setEnabled(false);
    ForwardButton->setEnabled(false);
    connect(View, &QTextBrowser::backwardAvailable, BackButton, &QPushButton::setEnabled);
    connect(View, &QTextBrowser::forwardAvailable, ForwardButton, &QPushButton::setEnabled);
    connect(BackButton, &QPushButton::clicked, View, &QTextBrowser::backward);
    connect(ForwardButton, &QPushButton::clicked, View, &QTextBrowser::forward);
    connect(home, &QPushButton::clicked, this, [this] {
        if (Document.isValid()) ShowSource(Document);
    });
    connect(contents, &QPushButton::clicked, this, [this] {
        if (!Document.isValid()) return;
        // Works on a copy, so that Document itself stays without an anchor.
        QUrl index = Document;
        index.setFragment(QString::fromLatin1(IndexAnchor));
        ShowSource(index);
    });
    // Runs for followed links too: after a link to b.html#x Document is b.html, and Home goes to
    // the top of that file, not of the one first opened.
    connect(View, &QTextBrowser::sourceChanged, this, [this](const QUrl& source) {
        const QString title = View->documentTitle();
        setWindowTitle(title.isEmpty() ? QtTr("Help") : QtTr("Help - %1").arg(title));
        QUrl document = source;
        document.setFragment(QString());
        Document = document;
    });
}

TQtHelpViewer::~TQtHelpViewer() {
    // The application object may already be gone when the viewer is destroyed; instance() is null
    // then.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

// Sees the native events of the whole application and returns false in every case, so Qt still
// handles them.
bool TQtHelpViewer::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !OnDestroyedOutside) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client; without it 145 reads as 17, the destroy
    // notice.
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) return false;
    // Only the window the viewer has now: one Qt destroyed itself has another id by then.
    const WId own = internalWinId();
    // The id is 0 while there is no native window; internalWinId, unlike winId, does not create
    // one.
    if (own != 0 && reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == own)
        OnDestroyedOutside();
    return false;
}

void TQtHelpViewer::OpenFile(const QString& path, const QString& anchor) {
    if (!QFileInfo(path).isFile()) return ShowMissing(path);
    QUrl source = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    // Stored before the anchor is added, so Home leads to the top of the file.
    Document = source;
    if (!anchor.isEmpty()) source.setFragment(anchor);
    ShowSource(source);
}

void TQtHelpViewer::OpenHelpOnHelp() {
    // File functions know a resource by ":/", URLs by "qrc:/"; both name the same page.
    if (!QFileInfo::exists(QStringLiteral(":/using_help.html")))
        return ShowMissing(QStringLiteral(":/using_help.html"));
    Document = QUrl(QString::fromLatin1(HelpOnHelpPage));
    ShowSource(Document);
}

void TQtHelpViewer::ShowSource(const QUrl& source) {
    // The help file's name says nothing of its kind; it is HTML.
    View->setSource(source, QTextDocument::HtmlResource);
    show();
    raise();
    activateWindow();
}

// Clearing the history also greys Back and Forward. The title is set by hand, as setHtml sends no
// sourceChanged. The path is escaped so that a name with < or & shows as written.
void TQtHelpViewer::ShowMissing(const QString& path) {
    Document = QUrl();
    View->clearHistory();
    View->setHtml(QtTr("<h3>Help is not available</h3>"
                       "<p>The help file <b>%1</b> cannot be found.</p>")
                      .arg(path.toHtmlEscaped()));
    setWindowTitle(QtTr("Help"));
    show();
    raise();
    activateWindow();
}
