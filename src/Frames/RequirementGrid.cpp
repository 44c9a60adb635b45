#include "RequirementGrid.h"

#include "common/KorvelindFunctions.h"
#include "common/Ratings.h"
#include "common/TypenFunctions.h"

#include "widgets/ModelGrid.h"

#include <QEvent>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int OverzichtStartRijen = 500;

// The width the longest word of the captions needs in the header's bold font
// (narrower class columns would cut words such as "neutraal" or "basisch"),
// but no more than a word of that length: the longest words ("droogvallend")
// would leave room for only one class in a small window; they show whole as
// the cell's tooltip.
int WidestCaptionWord(const QTableView *grid, int factor)
{
    const auto &captions = ParameterKoppen.at(std::size_t(factor));
    QFont bold = grid->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int widest = 0;
    for (int k = 0; k < AantalKlassen(factor); ++k)
        for (const QString &word : captions[std::size_t(k)].split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
    widest = std::min(widest, metrics.horizontalAdvance(QStringLiteral("neutraal")));
    // The leading blank and the cell's margins.
    return widest + metrics.horizontalAdvance(QLatin1Char(' ')) + 10;
}

// The narrowest cell in which the text shows whole at this height, its words
// wrapping where a line would be too wide, the cell's margins included.
int TextNeed(const QFontMetrics &metrics, const QString &text, int height, int margins)
{
    int widest = 0;
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("[ \\n]")), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    // Unwrapped, each line as the text breaks it (a glyph may reach a pixel
    // past its advance).
    const int oneLine = metrics.boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, text).width();
    for (int w = widest; w < oneLine; ++w) {
        const QRect needed = metrics.boundingRect(QRect(0, 0, w, height), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        if (needed.width() <= w && needed.height() <= height)
            return w + margins;
    }
    return oneLine + margins;
}

// The class columns' widths of a grid of the fill, given what their headings
// need (see RequirementClassWidths).
std::vector<int> ClassWidths(const QTableView *grid, const RequirementGridFill &fill, const std::vector<int> &needs)
{
    const int n = AantalKlassen(fill.factor);
    const int w = RequirementClassWidth(grid, fill);
    std::vector<int> widths(std::size_t(n), w);
    if (fill.overview || fill.typen || needs.size() != widths.size()
        || std::all_of(needs.begin(), needs.end(), [w](int need) { return need <= w; }))
        return widths;
    // The same room as RequirementClassWidth shares.
    const int room = std::max(0, grid->width() - grid->columnWidth(0) - grid->columnWidth(1) - 20);
    int total = 0;
    for (int need : needs)
        total += need;
    if (total <= room) {
        for (std::size_t k = 0; k < widths.size(); ++k)
            widths[k] = needs[k] + (room - total) / n;
        return widths;
    }
    // Too little room: the headings that need least keep what they need, the
    // widest share the rest equally (and only they are cut).
    std::vector<int> sorted = needs;
    std::sort(sorted.begin(), sorted.end());
    int left = room;
    int cap = room;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const int others = int(sorted.size() - i);
        if (qint64(sorted[i]) * others > left) {
            cap = left / others;
            break;
        }
        left -= sorted[i];
    }
    for (std::size_t k = 0; k < widths.size(); ++k)
        widths[k] = std::min(needs[k], cap);
    return widths;
}

