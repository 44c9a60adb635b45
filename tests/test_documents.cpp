// The two documents, their views in the main window and the splash window.

#include "TestSupport.h"

#include "Frames/PdfViewFrame.h"
#include "MainForm.h"
#include "PdfViewForm.h"
#include "widgets/PdfTools.h"
#include "SplashformEx.h"
#include "formats/DbfFormat.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfSelection>
#include <QPdfView>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {

// Page texts are joined and then flattened: simplified() turns every run of whitespace into one
// space, the newline added after each page included. A phrase that wraps over two lines, or runs
// on to the next page, can therefore be searched for with single spaces, and the last word of a
// page does not fuse with the first of the next. Positions found in the result are offsets in this
// flattened text, not in a page.
QString allText(QPdfDocument &doc)
{
    QString text;
    for (int i = 0; i < doc.pageCount(); ++i)
        text += doc.getAllText(i).text() + QLatin1Char('\n');
    // Lines are broken where the layout broke them.
    return text.simplified();
}

// The tolerance applies to each channel separately and includes its limits. With near (128, 0, 0)
// and tolerance 40 a pixel counts when red is 88 to 168 and green and blue are at most 40, so
// softened edges of a line count too, while black fails on red and white on green and blue.
int colouredPixels(const QImage &image, const QColor &near, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - near.red()) <= tolerance && std::abs(c.green() - near.green()) <= tolerance
                && std::abs(c.blue() - near.blue()) <= tolerance)
                ++count;
        }
    return count;
}

class DocumentsTest : public KorvelindTest
{
protected:
    // Each call returns a fresh copy, so a test can change a setting for itself alone, as the
    // splash test does with showSplash. The application path is the same folder from which the
    // tests load the PDFs and start the command line program.
    MainOptions options() const
    {
        MainOptions o;
        o.showSplash = false;
        o.checkForUpdate = false;
        o.applicationPath = binDir();
        return o;
    }
};

} // namespace

TEST(Documents, BothAreRealDutchPdfsWithFigures)
{
    struct Case
    {
        // Relative to binDir(), with no separator put in between: the path is a plain
        // concatenation.
        const char *file;
        QStringList mustContain;
        int minimumPages;
    } cases[] = {
        {"Verantwoording.pdf",
         {QStringLiteral("Verantwoording"), QStringLiteral("a1"), QStringLiteral("b2"), QStringLiteral("2a"),
          QStringLiteral("1a"), QStringLiteral("Buitengrenzen"), QStringLiteral("Gemiddelden"), QStringLiteral("0,67"),
          QStringLiteral("exp(−exp(−b"), QStringLiteral("ln(ln c − ln D)"), QStringLiteral("grondwateraanvoer"),
          QStringLiteral("veenafbraak"), QStringLiteral("Figuur 5")},
         6},
        {"HandleidingKorvelind3.pdf",
         {QStringLiteral("Handleiding"), QStringLiteral("Plantengemeenschappen"), QStringLiteral("Natuurdoeltypen 2001"),
          QStringLiteral("Natuurdoeltypen 1995"), QStringLiteral("Habitattypen Natura 2000"), QStringLiteral("Beheertypen"),
          QStringLiteral("Eigen doeltypen"), QStringLiteral("Doeltypen samenstellen"),
          QStringLiteral("Grondwaterkarakteristieken bodemeenheden"), QStringLiteral("Achtergrondinformatie"),
          QStringLiteral("Instellingen bewaren"), QStringLiteral("DSTRESS_A1"), QStringLiteral("OVERSTRAFH"),
          QStringLiteral("BUITENGR"), QStringLiteral("GLG_DST_A1"), QStringLiteral("WUPDATE.LOG"),
          QStringLiteral("Update/Server"), QStringLiteral("MijnDoeltypen.sqlite")},
         8},
    };
    for (const Case &c : cases) {
        QPdfDocument doc;
        // A failed load ends the whole test, since the checks below read the document. The checks
        // on words only record a failure and go on, so one run reports all missing words.
        ASSERT_EQ(doc.load(binDir() + QLatin1String(c.file)), QPdfDocument::Error::None) << c.file;
        EXPECT_GE(doc.pageCount(), c.minimumPages) << c.file;
        const QString text = allText(doc);
        for (const QString &word : c.mustContain)
            EXPECT_TRUE(text.contains(word)) << c.file << " lacks " << word.toStdString();
    }

    // A figure drawn by the chart code: the page of figure 2 shows the dark red curve.
    QPdfDocument doc;
    doc.load(binDir() + QStringLiteral("Verantwoording.pdf"));
    // Stays -1 when no page matches, which the assertion after the loop catches before the index
    // is used for rendering. The loop stops at the first match, and the point in the search text
    // keeps a mention such as "Figuur 2 toont" from being taken for it.
    int page = -1;
    for (int i = 0; i < doc.pageCount() && page < 0; ++i)
        if (doc.getAllText(i).text().contains(QStringLiteral("Figuur 2.")))
            page = i;
    ASSERT_GE(page, 0);
    // One and a half pixels per point: a page of 600 by 800 points becomes 900 by 1200 pixels. The
    // threshold of 200 pixels below depends on this scale, because a smaller image holds fewer
    // pixels of the curve.
    const QImage image = doc.render(page, (doc.pagePointSize(page) * 1.5).toSize()).convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(colouredPixels(image, QColor(128, 0, 0), 40), 200);
}

