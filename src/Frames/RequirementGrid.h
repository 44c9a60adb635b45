#pragma once
// The class-rating grids of the function views: the header (captions with a
// leading blank, the merges of equal captions, heights and widths), the rows
// and the painting of a rating, by its text or by its number. Every build
// clears the grid's cells and merges first (the frozen panes included).

#include "datamodules/PlantengemeenschappenData.h"
#include "widgets/StringGrid.h"

#include <functional>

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


// Clears the grid and sets the header of a factor with n class columns (" code",
// " plantengemeenschap", the captions, merges, heights, widths) as the
// requirement grids have it; the rows follow.
void BuildRequirementHeader(StringGrid *grid, const RequirementGridFill &fill, int rows);
// The width of each class column: the grid's width less the code and name
// columns and 20 for the scroll bar, shared by the classes; in the overview at
// least the width of the captions' longest word (up to a short one). The
// target-type overview divides its whole width. The header build keeps the
// class columns at this width as the grid changes size.
int RequirementClassWidth(const StringGrid *grid, const RequirementGridFill &fill);
// Whether the class cells of the grid are painted; the heights of its header
// row and of the other rows.
bool RequirementColoured(const RequirementGridFill &fill);
int RequirementHeaderHeight(const RequirementGridFill &fill);
int RequirementRowHeight(const RequirementGridFill &fill);
