#pragma once
// The class-rating grids of the function views: the header (captions with a
// leading blank, the merges of equal captions, heights and widths), the rows
// and the painting of a rating, by its text or by its number. Every build
// clears the grid's cells and merges first (the frozen panes included).

#include "common/Ratings.h"
#include "datamodules/PlantengemeenschappenData.h"
#include "widgets/StringGrid.h"

#include <QAbstractTableModel>
#include <QFont>

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ModelGrid;
class QTableView;
class TQuery;

// The overview's factor tab of the water origin: its class cells are not
// coloured and not centred.
constexpr int HerkomstWaterTab = 5;

// How one class-rating grid of the view is filled: the overview of all
// communities or the detail grid of one (code).
struct RequirementGridFill
{
    int factor = 0;
    bool overview = true;
    bool isOverviewGrid = true; // the overview grid itself (not a detail grid)
    int overviewTab = 0;        // the factor tab the overview shows
    TNaamGeving naamGeving = ngWetenschappelijk;
    const QString *code = nullptr; // the community of a detail grid
    bool paintByNumber = false;    // paint class cells by their number (TypenRatingLook), not their text
    bool typen = false;            // the target-type overview's sizes: code 50 wide, rows 18 high
};

// Rebuilds the grid as the view does (headers, merges, sizes, texts, colours,
// gradients, alignment, comments); onRow sees every row read. Returns the
// number of data rows.
int FillRequirementGrid(StringGrid *grid, TQuery &q, const RequirementGridFill &fill,
                        const std::function<void(const OverzichtRij &)> &onRow = {});

// The look of a cell of these grids by its text and place (what the view's
// colour, gradient and alignment callbacks decide): rating colours or
// gradients with silver text where coloured (every grid but the overview on
// its "Herkomst water" tab), normal font in the fixed columns' data rows,
// class columns centred while the overview's tab is below "Herkomst water"
// (the detail grids follow the overview's tab). The grid keeps the look per
// cell, so it is applied as the grid is filled.
StringGrid::CellStyle RequirementCellStyle(const QString &text, int row, int col, bool coloured, int overviewTab,
                                           bool byNumber = false);
// The same with the rating's look already known (none: the grid's own look).
StringGrid::CellStyle RequirementCellStyle(int row, int col, bool coloured, int overviewTab,
                                           const std::optional<RatingLook> &look);
// The colour of the text on a class cell of this look: the one place that
// chooses it.
QColor RequirementTextColour(const RatingLook &look);


// Clears the grid and sets the header of a factor with n class columns (" code",
// " plantengemeenschap", the captions, merges, heights, widths) as the
// requirement grids have it; the rows follow.
void BuildRequirementHeader(StringGrid *grid, const RequirementGridFill &fill, int rows);
// The width of each class column: the grid's width less the code and name
// columns and 20 for the scroll bar, shared by the classes; in the overview at
// least the width of the captions' longest word (up to a short one). The
// target-type overview divides its whole width. The header build keeps the
// class columns at this width as the grid changes size.
int RequirementClassWidth(const QTableView *grid, const RequirementGridFill &fill);
// The width of each class column as the grid lays them out. The detail grids
// of one community give every column at least what its heading needs where
// the equal share would cut one (the rest of the room shared equally); where
// the room holds less than all of them, the narrower headings keep what they
// need and the widest share the rest. The other grids give every column
// RequirementClassWidth.
std::vector<int> RequirementClassWidths(const QTableView *grid, const RequirementGridFill &fill);
// What each class column of a factor needs to show its heading whole in the
// grid's bold font at the heading row's height (a word that does not fit
// goes to the next line), the cell's margins included; a merged heading's
// need is shared by its columns.
std::vector<int> RequirementHeadingWidths(const QTableView *grid, const RequirementGridFill &fill);
// The width a detail grid of the factor needs so that none of its headings
// is cut.
int RequirementDetailGridWidth(const QTableView *grid, int factor);
// Whether the class cells of the grid are painted; the heights of its header
// row and of the other rows.
bool RequirementColoured(const RequirementGridFill &fill);
int RequirementHeaderHeight(const RequirementGridFill &fill);
int RequirementRowHeight(const RequirementGridFill &fill);

// One data row of a requirement grid: code, name and the texts of the class
// columns.
struct RequirementRow
{
    QString code;
    QString naam;
    QStringList klassen;
    // The look of each class cell when it is known beforehand (the target
    // types paint by the rating's number); empty: by the rating's text.
    std::vector<std::optional<RatingLook>> looks;
    QString comment; // on the last class cell ("Herkomst water": the explanation)
};

