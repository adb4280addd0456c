// Printing on Qt: fonts measured on the printer, jobs written to PDF files, the printer and
// font dialogs. No printer is needed: every job here goes to a file.
#include "platform/qt/qt_font_dialog.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_print_device.h"
#include "platform/qt/qt_printing.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Pages with one line of text each; records what the service asked, in order.
class TPagesPrintout : public TPrintout {
public:
    // The base class gets "Pages" as the title, which the PDF test later looks for in the written
    // file.
    explicit TPagesPrintout(int pages) : TPrintout("Pages"), Pages(pages) {}

    std::vector<std::string> Calls;
    TSize PageSize;
    int LineHeight = 0;
    // An optional hook that runs at the end of PrintNextPage, while the job is still going on. The
    // cancel test uses it to reach the progress dialog between two pages.
    std::function<void(int page)> OnPage;

    // Has to come before the first page, since it stores the device and measures the line height
    // that PrintNextPage draws with. The size goes into the log as, for example, "target
    // 2400x3150".
    void SetPrintTarget(TPrintDevice& device, TSize pageSize) override {
        Device = &device;
        PageSize = pageSize;
        Calls.push_back("target " + std::to_string(pageSize.Width) + "x" +
                        std::to_string(pageSize.Height));
        device.SelectFont({"Courier New", 74, 400, false});
        LineHeight = device.FontHeight();
    }
    bool AsksPageRange() override {
        Calls.push_back("asks");
        return false;
    }
    // Not logged, so the tests do not fix how often the service asks. With 0 pages it is false
    // from the start.
    bool HasPagesLeft() override { return Printed < Pages; }
    // The number logged and drawn is the one the service passes in. Printed is counted separately,
    // so wrong numbering shows up in Calls.
    void PrintNextPage(int page) override {
        Calls.push_back("page " + std::to_string(page));
        Device->DrawText({0, 0, PageSize.Width, LineHeight}, "page " + std::to_string(page),
                         tfLeft);
        ++Printed;
        if (OnPage) OnPage(page);
    }

private:
    int Pages;
    int Printed = 0;
    // Not owned, and null until SetPrintTarget has run.
    TPrintDevice* Device = nullptr;
};

// A file that cannot be opened gives empty bytes, so a missing file fails the comparisons with
// "old tape" and has no pages to count.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pages of a PDF as Qt writes them: one "/Type /Page" object each.
int PdfPages(const QByteArray& pdf) {
    // The character after "Page" is part of each pattern, so that the page tree's "/Type /Pages"
    // is not counted. A file with three pages and one tree node gives 3, not 4.
    return static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") +
                            pdf.count("/Type /Page/") + pdf.count("/Type /Page "));
}

// Only visible dialogs count: one that exists but is hidden gives null, just as when there is
// none.
template <typename T> T* OpenDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<T*>(w); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

// Runs body on the first open dialog of type T once the event loop has shown it.
template <typename T> void WhenOpen(std::function<void(T&)> body) {
    // Call this before the blocking call that opens the dialog. The body often refers to the
    // test's locals, so the dialog has to come and go while they are alive.
    auto attempt = std::make_shared<std::function<void(int)>>();
    // The pending timer owns the attempt, which knows itself only weakly: once it has run,
    // nothing of it is left.
    *attempt = [body, self = std::weak_ptr(attempt)](int left) {
        // Returning here sets no new timer, so body runs at most once.
        if (T* dialog = OpenDialog<T>()) return body(*dialog);
        // lock() hands the new timer a strong reference, so the attempt lives exactly as long as a
        // timer is pending. A strong self would be a cycle and never be freed.
        if (left > 0) QTimer::singleShot(10, [again = self.lock(), left] { (*again)(left - 1); });
    };
    // 500 retries 10 ms apart make about 5 seconds. After that it gives up silently, so tests note
    // in a variable of their own that the body ran.
    QTimer::singleShot(0, [attempt] { (*attempt)(500); });
}

