/*
 * Calculates maps from a GVG and a GLG raster, a soil choice and the requirements of the current
 * subject, and shows one of them with its legend and the values under the mouse. The input choices
 * lead to Herbereken, which compares a key of the whole input with the one last asked for and
 * starts a worker thread on a shared Taak. When the thread ends, Klaar keeps that task as FKlaar,
 * from which drawing, cell values and saving take their data. StopTaak ends a running calculation
 * before the next one starts. While the page is hidden, FVerouderd remembers that work is due.
 */
#include "KaartPage.h"

#include "common/Errors.h"
#include "common/ProgramSettings.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/KaartData.h"
#include "datamodules/PlantengemeenschappenData.h"
#include "widgets/ErrorReporter.h"
#include "widgets/MessageBox.h"
#include "widgets/PictureExport.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The value behind the last entry of the soil list, which stands for a soil map instead of one
// soil unit. It is also written to the settings, so it must differ from every soil code, and a
// changed text would no longer match a stored choice.
const QString BodemkaartWaarde = QStringLiteral("*bodemkaart*");

// A slot that runs a handler the way the user's events run: what it throws
// is shown and logged, the page goes on.
template <class F>
auto Guarded(const char *where, F fn)
{
    return [where, fn](auto &&...) { ErrorReporter::guard(fn, QLatin1String(where)); };
}

// One decimal, so 62.54 becomes "62.5 %"; a cell without a value gets words instead of a number.
QString Procent(float r)
{
    return HeeftWaarde(r) ? QStringLiteral("%1 %").arg(QString::number(r, 'f', 1)) : QStringLiteral("geen waarde");
}

QString Diepte(float d)
{
    return HeeftWaarde(d) ? QStringLiteral("%1 cm").arg(QString::number(d, 'f', 0)) : QStringLiteral("geen waarde");
}

// A button that names a chosen file: the file's name, shortened in the
// middle when it is long, so that the row of choices keeps its width; the
// whole path in its tooltip.
void ToonBestand(QPushButton *knop, const QString &voor, const QString &pad, const QString &leeg)
{
    knop->setText(voor + (pad.isEmpty() ? leeg
                                        : knop->fontMetrics().elidedText(QFileInfo(pad).fileName(), Qt::ElideMiddle,
                                                                         200)));
    // An empty path clears the tooltip too, which is why ToonMaaiveld sets its own hint after
    // calling this.
    knop->setToolTip(pad);
}

} // namespace

// ---------------------------------------------------------------- subjects

KaartOnderwerp GemeenschapKaartOnderwerp(TmodDbAcces &db, const QString &code)
{
    KaartOnderwerp o;
    // Without a code the subject keeps an empty vereisten function, by which Herbereken knows that
    // nothing is chosen.
    if (code.isEmpty())
        return o;
    o.sleutel = QStringLiteral("plantengemeenschap|") + code;
    // The function holds the database by reference and the code by value. It may be called long
    // after this method has returned, so the data module must outlive the subject.
    o.vereisten = [&db, code](const QString &station) {
        return LeesKaartVereisten(db.QMain, nullptr, QStringLiteral("plantengemeenschap"), code,
                                  Omgrenzing::Gemiddelden, station);
    };
    return o;
}

KaartOnderwerp TypeKaartOnderwerp(TmodDbAcces &db, TTypenSoort soort, const QString &code, const QString &tekst,
                                  const std::vector<TypeLid> &leden, Omgrenzing regel)
{
    KaartOnderwerp o;
    if (code.isEmpty())
        return o;
    o.sleutel = TypenSoortWoord(soort) + QLatin1Char('|') + code + QLatin1Char('|')
                + QString::number(int(regel));
    // The members and their weights are part of the key, so a changed member or weight counts as
    // new input and the map is calculated again. Code X with rule 0 and members A (weight 2) and B
    // (weight 1) ends in "|X|0|A=2|B=1".
    for (const TypeLid &lid : leden)
        o.sleutel += QStringLiteral("|%1=%2").arg(lid.code).arg(lid.weegwaarde);
    // The members are copied into the function: it keeps working with the list as it was when the
    // subject was made, and a later change needs a new subject. The word, code and text are filled
    // in here; the page uses the text in its messages and the code in the suggested folder name.
    o.vereisten = [&db, soort, code, tekst, leden, regel](const QString &station) {
        KaartVereisten v = LeesKaartVereistenLeden(db.QMain, leden, regel, station);
        v.onderwerp = TypenSoortWoord(soort);
        v.code = code;
        v.tekst = tekst;
        return v;
    };
    return o;
}

// ---------------------------------------------------------------- the map widget

KaartBeeldWidget::KaartBeeldWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Kaartbeeld"));
    // Without tracking, Qt sends move events only while a button is held, and the cell values
    // would not follow the mouse.
    setMouseTracking(true);
    setMinimumSize(200, 200);
    setCursor(Qt::OpenHandCursor);
}

void KaartBeeldWidget::setBeeld(const QImage &beeld)
{
    // An image of the same size keeps the zoom and position, so the user can switch between the
    // maps of one area and keep looking at the same spot. A different size, or a view that was
    // still fitted, is fitted again.
    const bool zelfdeGrootte = beeld.size() == FBeeld.size();
    FBeeld = beeld;
    if (!zelfdeGrootte || FPassend)
        Passend();
    update();
}

