#pragma once
// The editor of the user's own target types: pick a stored type or start a new
// one, give it a code and a name, choose its plant communities with their
// weights in the grid, and save or delete it.

#include "Frames/ViewContext.h"
#include "common/EigenDoeltypen.h"
#include "datamodules/EigenTypeHerstel.h"

#include <QFrame>
#include <QStringList>

#include <optional>

class QAction;
class QActionGroup;
class QComboBox;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class StringGrid;
class TmodDbAcces;

class TframeNatuurdoeltypenSamenstellen : public QFrame, public TClosingGuard
{
    Q_OBJECT
public:
    // Reads the plant communities and the stored types through the context's
    // data module, the names as the context's naming preference says.
    TframeNatuurdoeltypenSamenstellen(QWidget *aOwner, const TViewContext &context);
    ~TframeNatuurdoeltypenSamenstellen() override;

    // Grid columns.
    static constexpr int KolomNummer = 0;
    static constexpr int KolomPlantengemeenschap = 1;
    static constexpr int KolomWeegwaarde = 2;

    // Unsaved work asks "Opslaan", "Niet opslaan" or "Annuleren"; false
    // when the user stays (or the save could not be made).
    bool MayClose() override;
    // Whether code, name or rows changed since the type was shown or saved.
    bool Gewijzigd() const { return FGewijzigd; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateComponents();
    // The parts CreateComponents builds, and the wiring of the handlers.
    void BuildTypeFields(QVBoxLayout *layout);
    void CreateActions();
    void BuildTypeButtons(QVBoxLayout *layout);
    void BuildMembersGrid(QVBoxLayout *layout);
    void ConnectHandlers();
    QToolButton *MakeActionButton(QHBoxLayout *row, const QString &name, QAction *action);
    // The cell editors: the plant communities in column 1, the weights in
    // column 2; the other columns keep the default.
    void GridGetEditorType();

    void cmxDoeltypenChange();
    // The type chosen in the list, with its stored name (empty while none is).
    EigenTypeNaam GekozenType() const;
    // The list's entry of a stored name, or -1.
    int IndexVan(const EigenTypeNaam &naam) const;
    void actNewTypeExecute();
    void actSaveTypeExecute();
    void actDeleteTypeExecute();
    void actDeletePlantengemeenschapExecute();
    // The enabling rules, evaluated whenever one of their inputs changes.
    void UpdateActions();
    void actDeleteTypeUpdate();
    void actSaveTypeUpdate();
    void actDeletePlantengemeenschapUpdate();
    void GridCellEdited(int col, int row);
    // "Ongedaan maken" of the last delete: the type put back with its
    // members and settings; offered until the next change.
    void actOngedaanMakenExecute();
    void GeenOngedaanMaken();

    void ClearGrid();
    void LoadDoeltypen();
    void FillPlantengemeenschappen();
    void FillWeegwaarden();
    void ShowDoeltype();
    void NewDoeltype();
    // True when the type was stored.
    bool SaveDoeltype();
    void DeleteDoeltype();
    void DeletePlantengemeenschap();

    // Sets the number of member rows and numbers them.
    void SetLedenRijen(int aantal);
    int LedenRijen() const;
    QList<LidRij> GridRijen() const;

    TmodDbAcces *FDB = nullptr;
    TViewContext FContext;
    bool FGewijzigd = false;
    EigenTypeNaam FGetoond; // the stored type shown, empty for a new one
    // The stored names of the list's entries, in its order: the entries show
    // their texts, the store is asked by their bytes.
    QList<EigenTypeNaam> FTypen;
    TNaamGeving FNaamGeving = ngWetenschappelijk;
    QStringList Fweegwaarden;
    QStringList FPlantengemeenschappen;

    QLabel *RzLabel1 = nullptr;
    QLabel *RzLabel2 = nullptr;
    QLabel *RzLabel3 = nullptr;
    QComboBox *cmxDoeltypen = nullptr;
    QLineEdit *edtCode = nullptr;
    QLineEdit *edtNaam = nullptr;
    QToolButton *btnNew = nullptr;
    QToolButton *btnDelete = nullptr;
    QToolButton *btnSave = nullptr;
    QToolButton *RzToolButton2 = nullptr;
    StringGrid *Grid = nullptr;
    QActionGroup *ActionList1 = nullptr;
    QAction *actNewType = nullptr;
    QAction *actDeleteType = nullptr;
    QAction *actSaveType = nullptr;
    QAction *actDeletePlantengemeenschap = nullptr;
    QAction *actOngedaanMaken = nullptr;
    std::optional<EigenTypeMomentopname> FVerwijderd; // the type deleted last, as it was
};