TEST(Documents, ManualDescribesTheDbaseLayoutsAndTheCommandLineAsBuilt)
{
    QPdfDocument doc;
    ASSERT_EQ(doc.load(binDir() + QStringLiteral("HandleidingKorvelind3.pdf")), QPdfDocument::Error::None);
    const QString text = allText(doc);

    // The field tables name every field as the file stores it, with its type
    // and width, in file order: the full list of the predefined types, and
    // fields 15 to 23 of the own types.
    auto expectInOrder = [&text](const std::vector<DbfFieldDef> &fields, qsizetype from, qsizetype first) {
        // The index counts from zero and the printed field number from one, so first = 14 starts
        // at field 15. The parameter from is the lambda's own copy and moves forward with each
        // match.
        for (std::size_t i = std::size_t(first); i < fields.size(); ++i) {
            const DbfFieldDef &f = fields[i];
            // A row reads as number, name, type letter, optional word in parentheses, width, with
            // single spaces because the text was flattened. The word boundaries keep field 5 from
            // matching inside "15" and width 4 from matching inside "40".
            const QRegularExpression row(QStringLiteral("\\b%1 %2 %3(?: \\(\\w+\\))? %4\\b")
                                             .arg(int(i) + 1)
                                             .arg(QRegularExpression::escape(f.storedName()))
                                             .arg(QLatin1Char(f.type))
                                             .arg(f.width));
            const QRegularExpressionMatch m = row.match(text, from);
            // Inside the lambda a failed assertion returns from the lambda only: the remaining
            // fields of this table are skipped, but the test itself continues after the call.
            ASSERT_TRUE(m.hasMatch()) << "field " << i + 1 << " " << f.storedName().toStdString() << " "
                                      << f.type << " " << f.width;
            // The next search starts behind this row, which is what enforces the file order: a
            // field printed above its predecessor is not found.
            from = m.capturedEnd();
        }
    };
    const qsizetype tables = text.indexOf(QStringLiteral("Hydrologische randvoorwaarden (dBase)"));
    ASSERT_GE(tables, 0);
    expectInOrder(DbfLayout(dtVoorgedefinieerd), tables, 0);
    // Searched from the heading onwards, so an earlier "23 velden" is not picked up. The assertion
    // that follows also rejects the -1 of a failed search.
    const qsizetype own = text.indexOf(QStringLiteral("23 velden"), tables);
    ASSERT_GT(own, tables);
    expectInOrder(DbfLayout(dtZelfSamengesteld), own, 14);
    EXPECT_FALSE(text.contains(QStringLiteral("WEERSTATION"))) << "dBase stores at most ten characters of a name";

    // The chapter on korvelind-cli names every command and option of its help.
    QProcess cli;
    cli.start(binDir() + QStringLiteral("korvelind-cli"), {QStringLiteral("--help")});
    // False when the program cannot be started as well as when it runs longer than 30 seconds. The
    // exit code and output are read only after this succeeds.
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 0);
    const QString help = QString::fromUtf8(cli.readAllStandardOutput());
    // A match ends at the first character that is not a lowercase letter or hyphen, so "--kwel
    // 0-3" yields "--kwel". The value ranges therefore need their own entries in the list below.
    const QRegularExpression option(QStringLiteral("--[a-z-]+"));
    QStringList words{QStringLiteral("export plantengemeenschappen"), QStringLiteral("curves CODE"),
                      QStringLiteral("dbf|xls|xlsx"), QStringLiteral("Eelde|Eindhoven|Vlissingen"),
                      QStringLiteral("wetenschappelijk|nederlands"), QStringLiteral("standaard Eelde"),
                      QStringLiteral("null"), QStringLiteral("export ndt2001|ndt1995|habitattypen|eigen"),
                      QStringLiteral("type ndt2001|ndt1995|habitattypen|beheertypen|eigen CODE"),
                      QStringLiteral("buitengrenzen|gemiddelden"), QStringLiteral("standaard gemiddelden"),
                      QStringLiteral("--kwel 0-3"), QStringLiteral("--overstroming 0-4"),
                      QStringLiteral("--gewicht CODE=W")};
    // Options taken from the help itself extend the list, so a new option in the help must also
    // appear in the manual without a change here. An option that occurs several times is simply
    // checked again.
    for (auto it = option.globalMatch(help); it.hasNext();)
        words << it.next().captured();
    ASSERT_GT(words.size(), 12);
    const qsizetype chapter = text.indexOf(QStringLiteral("Korvelind vanaf de opdrachtregel"));
    ASSERT_GE(chapter, 0);
    // Cut from the heading to the end of the manual, so a word that occurs only in an earlier
    // chapter does not satisfy the check.
    const QString cliText = text.mid(chapter);
    for (const QString &word : words) {
        // The help is compared as printed, without flattening: a phrase from the fixed list must
        // stand on one line there, whereas in the manual it may wrap.
        EXPECT_TRUE(help.contains(word)) << word.toStdString();
        EXPECT_TRUE(cliText.contains(word)) << "the manual lacks " << word.toStdString();
    }
    // The exit statuses, 3 for a result that is written but incomplete among them.
    for (const char *code : {"volledig uitgevoerd", "kan niet worden uitgevoerd", "onjuiste argumenten", "niet volledig",
                             "SIGTERM"}) {
        EXPECT_TRUE(help.contains(QString::fromUtf8(code))) << code;
        EXPECT_TRUE(cliText.contains(QString::fromUtf8(code))) << code;
    }
}