void KaartBeeldWidget::Passend()
{
    // Set before the test for an image, so that a view without one is already marked as fitted and
    // the first image will be scaled to the window.
    FPassend = true;
    if (FBeeld.isNull())
        return;
    // The smaller ratio makes the whole image fit, and the offset centres it. A widget of 400 by
    // 300 with an image of 800 by 400 gives the scale min(0.5, 0.75) = 0.5, a drawn size of 400 by
    // 200 and the offset (0, 50).
    FSchaal = std::min(double(width()) / FBeeld.width(), double(height()) / FBeeld.height());
    FOffset = QPointF((width() - FBeeld.width() * FSchaal) / 2, (height() - FBeeld.height() * FSchaal) / 2);
    update();
}

QPoint KaartBeeldWidget::CelOp(const QPointF &punt) const
{
    if (FBeeld.isNull() || FSchaal <= 0)
        return {-1, -1};
    // The reverse of the drawing in paintEvent: first the offset off, then divided by the scale.
    // The result counts in image pixels, which are the cells of the reduced map.
    const QPointF cel = (punt - FOffset) / FSchaal;
    // Rounded down and not cut off: a point just left of the image gives for instance -0.4, which
    // a plain cast would turn into 0 and so into the first column.
    const int x = int(std::floor(cel.x())), y = int(std::floor(cel.y()));
    if (x < 0 || y < 0 || x >= FBeeld.width() || y >= FBeeld.height())
        return {-1, -1};
    return {x, y};
}

void KaartBeeldWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(235, 235, 235));
    if (FBeeld.isNull())
        return;
    const QRectF doel(FOffset, QSizeF(FBeeld.width() * FSchaal, FBeeld.height() * FSchaal));
    p.drawImage(doel, FBeeld);
    p.setPen(QColor(120, 120, 120));
    p.drawRect(doel.adjusted(-0.5, -0.5, 0.5, 0.5));
}

void KaartBeeldWidget::resizeEvent(QResizeEvent *)
{
    // A view that was zoomed or dragged keeps its scale and offset when the window changes size.
    if (FPassend)
        Passend();
}

void KaartBeeldWidget::wheelEvent(QWheelEvent *event)
{
    if (FBeeld.isNull())
        return;
    const double passend = std::min(double(width()) / FBeeld.width(), double(height()) / FBeeld.height());
    // A wheel notch counts 120, so one notch forward multiplies the scale by 1.25, two by 1.5625,
    // and one back by 0.8. Finer steps of a touchpad give a matching part of that.
    const double factor = std::pow(1.25, event->angleDelta().y() / 120.0);
    // The scale stays between half the fitted scale and 64 times the larger of the fitted scale
    // and 1. A fitted scale of 0.5 allows 0.25 to 64, a fitted scale of 3 allows 1.5 to 192.
    const double schaal = std::clamp(FSchaal * factor, passend / 2, std::max(passend, 1.0) * 64);
    // The point under the mouse stays where it is.
    const QPointF muis = event->position();
    const QPointF cel = (muis - FOffset) / FSchaal;
    FSchaal = schaal;
    // Follows from mouse = offset + cell * scale. With the mouse at 100, offset 20 and scale 2 the
    // cell is 40; at scale 2.5 the offset becomes 100 - 40 * 2.5 = 0. The cell must therefore be
    // worked out with the old scale, before FSchaal changes.
    FOffset = muis - cel * FSchaal;
    FPassend = false;
    update();
    event->accept();
}

void KaartBeeldWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        FSlepen = true;
        FSleepVan = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
}

void KaartBeeldWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (FSlepen) {
        // The image moves by the step since the previous event, so the start point has to move
        // along; otherwise the steps would add up more than once.
        FOffset += event->position() - FSleepVan;
        FSleepVan = event->position();
        FPassend = false;
        update();
    }
    // Worked out after the shift, so that the cell reported during a drag matches the image in its
    // new place. Outside the image this gives -1, -1.
    const QPoint cel = CelOp(event->position());
    emit celOnderMuis(cel.x(), cel.y());
}

void KaartBeeldWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        FSlepen = false;
        setCursor(Qt::OpenHandCursor);
    }
}

void KaartBeeldWidget::mouseDoubleClickEvent(QMouseEvent *)
{
    // Besides fitting the image this sets FPassend again, so the image follows the window size
    // from here on.
    Passend();
}

void KaartBeeldWidget::leaveEvent(QEvent *)
{
    // No more move events come once the mouse is outside; this makes the page replace the values
    // of the last cell by its hint.
    emit celOnderMuis(-1, -1);
}

// ---------------------------------------------------------------- the legend

KaartLegenda::KaartLegenda(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("panelKaartLegenda"));
    setMinimumWidth(170);
}

void KaartLegenda::setSoort(KaartSoort soort)
{
    FSoort = soort;
    update();
}

QSize KaartLegenda::sizeHint() const
{
    return {180, 240};
}

void KaartLegenda::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    TekenKaartLegenda(p, rect().adjusted(8, 8, -4, -4), FSoort);
}

// ---------------------------------------------------------------- the page

struct KaartPage::Taak
{
    // The page fills invoer and vereisten before the thread starts. The worker writes verslag,
    // beeld, fout and geannuleerd, and the page reads those after the thread has ended, so they
    // need no lock.
    KaartInvoer invoer;
    KaartVereisten vereisten;
    // The folder with the calculated files is removed together with the task. Saving copies from
    // it, so the finished task has to be kept for as long as its map can be saved.
    QTemporaryDir map;
    // Atomic, as the page sets it while the worker reads it at each progress report.
    std::atomic<bool> afbreken{false};
    KaartVerslag verslag;
    KaartBeeld beeld;
    QString fout;
    bool geannuleerd = false;

    QString Uitvoer() const { return map.path() + QStringLiteral("/kaart"); }
};

