/*
 * Lets the user compose target types: choosing a type reads its members into the grid, and saving
 * reads the grid back, checks it, stores it and reloads the list. FTypen runs parallel to the
 * entries of cmxDoeltypen, so the two are filled together and an index into one is valid for the
 * other. FGewijzigd marks unsaved work and decides whether MayClose asks a question. FGetoond
 * remembers the stored type on show, so that a cancelled choice can be turned back, and
 * FVerwijderd holds a snapshot of a deleted type for undo.
 */
#include "NatuurdoeltypenSamenstellenFrame.h"

#include "common/Errors.h"
#include "datamodules/DbAccessmod.h"
#include "widgets/FilterComboBox.h"
#include "widgets/ErrorReporter.h"
#include "widgets/ImageList.h"
#include "widgets/MessageBox.h"
#include "widgets/StringGrid.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Waar = QStringLiteral("Doeltypen samenstellen");

} // namespace

// The widgets come first because the later calls write to them, and the two choice lists are
// filled before GridGetEditorType hands them to the grid. FDB is a plain pointer, so the data
// module has to outlive the frame's use of it.
TframeNatuurdoeltypenSamenstellen::TframeNatuurdoeltypenSamenstellen(QWidget *aOwner, const TViewContext &context)
    : QFrame(aOwner), FDB(&context.RequiredDB()), FContext(context), FNaamGeving(context.NaamGeving)
{
    setObjectName(QStringLiteral("frameNatuurdoeltypenSamenstellen"));

    CreateComponents();
    FillWeegwaarden();
    FillPlantengemeenschappen();
    GridGetEditorType();
    LoadDoeltypen();
    NewDoeltype();
}

TframeNatuurdoeltypenSamenstellen::~TframeNatuurdoeltypenSamenstellen()
{
    // The grid empties its model while it goes; the other controls may be gone by then.
    if (Grid) {
        // The child widgets are deleted in QWidget's destructor, when this class's members are
        // gone but its connections still stand. A signal from the model at that moment would still
        // run UpdateActions, which reads those members.
        Grid->model()->disconnect(this);
        Grid->disconnect(this);
    }
}

void TframeNatuurdoeltypenSamenstellen::CreateComponents()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    BuildTypeFields(layout);
    // The actions have to exist before the buttons, because MakeActionButton takes a finished
    // QAction. ConnectHandlers comes last, as it needs the fields, the grid and the grid's model.
    CreateActions();
    BuildTypeButtons(layout);
    BuildMembersGrid(layout);
    ConnectHandlers();
}

// The type's fields: the list of own types, its code and its name.
void TframeNatuurdoeltypenSamenstellen::BuildTypeFields(QVBoxLayout *layout)
{
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(4);
    RzLabel1 = new QLabel(QStringLiteral("Doeltype"), this);
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    // Typing any word of a code or a name narrows the list.
    cmxDoeltypen = new FilterComboBox(this);
    ShowEntriesWhole(cmxDoeltypen);
    cmxDoeltypen->setObjectName(QStringLiteral("cmxDoeltypen"));
    SetListRows(cmxDoeltypen, 25);
    // The width follows the 40 characters set on the next line and not the entries, so one long
    // type name does not widen the frame.
    cmxDoeltypen->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmxDoeltypen->setMinimumContentsLength(40);
    RzLabel2 = new QLabel(QStringLiteral("Code doeltype"), this);
    RzLabel2->setObjectName(QStringLiteral("RzLabel2"));
    edtCode = new QLineEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    RzLabel3 = new QLabel(QStringLiteral("Naam doeltype"), this);
    RzLabel3->setObjectName(QStringLiteral("RzLabel3"));
    edtNaam = new QLineEdit(this);
    edtNaam->setObjectName(QStringLiteral("edtNaam"));
    RzLabel1->setBuddy(cmxDoeltypen);
    RzLabel2->setBuddy(edtCode);
    RzLabel3->setBuddy(edtNaam);
    fields->addWidget(RzLabel1, 0, 0);
    fields->addWidget(cmxDoeltypen, 0, 1);
    fields->addWidget(RzLabel2, 1, 0);
    fields->addWidget(edtCode, 1, 1);
    fields->addWidget(RzLabel3, 2, 0);
    fields->addWidget(edtNaam, 2, 1);
    // Column 2 holds no widget; giving it the stretch keeps the labels and fields together at the
    // left.
    fields->setColumnStretch(2, 1);
    layout->addLayout(fields);

}

