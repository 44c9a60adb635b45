// The widgets the views are built from, on their own: the string grid, the
// chart wrapper, the navigation's group bar, and the wrappers of message
// boxes and file dialogs that tests answer beforehand.

#include "TestSupport.h"

#include "widgets/Chart.h"
#include "widgets/GroupBar.h"
#include "widgets/ImageList.h"
#include "widgets/MessageBox.h"
#include "widgets/StringGrid.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QPointF>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>

namespace {

QPointF P(double x, double y)
{
    return QPointF(x, y);
}

using StringGridTest = KorvelindTest;
using ChartTest = KorvelindTest;
using GroupBarTest = KorvelindTest;
using ImageListTest = KorvelindTest;
using DialogWrappers = KorvelindTest;

} // namespace

// ---------------------------------------------------------------- StringGrid

TEST_F(StringGridTest, FrozenFixedCellsStayInViewAndColumnsResizeByDragging)
{
    StringGrid grid;
    grid.resize(400, 300);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    grid.setColumnsResizable(true);
    grid.setFreezeFixed(true);
    grid.beginUpdate();
    grid.setColCount(12);
    grid.setRowCount(200);
    grid.setDefaultRowHeight(20);
    grid.setRowHeight(0, 35);
    for (int col = 0; col < 12; ++col) {
        grid.setColWidth(col, 60);
        grid.setCell(col, 0, QStringLiteral(" kop %1").arg(col));
    }
    grid.mergeCells(3, 0, 2, 1);
    for (int row = 1; row < 200; ++row)
        grid.setCellStyled(0, row, QStringLiteral("r%1").arg(row), {});
    grid.endUpdate();
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    // Scrolled to the end, the header row and the first column are still shown.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    processPostedEvents(); // the frozen panes follow on the next turn of the loop
    const QImage image = grid.grab(grid.viewport()->geometry()).toImage();
    const QColor header = image.pixelColor(150, 10);
    EXPECT_NEAR(header.red(), 0xF0, 3) << "the fixed row keeps its place";
    EXPECT_NEAR(header.blue(), 0xF0, 3);
    const QColor fixedColumn = image.pixelColor(20, 150);
    EXPECT_NEAR(fixedColumn.green(), 0xF0, 3) << "the fixed column keeps its place";
    EXPECT_NEAR(image.pixelColor(250, 150).green(), 0xFF, 3); // an ordinary cell beside it
    QTableView *top = nullptr;
    for (QTableView *view : grid.findChildren<QTableView *>())
        if (view->geometry().top() == grid.viewport()->geometry().top() && view->height() == 35
            && view->width() == grid.viewport()->width())
            top = view;
    ASSERT_TRUE(top);
    EXPECT_EQ(top->columnSpan(0, 3), 2);

    // The right edge of a header cell drags the column wider.
    grid.horizontalScrollBar()->setValue(0);
    processPostedEvents();
    const int edge = top->columnViewportPosition(1) + grid.colWidth(1);
    QTest::mousePress(top->viewport(), Qt::LeftButton, {}, QPoint(edge, 10));
    QTest::mouseMove(top->viewport(), QPoint(edge + 25, 10));
    QTest::mouseRelease(top->viewport(), Qt::LeftButton, {}, QPoint(edge + 25, 10));
    EXPECT_EQ(grid.colWidth(1), 85);
    EXPECT_EQ(top->columnWidth(1), 85);
}


TEST_F(StringGridTest, APickOnlyListEditorTakesAListedEntryAndReportsItsClosing)
{
    StringGrid grid;
    grid.setColCount(3);
    grid.setRowCount(3);
    grid.setEditable(true);
    grid.setColumnList(2, {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("10")},
                       StringGrid::ListEditor::PickOnly);
    grid.setCell(2, 1, QStringLiteral("1"));
    grid.resize(300, 200);
    grid.show();
    QApplication::setActiveWindow(&grid);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QList<QPoint> edited, closed;
    QObject::connect(&grid, &StringGrid::cellEdited, [&](int c, int r) { edited << QPoint(c, r); });
    QObject::connect(&grid, &StringGrid::editorClosed, [&](int c, int r) { closed << QPoint(c, r); });

    // F2 on the cell opens a plain list without a text field; Down and Enter
    // in its list pick the next entry.
    grid.setCurrentCell(1, 2);
    closed.clear(); // the editor of the cell that was current before
    QTest::keyClick(grid.viewport(), Qt::Key_F2);
    QComboBox *editor = nullptr;
    TRY_TRUE((editor = grid.findChild<QComboBox *>(QStringLiteral("GridCellEditor"))) != nullptr);
    EXPECT_FALSE(editor->isEditable());
    EXPECT_EQ(editor->currentText(), QStringLiteral("1"));
    TRY_TRUE(editor->view()->isVisible());
    QTest::keyClick(editor->view(), Qt::Key_Down);
    QTest::keyClick(editor->view(), Qt::Key_Return);
    TRY_EQ(closed, QList<QPoint>{QPoint(2, 1)});
    EXPECT_EQ(grid.cell(2, 1), QStringLiteral("5"));
    EXPECT_EQ(edited, QList<QPoint>{QPoint(2, 1)});

    // Escape leaves the cell as it was and still reports the closing.
    QTest::keyClick(grid.viewport(), Qt::Key_F2);
    TRY_TRUE((editor = grid.findChild<QComboBox *>(QStringLiteral("GridCellEditor"))) != nullptr
                && editor->view()->isVisible());
    QTest::keyClick(editor->view(), Qt::Key_Escape);
    TRY_TRUE(!editor->view()->isVisible());
    QTest::keyClick(editor, Qt::Key_Escape);
    TRY_EQ(closed.size(), 2);
    EXPECT_EQ(grid.cell(2, 1), QStringLiteral("5"));
    EXPECT_EQ(edited.size(), 1);
}