// Lays the class columns of a requirement grid out again whenever the grid
// changes size, by the rule of its build, so that a maximised window uses its
// width and a restored one needs no scrolling it did not need before.
class ClassColumnFitter : public QObject
{
public:
    explicit ClassColumnFitter(QTableView *grid) : QObject(grid), FGrid(grid)
    {
        setObjectName(QStringLiteral("RequirementColumnFitter"));
        grid->installEventFilter(this);
    }
    void setFill(const RequirementGridFill &fill)
    {
        FFill = fill;
        FFill.code = nullptr; // only the layout is kept
        FActive = true;
        // The headings stay those of the factor while the grid changes size.
        FNeeds = fill.overview || fill.typen ? std::vector<int>() : RequirementHeadingWidths(FGrid, fill);
    }
    void fit()
    {
        const int n = AantalKlassen(FFill.factor);
        if (!FActive || !FGrid->model() || FGrid->model()->columnCount() < n + 2)
            return;
        const std::vector<int> widths = ClassWidths(FGrid, FFill, FNeeds);
        for (int col = 2; col < n + 2; ++col)
            if (FGrid->columnWidth(col) != widths[std::size_t(col - 2)])
                FGrid->setColumnWidth(col, widths[std::size_t(col - 2)]);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == FGrid && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView *FGrid;
    RequirementGridFill FFill;
    std::vector<int> FNeeds; // per class column, what its heading needs (detail grids)
    bool FActive = false;
};

ClassColumnFitter *FitterOf(QTableView *grid)
{
    // Only this unit makes children of that name.
    QObject *fitter = grid->findChild<QObject *>(QStringLiteral("RequirementColumnFitter"), Qt::FindDirectChildrenOnly);
    return fitter ? static_cast<ClassColumnFitter *>(fitter) : new ClassColumnFitter(grid);
}

} // namespace

int RequirementClassWidth(const QTableView *grid, const RequirementGridFill &fill)
{
    // The room beside the code and name columns, less 20 for the scroll bar,
    // shared by the classes. The overview scrolls sideways rather than cut its
    // captions' words; the detail grids have no scroll bar and keep to their
    // width (a cut caption shows whole as the cell's tooltip).
    const int n = std::max(1, AantalKlassen(fill.factor));
    const int rest = grid->width() - grid->columnWidth(0) - grid->columnWidth(1);
    if (fill.typen)
        // The target-type overview divides the whole width; its two texts of
        // the water origin share it less a margin.
        return std::max(0, fill.factor == HerkomstWaterTab ? (rest - 10) / 2 : rest / n);
    const int w = std::max(0, (rest - 20) / n);
    return fill.overview ? std::max(w, WidestCaptionWord(grid, fill.factor)) : w;
}

std::vector<int> RequirementHeadingWidths(const QTableView *grid, const RequirementGridFill &fill)
{
    const int n = AantalKlassen(fill.factor);
    const auto &koppen = ParameterKoppen.at(std::size_t(fill.factor));
    QFont bold = grid->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int height = RequirementHeaderHeight(fill);
    const int margins = GridCellTextMargins(grid);
    std::vector<int> needs(std::size_t(n), 0);
    for (int k = 0; k < n;) {
        // Equal neighbours share one merged heading.
        int span = 1;
        while (k + span < n && koppen[std::size_t(k + span)] == koppen[std::size_t(k)])
            ++span;
        const int need = TextNeed(metrics, QLatin1Char(' ') + koppen[std::size_t(k)], height, margins);
        for (int c = k; c < k + span; ++c)
            needs[std::size_t(c)] = (need + span - 1) / span;
        k += span;
    }
    return needs;
}

std::vector<int> RequirementClassWidths(const QTableView *grid, const RequirementGridFill &fill)
{
    return ClassWidths(grid, fill,
                       fill.overview || fill.typen ? std::vector<int>() : RequirementHeadingWidths(grid, fill));
}

int RequirementDetailGridWidth(const QTableView *grid, int factor)
{
    RequirementGridFill fill;
    fill.factor = factor;
    fill.overview = false;
    fill.isOverviewGrid = false;
    int total = 20; // the gap every requirement grid keeps at its right
    for (int need : RequirementHeadingWidths(grid, fill))
        total += need;
    return total;
}

bool RequirementColoured(const RequirementGridFill &fill)
{
    // Rating colours everywhere but on the overview's "Herkomst water" tab.
    return !(fill.isOverviewGrid && fill.overviewTab >= HerkomstWaterTab);
}

