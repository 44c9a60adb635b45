#include "TypenGrafieken.h"

#include "Frames/FunctionsFrame.h"
#include "widgets/Chart.h"

#include <QComboBox>
#include <QGraphicsScene>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

// ---------------------------------------------------------------- layout

TypenGrafiekenIndeling BerekenIndeling(const QSize &pagina, int boven)
{
    TypenGrafiekenIndeling d;
    d.panelDroogtestress = pagina.height() / 3;
    d.RzPanel99 = std::max(0, d.panelDroogtestress - StrookRand);
    d.panelLeft = pagina.width() / 2;
    d.panelBottomLeft = pagina.width() / 2;
    // In a low page the strip's charts get the height of the upper ones
    // (below that their axes no longer fit); in a high one a third of it.
    const int strook = StrookRand;
    const int gelijk = std::max(0, pagina.height() - boven - strook) / 4;
    if (d.RzPanel99 < gelijk) {
        d.RzPanel99 = gelijk;
        d.panelDroogtestress = gelijk + strook;
    }
    d.panelTop = std::max(0, pagina.height() - d.panelDroogtestress - boven) / 3;
    return d;
}

int MinimumHoogte(int grafiek, int boven)
{
    return boven + 4 * grafiek + StrookRand;
}

// ---------------------------------------------------------------- TypenGrafieken

namespace {

QWidget *Paneel(QWidget *parent, const char *naam)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(naam));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return panel;
}

// A column of three charts: top and middle get their heights from the
// layout, the bottom one fills the rest.
QWidget *Kolom(QWidget *parent, const char *naam, QWidget *&top, const char *topNaam, QWidget *&middle,
               const char *middleNaam, QWidget *&bottom, const char *bottomNaam)
{
    QWidget *kolom = Paneel(parent, naam);
    top = Paneel(kolom, topNaam);
    middle = Paneel(kolom, middleNaam);
    bottom = Paneel(kolom, bottomNaam);
    auto *layout = static_cast<QVBoxLayout *>(kolom->layout());
    layout->addWidget(top);
    layout->addWidget(middle);
    layout->addWidget(bottom, 1);
    return kolom;
}

const QString TitelGVG = QStringLiteral("GVG in cm's onder maaiveld");
const QString TitelGLG = QStringLiteral("GLG (aeratie) in cm's onder maaiveld");
const QString TitelDroogtestress = QStringLiteral("Droogtestress in dagen");
const QString TitelGLGBodem = QStringLiteral("GLG in cm's onder maaiveld");

} // namespace

