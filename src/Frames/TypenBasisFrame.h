#pragma once
// The common base of the target-type views. A target type is a weighted set of
// plant communities: the view lists the members of the type chosen in the type
// list with their weights and legend colours, lets the user change a weight,
// and combines the members' requirements by those weights, on the qualitative
// page into one overview grid per factor and on the quantitative page into
// combined requirement curves. The bottom bar stores the settings of a type,
// exports every type of the list and adds the shown type to the own types.
//
// The variants (one per kind of type) settle where the list comes from and
// how the members are read: they fill cmxItems and override
// LoadPlantengemeenschappen, which ends in RefreshResults.

#include "Frames/FunctionsFrame.h"
#include "common/TypenCurves.h"
#include "common/TypenFunctions.h"
#include "datamodules/DoeltypenData.h"
#include "datamodules/TypenExport.h"

#include <functional>

#include <QStringList>

#include <vector>

class LedenGridModel;
class ModelGrid;
class QAction;
class QButtonGroup;
class QSplitter;
class QGroupBox;
class QTabBar;
class WrapTabBar;
class QTabWidget;
class RequirementGridModel;
class TypenGrafieken;
class KaartPage;

class TframeTypenBasis : public TframeFunctions
{
    Q_OBJECT
public:
    TframeTypenBasis(QWidget *aOwner, const TViewContext &context, TTypenSoort soort);
    ~TframeTypenBasis() override;

    // Reads the members of the chosen type into the members grid, FSyntaxa
    // and FSyntaxons, then runs RefreshResults. The base reads nothing.
    virtual void LoadPlantengemeenschappen();

    static TColor LegendaKleur(int n);
    // Collects the weights of the members grid, then rebuilds the page shown:
    // the overview or the charts. An error of the builder is reported with
    // the page's message; the view goes on.
    void RefreshResults();
    void CollectWeegwaarden();
    int FindWeegwaarde(const QString &code) const;
    int FindKleur(const QString &code) const;
    // The member codes, each between single quotes, separated by commas, for
    // reading only: the statements bind the codes.
    QString SyntaxaInList() const;
    void FillWeegwaardeKeuze();

    // Event handlers (each runs inside the error reporter's guard when the
    // user triggers it).
    void cmxItemsChange();
    void ChangeComboGrid();
    void rdgOmgrenzingClick();
    void TabControlParametersChange();
    void PageControlChange();
    void FrameResize();
    virtual void btnExportClick();
    // The export of the shown type alone (the Export button's menu).
    virtual void btnExportTypeClick();
    void btnSaveClick();
    void btnToevoegenClick();

    // The qualitative overview of the chosen factor tab.
    void BuildOverzicht();
    // The charts of the quantitative page: the curves of the members with
    // the weights of the grid, combined by the rule "Omgrenzing" shows, and
    // converted for the soil unit and station the boxes show.
    virtual void BuildCharts();
    // Redraws the two soil-dependent charts for the members of the last build.
    void BuildGLGDroogtestress();
    void cmxTextuurklassenEnBodemtypenChange();
    void cmxWeerstationChange();
    // What the charts show now.
    const TypenCurven &Curven() const { return FCurven; }

    // Settings, export and adding to the own types.
    void LoadInstellingen();
    void StoreInstellingen();
    // Asks for a file and exports every type of the list.
    void ExportTypes();
    // Asks for a file (offered under the type's code) and exports the shown
    // type alone, with the weights and choices the view shows.
    void ExportShownType();
    // The two exports of every type of the list, each type with its stored
    // settings, the others with the choices the controls show; the report
    // names the types that could not be computed.
    TypenExportVerslag ExportDbf(const std::function<void(int)> &progress);
    TypenExportVerslag ExportXls(const std::function<void(int)> &progress);
    // The choices the controls show; and with every type's stored settings.
    TypenExportInput ExportInput() const;
    TypenExportInput ExportInputMetInstellingen();
    // Whether an export is running.
    bool Exporting() const { return FExporting; }
    void AddToEigenTypen();

    // Where the user is: the type, the page and the factor tab.
    TViewPlace Place() const override;
    void RestorePlace(const TViewPlace &place) override;

