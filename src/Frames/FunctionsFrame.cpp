/*
 * Builds the frame that the function views share: a selector bar on top, a middle panel that
 * derived views fill through FContent, and a lower bar with buttons, two selectors and the colour
 * legend. It also holds the functions of one station and the soil units that refer to them, so the
 * units are cleared before the functions are read again. LoadInstellingen puts stored choices into
 * the selectors and rereads the functions when the station differs; StoreInstellingen saves the
 * choices. ComputeCurve leaves its results in DataTot and Data. The remaining helpers give lists,
 * grids and charts one look.
 */
#include "FunctionsFrame.h"

#include "Frames/UpperBar.h"
#include "common/Errors.h"
#include "common/Ratings.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/PlantengemeenschappenData.h"
#include "widgets/FilterComboBox.h"
#include "widgets/Chart.h"
#include "widgets/ImageList.h"
#include "widgets/ModelGrid.h"
#include "widgets/StringGrid.h"
#include "widgets/MessageBox.h"

#include <QComboBox>
#include <QDir>
#include <QChart>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include "widgets/WrapTabBar.h"
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------- TLegendPanel

TLegendPanel::TLegendPanel(const QString &caption, QWidget *parent) : QFrame(parent), FCaption(caption)
{
    // The same 22 that sizeHint reports, so a layout can only change the width. The tooltip keeps
    // the caption readable when paintEvent has to shorten it.
    setFixedHeight(22);
    setToolTip(caption);
}

// FTo is set along with FFrom, but while FGradient is false paintEvent reads FFrom alone.
void TLegendPanel::setColor(TColor color)
{
    FFrom = FTo = color;
    FGradient = false;
    update();
}

void TLegendPanel::setGradient(TColor from, TColor to)
{
    FFrom = from;
    FTo = to;
    FGradient = true;
    update();
}

QSize TLegendPanel::sizeHint() const
{
    // paintEvent gives the text the panel's width less 8, so adding 12 here leaves 4 pixels to
    // spare. A caption of 90 pixels gives a hint of 102 and room for 94, and is drawn whole.
    return QSize(fontMetrics().horizontalAdvance(FCaption) + 12, 22);
}

QSize TLegendPanel::minimumSizeHint() const
{
    // The legend explains the grid's colours: its captions stay whole.
    return sizeHint();
}

void TLegendPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of half a pixel puts the one-pixel outline on pixel centres. Drawn on the edge
    // itself, the antialiased line would be spread over two pixels and partly fall outside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, 4, 4);
    if (FGradient) {
        // Both ends lie on the left edge, so the colour changes only with height: FFrom at the
        // top, FTo at the bottom.
        QLinearGradient gradient(r.topLeft(), r.bottomLeft());
        gradient.setColorAt(0, toQColor(FFrom));
        gradient.setColorAt(1, toQColor(FTo));
        painter.fillPath(path, gradient);
    } else {
        painter.fillPath(path, toQColor(FFrom));
    }
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawPath(path);
    painter.setPen(palette().color(QPalette::WindowText));
    // In a panel narrower than 8 pixels the room for the text would become negative; it is held at
    // 0.
    painter.drawText(rect(), Qt::AlignCenter,
                     fontMetrics().elidedText(FCaption, Qt::ElideRight, std::max(0, width() - 8)));
}

// ---------------------------------------------------------------- TSaveDialog

bool TSaveDialog::Execute(QWidget *parent)
{
    // A working copy of the filter choice. FilterIndex and FileName are written only after a name
    // has been chosen, so cancelling leaves both as they were for the next call.
    int index = FilterIndex;
    QString start = FileDialog::startFolder();
    // QDir::filePath returns an absolute name unchanged, so a suggestion with its own full path
    // takes precedence over the start folder.
    if (!SuggestedName.isEmpty())
        start = QDir(start).filePath(SuggestedName);
    const QString chosen =
        FileDialog::getSaveFileName(parent, QStringLiteral("Opslaan als"), Filter, DefaultExt, index, start);
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    FilterIndex = index;
    return true;
}