// ---------------------------------------------------------------- Chart

TEST_F(ChartTest, AtItsReadableHeightAndAboveAChartShowsItsAxesWhole)
{
    // Small axis fonts as in the views' charts; a long left title with a
    // short one, and a bottom title.
    QFont labels = QApplication::font();
    labels.setPixelSize(10);
    QFont titles = labels;
    titles.setBold(true);
    const auto elided = [](Chart &chart) {
        QStringList texts;
        for (QGraphicsItem *item : chart.scene()->items()) {
            const auto *text = dynamic_cast<QGraphicsTextItem *>(item);
            if (text && text->isVisible()
                && (text->toPlainText().contains(QStringLiteral("...")) || text->toPlainText().contains(QChar(0x2026))))
                texts << text->toPlainText();
        }
        return texts;
    };
    {
        const QString bottom = QStringLiteral("GVG in cm's onder maaiveld");
        Chart chart;
        chart.setAxisLabelFont(labels);
        chart.setAxisTitleFont(titles);
        chart.chart()->setMargins(QMargins(2, 2, 6, 2));
        chart.setBottomAxis(-150, 100, bottom);
        chart.setBottomTickInterval(50);
        chart.setLeftAxis(0, 100, QStringLiteral("Doelstelling in %"));
        chart.setLeftShortTitle(QStringLiteral("Doel in %"));
        chart.show();
        const int readable = chart.readableHeight();
        EXPECT_GT(readable, 60);
        // Every height up to where the most left labels stand.
        for (int h = readable; h < readable + 120; ++h) {
            chart.resize(400, h);
            processPostedEvents();
            QCoreApplication::processEvents();
            ASSERT_EQ(elided(chart), QStringList()) << "height " << h;
        }
    }
}

TEST_F(ChartTest, ChartPointsWithColoursOfTheirOwn)
{
    Chart chart;
    ChartSeries *series = chart.addLineSeries(QStringLiteral("grondwateraanvoer"), Qt::red, 2, Qt::DashLine);
    series->addXY(60, 100, Qt::red);
    series->addXY(-999, 100, Qt::blue);
    series->addXY(90, 0, Qt::red);
    series->addXY(-999, 100, Qt::blue);
    EXPECT_EQ(series->points(), QList<QPointF>({P(-999, 100), P(-999, 100), P(60, 100), P(90, 0)}));
    EXPECT_EQ(series->pointColors(), QList<QColor>({Qt::blue, Qt::blue, Qt::red, Qt::red}));
    // The lines are drawn in the colours of the points they run into.
    EXPECT_GT(chart.chart()->series().size(), 1);
    series->clear();
    series->addXY(1, 1);
    EXPECT_EQ(chart.chart()->series().size(), 1);
    EXPECT_EQ(series->pointColors(), QList<QColor>({Qt::red}));
}


TEST_F(ChartTest, ChartSeriesKeepTheirPointsSortedOrAsAdded)
{
    Chart chart;
    ChartSeries *sorted = chart.addLineSeries(QStringLiteral("gesorteerd"), Qt::blue, 2);
    ChartSeries *added = chart.addLineSeries(QStringLiteral("zoals toegevoegd"), Qt::red, 2);
    added->setPointOrder(ChartSeries::PointOrder::AsAdded);
    for (const QPointF &p : {P(30, 0), P(10, 100), P(20, 50), P(10, 0)}) {
        sorted->addXY(p.x(), p.y());
        added->addXY(p.x(), p.y(), Qt::green);
    }
    EXPECT_EQ(sorted->points(), QList<QPointF>({P(10, 100), P(10, 0), P(20, 50), P(30, 0)}));
    EXPECT_EQ(added->points(), QList<QPointF>({P(30, 0), P(10, 100), P(20, 50), P(10, 0)}));
    EXPECT_EQ(added->lineSeries()->points(), added->points());
    added->setPoints({P(5, 1), P(1, 5)});
    EXPECT_EQ(added->points(), QList<QPointF>({P(5, 1), P(1, 5)}));
    sorted->setPoints({P(5, 1), P(1, 5)});
    EXPECT_EQ(sorted->points(), QList<QPointF>({P(1, 5), P(5, 1)}));
}


