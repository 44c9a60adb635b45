/*
 * Shows the stored groundwater distributions of one soil unit: a list to choose the unit, three
 * area charts stacked below it and a read-only seepage text at the bottom. The constructor builds
 * the widgets, then LoadBodemtypen fills the list and ShowKarakteristiek reads the rows of the
 * chosen unit and puts their points into the charts. A later choice in the list runs
 * ShowKarakteristiek again through a guarded slot. The three charts share no layout: FrameResize
 * places them by hand whenever the panel that holds them changes size.
 */
#include "GrondwaterkarakteristiekenFrame.h"

#include "Frames/UpperBar.h"
#include "common/Errors.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/GrondwaterkarakteristiekenData.h"
#include "widgets/FilterComboBox.h"
#include "widgets/Chart.h"
#include "widgets/ErrorReporter.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Heights of the five points of each distribution (hidden scale 0 to 6).
constexpr double Hoogten[5] = {0, 4, 4.5, 4, 0};

} // namespace

TframeGrondwaterkarakteristieken::TframeGrondwaterkarakteristieken(QWidget *parent, const TViewContext &context)
    : QWidget(parent)
{
    // The module is kept as a plain pointer and read again at each later choice, so it must
    // outlive this view.
    FDB = &context.RequiredDB();
    setObjectName(QStringLiteral("frameGrondwaterkarakteristieken"));
    resize(677, 497);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzLabel1 = new QLabel(QStringLiteral("Bodemtype"), RzPanel1);
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    cmxBodemtypen = new QComboBox(RzPanel1);
    ShowEntriesWhole(cmxBodemtypen);
    cmxBodemtypen->setObjectName(QStringLiteral("cmxBodemtypen"));
    cmxBodemtypen->setEditable(false);
    SetListRows(cmxBodemtypen, 25);
    cmxBodemtypen->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cmxBodemtypen->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    LayOutUpperBar(RzPanel1, {41, QMargins(8, 8, 8, 8), 1}, RzLabel1, cmxBodemtypen);

    RzPanel5 = new QWidget(this);
    RzPanel5->setObjectName(QStringLiteral("RzPanel5"));
    RzPanel5->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    panel1 = new QWidget(RzPanel5);
    panel1->setObjectName(QStringLiteral("panel1"));
    panel2 = new QWidget(RzPanel5);
    panel2->setObjectName(QStringLiteral("panel2"));
    ChartGHG = MakeChart(panel1, QStringLiteral("ChartGHG"), QStringLiteral("Gemiddelde hoge grondwaterstand"),
                         QStringLiteral("GHG in cm's onder maaiveld"));
    ChartGVG = MakeChart(panel2, QStringLiteral("ChartGVG"), QStringLiteral("Gemiddelde voorjaarsgrondwaterstand"),
                         QStringLiteral("GVG in cm's onder maaiveld"));
    ChartGLG = MakeChart(RzPanel5, QStringLiteral("ChartGLG"), QStringLiteral("Gemiddelde lage grondwaterstand"),
                         QStringLiteral("GLG in cm's onder maaiveld"));
    // Both panels hold one chart at this point, so a search by type alone finds the right one.
    // ChartGLG lies directly in RzPanel5 and gets its place from FrameResize.
    for (QWidget *panel : {panel1, panel2}) {
        auto *fill = new QVBoxLayout(panel);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(panel->findChild<Chart *>());
    }
    // RzPanel5 gets its size from the outer layout, also after the constructor has ended; the
    // filter sees those resize events and lets FrameResize divide the new height.
    RzPanel5->installEventFilter(this);

    RzPanel2 = new QWidget(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    RzPanel2->setFixedHeight(35);
    auto *bottom = new QHBoxLayout(RzPanel2);
    bottom->setContentsMargins(8, 5, 8, 5);
    RzLabel2 = new QLabel(QStringLiteral("Kwelkarakteristiek"), RzPanel2);
    RzLabel2->setObjectName(QStringLiteral("RzLabel2"));
    edtKwelkarakteristiek = new QLineEdit(RzPanel2);
    edtKwelkarakteristiek->setObjectName(QStringLiteral("edtKwelkarakteristiek"));
    edtKwelkarakteristiek->setReadOnly(true);
    // Shown while the soil unit has no seepage description (the text stays empty).
    edtKwelkarakteristiek->setPlaceholderText(QStringLiteral("Geen kwelkarakteristiek bekend voor deze bodemeenheid"));
    QPalette tip = edtKwelkarakteristiek->palette();
    tip.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));
    tip.setColor(QPalette::Text, palette().color(QPalette::ToolTipText));
    edtKwelkarakteristiek->setPalette(tip);
    bottom->addWidget(RzLabel2);
    bottom->addWidget(edtKwelkarakteristiek, 1);

    layout->addWidget(RzPanel1);
    layout->addWidget(RzPanel5, 1);
    layout->addWidget(RzPanel2);

    connect(cmxBodemtypen, &QComboBox::currentIndexChanged, this, [this] {
        ErrorReporter::guard([this] { cmxBodemtypenChange(); }, QStringLiteral("cmxBodemtypen"));
    });

    // These calls run outside the guard, so an error in the first load leaves the constructor,
    // while an error after a later choice is reported and the view stays. The list must be filled
    // first, as ShowKarakteristiek takes the code from its chosen entry.
    LoadBodemtypen();
    ShowKarakteristiek();
    FrameResize();
}

