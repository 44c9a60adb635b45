// What desktop users expect of the views' charts and grids: a context menu
// with copying and saving, the clipboard's image, text and HTML, pictures
// saved as PNG and SVG and read back.

#include "ContextMenuSupport.h"
#include "MainWindowFixture.h"
#include "TestSupport.h"

#include "common/TableText.h"
#include "DesktopCommands.h"
#include "datamodules/DbAccessmod.h"
#include "PdfViewForm.h"
#include "widgets/Chart.h"
#include "widgets/GridActions.h"
#include "widgets/ModelGrid.h"
#include "widgets/StringGrid.h"
#include "widgets/WrapTabBar.h"
#include "widgets/MessageBox.h"
#include "widgets/PictureExport.h"
#include "widgets/PdfTools.h"
#include "widgets/PrintView.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QPdfDocument>
#include <QPdfLink>
#include <QPdfSearchModel>
#include <QPdfView>
#include <QLineEdit>
#include <QSpinBox>
#include <QUrl>
#include <QFileInfo>
#include <QLocale>
#include <QMenuBar>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTabWidget>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QXmlStreamReader>

#include <functional>
#include <set>

// Readable texts in the failure messages.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The window is made lazily, on the first call of Main(), so tests that build their own chart or
// table view run without it. Most lookups go through Child(), which searches the view shown at
// that moment.
class Desktop : public KorvelindTest
{
protected:
    // The window goes first, while what the base fixture has set up still exists. Left to the
    // member's own destructor, it would outlive the base's TearDown.
    void TearDown() override
    {
        FMain.reset();
        KorvelindTest::TearDown();
    }
    // The main window on the sample database, the plant-community view shown.
    TformMain &Main()
    {
        // Only the first call builds the window and picks the view. Later calls return the same
        // window, so a view that the test has since switched to stays shown.
        if (!FMain) {
            FMain = ShowMainWindow(binDir());
            FMain->activateWindow();
            // An ASSERT cannot stand here: it returns without a value, and this method returns a
            // reference. The window has to be active for the key events and shortcuts the tests
            // send.
            EXPECT_TRUE(QTest::qWaitForWindowActive(FMain.get()));
            FMain->actFunctionsPlantengemeenschappen->trigger();
        }
        return *FMain;
    }
    // Searches the active frame only, so a control of the main window itself has to be found with
    // main.findChild. The lookup runs at each call: after a view switch the same name is sought in
    // the new frame. A missing child is a non-fatal failure and gives nullptr, so test for that
    // before using the result.
    template <typename T> T *Child(const char *name)
    {
        T *child = Main().ActiveFrame() ? Main().ActiveFrame()->findChild<T *>(QLatin1String(name)) : nullptr;
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    std::unique_ptr<TformMain> FMain;
};

// The pages (from 0) on which pdftotext finds text (below).
QList<int> PagesWith(const QString &pdf, int pages, const QString &text);

// Whether img has a pixel close to colour.
bool HasColour(const QImage &img, const QColor &colour)
{
    // One pixel format for all pictures, without transparency, so that screen grabs, PNG files and
    // rendered PDF pages compare alike. A null image has no rows and gives false.
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor c = rgb.pixelColor(x, y);
            // Each channel may differ by at most 15, which allows for smoothing and rounding. For
            // (0, 0, 255) a pixel (15, 15, 240) counts and (16, 0, 255) does not.
            if (std::abs(c.red() - colour.red()) < 16 && std::abs(c.green() - colour.green()) < 16 &&
                std::abs(c.blue() - colour.blue()) < 16)
                return true;
        }
    return false;
}

// A chart as the curve charts are made: fixed axes with titles, a thick curve.
std::unique_ptr<Chart> CurveChart()
{
    // The chart is returned as a window of its own, shown but perhaps not yet exposed, so the
    // caller waits for that before sending it mouse events.
    auto chart = std::make_unique<Chart>();
    chart->setObjectName(QStringLiteral("ChartGVG"));
    chart->setBottomAxis(-150, 100, QStringLiteral("GVG in cm's onder maaiveld"));
    chart->setLeftAxis(0, 100, QStringLiteral("Doelstelling in %"));
    ChartSeries *s = chart->addLineSeries(QStringLiteral("16AA01"), QColor(0, 0, 255), 3);
    // Four points here and two in the second series: the test of the copied data counts on these
    // numbers and on this order.
    for (const QPointF &p : {QPointF(-150, 0), QPointF(-40, 100), QPointF(20, 100), QPointF(60, 0)})
        s->addXY(p.x(), p.y());
    ChartSeries *t = chart->addLineSeries(QStringLiteral("Gecombineerd"), QColor(220, 0, 0), 3);
    t->addXY(-100, 0);
    t->addXY(0, 100);
    // In logical pixels. The test of the copied picture multiplies them by the device pixel ratio.
    chart->resize(500, 300);
    chart->show();
    return chart;
}

} // namespace

