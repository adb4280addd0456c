// Printing on Qt PrintSupport: one QPrinter for the run, at 300 dots per inch, so that a
// device unit is 1/300 inch on every printer; PDF files are written through QPdfWriter and
// QSaveFile, so a file is replaced only by a complete one.
#pragma once

#include "platform/printing.h"

#include <QPageLayout>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

class TQtPrinting : public TPrinting {
public:
    static constexpr int Resolution = 300;

    // TAPEWISE_PRINT_PDF=FILE, when set, sends every job to that PDF file.
    TQtPrinting();
    ~TQtPrinting() override;
    TQtPrinting(const TQtPrinting&) = delete;
    TQtPrinting& operator=(const TQtPrinting&) = delete;

    bool Print(TWindow* owner, TPrintout& printout) override;
    bool PrinterSetup(TWindow* owner) override;

    // Every job to this PDF file from now on; an empty name goes back to the printers.
    void SetPdfFile(const QString& path) { PdfFile = path; }
    // The page of a PDF printed without a printer: Letter where the locale measures in
    // inches, else A4, with margins of a quarter inch all round.
    static QPageLayout PdfLayout();

private:
    QPrinter& Printer();
    // Runs the job on an open device; false when it did not print to its end.
    bool RunJob(QWidget* parent, QPagedPaintDevice& device, const QPageLayout& layout,
                TPrintout& printout, const QString& where);
    bool PrintToPdf(QWidget* parent, TPrintout& printout, const QString& path,
                    const QPageLayout& layout);

    std::unique_ptr<QPrinter> PrinterObject;
    // The user chose a printer (or a PDF file) in Printer Setup.
    bool Chosen = false;
    QString PdfFile;
};
