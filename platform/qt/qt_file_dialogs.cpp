#include "platform/qt/qt_file_dialogs.h"

#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_window.h"
#include "platform/strings.h"

#include <QAbstractFileIconProvider>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QUrl>

#include <climits>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

// Icons and type names from the file's name alone. Qt's own provider reads each file listed to
// tell its type, and one whose read blocks (a FIFO, a hung network mount) would hang the
// dialog, and with it the program, for good.
class TNameOnlyIconProvider final : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override { return Base.icon(type); }
    QIcon icon(const QFileInfo& info) const override {
        // A folder's own icon would be read from a file inside it.
        if (info.isDir()) return Base.icon(Folder);
        const QMimeType type = Names.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        QIcon icon = QIcon::fromTheme(type.iconName());
        if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
        return icon.isNull() ? Base.icon(File) : icon;
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return Base.type(info);
        return Names.mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    }

private:
    QFileIconProvider Base;
    QMimeDatabase Names;
};

// The longest name a file may have in folder.
qint64 NameLimit(const QString& folder) {
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? limit : NAME_MAX;
}

// Takes a name only in a folder that exists (Qt's save dialog would take any name, and the
// folder would then be made), and says so when a name is too long for the disk, where Qt's
// dialog only greys its button.
class TSaveDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const QFileInfo chosen(files.first());
            if (!chosen.isDir() && !chosen.dir().exists()) {
                QMessageBox::warning(
                    this, windowTitle(),
                    QFileDialog::tr("%1\nDirectory not found.\nPlease verify the correct "
                                    "directory name was given.")
                        .arg(QDir::toNativeSeparators(chosen.absolutePath())));
                return;
            }
            if (TooLong(chosen)) {
                QMessageBox::warning(this, windowTitle(), ToQString(LoadString(strNameTooLong)));
                return;
            }
        }
        QFileDialog::accept();
    }

protected:
    void showEvent(QShowEvent* event) override {
        QFileDialog::showEvent(event);
        if (Watching) return;
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!name || !buttons) return;
        Watching = true;
        // After the dialog's own look at the name, which greys the button for a long one.
        connect(name, &QLineEdit::textChanged, this, [this, buttons](const QString& text) {
            QPushButton* save = buttons->button(QDialogButtonBox::Save);
            if (save && !text.isEmpty() && TooLong(QFileInfo(directory(), text)))
                save->setEnabled(true);
        });
    }

private:
    static bool TooLong(const QFileInfo& file) {
        return QFile::encodeName(file.fileName()).size() > NameLimit(file.absolutePath());
    }
    bool Watching = false;
};

std::optional<std::string> Run(QFileDialog& dialog, const TFileDialogRequest& request) {
    PrepareFileDialog(dialog);
    dialog.setWindowTitle(ToQString(request.Title));
    // The model behind the dialog matches patterns without regard to case, so "*.TWC" lists
    // x.twc as well.
    dialog.setNameFilter(ToQString(request.Filter));
    dialog.setDefaultSuffix(ToQString(request.DefaultSuffix));
    dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(request.Folder)));
    // Qt's dialog keeps its side bar among its settings: each folder goes in once.
    QList<QUrl> places = dialog.sidebarUrls();
    for (const std::string& folder : request.SideBarFolders) {
        const QUrl place =
            QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(folder)));
        if (!places.contains(place)) places.append(place);
    }
    dialog.setSidebarUrls(places);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return QFile::encodeName(files.first()).toStdString();
}

QWidget* WidgetOf(TWindow* owner) {
    auto* window = dynamic_cast<TQtWindow*>(owner);
    return window ? &window->TopLevel() : nullptr;
}

} // namespace

bool QtsOwnDialogs() {
    const char* asked = std::getenv("TAPEWISE_QT_DIALOGS");
    return asked && std::strcmp(asked, "1") == 0;
}

void PrepareFileDialog(QFileDialog& dialog) {
    // Made once the application exists and kept for every dialog after.
    static TNameOnlyIconProvider provider;
    dialog.setOption(QFileDialog::DontUseNativeDialog, QtsOwnDialogs());
    dialog.setIconProvider(&provider);
}

QString AskForPdfFile(QWidget* parent, const QString& title, const QString& suggestedPath) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QtTr("PDF files (*.pdf)"));
    PrepareFileDialog(dialog);
    const QFileInfo suggested(suggestedPath);
    dialog.setDirectory(suggested.absolutePath());
    dialog.selectFile(suggested.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

std::optional<std::string> TQtFileDialogs::OpenFile(TWindow* owner,
                                                    const TFileDialogRequest& request) {
    QFileDialog dialog(WidgetOf(owner));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Run(dialog, request);
}

std::optional<std::string> TQtFileDialogs::SaveFile(TWindow* owner,
                                                    const TFileDialogRequest& request) {
    TSaveDialog dialog(WidgetOf(owner));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    return Run(dialog, request);
}