    // Read access for tests and callers.
    TTypenSoort Soort() const { return FSoort; }
    TDoeltype DoelType() const { return FDoelType; }
    const QStringList &Syntaxa() const { return FSyntaxa; }
    const QStringList &WeightedSyntaxa() const { return FWeightedSyntaxa; }
    const TSyntaxonWeegwaardeList &Weegwaarden() const { return FWeegwaarden; }
    // The members as last read (code, name, weight, colour, GLG flags).
    const std::vector<TypeLid> &Leden() const { return FLeden; }
    // The type code of the chosen entry (for own types: its shown name).
    QString TypeCode() const;
    // The rule "Omgrenzing" shows: 0 "Buitengrenzen", 1 "Gemiddelden".
    int OmgrenzingIndex() const;
    void SetOmgrenzingIndex(int index);
    // The members grid as rows of texts: colour, code, name, weight.
    QList<LidCellen> LedenRijen() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Divides the grid's width over the class columns of the overview.
    void FitOverzichtColumns();

    // Fills cmxItems from the list of the view's kind and chooses the first
    // entry; false when the list is empty.
    bool LoadItems();
    // What the variants' LoadPlantengemeenschappen share: reads the members
    // of the chosen type (q: the query of the list's database), fills the
    // members grid, FSyntaxa and FSyntaxons, and refreshes. With toClipboard
    // the member statement goes to CopyToClipboard first.
    void ReadLeden(TQuery &q, bool toClipboard);
    // Sets the look of the members grid for the chosen factor tab (swatches,
    // alignment).
    void ApplyLedenLook();
    bool KwalitatiefActief() const;
    void ExporteerNaarBestand(bool alleenGetoond);
    // Why the overview or the charts are empty, said in a label.
    QString LeegTekst(TypenCurvenStatus status) const;
    void ZegLeeg(QLabel *label, TypenCurvenStatus status) const;
    // What the view says when no type is chosen (its list is empty).
    virtual QString GeenTypeMelding() const;
    void RestoreLedenHoogte();
    void StoreLedenHoogte();
    // The chosen soil unit with the functions of the station the box shows
    // (loaded when another station's are); none when no soil unit is chosen.
    Bodemkeuze GekozenBodem();

    TTypenSoort FSoort;
    TDoeltype FDoelType = dtVoorgedefinieerd;
    QStringList FSyntaxa;
    QStringList FWeightedSyntaxa;
    std::vector<TypeLid> FLeden;

    QSplitter *SplitterLeden = nullptr;
    QWidget *RzPanel4 = nullptr;
    LedenGridModel *FLedenModel = nullptr;
    ModelGrid *GridPlantengemeenschappen = nullptr;
    QGroupBox *rdgOmgrenzing = nullptr;
    QButtonGroup *FOmgrenzingKnoppen = nullptr;
    QWidget *RzPanel5 = nullptr;
    QTabWidget *PageControl = nullptr;
    QWidget *TabSheetKwalitatief = nullptr;
    WrapTabBar *TabControlParameters = nullptr;
    RequirementGridModel *FOverzichtModel = nullptr;
    ModelGrid *GridOverzicht = nullptr;
    QLabel *lblOverzichtLeeg = nullptr;
    QWidget *TabSheetKwantitatief = nullptr;
    QWidget *panelStippellijnen = nullptr;
    // The soil unit and weather station of the soil-dependent curves.
    QComboBox *cmxTextuurklassenEnBodemtypen = nullptr;
    QComboBox *cmxWeerstation = nullptr;
    TypenGrafieken *Grafieken = nullptr;
    QAction *actExportLijst = nullptr;
    QAction *actExportType = nullptr;
    KaartPage *Kaart = nullptr; // the page "Kaart"

private:
    // The parts the constructor builds, and the wiring of the handlers.
    void BuildMembersBand();
    void BuildPages();
    void BuildQualitativePage();
    void BuildQuantitativePage();
    void BuildDashLegend();
    void ConnectHandlers();
    TSyntaxonWeegwaardeList FWeegwaarden;
    WeegwaardenIndex FWeegwaardenIndex; // FWeegwaarden by code, rebuilt with it
    // The members, rule and curves of the last chart build.
    std::vector<TypeLid> FGrafiekLeden;
    Omgrenzing FGrafiekRegel = Omgrenzing::Gemiddelden;
    TypenCurven FCurven;
    int FLastPage = 0;
    bool FExporting = false;
    bool FLedenHoogteGezet = false;
};