// The table texts: tab-separated with blanks for tabs, HTML with colours and
// spans, CSV with semicolons and a byte-order mark.
TEST(TableText, TabsHtmlAndCsv)
{
    // Indexed by row, then column. The second row holds what the three formats treat differently:
    // a colour, and a text with a semicolon, a tab and quotes.
    CellTable t(2, std::vector<TableCell>(3));
    t[0][0].text = QStringLiteral(" code");
    t[0][0].heading = true;
    t[0][1].text = QStringLiteral("Zuurgraad");
    t[0][1].heading = true;
    t[0][1].colSpan = 2;
    // A span is described twice: colSpan on the first cell and covered on the cell beneath it. The
    // covered cell still yields an empty field in the tab-separated and CSV texts, so later
    // columns keep their place, but no cell in the HTML.
    t[0][2].covered = true;
    t[1][0].text = QStringLiteral("16AA01");
    t[1][1].text = QStringLiteral("2");
    t[1][1].background = QColor(0xFF, 0x80, 0x40);
    t[1][1].alignment = Qt::AlignHCenter;
    t[1][2].text = QStringLiteral("a;b\t\"c\"");
    // The tab within the last cell has become a blank, since it would otherwise start a fourth
    // column. The quotes and the semicolon mean nothing in this format and stay.
    EXPECT_EQ(TabSeparatedText(t), QStringLiteral(" code\tZuurgraad\t\n16AA01\t2\ta;b \"c\"\n"));
    const QString html = HtmlTable(t);
    EXPECT_TRUE(html.contains(QStringLiteral("<th colspan=\"2\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("bgcolor=\"#ff8040\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("a;b \"c\"").toHtmlEscaped()));
    // Two headings, not three, as the covered cell has no tag. The count is of the bare text
    // "<th", so a tag such as thead would be counted too.
    EXPECT_EQ(html.count(QStringLiteral("<th")), 2);
    const QByteArray csv = SemicolonCsv(t);
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    // Skips the three bytes of the mark. A leading blank is enough to have a field quoted, as with
    // " code". In the last field the semicolon forces the quotes, each inner quote is doubled and
    // the tab is kept: "c" becomes ""c"", followed by the closing quote.
    EXPECT_EQ(csv.mid(3), QByteArray("\" code\";Zuurgraad;\r\n16AA01;2;\"a;b\t\"\"c\"\"\"\r\n"));
    // The numbers have a decimal point and no exponent: 1e-3 is written as 0.001. The series' name
    // is repeated on each line, so every line can be read by itself.
    EXPECT_EQ(SeriesText({{QStringLiteral("a"), {QPointF(-37.5, 0), QPointF(1e-3, 100)}}}, QStringLiteral("GVG"),
                         QStringLiteral("%")),
              QStringLiteral("reeks\tGVG\t%\na\t-37.5\t0\na\t0.001\t100\n"));
}

