#include "MainForm.h"

#include "AccessData.h"
#include "datamodules/AccessImport.h"

#include "Frames/PdfViewFrame.h"
#include "Frames/ViewModule.h"
#include "DesktopCommands.h"
#include "PdfViewForm.h"
#include "SplashformEx.h"
#include "common/DataFolder.h"
#include "common/Errors.h"
#include "common/GeneralFunctions.h"
#include "common/ProgramSettings.h"
#include "datamodules/DbAccessmod.h"
#include "update/WebUpdate.h"
#include "widgets/ErrorReporter.h"
#include "widgets/GroupBar.h"
#include "widgets/ImageList.h"
#include "widgets/MessageBox.h"
#include "widgets/PictureExport.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QProgressDialog>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

TformMain *formMain = nullptr;

namespace {

QSettings programSettings()
{
    return ProgramSettings();
}

// The host of the active view. What a view would need at least does not
// reach the window: opening a view never widens the window or narrows the
// navigation; a view in a window narrower than it likes is cut at the right.
class ContentPanel : public QWidget
{
public:
    using QWidget::QWidget;
    QSize minimumSizeHint() const override { return QSize(120, 120); }
};

// The status bar's message: a text too long for the room beside the other
// panes goes on over a second line instead of being cut. The label asks for
// the height of its lines at the width it has; left to height-for-width the
// bar would take the lines of a much narrower guess.
class StatusMessage : public QLabel
{
public:
    explicit StatusMessage(QWidget *parent) : QLabel(parent) { setWordWrap(true); }
    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override { return AtOwnWidth(QLabel::sizeHint()); }
    QSize minimumSizeHint() const override { return AtOwnWidth(QLabel::minimumSizeHint()); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        if (heightForWidth(event->oldSize().width()) != heightForWidth(width()))
            updateGeometry();
    }

private:
    QSize AtOwnWidth(QSize hint) const
    {
        hint.setHeight(text().isEmpty() ? fontMetrics().height() : heightForWidth(width()));
        return hint;
    }
};

} // namespace

MainOptions MainOptions::fromArguments(const QStringList &arguments)
{
    MainOptions options;
    for (const QString &arg : arguments) {
        if (arg == QLatin1String("--no-splash"))
            options.showSplash = false;
        else if (arg == QLatin1String("--no-update-check"))
            options.checkForUpdate = false;
        else if (arg == QLatin1String("--test")) {
            options.showSplash = false;
            options.checkForUpdate = false;
        }
    }
    return options;
}

TformMain::TformMain(const MainOptions &options, QWidget *parent)
    : QMainWindow(parent), FOptions(options), FFormatSettings(QLocale::c())
{
    formMain = this;
    setObjectName(QStringLiteral("formMain"));
    setWindowTitle(QStringLiteral("Korvelind terrestrisch"));
    QFont f(QStringLiteral("Tahoma"));
    // Where Tahoma is missing, a face of similar width: the sizes of the
    // window and its views are made for it.
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    f.setPointSize(8);
    setFont(f);
    FAccessData = new TAccessData(this);
    CreateActions();
    CreateLayout();
    CreateMenu();
    // Window placement of the last session; the first start opens at the
    // size the views are laid out for, centred on the screen.
    const QByteArray geometry = programSettings().value(QStringLiteral("FormState/TformMain")).toByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        PlaceFirstStart();

    ErrorReporter::guard([this] { FormCreate(); }, QStringLiteral("Opstarten"));
    Picture::setSubjectProvider([this] { return ShownSubject(); });
}

TformMain::~TformMain()
{
    Picture::setSubjectProvider({});
    FormDestroy();
    if (formMain == this)
        formMain = nullptr;
}

QString TformMain::ShownSubject() const
{
    if (!FActiveFrame)
        return {};
    // The selector of each view: plant community or type, soil unit, own type.
    for (const char *name : {"cmxItems", "cmxPlantengemeenschappen", "cmxBodemtypen", "cmxDoeltypen"})
        if (const auto *box = FActiveFrame->findChild<QComboBox *>(QLatin1String(name)))
            return box->currentText();
    return {};
}