class PrintingTest : public testing::Test {
protected:
    // Members are built in this order: File takes its path from Folder, and the constructor's body
    // then gives it to Printing. Folder is destroyed last and removes the directory with what the
    // jobs wrote.
    QTemporaryDir Folder;
    TQtPrinting Printing;
    QString File = Folder.filePath("tape.pdf");

    PrintingTest() { Printing.SetPdfFile(File); }
};

TEST(PrintDevice, CellHeightsAreMeasuredOnThePrinter) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(300);
    for (int cell : {74, 40, 120}) {
        const QFont font = FontFromSpec({"Courier New", cell, 700, true}, &pdf);
        const int height = QFontMetrics(font, &pdf).height();
        // A positive height is that of the whole cell. The font found may fall short by up to 2
        // pixels but never exceed it: 72 to 74 for a cell of 74.
        EXPECT_LE(height, cell);
        EXPECT_GE(height, cell - 2);
        // The face asked for is Courier New. The test relies on the system's font substitution and
        // on Liberation Mono being installed.
        EXPECT_EQ(QFontInfo(font).family(), "Liberation Mono");
        EXPECT_TRUE(font.bold());
        EXPECT_TRUE(font.italic());
    }
    // A negative height is the character size itself, without the cell's extra room: -40 gives a
    // pixel size of exactly 40.
    EXPECT_EQ(FontFromSpec({"Courier New", -40, 400, false}, &pdf).pixelSize(), 40);

    TQtPrintDevice device(pdf);
    const TFontSpec before = device.SelectFont({"Courier New", 74, 400, false});
    // SelectFont returns the font it replaces, so putting back the earlier one hands out the one
    // chosen a line above. That lets callers restore a font after use.
    EXPECT_EQ(device.SelectFont(before), (TFontSpec{"Courier New", 74, 400, false}));
    device.SelectFont({"Courier New", 74, 400, false});
    // A fixed pitch: the width of n characters is n times that of one.
    EXPECT_EQ(device.TextExtent("XXXXXXXXXX").Width, 10 * device.TextExtent("X").Width);
    EXPECT_EQ(device.TextExtent("X").Height, device.FontHeight());
}

TEST_F(PrintingTest, AJobToAPdfRunsThePagesInTheServicesOrder) {
    TPagesPrintout printout(3);
    ASSERT_TRUE(Printing.Print(nullptr, printout));
    // The expected size is computed from the layout and not written as a number, because the paper
    // size may differ between systems.
    const QRect area = Printing.PdfLayout().paintRectPixels(TQtPrinting::Resolution);
    const std::string target =
        "target " + std::to_string(area.width()) + "x" + std::to_string(area.height());
    EXPECT_EQ(printout.Calls,
              (std::vector<std::string>{target, "asks", "page 1", "page 2", "page 3"}));
    // A quarter inch of margin on each side, at 300 dots to the inch.
    const QSizeF paper = Printing.PdfLayout().fullRect(QPageLayout::Inch).size();
    // The 0.5 is the two quarter-inch margins together. Paper 8.5 inches wide would give (8.5 -
    // 0.5) * 300 = 2400 dots, and the 2 allow for rounding.
    EXPECT_NEAR(area.width(), (paper.width() - 0.5) * 300, 2);
    EXPECT_NEAR(area.height(), (paper.height() - 0.5) * 300, 2);
    const QByteArray pdf = FileBytes(File);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(PdfPages(pdf), 3);
    EXPECT_TRUE(pdf.contains("Pages")); // the document's title
    // The progress dialog must not stay on the screen after the job.
    EXPECT_EQ(OpenDialog<QProgressDialog>(), nullptr);
}

TEST_F(PrintingTest, APrintoutWithoutPagesStartsNoJobAndLeavesTheFileAlone) {
    {
        // The inner block destroys the QFile before printing starts, which closes it and puts its
        // bytes on the disk.
        QFile old(File);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old tape");
    }
    TPagesPrintout printout(0);
    EXPECT_FALSE(Printing.Print(nullptr, printout));
    EXPECT_EQ(printout.Calls.size(), 2u); // the target and the question, no page
    EXPECT_EQ(FileBytes(File), "old tape");
}