// The overview of all communities, each factor read from the database once
// and kept compactly: the code and name of every community once for all
// factors, and each class cell as the number of its text among the factor's
// distinct texts (a few ratings), whose looks are worked out once. A factor
// tab shows what is kept instead of reading the rows again; the table belongs
// to one database and one naming (the view is built anew when either changes).
class RequirementTable
{
public:
    // Whether the rows of the factor have been read in this naming.
    bool has(int factor, TNaamGeving naamGeving) const;
    // Reads the rows of the factor (all communities); onRow sees every row
    // read. A read in another naming first forgets every factor read before.
    void read(TQuery &q, int factor, TNaamGeving naamGeving, const std::function<void(const OverzichtRij &)> &onRow = {});

    int rowCount(int factor) const;
    QString code(int factor, int row) const;
    QString naam(int factor, int row) const;
    // The text of class k of a row, and its look as a rating (none: not a
    // rating, the grid's own look).
    const QString &klasse(int factor, int row, int k) const;
    const std::optional<RatingLook> &look(int factor, int row, int k) const;

private:
    struct Factor
    {
        bool read = false;
        int classes = 0;
        std::vector<int> communities; // per row: its place in FCommunities
        std::vector<quint32> cells;   // per row, per class: its place in texts
        QStringList texts;
        std::vector<std::optional<RatingLook>> looks; // per text
    };
    const Factor &at(int factor) const { return FFactors[std::size_t(factor)]; }
    bool has(int factor) const;

    std::vector<Factor> FFactors;
    // Where a row's community is: the factors read so far list the same
    // communities in the same order, so the place of a factor's row is its
    // number unless its code says otherwise (then the codes are looked up).
    int placeOf(int row, const QString &code, const QString &naam);
    QStringView textAt(quint32 from, quint32 length) const;

    // Code and name of every community, kept in one text.
    struct Community
    {
        quint32 from = 0;
        quint32 codeLength = 0;
        quint32 naamLength = 0;
    };
    std::vector<Community> FCommunities;
    QString FTexts;
    QHash<QString, int> FPlaces; // code: its place in FCommunities, made when needed
    TNaamGeving FNaamGeving = ngWetenschappelijk;
};

// The cells of a requirement grid (the plant-community overview or the
// target-type overview) as a model: row 0 holds the headings (" code",
// " plantengemeenschap", the captions of the factor, equal neighbours merged
// through span()), then one row per community or member, then empty rows up
// to the row count. Every cell gives its text, fill (colour or the gradient
// roles), text colour, font, alignment and comment through its roles, by the
// rules of RequirementCellStyle; nothing is kept per cell.
class RequirementGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RequirementGridModel(QObject *parent = nullptr);

    // The font of the grid (the headings are its bold form).
    void setFont(const QFont &font) { FFont = font; }
    // New contents in one reset: the header of the fill's factor, the rows,
    // and empty rows after them up to rowCount rows in all (header included).
    void setContents(const RequirementGridFill &fill, std::vector<RequirementRow> rows, int rowCount);
    // New contents from the table of all communities (the fill's factor, read
    // into it beforehand), rating cells painted by their text.
    void setContents(const RequirementGridFill &fill, std::shared_ptr<const RequirementTable> table, int rowCount);
    const RequirementGridFill &fill() const { return FFill; }
    const std::vector<RequirementRow> &rows() const { return FRows; }
    // The texts of the heading row as shown (with their leading blanks).
    QStringList headings() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The heading of a column (a merged caption for each of its columns).
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QSize span(const QModelIndex &index) const override;

private:
    QString text(int row, int col) const;
    StringGrid::CellStyle style(int row, int col) const;
    int dataRows() const;
    bool commented(int row) const;
    QString comment(int row) const;

    RequirementGridFill FFill;
    std::vector<RequirementRow> FRows;
    std::shared_ptr<const RequirementTable> FTable; // when set, the rows come from it
    bool FFilled = false; // two empty rows and columns until the first contents
    int FRowCount = 2;
    int FColumns = 2;
    bool FColoured = true;
    QFont FFont;
};

// Reads the rows of the fill's factor (all communities of the overview) into
// the model and lays the grid out as BuildRequirementHeader does; onRow sees
// every row read. Returns the number of data rows.
int FillRequirementModel(ModelGrid *grid, RequirementGridModel *model, TQuery &q, const RequirementGridFill &fill,
                         const std::function<void(const OverzichtRij &)> &onRow = {});
// The same for the overview of all communities from the table, which reads the
// fill's factor from the database only when it has not read it before.
int FillRequirementModel(ModelGrid *grid, RequirementGridModel *model, TQuery &q, const RequirementGridFill &fill,
                         const std::shared_ptr<RequirementTable> &table,
                         const std::function<void(const OverzichtRij &)> &onRow = {});
// New contents of a requirement grid over the model, laid out for its fill.
void SetRequirementContents(ModelGrid *grid, RequirementGridModel *model, const RequirementGridFill &fill,
                            std::vector<RequirementRow> rows, int rowCount);
// Lays a requirement grid over the model out for its fill: heights, the
// widths of code, name and class columns.
void LayOutRequirementGrid(ModelGrid *grid, const RequirementGridFill &fill);
