/*
 * Shows, for one plant community picked from a list, its moisture classification in a panel of
 * read-only cells and its groundwater regime curves in a chart below. While the bands are built,
 * Bind() ties widgets to database field names; FBindings is then the one table that loading,
 * clearing and look-up work from. A change in the list reads one row, writes it into the bound
 * widgets, and afterwards redraws the chart for the same code. Class cells and the status label
 * follow through textChanged, so whoever writes a cell does not colour it. The bands have to exist
 * before the handlers are connected, and the handlers before the first fill.
 */
#include "AchtergrondInformatieFrame.h"

#include "Frames/UpperBar.h"
#include "common/Errors.h"
#include "common/GeneralFunctions.h"
#include "common/Regimes.h"
#include "common/VochtIndeling.h"
#include "datamodules/AchtergrondInformatieData.h"
#include "datamodules/DbAccessmod.h"
#include "widgets/FilterComboBox.h"
#include "widgets/Chart.h"
#include "widgets/ErrorReporter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

namespace {

const QColor clGreen(0, 128, 0);
const QColor clBlue(0, 0, 255);
const QColor clRed(255, 0, 0);
const QColor clBlack(0, 0, 0);

// Grid of the cell blocks at the left of RzPanel5.
constexpr int CaptionX = 4;     // row captions, right-aligned up to ColumnX
// With a pitch of 38 and cells of 36 there are 2 pixels between columns. The twelfth column (index
// 11) starts at 124 + 11 * 38 = 542 and ends at 578, just left of RightX; widening the pitch by 2
// pixels would already push it into the right column.
constexpr int ColumnX = 124;    // first class column
constexpr int Pitch = 38;       // class columns
constexpr int CellW = 36;
constexpr int RowH = 20;
constexpr int RowStep = 22;
// The column at the right.
constexpr int RightX = 590;
// The right column ends at 590 + 264 = 854, inside the 859 pixels that BuildCellBand() gives
// RzPanel5.
constexpr int RightW = 264;
// The blocks of numbers (target realisation functions, presence).
constexpr int NumberX = 146;
// Five number columns run from 146 to 146 + 4 * 46 + 42 = 372.
constexpr int NumberPitch = 46;
constexpr int NumberW = 42;

// The label, underlined.
QLabel *Underlined(QLabel *label)
{
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    return label;
}

// Left edge of a class column counted from 0: column 3 starts at 124 + 3 * 38 = 238.
int columnX(int column)
{
    return ColumnX + column * Pitch;
}

// The centre of the boundary after a class column.
int boundaryX(int column)
{
    // Half the gap is taken off the start of the next column. For column 0 that is 124 + 38 - 1 =
    // 161, midway between the cell that ends at 160 and the one that starts at 162.
    return ColumnX + (column + 1) * Pitch - (Pitch - CellW) / 2;
}

// Text for a cell or memo. NULL and an invalid variant, which is what a look-up of an absent field
// yields, both become an empty text.
QString cellText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    // Fifteen significant digits hide the binary rounding of a double: 0.1 + 0.2 reads 0.3 and
    // 12.0 reads 12.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

// Truth of a check box field that may arrive as text or as a number. Text is trimmed first, so " 0
// " counts as false just like an empty text or "False"; other text is true. For numbers anything
// but zero is true, -1 included.
bool boolValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        return !(text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("false"));
    }
    return value.toBool();
}

} // namespace

// Builds the three bands, connects the handlers and loads the first community, in that order. An
// exception other than the two kinds caught around FillList() leaves the constructor, so the
// caller then gets no view.
TframeAchtergromdInformatie::TframeAchtergromdInformatie(QWidget *parent, const TViewContext &context)
    : QWidget(parent), FNaamGeving(context.NaamGeving)
{
    // Just the address is kept, so the database object has to outlive this view.
    FDB = &context.RequiredDB();
    setObjectName(QStringLiteral("frameAchtergromdInformatie"));
    resize(893, 786);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildTopBand();
    BuildCellBand();
    BuildChartBand();

    // Smaller than its bands need, the view clips them (the scroll box
    // scrolls) instead of making the main window grow.
    setMinimumSize(1, 1);

    layout->addWidget(RzPanel1);
    // The stretch factors share spare height 3 to 1 between cells and chart until the maximum
    // height of ScrollBox is reached.
    layout->addWidget(ScrollBox, 3);
    layout->addWidget(RzPanel3, 1);

    // The query that feeds the cells reads the requirements database.
    ADOQuery = std::make_unique<TQuery>(FDB->ConMain().connectionName());
    // Has to come after the Build calls, because it connects to the widgets they create, and
    // before FillList(), because the first row must already trigger the colouring of the class
    // cells and the status text. ADOQuery must exist by then too, as OpenVochtindeling()
    // dereferences it.
    ConnectHandlers();

    // A regime or breakpoint value the chart cannot draw is reported and the
    // view opens with what was drawn; database errors keep it from opening.
    try {
        FillList();
    } catch (const ERangeError &e) {
        ErrorReporter::report(e, QStringLiteral("ChartRegimes"));
    } catch (const EConvertError &e) {
        ErrorReporter::report(e, QStringLiteral("ChartRegimes"));
    }
}

// Defaulted here, where TQuery is a complete type, as the owning pointer ADOQuery needs for
// deleting it. The widgets go with their Qt parents.
TframeAchtergromdInformatie::~TframeAchtergromdInformatie() = default;