TypenGrafieken::TypenGrafieken(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TypenGrafieken"));
    // The width below which the charts' axes no longer fit; the height
    // follows from the charts once they are built.
    setMinimumSize(560, 420);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);


    // Upper area: member curves at the left, the type's curves at the right.
    panelUpper = new QWidget(this);
    panelUpper->setObjectName(QStringLiteral("panelUpper"));
    auto *upper = new QHBoxLayout(panelUpper);
    upper->setContentsMargins(0, 0, 0, 0);
    upper->setSpacing(0);
    panelLeft = Kolom(panelUpper, "panelLeft", panelLeftTop, "panelLeftTop", panelLeftMiddle, "panelLeftMiddle",
                      RzPanel8, "RzPanel8");
    panelRight = Kolom(panelUpper, "panelRight", panelRightTop, "panelRightTop", panelRightMiddle,
                       "panelRightMiddle", RzPanel11, "RzPanel11");
    // Each column says what its curves are.
    const auto kop = [](QWidget *kolom, const char *naam, const QString &tekst) {
        auto *label = new QLabel(tekst, kolom);
        label->setObjectName(QLatin1String(naam));
        label->setAlignment(Qt::AlignCenter);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        static_cast<QVBoxLayout *>(kolom->layout())->insertWidget(0, label);
    };
    kop(panelLeft, "lblLeden", QStringLiteral("Plantengemeenschappen van het type"));
    kop(panelRight, "lblGecombineerd", QStringLiteral("Doeltype (gecombineerd)"));
    upper->addWidget(panelLeft);
    upper->addWidget(panelRight, 1);
    page->addWidget(panelUpper, 1);

    ChartGVG = MaakGrafiek(panelLeftTop, "ChartGVG", TitelGVG, -150, 100, 50);
    ChartGLG = MaakGrafiek(panelLeftMiddle, "ChartGLG", TitelGLG, -100, 95, 50);
    ChartDroogtestress = MaakGrafiek(RzPanel8, "ChartDroogtestress", TitelDroogtestress, 0, 95, 20);
    ChartGVG_s = MaakGrafiek(panelRightTop, "ChartGVG_s", TitelGVG, -155, 105, 50);
    ChartGLG_s = MaakGrafiek(panelRightMiddle, "ChartGLG_s", TitelGLG, -105, 95, 50);
    ChartDroogtestress_s = MaakGrafiek(RzPanel11, "ChartDroogtestress_s", TitelDroogtestress, 0, 95, 20);

    // Lower strip: the soil-dependent GLG limits.
    panelDroogtestress = new QWidget(this);
    panelDroogtestress->setObjectName(QStringLiteral("panelDroogtestress"));
    auto *strip = new QVBoxLayout(panelDroogtestress);
    strip->setContentsMargins(5, 3, 5, 3);
    RzGroupBox1 = new QGroupBox(QStringLiteral("Bodemafhankelijke GLG-grenzen"), panelDroogtestress);
    RzGroupBox1->setObjectName(QStringLiteral("RzGroupBox1"));
    strip->addWidget(RzGroupBox1);
    auto *group = new QVBoxLayout(RzGroupBox1);
    group->setContentsMargins(6, 4, 6, 4);
    group->setSpacing(2);
    panelKeuzes = new QWidget(RzGroupBox1);
    panelKeuzes->setObjectName(QStringLiteral("panelKeuzes"));
    auto *keuzes = new QHBoxLayout(panelKeuzes);
    keuzes->setContentsMargins(0, 0, 0, 0);
    RzLabel8 = new QLabel(QStringLiteral("Textuurklassen en bodemtypen"), panelKeuzes);
    RzLabel8->setObjectName(QStringLiteral("RzLabel8"));
    RzLabel8->setMinimumWidth(24); // may be cut in a narrow window rather than widen the view
    RzLabel7 = new QLabel(QStringLiteral("Weerstation"), panelKeuzes);
    RzLabel7->setObjectName(QStringLiteral("RzLabel7"));
    keuzes->addWidget(RzLabel8);
    keuzes->addSpacing(12);
    keuzes->addWidget(RzLabel7);
    keuzes->addStretch(1);
    group->addWidget(panelKeuzes);
    RzPanel99 = new QWidget(RzGroupBox1);
    RzPanel99->setObjectName(QStringLiteral("RzPanel99"));
    auto *charts = new QHBoxLayout(RzPanel99);
    charts->setContentsMargins(0, 0, 0, 0);
    charts->setSpacing(0);
    panelBottomLeft = Paneel(RzPanel99, "panelBottomLeft");
    panelBottomRight = Paneel(RzPanel99, "panelBottomRight");
    charts->addWidget(panelBottomLeft);
    charts->addWidget(panelBottomRight, 1);
    group->addWidget(RzPanel99);
    group->addStretch(1);
    page->addWidget(panelDroogtestress);
    ChartGLGDroogtestress = MaakGrafiek(panelBottomLeft, "ChartGLGDroogtestress", TitelGLGBodem, 0, 300, 50);
    ChartGLGDroogtestress_s = MaakGrafiek(panelBottomRight, "ChartGLGDroogtestress_s", TitelGLGBodem, 0, 300, 50);

    // The note on an empty type stands over the top charts, which are empty
    // then, rather than taking height from them.
    lblLeeg = new QLabel(this);
    lblLeeg->setObjectName(QStringLiteral("lblGrafiekenLeeg"));
    lblLeeg->setWordWrap(true);
    lblLeeg->setAlignment(Qt::AlignCenter);
    lblLeeg->setStyleSheet(
        QStringLiteral("QLabel { background: #fff8d8; color: black; border: 1px solid #d8c890; padding: 6px 8px; }"));
    lblLeeg->hide();

    // Each chart keeps the height it needs to show its axes whole: the page
    // is no lower than four rows of such charts with the headings and the
    // strip's box above them (a scroll area around it scrolls then).
    int grafiek = 0;
    for (Chart *chart : Grafieken())
        grafiek = std::max(grafiek, chart->readableHeight());
    const int koppen = panelLeft->findChild<QLabel *>(QStringLiteral("lblLeden"))->sizeHint().height();
    setMinimumHeight(std::max(minimumHeight(), MinimumHoogte(grafiek, koppen)));

    ZetHints();
    FrameResize();
}