KaartPage::KaartPage(std::function<KaartOnderwerp()> onderwerp, QWidget *parent)
    : QWidget(parent), FOnderwerp(std::move(onderwerp))
{
    setObjectName(QStringLiteral("TabSheetKaart"));
    // The widgets must exist before the settings are put into them. Nothing is calculated here;
    // that waits until the page is shown.
    BouwBalk();
    LeesInstellingen();
    ZetStatus(FGvg.isEmpty() || FGlg.isEmpty() ? QStringLiteral("Kies een GVG- en een GLG-raster om de kaart te "
                                                                "berekenen.")
                                               : QString());
}

KaartPage::~KaartPage()
{
    // The worker must have ended before the members go, as a running QThread may not be deleted.
    StopTaak();
}

void KaartPage::BouwBalk()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    auto *invoer = new QHBoxLayout;
    btnKaartGvg = new QPushButton(this);
    btnKaartGvg->setObjectName(QStringLiteral("btnKaartGvg"));
    btnKaartGlg = new QPushButton(this);
    btnKaartGlg->setObjectName(QStringLiteral("btnKaartGlg"));
    btnKaartMaaiveld = new QPushButton(this);
    btnKaartMaaiveld->setObjectName(QStringLiteral("btnKaartMaaiveld"));
    btnKaartMaaiveldWissen = new QToolButton(this);
    btnKaartMaaiveldWissen->setObjectName(QStringLiteral("btnKaartMaaiveldWissen"));
    btnKaartMaaiveldWissen->setText(QStringLiteral("×"));
    btnKaartMaaiveldWissen->setToolTip(QStringLiteral("Geen maaiveldraster: de rasters geven de diepte onder "
                                                      "maaiveld"));
    btnKaartMaaiveldWissen->setAutoRaise(true);
    invoer->addWidget(btnKaartGvg);
    invoer->addWidget(btnKaartGlg);
    auto *maaiveld = new QHBoxLayout;
    maaiveld->setSpacing(0);
    maaiveld->addWidget(btnKaartMaaiveld);
    maaiveld->addWidget(btnKaartMaaiveldWissen);
    invoer->addLayout(maaiveld);
    // The soil and the station, then the map shown, on the second row.
    auto *balk = new QHBoxLayout;
    balk->addWidget(new QLabel(QStringLiteral("Bodem"), this));
    cmxKaartBodem = new QComboBox(this);
    cmxKaartBodem->setObjectName(QStringLiteral("cmxKaartBodem"));
    cmxKaartBodem->setMaxVisibleItems(25);
    cmxKaartBodem->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmxKaartBodem->setMinimumContentsLength(18);
    balk->addWidget(cmxKaartBodem, 1);
    cmxKaartBodemveld = new QComboBox(this);
    cmxKaartBodemveld->setObjectName(QStringLiteral("cmxKaartBodemveld"));
    cmxKaartBodemveld->setToolTip(QStringLiteral("Het veld van de bodemkaart met de bodemcode"));
    cmxKaartBodemveld->hide();
    balk->addWidget(cmxKaartBodemveld);
    balk->addWidget(new QLabel(QStringLiteral("Weerstation"), this));
    cmxKaartWeerstation = new QComboBox(this);
    cmxKaartWeerstation->setObjectName(QStringLiteral("cmxKaartWeerstation"));
    cmxKaartWeerstation->addItems(Weerstations());
    balk->addWidget(cmxKaartWeerstation);
    cmxKaartTeken = new QComboBox(this);
    cmxKaartTeken->setObjectName(QStringLiteral("cmxKaartTeken"));
    // Invoer, LeesInstellingen and BewaarInstellingen work with the index, so the order counts: 1
    // is the negative sign. The same holds for the units below, where 1 is metres.
    cmxKaartTeken->addItems({QStringLiteral("onder maaiveld positief"), QStringLiteral("onder maaiveld negatief")});
    cmxKaartTeken->setToolTip(QStringLiteral("Hoe de rasters de diepte tellen"));
    invoer->addWidget(cmxKaartTeken);
    cmxKaartEenheid = new QComboBox(this);
    cmxKaartEenheid->setObjectName(QStringLiteral("cmxKaartEenheid"));
    cmxKaartEenheid->addItems({QStringLiteral("cm"), QStringLiteral("m")});
    invoer->addWidget(cmxKaartEenheid);
    invoer->addStretch(1);
    layout->addLayout(invoer);

    balk->addSpacing(12);
    balk->addWidget(new QLabel(QStringLiteral("Kaart"), this));
    cmxKaartSoort = new QComboBox(this);
    cmxKaartSoort->setObjectName(QStringLiteral("cmxKaartSoort"));
    // Added in the order of KaartSoort, so that the index of an entry is the number of its map;
    // ToonKaart turns it back that way.
    for (int k = 0; k < AantalKaarten; ++k)
        cmxKaartSoort->addItem(KaartTitel(KaartSoort(k)));
    cmxKaartSoort->setCurrentIndex(int(KaartSoort::Gecombineerd));
    balk->addWidget(cmxKaartSoort);
    pbKaart = new QProgressBar(this);
    pbKaart->setObjectName(QStringLiteral("pbKaart"));
    pbKaart->setRange(0, 100);
    pbKaart->hide();
    balk->addWidget(pbKaart, 1);
    btnKaartAfbreken = new QPushButton(QStringLiteral("Afbreken"), this);
    btnKaartAfbreken->setObjectName(QStringLiteral("btnKaartAfbreken"));
    btnKaartAfbreken->hide();
    balk->addWidget(btnKaartAfbreken);
    balk->addStretch(1);
    btnKaartOpslaan = new QPushButton(QStringLiteral("Opslaan…"), this);
    btnKaartOpslaan->setObjectName(QStringLiteral("btnKaartOpslaan"));
    btnKaartOpslaan->setToolTip(QStringLiteral("De vijf kaarten met stijlen, voorbeelden en samenvatting in een map"));
    // Stays off until Klaar has a first finished calculation to save.
    btnKaartOpslaan->setEnabled(false);
    balk->addWidget(btnKaartOpslaan);
    layout->addLayout(balk);

    // The map and its legend in one panel, so that a picture of the map
    // (its context menu) carries the legend too.
    panelKaart = new QWidget(this);
    panelKaart->setObjectName(QStringLiteral("panelKaart"));
    panelKaart->setWindowTitle(KaartTitel(KaartSoort::Gecombineerd));
    auto *midden = new QHBoxLayout(panelKaart);
    midden->setContentsMargins(0, 0, 0, 0);
    Kaartbeeld = new KaartBeeldWidget(panelKaart);
    midden->addWidget(Kaartbeeld, 1);
    panelKaartLegenda = new KaartLegenda(panelKaart);
    panelKaartLegenda->setSoort(KaartSoort::Gecombineerd);
    midden->addWidget(panelKaartLegenda);
    layout->addWidget(panelKaart, 1);
    Picture::addActions(panelKaart);

    lblKaartWaarden = new QLabel(this);
    lblKaartWaarden->setObjectName(QStringLiteral("lblKaartWaarden"));
    lblKaartWaarden->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lblKaartWaarden);
    lblKaartStatus = new QLabel(this);
    lblKaartStatus->setObjectName(QStringLiteral("lblKaartStatus"));
    lblKaartStatus->setWordWrap(true);
    layout->addWidget(lblKaartStatus);
    ToonWaarden(-1, -1);

    connect(btnKaartGvg, &QPushButton::clicked, this, Guarded("btnKaartGvgClick", [this] { KiesRaster(true); }));
    connect(btnKaartGlg, &QPushButton::clicked, this, Guarded("btnKaartGlgClick", [this] { KiesRaster(false); }));
    connect(btnKaartMaaiveld, &QPushButton::clicked, this, Guarded("btnKaartMaaiveldClick", [this] { KiesMaaiveld(); }));
    connect(btnKaartMaaiveldWissen, &QToolButton::clicked, this,
            Guarded("btnKaartMaaiveldWissenClick", [this] { WisMaaiveld(); }));
    // The input boxes use activated, which Qt sends for a choice by the user and not for
    // setCurrentIndex. Putting stored settings into them, or filling the soil list, therefore
    // starts no calculation.
    connect(cmxKaartBodem, &QComboBox::activated, this, Guarded("cmxKaartBodemChange", [this] { BodemGekozen(); }));
    for (QComboBox *box : {cmxKaartBodemveld, cmxKaartWeerstation, cmxKaartTeken, cmxKaartEenheid})
        connect(box, &QComboBox::activated, this, Guarded("KaartInvoerChange", [this] { Herbereken(); }));
    // Another map needs no new calculation: ToonKaart draws it from the finished one. As this
    // signal also follows a choice made in code, it is connected after the first index was set.
    connect(cmxKaartSoort, &QComboBox::currentIndexChanged, this, Guarded("cmxKaartSoortChange", [this] { ToonKaart(); }));
    connect(btnKaartAfbreken, &QPushButton::clicked, this, Guarded("btnKaartAfbrekenClick", [this] { Afbreken(); }));
    connect(btnKaartOpslaan, &QPushButton::clicked, this, Guarded("btnKaartOpslaanClick", [this] { Opslaan(); }));
    connect(Kaartbeeld, &KaartBeeldWidget::celOnderMuis, this, [this](int x, int y) { ToonWaarden(x, y); });
}