QString TformMain::DataSource() const
{
    if (!FDB || !FDB->MainOpen())
        return {};
    QString source = QStringLiteral("Gegevens: %1").arg(QFileInfo(FDB->RequirementsPath()).fileName());
    QSqlQuery q(FDB->ConMain());
    if (q.exec(QStringLiteral("SELECT waarde FROM metagegevens WHERE sleutel = 'inhoud'")) && q.next() &&
        q.value(0).toString().startsWith(QLatin1String("Voorbeeldgegevens")))
        source += QStringLiteral(" (voorbeeldgegevens, geen metingen)");
    return source;
}

QString TformMain::FileVersion()
{
    return QStringLiteral(KORVELIND_VERSION);
}

QString TformMain::LegalNotice()
{
    return QStringLiteral("Copyright \u00A9 2026 Korvelind. Vereisten van terrestrische natuur.");
}

QSize TformMain::FirstStartSize(const QSize &available, const QSize &chrome)
{
    // The navigation, the splitter's bar and a view at its design size, the
    // window's own bars around them; never more than the screen offers.
    const QSize wanted = QSize(NavigationWidth + SplitterHandle, 0) + ViewDesignSize + chrome;
    return wanted.boundedTo(available).expandedTo(QSize(1, 1));
}

void TformMain::PlaceFirstStart()
{
    const QScreen *where = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect available = where ? where->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize chrome(0, menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    // The frame of the window manager lies around the client area.
    const QSize frame(8, 32);
    const QSize size = FirstStartSize(available.size() - frame, chrome);
    resize(size);
    RzSplitter->setSizes({NavigationWidth, size.width() - NavigationWidth - SplitterHandle});
    const QSize outer = size + frame;
    move(available.center() - QPoint(outer.width() / 2, outer.height() / 2));
}

void TformMain::FormCreate()
{
    // 1. With a debugger attached, leaks at shutdown are reported by the
    //    debugging tools themselves; here it only means no splash and no update check.
    FDebugger = DebuggerAttached();
    // 2. Hints stay visible for 5000 ms.
    qApp->installEventFilter(this);
    // 3. Number format: '.' as decimal separator, no group separator.
    FFormatSettings = QLocale::c();
    FFormatSettings.setNumberOptions(QLocale::OmitGroupSeparator);
    // 4.
    FNaamgeving = ngWetenschappelijk;
    FSubDoeltypen = sdInclusief;
    // 5. The program folder: where the databases and documents lie, beside
    //    the executable or in the installed data folder.
    FApplicationPath = FOptions.applicationPath.isEmpty() ? DataFolder::Find().path : FOptions.applicationPath;
    FApplicationPath = QDir::fromNativeSeparators(FApplicationPath);
    if (!FApplicationPath.endsWith(QLatin1Char('/')))
        FApplicationPath += QLatin1Char('/');
    // 6. The data module; a database that cannot be opened is reported and
    //    start-up goes on.
    const bool offerAccessStore = FAccessData->FirstStartPending();
    FDB = std::make_unique<TmodDbAcces>(DbConfig::fromApplication(FApplicationPath));
    // The requirements taken over from the user's Access file, when there are.
    FDB->SetRequirementsPath(RequirementsInUse(FApplicationPath));
    ErrorReporter::guard([this] { FDB->DataModuleCreate(); }, QStringLiteral("Databases openen"));
    if (offerAccessStore)
        ErrorReporter::guard([this] { FAccessData->FirstStart(); }, QStringLiteral("Eigen gegevens overnemen"));
    // 7. The caption, with a note while the requirements are sample data.
    FCaption = windowTitle() + QLatin1Char(' ') + FileVersion().left(5);
    FAccessData->Refresh(FCaption);
    // 8.
    LoadPreferences();
    // 9. The justification, its document loaded once the window is painted.
    auto *verantwoording = new TframePdfView(nullptr);
    ShowFrame(verantwoording);
    verantwoording->ViewWhenIdle(FApplicationPath + QStringLiteral("Verantwoording.pdf"));
    // 10.
    if (!FDebugger && FOptions.showSplash)
        ShowSplash();
    // 11.
    QCoreApplication::processEvents();
    // 12.
    if (!FDebugger && FOptions.checkForUpdate)
        CheckForUpdate();
}

void TformMain::FormDestroy()
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    CloseViewAndDatabases();
}