// The chart's context menu: the image on the clipboard (its size and the
// curve's colour), the data as text, and the pictures saved.
TEST_F(Desktop, TheChartMenuCopiesAndSavesWhatItShows)
{
    // The provider is set on Picture as a whole, not on this chart, so it is taken away again at
    // the end of the test.
    Picture::setSubjectProvider([] { return QStringLiteral("16AA01 - Proefgemeenschap"); });
    auto chart = CurveChart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chart.get()));

    QStringList entries;
    // Emptied first, so that the image found below can only come from this menu choice.
    QGuiApplication::clipboard()->clear();
    ChooseFromContextMenu(chart.get(), QPoint(250, 150), QStringLiteral("Afbeelding kopiëren"), &entries);
    EXPECT_EQ(entries, (QStringList{"Afbeelding kopiëren", "Opslaan als afbeelding…", "Gegevens kopiëren"}));
    TRY_TRUE(!QGuiApplication::clipboard()->image().isNull());
    const QImage copied = QGuiApplication::clipboard()->image();
    // The copy is in device pixels: at a ratio of 2 the 500 logical pixels give a width of 1000.
    // The height is only compared as greater, because the heading's height is not fixed here.
    EXPECT_EQ(copied.width(), int(500 * chart->devicePixelRatioF()));
    EXPECT_GT(copied.height(), int(300 * chart->devicePixelRatioF())) << "the heading adds to the chart";
    EXPECT_TRUE(HasColour(copied, QColor(0, 0, 255))) << "the curve's colour";
    EXPECT_TRUE(HasColour(copied, QColor(220, 0, 0)));

    ChooseFromContextMenu(chart.get(), QPoint(250, 150), QStringLiteral("Gegevens kopiëren"));
    TRY_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("reeks\t")));
    // The heading line is entry 0 and the first curve's points are entries 1 to 4, so the second
    // curve starts at entry 5. With its two points that makes 1 + 4 + 2 = 7 lines.
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.value(0), QStringLiteral("reeks\tGVG in cm's onder maaiveld\tDoelstelling in %"));
    EXPECT_EQ(lines.value(1), QStringLiteral("16AA01\t-150\t0"));
    EXPECT_EQ(lines.value(2), QStringLiteral("16AA01\t-40\t100"));
    EXPECT_EQ(lines.value(5), QStringLiteral("Gecombineerd\t-100\t0"));
    EXPECT_EQ(lines.size(), 7);

    // PNG at the screen's resolution and at a chosen size.
    const QString png = tempPath(QStringLiteral("gvg.png"));
    // The answer has to be ready before the menu entry is chosen, as saving asks for the name at
    // once. The number picks the kind of file: 1 is expected to give the PNG as shown, 2 the PNG
    // at a chosen size and 3 the SVG.
    FileDialog::setNextSaveFileName(png, 1);
    ChooseFromContextMenu(chart.get(), QPoint(250, 150), QStringLiteral("Opslaan als afbeelding…"));
    TRY_TRUE(QFile::exists(png));
    EXPECT_EQ(QImage(png).size(), copied.size());
    const QString groot = tempPath(QStringLiteral("gvg-groot.png"));
    FileDialog::setNextSaveFileName(groot, 2);
    Picture::setNextSize(QSize(2000, 1300));
    ChooseFromContextMenu(chart.get(), QPoint(250, 150), QStringLiteral("Opslaan als afbeelding…"));
    TRY_TRUE(QFile::exists(groot));
    const QImage big(groot);
    EXPECT_EQ(big.size(), QSize(2000, 1300));
    EXPECT_TRUE(HasColour(big, QColor(0, 0, 255)));
    // The large picture must not be made by resizing the live chart for good, so its logical size
    // is compared after the export.
    EXPECT_EQ(chart->chart()->size(), QSizeF(500, 300)) << "the chart on the screen keeps its size";

    // SVG: vector, the heading, the axis titles and the legend as text.
    const QString svg = tempPath(QStringLiteral("gvg.svg"));
    FileDialog::setNextSaveFileName(svg, 3);
    ChooseFromContextMenu(chart.get(), QPoint(250, 150), QStringLiteral("Opslaan als afbeelding…"));
    TRY_TRUE(QFile::exists(svg));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString title;
    QStringList texts;
    int paths = 0;
    // readElementText reads on to the element's end tag, so elements nested in a text are not met
    // again by this loop. For the title it accepts no child elements: one there would be a reading
    // error, which hasError reports after the loop.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("title"))
            title = xml.readElementText();
        else if (xml.name() == QLatin1String("text"))
            texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        else if (xml.name() == QLatin1String("path") || xml.name() == QLatin1String("polyline"))
            ++paths;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(title, QStringLiteral("GVG in cm's onder maaiveld / Doelstelling in %"));
    // Joined with a bar, so that an expected phrase has to stand within one text element and
    // cannot be pieced together from two neighbours.
    const QString all = texts.join(QLatin1Char('|'));
    for (const char *expected : {"16AA01 - Proefgemeenschap", "GVG in cm's onder maaiveld", "Doelstelling in %",
                                 "Gecombineerd"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected << " in " << all.toStdString();
    EXPECT_GT(paths, 2) << "the curves are vector paths";
    // The pictures are kept for looking at only when this variable is set. Its value does not
    // matter.
    if (qEnvironmentVariableIsSet("KORVELIND_SHOTS"))
        QFile::copy(groot, QStringLiteral("/tmp/desk-chart.png"));
    Picture::setSubjectProvider({});
}

// In the program a picture's heading names the subject the view shows, and
// a curve chart of the details page copies its curve.
TEST_F(Desktop, PicturesOfTheViewsNameTheirSubject)
{
    Main();
    auto *items = Child<QComboBox>("cmxItems");
    ASSERT_NE(items, nullptr);
    TRY_TRUE(items->count() > 1);
    // Another entry than the first, so that the subject has to follow a change of selection.
    items->setCurrentIndex(1);
    EXPECT_EQ(Picture::subject(), items->currentText());
    EXPECT_TRUE(Picture::subject().contains(QStringLiteral(" - ")));
    Child<QTabWidget>("PageControl")->setCurrentIndex(1);
    auto *gvg = Child<Chart>("ChartGVG");
    ASSERT_NE(gvg, nullptr);
    // The chart has to be laid out before its middle is used as the place to click, and a chart on
    // a tab not yet shown has no useful size.
    TRY_TRUE(gvg->isVisible() && gvg->width() > 50);
    ASSERT_GT(gvg->series(0)->count(), 0) << "the sample community has a GVG curve";
    QGuiApplication::clipboard()->clear();
    ChooseFromContextMenu(gvg, QPoint(gvg->width() / 2, gvg->height() / 2), QStringLiteral("Afbeelding kopiëren"));
    TRY_TRUE(!QGuiApplication::clipboard()->image().isNull());
    // The colour is taken from the series itself, so the test holds whatever colour the view gives
    // its curve.
    EXPECT_TRUE(HasColour(QGuiApplication::clipboard()->image(), gvg->series(0)->color()));
    EXPECT_EQ(Picture::titleOf(gvg), QStringLiteral("GVG in cm's onder maaiveld / Doelstelling in %"));
}

// The overview grid of the plant-community view: its context menu, the
// clipboard's text and HTML, Ctrl+A and Ctrl+C, and the CSV file.
TEST_F(Desktop, TheGridMenuCopiesAndSavesTheShownGrid)
{
    Main();
    auto *grid = Child<ModelGrid>("GridOverzicht");
    ASSERT_NE(grid, nullptr);
    // At least four rows: row 0 holds the headings and row 2 is clicked below.
    TRY_TRUE(grid->isVisible() && grid->rowCount() > 3);
    // What the grid shows, row by row.
    QStringList shown;
    // (a line break within a cell becomes a blank, so that it stays one cell;
    // a merged cell shows its text once).
    std::vector<std::vector<bool>> covered(std::size_t(grid->rowCount()), std::vector<bool>(std::size_t(grid->colCount())));
    // Cells are taken row by row and left to right, so the top left cell of a merged block is met
    // before the cells it covers. It marks those, and they are emptied when their turn comes. A
    // cell at row 0, column 2 that spans two columns marks (0, 3), whose text is then cleared one
    // step later.
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList texts = grid->rowTexts(r);
        for (int c = 0; c < texts.size(); ++c) {
            if (covered[std::size_t(r)][std::size_t(c)]) {
                texts[c].clear();
                continue;
            }
            // The cell itself is left out of the marking, as it is the one that keeps its text.
            // Covered cells never get here, so their own spans play no part.
            for (int r1 = r; r1 < r + grid->rowSpan(r, c); ++r1)
                for (int c1 = c; c1 < c + grid->columnSpan(r, c); ++c1)
                    if (r1 != r || c1 != c)
                        covered[std::size_t(r1)][std::size_t(c1)] = true;
            texts[c].replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
        shown << texts.join(QLatin1Char('\t'));
    }

    // A click on a row selects it; the menu copies it with the heading row.
    const QRect cell = grid->visualRect(grid->model()->index(2, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QStringList entries;
    QGuiApplication::clipboard()->clear();
    ChooseFromContextMenu(grid, cell.center(), QStringLiteral("Kopiëren"), &entries);
    EXPECT_EQ(entries, (QStringList{"Kopiëren", "Alles selecteren", "Opslaan als…"}));
    TRY_TRUE(QGuiApplication::clipboard()->mimeData()->hasHtml());
    QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // An ASSERT, because both lines are indexed directly afterwards.
    ASSERT_EQ(lines.size(), 2) << QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(lines[0], shown[0]) << "the headings";
    EXPECT_EQ(lines[1], shown[2]) << "the row clicked";

    // Ctrl+A, Ctrl+C: everything, the HTML with the ratings' colours.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    // Cleared between the two keys. The HTML of the row copied earlier would otherwise meet the
    // condition below before Ctrl+C has done anything.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    TRY_TRUE(QGuiApplication::clipboard()->mimeData()->hasHtml());
    // Empty parts are kept here, so an empty row would be compared as well. The closing line break
    // then leaves one empty entry: "a\nb\n" gives "a", "b" and "".
    lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    lines.removeLast();  // after the last line break
    EXPECT_EQ(lines, shown);
    // The colour can only be expected in the HTML if some rating is "2", so that is established
    // first. Note the order of arguments: cell() takes the column first, while rowSpan() and
    // columnSpan() take the row first. Any column found will do, as only its presence is used.
    int optimal = -1;
    for (int r = 1; r < grid->rowCount() && optimal < 0; ++r)
        for (int c = 2; c < grid->colCount(); ++c)
            if (grid->cell(c, r) == QLatin1String("2"))
                optimal = c;
    ASSERT_GE(optimal, 0) << "the sample has an optimal rating";
    const QString html = QGuiApplication::clipboard()->mimeData()->html();
    EXPECT_TRUE(html.contains(QStringLiteral("bgcolor=\"#ff8040\""))) << "the optimal colour";
    EXPECT_TRUE(html.contains(QStringLiteral("<th")));

    // "Opslaan als…": CSV with a byte-order mark and semicolons.
    const QString csv = tempPath(QStringLiteral("overzicht.csv"));
    FileDialog::setNextSaveFileName(csv, 1);
    ChooseFromContextMenu(grid, cell.center(), QStringLiteral("Opslaan als…"));
    TRY_TRUE(QFile::exists(csv));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Split at carriage return plus line feed only, so a single line feed within a cell does not
    // add a line and the count can equal the number of rows.
    const QStringList csvLines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(csvLines.size(), grid->rowCount());
    EXPECT_TRUE(csvLines.value(1).startsWith(grid->cell(0, 1) + QLatin1Char(';')));
}

// A table view over a model: the headings from the header data, the
// colours from the model's roles, spans kept.
TEST_F(Desktop, ATableViewOverAModelIsCopiedThroughItsRoles)
{
    // Declared before the view, so it is destroyed after it. The model owns the items it is given,
    // so none is deleted here.
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("code"), QStringLiteral("naam"), QStringLiteral("Zuurgraad")});
    model.setItem(0, 0, new QStandardItem(QStringLiteral("16AA01")));
    model.setItem(0, 1, new QStandardItem(QStringLiteral("Eerste")));
    auto *rating = new QStandardItem(QStringLiteral("2"));
    rating->setBackground(QColor(0xFF, 0x80, 0x40));
    model.setItem(0, 2, rating);
    model.setItem(1, 0, new QStandardItem(QStringLiteral("16AA02")));
    model.setItem(1, 1, new QStandardItem(QStringLiteral("Tweede, over twee kolommen")));
    QTableView view;
    view.setModel(&model);
    view.verticalHeader()->hide();
    // Row 1, column 1, one row high and two columns wide. The model has no item at (1, 2), the
    // cell that the span covers.
    view.setSpan(1, 1, 1, 2);
    // This is what gives a plain QTableView the copying keys tested below. The grids of the
    // program's own classes are used without such a call in these tests.
    GridActions::attach(&view);
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    TRY_TRUE(QGuiApplication::clipboard()->mimeData()->hasHtml());
    // The covered cell leaves an empty third field, hence the tab before the last line break. The
    // heading line comes from the header data, which is no row of the model.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("code\tnaam\tZuurgraad\n16AA01\tEerste\t2\n16AA02\tTweede, over twee kolommen\t\n"));
    const QString html = QGuiApplication::clipboard()->mimeData()->html();
    EXPECT_TRUE(html.contains(QStringLiteral("bgcolor=\"#ff8040\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("colspan=\"2\"")));
    EXPECT_EQ(html.count(QStringLiteral("<th")), 3);
}

// ---------------------------------------------------------------- keyboard

// The manual's list of shortcuts names every shortcut of the menus and of a
// grid's menu, with the command's text, and nothing else.
TEST_F(Desktop, TheManualListsTheShortcutsOfTheMenus)
{
    QFile manual(sourcePath(QStringLiteral("docs/handleiding.md")));
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(manual.readAll());
    const qsizetype from = text.indexOf(QStringLiteral("### 2.4 Sneltoetsen"));
    ASSERT_GE(from, 0);
    // The section ends at the next heading of the same level. The line break in the pattern keeps
    // it from matching the same characters within a line.
    const qsizetype to = text.indexOf(QStringLiteral("\n### "), from + 1);
    QStringList listed;
    // Matches a table row of exactly two columns, as neither group can contain a bar. "| Ctrl+F |
    // Zoeken |" is listed as "Ctrl+F = Zoeken". The multiline option lets the anchors work at each
    // line, not just at the ends of the section.
    static const QRegularExpression row(QStringLiteral("^\\| ([^|]+?) \\| ([^|]+?) \\|$"),
                                        QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(text.mid(from, to - from)); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1) != QLatin1String("Toets"))
            listed << m.captured(1) + QStringLiteral(" = ") + m.captured(2);
    }
    QStringList actual;
    // Builds the same form as the manual's lines. The portable key text does not change with the
    // platform or its language, and the ampersand that marks the mnemonic is removed because the
    // manual does not show it.
    auto add = [&](const QAction *a) {
        actual << a->shortcut().toString(QKeySequence::PortableText) + QStringLiteral(" = ") +
                      QString(a->text()).remove(QLatin1Char('&'));
    };
    for (const QAction *a : TDesktopCommands::ShortcutActions(Main().menuBar()))
        add(a);
    // A bare grid is enough: its copying and selecting actions exist without any contents.
    StringGrid grid;
    add(GridActions::of(&grid)->copyAction());
    add(GridActions::of(&grid)->selectAllAction());
    // Sorting makes the order in the manual irrelevant. Lists are compared, not sets, so a
    // shortcut named twice on one side only is also a difference.
    listed.sort();
    actual.sort();
    EXPECT_EQ(listed, actual);
}