void KaartPage::LeesInstellingen()
{
    QSettings s = ProgramSettings();
    s.beginGroup(QStringLiteral("Kaart"));
    FGvg = s.value(QStringLiteral("GVG")).toString();
    FGlg = s.value(QStringLiteral("GLG")).toString();
    FMaaiveld = s.value(QStringLiteral("Maaiveld")).toString();
    // The soil list is still empty here, so the choice is kept aside until Herbereken fills the
    // list and looks it up.
    FLaatsteBodem = s.value(QStringLiteral("Bodem")).toString();
    FBodemkaart = s.value(QStringLiteral("Bodemkaart")).toString();
    FBodemcodes = s.value(QStringLiteral("Bodemcodes")).toString();
    const QString veld = s.value(QStringLiteral("Bodemveld")).toString();
    // A station that is missing from the settings or the list gives -1, which becomes the first
    // station.
    cmxKaartWeerstation->setCurrentIndex(
        std::max(0, cmxKaartWeerstation->findText(s.value(QStringLiteral("Weerstation")).toString())));
    cmxKaartTeken->setCurrentIndex(s.value(QStringLiteral("Teken")).toString() == QLatin1String("boven-positief") ? 1 : 0);
    cmxKaartEenheid->setCurrentIndex(s.value(QStringLiteral("Eenheid")).toString() == QLatin1String("m") ? 1 : 0);
    // The fields of a vector soil map are read when the page is first shown
    // (LeesVelden): reading them loads the raster library, which a view that
    // is only built should not.
    FBodemveld = veld;
    ToonBestand(btnKaartGvg, QStringLiteral("GVG: "), FGvg, QStringLiteral("kiezen…"));
    ToonBestand(btnKaartGlg, QStringLiteral("GLG: "), FGlg, QStringLiteral("kiezen…"));
    ToonMaaiveld();
}

