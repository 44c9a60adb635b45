/*
 * Shows the requirements of plant communities on three pages: an overview with a row per community
 * for the factor of the chosen tab, a details page with grids, curves and soil-dependent limits,
 * and a map. The list and the overview run in step, entry n standing at grid row n + 1. A user's
 * choice in either leads to cmxItemsChange, which loads the settings, sets FSyntaxon and brings
 * the row, the details and the map along. The first fill also builds the list, so it has to come
 * before a community can be chosen. Curves pass through the shared array Data, which each step
 * overwrites.
 */
#include "PlantengemeenschappenFrame.h"

#include "Frames/KaartPage.h"
#include "common/Errors.h"
#include "common/GeneralFunctions.h"
#include "common/OutputTarget.h"
#include "common/Ratings.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/PlantengemeenschappenExport.h"
#include "widgets/FilterComboBox.h"
#include "widgets/Chart.h"
#include "widgets/ErrorReporter.h"
#include "widgets/MessageBox.h"
#include "widgets/StringGrid.h"

#include <QAbstractItemView>
#include <QScrollArea>
#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QEvent>
#include <QGraphicsLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLegend>
#include <QPlainTextEdit>
#include <QTabBar>
#include "widgets/WrapTabBar.h"
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {


const QColor Blauw = toQColor(0x00FF0000);
const QColor Rood = toQColor(0x000000FF);
const QColor Groen = toQColor(0x00008000);

// The width below which the curve charts of the details page would shorten
// their axis titles.
constexpr int ChartsMinimumWidth = 280;

} // namespace

// The pages are built before the signals are connected, so building them runs none of these
// handlers. The curve arrays are reset through ::ResetData, because inside the class the plain
// name finds the member without arguments.
TframePlantengemeenschappen::TframePlantengemeenschappen(QWidget *aOwner, const TViewContext &context)
    : TframeFunctions(aOwner, context)
{
    setObjectName(QStringLiteral("framePlantengemeenschappen"));
    ::ResetData(FCurveGVG);
    ::ResetData(FCurveGLG);
    ::ResetData(FCurveDroogtestress);
    ::ResetData(FConverted);

    btnToevoegen->hide();
    lblItem->setText(QStringLiteral("Plantengemeenschap"));

    PageControl = new QTabWidget(RzPanel3);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setTabPosition(QTabWidget::West);
    PageControl->setDocumentMode(true);
    FContent->addWidget(PageControl);
    BuildOverzichtPage();
    BuildDetailsPage();
    // The page is given a function instead of a code, so it can ask for the community that
    // FSyntaxon holds at that moment. OnderwerpGewijzigd tells it when the answer may have
    // changed.
    Kaart = new KaartPage([this] { return GemeenschapKaartOnderwerp(DB(), FSyntaxon); });
    PageControl->addTab(Kaart, QStringLiteral("Kaart"));
    PageControl->setCurrentIndex(0);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // The constructor does not fill the overview itself; that happens half a second later, or
    // sooner through RestorePlace or a change of tab.
    Timer->setInterval(500);
    Timer->setSingleShot(true);

    // activated is sent for a choice by the user and not for setCurrentIndex. Code that moves this
    // list therefore calls cmxItemsChange itself, as GridOverzichtRowChange and RestorePlace do.
    connect(cmxItems, &QComboBox::activated, this, Guarded("cmxItemsChange", [this] { cmxItemsChange(); }));
    connect(cmxTextuurklassenEnBodemtypen, &QComboBox::activated, this,
            Guarded("cmxTextuurklassenEnBodemtypenChange", [this] { cmxTextuurklassenEnBodemtypenChange(); }));
    connect(cmxWeerstation, &QComboBox::activated, this,
            Guarded("cmxWeerstationChange", [this] { cmxWeerstationChange(); }));
    // Unlike activated on the lists, this signal also follows a change from code, which
    // RestorePlace uses to have the overview filled.
    connect(TabControlParameters, &WrapTabBar::currentChanged, this,
            Guarded("TabControlParametersChange", [this] { TabControlParametersChange(); }));
    connect(PageControl, &QTabWidget::currentChanged, this,
            Guarded("PageControlChange", [this] { PageControlChange(); }));
    connect(btnSave, &QToolButton::clicked, this, Guarded("btnSaveClick", [this] { btnSaveClick(); }));
    connect(btnExport, &QToolButton::clicked, this, Guarded("btnExportClick", [this] { btnExportClick(); }));
    connect(Timer, &QTimer::timeout, this, Guarded("TimerTimer", [this] { TimerTimer(); }));
    // A click or an arrow key on a row of the overview chooses that community.
    connect(GridOverzicht->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            Guarded("GridOverzichtRowChange", [this] { GridOverzichtRowChange(); }));

    // Needs the station box, which BuildDetailSoilLimits has filled and set to its first entry.
    LoadBodems(cmxTextuurklassenEnBodemtypen, cmxWeerstation->currentText());
    Timer->start();
}

TframePlantengemeenschappen::~TframePlantengemeenschappen() = default;