// ---------------------------------------------------------------- TframeFunctions

namespace {

QToolButton *MakeToolButton(QWidget *parent, const char *name, int image, const QString &caption)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(ImageList(image));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

QComboBox *MakeList(QWidget *parent, const char *name, const QStringList &items, const QString &hint)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(false);
    box->addItems(items);
    box->setCurrentIndex(-1); // nothing chosen until settings are applied or the user chooses
    box->setToolTip(hint);
    // The box is as wide as its longest entry, so that a choice reads whole;
    // its open list shows every entry whole.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ShowEntriesWhole(box);
    return box;
}

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

TframeFunctions::TframeFunctions(QWidget *aOwner, const TViewContext &context)
    : QFrame(aOwner), FContext(context)
{
    setObjectName(QStringLiteral("frameFunctions"));
    ::ResetData(Data);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The call order is the order on screen from top to bottom. The panels must exist before a
    // derived constructor runs, as that adds its content to FContent.
    BuildUpperBar(layout);
    BuildContentPanel(layout);
    BuildLowerBar(layout);
}

// Upper bar: the item selector.
void TframeFunctions::BuildUpperBar(QVBoxLayout *layout)
{
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    lblItem = MakeLabel(RzPanel1, "lblItem", QStringLiteral("Plantengemeenschap"));
    lblItem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Typing any word of a code or a name narrows the list to the entries
    // that hold it.
    cmxItems = new FilterComboBox(RzPanel1);
    cmxItems->setObjectName(QStringLiteral("cmxItems"));
    SetListRows(cmxItems, 25);
    cmxItems->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Long names stay readable in the list; the box itself may narrow with the window.
    cmxItems->setMinimumContentsLength(30);
    ShowEntriesWhole(cmxItems);
    LayOutUpperBar(RzPanel1, {31, QMargins(6, 3, 6, 3), 1}, lblItem, cmxItems)->addStretch(0);
    layout->addWidget(RzPanel1);
}

// The rest: the derived views' page control.
void TframeFunctions::BuildContentPanel(QVBoxLayout *layout)
{
    RzPanel3 = new QWidget(this);
    RzPanel3->setObjectName(QStringLiteral("RzPanel3"));
    FContent = new QVBoxLayout(RzPanel3);
    FContent->setContentsMargins(0, 0, 0, 0);
    FContent->setSpacing(0);
    // The middle panel is the only one added with a stretch factor, so extra height goes to the
    // content and not to the two bars.
    layout->addWidget(RzPanel3, 1);
}