void KaartPage::ToonMaaiveld()
{
    const bool met = !FMaaiveld.isEmpty();
    ToonBestand(btnKaartMaaiveld, QStringLiteral("Maaiveld: "), FMaaiveld, QStringLiteral("geen"));
    // Must follow ToonBestand, which has just cleared the tooltip for the empty path.
    if (!met)
        btnKaartMaaiveld->setToolTip(QStringLiteral("Een maaiveldraster kiezen, voor GVG- en GLG-rasters met "
                                                    "standen ten opzichte van NAP"));
    btnKaartMaaiveldWissen->setVisible(met);
    // With the surface the depth is the surface less the level: no sign to choose.
    cmxKaartTeken->setEnabled(!met);
    cmxKaartTeken->setToolTip(met ? QStringLiteral("Met een maaiveldraster is de diepte maaiveld min stand")
                                  : QStringLiteral("Hoe de rasters de diepte tellen"));
}

void KaartPage::BewaarInstellingen() const
{
    QSettings s = ProgramSettings();
    s.beginGroup(QStringLiteral("Kaart"));
    s.setValue(QStringLiteral("GVG"), FGvg);
    s.setValue(QStringLiteral("GLG"), FGlg);
    s.setValue(QStringLiteral("Maaiveld"), FMaaiveld);
    // While the list has no entries it has no choice to store, and the value read from the
    // settings is written back instead of an empty one.
    s.setValue(QStringLiteral("Bodem"), cmxKaartBodem->count() > 0 ? cmxKaartBodem->currentData().toString()
                                                                   : FLaatsteBodem);
    s.setValue(QStringLiteral("Bodemkaart"), FBodemkaart);
    s.setValue(QStringLiteral("Bodemcodes"), FBodemcodes);
    // Likewise for the field: before the fields are read the box is empty, and the stored name
    // would be lost.
    s.setValue(QStringLiteral("Bodemveld"), FVeldenGelezen ? cmxKaartBodemveld->currentText() : FBodemveld);
    s.setValue(QStringLiteral("Weerstation"), cmxKaartWeerstation->currentText());
    s.setValue(QStringLiteral("Teken"), cmxKaartTeken->currentIndex() == 1 ? QStringLiteral("boven-positief")
                                                                           : QStringLiteral("onder-positief"));
    s.setValue(QStringLiteral("Eenheid"), cmxKaartEenheid->currentText());
}

void KaartPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The fields come first, as Herbereken takes the chosen field from the box through Invoer.
    LeesVelden();
    if (FVerouderd)
        Herbereken();
}

void KaartPage::LeesVelden()
{
    if (FVeldenGelezen)
        return;
    // Set before the attempt, so that a soil map that cannot be read gives its message once and
    // not at every showing of the page.
    FVeldenGelezen = true;
    QStringList velden;
    if (!FBodemkaart.isEmpty()) {
        try {
            velden = VectorVelden(FBodemkaart);
        } catch (const Exception &e) {
            ZetStatus(e.message());
        }
    }
    cmxKaartBodemveld->clear();
    cmxKaartBodemveld->addItems(velden);
    // The stored field may be absent from this map; -1 then becomes the first field.
    cmxKaartBodemveld->setCurrentIndex(std::max<int>(0, int(velden.indexOf(FBodemveld))));
    cmxKaartBodemveld->setVisible(!velden.isEmpty() && FLaatsteBodem == BodemkaartWaarde);
}

void KaartPage::OnderwerpGewijzigd()
{
    // Herbereken clears the flag when it runs. On a hidden page it stays set and showEvent catches
    // up, so several changes in a row lead to one calculation.
    FVerouderd = true;
    if (isVisible())
        Herbereken();
}

KaartInvoer KaartPage::Invoer() const
{
    KaartInvoer in;
    in.gvg = FGvg;
    in.glg = FGlg;
    const QString bodem = cmxKaartBodem->currentData().toString();
    // Either the soil map with its code table is filled in or the single soil unit, not both; the
    // other side stays empty.
    if (bodem == BodemkaartWaarde) {
        in.bodemkaart = FBodemkaart;
        in.bodemcodes = FBodemcodes;
        // isVisibleTo asks whether the box would show if the page did, so the answer is the same
        // while the page itself is hidden. Without fields the box is hidden and bodemveld stays
        // empty.
        if (cmxKaartBodemveld->isVisibleTo(this))
            in.bodemveld = cmxKaartBodemveld->currentText();
    } else {
        in.bodem = bodem;
    }
    in.maaiveld = FMaaiveld;
    // With a surface raster the sign does not apply. The box keeps its earlier choice while
    // disabled, so that choice has to be passed over here.
    in.teken = cmxKaartTeken->currentIndex() == 1 && FMaaiveld.isEmpty() ? Teken::BovenPositief
                                                                        : Teken::OnderPositief;
    in.eenheid = cmxKaartEenheid->currentIndex() == 1 ? Eenheid::Meter : Eenheid::Centimeter;
    return in;
}

QString KaartPage::Sleutel(const KaartOnderwerp &o) const
{
    const KaartInvoer in = Invoer();
    // A difference in one of these parts makes another key. Files take part by their path and not
    // by their content, so a raster rewritten under the same name gives the same key; ookAlsGelijk
    // is the way to calculate nevertheless.
    return QStringList{o.sleutel, in.gvg, in.glg, in.maaiveld, in.bodem, in.bodemkaart, in.bodemcodes, in.bodemveld,
                       cmxKaartWeerstation->currentText(), QString::number(int(in.teken)),
                       QString::number(int(in.eenheid))}
        .join(QLatin1Char('\n'));
}