// Top band: the list and the status of the classification.
void TframeAchtergromdInformatie::BuildTopBand()
{
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzLabel1 = new QLabel(QStringLiteral("Plantengemeenschap"), RzPanel1);
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    // Typing any word of a code or a name narrows the list.
    cmxPlantengemeenschappen = new FilterComboBox(RzPanel1);
    cmxPlantengemeenschappen->setObjectName(QStringLiteral("cmxPlantengemeenschappen"));
    ShowEntriesWhole(cmxPlantengemeenschappen);
    SetListRows(cmxPlantengemeenschappen, 25);
    // 452 pixels wide, narrower only when the view is too small for it.
    cmxPlantengemeenschappen->setMaximumWidth(452);
    cmxPlantengemeenschappen->setMinimumWidth(200);
    cmxPlantengemeenschappen->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Keeps the size hint independent of the longest entry, so a long community name does not
    // widen the band.
    cmxPlantengemeenschappen->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    RzLabel2 = new QLabel(QStringLiteral("Status:"), RzPanel1);
    RzLabel2->setObjectName(QStringLiteral("RzLabel2"));
    lblStatus = new QLabel(QStringLiteral("?"), RzPanel1);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    {
        QFont bold = lblStatus->font();
        bold.setBold(true);
        lblStatus->setFont(bold);
        QPalette p = lblStatus->palette();
        p.setColor(QPalette::WindowText, clGreen);
        lblStatus->setPalette(p);
    }
    // A hidden carrier for the raw status value: the row is written into it like into any other
    // cell, and its textChanged signal makes RzDBEdit3Change() put the readable text in lblStatus.
    // As setting an equal text sends no signal, the label keeps its "?" until a first non-empty
    // status arrives.
    RzDBEdit3 = new QLineEdit(RzPanel1);
    RzDBEdit3->setObjectName(QStringLiteral("RzDBEdit3"));
    RzDBEdit3->setReadOnly(true);
    RzDBEdit3->hide();
    Bind(QStringLiteral("VochtklasseKorvelind3.status"), CellKind::Number, RzDBEdit3);
    QHBoxLayout *top = LayOutUpperBar(RzPanel1, {35, QMargins(8, 5, 8, 5), 100}, RzLabel1, cmxPlantengemeenschappen);
    top->addSpacing(12);
    top->addWidget(RzLabel2);
    top->addWidget(lblStatus);
    top->addStretch(1);
}