// Lower bar: buttons and selectors at the left, the legend at the right.
void TframeFunctions::BuildLowerBar(QVBoxLayout *layout)
{
    RzPanel2 = new QWidget(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    // Holds the two legend rows: 22 + 3 + 22 is 47, and the margins of 2 and 4 bring it to 53.
    RzPanel2->setFixedHeight(60);
    FLowerBar = new QHBoxLayout(RzPanel2);
    FLowerBar->setContentsMargins(4, 2, 4, 4);
    FLowerBar->setSpacing(6);
    BuildLowerBarButtons();
    BuildLowerBarSelectors();
    BuildLowerBarLegend();
    layout->addWidget(RzPanel2);
}

// The buttons one above the other (the third beside them), so that the selectors and
// the legend keep room for their whole captions.
void TframeFunctions::BuildLowerBarButtons()
{
    btnSave = MakeToolButton(RzPanel2, "btnSave", 53, QStringLiteral("Instellingen bewaren"));
    btnExport = MakeToolButton(RzPanel2, "btnExport", 43, QStringLiteral("Export"));
    btnExport->setToolTip(QStringLiteral("Export naar dBaseIII+ of Excel document"));
    btnToevoegen = MakeToolButton(RzPanel2, "btnToevoegen", 35, QStringLiteral("Toevoegen"));
    auto *buttons = new QGridLayout;
    buttons->setSpacing(0);
    buttons->addWidget(btnSave, 0, 0);
    buttons->addWidget(btnExport, 1, 0);
    buttons->addWidget(btnToevoegen, 0, 1);
    FLowerBar->addLayout(buttons);
    FLowerBar->setAlignment(buttons, Qt::AlignBottom | Qt::AlignLeft);
}

// Each selector on a line of its own, its caption whole at its left.
void TframeFunctions::BuildLowerBarSelectors()
{
    auto *selectors = new QGridLayout;
    selectors->setHorizontalSpacing(4);
    selectors->setVerticalSpacing(2);
    FLowerBar->addLayout(selectors, 1);
    FLowerBar->setAlignment(selectors, Qt::AlignBottom);
    auto selector = [selectors](QLabel *label, QComboBox *box) {
        // An empty QGridLayout already reports one row, so the count alone would leave row 0
        // blank. The first pair finds no item at (0, 0) and takes row 0; for the second that cell
        // is filled and the count is still 1, so it takes row 1.
        const int row = selectors->rowCount() == 1 && !selectors->itemAtPosition(0, 0) ? 0 : selectors->rowCount();
        label->setBuddy(box);
        // Cut only in a window too narrow for the bar; the tooltip has it whole.
        label->setToolTip(label->text());
        label->setMinimumWidth(24);
        selectors->addWidget(label, row, 0);
        selectors->addWidget(box, row, 1);
    };
    RzLabel1 = MakeLabel(RzPanel2, "RzLabel1", QStringLiteral("Kwelafhankelijkheid"));
    cmxKwel = MakeList(RzPanel2, "cmxKwel", KwelKeuzes(),
                       QStringLiteral("op plekken die geheel onder de invloed staan van regenwater"));
    selector(RzLabel1, cmxKwel);
    RzLabel2 = MakeLabel(RzPanel2, "RzLabel2", QStringLiteral("Overstromingsafhankelijkheid"));
    cmxOverstromingsafhankelijkheid =
        MakeList(RzPanel2, "cmxOverstromingsafhankelijkheid", OverstromingKeuzes(),
                 QStringLiteral("type is voor aanvoer van nutriënten en basen afhankelijk van overstroming met "
                                "(schoon) oppervlaktewater"));
    selector(RzLabel2, cmxOverstromingsafhankelijkheid);
    // The captions take their room before the lists; the lists stay beside them.
    selectors->setColumnStretch(2, 1);
    FLowerBar->addStretch(0);
}

// The legend explains the colours of the grids.
void TframeFunctions::BuildLowerBarLegend()
{
    auto *legend = new QGridLayout;
    legend->setSpacing(3);
    panelOptimaal = new TLegendPanel(QStringLiteral("Optimaal"), RzPanel2);
    panelOptimaal->setObjectName(QStringLiteral("panelOptimaal"));
    panelSuboptimaal = new TLegendPanel(QStringLiteral("Suboptimaal"), RzPanel2);
    panelSuboptimaal->setObjectName(QStringLiteral("panelSuboptimaal"));
    panelBovengrond = new TLegendPanel(QStringLiteral("(Sub)optimaal in bovengrond"), RzPanel2);
    panelBovengrond->setObjectName(QStringLiteral("panelBovengrond"));
    panelOndergrond = new TLegendPanel(QStringLiteral("(Sub)optimaal in ondergrond"), RzPanel2);
    panelOndergrond->setObjectName(QStringLiteral("panelOndergrond"));
    panelOptimaal->setColor(clOptimaal);
    panelSuboptimaal->setColor(clSuboptimaal);
    panelBovengrond->setGradient(LegendBovengrondFrom, LegendBovengrondTo);
    panelOndergrond->setGradient(LegendOndergrondFrom, LegendOndergrondTo);
    legend->addWidget(panelOptimaal, 0, 0);
    legend->addWidget(panelSuboptimaal, 1, 0);
    legend->addWidget(panelBovengrond, 0, 1);
    legend->addWidget(panelOndergrond, 1, 1);
    FLegendBar = new QHBoxLayout;
    FLegendBar->setSpacing(6);
    FLegendBar->addLayout(legend);
    FLowerBar->addLayout(FLegendBar);
    FLowerBar->setAlignment(FLegendBar, Qt::AlignBottom | Qt::AlignRight);
}

// The tab order is rebuilt at each show, because widgets made after this frame's constructor would
// otherwise stay behind the lower bar in the chain.
void TframeFunctions::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    ArrangeTabOrder();
}