bool TformMain::eventFilter(QObject *watched, QEvent *event)
{
    // Qt keeps a hint up until the mouse moves; ours stay 5000 ms unless a
    // widget asks for its own duration.
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->toolTipDuration() < 0)
            widget->setToolTipDuration(HintDuration);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TformMain::closeEvent(QCloseEvent *event)
{
    bool mayClose = true;
    ErrorReporter::guard([&] { mayClose = ActiveFrameMayClose(); }, QStringLiteral("Programma sluiten"));
    if (!mayClose) {
        event->ignore();
        return;
    }
    programSettings().setValue(QStringLiteral("FormState/TformMain"), saveGeometry());
    QMainWindow::closeEvent(event);
}

QAction *TformMain::MakeAction(const QString &name, const QString &caption, int image, void (TformMain::*show)())
{
    auto *action = new QAction(ImageList(image), caption, this);
    action->setObjectName(name);
    if (show)
        connect(action, &QAction::triggered, this, [this, show, name] {
            ErrorReporter::guard([this, show] { (this->*show)(); }, name);
        });
    return action;
}

void TformMain::CreateActions()
{
    actCLose = MakeAction(QStringLiteral("actCLose"), QStringLiteral("Programma sluiten"), 34, nullptr);
    connect(actCLose, &QAction::triggered, this, &QWidget::close);
    actFunctionsPlantengemeenschappen = MakeAction(QStringLiteral("actFunctionsPlantengemeenschappen"),
                                                   QStringLiteral("Plantengemeenschappen"), 16,
                                                   &TformMain::ShowPlantengemeenschappen);
    actNatuurdoeltypen2001 = MakeAction(QStringLiteral("actNatuurdoeltypen2001"), QStringLiteral("Natuurdoeltypen 2001"),
                                        16, &TformMain::ShowNatuurdoeltypen2001);
    actNatuurdoeltypen1995 = MakeAction(QStringLiteral("actNatuurdoeltypen1995"), QStringLiteral("Natuurdoeltypen 1995"),
                                        16, &TformMain::ShowNatuurdoeltypen1995);
    actHabitattypenNatura2000 = MakeAction(QStringLiteral("actHabitattypenNatura2000"),
                                           QStringLiteral("Habitattypen Natura 2000"), 16, &TformMain::ShowHabitattypen);
    actBeheertypen = MakeAction(QStringLiteral("actBeheertypen"), QStringLiteral("Beheertypen"), 16,
                                &TformMain::ShowBeheertypen);
    actEigenNatuuurdoeltypen = MakeAction(QStringLiteral("actEigenNatuuurdoeltypen"),
                                          QStringLiteral("Eigen natuuurdoeltypen"), 18, &TformMain::ShowEigenTypen);
    actNatuurdoeltypenSamenstellen = MakeAction(QStringLiteral("actNatuurdoeltypenSamenstellen"),
                                                QStringLiteral("Natuurdoeltypen samenstellen"), 18,
                                                &TformMain::ShowNatuurdoeltypenSamenstellen);
    actGrondwaterKarakteristieken = MakeAction(QStringLiteral("actGrondwaterKarakteristieken"),
                                               QStringLiteral("Grondwaterkarakteristieken bodemeenheden"), 17,
                                               &TformMain::ShowGrondwaterkarakteristieken);
    actAchtergrondinformatie = MakeAction(QStringLiteral("actAchtergrondinformatie"),
                                          QStringLiteral("Achtergrondinformatie"), 17,
                                          &TformMain::ShowAchtergrondinformatie);
    actVerantwoording = MakeAction(QStringLiteral("actVerantwoording"), QStringLiteral("Verantwoording"), 17,
                                   &TformMain::ShowVerantwoording);
    actHandleiding = MakeAction(QStringLiteral("actHandleiding"), QStringLiteral("Handleiding"), 47,
                                &TformMain::ShowHandleiding);

    // A view that this build does not have yet keeps its action, disabled.
    // Each line below is switched on when its view arrives.
    //
    //
    //
    //
    //
    //
    //
    //
    //
    //
}

