#pragma once
// The common base of the function views (plant communities and target types):
// the item selector at the top; the settings, export and add buttons, the
// seepage and flooding selectors and the colour legend at the bottom; the
// reference lists (reproduction functions, soil units, plant communities); the
// breakpoint store and the conversion of drought-stress curves into GLG curves.

#include "common/Curves.h"
#include "common/KorvelindFunctions.h"
#include "Frames/ViewContext.h"
#include "widgets/ErrorReporter.h"

#include <QAbstractItemView>
#include <QFont>
#include <QFrame>
#include <QString>

class Chart;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QTabBar;
class WrapTabBar;
class QToolButton;
class QVBoxLayout;
class ModelGrid;
class QTableView;
class StringGrid;
class TmodDbAcces;

// A legend panel: a rounded flat box in one colour or a vertical two-colour
// gradient, with its caption centred.
class TLegendPanel : public QFrame
{
    Q_OBJECT
public:
    TLegendPanel(const QString &caption, QWidget *parent = nullptr);
    QString caption() const { return FCaption; }
    void setColor(TColor color);
    void setGradient(TColor from, TColor to);
    TColor color() const { return FFrom; }
    bool hasGradient() const { return FGradient; }
    TColor gradientFrom() const { return FFrom; }
    TColor gradientTo() const { return FTo; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString FCaption;
    TColor FFrom = clWhite;
    TColor FTo = clWhite;
    bool FGradient = false;
};

// The file-save dialog of the function views. The filter index counts from 1:
// 1 chooses the dBase export, 2 and 3 the Excel export.
struct TSaveDialog
{
    QString Filter = QStringLiteral("Hydrologische randvoorwaarden (*.dbf)|*.dbf|"
                                    "Abiotische randvoorwaarden (*.xls)|*.xls|"
                                    "Abiotische randvoorwaarden (*.xlsx)|*.xlsx");
    QString DefaultExt = QStringLiteral("dbf");
    // The file name offered (without folder); empty offers none.
    QString SuggestedName;
    QString FileName;
    int FilterIndex = 1;

    // Asks for the file; false when the user cancels. The dialog opens in the
    // folder last used by any save dialog of the program (kept across
    // starts), at first in the documents folder.
    bool Execute(QWidget *parent);
};

class TframeFunctions : public QFrame, public TPlaceKeeper
{
    Q_OBJECT
    friend class TypenGrafieken; // the target-type charts share the chart look
public:
    TframeFunctions(QWidget *aOwner, const TViewContext &context);
    ~TframeFunctions() override;

    // Empties FReprofuncties and fills it with the functions of the station.
    void LoadReprofuncties(const QString &station);
    // Empties FBodems, reloads the functions of the station and the soil units;
    // fills the box (text: name, value: code; nothing chosen) when it is empty.
    void LoadBodems(QComboBox *box, const QString &station);
    TReproFunctie *FindReprofunctie(int id) const;
    TBodem *FindBodem(const QString &id) const;
    // Raises EAssertionFailed when the code is not in FSyntaxons.
    TSyntaxon *FindSyntaxon(const QString &code) const;
    static double ReproValue(double m, double b, double c, double days);
    void ResetData();
    // Converts the first n of the drought-stress curves (the arrays as a
    // chart draws them) for the function into DataTot (one array per curve);
    // Data holds the last result.
    void ComputeCurve(const TChartArray &curves, int n, const TReproFunctie *reprofunctie);
    // The same for the first n series of a chart.
    void ComputeCurve(Chart *chart, int n, const TReproFunctie *reprofunctie);

    // The stored settings of an item put into the selectors: soil, station,
    // seepage and flooding; boundary receives the stored boundary choice
    // (Buitengrenzen or Gemiddelden) for views that offer one. With
    // keepWhenNone an item without stored settings changes nothing. Returns
    // whether settings were stored.
    bool LoadInstellingen(const QString &code, QComboBox *soil, QComboBox *station, int *boundary = nullptr,
                          bool keepWhenNone = false);
    // Stores the selectors' choices for the item with the view's boundary
    // choice (-1: the view has none; 1 is stored) and says in the status bar
    // what it stored; nothing for an empty code. EDatabaseError when it fails.
    void StoreInstellingen(const QString &code, QComboBox *soil, QComboBox *station, int boundary);
    // What the status bar says after an export of count subjects (their word
    // in the plural) to the file.
    static QString ExportGereedTekst(int count, const QString &what, const QString &fileName);
    // What the status bar says after storing: the code and each choice.
    static QString InstellingenBewaardTekst(const QString &code, const QString &soil, const QString &station,
                                            int boundary, const QString &kwel, const QString &overstroming);