// Middle band: the cells, scrolling when the view is smaller than they are.
void TframeAchtergromdInformatie::BuildCellBand()
{
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // The panel keeps its own size and is scrolled. Its children sit at absolute coordinates, so
    // stretching or shrinking it would not rearrange them.
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setFrameShape(QFrame::NoFrame);
    // Created without a parent; ScrollBox takes ownership in setWidget() below. It must exist
    // before BuildCells(), which makes the cells its children.
    RzPanel5 = new QWidget;
    RzPanel5->setObjectName(QStringLiteral("RzPanel5"));
    // The lowest cell, the second NOV row, ends at 440 + 30 + 22 + 20 = 512. A row added below
    // that needs a higher panel, or it is cut off.
    RzPanel5->setFixedSize(859, 526);
    BuildCells();
    ScrollBox->setWidget(RzPanel5);
    // The band is never higher than its cells (and a horizontal scroll bar);
    // the chart below takes the rest.
    ScrollBox->setMaximumHeight(RzPanel5->height() + ScrollBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
}

// Bottom band: the regime chart and its legend.
void TframeAchtergromdInformatie::BuildChartBand()
{
    RzPanel3 = new QWidget(this);
    RzPanel3->setObjectName(QStringLiteral("RzPanel3"));
    // At least its design height; more when the window has room.
    RzPanel3->setMinimumHeight(230);
    auto *bottom = new QVBoxLayout(RzPanel3);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    lblRegimecurves = new QLabel(
        QStringLiteral("Regimecurves op basis van grondwatermetingen in terreinen Staatsbosbeheer"), RzPanel3);
    lblRegimecurves->setObjectName(QStringLiteral("lblRegimecurves"));
    lblRegimecurves->setFixedHeight(20);
    lblRegimecurves->setContentsMargins(8, 0, 0, 0);
    {
        QPalette p = lblRegimecurves->palette();
        p.setColor(QPalette::WindowText, clBlue);
        lblRegimecurves->setPalette(p);
    }
    bottom->addWidget(lblRegimecurves);
    auto *chartRow = new QHBoxLayout;
    chartRow->setContentsMargins(0, 0, 0, 0);
    chartRow->setSpacing(0);
    ChartRegimes = new Chart(RzPanel3);
    ChartRegimes->setObjectName(QStringLiteral("ChartRegimes"));
    // The legend is made by hand in RzPanel4, since it explains soil groups and line styles, while
    // the chart's series are named after measuring points.
    ChartRegimes->setLegendVisible(false);
    ChartRegimes->setMinimumSize(1, 1);
    {
        // Small enough for the left-axis title to fit the low chart.
        QFont labels = font();
        labels.setPointSize(8);
        QFont titles = labels;
        titles.setPointSize(7);
        ChartRegimes->setAxisTitleFont(titles);
        ChartRegimes->setAxisLabelFont(labels);
    }
    ChartRegimes->setTitle(QString());
    ChartRegimes->setBottomAxis(0, 355, QStringLiteral("dagen in het jaar"));
    ChartRegimes->setBottomTickInterval(50);
    // The starting range. DrawRegimeCurves() reads the current limits back first, so this is the
    // axis shown when there is no community to draw.
    ChartRegimes->setLeftAxis(-100, 0, QStringLiteral("grondwaterstand (cm -mv) "));
    ChartRegimes->setLeftLabelFunction([this](double value) { return ChartRegimesGetAxisLabel(value); });
    ChartRegimes->removeAllSeries();
    RzPanel4 = new QWidget(RzPanel3);
    RzPanel4->setObjectName(QStringLiteral("RzPanel4"));
    RzPanel4->setFixedWidth(185);
    BuildLegend(RzPanel4);
    chartRow->addWidget(ChartRegimes, 1);
    chartRow->addWidget(RzPanel4);
    bottom->addLayout(chartRow, 1);
}

// The handlers of the list, the check box and the cells, each inside the error guard.
void TframeAchtergromdInformatie::ConnectHandlers()
{
    // Qt does not support exceptions that travel through its signal delivery, which is why the
    // handlers run inside the guard and do not throw straight from the slot.
    connect(RzDBEdit3, &QLineEdit::textChanged, this,
            [this] { ErrorReporter::guard([this] { RzDBEdit3Change(); }, QStringLiteral("RzDBEdit3")); });
    // The class cells are collected once, here. A cell of kind Class that is bound later would be
    // filled and cleared with the others but would keep its initial colour.
    for (QLineEdit *cell : ClassCells())
        connect(cell, &QLineEdit::textChanged, this, [this, cell] {
            ErrorReporter::guard([this, cell] { RzDBEditChange(cell); }, QStringLiteral("RzDBEdit"));
        });
    // This signal comes only when the index really changes, which is why FillList() and
    // SelectCode() sometimes call the handler themselves.
    connect(cmxPlantengemeenschappen, &QComboBox::currentIndexChanged, this, [this] {
        ErrorReporter::guard([this] { cmxPlantengemeenschappenChange(); },
                             QStringLiteral("cmxPlantengemeenschappen"));
    });
    // clicked, unlike toggled, is not sent by setChecked(), so setting the box from code does not
    // redraw the chart.
    connect(chkVariabel, &QCheckBox::clicked, this,
            [this] { ErrorReporter::guard([this] { chkVariabelClick(); }, QStringLiteral("chkVariabel")); });
}

// ---------------------------------------------------------------- layout

QLabel *TframeAchtergromdInformatie::AddLabel(QWidget *parent, const QString &text, int x, int y, int w, int h,
                                                const QColor &color, bool bold, Qt::Alignment alignment)
{
    // The position is absolute within the parent; no layout manages these labels, so the caller
    // has to keep them from overlapping.
    auto *label = new QLabel(text, parent);
    label->setGeometry(x, y, w, h);
    label->setAlignment(alignment);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

// Registers a widget for a field. The field name is the key under which the value is looked up in
// the row that was read, so it must match the database spelling apart from upper and lower case.
// Binding a field twice fills both widgets, but FieldWidget() then finds the later one.
void TframeAchtergromdInformatie::Bind(const QString &field, CellKind kind, QWidget *widget)
{
    widget->setProperty("dataField", field);
    // Stores the position the binding is about to get, so it has to run before the append: with an
    // empty list the first field gets 0.
    FBindingIndex.insert(field.toLower(), int(FBindings.size()));
    FBindings.append({field, kind, widget});
}

// Makes a read-only line edit on RzPanel5 and binds it. The kind decides the starting colour and,
// for Class, whether ConnectHandlers() lets the text recolour the cell.
QLineEdit *TframeAchtergromdInformatie::AddCell(const QString &field, CellKind kind, int x, int y, int w)
{
    auto *cell = new QLineEdit(RzPanel5);
    cell->setObjectName(QStringLiteral("RzDBEdit_") + field);
    cell->setReadOnly(true);
    cell->setGeometry(x, y, w, RowH);
    cell->setAlignment(Qt::AlignCenter);
    // Without text margins more of a value fits; the narrowest cells are just 23 pixels wide.
    cell->setTextMargins(0, 0, 0, 0);
    cell->setToolTip(vochtIndelingOmschrijving(field));
    QPalette p = cell->palette();
    p.setColor(QPalette::Base, toQColor(kind == CellKind::Class ? clSilver : clWhite));
    cell->setPalette(p);
    Bind(field, kind, cell);
    return cell;
}

// The blocks use fixed, separate heights and do not depend on each other. Their order here is the
// order of the bindings, and so of what BoundFields() returns.
void TframeAchtergromdInformatie::BuildCells()
{
    BuildNatura2000Cells();
    BuildMoistureSourceCells();
    BuildTargetFunctionCells();
    BuildPresenceCells();
    BuildRightColumn();
}

QLabel *TframeAchtergromdInformatie::AddHeader(const QString &text, int x, int y, int w, int h)
{
    QLabel *label = AddLabel(RzPanel5, text, x, y, w, h, clBlack, false, Qt::AlignHCenter | Qt::AlignVCenter);
    label->setWordWrap(h > 20); // two-line headers break at the blank
    return label;
}

void TframeAchtergromdInformatie::AddLimit(const QString &text, int boundary, int y, const QColor &color)
{
    // The label is 36 wide and centred on the boundary: for 161 it runs from 143 to 179.
    // Neighbouring boundaries lie 38 apart, so two limits side by side do not touch.
    AddLabel(RzPanel5, text, boundary - 18, y, 36, 14, color, false, Qt::AlignHCenter | Qt::AlignVCenter);
}

// The classes of the ecological requirements of Natura 2000, with the class limits below them.
void TframeAchtergromdInformatie::BuildNatura2000Cells()
{
    QWidget *p = RzPanel5;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const QString dvn = QStringLiteral("VochtklasseEcoverDVN.");
    int y = 4;
    AddLabel(p, QStringLiteral("Ecologische vereisten Natura 2000"), CaptionX, y, 250, 16, clGreen, true);
    const std::pair<QString, int> checks[] = {{QStringLiteral("kragge"), 280}, {QStringLiteral("drijftil"), 360}};
    for (const auto &[name, x] : checks) {
        auto *check = new QCheckBox(name, p);
        check->setObjectName(QStringLiteral("RzDBCheckBox_") + name);
        check->setGeometry(x, y, 76, 18);
        // A QCheckBox has no read-only mode. Refusing focus keeps the keyboard from toggling it,
        // as the next attribute does for the mouse.
        check->setFocusPolicy(Qt::NoFocus);
        check->setAttribute(Qt::WA_TransparentForMouseEvents); // read-only
        Bind(dvn + name, CellKind::Check, check);
    }
    y = 24;
    AddHeader(QStringLiteral("diep water"), columnX(0) - 1, y, Pitch, 30);
    // The underlined header covers columns 1 to 3: it starts at 162 and is 3 * 38 - 2 = 112 wide,
    // which ends it at 274, the right edge of column 3.
    Underlined(AddHeader(QStringLiteral("ondiep water"), columnX(1), y, 3 * Pitch - 2));
    y = 40;
    // The first entry is empty because column 0 already has its two-line header; the loop below
    // therefore starts at 1. The list runs parallel to n2000Fields, so a change in one needs the
    // same change in the other.
    const QStringList n2000Headers = {QString(),        QStringLiteral("perm."), QStringLiteral("dv"),
                                      QStringLiteral("inund."), QStringLiteral("z.nat"), QStringLiteral("nat"),
                                      QStringLiteral("z.vo"),   QStringLiteral("vo"),    QStringLiteral("m.dr"),
                                      QStringLiteral("droog")};
    for (int c = 1; c < 10; ++c)
        AddHeader(n2000Headers[c], columnX(c) - 1, y, Pitch);
    y = 56;
    const QStringList n2000Fields = {QStringLiteral("diep water"),  QStringLiteral("ondiep permanent"),
                                     QStringLiteral("ondiep droogvallend"), QStringLiteral("inunderend"),
                                     QStringLiteral("zeer nat"),    QStringLiteral("nat"),
                                     QStringLiteral("zeer vochtig"), QStringLiteral("vochtig"),
                                     QStringLiteral("matig droog"), QStringLiteral("droog")};
    for (int c = 0; c < 10; ++c)
        AddCell(dvn + n2000Fields[c], CellKind::Class, columnX(c), y, CellW);
    // The class limits between the columns they separate: GVG in cm below the
    // surface, then days of drought stress.
    y = 78;
    AddLabel(p, QStringLiteral("GVG"), CaptionX, y, ColumnX - CaptionX - 6, 14, clBlue, false, right);
    // The number is the column left of the limit: {2, "-20"} lands at 237, between columns 2 and
    // 3. There is no entry for column 1, so the two shallow water classes have no limit between
    // them.
    const std::pair<int, const char *> gvgLimits[] = {{0, "-50"}, {2, "-20"}, {3, "-5"},
                                                      {4, "10"},  {5, "25"},  {6, "40"}};
    for (const auto &[column, text] : gvgLimits)
        AddLimit(QString::fromLatin1(text), boundaryX(column), y, clBlue);
    y = 92;
    AddLabel(p, QStringLiteral("dagen dstress"), CaptionX, y, ColumnX - CaptionX - 6, 14, clRed, false, right);
    AddLimit(QStringLiteral("14"), boundaryX(7), y, clRed);
    AddLimit(QStringLiteral("32"), boundaryX(8), y, clRed);
}

// The moisture classes of three sources, with the groundwater limits below them.
void TframeAchtergromdInformatie::BuildMoistureSourceCells()
{
    QWidget *p = RzPanel5;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    int y = 116;
    Underlined(AddHeader(QStringLiteral("water"), columnX(0), y, 2 * Pitch - 2));
    // A single column is too narrow for this text, so the label sticks out 10 pixels on both
    // sides: 56 wide around a cell of 36.
    AddHeader(QStringLiteral("zeer nat"), columnX(2) - 10, y, Pitch + 18);
    const std::pair<int, const char *> groups[] = {
        {3, "nat"}, {5, "matig nat"}, {7, "vochtig"}, {9, "matig droog"}};
    for (const auto &[column, text] : groups)
        AddHeader(QString::fromLatin1(text), columnX(column), y, 2 * Pitch - 2);
    AddHeader(QStringLiteral("droog"), columnX(11) - 10, y, Pitch + 18);
    y = 131;
    const QStringList subHeaders = {QStringLiteral("diep 1Aa"), QStringLiteral("ondiep 1Ab"), QStringLiteral("1B"),
                                    QStringLiteral("2a"),       QStringLiteral("2b"),         QStringLiteral("3a"),
                                    QStringLiteral("3b"),       QStringLiteral("4a"),         QStringLiteral("4b"),
                                    QStringLiteral("5a"),       QStringLiteral("5b"),         QStringLiteral("6")};
    // Each label sticks out 4 pixels on both sides of its cell. The height of 26 makes AddHeader()
    // wrap the text, which puts "diep" above "1Aa".
    for (int c = 0; c < 12; ++c)
        AddHeader(subHeaders[c], columnX(c) - 4, y, Pitch + 6, 26);

    // The names of columns 3 to 10, which the three sources share. As the same name occurs in
    // three tables, it is bound with the table prefix; without it the sources would share one key
    // and show the same value.
    const QStringList middle = {QStringLiteral("2a Nat_a"),       QStringLiteral("2b Nat_b"),
                                QStringLiteral("3a MatigNat_a"),  QStringLiteral("3b MatigNat_b"),
                                QStringLiteral("4a Vochtig_a"),   QStringLiteral("4b Vochtig_b"),
                                QStringLiteral("5a MatigDroog_a"), QStringLiteral("5b MatigDroog_b")};
    // The place in the list is the column, so a row needs its twelve fields in column order: three
    // for the wet end, the eight of middle and one for dry.
    auto sourceRow = [&](const QString &caption, int rowY, const QStringList &fields) {
        AddLabel(p, caption, CaptionX, rowY, ColumnX - CaptionX - 6, RowH, clGreen, true, right);
        for (int c = 0; c < fields.size(); ++c)
            AddCell(fields[c], CellKind::Class, columnX(c), rowY, CellW);
    };
    auto prefixed = [&](const QString &prefix) {
        QStringList fields;
        for (const QString &f : middle)
            fields << prefix + f;
        return fields;
    };
    const QString nov = QStringLiteral("Vochtklasse_(NOV-rapport).");
    const QString ind = QStringLiteral("Vochtklasse_(Indicatorserie).");
    const QString sbb = QStringLiteral("Vochtklasse_(CatalogusSBB).");
    y = 158;
    // The fields at both ends are spelled per source, and some go without a prefix because their
    // names differ: "1B ZeerNat" here against "1B ZeerNat_a" in the next row.
    sourceRow(QStringLiteral("NOV-pleistoceen"), y,
              QStringList{nov + QStringLiteral("1Aa Submers_>+50a"), QStringLiteral("1Ab Submers_<+50b"),
                          QStringLiteral("1B ZeerNat")}
                  + prefixed(nov) + QStringList{QStringLiteral("6a Droog_a")});
    y += RowStep;
    // The two blanks in "6  Droog" belong to the field name. The catalogue row binds "6 Droog"
    // with one blank, and this difference is what keeps the two fields apart.
    sourceRow(QStringLiteral("Indicatoren"), y,
              QStringList{ind + QStringLiteral("1Aa Submers_>+50a"), QStringLiteral("1Ab Submers_<+50a"),
                          QStringLiteral("1B ZeerNat_a")}
                  + prefixed(ind) + QStringList{QStringLiteral("6  Droog")});
    y += RowStep;
    {
        // The catalogue splits the water columns into three narrow cells.
        AddLabel(p, QStringLiteral("Catalogus SBB"), CaptionX, y, ColumnX - CaptionX - 6, RowH, clGreen, true, right);
        const int span = 2 * Pitch - (Pitch - CellW); // width of the two water columns
        // The span is 2 * 38 - 2 = 74; less two gaps of 2 that leaves 70, and 70 / 3 gives 23 in
        // whole pixels. The cells start at 124, 149 and 174, and the last one ends at 197, a pixel
        // short of the span.
        const int narrow = (span - 2 * 2) / 3;
        const QStringList water = {QStringLiteral("Aq-d"), QStringLiteral("Aq-o"), QStringLiteral("Am")};
        for (int i = 0; i < 3; ++i)
            AddCell(water[i], CellKind::Class, columnX(0) + i * (narrow + 2), y, narrow);
        // Ten fields, one, eight and one, for columns 2 to 11; hence the shift by 2 in the loop.
        const QStringList rest =
            QStringList{QStringLiteral("1Bb ZeerNat")} + prefixed(sbb) + QStringList{QStringLiteral("6 Droog")};
        for (int c = 0; c < rest.size(); ++c)
            AddCell(rest[c], CellKind::Class, columnX(c + 2), y, CellW);
    }
    y = 224;
    AddLabel(p, QStringLiteral("GG"), CaptionX, y, ColumnX - CaptionX - 6, 14, clBlue, false, right);
    const char *ggLimits[] = {"-70", "-50", "-10", "0", "10", "20", "30", "40", "50", "60", "70"};
    // Eleven limits separate twelve columns. The twelfth limit, 80, has no next column and is
    // centred on the right edge of the last cell, at 542 + 36 = 578.
    for (int c = 0; c < 11; ++c)
        AddLimit(QString::fromLatin1(ggLimits[c]), boundaryX(c), y, clBlue);
    AddLimit(QStringLiteral("80"), columnX(11) + CellW, y, clBlue);
}

// The breakpoints of the target realisation functions.
void TframeAchtergromdInformatie::BuildTargetFunctionCells()
{
    QWidget *p = RzPanel5;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    int y = 250;
    AddLabel(p, QStringLiteral("Doelrealisatiefuncties Korvelind"), CaptionX, y, 250, 16, clGreen, true);
    y = 268;
    const QStringList points = {QStringLiteral("a1"), QStringLiteral("b1"), QStringLiteral("opt"),
                                QStringLiteral("b2"), QStringLiteral("a2")};
    for (int i = 0; i < 5; ++i)
        AddHeader(points[i], NumberX + i * NumberPitch, y, NumberW);
    y = 284;
    // The second text is the start of the field name. Joined with a point it gives, for example,
    // "VochtgrenzenKorvelind3.gvg_a1", so the entries of points serve both as headers and as parts
    // of field names.
    const std::tuple<const char *, const char *, QColor> functions[] = {
        {"GVG", "gvg", clBlue}, {"dagen droogtestress", "drstress", clRed}, {"GLG", "glg", clBlue}};
    for (const auto &[caption, prefix, color] : functions) {
        AddLabel(p, QString::fromLatin1(caption), CaptionX, y, NumberX - CaptionX - 6, RowH, color, false, right);
        for (int i = 0; i < 5; ++i)
            AddCell(QStringLiteral("VochtgrenzenKorvelind3.%1_%2").arg(QString::fromLatin1(prefix), points[i]),
                    CellKind::Number, NumberX + i * NumberPitch, y, NumberW);
        y += RowStep;
    }
}

// The presence of wet- and dry-indicating plants in the vegetation.
void TframeAchtergromdInformatie::BuildPresenceCells()
{
    QWidget *p = RzPanel5;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    int y = 358;
    AddLabel(p, QStringLiteral("Presentieaandeel in vegetatie"), CaptionX, y, 250, 16, clGreen, true);
    y = 376;
    const QStringList pHeaders = {QStringLiteral("p10"), QStringLiteral("p90"), QStringLiteral("p10"),
                                  QStringLiteral("p90")};
    for (int i = 0; i < 4; ++i)
        AddHeader(pHeaders[i], NumberX + i * NumberPitch, y, NumberW);
    y = 392;
    // The hygrophyte row holds its p90 values under the first header of each pair.
    const std::tuple<const char *, QStringList, const char *, QColor> presence[] = {
        {"hygrofyten",
         {QStringLiteral("HygroP90"), QStringLiteral("HygroP10"), QStringLiteral("VochtIndicatiewaardenDVN.gvg_p90"),
          QStringLiteral("VochtIndicatiewaardenDVN.gvg_p10")},
         "GVG (cm -mv)",
         clBlue},
        {"xerofyten",
         {QStringLiteral("XeroP10"), QStringLiteral("XeroP90"), QStringLiteral("Stress_p10"),
          QStringLiteral("Stress_p90")},
         "dagen droogtestress",
         clRed}};
    // Within a row the place in the list decides the column, and the unit follows the fourth cell
    // at 146 + 4 * 46 + 2 = 332.
    for (const auto &[caption, fields, unit, color] : presence) {
        AddLabel(p, QString::fromLatin1(caption), CaptionX, y, NumberX - CaptionX - 6, RowH, color, false, right);
        for (int i = 0; i < 4; ++i)
            AddCell(fields[i], CellKind::Number, NumberX + i * NumberPitch, y, NumberW);
        AddLabel(p, QString::fromLatin1(unit), NumberX + 4 * NumberPitch + 2, y, 140, RowH, color);
        y += RowStep;
    }
}

// The column at the right: comments, literature and measurements.
void TframeAchtergromdInformatie::BuildRightColumn()
{
    QWidget *p = RzPanel5;
    // A memo shows text of several lines, so it is bound as Memo: loading and clearing cast by
    // kind, and a plain text edit must not be treated as a line edit.
    auto memo = [&](const QString &field, int memoY, int h, bool scrollBar) {
        auto *edit = new QPlainTextEdit(p);
        edit->setObjectName(QStringLiteral("RzDBMemo_") + field);
        edit->setReadOnly(true);
        edit->setGeometry(RightX, memoY, RightW, h);
        edit->setVerticalScrollBarPolicy(scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        Bind(field, CellKind::Memo, edit);
    };
    AddLabel(p, QStringLiteral("Commentaren"), RightX, 4, RightW, 16, clBlack);
    memo(QStringLiteral("Commentaar_gvg_glg"), 20, 96, true);
    AddLabel(p, QStringLiteral("Literatuur"), RightX, 120, RightW, 16, clBlack);
    memo(QStringLiteral("vocht"), 136, 64, false);

    constexpr int CapW = 34, ValX = RightX + 38, ValPitch = 56, ValW = 52;
    // One block: caption, headers 16 lower, and rows at 30 and 52 below the top. It is 72 high,
    // and the blocks start 78 apart (206, 284, 362, 440), which leaves 6 pixels between them. The
    // field lists follow the order of the headers.
    auto measurements = [&](const QString &caption, int blockY, const QStringList &headers,
                            const QStringList &gvg, const QStringList &glg) {
        AddLabel(p, caption, RightX, blockY, RightW, 16, clGreen, true);
        for (int i = 0; i < headers.size(); ++i)
            AddHeader(headers[i], ValX + i * ValPitch, blockY + 16, ValW);
        const std::pair<const char *, const QStringList *> rows[] = {{"GVG", &gvg}, {"GLG", &glg}};
        int rowY = blockY + 30;
        for (const auto &[rowCaption, fields] : rows) {
            AddLabel(p, QString::fromLatin1(rowCaption), RightX, rowY, CapW, RowH, clBlue);
            for (int i = 0; i < fields->size(); ++i)
                AddCell(fields->at(i), CellKind::Number, ValX + i * ValPitch, rowY, ValW);
            rowY += RowStep;
        }
    };
    const QStringList sdHeaders = {QStringLiteral("-sd"), QStringLiteral("gem"), QStringLiteral("+sd"),
                                   QStringLiteral("n")};
    const QStringList rangeHeaders = {QStringLiteral("min"), QStringLiteral("gem"), QStringLiteral("max"),
                                      QStringLiteral("n")};
    // These field names follow no single pattern and are written out; the next two tables are
    // regular enough for minMax().
    measurements(QStringLiteral("Metingen Kennat"), 206, sdHeaders,
                 {QStringLiteral("gvg_MinSd"), QStringLiteral("MeetwaardenKennatNieuw.gvg"),
                  QStringLiteral("gvg_PlusSd"), QStringLiteral("MeetwaardenKennatNieuw.gvg_n")},
                 {QStringLiteral("glg_MinSd"), QStringLiteral("MeetwaardenKennatNieuw.glg"),
                  QStringLiteral("glg_PlusSd"), QStringLiteral("glg_n")});
    // Builds four names in header order, such as "MeetwaardenSBB.GVGMin" for table
    // "MeetwaardenSBB." and quantity "GVG". The point is part of the table argument.
    auto minMax = [](const QString &table, const QString &quantity) {
        return QStringList{table + quantity + QStringLiteral("Min"), table + quantity + QStringLiteral("gem"),
                           table + quantity + QStringLiteral("Max"), table + quantity + QStringLiteral("Count")};
    };
    measurements(QStringLiteral("Metingen SBB"), 284, rangeHeaders,
                 minMax(QStringLiteral("MeetwaardenSBB."), QStringLiteral("GVG")),
                 minMax(QStringLiteral("MeetwaardenSBB."), QStringLiteral("GLG")));
    measurements(QStringLiteral("Metingen CML"), 362, rangeHeaders,
                 minMax(QStringLiteral("MeetwaardenGwCML."), QStringLiteral("GVG")),
                 minMax(QStringLiteral("MeetwaardenGwCML."), QStringLiteral("GLG")));
    {
        // NOV: one wide cell per row ("gem: min/max") and the count under "n".
        constexpr int blockY = 440;
        AddLabel(p, QStringLiteral("Metingen NOV-Pleistoceen"), RightX, blockY, RightW, 16, clGreen, true);
        // Three value columns and the two gaps between them: 2 * 56 + 52 = 164, from 628 to 792.
        // The count keeps its usual place at 796.
        const int wide = 2 * ValPitch + ValW;
        AddHeader(QStringLiteral("gem: min/max"), ValX, blockY + 16, wide);
        AddHeader(QStringLiteral("n"), ValX + 3 * ValPitch, blockY + 16, ValW);
        AddLabel(p, QStringLiteral("HG"), RightX, blockY + 30, CapW, RowH, clBlue);
        AddCell(QStringLiteral("GHG"), CellKind::Text, ValX, blockY + 30, wide);
        AddCell(QStringLiteral("N_GxG"), CellKind::Number, ValX + 3 * ValPitch, blockY + 30, ValW);
        AddLabel(p, QStringLiteral("LG"), RightX, blockY + 30 + RowStep, CapW, RowH, clBlue);
        AddCell(QStringLiteral("MeetwaardenNOV pleistoceen.glg"), CellKind::Text, ValX, blockY + 30 + RowStep, wide);
    }
}

void TframeAchtergromdInformatie::BuildLegend(QWidget *panel)
{
    auto *legend = new QVBoxLayout(panel);
    legend->setContentsMargins(6, 4, 4, 4);
    legend->setSpacing(0);
    chkVariabel = new QCheckBox(QStringLiteral("Variabele schaal Y-as"), panel);
    chkVariabel->setObjectName(QStringLiteral("chkVariabel"));
    // Checked before the handlers are connected, so the first drawing uses the variable scale
    // without an extra redraw.
    chkVariabel->setChecked(true);
    legend->addWidget(chkVariabel);
    legend->addSpacing(4);
    const QString solid = QStringLiteral("________");
    const QString dashed = QStringLiteral("------------");
    // The soil colours are written out here, while the curves get theirs from soilGroupColor();
    // the two have to be kept in step by hand. The GVG and GLG entries take the shared line
    // colours.
    const std::tuple<QString, QColor, const char *> entries[] = {
        {solid, QColor(255, 255, 0), "zand"},
        {solid, QColor(128, 0, 0), "veen"},
        {solid, QColor(255, 0, 0), "leem, zavel, klei"},
        {solid, QColor(128, 128, 128), "niet indeelbaar"},
        {solid, toQColor(clGvgLine), "GVG optimaal"},
        {dashed, toQColor(clGvgLine), "GVG suboptimaal"},
        {solid, toQColor(clGlgLine), "GLG optimaal"},
        {dashed, toQColor(clGlgLine), "GLG suboptimaal"},
    };
    int n = 0;
    for (const auto &[sample, color, text] : entries) {
        auto *row = new QWidget(panel);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        auto *line = new QLabel(sample, row);
        // The counter goes up here and is used again for the caption, so a sample and its text
        // share a number: lblLegend1 belongs to lblLegendText1.
        line->setObjectName(QStringLiteral("lblLegend%1").arg(++n));
        line->setFixedWidth(56);
        // The sample sits on the line of the text, as a stroke.
        line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QFont f = line->font();
        f.setBold(true);
        line->setFont(f);
        QPalette p = line->palette();
        p.setColor(QPalette::WindowText, color);
        line->setPalette(p);
        auto *caption = new QLabel(QString::fromLatin1(text), row);
        caption->setObjectName(QStringLiteral("lblLegendText%1").arg(n));
        caption->setFont(f);
        h->addWidget(line);
        h->addWidget(caption, 1);
        row->setFixedHeight(17);
        legend->addWidget(row);
    }
    legend->addStretch(1);
}

// ---------------------------------------------------------------- access

QWidget *TframeAchtergromdInformatie::FieldWidget(const QString &field) const
{
    // The index holds lower-case names, so any casing of the field finds its widget. An unknown
    // field gives a null pointer, which the caller has to check.
    const auto it = FBindingIndex.constFind(field.toLower());
    return it == FBindingIndex.constEnd() ? nullptr : FBindings.at(*it).widget;
}

QStringList TframeAchtergromdInformatie::BoundFields() const
{
    QStringList fields;
    for (const Binding &b : FBindings)
        fields << b.field;
    return fields;
}

QList<QLineEdit *> TframeAchtergromdInformatie::ClassCells() const
{
    QList<QLineEdit *> cells;
    // The cast holds because bindings of kind Class are made through AddCell(), which creates line
    // edits.
    for (const Binding &b : FBindings)
        if (b.kind == CellKind::Class)
            cells << static_cast<QLineEdit *>(b.widget);
    return cells;
}

// Selects a community from outside the list and loads it. Returns false, and leaves the view as it
// is, when the code is not among the entries.
bool TframeAchtergromdInformatie::SelectCode(const QString &code)
{
    const int index = cmxPlantengemeenschappen->findData(code);
    if (index < 0)
        return false;
    // Selecting the current index again sends no signal, so the handler is called directly to read
    // the data afresh. On this path an exception reaches the caller of SelectCode() instead of the
    // guard.
    if (index == cmxPlantengemeenschappen->currentIndex())
        cmxPlantengemeenschappenChange();
    else
        cmxPlantengemeenschappen->setCurrentIndex(index);
    return true;
}

// ---------------------------------------------------------------- behaviour

void TframeAchtergromdInformatie::FillList()
{
    {
        // Filling the list and choosing the first entry would otherwise each start a load. With
        // the signals blocked there is a single load, at the end, and its exceptions reach the
        // constructor instead of the guard.
        const QSignalBlocker blocker(cmxPlantengemeenschappen);
        TQuery query(FDB->ConMain().connectionName());
        QStringList texts, codes;
        for (const CodeNaam &community : ReadAchtergrondGemeenschappen(query, FNaamGeving)) {
            texts << community.code + QStringLiteral(" - ") + community.naam;
            // The code becomes the data of the entry at the same position. Loading, drawing and
            // SelectCode() work with this data, not with the shown text.
            codes << community.code;
        }
        cmxPlantengemeenschappen->setEntries(texts, codes);
        if (cmxPlantengemeenschappen->count() > 0)
            cmxPlantengemeenschappen->setCurrentIndex(0);
    }
    // Also called for an empty list: the index is then -1, which clears the cells and leaves the
    // chart without curves.
    cmxPlantengemeenschappenChange();
}

void TframeAchtergromdInformatie::cmxPlantengemeenschappenChange()
{
    // The cells go first. If reading them throws, the chart is not redrawn and still shows the
    // previous drawing.
    OpenVochtindeling();
    DrawRegimeCurves();
}

void TframeAchtergromdInformatie::chkVariabelClick()
{
    // The box affects the vertical scale alone, so the cells need not be read again.
    DrawRegimeCurves();
}

// Empties the bound widgets according to their kind. Cells that held text send textChanged, so
// class colours and the status label are updated as well.
void TframeAchtergromdInformatie::ClearCells()
{
    for (const Binding &b : FBindings) {
        switch (b.kind) {
        case CellKind::Check:
            static_cast<QCheckBox *>(b.widget)->setChecked(false);
            break;
        case CellKind::Memo:
            static_cast<QPlainTextEdit *>(b.widget)->setPlainText(QString());
            break;
        default:
            static_cast<QLineEdit *>(b.widget)->setText(QString());
        }
    }
}

// Reads the row of the selected community and spreads it over the bound widgets. No selection, no
// row and a failed read all end with empty cells, so values of an earlier community do not stay
// under a new name.
void TframeAchtergromdInformatie::OpenVochtindeling()
{
    if (cmxPlantengemeenschappen->currentIndex() < 0) {
        ClearCells();
        return;
    }
    // Every column of the moisture classification, and those the cells show.
    QStringList columns = vochtIndelingColumns();
    for (const Binding &b : FBindings)
        if (!columns.contains(b.field, Qt::CaseInsensitive))
            columns << b.field;
    std::optional<QHash<QString, QVariant>> row;
    try {
        row = ReadVochtindeling(*ADOQuery, cmxPlantengemeenschappen->currentData().toString(), columns);
    } catch (...) {
        // Clear first, then pass the error on for the caller to report.
        ClearCells();
        throw;
    }
    if (!row) {
        ClearCells();
        return;
    }
    for (const Binding &b : FBindings) {
        // The row is keyed by lower-case field names. A field that is not in it gives an invalid
        // variant, which shows as an empty cell or an unchecked box.
        const QVariant value = row->value(b.field.toLower());
        switch (b.kind) {
        case CellKind::Check:
            static_cast<QCheckBox *>(b.widget)->setChecked(!value.isNull() && boolValue(value));
            break;
        case CellKind::Memo:
            static_cast<QPlainTextEdit *>(b.widget)->setPlainText(cellText(value));
            break;
        default: {
            auto *edit = static_cast<QLineEdit *>(b.widget);
            edit->setText(cellText(value));
            // setText() leaves the cursor at the end, which would scroll a long value to its tail.
            // Back at 0, the cell shows the beginning.
            edit->setCursorPosition(0);
        }
        }
    }
}

void TframeAchtergromdInformatie::RzDBEdit3Change()
{
    lblStatus->setText(statusText(RzDBEdit3->text()));
}

// Runs for changed text only, so a class cell that stays empty keeps its silver background.
void TframeAchtergromdInformatie::RzDBEditChange(QLineEdit *cell)
{
    QPalette p = cell->palette();
    p.setColor(QPalette::Base, toQColor(moistureClassColor(cell->text())));
    cell->setPalette(p);
}

QString TframeAchtergromdInformatie::ChartRegimesGetAxisLabel(double value) const
{
    // The chart asks for this text for its left axis. A value that depthLabel() rejects is shown
    // as a plain number, so that no exception ends up in the chart's own code.
    try {
        return depthLabel(value);
    } catch (...) {
        return QString::number(value);
    }
}

void TframeAchtergromdInformatie::DrawRegimeCurves()
{
    Chart *chart = ChartRegimes;
    // 1. An empty chart with a fixed left axis.
    chart->removeAllSeries();
    chart->setTitle(QString());
    // Setting the current limits again keeps the range of the previous drawing, so an early return
    // below still leaves a usable axis.
    chart->setLeftAxis(chart->leftMin(), chart->leftMax());
    if (cmxPlantengemeenschappen->currentIndex() < 0)
        return;
    const QString code = cmxPlantengemeenschappen->currentData().toString();

    // 2. The vertical range: of this community's curves, or of all curves.
    int min = 0, max = 0;
    if (chkVariabel->isChecked()) {
        chart->setLeftAutomatic();
        // The automatic axis does not need these two values, but gvgBandLines() does in step 6, so
        // they are read in both modes.
        FDB->GetMinMaxRegimeCurves(min, max, code);
    } else {
        FDB->GetMinMaxRegimeCurves(min, max, QString());
        // Keeps the axis at least 1 cm long: with min and max both 0 it runs from 0 to 1.
        chart->setLeftAxis(min, std::max(max, min + 1));
    }

    // 3. One line per measuring point in the colour of its soil group; the
    // curves drawn before a failing one stay.
    {
        TQuery query(FDB->ConMain().connectionName());
        ReadRegimeCurves(query, code, [chart](RegimeCurve &&curve) {
            const TColor color = soilGroupColor(curve.bodemtype, curve.meetpunt);
            ChartSeries *series = chart->addLineSeries(curve.meetpunt, toQColor(color), 2);
            series->setTransparency(25);
            // The points are moved out of the curve, which is empty of them afterwards; anything
            // else that needs them has to come before this.
            series->setPoints(std::move(curve.points));
        });
    }
    // 4. No regimes, no requirements; the chart says why it stays empty.
    if (chart->seriesCount() == 0) {
        // The title stays until the next drawing resets it in step 1.
        chart->setTitle(QStringLiteral("Geen meetgegevens voor deze plantengemeenschap"));
        return;
    }

    // 5. The requirement levels of the community.
    RequirementLevels gvg, glg;
    {
        TQuery query(FDB->ConMain().connectionName());
        // Without a record both sets of levels keep their default values and are still passed on
        // to the line functions below.
        if (const std::optional<GvgGlgLevels> levels = ReadRequirementLevels(query, code)) {
            gvg = levels->gvg;
            glg = levels->glg;
        }
    }

    // 6. to 8. The surface, the GVG bands and the GLG lines over the curves.
    QList<RegimeLine> lines{surfaceLine()};
    lines << gvgBandLines(gvg, min, max) << glgLines(glg);
    // These series come after the curves and so lie on top of them. They carry no name, unlike the
    // curves, which are named after their measuring points.
    for (const RegimeLine &line : lines)
        chart->addLineSeries(QString(), toQColor(line.color), line.width, line.style)->setPoints(line.points);

    // 9. Fix the axis to the range now in use, widened by 10 cm on both sides.
    double low = chart->leftMin(), high = chart->leftMax();
    // With the variable scale the range is taken from the points of all series, requirement lines
    // included. Starting at plus and minus infinity lets the first point set both ends: points at
    // -120 and 0 give low = -120 and high = 0. With the fixed scale the limits from step 2 are
    // used, and lines outside them do not stretch the axis.
    if (chart->leftAutomatic()) {
        low = std::numeric_limits<double>::infinity();
        high = -low;
        for (int i = 0; i < chart->seriesCount(); ++i)
            for (const QPointF &p : chart->series(i)->points()) {
                low = std::min(low, p.y());
                high = std::max(high, p.y());
            }
    }
    const auto [from, to] = regimeAxisRange(low, high);
    // This also ends the automatic mode. The widening does not add up over repeated drawings,
    // because step 2 sets the range anew before it gets here.
    chart->setLeftAxis(from, to);
}