void TformMain::CreateLayout()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);

    RzSplitter = new QSplitter(Qt::Horizontal, central);
    RzSplitter->setObjectName(QStringLiteral("RzSplitter"));
    RzSplitter->setHandleWidth(SplitterHandle);
    RzSplitter->setChildrenCollapsible(false);

    auto *left = new QWidget(RzSplitter);
    // The navigation stays readable however wide a view would like to be.
    left->setMinimumWidth(180);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);

    FGroupBar = new GroupBar(left);
    FGroupBar->setObjectName(QStringLiteral("RzPanel1"));
    FGrpFunctions = FGroupBar->addGroup(QStringLiteral("Functies"), QStringLiteral("grpFunctions"));
    FGrpFunctions->setItemHeight(25);
    FGrpFunctions->addHeading(QStringLiteral("Indelingen"), ImageList(2), 0);
    FGrpFunctions->addItem(actFunctionsPlantengemeenschappen, 1);
    FGrpFunctions->addItem(actNatuurdoeltypen2001, 1);
    FGrpFunctions->addItem(actNatuurdoeltypen1995, 1);
    FGrpFunctions->addItem(actHabitattypenNatura2000, 1);
    FGrpFunctions->addItem(actBeheertypen, 1);
    FGrpFunctions->addItem(actEigenNatuuurdoeltypen, 1, QStringLiteral("Eigen doeltypen"));
    FGrpFunctions->addItem(actNatuurdoeltypenSamenstellen, 0, QStringLiteral("Doeltypen samenstellen"));
    FGrpFunctions->addItem(actGrondwaterKarakteristieken, 0);
    FGrpFunctions->addItem(actAchtergrondinformatie, 0);
    FGrpFunctions->addItem(actVerantwoording, 0);
    FRzGroup1 = FGroupBar->addGroup(QString(), QStringLiteral("RzGroup1"));
    FRzGroup1->addItem(actHandleiding, 0);
    leftLayout->addWidget(FGroupBar, 1);

    panelUpdate = new QWidget(left);
    panelUpdate->setObjectName(QStringLiteral("panelUpdate"));
    panelUpdate->setFixedHeight(41);
    auto *updateLayout = new QVBoxLayout(panelUpdate);
    updateLayout->setContentsMargins(4, 4, 4, 4);
    btnUpdate = new QToolButton(panelUpdate);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnUpdate->setText(QStringLiteral("Installeer update"));
    btnUpdate->setIcon(ImageList(66));
    btnUpdate->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnUpdate->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    btnUpdate->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid #7da2ce; border-radius: 3px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #c9dcf3); }"));
    connect(btnUpdate, &QToolButton::clicked, this,
            [this] { ErrorReporter::guard([this] { btnUpdateClick(); }, QStringLiteral("btnUpdate")); });
    updateLayout->addWidget(btnUpdate);
    panelUpdate->hide();
    leftLayout->addWidget(panelUpdate);

    panelContent = new ContentPanel(RzSplitter);
    panelContent->setObjectName(QStringLiteral("panelContent"));
    auto *contentLayout = new QVBoxLayout(panelContent);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSizeConstraint(QLayout::SetNoConstraint);

    RzSplitter->addWidget(left);
    RzSplitter->addWidget(panelContent);
    RzSplitter->setStretchFactor(0, 0);
    RzSplitter->setStretchFactor(1, 1);
    RzSplitter->setSizes({NavigationWidth, ViewDesignSize.width()});
    layout->addWidget(RzSplitter);
    setCentralWidget(central);

    auto *status = statusBar();
    status->setObjectName(QStringLiteral("RzStatusBar1"));
    RzVersionInfoStatus1 = new QLabel(LegalNotice(), status);
    RzVersionInfoStatus1->setObjectName(QStringLiteral("RzVersionInfoStatus1"));
    status->addWidget(RzVersionInfoStatus1);
    FProgress = new QProgressBar(status);
    FProgress->setObjectName(QStringLiteral("Progress"));
    FProgress->setFixedWidth(202);
    FProgress->setRange(0, 100);
    FProgress->setValue(0);
    FProgress->setFormat(QString());
    status->addWidget(FProgress);
    FMelding = new StatusMessage(status);
    FMelding->setObjectName(QStringLiteral("StatusMelding"));
    status->addWidget(FMelding, 1);
    // Which data is in use, always visible: a permanent pane, which the
    // status bar's short messages never cover.
    status->addPermanentWidget(FAccessData->pane());
}