TEST_F(PrintingTest, CancelStopsTheJobBetweenPagesAndKeepsTheOldFile) {
    {
        QFile old(File);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old tape");
    }
    TPagesPrintout printout(5);
    bool shown = false;
    printout.OnPage = [&](int page) {
        // Page 1 passes untouched, so the cancel comes when the job already has output.
        if (page != 2) return;
        QProgressDialog* progress = OpenDialog<QProgressDialog>();
        ASSERT_NE(progress, nullptr);
        shown = true;
        EXPECT_EQ(progress->labelText(), "Printing page 2");
        EXPECT_TRUE(progress->isModal());
        // Page 2 is being printed at this moment and still completes. The cancel takes effect
        // before page 3, which is why the last call is "page 2".
        progress->cancel();
    };
    EXPECT_FALSE(Printing.Print(nullptr, printout));
    EXPECT_TRUE(shown);
    EXPECT_EQ(printout.Calls.back(), "page 2");
    // Two pages had been printed by then, yet the old contents are intact: the target file may be
    // replaced only by a finished job.
    EXPECT_EQ(FileBytes(File), "old tape");
}

TEST_F(PrintingTest, AFileThatCannotBeWrittenIsReportedInTheServicesWords) {
    // The folder does not exist, so the file cannot be created and Print has to show its message
    // box.
    Printing.SetPdfFile(Folder.filePath("no such folder/tape.pdf"));
    QString text;
    WhenOpen<QMessageBox>([&](QMessageBox& box) {
        text = box.text();
        box.accept();
    });
    TPagesPrintout printout(1);
    EXPECT_FALSE(Printing.Print(nullptr, printout));
    EXPECT_TRUE(text.contains("no such folder/tape.pdf")) << text.toStdString();
}

