#include "TypenBasisFrame.h"

#include "Frames/KaartPage.h"
#include "Frames/LedenGrid.h"
#include "Frames/RequirementGrid.h"
#include "Frames/TypenGrafieken.h"
#include "common/EigenDoeltypen.h"
#include "common/Errors.h"
#include "common/ProgramSettings.h"
#include "common/GeneralFunctions.h"
#include "common/OutputTarget.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/PlantengemeenschappenData.h"
#include "datamodules/TypenCurvesData.h"
#include "datamodules/TypenExport.h"
#include "widgets/ErrorReporter.h"
#include "widgets/FilterComboBox.h"
#include "widgets/MessageBox.h"
#include "widgets/ModelGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include "widgets/WrapTabBar.h"
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int KolomLegenda = LedenGridModel::KolomLegenda;
constexpr int KolomCode = LedenGridModel::KolomCode;
constexpr int KolomNaam = LedenGridModel::KolomNaam;
constexpr int KolomWeegwaarde = LedenGridModel::KolomWeegwaarde;
// The legend column's width on the quantitative page (0 on the qualitative one).
constexpr int LegendaBreedte = 55;
// The overview starts with this many rows; it grows to fit its members.
constexpr int OverzichtStartRijen = 100;

// A type code as a file name: characters that no file system takes become "_".
QString VeiligeBestandsnaam(const QString &code)
{
    QString naam = code.trimmed();
    for (QChar &c : naam)
        if (QStringLiteral("\\/:*?\"<>|").contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    return naam;
}

// A caption followed by a short dashed line in one colour: the legend of the
// dashed limits of the soil-dependent chart.
class TDashLegend : public QWidget
{
public:
    TDashLegend(const QString &caption, const QColor &colour, QWidget *parent)
        : QWidget(parent), FCaption(caption), FColour(colour)
    {
        setMinimumWidth(fontMetrics().horizontalAdvance(caption) + 50);
        setFixedHeight(18);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const int textWidth = fontMetrics().horizontalAdvance(FCaption);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(0, 0, textWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, FCaption);
        painter.setPen(QPen(FColour, 2, Qt::DashLine));
        const int y = height() / 2;
        painter.drawLine(textWidth + 6, y, width() - 2, y);
    }

private:
    QString FCaption;
    QColor FColour;
};

} // namespace

TframeTypenBasis::TframeTypenBasis(QWidget *aOwner, const TViewContext &context, TTypenSoort soort)
    : TframeFunctions(aOwner, context), FSoort(soort), FDoelType(DoeltypeVan(soort))
{
    setObjectName(QStringLiteral("frameTypenBasis"));
    btnToevoegen->setToolTip(QStringLiteral("Toevoegen aan Eigen natuurdoeltypen"));
    // The selector chooses a target type (the 2001 view names its kind).
    lblItem->setText(QStringLiteral("Doeltype"));

    BuildMembersBand();
    BuildPages();
    BuildDashLegend();

    // The legend column is hidden while the qualitative page is shown.
    GridPlantengemeenschappen->setColWidth(KolomLegenda, 0);
    LoadBodems(cmxTextuurklassenEnBodemtypen, cmxWeerstation->currentText());
    FillWeegwaardeKeuze();

    ConnectHandlers();
}

// The members grid with the boundary choice at its right, above the pages;
// the bar between them moves, and the height the user gives the members is
// kept for the next time.
void TframeTypenBasis::BuildMembersBand()
{
    SplitterLeden = new QSplitter(Qt::Vertical, RzPanel3);
    SplitterLeden->setObjectName(QStringLiteral("SplitterLeden"));
    SplitterLeden->setChildrenCollapsible(false);
    SplitterLeden->setHandleWidth(5);
    RzPanel4 = new QWidget(SplitterLeden);
    RzPanel4->setObjectName(QStringLiteral("RzPanel4"));
    RzPanel4->setMinimumHeight(70);
    auto *top = new QHBoxLayout(RzPanel4);
    top->setContentsMargins(4, 4, 4, 4);
    top->setSpacing(8);
    FLedenModel = new LedenGridModel(this);
    GridPlantengemeenschappen = new ModelGrid(RzPanel4);
    GridPlantengemeenschappen->setObjectName(QStringLiteral("GridPlantengemeenschappen"));
    StyleGrid(GridPlantengemeenschappen);
    GridPlantengemeenschappen->setFixedRows(1);
    GridPlantengemeenschappen->setFixedCols(0);
    GridPlantengemeenschappen->setModel(FLedenModel);
    GridPlantengemeenschappen->setDefaultRowHeight(18);
    GridPlantengemeenschappen->setRowHeight(0, 20);
    GridPlantengemeenschappen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    GridPlantengemeenschappen->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    GridPlantengemeenschappen->setSelectionMode(QAbstractItemView::NoSelection);
    GridPlantengemeenschappen->setEditable(true);
    GridPlantengemeenschappen->setMinimumWidth(300);
    GridPlantengemeenschappen->setMaximumWidth(640);
    const int widths[] = {6, 73, 417, 180};
    for (int col = 0; col < 4; ++col)
        GridPlantengemeenschappen->setColWidth(col, widths[col]);
    top->addWidget(GridPlantengemeenschappen, 1);

    rdgOmgrenzing = new QGroupBox(QStringLiteral("Omgrenzing"), RzPanel4);
    rdgOmgrenzing->setObjectName(QStringLiteral("rdgOmgrenzing"));
    auto *choices = new QVBoxLayout(rdgOmgrenzing);
    FOmgrenzingKnoppen = new QButtonGroup(rdgOmgrenzing);
    const QString captions[] = {QStringLiteral("Buitengrenzen"), QStringLiteral("Gemiddelden")};
    for (int i = 0; i < 2; ++i) {
        auto *button = new QRadioButton(captions[i], rdgOmgrenzing);
        button->setObjectName(QStringLiteral("rdgOmgrenzing%1").arg(i));
        FOmgrenzingKnoppen->addButton(button, i);
        choices->addWidget(button);
    }
    choices->addStretch(1);
    SetOmgrenzingIndex(1);
    top->addWidget(rdgOmgrenzing, 0, Qt::AlignTop);
    top->addStretch(0);
    SplitterLeden->addWidget(RzPanel4);
}

