#include "platform/qt/qt_printing.h"
#include "platform/qt/qt_file_dialogs.h"

#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_print_device.h"
#include "platform/qt/qt_window.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <dlfcn.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// The service's own words.
QString Caption() {
    return QtTr("Print");
}

// Null for a null window or one of another class; the dialogs then open without a parent.
QWidget* WidgetOf(TWindow* window) {
    auto* qtWindow = dynamic_cast<TQtWindow*>(window);
    return qtWindow ? &qtWindow->TopLevel() : nullptr;
}

void Complain(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, Caption(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// Where a PDF printed without a printer is suggested to go.
QString SuggestedPdfPath(const QString& documentName) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    return QDir(folder).filePath(documentName + QStringLiteral(".pdf"));
}

// The print service's client library, opened on the first job: with what it pulls in (TLS,
// Kerberos, the network's service discovery) it would cost every start time and memory, and
// most runs print nothing. Qt's own printing has it loaded by then anyway.
struct TCupsLibrary {
    decltype(&::cupsPrintFile) PrintFile = nullptr;
    decltype(&::cupsLastErrorString) LastErrorString = nullptr;
    QString Failure; // why it could not be opened
};

const TCupsLibrary& CupsLibrary() {
    static const TCupsLibrary library = [] {
        TCupsLibrary loaded;
        void* handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (handle) {
            loaded.PrintFile =
                reinterpret_cast<decltype(&::cupsPrintFile)>(dlsym(handle, "cupsPrintFile"));
            loaded.LastErrorString = reinterpret_cast<decltype(&::cupsLastErrorString)>(
                dlsym(handle, "cupsLastErrorString"));
        }
        if (!loaded.PrintFile || !loaded.LastErrorString) {
            const char* why = dlerror();
            loaded.PrintFile = nullptr;
            loaded.Failure = why ? QString::fromLocal8Bit(why) : QStringLiteral("libcups.so.2");
        }
        return loaded;
    }();
    return library;
}

// The options Qt's own CUPS job would carry: the paper, copies, sides, orientation and what
// the printer's properties dialog set.
bool SendToCups(QWidget* parent, QPrinter& printer, const QString& file, const QString& where) {
    std::vector<std::pair<QByteArray, QByteArray>> options;
    options.emplace_back("media", printer.pageLayout().pageSize().key().toLocal8Bit());
    if (printer.copyCount() > 1) {
        options.emplace_back("copies", QByteArray::number(printer.copyCount()));
        if (printer.collateCopies()) options.emplace_back("Collate", "True");
    }
    const bool portrait = printer.pageLayout().orientation() == QPageLayout::Portrait;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        options.emplace_back("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    if (!portrait) options.emplace_back("landscape", "");
    // Qt keeps the properties dialog's choices as name, value pairs under this key.
    const auto cupsOptionsKey = static_cast<QPrintEngine::PrintEnginePropertyKey>(0xfe00);
    const QStringList chosen = printer.printEngine()->property(cupsOptionsKey).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
        options.emplace_back(chosen[i].toLocal8Bit(), chosen[i + 1].toLocal8Bit());

    std::vector<cups_option_t> list;
    for (auto& [name, value] : options)
        list.push_back(cups_option_t{name.data(), value.data()});
    const TCupsLibrary& cups = CupsLibrary();
    if (!cups.PrintFile) {
        Complain(parent, QStringLiteral("Could not print on %1: %2").arg(where, cups.Failure));
        return false;
    }
    // A printer instance ("name/instance") prints on its queue.
    const QByteArray queue = printer.printerName().section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const int job = cups.PrintFile(queue.constData(), QFile::encodeName(file).constData(),
                                   printer.docName().toLocal8Bit().constData(),
                                   static_cast<int>(list.size()), list.data());
    if (job == 0) {
        Complain(parent, QtTr("Could not print on %1: %2")
                             .arg(where, QString::fromLocal8Bit(cups.LastErrorString())));
        return false;
    }
    return true;
}

} // namespace

TQtPrinting::TQtPrinting() {
    // An empty variable counts as unset.
    if (const char* file = std::getenv("TAPEWISE_PRINT_PDF"); file && *file)
        PdfFile = QFile::decodeName(file);
}

// Defined here, where QPrinter is a complete type, as the unique_ptr needs to delete it.
TQtPrinting::~TQtPrinting() = default;

QPrinter& TQtPrinting::Printer() {
    // Made on first use: asking for the printers can take a while, and a run that never
    // prints need not wait for it.
    if (!PrinterObject) {
        PrinterObject = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Replaces the resolution that HighResolution picked, so that positions mean the same on
        // each printer. With full page off, the painter's origin is the corner of the printable
        // area, not of the sheet; RunJob relies on this when it passes on only the size of that
        // area.
        PrinterObject->setResolution(Resolution);
        PrinterObject->setFullPage(false);
    }
    return *PrinterObject;
}

QPageLayout TQtPrinting::PdfLayout() {
    const QPageSize paper(QLocale().measurementSystem() == QLocale::ImperialUSSystem
                              ? QPageSize::Letter
                              : QPageSize::A4);
    // At 300 dots per inch the margins are 75 pixels each, so a Letter page of 2550 by 3300 leaves
    // 2400 by 3150 to print on.
    return QPageLayout(paper, QPageLayout::Portrait, QMarginsF(0.25, 0.25, 0.25, 0.25),
                       QPageLayout::Inch);
}

bool TQtPrinting::PrinterSetup(TWindow* owner) {
    QPrinter& printer = Printer();
    QPrintDialog dialog(&printer, WidgetOf(owner));
    dialog.setWindowTitle(QtTr("Select Printer"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // The choice is kept for later jobs; nothing is printed here.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        for (QAbstractButton* button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                button->setText(QStringLiteral("OK"));
    if (dialog.exec() != QDialog::Accepted) return false;
    Chosen = true;
    return true;
}

bool TQtPrinting::Print(TWindow* owner, TPrintout& printout) {
    QWidget* parent = WidgetOf(owner);
    const QString documentName = ToQString(printout.DocumentName).left(32);
    const QString fileName =
        printout.FileName.empty() ? documentName : ToQString(printout.FileName);
    QPrinter& printer = Printer();

    if (!PdfFile.isEmpty()) return PrintToPdf(parent, printout, PdfFile, PdfLayout());

    if (Chosen && printer.outputFormat() == QPrinter::PdfFormat) {
        QString path = printer.outputFileName();
        if (path.isEmpty())
            path = AskForPdfFile(parent, QtTr("Print to File (PDF)"), SuggestedPdfPath(fileName));
        if (path.isEmpty()) return false;
        return PrintToPdf(parent, printout, path, printer.pageLayout());
    }
    if (!Chosen) {
        // The system's default printer, else the first there is; with none at all, a PDF.
        QString name = QPrinterInfo::defaultPrinterName();
        if (name.isEmpty()) {
            const QStringList names = QPrinterInfo::availablePrinterNames();
            if (!names.isEmpty()) name = names.first();
        }
        if (name.isEmpty()) {
            const QString path =
                AskForPdfFile(parent, QtTr("Print to File (PDF)"), SuggestedPdfPath(fileName));
            if (path.isEmpty()) return false;
            return PrintToPdf(parent, printout, path, PdfLayout());
        }
        printer.setOutputFormat(QPrinter::NativeFormat);
        if (printer.printerName() != name) printer.setPrinterName(name);
        printer.setResolution(Resolution);
    }
    printer.setDocName(documentName);
    printer.setCreator(QStringLiteral("Tapewise"));
    printer.setResolution(Resolution);
    const QString where = QStringLiteral("the printer \"%1\"").arg(printer.printerName());
    if (!printer.isValid()) {
        Complain(parent, QtTr("Could not print: %1 is not available.").arg(where));
        return false;
    }
    // Qt hands a job to CUPS when its painter ends, cancelled or not: the pages go to a file
    // of ours first, and to the printer only once the last one is drawn.
    QTemporaryFile spool(QDir(QDir::tempPath()).filePath(QStringLiteral("tapewise-job-XXXXXX")));
    if (!spool.open()) {
        Complain(parent, QtTr("Could not print on %1: %2").arg(where, spool.errorString()));
        return false;
    }
    printer.setOutputFileName(spool.fileName());
    const bool drawn = RunJob(parent, printer, printer.pageLayout(), printout, where);
    printer.setOutputFileName(QString());
    return drawn && SendToCups(parent, printer, spool.fileName(), where);
}

bool TQtPrinting::PrintToPdf(QWidget* parent, TPrintout& printout, const QString& path,
                             const QPageLayout& layout) {
    QSaveFile file(path);
    const QString where = QStringLiteral("the file \"%1\"").arg(QDir::toNativeSeparators(path));
    if (!file.open(QIODevice::WriteOnly)) {
        Complain(parent, QtTr("Could not print to %1: %2").arg(where, file.errorString()));
        return false;
    }
    bool printed = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(Resolution);
        writer.setPageLayout(layout);
        writer.setTitle(ToQString(printout.DocumentName).left(32));
        writer.setCreator(QStringLiteral("Tapewise"));
        printed = RunJob(parent, writer, layout, printout, where);
    } // the writer finishes the file as it goes
    if (!printed) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        Complain(parent, QtTr("Could not print to %1: %2").arg(where, file.errorString()));
        return false;
    }
    return true;
}

bool TQtPrinting::RunJob(QWidget* parent, QPagedPaintDevice& device, const QPageLayout& layout,
                         TPrintout& printout, const QString& where) {
    TQtPrintDevice canvas(device);
    const QRect area = layout.paintRectPixels(Resolution);
    printout.SetPrintTarget(canvas, TSize{area.width(), area.height()});
    if (printout.AsksPageRange()) {
        // Asked before the first page; a printer chosen here holds from the next job on.
        QPrintDialog dialog(&Printer(), parent);
        if (dialog.exec() != QDialog::Accepted) return false;
        Chosen = true;
    }
    // Nothing to print: no job is started, so no blank page comes out.
    if (!printout.HasPagesLeft()) return false;

    QPainter painter;
    if (!painter.begin(&device)) {
        Complain(parent, QtTr("Could not start printing on %1.").arg(where));
        return false;
    }
    canvas.Begin(painter);

    // Modal, so that nothing changes the roll while it prints; Cancel is seen between pages.
    QProgressDialog progress(QString(), QtTr("Cancel"), 0, 0, parent);
    progress.setWindowTitle(ToQString(printout.DocumentName));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);

    bool cancelled = false;
    bool failed = false;
    for (int page = 1;; ++page) {
        progress.setLabelText(QtTr("Printing page %1").arg(page));
        if (page == 1) progress.show();
        QCoreApplication::processEvents();
        if (page > 1 && !device.newPage()) {
            failed = true;
            break;
        }
        printout.PrintNextPage(page);
        QCoreApplication::processEvents();
        if (!printout.HasPagesLeft()) break;
        if (progress.wasCanceled()) {
            cancelled = true;
            break;
        }
    }
    canvas.End();
    auto* printer = dynamic_cast<QPrinter*>(&device);
    if (cancelled && printer) printer->abort();
    if (painter.isActive()) painter.end();
    progress.hide();
    if (printer && printer->printerState() == QPrinter::Error) failed = true;
    if (failed) Complain(parent, QtTr("Printing on %1 failed.").arg(where));
    return !cancelled && !failed;
}