// ---------------------------------------------------------------- GroupBar

TEST_F(GroupBarTest, OneItemOfTheWholeBarIsSelectedAndAClickTriggersItsAction)
{
    GroupBar bar;
    QAction eerste(QStringLiteral("Eerste")), tweede(QStringLiteral("Tweede")), derde(QStringLiteral("Derde"));
    GroupBarGroup *functies = bar.addGroup(QStringLiteral("Functies"), QStringLiteral("grpFuncties"));
    GroupBarGroup *overig = bar.addGroup(QStringLiteral("Overig"), QStringLiteral("grpOverig"));
    GroupBarItem *a = functies->addItem(&eerste);
    GroupBarItem *b = functies->addItem(&tweede, 1, QStringLiteral("Tweede, eigen tekst"));
    GroupBarItem *c = overig->addItem(&derde);
    GroupBarItem *kop = overig->addHeading(QStringLiteral("Een kop"), QIcon());
    bar.resize(220, 400);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_EQ(bar.groups(), (QList<GroupBarGroup *>{functies, overig}));
    EXPECT_EQ(overig->items(), (QList<GroupBarItem *>{c, kop}));
    EXPECT_EQ(b->caption(), QStringLiteral("Tweede, eigen tekst"));
    EXPECT_EQ(b->indent(), 1);
    EXPECT_EQ(kop->action(), nullptr);
    EXPECT_EQ(bar.selectedItem(), nullptr);

    QSignalSpy triggered(&derde, &QAction::triggered);
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_EQ(bar.selectedItem(), a);
    QTest::mouseClick(c, Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(bar.selectedItem(), c);
    EXPECT_FALSE(a->isSelected()) << "one selected item in the whole bar, across groups";
    EXPECT_TRUE(c->isSelected());

    // The item follows its action: caption and whether it can be chosen.
    derde.setText(QStringLiteral("Derde, hernoemd"));
    EXPECT_EQ(c->caption(), QStringLiteral("Derde, hernoemd"));
    derde.setEnabled(false);
    EXPECT_FALSE(c->isEnabled());
    QTest::mouseClick(c, Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1) << "a disabled item does nothing";
}

TEST_F(GroupBarTest, ItemsKeepTheBarsFontAndTheLookOfTheirStateAlsoWhenAddedLater)
{
    QWidget window;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(8);
    window.setFont(font);
    auto *bar = new GroupBar(&window);
    // The same caption and image: the items can be compared by their pictures.
    QAction eerste(ImageList(16), QStringLiteral("Eerste")), later(ImageList(16), QStringLiteral("Eerste"));
    GroupBarGroup *group = bar->addGroup(QStringLiteral("Functies"), QStringLiteral("grpFuncties"));
    GroupBarItem *a = group->addItem(&eerste, 1);
    bar->resize(220, 300);
    window.resize(220, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Added once the bar has its style sheet: a widget made under a style
    // sheet would start with the application's font.
    GroupBarItem *b = group->addItem(&later, 1);
    GroupBarItem *kop = group->addHeading(QStringLiteral("Een kop"), QIcon());
    for (GroupBarItem *item : {a, b, kop}) {
        EXPECT_EQ(item->font().family(), font.family()) << item->caption().toStdString();
        EXPECT_EQ(item->font().pointSize(), 8) << item->caption().toStdString();
    }
    EXPECT_TRUE(kop->font().bold());
    EXPECT_FALSE(b->font().bold());

    // An item added later looks as one that was there from the start, chosen
    // or not (the keyboard's place is elsewhere).
    b->show();
    a->clearFocus();
    processPostedEvents();
    auto look = [](GroupBarItem *item) { return item->grab().toImage(); };
    EXPECT_EQ(look(a), look(b));
    bar->select(a);
    const QImage chosen = look(a);
    bar->select(b);
    EXPECT_EQ(look(b), chosen);
    EXPECT_NE(look(a), chosen) << "the chosen item is marked";
}

// ---------------------------------------------------------------- ImageList

TEST_F(ImageListTest, TheIconsShowTheSamePixelsAsTheirSvgInEverySizeAndState)
{
    // The build draws the icons in the sizes the program shows them at; the
    // pictures must be what the SVG gives (an SVG changed without them would
    // show the old picture), and other sizes still come from the SVG.
    const QList<std::pair<QIcon, QString>> icons = {
        {ImageList(16), QStringLiteral(":/icons/16.svg")},
        {ImageList(2), QStringLiteral(":/icons/02.svg")},
        {ProgramIcon(), QStringLiteral(":/korvelind.svg")},
    };
    for (const auto &[icon, svg] : icons) {
        const QIcon reference(svg);
        ASSERT_FALSE(icon.isNull()) << svg.toStdString();
        for (int side : {16, 24, 32, 48, 20, 64}) {
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                const QSize size(side, side);
                EXPECT_EQ(icon.actualSize(size, mode), reference.actualSize(size, mode)) << svg.toStdString();
                EXPECT_EQ(icon.pixmap(size, 1.0, mode).toImage(), reference.pixmap(size, 1.0, mode).toImage())
                    << svg.toStdString() << " at " << side << " mode " << int(mode);
            }
        }
    }
    EXPECT_TRUE(ImageList(99).isNull()) << "an unknown number";
}

// ---------------------------------------------------------------- MessageBox and FileDialog

TEST_F(DialogWrappers, QueuedAnswersAreTakenInTurnAndEveryTextIsRecorded)
{
    MessageBox::setNextAnswer(QMessageBox::Yes);
    MessageBox::setNextAnswer(QMessageBox::No);
    EXPECT_EQ(MessageBox::question(QStringLiteral("Eerste vraag?")), QMessageBox::Yes);
    EXPECT_EQ(MessageBox::confirm(QStringLiteral("Tweede vraag?")), QMessageBox::No);
    MessageBox::information(QStringLiteral("Ter informatie"));
    // None left, dialogs switched off for the tests: No.
    EXPECT_EQ(MessageBox::question(QStringLiteral("Derde vraag?")), QMessageBox::No);
    EXPECT_EQ(MessageBox::shownTexts(), (QStringList{"Eerste vraag?", "Tweede vraag?", "Ter informatie", "Derde vraag?"}));
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("Derde vraag?"));
    MessageBox::clearRecord();
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty());
}

