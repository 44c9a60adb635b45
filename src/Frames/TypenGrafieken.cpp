#include "TypenGrafieken.h"

#include "Frames/FunctionsFrame.h"
#include "widgets/Chart.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

// ---------------------------------------------------------------- layout

TypenGrafiekenIndeling BerekenIndeling(const QSize &pagina)
{
    TypenGrafiekenIndeling d;
    d.panelDroogtestress = pagina.height() / 3;
    d.RzPanel99 = std::max(0, d.panelDroogtestress - 65);
    d.panelLeft = pagina.width() / 2;
    d.panelBottomLeft = pagina.width() / 2;
    d.panelTop = std::max(0, pagina.height() - d.panelDroogtestress) / 3;
    return d;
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
    // Below this the charts' axis titles and labels no longer fit.
    setMinimumSize(560, 660);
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
    strip->setContentsMargins(5, 5, 5, 5);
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
    chart->setMinimumHeight(40);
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

void TypenGrafieken::DrawDataTot(Chart *chart, const TChartArray &curven, const std::vector<TColor> &kleuren,
                                 bool combined)
{
    chart->removeAllSeries();
    const int breedte = combined ? GecombineerdLijndikte : LedenLijndikte(int(curven.size()));
    for (std::size_t i = 0; i < curven.size(); ++i) {
        const QColor kleur = toQColor(combined ? clGecombineerd : kleuren.at(i));
        ChartSeries *series = chart->addLineSeries(QString(), kleur, breedte);
        // The points in the order a1, b1, b2, a2: a combined curve whose b1
        // lies right of its b2 is drawn turning back, as computed.
        series->setPointOrder(ChartSeries::PointOrder::AsAdded);
        for (int k = 0; k < 4; ++k)
            if (curven[i][k][0] != GeenWaarde)
                series->addXY(curven[i][k][0], curven[i][k][1], kleur);
    }
}

void TypenGrafieken::AddDashedLimit(Chart *chart, const TDataArray &curve, TColor kleur)
{
    const QColor c = toQColor(kleur);
    ChartSeries *series = chart->addLineSeries(QString(), c, 2, Qt::DashLine);
    series->setPointOrder(ChartSeries::PointOrder::AsAdded);
    for (int k = 0; k < 4; ++k)
        if (curve[k][0] != GeenWaarde)
            series->addXY(curve[k][0], curve[k][1], c);
}

void TypenGrafieken::ZegWaarom(Chart *chart, const TypenCurven &curven, TypenStap stap)
{
    if (curven.status == TypenCurvenStatus::Mislukt && !curven.Gebouwd(stap))
        chart->setTitle(QStringLiteral("Niet berekend: %1").arg(curven.fout));
}

void TypenGrafieken::Wis()
{
    for (Chart *chart : {ChartGVG, ChartGLG, ChartDroogtestress, ChartGVG_s, ChartGLG_s, ChartDroogtestress_s,
                         ChartGLGDroogtestress, ChartGLGDroogtestress_s}) {
        chart->removeAllSeries();
        chart->setTitle(QString());
    }
}

void TypenGrafieken::Toon(const TypenCurven &curven)
{
    Wis();
    if (curven.status == TypenCurvenStatus::GeenLeden)
        return;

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
        if (curven.Gebouwd(s.stap))
            DrawDataTot(s.chart, s.curven, kleuren, s.combined);
        else
            ZegWaarom(s.chart, curven, s.stap);
    }
    ToonLedenBodem(curven);
    ToonGecombineerdBodem(curven);
}

void TypenGrafieken::ToonBodem(const TypenCurven &curven)
{
    for (Chart *chart : {ChartGLGDroogtestress, ChartGLGDroogtestress_s}) {
        chart->removeAllSeries();
        chart->setTitle(QString());
    }
    if (curven.status == TypenCurvenStatus::GeenLeden)
        return;
    ToonLedenBodem(curven);
    ToonGecombineerdBodem(curven);
}

void TypenGrafieken::ToonLedenBodem(const TypenCurven &curven)
{
    if (!curven.Gebouwd(TypenStap::LedenGLGDroogtestress)) {
        ZegWaarom(ChartGLGDroogtestress, curven, TypenStap::LedenGLGDroogtestress);
        return;
    }
    if (!curven.metBodem)
        return; // no soil unit chosen: no curve
    std::vector<TColor> kleuren;
    for (const LidCurven &lid : curven.leden)
        kleuren.push_back(lid.kleur);
    DrawDataTot(ChartGLGDroogtestress, curven.omgerekend, kleuren, false);
    for (const Stippellijn &lijn : curven.stippellijnen)
        AddDashedLimit(ChartGLGDroogtestress, lijn.curve, lijn.kleur);
}

void TypenGrafieken::ToonGecombineerdBodem(const TypenCurven &curven)
{
    if (!curven.Gebouwd(TypenStap::CombinatieGLGDroogtestressBodem)) {
        ZegWaarom(ChartGLGDroogtestress_s, curven, TypenStap::CombinatieGLGDroogtestressBodem);
        return;
    }
    if (!curven.metBodem)
        return;
    DrawDataTot(ChartGLGDroogtestress_s, {curven.omgerekendGecombineerd}, {}, true);
    if (curven.stippellijnGecombineerd)
        AddDashedLimit(ChartGLGDroogtestress_s, curven.stippellijnGecombineerd->curve,
                       curven.stippellijnGecombineerd->kleur);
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
    const TypenGrafiekenIndeling d = BerekenIndeling(size());
    panelDroogtestress->setFixedHeight(d.panelDroogtestress);
    RzPanel99->setFixedHeight(d.RzPanel99);
    panelLeft->setFixedWidth(d.panelLeft);
    panelBottomLeft->setFixedWidth(d.panelBottomLeft);
    for (QWidget *panel : {panelLeftTop, panelLeftMiddle, panelRightTop, panelRightMiddle})
        panel->setFixedHeight(d.panelTop);
    FInResize = false;
}