// ---------------------------------------------------------------- building the pages

void TframePlantengemeenschappen::BuildOverzichtPage()
{
    TabSheetOverzicht = new QWidget;
    TabSheetOverzicht->setObjectName(QStringLiteral("TabSheetOverzicht"));
    auto *layout = new QVBoxLayout(TabSheetOverzicht);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TabControlParameters = MakeFactorTabBar(TabSheetOverzicht);
    layout->addWidget(TabControlParameters);

    FOverzichtModel = new RequirementGridModel(this);
    FOverzichtModel->setFont(GridFont());
    GridOverzicht = MakeOverviewGrid(TabSheetOverzicht, QAbstractItemView::SelectRows, QAbstractItemView::SingleSelection,
                                     FOverzichtModel);
    GridOverzicht->setColumnsResizable(true);
    layout->addWidget(GridOverzicht, 1);

    PageControl->addTab(TabSheetOverzicht, QStringLiteral("Overzicht"));
}

// One heading row and one value row of 22 pixels take 44 of the fixed 50, so the grid needs no
// vertical scroll bar. RzPanel6 is the parent and has to exist before this is called.
StringGrid *TframePlantengemeenschappen::MakeDetailGrid(const char *name)
{
    auto *grid = new StringGrid(RzPanel6);
    grid->setObjectName(QLatin1String(name));
    StyleGrid(grid);
    grid->setFixedCols(0);
    grid->setFixedRows(1);
    grid->setShowGrid(false);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setDefaultRowHeight(22);
    grid->setFixedHeight(50);
    grid->setColCount(2);
    grid->setRowCount(2);
    return grid;
}