// Every menu and menu item has a mnemonic, unique within its menu.
TEST_F(Desktop, EveryMenuAndItemHasAMnemonic)
{
    // A std::function, because the lambda calls itself for submenus, which one held in an auto
    // variable could not do by name.
    std::function<void(const QList<QAction *> &, const QString &)> check = [&](const QList<QAction *> &actions,
                                                                                const QString &where) {
        // A new set for each call, so a letter may occur again in a submenu but not twice in one
        // menu. Letters are compared in lower case: "&Bewerken" and "&bladeren" in one menu would
        // clash.
        std::set<QChar> letters;
        for (const QAction *a : actions) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            const qsizetype at = a->text().indexOf(QLatin1Char('&'));
            EXPECT_GE(at, 0) << "no mnemonic: " << where.toStdString() << " / " << a->text().toStdString();
            if (at >= 0) {
                EXPECT_TRUE(letters.insert(a->text().at(at + 1).toLower()).second)
                    << "twice in " << where.toStdString() << ": " << a->text().toStdString();
            }
            if (a->menu())
                check(a->menu()->actions(), a->text());
        }
    };
    check(Main().menuBar()->actions(), QStringLiteral("menubalk"));
    // The navigation keeps its captions.
    EXPECT_EQ(Main().actFunctionsPlantengemeenschappen->text(), QStringLiteral("Plantengemeenschappen"));
}