Chart *TypenGrafieken::MaakGrafiek(QWidget *panel, const char *naam, const QString &titel, double min, double max,
                                   double tickInterval)
{
    auto *chart = new Chart(panel);
    chart->setObjectName(QLatin1String(naam));
    chart->setLegendVisible(false);
    chart->setTitle(QString());
    chart->setBottomAxis(min, max, titel);
    chart->setLeftAxis(0, 100, QStringLiteral("Doelstelling in %"));
    chart->setLeftShortTitle(QStringLiteral("Doel in %"));
    chart->setMinimumHeight(40);
    // The charts' items change with every type shown: the scene's spatial
    // index would be rebuilt each time.
    chart->scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    TframeFunctions::TuneChart(chart, tickInterval);
    QFont font = TframeFunctions::GridFont();
    font.setBold(true);
    chart->setTitleFont(font);
    panel->layout()->addWidget(chart);
    return chart;
}

void TypenGrafieken::PlaatsKeuzes(QComboBox *bodem, QComboBox *weerstation)
{
    auto *keuzes = static_cast<QHBoxLayout *>(panelKeuzes->layout());
    bodem->setParent(panelKeuzes);
    weerstation->setParent(panelKeuzes);
    keuzes->insertWidget(keuzes->indexOf(RzLabel8) + 1, bodem, 1);
    keuzes->insertWidget(keuzes->indexOf(RzLabel7) + 1, weerstation);
    bodem->show();
    weerstation->show();
}

// ---------------------------------------------------------------- drawing

namespace {

// One line of a chart: a curve with its colour, width and pen.
struct Lijn
{
    const TDataArray *curve;
    TColor kleur;
    int breedte;
    Qt::PenStyle stijl = Qt::SolidLine;
};

// The lines of DrawDataTot: member curves in their colours, 3 wide for a
// single curve and 2 for more; combined curves dark red and 3 wide.
std::vector<Lijn> DataTotLijnen(const TChartArray &curven, const std::vector<TColor> &kleuren, bool combined)
{
    std::vector<Lijn> lijnen;
    const int breedte = combined ? GecombineerdLijndikte : LedenLijndikte(int(curven.size()));
    for (std::size_t i = 0; i < curven.size(); ++i)
        lijnen.push_back({&curven[i], combined ? clGecombineerd : kleuren.at(i), breedte});
    return lijnen;
}

// A dashed soil limit, 2 wide.
Lijn Stippel(const TDataArray &curve, TColor kleur)
{
    return {&curve, kleur, 2, Qt::DashLine};
}

// Gives the chart exactly these lines, in this order.
void Teken(Chart *chart, const std::vector<Lijn> &lijnen)
{
    // The chart ends up with exactly these lines, all painted by the chart's
    // one item of drawn lines (a type of many members would otherwise make a
    // Qt series, and a graphics item, per member). Lines already there are
    // given the new points and pen; the item repaints once.
    for (std::size_t i = 0; i < lijnen.size(); ++i) {
        const Lijn &lijn = lijnen[i];
        const QColor kleur = toQColor(lijn.kleur);
        ChartSeries *series = int(i) < chart->seriesCount()
                                  ? chart->series(int(i))
                                  : chart->addDrawnLineSeries(QString(), kleur, lijn.breedte, lijn.stijl);
        if (series->color() != kleur)
            series->setColor(kleur);
        if (series->penWidth() != lijn.breedte)
            series->setPenWidth(lijn.breedte);
        if (series->penStyle() != lijn.stijl)
            series->setPenStyle(lijn.stijl);
        // The points in the order a1, b1, b2, a2: a combined curve whose b1
        // lies right of its b2 is drawn turning back, as computed. A
        // breakpoint without value is left out.
        series->setPointOrder(ChartSeries::PointOrder::AsAdded);
        QList<QPointF> points;
        for (int k = 0; k < 4; ++k)
            if ((*lijn.curve)[k][0] != GeenWaarde)
                points << QPointF((*lijn.curve)[k][0], (*lijn.curve)[k][1]);
        series->setPoints(points);
    }
    chart->removeSeriesFrom(int(lijnen.size()));
}

} // namespace