void TframePlantengemeenschappen::BuildDetailsPage()
{
    TabSheetDetails = new QWidget;
    TabSheetDetails->setObjectName(QStringLiteral("TabSheetDetails"));
    auto *page = new QVBoxLayout(TabSheetDetails);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // Upper area: the three curve charts at the left, grids and texts at the right.
    panelUpper = new QWidget(TabSheetDetails);
    panelUpper->setObjectName(QStringLiteral("panelUpper"));
    auto *upper = new QHBoxLayout(panelUpper);
    upper->setContentsMargins(0, 0, 0, 0);
    upper->setSpacing(0);
    page->addWidget(panelUpper, 1);

    BuildDetailCharts(upper);
    BuildDetailRequirements(upper);
    BuildDetailSoilLimits(page);

    // The details page sizes its parts in FrameResize and not through layouts alone, so it has to
    // hear of size changes of the page, the upper panel and the viewport, and not just of the
    // frame.
    TabSheetDetails->installEventFilter(this);
    panelUpper->installEventFilter(this);
    // In a small window the page scrolls instead of forcing the window larger.
    auto *scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("ScrollDetails"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(TabSheetDetails);
    scroller->viewport()->installEventFilter(this);
    // Added second, which gives it index 1, the number that PageControlChange and SelectItemRow
    // test for.
    PageControl->addTab(scroller, QStringLiteral("Details"));
}

// The left of the upper area: the GVG, GLG (aeration) and drought-stress charts.
void TframePlantengemeenschappen::BuildDetailCharts(QHBoxLayout *upper)
{
    panelLeft = new QWidget(panelUpper);
    panelLeft->setObjectName(QStringLiteral("panelLeft"));
    auto *left = new QVBoxLayout(panelLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    auto chartPanel = [this, left](const char *name) {
        auto *panel = new QWidget(panelLeft);
        panel->setObjectName(QLatin1String(name));
        auto *l = new QVBoxLayout(panel);
        l->setContentsMargins(0, 0, 0, 0);
        left->addWidget(panel);
        return panel;
    };
    panelTop = chartPanel("panelTop");
    // RefreshDetails passes the same axis ranges again for this chart and the two below; change
    // them in both places.
    ChartGVG = MakeCurveChart(panelTop, "ChartGVG", "Series1", QStringLiteral("GVG in cm's onder maaiveld"), -150, 100, 50);
    panelTop->layout()->addWidget(ChartGVG);
    panelMiddle = chartPanel("panelMiddle");
    ChartGLGAeratie = MakeCurveChart(panelMiddle, "ChartGLGAeratie", "LineSeries1",
                                     QStringLiteral("GLG (aeratie) in cm's onder maaiveld"), -100, 95, 50);
    panelMiddle->layout()->addWidget(ChartGLGAeratie);
    RzPanel7 = chartPanel("RzPanel7");
    ChartDroogtestress = MakeCurveChart(RzPanel7, "ChartDroogtestress", "Series2",
                                        QStringLiteral("Droogtestress in dagen"), 0, 95, 20);
    RzPanel7->layout()->addWidget(ChartDroogtestress);
    // FrameResize gives the two panels above a fixed height; this third one stretches over what
    // remains, including the pixels lost in the division.
    left->setStretchFactor(RzPanel7, 1);
    upper->addWidget(panelLeft);
}

// The right of the upper area: the requirement grids and the water origin.
void TframePlantengemeenschappen::BuildDetailRequirements(QHBoxLayout *upper)
{
    RzPanel6 = new QWidget(panelUpper);
    RzPanel6->setObjectName(QStringLiteral("RzPanel6"));
    auto *right = new QVBoxLayout(RzPanel6);
    right->setContentsMargins(8, 4, 8, 4);
    right->setSpacing(2);
    auto label = [this](const char *name, const QString &caption, bool bold = false) {
        auto *l = new QLabel(caption, RzPanel6);
        l->setObjectName(QLatin1String(name));
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        return l;
    };
    lblZuurgraad = label("lblZuurgraad", QStringLiteral("Zuurgraad"));
    GridZuurgraad = MakeDetailGrid("GridZuurgraad");
    RzLabel4 = label("RzLabel4", QStringLiteral("Voedselrijkdom"));
    GridVoedselrijkdom = MakeDetailGrid("GridVoedselrijkdom");
    RzLabel9 = label("RzLabel9", QStringLiteral("Vocht"));
    GridVocht = MakeDetailGrid("GridVocht");
    // Starts empty; UpdateAddiLabels sets it, like the label under the flooding grid, from the
    // water situation of the community.
    lblVochtAddi = label("lblVochtAddi", QString(), true);
    RzLabel5 = label("RzLabel5", QStringLiteral("Overstromingstolerantie"));
    GridOverstromingstolerantie = MakeDetailGrid("GridOverstromingstolerantie");
    lblOverstromingstolerantieAddi = label("lblOverstromingstolerantieAddi", QString(), true);
    for (QWidget *w : std::initializer_list<QWidget *>{lblZuurgraad, GridZuurgraad, RzLabel4, GridVoedselrijkdom,
                                                      RzLabel9, GridVocht, lblVochtAddi, RzLabel5,
                                                      GridOverstromingstolerantie, lblOverstromingstolerantieAddi})
        right->addWidget(w);
    auto *herkomst = new QHBoxLayout;
    // Broken by hand: a label that wraps itself makes the page's height
    // depend on its width, and the scroll area then wants the page's full
    // preferred height instead of fitting it into the height shown.
    RzLabel6 = label("RzLabel6", QStringLiteral("Toelichting\nherkomst water"));
    RzLabel6->setAlignment(Qt::AlignRight | Qt::AlignTop);
    RzLabel6->setFixedWidth(80);
    edtHerkomstWater = new QPlainTextEdit(RzPanel6);
    edtHerkomstWater->setObjectName(QStringLiteral("edtHerkomstWater"));
    edtHerkomstWater->setReadOnly(true);
    edtHerkomstWater->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette tip = edtHerkomstWater->palette();
    tip.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
    tip.setColor(QPalette::Text, QToolTip::palette().color(QPalette::ToolTipText));
    edtHerkomstWater->setPalette(tip);
    herkomst->addWidget(RzLabel6);
    herkomst->addWidget(edtHerkomstWater, 1);
    right->addSpacing(4);
    right->addLayout(herkomst, 1);
    upper->addWidget(RzPanel6, 1);
}

// The lower area: the soil-dependent GLG limits, with their soil unit and weather station.
void TframePlantengemeenschappen::BuildDetailSoilLimits(QVBoxLayout *page)
{
    panelDroogtestress = new QWidget(TabSheetDetails);
    panelDroogtestress->setObjectName(QStringLiteral("panelDroogtestress"));
    auto *lower = new QVBoxLayout(panelDroogtestress);
    lower->setContentsMargins(5, 5, 5, 5);
    RzGroupBox1 = new QGroupBox(QStringLiteral("Bodemafhankelijke GLG-grenzen"), panelDroogtestress);
    RzGroupBox1->setObjectName(QStringLiteral("RzGroupBox1"));
    lower->addWidget(RzGroupBox1);
    auto *group = new QVBoxLayout(RzGroupBox1);
    group->setContentsMargins(6, 4, 6, 4);
    auto *choices = new QHBoxLayout;
    RzLabel8 = new QLabel(QStringLiteral("Textuurklassen en bodemtypen"), RzGroupBox1);
    RzLabel8->setObjectName(QStringLiteral("RzLabel8"));
    RzLabel8->setMinimumWidth(24); // may be cut in a narrow window rather than widen the view
    RzLabel8->setToolTip(RzLabel8->text());
    cmxTextuurklassenEnBodemtypen = MakeBodemList(RzGroupBox1);
    RzLabel7 = new QLabel(QStringLiteral("Weerstation"), RzGroupBox1);
    RzLabel7->setObjectName(QStringLiteral("RzLabel7"));
    cmxWeerstation = new QComboBox(RzGroupBox1);
    ShowEntriesWhole(cmxWeerstation);
    cmxWeerstation->setObjectName(QStringLiteral("cmxWeerstation"));
    cmxWeerstation->setEditable(false);
    cmxWeerstation->addItems(Weerstations());
    cmxWeerstation->setCurrentIndex(0);
    choices->addWidget(RzLabel8);
    choices->addWidget(cmxTextuurklassenEnBodemtypen, 1);
    choices->addSpacing(12);
    choices->addWidget(RzLabel7);
    choices->addWidget(cmxWeerstation);
    choices->addStretch(1);
    group->addLayout(choices);
    ChartGLGDroogtestress = new Chart(RzGroupBox1);
    ChartGLGDroogtestress->setObjectName(QStringLiteral("ChartGLGDroogtestress"));
    ChartGLGDroogtestress->setBottomAxis(0, 300, QStringLiteral("GLG in cm's onder maaiveld"));
    ChartGLGDroogtestress->setLeftAxis(0, 100, QStringLiteral("Doelstelling in %"));
    // A low chart: the short title where the whole one does not fit beside
    // the plot, and the legend beside the plot rather than above it, so that
    // the plot keeps the height for its axis labels.
    ChartGLGDroogtestress->setLeftShortTitle(QStringLiteral("Doel in %"));
    ChartGLGDroogtestress->setLegendVisible(true);
    ChartGLGDroogtestress->chart()->legend()->setAlignment(Qt::AlignRight);
    // The order of these three series is relied on: BuildGLGDroogtestress draws the converted
    // curve in series 0, the grondwateraanvoer limit in 1 and the veenafbraak limit in 2. DrawData
    // recognises this chart by its having three series.
    ChartGLGDroogtestress->addLineSeries(QStringLiteral("droogtestress"), Blauw, 2, Qt::SolidLine)
        ->lineSeries()
        ->setObjectName(QStringLiteral("LineSeries3"));
    ChartGLGDroogtestress->addLineSeries(QStringLiteral("grondwateraanvoer"), Rood, 2, Qt::DashLine)
        ->lineSeries()
        ->setObjectName(QStringLiteral("Series3"));
    ChartGLGDroogtestress->addLineSeries(QStringLiteral("veenafbraak"), Groen, 2, Qt::DashLine)
        ->lineSeries()
        ->setObjectName(QStringLiteral("Series4"));
    QFont title = ChartGLGDroogtestress->font();
    title.setBold(true);
    title.setPointSize(title.pointSize() + 1);
    ChartGLGDroogtestress->setTitleFont(title);
    ChartGLGDroogtestress->setTitle(QString());
    TuneChart(ChartGLGDroogtestress, 50);
    group->addWidget(ChartGLGDroogtestress, 1);
    page->addWidget(panelDroogtestress);
}

// ---------------------------------------------------------------- overview

int TframePlantengemeenschappen::ParameterClassCount(int factor)
{
    return AantalKlassen(factor);
}

int TframePlantengemeenschappen::OverzichtTab() const
{
    return TabControlParameters->currentIndex();
}

void TframePlantengemeenschappen::TimerTimer()
{
    // RestorePlace also calls this method directly, before the timer has run out. Stopping the
    // timer then prevents a second fill.
    Timer->stop();
    FillParameterGrid(GridOverzicht, OverzichtTab(), true);
}

void TframePlantengemeenschappen::TabControlParametersChange()
{
    // A tab chosen before the timer has fired makes the first fill here. The timer then fills the
    // grid once more, but leaves the list alone because it is no longer empty.
    FillParameterGrid(GridOverzicht, OverzichtTab(), true);
}

void TframePlantengemeenschappen::GridOverzichtRowChange()
{
    // Row changes made by FillParameterGrid and SelectItemRow are not choices by the user and end
    // here.
    if (FFilling)
        return;
    // Grid row 5 stands for entry 4, and the heading gives -1, which is refused. A row whose entry
    // is already chosen is left alone, so the settings are not loaded again over what the user has
    // changed.
    const int entry = GridOverzicht->currentRow() - 1;
    if (entry < 0 || entry >= cmxItems->count() || entry == cmxItems->currentIndex())
        return;
    cmxItems->setCurrentIndex(entry);
    cmxItemsChange();
}

// Fills one grid for one factor, the overview through its model and a detail grid directly. The
// call that finds the list empty also collects the syntaxa, builds the list and chooses its first
// entry.
void TframePlantengemeenschappen::FillParameterGrid(QTableView *grid, int factor, bool overview)
{
    // Rows come and go while the grid is built: that chooses no community.
    const bool wasFilling = FFilling;
    FFilling = true;
    // Puts the flag back on every way out, also when a query throws. It returns to the value found
    // on entry and not to false, so a fill nested in another one does not end the outer one's
    // protection.
    struct Restore
    {
        bool &flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{FFilling, wasFilling};

    // Remembered up front, because the list gets its entries further down and its count would then
    // give another answer.
    const bool firstFill = cmxItems->count() == 0;
    if (firstFill)
        FSyntaxons.Clear();
    RequirementGridFill fill;
    fill.factor = factor;
    fill.overview = overview;
    fill.isOverviewGrid = grid == GridOverzicht;
    fill.overviewTab = OverzichtTab();
    fill.naamGeving = Context().NaamGeving;
    fill.code = &FSyntaxon;
    // The community list is filled in one step after the rows.
    QStringList itemTexts, itemCodes;
    const auto onRow = [&](const OverzichtRij &rij) {
        if (firstFill) {
            // For the overview no texts are gathered here, as its list reads them from the table
            // afterwards.
            if (grid != GridOverzicht) {
                itemTexts << rij.code + QStringLiteral(" - ") + rij.naam;
                itemCodes << rij.code;
            }
            // Collected for either kind of grid; BuildGLGDroogtestress later looks up the two GLG
            // flags by code.
            FSyntaxons.Add(std::make_unique<TSyntaxon>(rij.code, rij.bepalingGLGBuf, rij.bepalingGLGMin));
        }
    };
    if (grid == GridOverzicht)
        FillRequirementModel(GridOverzicht, FOverzichtModel, DB().QMain, fill, FOverzichtTabel, onRow);
    else if (auto *detail = qobject_cast<StringGrid *>(grid))
        FillRequirementGrid(detail, DB().QMain, fill, onRow);
    if (firstFill && grid == GridOverzicht) {
        // The list reads the codes and names the overview's table holds, in
        // the order of this factor's rows (the list's and the overview's order).
        const std::shared_ptr<const RequirementTable> table = FOverzichtTabel;
        // The lambdas hold the shared pointer by value, so the table lives as long as the list
        // uses it, even if FOverzichtTabel comes to point to another. A row past the end gives an
        // empty text instead of a read outside the table.
        const auto has = [table, factor](int row) { return row < table->rowCount(factor); };
        // Relies on cmxItems being a FilterComboBox; for any other combo box the cast gives null.
        qobject_cast<FilterComboBox *>(cmxItems)->setEntries(FilterEntrySource{
            table->rowCount(factor),
            [table, factor, has](int row) {
                return has(row) ? table->code(factor, row) + QStringLiteral(" - ") + table->naam(factor, row) : QString();
            },
            [table, factor, has](int row) { return has(row) ? table->code(factor, row) : QString(); }});
    } else if (firstFill) {
        SetItems(cmxItems, itemTexts, itemCodes);
    }
    // Setting the index from code sends no activated, so FSyntaxon and the map are brought up to
    // date here. An empty list leaves both as they were.
    if (firstFill && cmxItems->count() > 0) {
        cmxItems->setCurrentIndex(0);
        FSyntaxon = SelectedValue(cmxItems);
        Kaart->OnderwerpGewijzigd();
    }
    // The overview keeps the chosen community's row selected.
    if (overview && grid == GridOverzicht && cmxItems->currentIndex() >= 0) {
        // Entry 0 is at grid row 1, below the heading. FFilling is still set, so this selection
        // does not come back through GridOverzichtRowChange.
        const QModelIndex chosen = grid->model()->index(cmxItems->currentIndex() + 1, 0);
        grid->selectionModel()->setCurrentIndex(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

// ---------------------------------------------------------------- choosing a community

void TframePlantengemeenschappen::cmxItemsChange()
{
    // The order counts: SelectItemRow ends by redrawing the details and notifying the map. By then
    // the soil and station boxes must hold this community's settings and FSyntaxon its code.
    LoadInstellingen();
    FSyntaxon = SelectedValue(cmxItems);
    SelectItemRow();
}

void TframePlantengemeenschappen::SelectItemRow()
{
    const int row = cmxItems->currentIndex() + 1;
    // Without a chosen entry the row would be 0, the heading, and before the first fill the grid
    // may be shorter than the list asks for; in both cases the selection stays where it is.
    if (row > 0 && row < GridOverzicht->rowCount()) {
        const bool wasFilling = FFilling;
        FFilling = true; // the row follows the list here, not the other way round
        const QModelIndex chosen = GridOverzicht->model()->index(row, 0);
        GridOverzicht->selectionModel()->setCurrentIndex(chosen,
                                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        GridOverzicht->scrollTo(chosen);
        FFilling = wasFilling;
    }
    // The details are drawn while their page is on show; otherwise PageControlChange draws them
    // when the user opens it.
    if (PageControl->currentIndex() == 1)
        RefreshDetails();
    Kaart->OnderwerpGewijzigd();
}

void TframePlantengemeenschappen::LoadInstellingen()
{
    // Takes the code from the list and not from FSyntaxon, which cmxItemsChange sets after this
    // call and which still holds the previous community.
    TframeFunctions::LoadInstellingen(SelectedValue(cmxItems), cmxTextuurklassenEnBodemtypen, cmxWeerstation);
}

void TframePlantengemeenschappen::StoreInstellingen()
{
    // A plant community has no boundary choice; its settings store 1.
    TframeFunctions::StoreInstellingen(SelectedValue(cmxItems), cmxTextuurklassenEnBodemtypen, cmxWeerstation, -1);
}

void TframePlantengemeenschappen::btnSaveClick()
{
    StoreInstellingen();
}

TViewPlace TframePlantengemeenschappen::Place() const
{
    return TViewPlace{FSyntaxon, PageControl->currentIndex(), OverzichtTab()};
}

// The tab goes first, because changing it fills the overview and, if need be, builds the list in
// which the item is then looked up. The page goes last, so that opening the details draws the
// restored community. A tab or page out of range, or a code not in the list, leaves that part as
// it is.
void TframePlantengemeenschappen::RestorePlace(const TViewPlace &place)
{
    if (place.tab >= 0 && place.tab < TabControlParameters->count() && place.tab != OverzichtTab())
        TabControlParameters->setCurrentIndex(place.tab); // fills the overview
    else if (cmxItems->count() == 0)
        TimerTimer(); // the first fill, which builds the list
    const int entry = cmxItems->findData(place.item);
    if (entry >= 0 && entry != cmxItems->currentIndex()) {
        cmxItems->setCurrentIndex(entry);
        cmxItemsChange();
    }
    if (place.page >= 0 && place.page < PageControl->count())
        PageControl->setCurrentIndex(place.page);
}

std::vector<ItemEntry> TframePlantengemeenschappen::ItemEntries() const
{
    std::vector<ItemEntry> entries;
    entries.reserve(std::size_t(cmxItems->count()));
    // Each code from the list is paired with the overview's text in column 1. Entry i belongs to
    // grid row i + 1, so this holds as long as both keep the same order.
    for (int i = 0; i < cmxItems->count(); ++i)
        entries.push_back({ItemValue(cmxItems, i), GridOverzicht->cell(1, i + 1)});
    return entries;
}

// ---------------------------------------------------------------- details page

void TframePlantengemeenschappen::PageControlChange()
{
    // A community chosen while this page was hidden has not been drawn yet, so the page is filled
    // anew each time it comes up, after its parts have been sized.
    if (PageControl->currentIndex() == 1) {
        FrameResize();
        RefreshDetails();
    }
    SettleShownPage();
}

void TframePlantengemeenschappen::resizeEvent(QResizeEvent *event)
{
    TframeFunctions::resizeEvent(event);
    FrameResize();
}

bool TframePlantengemeenschappen::eventFilter(QObject *watched, QEvent *event)
{
    // QScrollArea makes its viewport the parent of the widget it holds, which is how the viewport
    // is recognised here. The event is only observed and still goes on to the base class.
    if (event->type() == QEvent::Resize
        && (watched == TabSheetDetails || watched == panelUpper
            || (TabSheetDetails && TabSheetDetails->parentWidget() == watched)))
        FrameResize();
    return TframeFunctions::eventFilter(watched, event);
}

void TframePlantengemeenschappen::FrameResize()
{
    // Setting the sizes below can send resize events that return here through eventFilter;
    // FInResize stops that recursion. The null check covers a resize before the details page
    // exists.
    if (FInResize || !TabSheetDetails)
        return;
    FInResize = true;
    // Each size from the one just given, not from the height a panel still
    // has until its layout runs (that would keep the old sizes, and a window
    // made smaller would cut the soil chart at the bottom).
    // The page's height is the height the user sees of it: the page itself
    // may have grown past that in a small window, where it scrolls.
    const auto *scroller = findChild<QScrollArea *>(QStringLiteral("ScrollDetails"));
    const int pageHeight = scroller ? scroller->viewport()->height() : TabSheetDetails->height();
    // With 600 pixels visible the soil strip gets 200 and its chart 200 - 77 = 123. The upper two
    // charts get 400 / 3 = 133 each.
    const int lower = pageHeight / 3;
    panelDroogtestress->setFixedHeight(lower);
    ChartGLGDroogtestress->setFixedHeight(std::max(0, lower - 77));
    // The charts take half the width, less where the requirement grids at the
    // right need more to show their headings whole, but not below the width at
    // which the charts keep their axis texts whole; in a window too narrow for
    // both, each side keeps half.
    const int upperWidth = panelLeft->parentWidget()->width();
    const int half = upperWidth / 2;
    // In a width of 1000 with grids that need 560, half is 500 and the charts get 440. In a width
    // of 500 with grids that need 400, half is 250; the grids would leave 100, but the lower bound
    // min(250, 280) keeps the charts at 250.
    panelLeft->setFixedWidth(std::max(std::min(half, upperWidth - RequirementsWidth()), std::min(half, ChartsMinimumWidth)));
    // The upper charts share what the strip leaves of the visible height,
    // not the height the upper panel still has from a larger page.
    const int top = std::max(0, pageHeight - lower) / 3;
    panelTop->setFixedHeight(top);
    panelMiddle->setFixedHeight(top);
    FInResize = false;
}

int TframePlantengemeenschappen::RequirementsWidth() const
{
    // The grids stand one below the other, so the widest one decides. The factor numbers must
    // match those with which RefreshDetails fills the same grids.
    int widest = 0;
    for (const auto &[grid, factor] : {std::pair<const StringGrid *, int>{GridZuurgraad, 0}, {GridVoedselrijkdom, 1},
                                       {GridVocht, 2}, {GridOverstromingstolerantie, 4}})
        widest = std::max(widest, RequirementDetailGridWidth(grid, factor));
    const QMargins margins = RzPanel6->layout()->contentsMargins();
    return widest + margins.left() + margins.right();
}

void TframePlantengemeenschappen::RefreshDetails()
{
    FillParameterGrid(GridZuurgraad, 0, false);
    FillParameterGrid(GridVoedselrijkdom, 1, false);
    FillParameterGrid(GridVocht, 2, false);
    FillParameterGrid(GridOverstromingstolerantie, 4, false);
    UpdateAddiLabels();
    LoadHerkomstWater();
    // LoadBreakpoints leaves its points in Data and the next call overwrites them, so each curve
    // is copied out at once. The soil chart comes last because it is derived from
    // ChartDroogtestress, which must show this community's curve by then.
    LoadBreakpoints(ChartGVG, PrefixGVG, -150, 100);
    FCurveGVG = Data;
    LoadBreakpoints(ChartGLGAeratie, PrefixGLG, -100, 95);
    FCurveGLG = Data;
    LoadBreakpoints(ChartDroogtestress, PrefixDroogtestress, 0, 95);
    FCurveDroogtestress = Data;
    BuildGLGDroogtestress();
}

void TframePlantengemeenschappen::UpdateAddiLabels()
{
    const WaterSituatie situatie = ReadWaterSituatie(DB().QMain, FSyntaxon);
    lblVochtAddi->setText(VochtAddiText(situatie));
    lblOverstromingstolerantieAddi->setText(OverstromingAddiText(situatie));
}

void TframePlantengemeenschappen::LoadHerkomstWater()
{
    edtHerkomstWater->clear();
    // The code comes from the current row of the overview and not from the list. SelectItemRow
    // therefore moves that row before it refreshes the details.
    const QString code = GridOverzicht->cell(0, GridOverzicht->currentRow());
    edtHerkomstWater->setPlainText(ReadHerkomstWater(DB().QMain, code));
}

void TframePlantengemeenschappen::LoadBreakpoints(Chart *chart, const QString &prefix, double min, double max)
{
    // Emptied first, so that a read that throws does not leave the previous curve's points in
    // Data. The range given is for the axis and does not filter the points.
    ResetData();
    Data = ReadBreakpoints(DB().QMain, prefix, FSyntaxon);
    DrawData(chart, 0, min, max);
}

void TframePlantengemeenschappen::DrawData(Chart *chart, int i, double min, double max)
{
    // The series number picks the colour, so i has to lie between 0 and 2.
    static const QColor colours[] = {Blauw, Rood, Groen};
    ChartSeries *series = chart->series(i);
    series->clear();
    // Series 0 of the soil chart starts a new picture. The two limits are wiped with it, since
    // they are not drawn for every soil and community and would otherwise remain from the previous
    // one.
    if (i == 0 && chart->seriesCount() == 3) {
        chart->series(1)->clear();
        chart->series(2)->clear();
    }
    series->setPenWidth(i == 0 ? 3 : 2);
    chart->setBottomAxis(min, max);
    chart->setLeftAxis(0, 100);
    // A curve has four points. The first two are blue in each series and the last two take the
    // series colour, so series 1 runs from blue to red.
    for (int k = 0; k < 4; ++k)
        series->addXY(Data[k][0], Data[k][1], k < 2 ? Blauw : colours[i]);
}

bool TframePlantengemeenschappen::SoilChosen() const
{
    return !SelectedValue(cmxTextuurklassenEnBodemtypen).isEmpty();
}

void TframePlantengemeenschappen::BuildGLGDroogtestress()
{
    // The curve is converted with the functions of the station the box shows;
    // stored settings may have moved the box without loading them.
    if (SoilChosen() && cmxWeerstation->currentIndex() >= 0 && cmxWeerstation->currentText() != loadedStation())
        LoadBodems(cmxTextuurklassenEnBodemtypen, cmxWeerstation->currentText());

    // Looked up after the possible LoadBodems above, as loading may replace the soils that an
    // earlier pointer refers to.
    TBodem *soil = SoilChosen() ? FindBodem(SelectedValue(cmxTextuurklassenEnBodemtypen)) : nullptr;
    const QString item = SelectedValue(cmxItems);
    if (soil && !item.isEmpty()) {
        const TSyntaxon *community = FindSyntaxon(item);
        // The converted curve ends up in Data. FConverted keeps a copy for UpdateGLGTitle, because
        // the limit curves below overwrite Data.
        ComputeCurve(ChartDroogtestress, 1, soil->Reprofunctie);
        FConverted = Data;
        DrawData(ChartGLGDroogtestress, 0, 0, 300);
        // A limit needs both sides: the community must be subject to it and the soil must have the
        // coefficients for it.
        if (community->BepalingGLGBuf && soil->HasGLGbuf()) {
            Data = GrondwateraanvoerCurve(Data, soil->GLGbuf_b2, soil->GLGbuf_a2);
            DrawData(ChartGLGDroogtestress, 1, 0, 300);
        }
        if (community->BepalingGLGMin && soil->HasGLGmin()) {
            Data = VeenafbraakCurve(Data, soil->GLGmin_b2, soil->GLGmin_a2);
            DrawData(ChartGLGDroogtestress, 2, 0, 300);
        }
    } else {
        // Without a soil or a community an emptied curve is drawn. Drawing series 0 also clears
        // the two limit series, so nothing of the previous soil stays visible.
        ResetData();
        FConverted = Data;
        DrawData(ChartGLGDroogtestress, 0, 0, 300);
    }
    UpdateGLGTitle();
}

void TframePlantengemeenschappen::UpdateGLGTitle()
{
    // The curve is read back from the points of the upper chart, which needs to be drawn already,
    // and compared with its converted form. Without a chosen soil the title stays empty.
    const TDataArray drawn = ArrayFromPoints(ChartDroogtestress->series(0)->points());
    if (SoilChosen() && KanNietVoorkomen(drawn, FConverted))
        ChartGLGDroogtestress->setTitle(QStringLiteral("Gemeenschap kan niet voorkomen"));
    else
        ChartGLGDroogtestress->setTitle(QString());
    // Waiting events are handled inside this call, so other handlers can run before it returns.
    // Work that depends on a half-changed state should not be placed around it.
    QCoreApplication::processEvents();
}

void TframePlantengemeenschappen::cmxWeerstationChange()
{
    // The soils carry the functions of one station, so they are loaded for the new station before
    // the curve is converted again.
    LoadBodems(cmxTextuurklassenEnBodemtypen, cmxWeerstation->currentText());
    BuildGLGDroogtestress();
}

void TframePlantengemeenschappen::cmxTextuurklassenEnBodemtypenChange()
{
    BuildGLGDroogtestress();
}

// ---------------------------------------------------------------- export

double TframePlantengemeenschappen::ExportValue(double x)
{
    // The :: is needed: without it the method would call itself without end.
    return ::ExportValue(x);
}

void TframePlantengemeenschappen::btnExportClick()
{
    ExportPlantengemeenschappen();
}

void TframePlantengemeenschappen::ExportPlantengemeenschappen()
{
    if (!SaveDialog.Execute(this))
        return;
    // Never over the databases in use or over something that is no file.
    if (const QString refusal = OutputTarget::Refusal(SaveDialog.FileName); !refusal.isEmpty()) {
        MessageBox::show(refusal, this);
        return;
    }
    THourglass wait;
    // Gives the window a chance to repaint where the dialog stood, before the export keeps this
    // thread busy.
    QCoreApplication::processEvents();
    // The files are computed from the databases: the user stays where he is.
    const int count = cmxItems->count();
    // Filter 1 writes a DBF file; every other filter goes to ExportXls.
    if (SaveDialog.FilterIndex == 1)
        ExportDbf();
    else
        ExportXls();
    // Not reached when the export throws, so the status line does not report a file that was
    // broken off.
    Context().SetStatus(ExportGereedTekst(count, QStringLiteral("plantengemeenschappen"), SaveDialog.FileName));
}

void TframePlantengemeenschappen::ExportDbf()
{
    // The records are computed from the databases with the code the details
    // page draws with (the curves as read, the settings as choosing a
    // community applies them), each breakpoint in its own field. The view
    // keeps painting but takes no input while the file is written.
    struct ProgressEnd
    {
        const TViewContext &context;
        // The destructor also runs when the export throws, so the progress does not stay at its
        // last percentage.
        ~ProgressEnd() { context.SetProgress(0); }
    } end{Context()};
    const QStringList meldingen =
        ExportHydrologischeRandvoorwaarden(DB(), Context().NaamGeving, SaveDialog.FileName, [this](int percent) {
            Context().SetProgress(percent);
            // Keys and clicks left out here are not lost: they stay in the queue and are delivered
            // once events are processed normally again.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    if (!meldingen.isEmpty())
        MessageBox::show(meldingen.join(QLatin1Char('\n')), this);
}

void TframePlantengemeenschappen::ExportXls()
{
    const QStringList ingekort = ExportAbiotischeRandvoorwaarden(DB(), Context().NaamGeving, SaveDialog.FileName);
    // The list names what was shortened; an empty one means that nothing was cut, and no message
    // is shown.
    if (ingekort.isEmpty())
        return;
    // As the target-type views report their cuts.
    QStringList regels{QStringLiteral("De export is geschreven."), QStringLiteral("Ingekort om in hun veld te passen:")};
    // With 23 shortened texts the message lists 20 and ends with "- en nog 3"; with exactly 20
    // that last line is left out.
    constexpr int Max = 20;
    for (int i = 0; i < ingekort.size() && i < Max; ++i)
        regels << QStringLiteral("- ") + ingekort[i];
    if (ingekort.size() > Max)
        regels << QStringLiteral("- en nog %1").arg(ingekort.size() - Max);
    MessageBox::show(regels.join(QLatin1Char('\n')), this);
}
