// The open and save dialogs: the desktop's own (its platform theme's or the portal's) where it
// has one, else Qt's, which never reads the files it lists.
#pragma once

#include "platform/file_dialogs.h"

#include <QString>

class QFileDialog;
class QWidget;

// True when the tests ask for Qt's own dialogs (TAPEWISE_QT_DIALOGS=1), which they drive with
// keys; the file, font and colour dialogs are then Qt's own on every desktop.
bool QtsOwnDialogs();

// Readies a file dialog: Qt's own when asked for, and icons and types told by the names of
// the files alone, never by reading them.
void PrepareFileDialog(QFileDialog& dialog);

// The save dialog of a PDF, starting at suggestedPath; empty when it was cancelled.
QString AskForPdfFile(QWidget* parent, const QString& title, const QString& suggestedPath);

class TQtFileDialogs : public TFileDialogs {
public:
    std::optional<std::string> OpenFile(TWindow* owner, const TFileDialogRequest& request) override;
    std::optional<std::string> SaveFile(TWindow* owner, const TFileDialogRequest& request) override;
};