// The shortcuts and mnemonics through key events on the main window.
TEST_F(Desktop, ShortcutsAndMnemonicsWork)
{
    TformMain &main = Main();
    auto *items = Child<QComboBox>("cmxItems");
    TRY_TRUE(items->count() > 1);
    auto *tabs = Child<WrapTabBar>("TabControlParameters");
    ASSERT_NE(tabs, nullptr);

    // Ctrl+1 ... Ctrl+6: the factor tabs.
    for (int k : {3, 5, 1, 0}) {
        QTest::keyClick(&main, Qt::Key(Qt::Key_1 + k), Qt::ControlModifier);
        TRY_EQ(tabs->currentIndex(), k);
    }
    // Alt+B, F, 3: "Bewerken", "Factor", "3 Vocht".
    QTest::keyClick(&main, Qt::Key_B, Qt::AltModifier);
    // Each menu has to be open before the next key is sent, because that key goes to the popup
    // then active and not to the main window.
    TRY_TRUE(qobject_cast<QMenu *>(QApplication::activePopupWidget()) == main.Commands()->menuBewerken);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_F);
    TRY_TRUE(QApplication::activePopupWidget() &&
             QApplication::activePopupWidget()->objectName() == QLatin1String("menuFactor"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_3);
    TRY_EQ(tabs->currentIndex(), 2);
    TRY_TRUE(QApplication::activePopupWidget() == nullptr);

    // Ctrl+F: the selector.
    main.Commands()->menuBewerken->close();
    QTest::keyClick(&main, Qt::Key_F, Qt::ControlModifier);
    TRY_TRUE(items->hasFocus());

    // Ctrl+E: the view's export asks for a file (answered: cancel).
    FileDialog::setNextSaveFileName(QString());
    QTest::keyClick(&main, Qt::Key_E, Qt::ControlModifier);
    TRY_TRUE(!FileDialog::lastFilter().isEmpty() && FileDialog::lastFilter().contains(QStringLiteral(".dbf")));

    // Ctrl+S: "Instellingen bewaren" of the view stores the settings.
    main.SetStatusText(QString());
    QTest::keyClick(&main, Qt::Key_S, Qt::ControlModifier);
    TRY_TRUE(!main.StatusText().isEmpty());
    // The code is the part before the first separator: "16AA01 - Proefgemeenschap" gives "16AA01".
    // Below only the finding of stored settings matters; the values read are not compared.
    const QString code = items->currentText().section(QStringLiteral(" - "), 0, 0);
    int n = 0, a = 0, b = 0, c = 0, d = 0;
    EXPECT_TRUE(main.DB()->GetInstellingen(code, n, a, b, c, d)) << code.toStdString();

    // F1: the manual.
    QTest::keyClick(&main, Qt::Key_F1);
    // The manual is a window of its own and not a child of the view, so it is sought among the
    // top-level windows.
    auto manualShown = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TFormPdfView *>(w) && w->isVisible())
                return true;
        return false;
    };
    TRY_TRUE(manualShown());
    // At the chapter of the view shown.
    TFormPdfView *manual = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<TFormPdfView *>(w); f && f->isVisible())
            manual = f;
    ASSERT_NE(manual, nullptr);
    const QList<int> chapter =
        PagesWith(manual->Tools()->fileName(), manual->Document()->pageCount(), QStringLiteral("3. Plantengemeenschappen"));
    ASSERT_FALSE(chapter.isEmpty());
    // The chapter's title may also stand on an earlier page, such as a table of contents, so the
    // last page that has it is taken. Both sides count from 0.
    TRY_EQ(manual->Tools()->currentPage(), chapter.last());

    // Ctrl+Q: the program closes.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(&main, Qt::Key_Q, Qt::ControlModifier);
    TRY_TRUE(!main.isVisible());
}

// ---------------------------------------------------------------- print

namespace {

// The text of a PDF file by pdftotext, its page count by pdfinfo, and page 1
// rendered by pdftoppm.
struct PdfReadBack
{
    QString text;
    int pages = 0;
    // Stays null when no picture was produced, which callers check before looking for colours.
    QImage first;
};

// One process object runs the three programs in turn, so each has to finish before the next start.
// A program that cannot be started fails the expectation and leaves its part of the result empty.
// The scratch path is a prefix, to which pdftoppm adds the page number and extension.
PdfReadBack ReadPdf(const QString &pdf, const QString &scratch)
{
    PdfReadBack out;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    out.text = QString::fromUtf8(p.readAllStandardOutput());
    p.start(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(p.waitForFinished(60000));
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    // Without a match the captured text is empty and the count becomes 0.
    out.pages = pages.match(QString::fromUtf8(p.readAllStandardOutput())).captured(1).toInt();
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), pdf, scratch});
    EXPECT_TRUE(p.waitForFinished(60000));
    // The page number is padded to the width of the last one, so page 1 is "-1" in a short
    // document and "-01" in one of ten pages or more.
    for (const QString &name : {scratch + QStringLiteral("-1.png"), scratch + QStringLiteral("-01.png")})
        if (QFile::exists(name))
            out.first = QImage(name);
    return out;
}

} // namespace