void TypenGrafieken::ZegWaarom(Chart *chart, const TypenCurven &curven, TypenStap stap)
{
    if (curven.status == TypenCurvenStatus::Mislukt && !curven.Gebouwd(stap))
        chart->setTitle(QStringLiteral("Niet berekend: %1").arg(curven.fout));
}

QList<Chart *> TypenGrafieken::Grafieken() const
{
    return {ChartGVG, ChartGLG, ChartDroogtestress, ChartGVG_s, ChartGLG_s, ChartDroogtestress_s,
            ChartGLGDroogtestress, ChartGLGDroogtestress_s};
}

void TypenGrafieken::ZegLeeg(const QString &tekst)
{
    if (lblLeeg->text() == tekst && lblLeeg->isVisibleTo(this) == !tekst.isEmpty())
        return;
    lblLeeg->setText(tekst);
    lblLeeg->setVisible(!tekst.isEmpty());
    PlaatsLeeg();
}

void TypenGrafieken::PlaatsLeeg()
{
    if (!lblLeeg->isVisibleTo(this))
        return;
    // Centred over the page, below the columns' headings, as wide as its
    // text up to most of the page's width.
    const int ruimte = std::max(120, width() - 40);
    const int breedte = std::min(ruimte, lblLeeg->fontMetrics().horizontalAdvance(lblLeeg->text()) + 24);
    const int hoogte = lblLeeg->heightForWidth(breedte);
    const QLabel *kop = panelLeft->findChild<QLabel *>(QStringLiteral("lblLeden"));
    const int top = panelUpper->y() + kop->y() + kop->height() + 6;
    lblLeeg->setGeometry((width() - breedte) / 2, top, breedte, hoogte);
    lblLeeg->raise();
}

void TypenGrafieken::Wis()
{
    for (Chart *chart : Grafieken()) {
        chart->removeAllSeries();
        chart->setTitle(QString());
    }
}

QString TypenGrafieken::LidHint(int lid) const
{
    if (lid < 0 || lid >= int(FGetoond.leden.size()))
        return {};
    const LidCurven &c = FGetoond.leden[std::size_t(lid)];
    return QStringLiteral("%1 - %2 (weegwaarde %3)").arg(c.code, c.naam).arg(c.weegwaarde);
}

void TypenGrafieken::ZetHints()
{
    // Hovering over a curve's point names its member, or the type for the
    // combined curve, with the point's values.
    const QString type = QStringLiteral("Doeltype (gecombineerd)");
    for (Chart *chart : {ChartGVG, ChartGLG, ChartDroogtestress})
        chart->setPointHint([this](int i) { return LidHint(i); });
    for (Chart *chart : {ChartGVG_s, ChartGLG_s, ChartDroogtestress_s})
        chart->setPointHint([type](int) { return type; });
    ChartGLGDroogtestress->setPointHint([this](int i) {
        const int n = int(FGetoond.omgerekend.size());
        if (i < n)
            return LidHint(i);
        const std::size_t k = std::size_t(i - n);
        if (k < FGetoond.stippellijnen.size())
            return QStringLiteral("Bodemgrens van ") + LidHint(FGetoond.stippellijnen[k].lid);
        return QString();
    });
    ChartGLGDroogtestress_s->setPointHint(
        [type](int i) { return i == 0 ? type : QStringLiteral("Bodemgrens van het doeltype"); });
}

