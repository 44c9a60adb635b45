#include "RequirementGrid.h"

#include "common/KorvelindFunctions.h"
#include "common/Ratings.h"
#include "common/TypenFunctions.h"

#include <QEvent>

#include <algorithm>

namespace {

constexpr int OverzichtStartRijen = 500;

// The width the longest word of the captions needs in the header's bold font
// (narrower class columns would cut words such as "neutraal" or "basisch"),
// but no more than a word of that length: the longest words ("droogvallend")
// would leave room for only one class in a small window; they show whole as
// the cell's tooltip.
int WidestCaptionWord(const StringGrid *grid, int factor)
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

// Lays the class columns of a requirement grid out again whenever the grid
// changes size, by the rule of its build, so that a maximised window uses its
// width and a restored one needs no scrolling it did not need before.
class ClassColumnFitter : public QObject
{
public:
    explicit ClassColumnFitter(StringGrid *grid) : QObject(grid), FGrid(grid)
    {
        setObjectName(QStringLiteral("RequirementColumnFitter"));
        grid->installEventFilter(this);
    }
    void setFill(const RequirementGridFill &fill)
    {
        FFill = fill;
        FFill.code = nullptr; // only the layout is kept
        FActive = true;
    }
    void fit()
    {
        const int n = AantalKlassen(FFill.factor);
        if (!FActive || FGrid->columnCount() < n + 2)
            return;
        const int w = RequirementClassWidth(FGrid, FFill);
        for (int col = 2; col < n + 2; ++col)
            if (FGrid->colWidth(col) != w)
                FGrid->setColWidth(col, w);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == FGrid && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    StringGrid *FGrid;
    RequirementGridFill FFill;
    bool FActive = false;
};

ClassColumnFitter *FitterOf(StringGrid *grid)
{
    // Only this unit makes children of that name.
    QObject *fitter = grid->findChild<QObject *>(QStringLiteral("RequirementColumnFitter"), Qt::FindDirectChildrenOnly);
    return fitter ? static_cast<ClassColumnFitter *>(fitter) : new ClassColumnFitter(grid);
}

} // namespace

int RequirementClassWidth(const StringGrid *grid, const RequirementGridFill &fill)
{
    // The room beside the code and name columns, less 20 for the scroll bar,
    // shared by the classes. The overview scrolls sideways rather than cut its
    // captions' words; the detail grids have no scroll bar and keep to their
    // width (a cut caption shows whole as the cell's tooltip).
    const int n = std::max(1, AantalKlassen(fill.factor));
    const int rest = grid->width() - grid->colWidth(0) - grid->colWidth(1);
    if (fill.typen)
        // The target-type overview divides the whole width; its two texts of
        // the water origin share it less a margin.
        return std::max(0, fill.factor == HerkomstWaterTab ? (rest - 10) / 2 : rest / n);
    const int w = std::max(0, (rest - 20) / n);
    return fill.overview ? std::max(w, WidestCaptionWord(grid, fill.factor)) : w;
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
    const int w = RequirementClassWidth(grid, fill);
    FitterOf(grid)->setFill(fill);
    for (int k = 0; k < n; ++k) {
        grid->setCell(k + 2, 0, QLatin1Char(' ') + koppen[std::size_t(k)]);
        grid->setColWidth(k + 2, w);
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
    StringGrid::CellStyle style;
    if (col > 1 && row > 0 && coloured) {
        if (const auto look = byNumber ? TypenRatingLook(text) : RatingLookOf(text)) {
            if (look->gradient) {
                style.gradientFrom = toQColor(look->gradientFrom);
                style.gradientTo = toQColor(look->gradientTo);
                style.gradientOrientation = Qt::Vertical;
            } else {
                style.color = toQColor(look->brush);
            }
            style.fontColor = toQColor(look->font);
        }
    }
    // The fixed columns' data rows are not bold.
    if (col <= 1 && row > 0)
        style.bold = 0;
    // Class columns are centred except on the "Herkomst water" tab.
    if (col > 1 && overviewTab < HerkomstWaterTab)
        style.alignment = Qt::AlignCenter;
    return style;
}