// "Afdrukken…" (Ctrl+P) to a PDF file: the overview with its colours and
// legend, the header with subject, data source and date; the charts of the
// details page.
TEST_F(Desktop, PrintingTheViewToPdf)
{
    TformMain &main = Main();
    auto *items = Child<QComboBox>("cmxItems");
    TRY_TRUE(items->count() > 1);
    const QString pdf = tempPath(QStringLiteral("overzicht.pdf"));
    PrintView::setNextPdfFile(pdf);
    QTest::keyClick(&main, Qt::Key_P, Qt::ControlModifier);
    // The size is 0 for a missing file as well as for an empty one, so this covers both.
    TRY_TRUE(QFileInfo(pdf).size() > 0);
    const PdfReadBack overview = ReadPdf(pdf, tempPath(QStringLiteral("overzicht")));
    if (qEnvironmentVariableIsSet("KORVELIND_SHOTS"))
        overview.first.save(QStringLiteral("/tmp/desk-print.png"));
    EXPECT_GE(overview.pages, 1);
    // The whole overview, not only what is in view: its last row too.
    auto *grid = Child<ModelGrid>("GridOverzicht");
    // The first cell of the last row can be empty, for instance under a merged cell. The row above
    // it then stands in as proof that the print reaches the end.
    EXPECT_TRUE(overview.text.contains(grid->cell(0, grid->rowCount() - 1).isEmpty()
                                           ? grid->cell(0, grid->rowCount() - 2)
                                           : grid->cell(0, grid->rowCount() - 1)));
    const QString date = QLocale(QLocale::Dutch).toString(QDate::currentDate(), QStringLiteral("d MMMM yyyy"));
    for (const QString &expected : {items->currentText().section(QStringLiteral(" - "), 0, 0),
                                    QStringLiteral("VereistenKorvelind3.sqlite"), date,
                                    QStringLiteral("plantengemeenschap")})
        EXPECT_TRUE(overview.text.contains(expected)) << expected.toStdString() << " in\n"
                                                       << overview.text.left(800).toStdString();
    // Exact equality: the date has to be found once for each page, so the body of the print may
    // not contain it either.
    EXPECT_EQ(overview.text.count(date), overview.pages) << "the header on every page";
    ASSERT_FALSE(overview.first.isNull());
    EXPECT_TRUE(HasColour(overview.first, QColor(0xFF, 0x80, 0x40))) << "the optimal colour";

    // The details page prints its charts.
    Child<QTabWidget>("PageControl")->setCurrentIndex(1);
    auto *gvg = Child<Chart>("ChartGVG");
    TRY_TRUE(gvg->isVisible());
    const QString charts = tempPath(QStringLiteral("details.pdf"));
    PrintView::setNextPdfFile(charts);
    main.Commands()->actAfdrukken->trigger();
    TRY_TRUE(QFileInfo(charts).size() > 0);
    const PdfReadBack details = ReadPdf(charts, tempPath(QStringLiteral("details")));
    EXPECT_TRUE(details.text.contains(QStringLiteral("Doelstelling in %")));
    EXPECT_TRUE(details.text.contains(QStringLiteral("GVG in cm's onder maaiveld")));
    ASSERT_FALSE(details.first.isNull());
    EXPECT_TRUE(HasColour(details.first, gvg->series(0)->color())) << "the curve";
}

// ---------------------------------------------------------------- undo

// "Ongedaan maken" after "Verwijder type" puts the type back exactly: its
// members in their order with their names and weights (0 included) and its
// stored settings; offered in the status bar until the next change.
TEST_F(Desktop, UndoOfADeletedOwnTypeRestoresItExactly)
{
    TformMain &main = Main();
    TmodDbAcces &db = *main.DB();
    // The name contains the separator that divides code and name in other lists, so it shows
    // whether the name is handled as a whole. Cut at the separator, it would be "Mijn".
    const QString naam = QStringLiteral("Mijn - type");
    // The rows cover the cases a restore could lose: codes not in alphabetical order, the weights
    // 0 and 255 and a name that is NULL. The row of "Ander" shares a code with the deleted type
    // and must survive.
    db.ExecOwn(QStringLiteral("INSERT INTO natuurdoeltypen VALUES (?, ?, ?, ?)"),
               {naam, QStringLiteral("16AA01"), QStringLiteral("eigen naam"), 7});
    db.ExecOwn(QStringLiteral("INSERT INTO natuurdoeltypen VALUES (?, ?, ?, ?)"),
               {naam, QStringLiteral("09AA01"), QStringLiteral("Caricetum"), 0});
    db.ExecOwn(QStringLiteral("INSERT INTO natuurdoeltypen VALUES (?, ?, ?, ?)"),
               {naam, QStringLiteral("11AA02"), QVariant(), 255});
    db.ExecOwn(QStringLiteral("INSERT INTO natuurdoeltypen VALUES (?, ?, ?, ?)"),
               {QStringLiteral("Ander"), QStringLiteral("16AA01"), QStringLiteral("x"), 3});
    db.SaveInstellingen(naam, 4, 2, 0, 1, 3);
    auto rows = [&] {
        QStringList out;
        QSqlQuery q(db.ConOwn());
        // A NULL and an empty name both turn into an empty string, so the last column tells them
        // apart. Ordering by rowid shows the order of the members, while the rowid itself is not
        // compared and may be new after the restore.
        q.exec(QStringLiteral("SELECT ndt, CodeDVN, [Associatie Naam], Weegwaarde, "
                              "[Associatie Naam] IS NULL FROM natuurdoeltypen ORDER BY ndt, rowid"));
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toString()}
                       .join(QLatin1Char('|'));
        // All columns are read, whatever their number, so each stored setting takes part in the
        // comparison.
        q.exec(QStringLiteral("SELECT * FROM instellingen ORDER BY code"));
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i)
                v << q.value(i).toString();
            out << v.join(QLatin1Char('|'));
        }
        return out;
    };
    const QStringList before = rows();

    main.actNatuurdoeltypenSamenstellen->trigger();
    auto *types = Child<QComboBox>("cmxDoeltypen");
    ASSERT_NE(types, nullptr);
    TRY_TRUE(types->findText(naam) >= 0);
    ClickComboEntry(types, types->findText(naam));
    // The button belongs to the main window and not to the view, hence not Child().
    auto *undoButton = main.findChild<QToolButton *>(QStringLiteral("btnOngedaanMaken"));
    ASSERT_NE(undoButton, nullptr);
    EXPECT_FALSE(undoButton->isVisible());

    // Set before the click, as deleting asks for confirmation.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QTest::mouseClick(Child<QToolButton>("btnDelete"), Qt::LeftButton);
    TRY_TRUE(types->findText(naam) < 0);
    // Shows that the database really changed. Without this the equality after the undo would prove
    // nothing.
    EXPECT_NE(rows(), before);
    TRY_TRUE(undoButton->isVisible());
    EXPECT_EQ(undoButton->text(), QStringLiteral("Ongedaan maken"));

    QTest::keyClick(&main, Qt::Key_Z, Qt::ControlModifier);
    TRY_TRUE(types->findText(naam) >= 0);
    EXPECT_EQ(rows(), before) << "members, names, weights and settings as they were";
    // The restored type is also selected again, and the second deletion below relies on that.
    EXPECT_EQ(types->currentText(), naam);
    TRY_TRUE(!undoButton->isVisible());
    EXPECT_TRUE(main.StatusText().contains(QStringLiteral("teruggezet")));

    // After the next change there is nothing to undo.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QTest::mouseClick(Child<QToolButton>("btnDelete"), Qt::LeftButton);
    TRY_TRUE(undoButton->isVisible());
    // Starting a new type counts as a change, which withdraws the offer to undo the deletion.
    QTest::mouseClick(Child<QToolButton>("btnNew"), Qt::LeftButton);
    TRY_TRUE(!undoButton->isVisible());
    QTest::keyClick(&main, Qt::Key_Z, Qt::ControlModifier);
    // That nothing happens cannot be waited for, so the pending events are handled before looking.
    // The type has to stay deleted.
    processPostedEvents();
    EXPECT_LT(types->findText(naam), 0);
}