int RequirementHeaderHeight(const RequirementGridFill &fill)
{
    return fill.factor == HerkomstWaterTab ? 21 : (fill.overview ? 35 : 30);
}

int RequirementRowHeight(const RequirementGridFill &fill)
{
    if (fill.typen)
        return 18;
    return fill.overview ? 20 : 22;
}

void BuildRequirementHeader(StringGrid *grid, const RequirementGridFill &fill, int rows)
{
    const bool overview = fill.overview;
    const int n = AantalKlassen(fill.factor);
    const auto &koppen = ParameterKoppen.at(std::size_t(fill.factor));
    const bool coloured = RequirementColoured(fill);
    const int headerHeight = RequirementHeaderHeight(fill);
    const int rowHeight = RequirementRowHeight(fill);

    const StringGrid::UpdateScope updating(grid);

    grid->clearCells();
    grid->setRowCount(rows);
    grid->setColCount(n + 2);
    grid->setCell(0, 0, QStringLiteral(" code"));
    grid->setCell(1, 0, QStringLiteral(" plantengemeenschap"));

    grid->setDefaultRowHeight(rowHeight);
    grid->setRowHeight(0, headerHeight);
    grid->setColWidth(0, fill.typen ? 50 : (overview ? 55 : 0));
    grid->setColWidth(1, overview ? 275 : 0);
    const std::vector<int> widths = RequirementClassWidths(grid, fill);
    FitterOf(grid)->setFill(fill);
    for (int k = 0; k < n; ++k) {
        grid->setCell(k + 2, 0, QLatin1Char(' ') + koppen[std::size_t(k)]);
        grid->setColWidth(k + 2, widths[std::size_t(k)]);
        if (k < n - 1 && koppen[std::size_t(k)] == koppen[std::size_t(k + 1)])
            grid->mergeCells(k + 2, 0, 2, 1);
    }
    // The fixed row in a bold font.
    for (int col = 0; col < n + 2; ++col) {
        StringGrid::CellStyle style = RequirementCellStyle(QString(), 0, col, coloured, fill.overviewTab);
        style.bold = 1;
        grid->setCellStyled(col, 0, grid->cell(col, 0), style);
    }

}

int FillRequirementGrid(StringGrid *grid, TQuery &q, const RequirementGridFill &fill,
                        const std::function<void(const OverzichtRij &)> &onRow)
{
    const int factor = fill.factor;
    const bool overview = fill.overview;
    const int n = AantalKlassen(factor);
    const bool coloured = RequirementColoured(fill);
    const int headerHeight = RequirementHeaderHeight(fill);
    const int rowHeight = RequirementRowHeight(fill);

    const StringGrid::UpdateScope updating(grid);

    BuildRequirementHeader(grid, fill, overview ? OverzichtStartRijen : 2);

    int r = 0;
    ReadOverzicht(q, factor, fill.naamGeving, overview ? nullptr : fill.code, [&](const OverzichtRij &rij) {
        if (onRow)
            onRow(rij);
        ++r;
        // Room for this row and the empty one below the last.
        if (r + 1 >= grid->rowCount())
            grid->setRowCount(std::max(grid->rowCount() * 2, r + 2));
        grid->setCellStyled(0, r, rij.code, RequirementCellStyle(rij.code, r, 0, coloured, fill.overviewTab, fill.paintByNumber));
        grid->setCellStyled(1, r, rij.naam, RequirementCellStyle(rij.naam, r, 1, coloured, fill.overviewTab, fill.paintByNumber));
        for (int k = 0; k < n; ++k) {
            const QString &text = rij.klassen[k];
            if (text.isEmpty())
                continue; // an empty class cell stays a plain white cell
            StringGrid::CellStyle style = RequirementCellStyle(text, r, k + 2, coloured, fill.overviewTab, fill.paintByNumber);
            // The explanation of the water origin also shows as the cell's comment.
            if (factor == HerkomstWaterTab && k == n - 1)
                style.comment = text;
            grid->setCellStyled(k + 2, r, text, style);
        }
    });
    grid->setRowCount(r + 2);
    grid->setDefaultRowHeight(rowHeight);
    grid->setRowHeight(0, headerHeight);
    return r;
}