void TypenGrafieken::Toon(const TypenCurven &curven)
{
    FGetoond = curven;
    if (curven.status == TypenCurvenStatus::GeenLeden) {
        Wis();
        return;
    }
    for (Chart *chart : Grafieken())
        chart->setTitle(QString());

    std::vector<TColor> kleuren;
    TChartArray gvg, glg, droogtestress;
    const TChartArray gvgType{curven.gvg}, glgType{curven.glg}, droogtestressType{curven.droogtestress};
    for (const LidCurven &lid : curven.leden) {
        kleuren.push_back(lid.kleur);
        gvg.push_back(lid.gvg);
        glg.push_back(lid.glg);
        droogtestress.push_back(lid.droogtestress);
    }
    const struct
    {
        Chart *chart;
        TypenStap stap;
        const TChartArray &curven;
        bool combined;
    } stappen[] = {
        {ChartGVG, TypenStap::LedenGVG, gvg, false},
        {ChartGLG, TypenStap::LedenGLG, glg, false},
        {ChartDroogtestress, TypenStap::LedenDroogtestress, droogtestress, false},
        {ChartGVG_s, TypenStap::CombinatieGVG, gvgType, true},
        {ChartGLG_s, TypenStap::CombinatieGLGDroogtestress, glgType, true},
        {ChartDroogtestress_s, TypenStap::CombinatieGLGDroogtestress, droogtestressType, true},
    };
    for (const auto &s : stappen) {
        if (curven.Gebouwd(s.stap)) {
            Teken(s.chart, DataTotLijnen(s.curven, kleuren, s.combined));
        } else {
            s.chart->removeAllSeries();
            ZegWaarom(s.chart, curven, s.stap);
        }
    }
    ToonLedenBodem(curven);
    ToonGecombineerdBodem(curven);
}

void TypenGrafieken::ToonBodem(const TypenCurven &curven)
{
    FGetoond = curven;
    for (Chart *chart : {ChartGLGDroogtestress, ChartGLGDroogtestress_s})
        chart->setTitle(QString());
    ToonLedenBodem(curven);
    ToonGecombineerdBodem(curven);
}

void TypenGrafieken::ToonLedenBodem(const TypenCurven &curven)
{
    // No soil unit chosen, or a type without members: no curve.
    std::vector<Lijn> lijnen;
    if (curven.Gebouwd(TypenStap::LedenGLGDroogtestress) && curven.metBodem
        && curven.status != TypenCurvenStatus::GeenLeden) {
        std::vector<TColor> kleuren;
        for (const LidCurven &lid : curven.leden)
            kleuren.push_back(lid.kleur);
        lijnen = DataTotLijnen(curven.omgerekend, kleuren, false);
        for (const Stippellijn &lijn : curven.stippellijnen)
            lijnen.push_back(Stippel(lijn.curve, lijn.kleur));
    }
    Teken(ChartGLGDroogtestress, lijnen);
    ZegWaarom(ChartGLGDroogtestress, curven, TypenStap::LedenGLGDroogtestress);
}

void TypenGrafieken::ToonGecombineerdBodem(const TypenCurven &curven)
{
    std::vector<Lijn> lijnen;
    if (curven.Gebouwd(TypenStap::CombinatieGLGDroogtestressBodem) && curven.metBodem
        && curven.status != TypenCurvenStatus::GeenLeden) {
        lijnen.push_back({&curven.omgerekendGecombineerd, clGecombineerd, GecombineerdLijndikte});
        if (curven.stippellijnGecombineerd)
            lijnen.push_back(Stippel(curven.stippellijnGecombineerd->curve, curven.stippellijnGecombineerd->kleur));
    }
    Teken(ChartGLGDroogtestress_s, lijnen);
    ZegWaarom(ChartGLGDroogtestress_s, curven, TypenStap::CombinatieGLGDroogtestressBodem);
}

// ---------------------------------------------------------------- layout

void TypenGrafieken::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FrameResize();
}

void TypenGrafieken::FrameResize()
{
    if (FInResize)
        return;
    FInResize = true;
    // The three charts of a column share what its heading leaves of the
    // upper area.
    int above = 0;
    if (const auto *kop = panelLeft->findChild<QLabel *>(QStringLiteral("lblLeden")))
        above += kop->sizeHint().height();
    const TypenGrafiekenIndeling d = BerekenIndeling(size(), above);
    panelDroogtestress->setFixedHeight(d.panelDroogtestress);
    RzPanel99->setFixedHeight(d.RzPanel99);
    panelLeft->setFixedWidth(d.panelLeft);
    panelBottomLeft->setFixedWidth(d.panelBottomLeft);
    for (QWidget *panel : {panelLeftTop, panelLeftMiddle, panelRightTop, panelRightMiddle})
        panel->setFixedHeight(d.panelTop);
    PlaatsLeeg();
    FInResize = false;
}