void TframeFunctions::ArrangeTabOrder()
{
    // The derived views make their content after the lower bar; the chain
    // still runs from the selector through the content to the lower bar.
    QList<QWidget *> upper, content, lower, other;
    // The focus chain is a ring through the whole window, so the walk ends when it is back at this
    // frame. Widgets outside the frame, or not reachable with Tab, are skipped. Within each group
    // the widgets keep the order in which the chain held them.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (RzPanel1->isAncestorOf(w))
            upper << w;
        else if (RzPanel3->isAncestorOf(w))
            content << w;
        else if (RzPanel2->isAncestorOf(w))
            lower << w;
        else
            other << w;
    }
    // Relinking waits until the walk is done, since setTabOrder changes the very chain the loop
    // above follows. For widgets A, B and C the calls are (A, B) and (B, C); with fewer than two
    // widgets nothing is called.
    const QList<QWidget *> order = upper + content + lower + other;
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

TframeFunctions::~TframeFunctions()
{
    FBodems.Clear(); // the soil units refer to the functions
    FReprofuncties.Clear();
    FSyntaxons.Clear();
}

TmodDbAcces &TframeFunctions::DB() const
{
    return FContext.RequiredDB();
}

// Clear FBodems before calling this, as LoadBodems does: the soil units refer to the functions
// that are replaced here. The station name is emptied first and set only after the read has
// returned, so if the read throws, no station is recorded as loaded.
void TframeFunctions::LoadReprofuncties(const QString &station)
{
    FLoadedStation.clear();
    ReadReprofuncties(DB().QMain, station, FReprofuncties);
    FLoadedStation = station;
}

// Rereads functions and soil units for a station, in the order their references demand: units
// cleared, functions read, units built on them. The box may be null when only the data is wanted.
// A box that already has entries is left alone, so its selection survives a change of station.
void TframeFunctions::LoadBodems(QComboBox *box, const QString &station)
{
    FBodems.Clear();
    LoadReprofuncties(station);
    ReadBodems(DB().QMain, FReprofuncties, FBodems);
    if (box && box->count() == 0) {
        // Code and name: GIS users work with the codes.
        for (const auto &bodem : FBodems)
            AddItem(box, BodemTekst(*bodem), bodem->ID);
        // QComboBox selects the first entry added to an empty list by itself; this puts it back to
        // no choice.
        box->setCurrentIndex(-1);
    }
}

TReproFunctie *TframeFunctions::FindReprofunctie(int id) const
{
    // The leading :: picks the free function. Without it the name would resolve to this member,
    // here and in the similar forwarding methods below.
    return ::FindReprofunctie(FReprofuncties, id);
}

TBodem *TframeFunctions::FindBodem(const QString &id) const
{
    return ::FindBodem(FBodems, id);
}

TSyntaxon *TframeFunctions::FindSyntaxon(const QString &code) const
{
    return ::FindSyntaxon(FSyntaxons, code);
}

double TframeFunctions::ReproValue(double m, double b, double c, double days)
{
    return ::ReproValue(m, b, c, days);
}

void TframeFunctions::ResetData()
{
    ::ResetData(Data);
}

// DataTot receives the whole result and Data a copy of its last element. When the result is empty,
// Data keeps what it held before.
void TframeFunctions::ComputeCurve(const TChartArray &curves, int n, const TReproFunctie *reprofunctie)
{
    DataTot = ::ComputeCurve(curves, n, reprofunctie);
    if (!DataTot.empty())
        Data = DataTot.back();
}