// The actions of the editor, each run inside the error guard.
void TframeNatuurdoeltypenSamenstellen::CreateActions()
{
    ActionList1 = new QActionGroup(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    // A QActionGroup is exclusive by default, which suits checkable alternatives; these are
    // independent commands.
    ActionList1->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    // The last argument is a pointer to a member function without parameters. The lambda drops the
    // checked flag that triggered sends and calls that method on this frame.
    auto makeAction = [this](const QString &name, const QString &caption, const QIcon &icon,
                             void (TframeNatuurdoeltypenSamenstellen::*execute)()) {
        auto *action = new QAction(icon, caption, ActionList1);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this,
                [this, execute] { ErrorReporter::guard([this, execute] { (this->*execute)(); }, Waar); });
        // Being in the group does not attach an action to a widget; adding it to the frame lists
        // it in actions() and gives a shortcut set on it a place to work.
        addAction(action);
        return action;
    };
    const QIcon trash = style()->standardIcon(QStyle::SP_TrashIcon);
    actNewType = makeAction(QStringLiteral("actNewType"), QStringLiteral("Nieuw type"), ImageList(35),
                            &TframeNatuurdoeltypenSamenstellen::actNewTypeExecute);
    actDeleteType = makeAction(QStringLiteral("actDeleteType"), QStringLiteral("Verwijder type"), trash,
                               &TframeNatuurdoeltypenSamenstellen::actDeleteTypeExecute);
    actSaveType = makeAction(QStringLiteral("actSaveType"), QStringLiteral("Instellingen bewaren"), ImageList(53),
                             &TframeNatuurdoeltypenSamenstellen::actSaveTypeExecute);
    actDeletePlantengemeenschap = makeAction(QStringLiteral("actDeletePlantengemeenschap"),
                                             QStringLiteral("Verwijder plantengemeenschap"), trash,
                                             &TframeNatuurdoeltypenSamenstellen::actDeletePlantengemeenschapExecute);
    // The main window offers it in its status bar and as Ctrl+Z.
    actOngedaanMaken = makeAction(QStringLiteral("actOngedaanMaken"), QStringLiteral("Ongedaan maken"), QIcon(),
                                  &TframeNatuurdoeltypenSamenstellen::actOngedaanMakenExecute);
    // There is nothing to put back until DeleteDoeltype has taken a snapshot and enabled this
    // action.
    actOngedaanMaken->setEnabled(false);
}

// A flat button in row with action as its default action.
QToolButton *TframeNatuurdoeltypenSamenstellen::MakeActionButton(QHBoxLayout *row, const QString &name, QAction *action)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    // The button takes its text, icon, tooltip and enabled state from the action and follows later
    // changes, so UpdateActions has to deal with the actions alone.
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    // Taking the focus on a click ends an open cell edit before the action runs.
    button->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(button);
    return button;
}

// The type's buttons under the fields; the member button sits on the grid.
void TframeNatuurdoeltypenSamenstellen::BuildTypeButtons(QVBoxLayout *layout)
{
    auto *tools = new QHBoxLayout;
    tools->setSpacing(2);
    btnNew = MakeActionButton(tools, QStringLiteral("btnNew"), actNewType);
    btnDelete = MakeActionButton(tools, QStringLiteral("btnDelete"), actDeleteType);
    btnSave = MakeActionButton(tools, QStringLiteral("btnSave"), actSaveType);
    tools->addStretch(1);
    layout->addLayout(tools);
}