// ---------------------------------------------------------------- documents

namespace {

// Receives what the program hands to the platform's default viewer.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // Called by its name, given as a string when the handler is registered, so it has to remain a
    // slot and renaming it would not be noticed by the compiler. This class is also why the .moc
    // file is included at the end.
    void open(const QUrl &url) { urls << url; }
};

// The pages (from 0) on which pdftotext finds text.
QList<int> PagesWith(const QString &pdf, int pages, const QString &text)
{
    QList<int> out;
    // pdftotext counts pages from 1 and the viewer from 0, hence the p - 1 below. Each page gets
    // its own run, which tells where the text stands. A run that fails gives no output and its
    // page is left out, so callers check that the list is not empty.
    for (int p = 1; p <= pages; ++p) {
        QProcess q;
        q.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(p), QStringLiteral("-l"),
                                              QString::number(p), pdf, QStringLiteral("-")});
        q.waitForFinished(30000);
        if (QString::fromUtf8(q.readAllStandardOutput()).contains(text))
            out << p - 1;
    }
    return out;
}

} // namespace

// The manual's window: zoom, page navigation, a search that finds a word on
// the page where it stands (marked), the text selected and copied, printing
// and the platform's viewer.
TEST_F(Desktop, TheManualCanBeZoomedPagedSearchedCopiedAndPrinted)
{
    TformMain &main = Main();
    QTest::keyClick(&main, Qt::Key_F1);
    TFormPdfView *form = nullptr;
    // The lambda is called on the spot and its result assigned within the condition, so form is
    // set as soon as the condition holds. The cast gives both return statements the same type,
    // which the deduction needs.
    TRY_TRUE((form = [] {
                 for (QWidget *w : QApplication::topLevelWidgets())
                     if (auto *f = qobject_cast<TFormPdfView *>(w); f && f->isVisible())
                         return f;
                 return static_cast<TFormPdfView *>(nullptr);
             }()) != nullptr);
    form->resize(900, 700);
    auto *tools = form->findChild<PdfTools *>();
    ASSERT_NE(tools, nullptr);
    QPdfDocument *doc = form->Document();
    // More than three pages, as the navigation below goes to the fourth.
    TRY_TRUE(doc->status() == QPdfDocument::Status::Ready && doc->pageCount() > 3);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QPdfView *view = form->Pdf();

    // Zoom: 200 % from the list, Ctrl+- one step down, back to the page width.
    auto *zoom = form->findChild<QComboBox *>(QStringLiteral("cmxZoom"));
    ClickComboEntry(zoom, zoom->findText(QStringLiteral("200 %")));
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::Custom);
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 2.0);
    // The list of the zoom box is a popup that takes the keys while open. It has to be gone, and
    // the window active again, before Ctrl+- is sent to the view.
    TRY_TRUE(zoom->view()->window()->isHidden());
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    // One step down from 2.0 is 1.6, compared with a small tolerance because the factor is a
    // floating-point number.
    TRY_TRUE(std::abs(view->zoomFactor() - 1.6) < 1e-6);
    ClickComboEntry(zoom, 0);
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::FitToWidth);

    // Pages: the page box, Page Down, End and Home.
    auto *page = form->findChild<QSpinBox *>(QStringLiteral("edtPagina"));
    // The old number is selected so that typing replaces it; the digit would otherwise be added to
    // it. The box counts from 1 and currentPage() from 0, so 3 leads to page 2.
    page->selectAll();
    QTest::keyClicks(page, QStringLiteral("3"));
    QTest::keyClick(page, Qt::Key_Return);
    TRY_EQ(tools->currentPage(), 2);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_PageDown);
    TRY_EQ(tools->currentPage(), 3);
    EXPECT_EQ(page->value(), 4);
    QTest::keyClick(view, Qt::Key_End);
    TRY_EQ(tools->currentPage(), doc->pageCount() - 1);
    QTest::keyClick(view, Qt::Key_Home);
    TRY_EQ(tools->currentPage(), 0);

    // Search (Ctrl+F): the hit on the page pdftotext finds it on, marked.
    const QString manualFile = tools->fileName();
    // Found independently of the viewer's own search. The word may stand on several pages, and the
    // hit has to be on one of them.
    const QList<int> expected = PagesWith(manualFile, doc->pageCount(), QStringLiteral("Sneltoetsen"));
    ASSERT_FALSE(expected.isEmpty());
    QApplication::setActiveWindow(form);
    TRY_TRUE(QApplication::activeWindow() == form);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    TRY_TRUE(tools->searchEdit()->hasFocus());
    QTest::keyClicks(tools->searchEdit(), QStringLiteral("Sneltoetsen"));
    QTest::keyClick(tools->searchEdit(), Qt::Key_Return);
    TRY_TRUE(tools->hitCount() > 0);
    EXPECT_TRUE(expected.contains(tools->currentHitPage())) << tools->currentHitPage();
    TRY_EQ(tools->currentPage(), tools->currentHitPage());
    if (qEnvironmentVariableIsSet("KORVELIND_SHOTS"))
        form->grab().save(QStringLiteral("/tmp/desk-manual.png"));
    tools->findNext();
    tools->findPrevious();
    EXPECT_GE(tools->currentHit(), 0);

    // Text selected with the mouse over the hit, copied with Ctrl+C.
    const QRectF pageRect = tools->pageRect(tools->currentHitPage());
    ASSERT_TRUE(pageRect.isValid());
    QPdfSearchModel *search = tools->findChild<QPdfSearchModel *>();
    ASSERT_NE(search, nullptr);
    const QPdfLink hit = search->resultAtIndex(tools->currentHit());
    ASSERT_FALSE(hit.rectangles().isEmpty());
    // The search gives its rectangles in points from the page's corner. Multiplied by this scale
    // and moved by the page's position they become viewport pixels: with the page at 50 and a
    // scale of 1.5, a point at 100 lies at 200.
    const double s = tools->pixelsPerPoint(hit.page());
    // Starts as a null rectangle, which united() ignores. A hit can consist of several rectangles,
    // and the union covers them all.
    QRectF points;
    for (const QRectF &r : hit.rectangles())
        points = points.united(r);
    const QRectF word(pageRect.left() + points.left() * s, pageRect.top() + points.top() * s, points.width() * s,
                      points.height() * s);
    // The hit is marked where the user sees the word (orange over the page).
    const auto markedAtWord = [&] {
        // Grabbed anew at every call, as the mark may be painted later than the hit is found. The
        // picture is in device pixels, so the place is multiplied by its ratio.
        const QImage marked = view->viewport()->grab().toImage();
        const QColor atWord = marked.pixelColor((word.center() * marked.devicePixelRatio()).toPoint());
        // White, grey and black have equal red and blue and fail this, so only a warm colour over
        // the word passes.
        return atWord.red() > atWord.blue() + 40;
    };
    TRY_TRUE(markedAtWord());
    // Pressed one pixel before the word and released one pixel after it, so that its first and
    // last letters are included. A neighbouring character may come along, which is why the
    // selection is tested with contains().
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(int(word.left()) - 1, int(word.center().y())));
    QTest::mouseMove(view->viewport(), QPoint(int(word.right()) + 1, int(word.center().y())));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(int(word.right()) + 1, int(word.center().y())));
    EXPECT_TRUE(tools->selectedText().contains(QStringLiteral("Sneltoetsen"))) << tools->selectedText().toStdString();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    TRY_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("Sneltoetsen")));

    // Printed to PDF: every page.
    const QString printed = tempPath(QStringLiteral("handleiding-afdruk.pdf"));
    PrintView::setNextPdfFile(printed);
    QTest::mouseClick(form->findChild<QToolButton *>(QStringLiteral("btnAfdrukken")), Qt::LeftButton);
    TRY_TRUE(QFileInfo(printed).size() > 0);
    EXPECT_EQ(ReadPdf(printed, tempPath(QStringLiteral("afdruk"))).pages, doc->pageCount());

    // "Openen in een andere toepassing" (the viewer's context menu): the file
    // to the platform's viewer.
    UrlCatcher catcher;
    // While this handler is set, opening a file address calls the catcher and starts no other
    // program.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QStringList entries;
    ChooseFromContextMenu(view, view->viewport()->rect().center(), QStringLiteral("Openen in een andere toepassing"),
                          &entries);
    EXPECT_EQ(entries, (QStringList{"Kopiëren", "Afdrukken…", "Openen in een andere toepassing"}));
    // Removed before the ASSERT that could leave the test, and before the catcher goes out of
    // scope, so that no handler points to a destroyed object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.urls.size(), 1);
    // The address has to carry the full path, as the receiving program has its own working
    // directory.
    EXPECT_EQ(catcher.urls.first().toLocalFile(), QFileInfo(manualFile).absoluteFilePath());
    form->close();
}