void TformMain::CreateMenu()
{
    QMenu *programma = menuBar()->addMenu(QStringLiteral("Programma"));
    programma->setObjectName(QStringLiteral("menuProgramma"));
    QMenu *namen = programma->addMenu(QStringLiteral("Namen plantengemeenschappen"));
    namen->setObjectName(QStringLiteral("menuNamen"));
    menuNamenWetenschappelijk = namen->addAction(QStringLiteral("Wetenschappelijk"));
    menuNamenWetenschappelijk->setObjectName(QStringLiteral("menuNamenWetenschappelijk"));
    menuNamenWetenschappelijk->setCheckable(true);
    menuNamenNederlands = namen->addAction(QStringLiteral("Nederlands"));
    menuNamenNederlands->setObjectName(QStringLiteral("menuNamenNederlands"));
    menuNamenNederlands->setCheckable(true);
    connect(menuNamenWetenschappelijk, &QAction::triggered, this, [this] {
        ErrorReporter::guard([this] { menuNamenWetenschappelijkClick(); }, QStringLiteral("menuNamenWetenschappelijk"));
    });
    connect(menuNamenNederlands, &QAction::triggered, this, [this] {
        ErrorReporter::guard([this] { menuNamenNederlandsClick(); }, QStringLiteral("menuNamenNederlands"));
    });
    programma->addSeparator();
    programma->addAction(FAccessData->actGegevensOvernemen);
    programma->addAction(FAccessData->actVoorbeeldgegevens);
    programma->addSeparator();
    programma->addAction(actAchtergrondinformatie);
    programma->addAction(actVerantwoording);
    programma->addSeparator();
    programma->addAction(actHandleiding);
    programma->addSeparator();
    programma->addAction(actCLose);

    QMenu *functies = menuBar()->addMenu(QStringLiteral("Functies"));
    functies->setObjectName(QStringLiteral("menuFuncties"));
    functies->addAction(actFunctionsPlantengemeenschappen);
    functies->addAction(actNatuurdoeltypen2001);
    functies->addAction(actNatuurdoeltypen1995);
    functies->addAction(actHabitattypenNatura2000);
    functies->addSeparator();
    functies->addAction(actGrondwaterKarakteristieken);
    functies->addSeparator();
    functies->addAction(actNatuurdoeltypenSamenstellen);

    // "Bewerken", the shortcuts and the mnemonics of every menu.
    FCommands = new TDesktopCommands(this);
}

int TformMain::ReadSetting(const QString &section, const QString &key, int defaultValue)
{
    return ReadProgramSetting(section, key, defaultValue);
}