// The page control: qualitative and quantitative (and the map), tabs on the left edge.
void TframeTypenBasis::BuildPages()
{
    RzPanel5 = new QWidget(SplitterLeden);
    RzPanel5->setObjectName(QStringLiteral("RzPanel5"));
    auto *pages = new QVBoxLayout(RzPanel5);
    pages->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(RzPanel5);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setTabPosition(QTabWidget::West);
    PageControl->setDocumentMode(true);
    pages->addWidget(PageControl);
    SplitterLeden->addWidget(RzPanel5);
    // Both grow with the window, the members by a fifth of what it gains.
    SplitterLeden->setStretchFactor(0, 1);
    SplitterLeden->setStretchFactor(1, 4);
    FContent->addWidget(SplitterLeden, 1);
    SplitterLeden->installEventFilter(this);
    connect(SplitterLeden, &QSplitter::splitterMoved, this, [this] { StoreLedenHoogte(); });

    BuildQualitativePage();
    BuildQuantitativePage();
    // The map of the type with the weights of the grid and the rule shown.
    Kaart = new KaartPage([this] {
        std::vector<TypeLid> leden = FLeden;
        for (TypeLid &lid : leden)
            lid.weegwaarde = std::max(0, FindWeegwaarde(lid.code));
        return TypeKaartOnderwerp(DB(), FSoort, TypeCode(), cmxItems->currentText(), leden,
                                  OmgrenzingVanIndex(OmgrenzingIndex()));
    });
    PageControl->addTab(Kaart, QStringLiteral("Kaart"));
    PageControl->setCurrentIndex(0);
}

// The qualitative page: the factor tabs over the overview grid.
void TframeTypenBasis::BuildQualitativePage()
{
    TabSheetKwalitatief = new QWidget;
    TabSheetKwalitatief->setObjectName(QStringLiteral("TabSheetKwalitatief"));
    auto *kwalitatief = new QVBoxLayout(TabSheetKwalitatief);
    kwalitatief->setContentsMargins(0, 0, 0, 0);
    kwalitatief->setSpacing(0);
    TabControlParameters = MakeFactorTabBar(TabSheetKwalitatief);
    kwalitatief->addWidget(TabControlParameters);
    // What an empty overview means, shown above it only then.
    lblOverzichtLeeg = new QLabel(TabSheetKwalitatief);
    lblOverzichtLeeg->setObjectName(QStringLiteral("lblOverzichtLeeg"));
    lblOverzichtLeeg->setWordWrap(true);
    lblOverzichtLeeg->setContentsMargins(8, 6, 8, 6);
    lblOverzichtLeeg->setStyleSheet(QStringLiteral("QLabel { background: #fff8d8; color: black; }"));
    lblOverzichtLeeg->hide();
    kwalitatief->addWidget(lblOverzichtLeeg);
    FOverzichtModel = new RequirementGridModel(this);
    FOverzichtModel->setFont(GridFont());
    GridOverzicht = MakeOverviewGrid(TabSheetKwalitatief, QAbstractItemView::SelectItems, QAbstractItemView::NoSelection,
                                     FOverzichtModel);
    kwalitatief->addWidget(GridOverzicht, 1);
    GridOverzicht->installEventFilter(this);
    PageControl->addTab(TabSheetKwalitatief, QStringLiteral("Kwalitatief"));
}