TEST_F(DocumentsTest, JustificationIsTheFirstViewFromItsFirstPage)
{
    TformMain window(options());
    // The cast gives null for a frame of another type, so the assertion checks which view is
    // active and not just that there is one.
    auto *frame = qobject_cast<TframePdfView *>(window.ActiveFrame());
    ASSERT_NE(frame, nullptr) << "the first view is the justification";
    EXPECT_EQ(frame->parentWidget()->objectName(), QStringLiteral("panelContent"));
    ASSERT_NE(frame->Pdf(), nullptr);
    // Its document is loaded once the window is on the screen and painted,
    // not before the first paint.
    EXPECT_EQ(frame->Document()->status(), QPdfDocument::Status::Null);
    window.show();
    processPostedEvents();
    EXPECT_EQ(frame->Document()->status(), QPdfDocument::Status::Null) << "loaded before the loop was idle";
    // A running event loop that waits for events (the waits of the tests only poll).
    QEventLoop loop;
    // The loop must end by itself, and 200 ms leaves it time to become idle and start the load.
    // The polling check after it covers a load that is not ready by then.
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    TRY_EQ(frame->Document()->status(), QPdfDocument::Status::Ready);
    EXPECT_GT(frame->Document()->pageCount(), 1);
    EXPECT_EQ(frame->Pdf()->pageNavigator()->currentPage(), 0);
    EXPECT_EQ(frame->Pdf()->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    EXPECT_EQ(frame->Pdf()->pageMode(), QPdfView::PageMode::MultiPage);
    EXPECT_TRUE(frame->Document()->getAllText(0).text().contains(QStringLiteral("Verantwoording")));
    ASSERT_TRUE(window.actVerantwoording->isEnabled());

    // Choosing it again builds a new frame on page 1, after the reader scrolled on.
    frame->Pdf()->pageNavigator()->jump(3, QPointF(), 0);
    // The guarded pointer becomes null when the frame is destroyed, which proves that the old
    // frame is really gone and not merely hidden. The raw pointer must not be used after the
    // trigger.
    QPointer<TframePdfView> old = frame;
    window.actVerantwoording->trigger();
    QCoreApplication::processEvents();
    auto *again = qobject_cast<TframePdfView *>(window.ActiveFrame());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(again->Pdf()->pageNavigator()->currentPage(), 0);
}

TEST_F(DocumentsTest, ManualIsOneWindowThatReopensWhereItWas)
{
    TformMain window(options());
    window.show();
    ASSERT_TRUE(window.actHandleiding->isEnabled());
    window.actHandleiding->trigger();
    window.actHandleiding->trigger();
    // The manual is a child of the main window in the object tree although it is a window of its
    // own on the screen, so this search finds each open copy.
    QList<TFormPdfView *> forms = window.findChildren<TFormPdfView *>();
    ASSERT_EQ(forms.size(), 1) << "Handleiding twice shows one window";
    QPointer<TFormPdfView> first = forms.first();
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->isWindow());
    EXPECT_EQ(first->windowTitle(), QStringLiteral(" Korvelind 3.0 - handleiding"));
    // Checked without waiting: unlike the justification, the manual has to be loaded by the time
    // the action returns.
    EXPECT_EQ(first->Document()->status(), QPdfDocument::Status::Ready);
    EXPECT_TRUE(first->Document()->getAllText(0).text().contains(QStringLiteral("Handleiding")));
    EXPECT_EQ(first->Pdf()->pageNavigator()->currentPage(), 0);

    first->move(140, 90);
    first->resize(600, 430);
    QCoreApplication::processEvents();
    // Read back instead of assumed: move() positions the window including its border, while
    // geometry() leaves the border out, so the corner need not be (140, 90).
    const QRect placed = first->geometry();
    first->close();
    // Waiting matters for the next search too, because a closed form that still existed would be
    // counted as a second window.
    TRY_TRUE(first.isNull()); // closing frees the window

    window.actHandleiding->trigger();
    forms = window.findChildren<TFormPdfView *>();
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(forms.first()->geometry(), placed) << "a new window at the remembered place";
}