// In the main window's document view, "Zoeken" (Ctrl+F) goes to the
// document's search box, and Enter finds the word there.
TEST_F(Desktop, SearchInTheJustificationView)
{
    TformMain &main = Main();
    main.actVerantwoording->trigger();
    // The search tools belong to the view shown, so they are looked up after the switch. Without
    // an active frame the result is null and the test stops at the next line.
    auto *tools = main.ActiveFrame() ? main.ActiveFrame()->findChild<PdfTools *>() : nullptr;
    ASSERT_NE(tools, nullptr);
    auto *doc = main.ActiveFrame()->findChild<QPdfDocument *>();
    TRY_TRUE(doc->status() == QPdfDocument::Status::Ready && doc->pageCount() > 1);
    // The key is sent to the main window and not to the document, so this also shows that the
    // command is passed on to the view's own search box.
    QApplication::setActiveWindow(&main);
    TRY_TRUE(QApplication::activeWindow() == &main);
    QTest::keyClick(&main, Qt::Key_F, Qt::ControlModifier);
    TRY_TRUE(tools->searchEdit()->hasFocus());
    QTest::keyClicks(tools->searchEdit(), QStringLiteral("Verantwoording"));
    QTest::keyClick(tools->searchEdit(), Qt::Key_Return);
    TRY_TRUE(tools->hitCount() > 0);
    EXPECT_GE(tools->currentHitPage(), 0);
}

#include "test_desktop.moc"