void TformMain::WriteSetting(const QString &section, const QString &key, int value)
{
    WriteProgramSetting(section, key, value);
}

void TformMain::LoadPreferences()
{
    FSubDoeltypen = sdInclusief;
    FNaamgeving = StoredNaamGeving();
    menuNamenWetenschappelijk->setChecked(FNaamgeving == ngWetenschappelijk);
    menuNamenNederlands->setChecked(FNaamgeving == ngNederlands);
    // Re-run the item the group bar shows as selected, so that view is built
    // anew with the other names, showing what the user was looking at.
    TViewPlace place;
    bool keep = false;
    if (const auto *keeper = dynamic_cast<const TPlaceKeeper *>(FActiveFrame.data())) {
        place = keeper->Place();
        keep = true;
    }
    const QWidget *before = FActiveFrame;
    for (GroupBarItem *item : FGrpFunctions->items())
        if (item->isSelected())
            item->click();
    if (keep && FActiveFrame != before)
        if (auto *keeper = dynamic_cast<TPlaceKeeper *>(FActiveFrame.data()))
            keeper->RestorePlace(place);
}

void TformMain::menuNamenWetenschappelijkClick()
{
    StoreNaamGeving(ngWetenschappelijk);
    LoadPreferences();
}

void TformMain::menuNamenNederlandsClick()
{
    StoreNaamGeving(ngNederlands);
    LoadPreferences();
}

TViewContext TformMain::ViewContext()
{
    return TViewContext{FDB.get(), FNaamgeving, [this](int percent) { SetProgress(percent); },
                        [this](const QString &text) { SetStatusText(text); }};
}

void TformMain::SetStatusText(const QString &text)
{
    FMelding->setText(text);
    FMelding->setToolTip(text);
}

QString TformMain::StatusText() const
{
    return FMelding->text();
}

bool TformMain::ActiveFrameMayClose()
{
    auto *closing = dynamic_cast<TClosingGuard *>(FActiveFrame.data());
    return !closing || closing->MayClose();
}

void TformMain::CloseViewAndDatabases()
{
    if (FActiveFrame) {
        QWidget *frame = FActiveFrame;
        FActiveFrame = nullptr;
        delete frame;
    }
    if (FDB) {
        // Gone from the window before it closes its databases.
        const std::unique_ptr<TmodDbAcces> db = std::move(FDB);
        db->DataModuleDestroy();
    }
}

void TformMain::ReopenDatabases(const std::function<void()> &whileClosed)
{
    CloseViewAndDatabases();
    if (whileClosed)
        whileClosed();
    FDB = std::make_unique<TmodDbAcces>(DbConfig::fromApplication(FApplicationPath));
    // The requirements taken over from the user's Access file, when there are.
    FDB->SetRequirementsPath(RequirementsInUse(FApplicationPath));
    ErrorReporter::guard([this] { FDB->DataModuleCreate(); }, QStringLiteral("Databases openen"));
    FAccessData->Refresh(FCaption);
    RefreshView();
}

void TformMain::RefreshView()
{
    // The item the group bar shows as selected builds its view anew; with
    // none selected the start page is shown.
    for (GroupBarItem *item : FGrpFunctions->items())
        if (item->isSelected()) {
            item->click();
            return;
        }
    if (!FActiveFrame)
        ShowVerantwoording();
}

void TformMain::SetProgress(int percent)
{
    // At 0 (nothing running, or a task finished) the pane shows nothing.
    const int value = std::clamp(percent, 0, 100);
    FProgress->setFormat(value == 0 ? QString() : QStringLiteral("%p%"));
    FProgress->setValue(value);
}