TEST_F(DocumentsTest, MissingFileLeavesTheViewerEmptyAndCaptionShowsWithoutViewer)
{
    // Empties the record of messages, so that the check further down sees only those from the two
    // failed loads.
    MessageBox::clearRecord();
    TframePdfView frame;
    frame.View(tempPath(QStringLiteral("bestaat-niet.pdf")));
    EXPECT_EQ(frame.Document()->pageCount(), 0);
    QFile kapot(tempPath(QStringLiteral("kapot.pdf")));
    ASSERT_TRUE(kapot.open(QIODevice::WriteOnly));
    kapot.write("dit is geen pdf");
    // Closing writes out the buffered bytes, so the viewer meets a file with invalid content and
    // not an empty one.
    kapot.close();
    frame.View(kapot.fileName());
    EXPECT_EQ(frame.Document()->pageCount(), 0);
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty()) << "no message";

    TFormPdfView form;
    form.show();
    QLabel *panel = form.PanelPdf();
    EXPECT_EQ(panel->text(),
              QStringLiteral("In order to view the explanatory text Adobe Acrobat Reader must be installed or updated "));
    EXPECT_TRUE(panel->font().bold());
    EXPECT_EQ(panel->palette().color(QPalette::WindowText), QColor(Qt::red));
    // The viewer and its tools cover the caption; without them the red text
    // is what shows.
    QCoreApplication::processEvents();
    // united() gives the bounding rectangle of the two and would not reveal a gap between them.
    // The count of red pixels that follows does: with the viewer and tools in place none may show
    // through.
    EXPECT_EQ(form.Pdf()->geometry().united(form.Tools()->geometry()), panel->rect());
    EXPECT_EQ(colouredPixels(panel->grab().toImage(), QColor(255, 0, 0), 60), 0);
    form.Pdf()->hide();
    form.Tools()->hide();
    EXPECT_GT(colouredPixels(panel->grab().toImage(), QColor(255, 0, 0), 60), 50);
}

TEST_F(DocumentsTest, SplashShowsTheVersionAndClosesOnClickOrAfterThreeSeconds)
{
    MainOptions o = options();
    o.showSplash = true;
    {
        TformMain window(o);
        TformSplash *splash = nullptr;
        // The window is not asked for its splash, so it is looked up among the top-level widgets
        // of the application.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *s = qobject_cast<TformSplash *>(w))
                splash = s;
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(splash->lblVersion->text(), QStringLiteral("Versie ") + TformMain::FileVersion());
        EXPECT_EQ(splash->size(), QSize(652, 201));
        EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(splash->Timer->interval(), 3000);
        EXPECT_TRUE(splash->Timer->isActive());
        QPointer<TformSplash> gone = splash;
        QTest::mouseClick(splash->Image1, Qt::LeftButton, {}, QPoint(100, 100));
        TRY_TRUE(gone.isNull());
    }
    QElapsedTimer shown;
    // Started before the splash is created, so the measured time includes the full run of its
    // timer and the lower limit of 3000 ms at the end is a fair one.
    shown.start();
    // On the heap and without a parent, because the splash frees itself on closing. The guarded
    // pointer below is how the test notices this.
    auto *splash = new TformSplash;
    splash->show();
    QPointer<TformSplash> gone = splash;
    // The banner is drawn: not a white window.
    const QImage banner = splash->grab().toImage();
    EXPECT_GT(colouredPixels(banner, QColor(46, 93, 42), 30), 300);
    // Open for its three seconds (a precise timer, never early), then closed
    // by its timer.
    TRY_TRUE_FOR(gone.isNull(), 5000);
    EXPECT_GE(shown.elapsed(), 3000);
}