void KaartPage::Herbereken(bool ookAlsGelijk)
{
    // Filling the soil list below must not lead back into this method.
    if (FVullen)
        return;
    // A hidden page does no work; the flag makes showEvent call this method again.
    if (!isVisible()) {
        FVerouderd = true;
        return;
    }
    FVerouderd = false;
    const KaartOnderwerp o = FOnderwerp ? FOnderwerp() : KaartOnderwerp{};
    if (!o.vereisten) {
        ZetStatus(QStringLiteral("Er is geen type of plantengemeenschap gekozen."));
        return;
    }
    const QString station = cmxKaartWeerstation->currentText();
    KaartVereisten v;
    // The requirements are read from the database here, in the thread of the page; the worker gets
    // a copy of the result and does not use the database function.
    try {
        v = o.vereisten(station);
    } catch (const Exception &e) {
        StopTaak();
        // Cleared so that the same input is not skipped as already asked for when the user tries
        // again.
        FGevraagd.clear();
        ZetStatus(e.message());
        return;
    }
    if (cmxKaartBodem->count() == 0) {
        // The soil units of the database, then the choice of a soil map.
        FVullen = true;
        for (const BodemRealisatie &b : v.bodems)
            cmxKaartBodem->addItem(b.naam.isEmpty() ? b.id : b.id + QStringLiteral(" - ") + b.naam, b.id);
        // The soil map must stay the last entry: BodemGekozen recognises it by that place when it
        // goes back to an earlier choice.
        cmxKaartBodem->addItem(FBodemkaart.isEmpty() ? QStringLiteral("Bodemkaart…")
                                                     : QStringLiteral("Bodemkaart: ") + QFileInfo(FBodemkaart).fileName(),
                               BodemkaartWaarde);
        int index = cmxKaartBodem->findData(FLaatsteBodem);
        // A stored choice for a soil map is of no use without its file, so the first entry is
        // taken, as for a code that is no longer in the list.
        if (FLaatsteBodem == BodemkaartWaarde && FBodemkaart.isEmpty())
            index = -1;
        cmxKaartBodem->setCurrentIndex(std::max(0, index));
        FLaatsteBodem = cmxKaartBodem->currentData().toString();
        FVullen = false;
    }
    // Stored before the test for the rasters, so that a half-finished set of choices is also there
    // at the next start.
    BewaarInstellingen();
    if (FGvg.isEmpty() || FGlg.isEmpty()) {
        ZetStatus(QStringLiteral("Kies een GVG- en een GLG-raster om de kaart te berekenen."));
        return;
    }
    const QString sleutel = Sleutel(o);
    // FGevraagd is set when a calculation starts, so choosing the same entry again neither repeats
    // a finished calculation nor restarts a running one.
    if (!ookAlsGelijk && sleutel == FGevraagd)
        return;
    StopTaak();
    FGevraagd = sleutel;

    // Shared by the page, the worker and the slot for the finished signal, so the data stays alive
    // until the last of them lets go.
    auto taak = std::make_shared<Taak>();
    taak->invoer = Invoer();
    taak->vereisten = v;
    const QPointer<KaartPage> pagina(this);
    FTaak = taak;
    FThread = QThread::create([taak, pagina] {
        // An exception may not leave the function of a thread, as that would end the program. It
        // is put into the task as a mark or a text, and Klaar shows it in the page's own thread.
        try {
            taak->verslag = MaakKaarten(
                taak->invoer, taak->vereisten, taak->Uitvoer(),
                [taak, pagina](int procent) {
                    // This runs in the worker, where widgets may not be touched. The queued call
                    // moves the bar in the page's thread, and tests there again whether the page
                    // still exists.
                    if (pagina)
                        QMetaObject::invokeMethod(
                            pagina.data(), [pagina, procent] {
                                if (pagina)
                                    pagina->pbKaart->setValue(procent);
                            },
                            Qt::QueuedConnection);
                    // False asks MaakKaarten to stop, so a request to stop takes effect at the
                    // next progress report.
                    return !taak->afbreken.load();
                },
                &taak->beeld);
        } catch (const EKaartGeannuleerd &) {
            taak->geannuleerd = true;
        } catch (const Exception &e) {
            taak->fout = e.message();
        } catch (const std::exception &e) {
            taak->fout = QString::fromUtf8(e.what());
        }
    });
    FThread->setObjectName(QStringLiteral("KaartBerekening"));
    // With the page as receiver, the slot runs in the page's thread and not in the worker. The
    // task goes along so that Klaar can tell whether it is still the current one.
    connect(FThread, &QThread::finished, this, [this, taak] { Klaar(taak); });
    pbKaart->setValue(0);
    pbKaart->show();
    btnKaartAfbreken->show();
    btnKaartAfbreken->setEnabled(true);
    ZetStatus(QStringLiteral("De kaart van %1 wordt berekend…").arg(v.tekst));
    FThread->start();
}

void KaartPage::StopTaak()
{
    if (!FThread)
        return;
    // The order matters: first the request, or the wait would last for the whole calculation; then
    // the disconnect, so that Klaar does not handle a task that was dropped; the thread object is
    // deleted only after the wait. The page stands still until the worker has stopped.
    FTaak->afbreken = true;
    FThread->disconnect(this);
    FThread->wait();
    delete FThread;
    FThread = nullptr;
    FTaak.reset();
    pbKaart->hide();
    btnKaartAfbreken->hide();
}