StringGrid::CellStyle RequirementCellStyle(const QString &text, int row, int col, bool coloured, int overviewTab,
                                           bool byNumber)
{
    std::optional<RatingLook> look;
    if (col > 1 && row > 0 && coloured)
        look = byNumber ? TypenRatingLook(text) : RatingLookOf(text);
    return RequirementCellStyle(row, col, coloured, overviewTab, look);
}

QColor RequirementTextColour(const RatingLook &look)
{
    return toQColor(look.font);
}

StringGrid::CellStyle RequirementCellStyle(int row, int col, bool coloured, int overviewTab,
                                           const std::optional<RatingLook> &look)
{
    StringGrid::CellStyle style;
    if (col > 1 && row > 0 && coloured && look) {
        if (look->gradient) {
            style.gradientFrom = toQColor(look->gradientFrom);
            style.gradientTo = toQColor(look->gradientTo);
            style.gradientOrientation = Qt::Vertical;
        } else {
            style.color = toQColor(look->brush);
        }
        style.fontColor = RequirementTextColour(*look);
    }
    // The fixed columns' data rows are not bold.
    if (col <= 1 && row > 0)
        style.bold = 0;
    // Class columns are centred except on the "Herkomst water" tab.
    if (col > 1 && overviewTab < HerkomstWaterTab)
        style.alignment = Qt::AlignCenter;
    return style;
}

// ---------------------------------------------------------------- the grids over a model

RequirementGridModel::RequirementGridModel(QObject *parent) : QAbstractTableModel(parent)
{
}

// ---------------------------------------------------------------- the table of all communities

bool RequirementTable::has(int factor, TNaamGeving naamGeving) const
{
    return naamGeving == FNaamGeving && factor >= 0 && std::size_t(factor) < FFactors.size() && at(factor).read;
}

bool RequirementTable::has(int factor) const
{
    return factor >= 0 && std::size_t(factor) < FFactors.size() && at(factor).read;
}

void RequirementTable::read(TQuery &q, int factor, TNaamGeving naamGeving,
                            const std::function<void(const OverzichtRij &)> &onRow)
{
    if (naamGeving != FNaamGeving) {
        *this = RequirementTable();
        FNaamGeving = naamGeving;
    }
    Factor f;
    f.classes = AantalKlassen(factor);
    QHash<QString, quint32> known;
    ReadOverzicht(q, factor, naamGeving, nullptr, [&](const OverzichtRij &rij) {
        if (onRow)
            onRow(rij);
        f.communities.push_back(placeOf(int(f.communities.size()), rij.code, rij.naam));
        for (int k = 0; k < f.classes; ++k) {
            const QString text = k < rij.klassen.size() ? rij.klassen[k] : QString();
            auto t = known.constFind(text);
            if (t == known.constEnd()) {
                t = known.insert(text, quint32(f.texts.size()));
                f.texts << text;
            }
            f.cells.push_back(*t);
        }
    });
    f.looks.reserve(std::size_t(f.texts.size()));
    for (const QString &text : std::as_const(f.texts))
        f.looks.push_back(RatingLookOf(text));
    f.communities.shrink_to_fit();
    FCommunities.shrink_to_fit();
    FTexts.squeeze();
    f.cells.shrink_to_fit();
    f.read = true;
    if (FFactors.size() <= std::size_t(factor))
        FFactors.resize(std::size_t(factor) + 1);
    FFactors[std::size_t(factor)] = std::move(f);
}

int RequirementTable::rowCount(int factor) const
{
    return has(factor) ? int(at(factor).communities.size()) : 0;
}