    // Read access for the views' callers and tests.
    const TDataArray &data() const { return Data; }
    const TChartArray &dataTot() const { return DataTot; }
    const TReproFunctieList &reprofuncties() const { return FReprofuncties; }
    const TBodemList &bodems() const { return FBodems; }
    const TSyntaxonList &syntaxons() const { return FSyntaxons; }
    // The station whose functions were loaded last.
    QString loadedStation() const { return FLoadedStation; }

    // The value (code) of an entry of a list box that carries values, and of
    // its chosen entry (empty when none is chosen).
    static QString ItemValue(const QComboBox *box, int index);
    static QString SelectedValue(const QComboBox *box);
    static void AddItem(QComboBox *box, const QString &text, const QString &value);
    // Replaces the entries of box by texts with their values, in one step
    // where the box allows it; nothing is chosen after.
    static void SetItems(QComboBox *box, const QStringList &texts, const QStringList &values);
    // A soil unit as its list shows it: code, a dash and name.
    static QString BodemTekst(const TBodem &bodem);
    // The soil-unit list (cmxTextuurklassenEnBodemtypen) of both views.
    static QComboBox *MakeBodemList(QWidget *parent);

    // The data module of the context; EDatabaseError when there is none.
    TmodDbAcces &DB() const;
    const TViewContext &Context() const { return FContext; }

protected:
    void showEvent(QShowEvent *event) override;
    // Tab runs from the item selector through the view's content to the lower bar.
    void ArrangeTabOrder();

    // The look the function views share: the grid font, compact charts, white
    // borderless grids and a requirement-curve chart with one blue series.
    static QFont GridFont();
    static void TuneChart(Chart *chart, double tickInterval);
    static void StyleGrid(QTableView *grid);
    // After a page of the view was shown: the layouts it invalidated and the
    // paint requests Qt posts for the widgets it showed are dealt with now,
    // so that the page is laid out and painted once, not again after its
    // first paint.
    static void SettleShownPage();
    // The factor tab bar above a requirement overview (TabControlParameters):
    // one flat tab a factor, the first one chosen.
    static WrapTabBar *MakeFactorTabBar(QWidget *parent);
    // The requirement overview grid (GridOverzicht): two frozen columns and a
    // frozen header row over the model. The selection is set before the panes
    // are frozen, so that the frozen panes select as the grid does.
    static ModelGrid *MakeOverviewGrid(QWidget *parent, QAbstractItemView::SelectionBehavior behavior,
                                       QAbstractItemView::SelectionMode mode, QAbstractItemModel *model);
    static Chart *MakeCurveChart(QWidget *parent, const char *name, const char *seriesName,
                                 const QString &bottomTitle, double min, double max, double tickInterval);
    // A slot that runs a handler the way the user's events run: what it
    // throws is shown and logged (ErrorReporter), the view goes on.
    template <class F>
    static auto Guarded(const char *where, F fn)
    {
        return [where, fn](auto &&...) { ErrorReporter::guard(fn, QLatin1String(where)); };
    }

    TDataArray Data;
    TChartArray DataTot;
    TSyntaxonList FSyntaxons;
    std::vector<TColor> FColours;

    // Upper bar.
    QWidget *RzPanel1 = nullptr;
    QLabel *lblItem = nullptr;
    QComboBox *cmxItems = nullptr;
    // Lower bar.
    QWidget *RzPanel2 = nullptr;
    QHBoxLayout *FLowerBar = nullptr;  // derived views add their widgets here
    QHBoxLayout *FLegendBar = nullptr; // right part: the legend panels
    QToolButton *btnSave = nullptr;
    QToolButton *btnExport = nullptr;
    QToolButton *btnToevoegen = nullptr;
    QLabel *RzLabel1 = nullptr;
    QComboBox *cmxKwel = nullptr;
    QLabel *RzLabel2 = nullptr;
    QComboBox *cmxOverstromingsafhankelijkheid = nullptr;
    TLegendPanel *panelOptimaal = nullptr;
    TLegendPanel *panelSuboptimaal = nullptr;
    TLegendPanel *panelBovengrond = nullptr;
    TLegendPanel *panelOndergrond = nullptr;
    // The rest, where the derived views put their page control.
    QWidget *RzPanel3 = nullptr;
    QVBoxLayout *FContent = nullptr;

    TSaveDialog SaveDialog;

private:
    // The parts the constructor builds, top to bottom.
    void BuildUpperBar(QVBoxLayout *layout);
    void BuildContentPanel(QVBoxLayout *layout);
    void BuildLowerBar(QVBoxLayout *layout);
    void BuildLowerBarButtons();
    void BuildLowerBarSelectors();
    void BuildLowerBarLegend();
    TViewContext FContext;
    TReproFunctieList FReprofuncties;
    TBodemList FBodems;
    QString FLoadedStation;
};