void KaartPage::Klaar(const std::shared_ptr<Taak> &taak)
{
    // A finished signal may already have been on its way when its task was stopped or replaced; it
    // must not touch the newer one.
    if (taak != FTaak)
        return;
    // The signal comes just before the thread really ends, so this waits for that last moment. The
    // object is deleted later, as its own signal is being handled here.
    FThread->wait();
    FThread->deleteLater();
    FThread = nullptr;
    FTaak.reset();
    pbKaart->hide();
    btnKaartAfbreken->hide();
    if (taak->geannuleerd) {
        // After cancelling, the same choices may be asked for again; with the key still set
        // Herbereken would skip them. After an error the key stays, so the same input is not tried
        // again by itself.
        FGevraagd.clear();
        ZetStatus(QStringLiteral("De berekening van de kaart is afgebroken."));
        return;
    }
    if (!taak->fout.isEmpty()) {
        ZetStatus(taak->fout);
        return;
    }
    // Replaces the previous result, which stayed on view and could be saved until now. Its
    // temporary folder goes with the last reference to it.
    FKlaar = taak;
    btnKaartOpslaan->setEnabled(true);
    ToonKaart();
    QStringList tekst{QStringLiteral("%1: %2 × %3 cellen.")
                          .arg(taak->vereisten.tekst)
                          .arg(taak->verslag.breedte)
                          .arg(taak->verslag.hoogte)};
    tekst << taak->verslag.meldingen;
    ZetStatus(tekst.join(QLatin1Char(' ')));
}

void KaartPage::Afbreken()
{
    if (!FTaak)
        return;
    // Unlike StopTaak this does not wait: the page stays usable, and Klaar tidies up once the
    // worker has noticed the request. The button goes off so that it is pressed once; Herbereken
    // turns it on again.
    FTaak->afbreken = true;
    btnKaartAfbreken->setEnabled(false);
    ZetStatus(QStringLiteral("De berekening wordt afgebroken…"));
}

void KaartPage::KiesRaster(bool gvg)
{
    const QString pad = FileDialog::getOpenFileName(
        this, gvg ? QStringLiteral("GVG-raster kiezen") : QStringLiteral("GLG-raster kiezen"),
        QStringLiteral("Rasters (*.tif *.tiff *.asc *.img *.vrt *.nc *.map)|*.tif *.tiff *.asc *.img *.vrt *.nc "
                       "*.map|Alle bestanden (*)|*"),
        gvg ? FGvg : FGlg);
    // Cancelling the dialog leaves the path, the button and the map as they were.
    if (pad.isEmpty())
        return;
    (gvg ? FGvg : FGlg) = pad;
    ToonBestand(gvg ? btnKaartGvg : btnKaartGlg, gvg ? QStringLiteral("GVG: ") : QStringLiteral("GLG: "), pad, {});
    Herbereken();
}

void KaartPage::KiesMaaiveld()
{
    // Without a surface raster the dialog starts from the GVG raster.
    const QString pad = FileDialog::getOpenFileName(
        this, QStringLiteral("Maaiveldraster kiezen"),
        QStringLiteral("Rasters (*.tif *.tiff *.asc *.img *.vrt *.nc *.map)|*.tif *.tiff *.asc *.img *.vrt *.nc "
                       "*.map|Alle bestanden (*)|*"),
        FMaaiveld.isEmpty() ? FGvg : FMaaiveld);
    if (pad.isEmpty())
        return;
    FMaaiveld = pad;
    ToonMaaiveld();
    Herbereken();
}

void KaartPage::WisMaaiveld()
{
    FMaaiveld.clear();
    // Also makes the sign choice available again, which Invoer then takes into account in the new
    // calculation.
    ToonMaaiveld();
    Herbereken();
}

void KaartPage::BodemGekozen()
{
    if (cmxKaartBodem->currentData().toString() == BodemkaartWaarde) {
        const QString kaart = FileDialog::getOpenFileName(
            this, QStringLiteral("Bodemkaart kiezen"),
            QStringLiteral("Bodemkaarten (*.tif *.tiff *.asc *.gpkg *.shp)|*.tif *.tiff *.asc *.gpkg *.shp|Alle "
                           "bestanden (*)|*"),
            FBodemkaart);
        // A soil map needs its code table as well. When the first dialog is cancelled the second
        // is not shown, and an empty codes then stands for cancelling either of them.
        const QString codes = kaart.isEmpty() ? QString()
                                              : FileDialog::getOpenFileName(
                                                    this, QStringLiteral("Bodemcodes kiezen"),
                                                    QStringLiteral("Bodemcodes (*.csv *.txt)|*.csv *.txt|Alle "
                                                                   "bestanden (*)|*"),
                                                    FBodemcodes);
        if (codes.isEmpty()) {
            // Cancelled: back to the soil unit chosen before.
            const int vorige = cmxKaartBodem->findData(FLaatsteBodem);
            // Nothing to go back to when a soil map was already in use: its entry stays chosen
            // with the old files. Otherwise the earlier unit returns. With ten units and the map
            // at index 10, an earlier unit at 3 gives 3; an earlier choice at 10, the map entry
            // without a file, gives 0, and so does a code not found.
            if (FLaatsteBodem != BodemkaartWaarde || FBodemkaart.isEmpty())
                cmxKaartBodem->setCurrentIndex(std::max(0, vorige == cmxKaartBodem->count() - 1 ? 0 : vorige));
            return;
        }
        FBodemkaart = kaart;
        FBodemcodes = codes;
        cmxKaartBodem->setItemText(cmxKaartBodem->currentIndex(),
                                   QStringLiteral("Bodemkaart: ") + QFileInfo(kaart).fileName());
        const QStringList velden = VectorVelden(kaart);
        // The box now holds the fields of the new map, so LeesVelden must not fill it again and
        // BewaarInstellingen must take the field from the box.
        FVeldenGelezen = true;
        cmxKaartBodemveld->clear();
        cmxKaartBodemveld->addItems(velden);
        cmxKaartBodemveld->setVisible(!velden.isEmpty());
    } else {
        cmxKaartBodemveld->hide();
    }
    // Updated after a completed choice, as it is the entry that a later cancel goes back to.
    FLaatsteBodem = cmxKaartBodem->currentData().toString();
    Herbereken();
}