void TformMain::ShowFrame(QWidget *frame)
{
    // The new view takes the old one's place only once it is in the content
    // panel; should that fail, the old view is put back, the new one goes,
    // and the error is reported (dialog and error log).
    QLayout *layout = panelContent->layout();
    QWidget *old = FActiveFrame;
    auto putBack = [&] {
        if (frame) {
            layout->removeWidget(frame);
            delete frame;
        }
        if (old) {
            layout->addWidget(old);
            old->show();
        }
    };
    try {
        if (old) {
            layout->removeWidget(old);
            old->hide();
        }
        if (frame) {
            frame->setParent(panelContent);
            layout->addWidget(frame);
            frame->show();
        }
    } catch (const std::exception &e) {
        putBack();
        ErrorReporter::report(e, QStringLiteral("ShowFrame"));
        return;
    } catch (...) {
        putBack();
        ErrorReporter::report(QStringLiteral("Onbekende fout"), QStringLiteral("ShowFrame"));
        return;
    }
    FActiveFrame = frame;
    if (FCommands)
        FCommands->FrameChanged(frame);
    delete old;
    QCoreApplication::processEvents();
    QThread::msleep(100);
}

GroupBarItem *TformMain::GroupBarItemVoor(const QAction *action) const
{
    for (GroupBarItem *item : FGrpFunctions->items())
        if (item->action() == action)
            return item;
    return nullptr;
}

bool TformMain::MayLeaveActiveFrame()
{
    if (ActiveFrameMayClose())
        return true;
    // The user stays in the view with unsaved work; the navigation shows it
    // chosen again (the item clicked is selected after its action ran).
    QPointer<GroupBarItem> chosen = FGroupBar->selectedItem();
    QTimer::singleShot(0, this, [this, chosen] {
        if (chosen)
            FGroupBar->select(chosen);
    });
    return false;
}

void TformMain::ShowView(const std::function<QWidget *()> &create)
{
    if (!MayLeaveActiveFrame())
        return;
    // The new view is built completely before the old one goes; an error in
    // its constructor leaves the old view in place and is reported.
    QWidget *frame = nullptr;
    try {
        frame = create();
    } catch (const std::exception &e) {
        ErrorReporter::report(e, QStringLiteral("ShowView"));
        return;
    } catch (...) {
        ErrorReporter::report(QStringLiteral("Onbekende fout"), QStringLiteral("ShowView"));
        return;
    }
    ShowFrame(frame);
}

// ---------------------------------------------------------------- views

void TformMain::ShowModuleView(TViewKind kind)
{
    ShowView([this, kind] { return ViewModule::Create(kind, ViewContext()); });
}

void TformMain::ShowPlantengemeenschappen()
{
    ShowModuleView(TViewKind::Plantengemeenschappen);
}

void TformMain::ShowNatuurdoeltypen2001()
{
    ShowModuleView(TViewKind::Natuurdoeltypen2001);
}

void TformMain::ShowNatuurdoeltypen1995()
{
    ShowModuleView(TViewKind::Natuurdoeltypen1995);
}

void TformMain::ShowHabitattypen()
{
    ShowModuleView(TViewKind::Habitattypen);
}

void TformMain::ShowBeheertypen()
{
    ShowModuleView(TViewKind::Beheertypen);
}

void TformMain::ShowEigenTypen()
{
    ShowView([this] {
        QWidget *frame = ViewModule::Create(TViewKind::EigenTypen, ViewContext());
        // The empty view's button opens the editor. (By name: the view's
        // class lives in the views' module.)
        connect(frame, SIGNAL(SamenstellenGevraagd()), this, SLOT(SamenstellenGevraagd()));
        return frame;
    });
}

void TformMain::SamenstellenGevraagd()
{
    // Once the view's click is over.
    QTimer::singleShot(0, this, [this] {
        if (GroupBarItem *item = GroupBarItemVoor(actNatuurdoeltypenSamenstellen))
            item->click();
        else
            actNatuurdoeltypenSamenstellen->trigger();
    });
}

void TformMain::ShowNatuurdoeltypenSamenstellen()
{
    ShowModuleView(TViewKind::NatuurdoeltypenSamenstellen);
}