int RequirementTable::placeOf(int row, const QString &code, const QString &naam)
{
    if (std::size_t(row) < FCommunities.size()) {
        const Community &c = FCommunities[std::size_t(row)];
        if (textAt(c.from, c.codeLength) == code)
            return row;
        // Another order than the factors read before.
        if (FPlaces.isEmpty())
            for (std::size_t i = 0; i < FCommunities.size(); ++i)
                FPlaces.insert(textAt(FCommunities[i].from, FCommunities[i].codeLength).toString(), int(i));
        const auto known = FPlaces.constFind(code);
        if (known != FPlaces.constEnd())
            return *known;
    }
    // A row after those of the factors read before: a place of its own.
    const int place = int(FCommunities.size());
    FCommunities.push_back({quint32(FTexts.size()), quint32(code.size()), quint32(naam.size())});
    FTexts += code;
    FTexts += naam;
    // Once made, the lookup stays complete.
    if (!FPlaces.isEmpty())
        FPlaces.insert(code, place);
    return place;
}

QStringView RequirementTable::textAt(quint32 from, quint32 length) const
{
    return QStringView(FTexts).sliced(qsizetype(from), qsizetype(length));
}

QString RequirementTable::code(int factor, int row) const
{
    const Community &c = FCommunities[std::size_t(at(factor).communities[std::size_t(row)])];
    return textAt(c.from, c.codeLength).toString();
}

QString RequirementTable::naam(int factor, int row) const
{
    const Community &c = FCommunities[std::size_t(at(factor).communities[std::size_t(row)])];
    return textAt(c.from + c.codeLength, c.naamLength).toString();
}

const QString &RequirementTable::klasse(int factor, int row, int k) const
{
    const Factor &f = at(factor);
    return f.texts[f.cells[std::size_t(row) * std::size_t(f.classes) + std::size_t(k)]];
}

const std::optional<RatingLook> &RequirementTable::look(int factor, int row, int k) const
{
    const Factor &f = at(factor);
    return f.looks[f.cells[std::size_t(row) * std::size_t(f.classes) + std::size_t(k)]];
}

// ---------------------------------------------------------------- the model

void RequirementGridModel::setContents(const RequirementGridFill &fill, std::vector<RequirementRow> rows, int rowCount)
{
    beginResetModel();
    FFill = fill;
    FFill.code = nullptr; // only the layout is kept
    FTable.reset();
    FRows = std::move(rows);
    FFilled = true;
    FRowCount = std::max(rowCount, int(FRows.size()) + 1);
    FColumns = AantalKlassen(fill.factor) + 2;
    FColoured = RequirementColoured(fill);
    endResetModel();
}

void RequirementGridModel::setContents(const RequirementGridFill &fill, std::shared_ptr<const RequirementTable> table,
                                       int rowCount)
{
    beginResetModel();
    FFill = fill;
    FFill.code = nullptr;
    FRows.clear();
    FRows.shrink_to_fit();
    FTable = std::move(table);
    FFilled = true;
    FRowCount = std::max(rowCount, dataRows() + 1);
    FColumns = AantalKlassen(fill.factor) + 2;
    FColoured = RequirementColoured(fill);
    endResetModel();
}

int RequirementGridModel::dataRows() const
{
    return FTable ? FTable->rowCount(FFill.factor) : int(FRows.size());
}

bool RequirementGridModel::commented(int row) const
{
    if (FTable)
        return FFill.factor == HerkomstWaterTab && FColumns > 2 && !FTable->klasse(FFill.factor, row - 1, FColumns - 3).isEmpty();
    return !FRows[std::size_t(row - 1)].comment.isEmpty();
}

QString RequirementGridModel::comment(int row) const
{
    // The explanation of the water origin also shows as the cell's comment.
    if (FTable)
        return FTable->klasse(FFill.factor, row - 1, FColumns - 3);
    return FRows[std::size_t(row - 1)].comment;
}

int RequirementGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FRowCount;
}

int RequirementGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FColumns;
}

QString RequirementGridModel::text(int row, int col) const
{
    if (!FFilled)
        return {};
    if (row == 0) {
        if (col == 0)
            return QStringLiteral(" code");
        if (col == 1)
            return QStringLiteral(" plantengemeenschap");
        return QLatin1Char(' ') + ParameterKoppen.at(std::size_t(FFill.factor))[std::size_t(col - 2)];
    }
    if (row > dataRows())
        return {};
    if (FTable) {
        if (col == 0)
            return FTable->code(FFill.factor, row - 1);
        if (col == 1)
            return FTable->naam(FFill.factor, row - 1);
        return FTable->klasse(FFill.factor, row - 1, col - 2);
    }
    const RequirementRow &r = FRows[std::size_t(row - 1)];
    if (col == 0)
        return r.code;
    if (col == 1)
        return r.naam;
    return col - 2 < r.klassen.size() ? r.klassen[col - 2] : QString();
}

QStringList RequirementGridModel::headings() const
{
    QStringList texts;
    for (int col = 0; col < FColumns; ++col)
        texts << text(0, col);
    return texts;
}

StringGrid::CellStyle RequirementGridModel::style(int row, int col) const
{
    if (row == 0) {
        StringGrid::CellStyle heading = RequirementCellStyle(QString(), 0, col, FColoured, FFill.overviewTab);
        heading.bold = 1;
        return heading;
    }
    std::optional<RatingLook> look;
    if (FTable) {
        if (col > 1 && FColoured)
            look = FFill.paintByNumber ? TypenRatingLook(text(row, col)) : FTable->look(FFill.factor, row - 1, col - 2);
        return RequirementCellStyle(row, col, FColoured, FFill.overviewTab, look);
    }
    const RequirementRow &r = FRows[std::size_t(row - 1)];
    if (col > 1 && FColoured) {
        const std::size_t k = std::size_t(col - 2);
        if (k < r.looks.size())
            look = r.looks[k];
        else if (r.looks.empty())
            look = FFill.paintByNumber ? TypenRatingLook(text(row, col)) : RatingLookOf(text(row, col));
    }
    return RequirementCellStyle(row, col, FColoured, FFill.overviewTab, look);
}

QVariant RequirementGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !FFilled)
        return {};
    const int row = index.row();
    const int col = index.column();
    // Rows after the data and empty class cells are plain white cells.
    if (row > dataRows())
        return {};
    const QString shown = text(row, col);
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return shown;
    if (row > 0 && col > 1 && shown.isEmpty())
        return {};
    switch (role) {
    case GridCommentRole:
    case Qt::ToolTipRole:
        return row > 0 && col == FColumns - 1 && commented(row) ? QVariant(comment(row)) : QVariant();
    case Qt::BackgroundRole: {
        const StringGrid::CellStyle s = style(row, col);
        return s.color.isValid() && !s.gradientFrom.isValid() ? QVariant(s.color) : QVariant();
    }
    case GridGradientFromRole:
    case GridGradientToRole:
    case GridGradientOrientationRole: {
        const StringGrid::CellStyle s = style(row, col);
        if (!s.gradientFrom.isValid() || !s.gradientTo.isValid())
            return {};
        if (role == GridGradientFromRole)
            return s.gradientFrom;
        if (role == GridGradientToRole)
            return s.gradientTo;
        return int(s.gradientOrientation);
    }
    case Qt::ForegroundRole: {
        const StringGrid::CellStyle s = style(row, col);
        return s.fontColor.isValid() ? QVariant(s.fontColor) : QVariant();
    }
    case Qt::FontRole: {
        const StringGrid::CellStyle s = style(row, col);
        if (s.bold < 0)
            return {};
        QFont f = FFont;
        f.setBold(s.bold > 0);
        return f;
    }
    case Qt::TextAlignmentRole:
        return int(style(row, col).alignment);
    default:
        return {};
    }
}