// The members grid with its button above it.
void TframeNatuurdoeltypenSamenstellen::BuildMembersGrid(QVBoxLayout *layout)
{
    Grid = new StringGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColCount(3);
    Grid->setFixedCols(1);
    Grid->setFixedRows(1);
    Grid->setDefaultRowHeight(21);
    Grid->setColWidth(KolomNummer, 25);
    Grid->setColWidth(KolomPlantengemeenschap, 322);
    Grid->setColWidth(KolomWeegwaarde, 105);
    Grid->setEditable(true);
    // A list cell opens on a click, a typed key or F2; walking through the grid
    // with the arrow keys does not open a list in every cell on the way.
    Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                          | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is permanently there, so the width computed below, which counts it in, holds for
    // short and long member lists alike.
    Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // At least the design widths; in a wider window the plant-community
    // column takes what the grid gains, up to twice its design width.
    const int gridWidth = 25 + 322 + 105 + 2 * Grid->frameWidth() + Grid->verticalScrollBar()->sizeHint().width();
    // The columns add up to 25 + 322 + 105 = 452 pixels, plus the frame and the scroll bar. The
    // maximum adds 322 once more, so the middle column can grow from 322 to 644.
    Grid->setMinimumWidth(gridWidth);
    Grid->setMaximumWidth(gridWidth + 322);
    // In stretch mode the header computes this column's width from what the other two leave, which
    // overrules the 322 set above.
    Grid->horizontalHeader()->setSectionResizeMode(KolomPlantengemeenschap, QHeaderView::Stretch);

    auto *memberTools = new QHBoxLayout;
    memberTools->setSpacing(2);
    memberTools->addStretch(1);
    RzToolButton2 = MakeActionButton(memberTools, QStringLiteral("RzToolButton2"), actDeletePlantengemeenschap);
    auto *gridBox = new QVBoxLayout;
    gridBox->setSpacing(2);
    gridBox->addLayout(memberTools);
    gridBox->addWidget(Grid, 1);
    auto *gridRow = new QHBoxLayout;
    gridRow->addLayout(gridBox, 1);
    gridRow->addStretch(0);
    layout->addLayout(gridRow, 1);
}

// The handlers of the fields and the grid.
void TframeNatuurdoeltypenSamenstellen::ConnectHandlers()
{
    // activated reports a choice by the user and not a setCurrentIndex from code. That matters
    // because cmxDoeltypenChange itself moves the index back and forth and must not be called
    // again by doing so.
    connect(cmxDoeltypen, qOverload<int>(&QComboBox::activated), this,
            [this](int) { ErrorReporter::guard([this] { cmxDoeltypenChange(); }, Waar); });
    // The flag is set outside the guard and before the handler, so an error in GridCellEdited
    // cannot lose the mark of unsaved work.
    connect(Grid, &StringGrid::cellEdited, this, [this](int col, int row) {
        FGewijzigd = true;
        ErrorReporter::guard([this, col, row] { GridCellEdited(col, row); }, Waar);
    });
    // textEdited is sent for typing and not for setText or clear, so showing a stored type neither
    // marks it as changed nor withdraws the undo.
    connect(edtCode, &QLineEdit::textEdited, this, [this] {
        FGewijzigd = true;
        GeenOngedaanMaken();
    });
    connect(edtNaam, &QLineEdit::textEdited, this, [this] {
        FGewijzigd = true;
        GeenOngedaanMaken();
    });
    // Delete and Backspace empty the current cell.
    Grid->installEventFilter(this);
    // The enabling rules depend on the two texts, the first member row and the current row. They
    // use textChanged, which unlike textEdited also fires on setText and clear, so the buttons
    // follow a text however it got there.
    auto update = [this] { UpdateActions(); };
    connect(edtCode, &QLineEdit::textChanged, this, update);
    connect(edtNaam, &QLineEdit::textChanged, this, update);
    connect(Grid, &QTableWidget::currentCellChanged, this, update);
    connect(Grid->model(), &QAbstractItemModel::dataChanged, this, update);
    connect(Grid->model(), &QAbstractItemModel::rowsInserted, this, update);
    connect(Grid->model(), &QAbstractItemModel::rowsRemoved, this, update);
    connect(Grid->model(), &QAbstractItemModel::modelReset, this, update);
}