TEST_F(PrintingTest, PrinterSetupOffersPrintingToAFileAndKeepsTheChoice) {
    Printing.SetPdfFile(QString()); // the printers, as the user sees them
    const QString chosen = Folder.filePath("chosen.pdf");
    bool offered = false;
    WhenOpen<QPrintDialog>([&](QPrintDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Select Printer");
        // "printers" and "filename" are object names inside Qt's own print dialog, not names set
        // in this test. The null checks make a Qt that names them differently fail clearly.
        auto* printers = dialog.findChild<QComboBox*>("printers");
        ASSERT_NE(printers, nullptr);
        // findText gives -1 when the entry is absent, which leaves "offered" false.
        const int pdf = printers->findText("Print to File (PDF)");
        offered = pdf >= 0;
        printers->setCurrentIndex(pdf);
        auto* name = dialog.findChild<QLineEdit*>("filename");
        ASSERT_NE(name, nullptr);
        name->setText(chosen);
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        bool ok = false;
        for (QAbstractButton* b : buttons->buttons())
            ok =
                ok || (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole && b->text() == "OK");
        EXPECT_TRUE(ok);
        dialog.accept();
    });
    ASSERT_TRUE(Printing.PrinterSetup(nullptr));
    EXPECT_TRUE(offered);
    TPagesPrintout printout(2);
    ASSERT_TRUE(Printing.Print(nullptr, printout));
    EXPECT_EQ(PdfPages(FileBytes(chosen)), 2);

    WhenOpen<QPrintDialog>([](QPrintDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(Printing.PrinterSetup(nullptr));
    TPagesPrintout again(1);
    ASSERT_TRUE(Printing.Print(nullptr, again)); // still the chosen file
    // The file held 2 pages from the job before. Finding 1 now shows both that the cancelled setup
    // kept the choice and that the second job replaced the file.
    EXPECT_EQ(PdfPages(FileBytes(chosen)), 1);
}

TEST(FontDialog, HeightsAreScreenPixelsOnBothSidesOfTheDialog) {
    TQtFontDialog fonts;
    EXPECT_GT(fonts.ScreenPixelsPerInch(), 0);
    // Starts as true so that the last check fails if the dialog never opened and the body never
    // ran.
    bool effectsShown = true;
    WhenOpen<QFontDialog>([&](QFontDialog& dialog) {
        effectsShown = false;
        for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
            effectsShown = effectsShown || group->isVisible();
        dialog.accept();
    });
    TFontSpec font{"Courier New", -20, 700, true};
    ASSERT_TRUE(fonts.ChooseFont(nullptr, font));
    // The height passes through the dialog's points and must come back unchanged: at 96 pixels to
    // the inch, 20 pixels are 15 points, and those are 20 pixels again.
    EXPECT_EQ(font, (TFontSpec{"Courier New", -20, 700, true}));
    EXPECT_FALSE(effectsShown);

    WhenOpen<QFontDialog>([](QFontDialog& dialog) { dialog.reject(); });
    TFontSpec kept{"Liberation Serif", 20, 400, false};
    EXPECT_FALSE(fonts.ChooseFont(nullptr, kept));
    // A cancelled dialog leaves the caller's font as it was, including the positive sign of its
    // height.
    EXPECT_EQ(kept, (TFontSpec{"Liberation Serif", 20, 400, false}));
}

// Puts a font into words so that a failed comparison can be read, such as "Courier New -20 700
// italic".
std::string Described(const TFontSpec& font) {
    return font.Face + " " + std::to_string(font.Height) + " " + std::to_string(font.Weight) +
           (font.Italic ? " italic" : "");
}

// "Courier New" is served by Liberation Mono, which is what the dialog shows: only a family
// the user picks in the dialog replaces the stored face; the size and style are taken as set.
TEST(FontDialog, TheFaceIsReplacedOnlyByAFamilyTheUserPicks) {
    TQtFontDialog fonts;
    const int dpi = fonts.ScreenPixelsPerInch();
    // There are 72 points to the inch, so at 96 pixels to the inch 24 points are 32 pixels, stored
    // as -32. Computed from the screen's own value, it holds on other screens too.
    const int pixels24 = -static_cast<int>(std::lround(24 * dpi / 72.0));
    struct TCase {
        const char* What;
        std::function<void(QFontDialog&)> User;
        TFontSpec Chosen;
    };
    const std::vector<TCase> cases = {
        {"Ok at once", [](QFontDialog&) {}, {"Courier New", -20, 400, false}},
        {"a larger size",
         [](QFontDialog& dialog) {
             // Built from the family the dialog already shows, so only the size changes and the
             // stored face has to stay.
             QFont larger(dialog.currentFont().family());
             larger.setPointSize(24);
             dialog.setCurrentFont(larger);
         },
         {"Courier New", pixels24, 400, false}},
        {"bold italic",
         [](QFontDialog& dialog) {
             QFont styled(dialog.currentFont().family());
             // The size is copied with its fraction, as -20 pixels need not be a whole number of
             // points: at 100 pixels to the inch it is 14.4.
             styled.setPointSizeF(dialog.currentFont().pointSizeF());
             styled.setBold(true);
             styled.setItalic(true);
             dialog.setCurrentFont(styled);
         },
         {"Courier New", -20, 700, true}},
        {"another family",
         [](QFontDialog& dialog) {
             QFont other(QStringLiteral("Liberation Sans"));
             other.setPointSizeF(dialog.currentFont().pointSizeF());
             dialog.setCurrentFont(other);
         },
         {"Liberation Sans", -20, 400, false}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Capturing c by reference is enough, because ChooseFont blocks until the dialog is
        // closed, within the same round of the loop.
        WhenOpen<QFontDialog>([&c](QFontDialog& dialog) {
            c.User(dialog);
            dialog.accept();
        });
        // Made anew for each case, since ChooseFont writes the user's choice back into it.
        TFontSpec font{"Courier New", -20, 400, false};
        ASSERT_TRUE(fonts.ChooseFont(nullptr, font));
        EXPECT_EQ(Described(font), Described(c.Chosen));
    }
}

} // namespace