// The quantitative page: its charts are built by BuildCharts; the soil unit and the
// weather station choose the soil-dependent curves.
void TframeTypenBasis::BuildQuantitativePage()
{
    TabSheetKwantitatief = new QWidget;
    TabSheetKwantitatief->setObjectName(QStringLiteral("TabSheetKwantitatief"));
    auto *kwantitatief = new QVBoxLayout(TabSheetKwantitatief);
    kwantitatief->setContentsMargins(0, 0, 0, 0);
    cmxTextuurklassenEnBodemtypen = MakeBodemList(TabSheetKwantitatief);
    cmxWeerstation = new QComboBox(TabSheetKwantitatief);
    ShowEntriesWhole(cmxWeerstation);
    cmxWeerstation->setObjectName(QStringLiteral("cmxWeerstation"));
    cmxWeerstation->setEditable(false);
    cmxWeerstation->addItems(Weerstations());
    cmxWeerstation->setCurrentIndex(0);
    Grafieken = new TypenGrafieken;
    Grafieken->PlaatsKeuzes(cmxTextuurklassenEnBodemtypen, cmxWeerstation);
    // In a small window the page scrolls rather than squeezing its charts
    // below legibility.
    auto *scroller = new QScrollArea(TabSheetKwantitatief);
    scroller->setObjectName(QStringLiteral("ScrollKwantitatief"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(Grafieken);
    kwantitatief->addWidget(scroller);
    PageControl->addTab(TabSheetKwantitatief, QStringLiteral("Kwantitatief"));
}

// The legend of the dashed limits, shown on the quantitative page only.
void TframeTypenBasis::BuildDashLegend()
{
    panelStippellijnen = new QWidget(RzPanel2);
    panelStippellijnen->setObjectName(QStringLiteral("panelStippellijnen"));
    auto *dashes = new QVBoxLayout(panelStippellijnen);
    dashes->setContentsMargins(0, 0, 0, 0);
    dashes->setSpacing(2);
    dashes->addWidget(new TDashLegend(QStringLiteral("Grondwateraanvoer"), toQColor(0x000000FF), panelStippellijnen));
    dashes->addWidget(new TDashLegend(QStringLiteral("Veenafbraak"), toQColor(0x00008000), panelStippellijnen));
    FLegendBar->addWidget(panelStippellijnen, 0, Qt::AlignBottom);
    panelStippellijnen->hide();
}

// The handlers of the selectors, the grid, the pages and the buttons, each inside the
// error guard; the export button's menu.
void TframeTypenBasis::ConnectHandlers()
{
    connect(cmxItems, &QComboBox::activated, this, Guarded("cmxItemsChange", [this] { cmxItemsChange(); }));
    connect(GridPlantengemeenschappen, &ModelGrid::editorClosed, this, [this](int col, int) {
        if (col == KolomWeegwaarde)
            ErrorReporter::guard([this] { ChangeComboGrid(); }, QStringLiteral("ChangeComboGrid"));
    });
    connect(FOmgrenzingKnoppen, &QButtonGroup::idClicked, this,
            Guarded("rdgOmgrenzingClick", [this] { rdgOmgrenzingClick(); }));
    connect(TabControlParameters, &WrapTabBar::currentChanged, this,
            Guarded("TabControlParametersChange", [this] { TabControlParametersChange(); }));
    connect(PageControl, &QTabWidget::currentChanged, this,
            Guarded("PageControlChange", [this] { PageControlChange(); }));
    connect(cmxTextuurklassenEnBodemtypen, &QComboBox::activated, this,
            Guarded("cmxTextuurklassenEnBodemtypenChange", [this] { cmxTextuurklassenEnBodemtypenChange(); }));
    connect(cmxWeerstation, &QComboBox::activated, this,
            Guarded("cmxWeerstationChange", [this] { cmxWeerstationChange(); }));
    connect(btnSave, &QToolButton::clicked, this, Guarded("btnSaveClick", [this] { btnSaveClick(); }));
    connect(btnExport, &QToolButton::clicked, this, Guarded("btnExportClick", [this] { btnExportClick(); }));
    // The button exports the whole list; its menu offers the shown type alone.
    auto *exportMenu = new QMenu(btnExport);
    exportMenu->setObjectName(QStringLiteral("menuExport"));
    actExportLijst = exportMenu->addAction(QStringLiteral("Alle typen van de lijst..."));
    actExportLijst->setObjectName(QStringLiteral("actExportLijst"));
    actExportType = exportMenu->addAction(QStringLiteral("Alleen het getoonde type..."));
    actExportType->setObjectName(QStringLiteral("actExportType"));
    connect(actExportLijst, &QAction::triggered, this, Guarded("btnExportClick", [this] { btnExportClick(); }));
    connect(actExportType, &QAction::triggered, this,
            Guarded("btnExportTypeClick", [this] { btnExportTypeClick(); }));
    btnExport->setMenu(exportMenu);
    btnExport->setPopupMode(QToolButton::MenuButtonPopup);
    connect(btnToevoegen, &QToolButton::clicked, this,
            Guarded("btnToevoegenClick", [this] { btnToevoegenClick(); }));
}

TframeTypenBasis::~TframeTypenBasis() = default;

// ---------------------------------------------------------------- the type list and its members

void TframeTypenBasis::LoadPlantengemeenschappen()
{
}

bool TframeTypenBasis::LoadItems()
{
    TQuery &q = UitEigenGegevens(FSoort) ? DB().QOwn : DB().QMain;
    cmxItems->clear();
    for (const TypeItem &item : ReadTypeItems(q, FSoort, sdInclusief))
        AddItem(cmxItems, item.tekst, item.code);
    if (cmxItems->count() == 0)
        return false;
    cmxItems->setCurrentIndex(0);
    return true;
}

QString TframeTypenBasis::TypeCode() const
{
    return SelectedValue(cmxItems);
}

void TframeTypenBasis::ReadLeden(TQuery &q, bool toClipboard)
{
    FSyntaxa.clear();
    FSyntaxons.Clear();
    FLeden.clear();
    const QString code = TypeCode();
    if (!code.isEmpty()) {
        const TNaamGeving naamGeving = Context().NaamGeving;
        if (toClipboard)
            CopyToClipboard(TypeLedenStatement(FSoort, code, naamGeving).Printable(), false);
        FLeden = ReadTypeLeden(q, DB().QMain, FSoort, code, naamGeving);
    }

    // The members grid takes all its rows at once.
    QList<LidCellen> rijen;
    rijen.reserve(qsizetype(FLeden.size()));
    for (const TypeLid &lid : FLeden) {
        FSyntaxa << lid.code;
        FSyntaxons.Add(std::make_unique<TSyntaxon>(lid.code, lid.bepalingGLGBuf, lid.bepalingGLGMin));
        rijen << LidCellenVan(lid);
    }
    FLedenModel->setLeden(std::move(rijen));
    ApplyLedenLook();
    RefreshResults();
}

void TframeTypenBasis::ApplyLedenLook()
{
    FLedenModel->setCentred(TabControlParameters->currentIndex() < HerkomstWaterTab);
}

QList<LidCellen> TframeTypenBasis::LedenRijen() const
{
    QList<LidCellen> rijen = FLedenModel->leden();
    // A type without members shows one empty row.
    if (rijen.isEmpty())
        rijen << LidCellen{};
    return rijen;
}

// ---------------------------------------------------------------- weights and colours

TColor TframeTypenBasis::LegendaKleur(int n)
{
    return ::LegendaKleur(n);
}

void TframeTypenBasis::CollectWeegwaarden()
{
    ::CollectWeegwaarden(LedenRijen(), FWeegwaarden);
    FWeegwaardenIndex = WeegwaardenIndex(FWeegwaarden);
}

int TframeTypenBasis::FindWeegwaarde(const QString &code) const
{
    return FWeegwaardenIndex.Weegwaarde(code);
}

int TframeTypenBasis::FindKleur(const QString &code) const
{
    return FWeegwaardenIndex.Kleur(code);
}

QString TframeTypenBasis::SyntaxaInList() const
{
    QStringList quoted;
    quoted.reserve(FSyntaxa.size());
    for (const QString &code : FSyntaxa)
        quoted << QLatin1Char('\'') + code + QLatin1Char('\'');
    return quoted.join(QLatin1Char(','));
}

void TframeTypenBasis::FillWeegwaardeKeuze()
{
    QStringList keuzes;
    for (int w = 0; w <= 10; ++w)
        keuzes << QString::number(w);
    GridPlantengemeenschappen->setColumnList(KolomWeegwaarde, keuzes, StringGrid::ListEditor::PickOnly);
}

int TframeTypenBasis::OmgrenzingIndex() const
{
    return FOmgrenzingKnoppen->checkedId();
}

void TframeTypenBasis::SetOmgrenzingIndex(int index)
{
    if (QAbstractButton *button = FOmgrenzingKnoppen->button(index))
        button->setChecked(true);
}

// ---------------------------------------------------------------- refreshing

bool TframeTypenBasis::KwalitatiefActief() const
{
    return PageControl->currentWidget() == TabSheetKwalitatief;
}

void TframeTypenBasis::RefreshResults()
{
    CollectWeegwaarden();
    Kaart->OnderwerpGewijzigd();
    if (KwalitatiefActief()) {
        try {
            BuildOverzicht();
        } catch (const std::exception &) {
            MessageBox::show(QStringLiteral("Fout opgetreden met het aanmaken van de overzichttabel"), this);
        }
    } else {
        try {
            BuildCharts();
        } catch (const std::exception &) {
            MessageBox::show(QStringLiteral("Fout opgetreden met het aanmaken van (een van) de grafieken"), this);
        }
    }
}

// ---------------------------------------------------------------- the quantitative page

void TframeTypenBasis::BuildCharts()
{
    // The members as read, with the weights and colours the grid shows now.
    FGrafiekLeden = FLeden;
    for (TypeLid &lid : FGrafiekLeden) {
        lid.weegwaarde = std::max(0, FindWeegwaarde(lid.code));
        if (const int kleur = FindKleur(lid.code); kleur >= 0)
            lid.kleur = TColor(kleur);
    }
    FGrafiekRegel = OmgrenzingVanIndex(OmgrenzingIndex());
    try {
        KoppelVereisten(FGrafiekLeden, ReadLidVereisten(DB().QMain, LedenCodes(FGrafiekLeden)));
        FCurven = BerekenTypenCurven(FGrafiekLeden, FGrafiekRegel, GekozenBodem());
    } catch (const Exception &e) {
        // Nothing of the previous type may stay in the charts.
        FGrafiekLeden.clear();
        FCurven = TypenCurven{};
        FCurven.status = TypenCurvenStatus::Mislukt;
        FCurven.fout = e.message();
    }
    FWeightedSyntaxa.clear();
    for (const LidCurven &lid : FCurven.leden)
        FWeightedSyntaxa << lid.code;
    Grafieken->Toon(FCurven);
    const bool leeg =
        FCurven.status == TypenCurvenStatus::GeenLeden || FCurven.status == TypenCurvenStatus::GeenGewogenLeden;
    Grafieken->ZegLeeg(leeg ? LeegTekst(FCurven.status) : QString());
}

Bodemkeuze TframeTypenBasis::GekozenBodem()
{
    const QString id = SelectedValue(cmxTextuurklassenEnBodemtypen);
    if (id.isEmpty())
        return {};
    // The curves use the functions of the station the box shows.
    const QString station = cmxWeerstation->currentText();
    if (cmxWeerstation->currentIndex() >= 0 && station != loadedStation())
        LoadBodems(cmxTextuurklassenEnBodemtypen, station);
    return Bodemkeuze{FindBodem(id), loadedStation()};
}

void TframeTypenBasis::BuildGLGDroogtestress()
{
    // The members and rule of the last build with the soil unit and station
    // the boxes show now; the charts above stay as they are.
    if (FCurven.status == TypenCurvenStatus::Mislukt && FGrafiekLeden.empty())
        return; // the members could not be read: nothing to convert
    FCurven = BerekenTypenCurven(FGrafiekLeden, FGrafiekRegel, GekozenBodem());
    Grafieken->ToonBodem(FCurven);
}

void TframeTypenBasis::cmxTextuurklassenEnBodemtypenChange()
{
    BuildGLGDroogtestress();
}

void TframeTypenBasis::cmxWeerstationChange()
{
    LoadBodems(cmxTextuurklassenEnBodemtypen, cmxWeerstation->currentText());
    BuildGLGDroogtestress();
}

void TframeTypenBasis::cmxItemsChange()
{
    // The type's stored settings come with it; a type without them keeps
    // what the controls show.
    LoadInstellingen();
    LoadPlantengemeenschappen();
}

void TframeTypenBasis::ChangeComboGrid()
{
    LoadInstellingen();
    RefreshResults();
}

void TframeTypenBasis::rdgOmgrenzingClick()
{
    RefreshResults();
}

void TframeTypenBasis::TabControlParametersChange()
{
    ApplyLedenLook();
    BuildOverzicht();
}

void TframeTypenBasis::PageControlChange()
{
    const int page = PageControl->currentIndex();
    if (page == FLastPage)
        return;
    FLastPage = page;
    const bool kwalitatief = KwalitatiefActief();
    panelStippellijnen->setVisible(PageControl->currentWidget() == TabSheetKwantitatief);
    for (TLegendPanel *panel : {panelOptimaal, panelSuboptimaal, panelOndergrond, panelBovengrond})
        panel->setVisible(kwalitatief);
    ModelGrid *grid = GridPlantengemeenschappen;
    if (kwalitatief) {
        grid->setColWidth(KolomLegenda, 0);
        grid->setColWidth(KolomNaam, grid->colWidth(KolomNaam) + LegendaBreedte);
        BuildOverzicht();
    } else {
        grid->setColWidth(KolomLegenda, LegendaBreedte);
        grid->setColWidth(KolomNaam, grid->colWidth(KolomNaam) - LegendaBreedte);
        BuildCharts();
    }
    FrameResize();
    SettleShownPage();
}

void TframeTypenBasis::resizeEvent(QResizeEvent *event)
{
    TframeFunctions::resizeEvent(event);
    FrameResize();
}

void TframeTypenBasis::FrameResize()
{
    // The layouts place the members grid, the pages and the bars; the
    // quantitative page lays out its charts for its own size.
    if (Grafieken)
        Grafieken->FrameResize();
    FitOverzichtColumns();
}

bool TframeTypenBasis::eventFilter(QObject *watched, QEvent *event)
{
    // The stored share is applied once the splitter has its first height.
    if (watched == SplitterLeden && event->type() == QEvent::Resize && !FLedenHoogteGezet
        && SplitterLeden->height() > 0) {
        FLedenHoogteGezet = true;
        RestoreLedenHoogte();
    }
    if (watched == GridOverzicht && event->type() == QEvent::Resize)
        FitOverzichtColumns();
    return TframeFunctions::eventFilter(watched, event);
}

void TframeTypenBasis::FitOverzichtColumns()
{
    // The class columns share the grid's width as the build divides it, also
    // when the grid was built before the window had its size.
    ModelGrid *grid = GridOverzicht;
    const int n = grid->colCount() - 2;
    if (n <= 0 || !grid->isVisible())
        return;
    const int rest = grid->width() - grid->colWidth(0) - grid->colWidth(1);
    const int w = std::max(0, TabControlParameters->currentIndex() == HerkomstWaterTab ? (rest - 10) / 2 : rest / n);
    for (int col = 2; col < grid->colCount(); ++col)
        grid->setColWidth(col, w);
}

// ---------------------------------------------------------------- the qualitative overview

void TframeTypenBasis::BuildOverzicht()
{
    FWeightedSyntaxa.clear();
    const int t = TabControlParameters->currentIndex();
    RequirementGridFill fill;
    fill.factor = t;
    fill.overview = true;
    fill.isOverviewGrid = true;
    fill.overviewTab = t;
    fill.naamGeving = Context().NaamGeving;
    fill.paintByNumber = true;
    fill.typen = true;
    ModelGrid *grid = GridOverzicht;

    lblOverzichtLeeg->hide();
    if (FSyntaxa.isEmpty()) {
        // The header and empty rows, and why.
        SetRequirementContents(grid, FOverzichtModel, fill, {}, OverzichtStartRijen);
        ZegLeeg(lblOverzichtLeeg, TypenCurvenStatus::GeenLeden);
        return;
    }

    const std::vector<LidBeoordelingen> records =
        ReadTypenBeoordelingen(DB().QMain, t, FSyntaxa, Context().NaamGeving);
    const TypenOverzicht overzicht =
        BuildTypenOverzicht(t, FSyntaxa, records, FWeegwaardenIndex, OmgrenzingVanIndex(OmgrenzingIndex()));
    const bool coloured = t < HerkomstWaterTab;
    std::vector<RequirementRow> rows;
    rows.reserve(overzicht.rijen.size());
    for (const TypenOverzichtRij &rij : overzicht.rijen) {
        RequirementRow row;
        row.code = rij.code;
        row.naam = rij.naam;
        for (const TypenOverzichtCel &cel : rij.klassen) {
            row.klassen << cel.tekst;
            row.looks.push_back(cel.look);
        }
        if (!coloured)
            row.comment = rij.hint;
        rows.push_back(std::move(row));
    }
    const int rowCount = int(rows.size()) + 1;
    SetRequirementContents(grid, FOverzichtModel, fill, std::move(rows), rowCount);
    FWeightedSyntaxa = overzicht.gewogenSyntaxa;
    if (FWeightedSyntaxa.isEmpty())
        ZegLeeg(lblOverzichtLeeg, TypenCurvenStatus::GeenGewogenLeden);
    // Codes stay readable where the font is wider than the column: the name
    // column gives up what the code column needs beyond its 50.
    int codeWidth = grid->colWidth(0);
    for (const QString &code : FWeightedSyntaxa)
        codeWidth = std::max(codeWidth, grid->fontMetrics().horizontalAdvance(code) + 12);
    if (codeWidth > grid->colWidth(0)) {
        grid->setColWidth(1, std::max(100, grid->colWidth(1) - (codeWidth - grid->colWidth(0))));
        grid->setColWidth(0, codeWidth);
    }
    if (!overzicht.fout.isEmpty())
        throw EConvertError(overzicht.fout);
}

// ---------------------------------------------------------------- empty states

QString TframeTypenBasis::LeegTekst(TypenCurvenStatus status) const
{
    if (TypeCode().isEmpty())
        return GeenTypeMelding();
    if (status == TypenCurvenStatus::GeenLeden)
        return QStringLiteral("Doeltype %1 heeft geen plantengemeenschappen: er is niets te tonen.").arg(TypeCode());
    return QStringLiteral("Geen plantengemeenschap van doeltype %1 heeft een weegwaarde boven 0 en bekende "
                          "vereisten: er is niets te combineren. Geef een plantengemeenschap een weegwaarde "
                          "in de kolom \"weegwaarde\".")
        .arg(TypeCode());
}

void TframeTypenBasis::ZegLeeg(QLabel *label, TypenCurvenStatus status) const
{
    label->setText(LeegTekst(status));
    label->show();
}

QString TframeTypenBasis::GeenTypeMelding() const
{
    return QStringLiteral("Er is geen doeltype gekozen.");
}

// ---------------------------------------------------------------- the members' height

namespace {

const QString LedenHoogteKey = QStringLiteral("Weergave/AandeelLeden");

} // namespace

// The members' share of the height at the design size (123 of the 585 that
// the members and the pages have there).
constexpr double StandaardAandeelLeden = 123.0 / 585.0;

void TframeTypenBasis::RestoreLedenHoogte()
{
    // The members' share of the height as the user left it, at first the design's.
    bool ok = false;
    double aandeel = ProgramSettings().value(LedenHoogteKey).toDouble(&ok);
    if (!ok || aandeel <= 0.0 || aandeel >= 0.9)
        aandeel = StandaardAandeelLeden;
    const int total = SplitterLeden->height() - SplitterLeden->handleWidth();
    const int leden = std::max(RzPanel4->minimumHeight(), int(std::lround(total * aandeel)));
    SplitterLeden->setSizes({leden, std::max(0, total - leden)});
}

void TframeTypenBasis::StoreLedenHoogte()
{
    const QList<int> sizes = SplitterLeden->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (total > 0)
        ProgramSettings().setValue(LedenHoogteKey, double(sizes.value(0)) / total);
}

// ---------------------------------------------------------------- the user's place

TViewPlace TframeTypenBasis::Place() const
{
    return TViewPlace{TypeCode(), PageControl->currentIndex(), TabControlParameters->currentIndex()};
}

void TframeTypenBasis::RestorePlace(const TViewPlace &place)
{
    if (place.tab >= 0 && place.tab < TabControlParameters->count())
        TabControlParameters->setCurrentIndex(place.tab);
    const int entry = cmxItems->findData(place.item);
    if (entry >= 0 && entry != cmxItems->currentIndex()) {
        cmxItems->setCurrentIndex(entry);
        cmxItemsChange();
    }
    if (place.page >= 0 && place.page < PageControl->count())
        PageControl->setCurrentIndex(place.page);
}

// ---------------------------------------------------------------- settings

void TframeTypenBasis::LoadInstellingen()
{
    int omgrenzing = OmgrenzingIndex();
    if (!TframeFunctions::LoadInstellingen(TypeCode(), cmxTextuurklassenEnBodemtypen, cmxWeerstation, &omgrenzing,
                                           true))
        return;
    SetOmgrenzingIndex(omgrenzing == 0 ? 0 : 1);
}

void TframeTypenBasis::StoreInstellingen()
{
    TframeFunctions::StoreInstellingen(TypeCode(), cmxTextuurklassenEnBodemtypen, cmxWeerstation, OmgrenzingIndex());
}

void TframeTypenBasis::btnSaveClick()
{
    if (TypeCode().isEmpty()) {
        MessageBox::show(GeenTypeMelding() + QStringLiteral(" Er is niets om instellingen voor te bewaren."), this);
        return;
    }
    StoreInstellingen();
}

// ---------------------------------------------------------------- export and adding

void TframeTypenBasis::btnExportClick()
{
    ExportTypes();
}

TypenExportInput TframeTypenBasis::ExportInput() const
{
    TypenExportInput in;
    in.main = &DB().QMain;
    in.own = DB().OwnOpen() ? &DB().QOwn : nullptr;
    in.soort = FSoort;
    in.naamGeving = Context().NaamGeving;
    in.omgrenzing = OmgrenzingVanIndex(OmgrenzingIndex());
    in.kwel = cmxKwel->currentIndex();
    in.overstroming = cmxOverstromingsafhankelijkheid->currentIndex();
    in.bodemId = SelectedValue(cmxTextuurklassenEnBodemtypen);
    in.weerstation = cmxWeerstation->currentText();
    return in;
}

TypenExportInput TframeTypenBasis::ExportInputMetInstellingen()
{
    // Every type of the list with its own stored settings, as choosing it
    // would show them; the others with the choices the controls show.
    TypenExportInput in = ExportInput();
    if (!DB().OwnOpen())
        return in;
    for (int i = 0; i < cmxItems->count(); ++i) {
        const QString code = ItemValue(cmxItems, i);
        int nTextuur = -1, nLocatie = 0, nOmgrenzing = 0, nKwel = -1, nOverstroming = -1;
        if (!DB().GetInstellingen(code, nTextuur, nLocatie, nOmgrenzing, nKwel, nOverstroming))
            continue;
        TypenKeuzes keuzes;
        keuzes.omgrenzing = nOmgrenzing == 0 ? Omgrenzing::Buitengrenzen : Omgrenzing::Gemiddelden;
        keuzes.kwel = SelectorPosition(nKwel, cmxKwel->count());
        keuzes.overstroming = SelectorPosition(nOverstroming, cmxOverstromingsafhankelijkheid->count());
        keuzes.bodemId =
            ItemValue(cmxTextuurklassenEnBodemtypen, SelectorPosition(nTextuur, cmxTextuurklassenEnBodemtypen->count()));
        const int station = SelectorPosition(nLocatie, cmxWeerstation->count());
        keuzes.weerstation = station >= 0 ? cmxWeerstation->itemText(station) : Weerstations().first();
        in.opgeslagen.insert(code.toLower(), keuzes);
    }
    return in;
}

void TframeTypenBasis::ExportTypes()
{
    ExporteerNaarBestand(false);
}

void TframeTypenBasis::ExportShownType()
{
    ExporteerNaarBestand(true);
}

void TframeTypenBasis::ExporteerNaarBestand(bool alleenGetoond)
{
    if (FExporting)
        return; // one export at a time
    if (cmxItems->count() == 0 || (alleenGetoond && TypeCode().isEmpty())) {
        MessageBox::show(GeenTypeMelding() + QStringLiteral(" Er is niets te exporteren."), this);
        return;
    }
    // The single type's file is offered under its code.
    SaveDialog.SuggestedName = alleenGetoond ? VeiligeBestandsnaam(SplitCodeNaam(cmxItems->currentText()).Code) : QString();
    if (!SaveDialog.Execute(this))
        return;
    // Never over the databases in use or over something that is no file.
    if (const QString refusal = OutputTarget::Refusal(SaveDialog.FileName); !refusal.isEmpty()) {
        MessageBox::show(refusal, this);
        return;
    }
    THourglass wait;
    QCoreApplication::processEvents();
    FExporting = true;
    struct Done
    {
        bool &flag;
        const TViewContext &context;
        ~Done()
        {
            flag = false;
            context.SetProgress(0);
        }
    } done{FExporting, Context()};
    // The files are computed from the databases: the type, page, tab and
    // weights shown stay as they are. The view keeps painting while the file
    // is written, but takes no input: a click elsewhere must not change or
    // close it half-way.
    const auto progress = [this](int percent) {
        Context().SetProgress(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const bool dbf = SaveDialog.FilterIndex == 1;
    TypenExportVerslag verslag;
    if (alleenGetoond) {
        // The members with the weights the grid shows now.
        CollectWeegwaarden();
        std::vector<TypeLid> leden = FLeden;
        for (TypeLid &lid : leden)
            lid.weegwaarde = std::max(0, FindWeegwaarde(lid.code));
        const TypeItem item{cmxItems->currentText(), TypeCode()};
        verslag = dbf ? ExportTypeDbf(ExportInput(), item, std::move(leden), SaveDialog.FileName)
                      : ExportTypeXls(ExportInput(), item, leden, SaveDialog.FileName);
    } else {
        verslag = dbf ? ExportDbf(progress) : ExportXls(progress);
    }
    Context().SetStatus(ExportGereedTekst(verslag.aantalTypen, verslag.aantalTypen == 1 ? QStringLiteral("type")
                                                                                         : QStringLiteral("typen"),
                                          SaveDialog.FileName));
    if (!verslag.Melding().isEmpty())
        MessageBox::show(verslag.Melding(), this);
}

TypenExportVerslag TframeTypenBasis::ExportDbf(const std::function<void(int)> &progress)
{
    return ExportTypenDbf(ExportInputMetInstellingen(), SaveDialog.FileName, progress);
}

TypenExportVerslag TframeTypenBasis::ExportXls(const std::function<void(int)> &progress)
{
    return ExportTypenXls(ExportInputMetInstellingen(), SaveDialog.FileName, progress);
}

void TframeTypenBasis::btnExportTypeClick()
{
    ExportShownType();
}

void TframeTypenBasis::btnToevoegenClick()
{
    AddToEigenTypen();
}

void TframeTypenBasis::AddToEigenTypen()
{
    const QString name = cmxItems->currentText();
    // The weights of the grid as they stand, the user's edits included.
    CollectWeegwaarden();
    TNDTPlantengemeenschapList leden;
    for (const LidCellen &rij : LedenRijen()) {
        const int w = FindWeegwaarde(rij[KolomCode]);
        if (w <= 0)
            continue;
        auto *lid = leden.Add();
        lid->SyntaxonCode = rij[KolomCode];
        lid->SyntaxonNaam = rij[KolomNaam];
        lid->Weegwaarde = std::uint8_t(w);
    }
    // Storing no members would only delete an own type of the same name.
    if (name.isEmpty() || leden.Count() == 0) {
        MessageBox::show(QStringLiteral("Doeltype '") + name
                             + QStringLiteral("' heeft geen plantengemeenschap met een weegwaarde boven 0; "
                                              "er is niets toegevoegd."),
                         this);
        return;
    }
    DB().SaveAsMijnDoeltype(leden, name);
    MessageBox::show(QStringLiteral("Doeltype '") + name + QStringLiteral("' is toegevoegd aan de lijst van eigen typen"),
                     this);
}
