#pragma once
// The plant-community view: the overview of all plant communities per
// qualitative factor ("Overzicht") and everything known of one community
// ("Details"): class ratings, remarks, water origin, the three requirement
// curves and the soil-dependent GLG chart. Stores settings per community and
// exports the boundary conditions of all communities.

#include "Frames/FunctionsFrame.h"
#include "Frames/RequirementGrid.h"
#include "datamodules/PlantengemeenschappenData.h"
#include "widgets/ModelGrid.h"
#include "widgets/StringGrid.h"

#include <functional>
#include <vector>

class Chart;
class KaartPage;
class QGroupBox;
class QPlainTextEdit;
class QTabBar;
class WrapTabBar;
class QTabWidget;
class QTimer;

class TQuery;

class TframePlantengemeenschappen : public TframeFunctions
{
    Q_OBJECT
public:
    TframePlantengemeenschappen(QWidget *aOwner, const TViewContext &context);
    ~TframePlantengemeenschappen() override;

    // Event handlers (each runs inside the error reporter's guard when the
    // user triggers it; tests call them directly).
    void cmxItemsChange();
    void cmxTextuurklassenEnBodemtypenChange();
    void cmxWeerstationChange();
    void TabControlParametersChange();
    void TimerTimer();
    void FrameResize();
    void PageControlChange();
    void btnExportClick();
    void btnSaveClick();
    // The current row of the overview moved (a click, an arrow key): its
    // community becomes the chosen one.
    void GridOverzichtRowChange();

    // Rebuilds a grid for a factor: all communities (the overview, GridOverzicht)
    // or FSyntaxon only (a detail grid).
    void FillParameterGrid(QTableView *grid, int factor, bool overview);
    static int ParameterClassCount(int factor);
    void SelectItemRow();
    void LoadInstellingen();
    void StoreInstellingen();
    void ExportPlantengemeenschappen();
    void ExportDbf();
    void ExportXls();
    static double ExportValue(double x);

    // Details page.
    void RefreshDetails();
    void UpdateAddiLabels();
    void LoadHerkomstWater();
    void LoadBreakpoints(Chart *chart, const QString &prefix, double min, double max);
    void DrawData(Chart *chart, int i, double min, double max);
    void BuildGLGDroogtestress();
    void UpdateGLGTitle();

    // Where the user is: the community, the page and the factor tab.
    TViewPlace Place() const override;
    void RestorePlace(const TViewPlace &place) override;

    QString Syntaxon() const { return FSyntaxon; }
    // The breakpoints of the three curves as last read for the details page
    // (rows a1, b1, b2, a2 whatever the order the charts draw them in).
    const TDataArray &curveGVG() const { return FCurveGVG; }
    const TDataArray &curveGLG() const { return FCurveGLG; }
    const TDataArray &curveDroogtestress() const { return FCurveDroogtestress; }
    // The converted drought-stress curve of the soil-dependent chart.
    const TDataArray &curveGLGDroogtestress() const { return FConverted; }

    // The entries of the item list: code and name, in list order.
    std::vector<ItemEntry> ItemEntries() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildOverzichtPage();
    void BuildDetailsPage();
    // The parts of the details page.
    void BuildDetailCharts(QHBoxLayout *upper);
    void BuildDetailRequirements(QHBoxLayout *upper);
    void BuildDetailSoilLimits(QVBoxLayout *page);
    StringGrid *MakeDetailGrid(const char *name);
    bool SoilChosen() const;
    // The width the requirement grids' panel needs to show every heading whole.
    int RequirementsWidth() const;
    int OverzichtTab() const;

    QString FSyntaxon;
    TDataArray FCurveGVG;
    TDataArray FCurveGLG;
    TDataArray FCurveDroogtestress;
    TDataArray FConverted;
    bool FInResize = false;
    bool FFilling = false; // the overview is being built or follows the list

    QTabWidget *PageControl = nullptr;
    KaartPage *Kaart = nullptr; // the page "Kaart"
    QWidget *TabSheetOverzicht = nullptr;
    WrapTabBar *TabControlParameters = nullptr;
    RequirementGridModel *FOverzichtModel = nullptr;
    // The overview's rows of every factor shown so far (this view's database
    // and naming; a new database or naming builds the view anew).
    std::shared_ptr<RequirementTable> FOverzichtTabel = std::make_shared<RequirementTable>();
    ModelGrid *GridOverzicht = nullptr;
    QWidget *TabSheetDetails = nullptr;
    QTimer *Timer = nullptr;

    // Details page.
    QWidget *panelUpper = nullptr;
    QWidget *panelDroogtestress = nullptr;
    QGroupBox *RzGroupBox1 = nullptr;
    QLabel *RzLabel8 = nullptr;
    QComboBox *cmxTextuurklassenEnBodemtypen = nullptr;
    QLabel *RzLabel7 = nullptr;
    QComboBox *cmxWeerstation = nullptr;
    Chart *ChartGLGDroogtestress = nullptr;
    QWidget *panelLeft = nullptr;
    QWidget *panelTop = nullptr;
    Chart *ChartGVG = nullptr;
    QWidget *panelMiddle = nullptr;
    Chart *ChartGLGAeratie = nullptr;
    QWidget *RzPanel7 = nullptr;
    Chart *ChartDroogtestress = nullptr;
    QWidget *RzPanel6 = nullptr;
    QLabel *lblZuurgraad = nullptr;
    StringGrid *GridZuurgraad = nullptr;
    QLabel *RzLabel4 = nullptr;
    StringGrid *GridVoedselrijkdom = nullptr;
    QLabel *RzLabel9 = nullptr;
    StringGrid *GridVocht = nullptr;
    QLabel *lblVochtAddi = nullptr;
    QLabel *RzLabel5 = nullptr;
    StringGrid *GridOverstromingstolerantie = nullptr;
    QLabel *lblOverstromingstolerantieAddi = nullptr;
    QLabel *RzLabel6 = nullptr;
    QPlainTextEdit *edtHerkomstWater = nullptr;
};