// Takes its input from the points of the chart's series instead of from ready arrays, then hands
// over to the overload above. The loop is bounded by n and by the number of series: with n = 3 and
// two series it collects two arrays.
void TframeFunctions::ComputeCurve(Chart *chart, int n, const TReproFunctie *reprofunctie)
{
    TChartArray series;
    for (int i = 0; i < n && i < chart->seriesCount(); ++i)
        series.push_back(ArrayFromPoints(chart->series(i)->points()));
    ComputeCurve(series, n, reprofunctie);
}

// Shows the settings stored for a code and returns whether there were any. The soil box should be
// filled beforehand: its position is checked against its count, and LoadBodems clears the
// selection of a box it has to fill. boundary may be null when the view has no such choice.
bool TframeFunctions::LoadInstellingen(const QString &code, QComboBox *soil, QComboBox *station, int *boundary,
                                       bool keepWhenNone)
{
    int nTextuur = -1, nLocatie = 0, nOmgrenzing = 0, nKwel = -1, nOverstroming = -1;
    QStringList meldingen;
    const bool stored = DB().GetInstellingen(code, nTextuur, nLocatie, nOmgrenzing, nKwel, nOverstroming, &meldingen);
    // Messages from reading the settings reach the status line before the early return below, so
    // they are shown even when nothing is applied.
    if (!meldingen.isEmpty())
        Context().SetStatus(meldingen.join(QLatin1Char(' ')));
    // With keepWhenNone set and nothing stored, the selectors and *boundary stay as the user left
    // them. Without it the code runs on and applies the values that the variables hold after the
    // call.
    if (!stored && keepWhenNone)
        return false;
    // Each stored number goes through SelectorPosition together with the count of its own box, as
    // it may come from a list of another length. The boxes store positions, so reordering their
    // entries changes what saved settings mean.
    soil->setCurrentIndex(SelectorPosition(nTextuur, soil->count()));
    station->setCurrentIndex(SelectorPosition(nLocatie, station->count()));
    cmxKwel->setCurrentIndex(SelectorPosition(nKwel, cmxKwel->count()));
    cmxOverstromingsafhankelijkheid->setCurrentIndex(
        SelectorPosition(nOverstroming, cmxOverstromingsafhankelijkheid->count()));
    // Passed on as stored, without a range check; a view that uses it must cope with the value
    // itself.
    if (boundary)
        *boundary = nOmgrenzing;
    // The soil-dependent curves use the functions of the station the box shows.
    if (station->currentIndex() >= 0 && station->currentText() != loadedStation())
        LoadBodems(soil, station->currentText());
    return stored;
}

// Saves the positions of the boxes, the counterpart of LoadInstellingen, and reports them on the
// status line. A negative boundary means that the view has no such choice.
void TframeFunctions::StoreInstellingen(const QString &code, QComboBox *soil, QComboBox *station, int boundary)
{
    if (code.isEmpty())
        return; // nothing chosen yet: nothing to store
    // A negative boundary is saved as 1, the value the status text calls Gemiddelden. The text
    // below gets the original number, so it can leave the boundary out.
    DB().SaveInstellingen(code, soil->currentIndex(), station->currentIndex(), boundary < 0 ? 1 : boundary,
                          cmxKwel->currentIndex(), cmxOverstromingsafhankelijkheid->currentIndex());
    Context().SetStatus(InstellingenBewaardTekst(code, soil->currentText(), station->currentText(), boundary,
                                                 cmxKwel->currentText(),
                                                 cmxOverstromingsafhankelijkheid->currentText()));
}

QString TframeFunctions::ExportGereedTekst(int count, const QString &what, const QString &fileName)
{
    // The last two texts go in with a single arg call, so a file name that happens to contain %2
    // or %3 is not taken for a placeholder.
    return QStringLiteral("Export gereed: %1 %2 naar %3").arg(count).arg(what, QDir::toNativeSeparators(fileName));
}