TEST_F(DialogWrappers, AShownQuestionHasItsTextTitleAndTheClickedAnswer)
{
    MessageBox::setShowDialogs(true);
    // The dialog runs its own event loop: the test reads and answers it from
    // a timer, once it is open.
    QString text, title;
    bool hasYes = false;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        answer.stop();
        text = box->text();
        title = box->windowTitle();
        hasYes = box->button(QMessageBox::Yes) != nullptr;
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    answer.start();
    EXPECT_EQ(MessageBox::question(QStringLiteral("Wilt u doorgaan?"), QStringLiteral("Bevestigen")), QMessageBox::Yes);
    EXPECT_EQ(text, QStringLiteral("Wilt u doorgaan?"));
    EXPECT_EQ(title, QStringLiteral("Bevestigen"));
    EXPECT_TRUE(hasYes);
    EXPECT_EQ(MessageBox::shownTexts(), QStringList{"Wilt u doorgaan?"});
    MessageBox::clearRecord();
}

TEST_F(DialogWrappers, TheNextSaveNameIsReturnedOnceAndItsFolderIsRemembered)
{
    const QString folder = tempPath(QStringLiteral("uitvoer"));
    QDir().mkpath(folder);
    const QString chosen = QDir(folder).filePath(QStringLiteral("uit.xls"));
    const QString filter = QStringLiteral("Excel 97-2003 (*.xls)|*.xls|Excel (*.xlsx)|*.xlsx");
    FileDialog::setNextSaveFileName(chosen, 2);
    int index = 1;
    EXPECT_EQ(FileDialog::getSaveFileName(nullptr, QStringLiteral("Opslaan als"), filter, QStringLiteral("xls"), index),
              chosen);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(FileDialog::lastTitle(), QStringLiteral("Opslaan als"));
    EXPECT_EQ(FileDialog::lastFilter(), filter);
    EXPECT_EQ(FileDialog::lastStartFolder(), QDir::cleanPath(documentsPath())) << "at first the documents folder";
    // The next dialog without a name opens where the last file went; with no
    // answer queued (dialogs off) it is a Cancel.
    EXPECT_EQ(FileDialog::getSaveFileName(nullptr, QStringLiteral("Opnieuw"), filter, QStringLiteral("xls"), index),
              QString());
    EXPECT_EQ(FileDialog::lastStartFolder(), folder);
    // An empty name stands for Cancel.
    FileDialog::setNextSaveFileName(QString());
    EXPECT_EQ(FileDialog::getSaveFileName(nullptr, QStringLiteral("Annuleren"), filter, QStringLiteral("xls"), index),
              QString());
}
