#include "platform/qt/qt_file_dialogs.h"

#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_window.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// Takes a name only in a folder that exists (Qt's save dialog would take any name, and the
// folder would then be made).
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
        }
        QFileDialog::accept();
    }
};

std::optional<std::string> Run(QFileDialog& dialog, const TFileDialogRequest& request) {
    // Qt's own dialog: the same behaviour on every desktop, and one the tests can drive.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(ToQString(request.Title));
    // The model behind the dialog matches patterns without regard to case, so "*.TWC" lists
    // x.twc as well.
    dialog.setNameFilter(ToQString(request.Filter));
    dialog.setDefaultSuffix(ToQString(request.DefaultSuffix));
    dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(request.Folder)));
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