QVariant RequirementGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < FColumns) {
        // The caption of a merged heading belongs to both its columns.
        if (section > 2 && span(index(0, section - 1)).width() > 1)
            return text(0, section - 1);
        return text(0, section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RequirementGridModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QSize RequirementGridModel::span(const QModelIndex &index) const
{
    // Equal neighbouring captions (the classes a and b of one class) share
    // one heading.
    const int col = index.column();
    if (index.row() == 0 && col >= 2 && col + 1 < FColumns) {
        const auto &koppen = ParameterKoppen.at(std::size_t(FFill.factor));
        if (koppen[std::size_t(col - 2)] == koppen[std::size_t(col - 1)])
            return QSize(2, 1);
    }
    return QSize(1, 1);
}

void SetRequirementContents(ModelGrid *grid, RequirementGridModel *model, const RequirementGridFill &fill,
                            std::vector<RequirementRow> rows, int rowCount)
{
    // The row height before the rows: set afterwards, it would resize each of
    // them.
    grid->setDefaultRowHeight(RequirementRowHeight(fill));
    model->setContents(fill, std::move(rows), rowCount);
    LayOutRequirementGrid(grid, fill);
}

void LayOutRequirementGrid(ModelGrid *grid, const RequirementGridFill &fill)
{
    grid->setDefaultRowHeight(RequirementRowHeight(fill));
    grid->setRowHeight(0, RequirementHeaderHeight(fill));
    grid->setColWidth(0, fill.typen ? 50 : (fill.overview ? 55 : 0));
    grid->setColWidth(1, fill.overview ? 275 : 0);
    const int w = RequirementClassWidth(grid, fill);
    FitterOf(grid)->setFill(fill);
    for (int col = 2; col < grid->colCount(); ++col)
        grid->setColWidth(col, w);
}

int FillRequirementModel(ModelGrid *grid, RequirementGridModel *model, TQuery &q, const RequirementGridFill &fill,
                         const std::function<void(const OverzichtRij &)> &onRow)
{
    const int factor = fill.factor;
    const int n = AantalKlassen(factor);
    std::vector<RequirementRow> rows;
    // The few rating texts are kept once, not once per cell.
    QHash<QString, QString> texts;
    ReadOverzicht(q, factor, fill.naamGeving, fill.overview ? nullptr : fill.code, [&](const OverzichtRij &rij) {
        if (onRow)
            onRow(rij);
        RequirementRow row;
        row.code = rij.code;
        row.naam = rij.naam;
        row.klassen.reserve(n);
        for (int k = 0; k < n && k < rij.klassen.size(); ++k) {
            const QString &text = rij.klassen[k];
            auto known = texts.constFind(text);
            if (known == texts.constEnd())
                known = texts.insert(text, text);
            row.klassen << *known;
        }
        // The explanation of the water origin also shows as the cell's comment.
        if (factor == HerkomstWaterTab && !row.klassen.isEmpty())
            row.comment = row.klassen.last();
        rows.push_back(std::move(row));
    });
    const int r = int(rows.size());
    SetRequirementContents(grid, model, fill, std::move(rows), r + 2);
    return r;
}

int FillRequirementModel(ModelGrid *grid, RequirementGridModel *model, TQuery &q, const RequirementGridFill &fill,
                         const std::shared_ptr<RequirementTable> &table,
                         const std::function<void(const OverzichtRij &)> &onRow)
{
    if (!table->has(fill.factor, fill.naamGeving))
        table->read(q, fill.factor, fill.naamGeving, onRow);
    const int r = table->rowCount(fill.factor);
    grid->setDefaultRowHeight(RequirementRowHeight(fill));
    model->setContents(fill, std::shared_ptr<const RequirementTable>(table), r + 2);
    LayOutRequirementGrid(grid, fill);
    return r;
}