// Lists the choices as text. For code A1 with soil and both dependencies empty, station X and
// boundary 1 it gives "Instellingen bewaard voor A1: bodem geen, weerstation X, omgrenzing
// Gemiddelden, kwel geen, overstroming geen". With boundary -1 the omgrenzing part is absent.
QString TframeFunctions::InstellingenBewaardTekst(const QString &code, const QString &soil, const QString &station,
                                                  int boundary, const QString &kwel, const QString &overstroming)
{
    const auto of = [](const QString &text) { return text.isEmpty() ? QStringLiteral("geen") : text; };
    QStringList delen{QStringLiteral("bodem %1").arg(of(soil)), QStringLiteral("weerstation %1").arg(of(station))};
    if (boundary >= 0)
        delen << QStringLiteral("omgrenzing %1")
                     .arg(boundary == 0 ? QStringLiteral("Buitengrenzen") : QStringLiteral("Gemiddelden"));
    delen << QStringLiteral("kwel %1").arg(of(kwel)) << QStringLiteral("overstroming %1").arg(of(overstroming));
    return QStringLiteral("Instellingen bewaard voor %1: %2").arg(code, delen.join(QStringLiteral(", ")));
}

QString TframeFunctions::BodemTekst(const TBodem &bodem)
{
    // For display only. LoadBodems stores the ID as the entry's data, so this format can change
    // without affecting lookups by ID.
    return bodem.ID + QStringLiteral(" \u2014 ") + bodem.Naam;
}

QComboBox *TframeFunctions::MakeBodemList(QWidget *parent)
{
    // Typing any word of a code or a name narrows the list.
    auto *box = new FilterComboBox(parent);
    box->setObjectName(QStringLiteral("cmxTextuurklassenEnBodemtypen"));
    SetListRows(box, 25);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(20);
    // Narrows with the window; the open list and the hint show whole entries.
    box->setMaximumWidth(box->fontMetrics().averageCharWidth() * 52);
    ShowEntriesWhole(box);
    // The box itself is the context object, so the connection ends with it and the lambda cannot
    // run on a deleted box.
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] { box->setToolTip(box->currentText()); });
    return box;
}

// Returns the value stored with an entry, not its text. A null box or an index outside the list
// gives an empty string, which covers the -1 of a box without a choice.
QString TframeFunctions::ItemValue(const QComboBox *box, int index)
{
    if (!box || index < 0 || index >= box->count())
        return {};
    return box->itemData(index).toString();
}

QString TframeFunctions::SelectedValue(const QComboBox *box)
{
    return box ? ItemValue(box, box->currentIndex()) : QString();
}

void TframeFunctions::AddItem(QComboBox *box, const QString &text, const QString &value)
{
    box->addItem(text, value);
}

// Replaces all entries, pairing texts and values by position. In a plain box a text without a
// matching value gets an empty one: three texts with two values leave the third without. The
// previous selection is lost there.
void TframeFunctions::SetItems(QComboBox *box, const QStringList &texts, const QStringList &values)
{
    // A FilterComboBox takes the complete set through setEntries and does not pass through the
    // plain clear-and-add path below.
    if (auto *filter = qobject_cast<FilterComboBox *>(box)) {
        filter->setEntries(texts, values);
        return;
    }
    box->clear();
    for (qsizetype i = 0; i < texts.size(); ++i)
        box->addItem(texts.at(i), i < values.size() ? values.at(i) : QString());
    // Undoes the automatic selection of the first entry that adding to an empty QComboBox causes.
    box->setCurrentIndex(-1);
}

// ---------------------------------------------------------------- shared look

QFont TframeFunctions::GridFont()
{
    QFont font(QStringLiteral("Tahoma"));
    // Where Tahoma is missing, a face of similar width.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    // A size in pixels, not points, so the text height does not follow the screen's dots per inch,
    // and column widths given in pixels keep fitting it.
    font.setPixelSize(11);
    return font;
}