void TformMain::ShowGrondwaterkarakteristieken()
{
    ShowModuleView(TViewKind::Grondwaterkarakteristieken);
}

void TformMain::ShowAchtergrondinformatie()
{
    ShowModuleView(TViewKind::Achtergrondinformatie);
}

void TformMain::ShowVerantwoording()
{
    if (!MayLeaveActiveFrame())
        return;
    // The viewer needs its window before it loads.
    auto *frame = new TframePdfView(nullptr);
    ShowFrame(frame);
    frame->View(FApplicationPath + QStringLiteral("Verantwoording.pdf"));
}

void TformMain::ShowHandleiding()
{
    if (FHandleiding) {
        FHandleiding->show();
        FHandleiding->raise();
        FHandleiding->activateWindow();
        return;
    }
    auto *form = new TFormPdfView(this);
    FHandleiding = form;
    form->View(FApplicationPath + QStringLiteral("HandleidingKorvelind3.pdf"));
    form->show();
}

void TformMain::ShowSplash()
{
    auto *splash = new TformSplash(nullptr);
    splash->lblVersion->setText(QStringLiteral("Versie ") + FileVersion());
    splash->show();
    splash->repaint();
    QThread::msleep(500);
}

void TformMain::CheckForUpdate()
{
    // The check runs on the event loop: the start goes on at once, and the
    // button appears when a correctly signed manifest offers a newer version.
    if (!FWebUpdate) {
        FWebUpdate = new WebUpdate(this);
        FWebUpdate->setObjectName(QStringLiteral("WebUpdate"));
        connect(FWebUpdate, &WebUpdate::checkFinished, this, [this](bool newVersion) {
            if (newVersion)
                panelUpdate->show();
        });
    }
    if (FWebUpdate->isChecking() || FWebUpdate->isUpdating())
        return;
    FWebUpdate->setSettings(WebUpdate::Settings::fromSettings(FApplicationPath, FileVersion()));
    FWebUpdate->checkForUpdate();
}

void TformMain::btnUpdateClick()
{
    QCoreApplication::processEvents();
    if (!FWebUpdate)
        CheckForUpdate();
    if (FWebUpdate->isUpdating())
        return;
    FWebUpdate->setSettings(WebUpdate::Settings::fromSettings(FApplicationPath, FileVersion()));

    auto *progress = new QProgressDialog(QStringLiteral("Update ophalen..."), QStringLiteral("Annuleren"), 0, 100, this);
    progress->setObjectName(QStringLiteral("UpdateProgress"));
    progress->setWindowTitle(QStringLiteral("Installeer update"));
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->setMinimumDuration(0);
    progress->setValue(0);
    connect(progress, &QProgressDialog::canceled, FWebUpdate, &WebUpdate::cancel);
    connect(FWebUpdate, &WebUpdate::downloadProgress, progress, [progress](qint64 received, qint64 total) {
        if (total > 0)
            progress->setValue(int(std::min<qint64>(99, received * 100 / total)));
    });
    connect(
        FWebUpdate, &WebUpdate::updateFinished, this,
        [this, progress](const WebUpdate::Result &result) {
            progress->close();
            btnUpdate->setEnabled(true);
            switch (result.outcome) {
            case WebUpdate::Outcome::Failed:
                MessageBox::error(result.message, QStringLiteral("Installeer update"), this);
                break;
            case WebUpdate::Outcome::InstallerStarted:
                MessageBox::information(result.message, QStringLiteral("Installeer update"), this);
                close();
                break;
            case WebUpdate::Outcome::Unpacked:
            case WebUpdate::Outcome::PackageKept:
            case WebUpdate::Outcome::Announced:
                MessageBox::information(result.message, QStringLiteral("Installeer update"), this);
                break;
            }
        },
        Qt::SingleShotConnection);
    btnUpdate->setEnabled(false);
    FWebUpdate->performUpdate();
}