TframeGrondwaterkarakteristieken::~TframeGrondwaterkarakteristieken() = default;

Chart *TframeGrondwaterkarakteristieken::MakeChart(QWidget *parent, const QString &name, const QString &title,
                                                    const QString &bottomTitle)
{
    auto *chart = new Chart(parent);
    chart->setObjectName(name);
    chart->setFrameShape(QFrame::NoFrame);
    chart->setMinimumSize(1, 1); // the panels decide the height
    chart->setLegendVisible(false);
    chart->setTitle(title);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(8);
    font.setBold(true);
    chart->setTitleFont(font);
    // The axis counts centimetres below the surface, so its start at -40 leaves room for levels up
    // to 40 cm above it.
    chart->setBottomAxis(-40, 300, bottomTitle);
    chart->setBottomTickInterval(50);
    chart->setLeftAxis(0, 6, QStringLiteral("Doelstelling in %"));
    chart->setLeftAxisVisible(false);
    // This becomes series 0 of the chart, the one that ShowKarakteristiek clears and fills.
    ChartSeries *series = chart->addAreaSeries(QString(), Qt::blue, 2);
    QColor fill(Qt::blue);
    fill.setAlpha(110);
    series->setAreaColor(fill);
    return chart;
}

void TframeGrondwaterkarakteristieken::LoadBodemtypen()
{
    // The slot is already connected here. Without the blocker, filling the list would run it and
    // read the characteristics once more than needed.
    const QSignalBlocker blocker(cmxBodemtypen);
    cmxBodemtypen->clear();
    for (const CodeNaam &unit : ReadGwBodemeenheden(FDB->QMain))
        cmxBodemtypen->addItem(unit.code + QStringLiteral(" - ") + unit.naam, unit.code);
    if (cmxBodemtypen->count() > 0)
        cmxBodemtypen->setCurrentIndex(0);
}

void TframeGrondwaterkarakteristieken::ShowKarakteristiek()
{
    // The order must match the first index of row.waarden: 0 for GHG, 1 for GVG, 2 for GLG.
    Chart *charts[3] = {ChartGHG, ChartGVG, ChartGLG};
    for (Chart *chart : charts)
        chart->series(0)->clear();
    for (const GwKarakteristiek &row : ReadGwKarakteristiek(FDB->QMain, cmxBodemtypen->currentData().toString())) {
        edtKwelkarakteristiek->setText(row.kwel);
        for (int c = 0; c < 3; ++c) {
            QList<QPointF> points = charts[c]->series(0)->points();
            // A missing value drops its point together with its height, so the other points keep
            // their own heights. The values 10, none, 40, 60, 90 give (10, 0), (40, 4.5), (60, 4)
            // and (90, 0).
            for (int k = 0; k < 5; ++k)
                if (const std::optional<double> x = row.waarden[std::size_t(c)][std::size_t(k)])
                    points << QPointF(*x, Hoogten[k]);
            charts[c]->series(0)->setPoints(points);
        }
    }
}

void TframeGrondwaterkarakteristieken::cmxBodemtypenChange()
{
    ShowKarakteristiek();
}

bool TframeGrondwaterkarakteristieken::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RzPanel5 && event->type() == QEvent::Resize)
        FrameResize();
    return QWidget::eventFilter(watched, event);
}

void TframeGrondwaterkarakteristieken::FrameResize()
{
    const int width = RzPanel5->width();
    const int height = RzPanel5->height();
    // The division rounds down and the last chart takes the remainder, so no strip stays open at
    // the bottom. A height of 400 gives 133, 133 and 134.
    const int third = height / 3;
    panel1->setGeometry(0, 0, width, third);
    panel2->setGeometry(0, third, width, third);
    ChartGLG->setGeometry(0, 2 * third, width, height - 2 * third);
}