// Compact axes and legend; the bottom axis ticks at round steps of its range.
void TframeFunctions::TuneChart(Chart *chart, double tickInterval)
{
    QFont labels = GridFont();
    labels.setPixelSize(10);
    // Copied after the size was lowered from 11 to 10, so the titles differ from the labels only
    // in being bold.
    QFont titles = labels;
    titles.setBold(true);
    chart->setAxisLabelFont(labels);
    chart->setAxisTitleFont(titles);
    chart->setLegendFont(labels);
    chart->setBottomTickInterval(tickInterval);
    // The chart's own margins and those of its graphics layout add up, so both are set to bring
    // the plot close to the edge.
    chart->chart()->setMargins(QMargins(2, 2, 6, 2));
    chart->chart()->layout()->setContentsMargins(0, 0, 0, 0);
}

// Delivers pending layout requests and then pending updates at once, for all objects, without
// waiting for the event loop. Layouts come first because they can move and resize widgets, which
// the updates should then find in place.
void TframeFunctions::SettleShownPage()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

void TframeFunctions::StyleGrid(QTableView *grid)
{
    grid->setFont(GridFont());
    grid->setFrameShape(QFrame::NoFrame);
    // Works on a copy of the grid's palette, so that only the Base colour changes and the other
    // roles stay as they are.
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Base, Qt::white);
    grid->setPalette(palette);
}

WrapTabBar *TframeFunctions::MakeFactorTabBar(QWidget *parent)
{
    auto *tabs = new WrapTabBar(parent);
    tabs->setObjectName(QStringLiteral("TabControlParameters"));
    // Tabs are added in the order of FactorNamen, so a tab's index is also the position of its
    // name in that list. Keep the two in step when adding or leaving out a factor.
    for (const QString &name : FactorNamen)
        tabs->addTab(name);
    tabs->setCurrentIndex(0);
    // Flat tabs in the colour 0x009C9B91 with a highlight bar 0x00149BF0 on the chosen one;
    // where the width does not hold them, they wrap onto a second row.
    tabs->setColours(toQColor(0x009C9B91), toQColor(0x00149BF0));
    return tabs;
}

// The caller chooses how cells are selected and supplies the model. The layout is fixed here: the
// model's first two columns and first row serve as headings, so it must provide these.
ModelGrid *TframeFunctions::MakeOverviewGrid(QWidget *parent, QAbstractItemView::SelectionBehavior behavior,
                                             QAbstractItemView::SelectionMode mode, QAbstractItemModel *model)
{
    auto *grid = new ModelGrid(parent);
    grid->setObjectName(QStringLiteral("GridOverzicht"));
    StyleGrid(grid);
    grid->setFixedCols(2);
    grid->setFixedRows(1);
    grid->setSelectionBehavior(behavior);
    grid->setSelectionMode(mode);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->setModel(model);
    grid->setFreezeFixed(true);
    return grid;
}

// Makes a chart with a single line series without points, which the caller fills. The left axis
// always runs from 0 to 100, while the bottom range comes from the caller. The series is named so
// that it can be found by object name. In the tooltip only %1 is replaced; the closing % has no
// digit after it and stays as text.
Chart *TframeFunctions::MakeCurveChart(QWidget *parent, const char *name, const char *seriesName, const QString &bottomTitle,
                      double min, double max, double tickInterval)
{
    auto *chart = new Chart(parent);
    chart->setObjectName(QLatin1String(name));
    chart->setBottomAxis(min, max, bottomTitle);
    chart->setLeftAxis(0, 100, QStringLiteral("Doelstelling in %"));
    ChartSeries *series = chart->addLineSeries(QString(), toQColor(0x00FF0000), 3);
    series->lineSeries()->setObjectName(QLatin1String(seriesName));
    chart->setMinimumHeight(60);
    // In a low chart Qt shortens the axis titles; the tooltip has them whole.
    chart->setToolTip(QStringLiteral("%1 / Doelstelling in %").arg(bottomTitle));
    TuneChart(chart, tickInterval);
    return chart;
}