bool TframeNatuurdoeltypenSamenstellen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        // The check for KeyPress above is what makes this cast valid.
        const auto *key = static_cast<QKeyEvent *>(event);
        const int row = Grid->currentRow();
        const int col = Grid->currentColumn();
        // Row 0 is the heading and the number column is not the user's to empty. With a modifier,
        // as in Ctrl+Delete, the key goes on to the base class.
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && key->modifiers() == Qt::NoModifier
            && row > 0 && (col == KolomPlantengemeenschap || col == KolomWeegwaarde)) {
            // (An open cell editor takes its keys itself; they do not come here.)
            if (!Grid->cell(col, row).isEmpty()) {
                Grid->setCell(col, row, QString());
                FGewijzigd = true;
                UpdateActions();
            }
            // The key is consumed even when the cell was already empty; passed on, it would reach
            // a grid that may open an editor on any key.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

bool TframeNatuurdoeltypenSamenstellen::MayClose()
{
    if (!FGewijzigd)
        return true;
    const QString naam = JoinCodeNaam(edtCode->text(), edtNaam->text());
    // The question leaves out the type's name when both fields are empty; with one of them filled
    // it quotes what JoinCodeNaam makes of the two.
    const QString vraag = edtCode->text().isEmpty() && edtNaam->text().isEmpty()
                              ? QStringLiteral("Het nieuwe doeltype is niet opgeslagen. Wijzigingen opslaan?")
                              : QStringLiteral("Doeltype '%1' is niet opgeslagen. Wijzigingen opslaan?").arg(naam);
    switch (MessageBox::askSave(vraag, QStringLiteral("Doeltypen samenstellen"), this)) {
    case QMessageBox::Save: {
        // Starts as false, so a save that is refused or broken off by an error counts as not saved
        // and the user stays.
        bool saved = false;
        ErrorReporter::guard([this, &saved] { saved = SaveDoeltype(); }, Waar);
        return saved;
    }
    // Discarding leaves FGewijzigd set; the flag is cleared when the caller goes on to show
    // another type or a new one.
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void TframeNatuurdoeltypenSamenstellen::GridGetEditorType()
{
    Grid->setColumnList(KolomPlantengemeenschap, FPlantengemeenschappen);
    Grid->setColumnList(KolomWeegwaarde, Fweegwaarden);
}

// ---------------------------------------------------------------- events

EigenTypeNaam TframeNatuurdoeltypenSamenstellen::GekozenType() const
{
    // The index is -1 while nothing is chosen. The empty name returned then is what ShowDoeltype
    // and DeleteDoeltype take as "no stored type".
    const int index = cmxDoeltypen->currentIndex();
    return index >= 0 && index < FTypen.size() ? FTypen[index] : EigenTypeNaam();
}

int TframeNatuurdoeltypenSamenstellen::IndexVan(const EigenTypeNaam &naam) const
{
    // Both an empty name and one that is not in the list give -1, which setCurrentIndex takes as
    // no selection.
    return naam.isEmpty() ? -1 : int(FTypen.indexOf(naam));
}

void TframeNatuurdoeltypenSamenstellen::cmxDoeltypenChange()
{
    // Another type replaces unsaved work only when the user says so.
    const EigenTypeNaam gekozen = GekozenType();
    // The box already shows the new choice here. It first goes back to the type on show, so that
    // after Cancel the box and the fields still agree. The choice is kept by name and not by
    // index, because saving in MayClose reloads the list: what was entry 5 may be entry 6 when a
    // new type comes before it.
    if (FGewijzigd) {
        cmxDoeltypen->setCurrentIndex(IndexVan(FGetoond));
        if (!MayClose())
            return;
        cmxDoeltypen->setCurrentIndex(IndexVan(gekozen));
    }
    ShowDoeltype();
}

void TframeNatuurdoeltypenSamenstellen::actNewTypeExecute()
{
    if (!MayClose())
        return;
    // Comes after the question, so a user who cancels keeps the offer to undo.
    GeenOngedaanMaken();
    NewDoeltype();
}

void TframeNatuurdoeltypenSamenstellen::actSaveTypeExecute()
{
    GeenOngedaanMaken();
    SaveDoeltype();
}

void TframeNatuurdoeltypenSamenstellen::GeenOngedaanMaken()
{
    FVerwijderd.reset();
    actOngedaanMaken->setEnabled(false);
    actOngedaanMaken->setToolTip(QString());
}

void TframeNatuurdoeltypenSamenstellen::actOngedaanMakenExecute()
{
    if (!FVerwijderd)
        return;
    // A copy, because GeenOngedaanMaken empties FVerwijderd while the name is still needed for the
    // selection and the status text.
    const EigenTypeMomentopname terug = *FVerwijderd;
    HerstelEigenType(FDB->ConOwn(), terug);
    // If restoring throws, this line is not reached and the undo stays on offer.
    GeenOngedaanMaken();
    LoadDoeltypen();
    cmxDoeltypen->setCurrentIndex(IndexVan(terug.naam));
    ShowDoeltype();
    FContext.SetStatus(QStringLiteral("Doeltype '%1' teruggezet").arg(terug.naam.tekst));
}

void TframeNatuurdoeltypenSamenstellen::actDeleteTypeExecute()
{
    DeleteDoeltype();
}

void TframeNatuurdoeltypenSamenstellen::actDeletePlantengemeenschapExecute()
{
    DeletePlantengemeenschap();
}

void TframeNatuurdoeltypenSamenstellen::UpdateActions()
{
    actDeleteTypeUpdate();
    actSaveTypeUpdate();
    actDeletePlantengemeenschapUpdate();
}

void TframeNatuurdoeltypenSamenstellen::actDeleteTypeUpdate()
{
    actDeleteType->setEnabled(
        DoeltypeIngevuld(edtCode->text(), edtNaam->text(), Grid->cell(KolomPlantengemeenschap, 1)));
}

void TframeNatuurdoeltypenSamenstellen::actSaveTypeUpdate()
{
    // The rule looks at the first member row alone; the check of all rows is left to SaveDoeltype,
    // which tells the user what is missing.
    actSaveType->setEnabled(
        DoeltypeIngevuld(edtCode->text(), edtNaam->text(), Grid->cell(KolomPlantengemeenschap, 1)));
}

void TframeNatuurdoeltypenSamenstellen::actDeletePlantengemeenschapUpdate()
{
    // The current row is 0 on the heading and -1 when there is no current cell; neither can be
    // removed.
    actDeletePlantengemeenschap->setEnabled(Grid->currentRow() > 0);
}

// With 20 member rows the grid has 21 rows, so an edit that fills row 20 makes room for a member
// 21. An edit that leaves the last row empty adds nothing.
void TframeNatuurdoeltypenSamenstellen::GridCellEdited(int /*col*/, int row)
{
    GeenOngedaanMaken();
    // Filling the last member row makes room for one more member.
    if (row == Grid->rowCount() - 1 && !GridRijen().constLast().isLeeg())
        SetLedenRijen(LedenRijen() + 1);
}

// ---------------------------------------------------------------- operations

int TframeNatuurdoeltypenSamenstellen::LedenRijen() const
{
    return Grid->rowCount() - 1;
}

// The argument counts members and leaves out the heading, hence the extra grid row. All rows are
// numbered again, which also closes the gap after a row was removed from the middle.
void TframeNatuurdoeltypenSamenstellen::SetLedenRijen(int aantal)
{
    Grid->setRowCount(aantal + 1);
    for (int row = 1; row <= aantal; ++row) {
        Grid->setCell(KolomNummer, row, QString::number(row));
        Grid->setCellAlignment(KolomNummer, row, Qt::AlignCenter);
    }
}

// Element k is grid row k + 1. Empty rows are kept, so the last element is the grid's last row,
// which GridCellEdited relies on.
QList<LidRij> TframeNatuurdoeltypenSamenstellen::GridRijen() const
{
    QList<LidRij> rijen;
    for (int row = 1; row < Grid->rowCount(); ++row)
        rijen.append({Grid->cell(KolomPlantengemeenschap, row), Grid->cell(KolomWeegwaarde, row)});
    return rijen;
}

void TframeNatuurdoeltypenSamenstellen::ClearGrid()
{
    Grid->beginUpdate();
    Grid->clearCells();
    Grid->setCell(KolomPlantengemeenschap, 0, QStringLiteral(" Plantengemeenschap"));
    Grid->setCell(KolomWeegwaarde, 0, QStringLiteral(" Weegwaarde"));
    Grid->setRowCount(1);
    SetLedenRijen(MinimumLedenRijen);
    // Cutting the grid down to its heading can leave the current cell on row 0 or nowhere; the
    // first member row then becomes current.
    if (Grid->currentRow() < 1)
        Grid->setCurrentCell(1, KolomPlantengemeenschap);
    Grid->endUpdate();
    // Called outright, so the buttons are right whatever signals the grid sent during the bulk
    // change.
    UpdateActions();
}

void TframeNatuurdoeltypenSamenstellen::FillPlantengemeenschappen()
{
    FPlantengemeenschappen.clear();
    FDB->GetPlantenemeenschappen(FPlantengemeenschappen, FNaamGeving);
}

void TframeNatuurdoeltypenSamenstellen::FillWeegwaarden()
{
    Fweegwaarden = WeegwaardeKeuzes();
}

// Ends with an empty new type on show, which wipes the fields and the grid. Callers that want a
// type shown select it and call ShowDoeltype afterwards, as SaveDoeltype and
// actOngedaanMakenExecute do.
void TframeNatuurdoeltypenSamenstellen::LoadDoeltypen()
{
    cmxDoeltypen->clear();
    FTypen = FDB->EigenTypeNamen();
    QStringList teksten;
    teksten.reserve(FTypen.size());
    for (const EigenTypeNaam &naam : FTypen)
        teksten << naam.tekst;
    cmxDoeltypen->addItems(teksten);
    NewDoeltype();
}

void TframeNatuurdoeltypenSamenstellen::NewDoeltype()
{
    ClearGrid();
    cmxDoeltypen->setCurrentIndex(-1);
    edtCode->clear();
    edtNaam->clear();
    // Cleared after the grid and the fields are emptied, so nothing those steps set off leaves a
    // new type marked as changed.
    FGewijzigd = false;
    FGetoond = {};
}

void TframeNatuurdoeltypenSamenstellen::ShowDoeltype()
{
    const EigenTypeNaam typeNaam = GekozenType();
    FGetoond = typeNaam;
    const CodeNaam delen = SplitCodeNaam(typeNaam.tekst);
    edtCode->setText(delen.Code);
    edtNaam->setText(delen.Naam);
    ClearGrid();

    TNDTPlantengemeenschapList leden;
    FDB->GetMijnDoeltype(leden, typeNaam);
    // A type can have more members than the grid's usual rows; all are shown.
    Grid->beginUpdate();
    SetLedenRijen(LedenRijenVoor(leden.Count()));
    for (int k = 0; k < leden.Count(); ++k) {
        const LidRij rij = RijVanLid(*leden[k]);
        // Row 0 is the heading, so members 0, 1 and 2 go to rows 1, 2 and 3.
        Grid->setCell(KolomPlantengemeenschap, k + 1, rij.Plantengemeenschap);
        Grid->setCell(KolomWeegwaarde, k + 1, rij.Weegwaarde);
    }
    Grid->endUpdate();
    UpdateActions();
    FGewijzigd = false;
}

// Three checks come before anything is stored: incomplete rows, a missing code or name, and no
// members at all. Each shows a message and returns false, which MayClose passes on so that the
// user stays with the work.
bool TframeNatuurdoeltypenSamenstellen::SaveDoeltype()
{
    const QList<LidRij> rijen = GridRijen();
    if (const QString melding = OnvolledigeRijenMelding(rijen); !melding.isEmpty()) {
        MessageBox::show(melding, this);
        return false;
    }
    if (edtCode->text().isEmpty() || edtNaam->text().isEmpty()) {
        MessageBox::show(QStringLiteral("Geef het doeltype een code en een naam."), this);
        return false;
    }
    TNDTPlantengemeenschapList leden;
    LedenUitRijen(rijen, leden);
    if (leden.isEmpty()) {
        MessageBox::show(QStringLiteral("Kies minstens één plantengemeenschap met een weegwaarde."), this);
        return false;
    }
    // The name of a listed type (unchanged, or typed exactly as it shows)
    // replaces that type under its stored bytes; any other name is a new type,
    // stored as typed.
    const QString naam = JoinCodeNaam(edtCode->text(), edtNaam->text());
    // findText compares the whole text and its case by default, so a name that differs in case
    // alone is stored as a new type.
    const int bestaand = cmxDoeltypen->findText(naam);
    const EigenTypeNaam opslag = bestaand >= 0 && bestaand < FTypen.size() ? FTypen[bestaand] : EigenTypeNaam(naam);
    FDB->SaveAsMijnDoeltype(leden, opslag);
    // The list is read again; the saved type stays shown.
    LoadDoeltypen();
    // The reload emptied the editor and may have moved the entries. opslag was copied out of
    // FTypen beforehand, so it still finds the saved type at its new position.
    const int index = IndexVan(opslag);
    if (index >= 0) {
        cmxDoeltypen->setCurrentIndex(index);
        ShowDoeltype();
    }
    FContext.SetStatus(QStringLiteral("Doeltype '%1' opgeslagen met %2 %3")
                           .arg(naam)
                           .arg(leden.Count())
                           .arg(leden.Count() == 1 ? QStringLiteral("plantengemeenschap")
                                                   : QStringLiteral("plantengemeenschappen")));
    return true;
}

// With a stored type chosen, that type is deleted from the database and can be put back. With
// nothing chosen, the unsaved contents of the editor are dropped without an undo.
void TframeNatuurdoeltypenSamenstellen::DeleteDoeltype()
{
    const EigenTypeNaam type = GekozenType();
    const QString naam = !type.isEmpty() ? type.tekst : JoinCodeNaam(edtCode->text(), edtNaam->text());
    // Return answers No: a type goes only when the user says so.
    if (MessageBox::confirm(QStringLiteral("Doeltype '%1' verwijderen?").arg(naam), {}, this, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The type picked in the list goes, whatever the edits hold.
    const bool gekozen = !type.isEmpty();
    GeenOngedaanMaken();
    std::optional<EigenTypeMomentopname> voor;
    if (gekozen) {
        // The snapshot has to be read while the type is still stored. It moves to FVerwijderd
        // after the delete and the reload have gone through, so a delete that throws offers no
        // undo.
        voor = LeesEigenType(FDB->ConOwn(), type);
        FDB->DeleteMijnDoeltype(type);
    }
    LoadDoeltypen();
    NewDoeltype();
    if (gekozen) {
        FVerwijderd = std::move(voor);
        actOngedaanMaken->setToolTip(QStringLiteral("Doeltype '%1' terugzetten").arg(naam));
        actOngedaanMaken->setEnabled(true);
        FContext.SetStatus(QStringLiteral("Doeltype '%1' verwijderd").arg(naam));
    }
}

void TframeNatuurdoeltypenSamenstellen::DeletePlantengemeenschap()
{
    const int row = Grid->currentRow();
    GeenOngedaanMaken();
    if (row < 1)
        return;
    const QString gemeenschap = Grid->cell(KolomPlantengemeenschap, row);
    // An empty row is removed without a question, as nothing is lost with it.
    if (!gemeenschap.isEmpty()
        && MessageBox::confirm(QStringLiteral("Plantengemeenschap '%1' verwijderen?").arg(gemeenschap), {}, this)
               != QMessageBox::Yes)
        return;
    // With row 5 gone the old row 6 becomes row 5. A grid that was at the minimum is now one row
    // short, and SetLedenRijen below adds a fresh one at the end.
    Grid->removeGridRow(row);
    FGewijzigd = true;
    SetLedenRijen(std::max(MinimumLedenRijen, LedenRijen())); // at least the usual rows, renumbered
    UpdateActions();
}