void KaartPage::Opslaan()
{
    if (!FKlaar)
        return;
    int filter = 1;
    const QString doel = FileDialog::getSaveFileName(
        this, QStringLiteral("Kaarten opslaan"), QStringLiteral("Map met kaarten (*)|*"), QString(), filter,
        QStringLiteral("kaart-") + FKlaar->vereisten.code);
    if (doel.isEmpty())
        return;
    try {
        // Copied from the folder of the finished task, with the input of that task. While a newer
        // calculation runs, this still saves the map on view and not the choices now in the boxes.
        BewaarKaartmap(FKlaar->Uitvoer(), doel, KaartInvoerBestanden(FKlaar->invoer));
        ZetStatus(QStringLiteral("De kaarten zijn opgeslagen in %1.").arg(QDir::toNativeSeparators(doel)));
    } catch (const Exception &e) {
        MessageBox::error(e.message(), QStringLiteral("Kaarten opslaan"), this);
    }
}

void KaartPage::ToonKaart()
{
    // The limits also catch -1, the index of a box without a choice.
    const KaartSoort soort = KaartSoort(std::clamp(cmxKaartSoort->currentIndex(), 0, AantalKaarten - 1));
    panelKaartLegenda->setSoort(soort);
    panelKaart->setWindowTitle(KaartTitel(soort));
    // Before the first result only the legend and the title follow the choice.
    if (FKlaar)
        Kaartbeeld->setBeeld(KaartAfbeelding(FKlaar->beeld, soort));
}

void KaartPage::ToonWaarden(int x, int y)
{
    const KaartBeeld *b = Beeld();
    if (!b || x < 0 || y < 0 || x >= b->breedte || y >= b->hoogte) {
        lblKaartWaarden->setText(QStringLiteral("Beweeg de muis over de kaart voor de waarden van een cel; het "
                                                "wiel zoomt, slepen verschuift, dubbelklikken toont de hele kaart."));
        return;
    }
    const std::size_t i = std::size_t(b->Index(x, y));
    // The picture may be a reduced one in which a cell stands for stap raster cells in both
    // directions. With stap 4, x = 10 gives raster column 40, which the text shows as 41, counted
    // from 1.
    const int kolom = x * b->stap, rij = y * b->stap;
    // The centre of that raster cell, with the transform in picture cells. For stap 4, a picture
    // cell of 100 wide and x = 10 this adds 10.125 * 100 = 1012.5 to the origin: column 40 starts
    // at 1000 and is 25 wide. The rotation terms 2 and 4 of the transform are not used.
    const double cx = b->geoTransform[0] + (x + 0.5 / b->stap) * b->geoTransform[1];
    const double cy = b->geoTransform[3] + (y + 0.5 / b->stap) * b->geoTransform[5];
    const int bodem = b->bodem[i];
    // The index points into the soil units of the calculation itself; a negative or too large one
    // means that the cell has no soil unit.
    const QString bodemTekst = bodem >= 0 && bodem < int(b->vereisten.bodems.size())
                                   ? b->vereisten.bodems[std::size_t(bodem)].id
                                   : QStringLiteral("geen bodemeenheid");
    // With a surface-elevation raster its value at the cell, in the unit of the rasters.
    QString maaiveld;
    if (!b->maaiveld.empty()) {
        // The unit comes from the finished task and not from the box, which the user may have
        // changed since.
        const bool meter = FKlaar->invoer.eenheid == Eenheid::Meter;
        const float m = b->maaiveld[i];
        maaiveld = QStringLiteral("maaiveld %1, ").arg(
            HeeftWaarde(m) ? QString::number(m, 'f', meter ? 2 : 0) + (meter ? QStringLiteral(" m") : QStringLiteral(" cm"))
                           : QStringLiteral("geen waarde"));
    }
    // The calls fill the lowest numbers still open: two numbers for %1 and %2, seven texts for %3
    // to %9 and four for %10 to %13. The surface text is therefore the last argument though it
    // stands near the front. The limit on beperkend may give AantalBeperkingen itself, so the list
    // of names needs one entry more than that.
    lblKaartWaarden->setText(
        QStringLiteral("Cel %1, %2 (x %3, y %4): %13GVG %5, GLG %6, bodem %7 — realisatie GVG %8, GLG %9, "
                       "droogtestress %10, samen %11 (beperkend: %12)")
            .arg(kolom + 1)
            .arg(rij + 1)
            .arg(QString::number(cx, 'f', 0), QString::number(cy, 'f', 0), Diepte(b->gvg[i]), Diepte(b->glg[i]),
                 bodemTekst, Procent(b->realisatie[0][i]), Procent(b->realisatie[1][i]))
            .arg(Procent(b->realisatie[2][i]), Procent(b->realisatie[3][i]),
                 BeperkendNamen()[std::min<std::size_t>(b->beperkend[i], AantalBeperkingen)], maaiveld));
}

void KaartPage::ZetStatus(const QString &tekst)
{
    lblKaartStatus->setText(tekst);
}

const KaartBeeld *KaartPage::Beeld() const
{
    // Null until a first calculation has finished. The pointer leads into FKlaar and must not be
    // kept, as the next result replaces it.
    return FKlaar ? &FKlaar->beeld : nullptr;
}

QString KaartPage::Status() const
{
    return lblKaartStatus->text();
}
