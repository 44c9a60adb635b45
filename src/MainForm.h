#pragma once
// The main window: navigation (group bar, menu, one action per command), the
// preferences every view reads, the data module, and the host of the one
// active view.

#include "Frames/ViewContext.h"
#include "common/KorvelindFunctions.h"

#include <QLocale>
#include <QMainWindow>
#include <QPointer>
#include <QSize>

#include <functional>
#include <memory>

class GroupBar;
class GroupBarGroup;
class GroupBarItem;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QToolButton;
class QWidget;
class TAccessData;
class TmodDbAcces;
class TDesktopCommands;
class TFormPdfView;
class WebUpdate;
enum class TViewKind;

// How the program was started.
struct MainOptions
{
    bool showSplash = true;     // --no-splash turns it off
    bool checkForUpdate = true; // --no-update-check turns it off
    QString applicationPath;    // empty: the data folder (beside the executable, or installed)

    // Reads --no-splash, --no-update-check and --test (both) from the arguments.
    static MainOptions fromArguments(const QStringList &arguments);
};

class TformMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TformMain(const MainOptions &options = {}, QWidget *parent = nullptr);
    ~TformMain() override;

    // The state the views read.
    QString ApplicationPath() const { return FApplicationPath; }
    TmodDbAcces *DB() const { return FDB.get(); }
    TNaamGeving NaamGeving() const { return FNaamgeving; }
    void SetNaamGeving(TNaamGeving value) { FNaamgeving = value; }
    TSubdoeltype Subdoeltypen() const { return FSubDoeltypen; }
    void SetSubdoeltypen(TSubdoeltype value) { FSubDoeltypen = value; }
    // Number format with '.' as decimal separator and no group separator.
    const QLocale &FormatSettings() const { return FFormatSettings; }
    QProgressBar *Progress() const { return FProgress; }
    // What a view made now receives: the data module, the naming preference
    // and the progress pane.
    TViewContext ViewContext();
    void SetProgress(int percent);
    // The message pane of the status bar: what a view reports it did.
    void SetStatusText(const QString &text);
    QString StatusText() const;
    QWidget *ActiveFrame() const { return FActiveFrame; }
    // The subject the active view shows ("16AA01 - ...", a type, a soil
    // unit), for the heading of pictures and printed pages; empty for a
    // document view.
    QString ShownSubject() const;
    // The data in use, for printed pages: the requirements database's file,
    // and "voorbeeldgegevens" when it holds the sample data.
    QString DataSource() const;
    TDesktopCommands *Commands() const { return FCommands; }
    // Asks the active view whether it may go (it may ask the user about
    // unsaved work); true when it has nothing to keep.
    bool ActiveFrameMayClose();

    // The layout the views are made for: the navigation, the splitter's bar
    // and the content area at a view's design size.
    static constexpr int NavigationWidth = 217;
    static constexpr int SplitterHandle = 7;
    static constexpr QSize ViewDesignSize{1024, 676};
    // The window's size at the first start (no stored placement) on a screen
    // with the given available room; chrome is what the menu and status bars
    // take beside the content.
    static QSize FirstStartSize(const QSize &available, const QSize &chrome);

    // The users' own Access data: the status-bar pane of the data in use and
    // the menu actions that take data over.
    TAccessData *AccessData() const { return FAccessData; }
    // Closes the active view and both databases, runs whileClosed, opens the
    // databases again (the requirements database in use may have changed)
    // and shows the view anew.
    void ReopenDatabases(const std::function<void()> &whileClosed = {});
    // Builds the active view anew from the databases.
    void RefreshView();

    // The program's version ("3.0.0.0") and legal notice.
    static QString FileVersion();
    static QString LegalNotice();

    // Preferences under the program's settings path.
    static int ReadSetting(const QString &section, const QString &key, int defaultValue);
    static void WriteSetting(const QString &section, const QString &key, int value);
    void LoadPreferences();

    // Makes frame the active view; the previous one is destroyed. When frame
    // cannot be put in place the previous view stays, frame is destroyed, and
    // the error is reported (dialog and error log).
    void ShowFrame(QWidget *frame);
    // Builds a view with create and shows it; a view that fails to build
    // leaves the previous one in place, and its error is reported.
    void ShowView(const std::function<QWidget *()> &create);
    // Builds a view with create and shows it; a view that fails to build
    // leaves the previous one in place, and its error is reported.

    void ShowPlantengemeenschappen();
    void ShowNatuurdoeltypen2001();
    void ShowNatuurdoeltypen1995();
    void ShowHabitattypen();
    void ShowBeheertypen();
    void ShowEigenTypen();
    void ShowNatuurdoeltypenSamenstellen();
    void ShowGrondwaterkarakteristieken();
    void ShowAchtergrondinformatie();
    void ShowVerantwoording();
    void ShowHandleiding();
    void ShowSplash();
    void CheckForUpdate();

    GroupBar *groupBar() const { return FGroupBar; }
    GroupBarGroup *grpFunctions() const { return FGrpFunctions; }

    static constexpr int HintDuration = 5000; // ms

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    // The own-types view asks for the editor.
    void SamenstellenGevraagd();

private:
    void FormCreate();
    void PlaceFirstStart();
    void FormDestroy();
    // Deletes the shown view, then closes the databases it read.
    void CloseViewAndDatabases();
    void CreateActions();
    void CreateLayout();
    void CreateMenu();
    QAction *MakeAction(const QString &name, const QString &caption, int image, void (TformMain::*show)());
    // Whether the active view may be replaced; when not, the navigation
    // keeps showing it chosen.
    bool MayLeaveActiveFrame();
    GroupBarItem *GroupBarItemVoor(const QAction *action) const;
    // Shows a view of the views' module.
    void ShowModuleView(TViewKind kind);
    void menuNamenWetenschappelijkClick();
    void menuNamenNederlandsClick();
    void btnUpdateClick();

    MainOptions FOptions;
    QString FApplicationPath;
    std::unique_ptr<TmodDbAcces> FDB;
    QPointer<QWidget> FActiveFrame;
    TNaamGeving FNaamgeving = ngWetenschappelijk;
    TSubdoeltype FSubDoeltypen = sdInclusief;
    QLocale FFormatSettings;
    bool FDebugger = false;
    bool FDestroyed = false;

    QWidget *panelContent = nullptr;
    QWidget *panelUpdate = nullptr;
    QToolButton *btnUpdate = nullptr;
    QSplitter *RzSplitter = nullptr;
    QProgressBar *FProgress = nullptr;
    QLabel *FMelding = nullptr;
    QLabel *RzVersionInfoStatus1 = nullptr;
    GroupBar *FGroupBar = nullptr;
    GroupBarGroup *FGrpFunctions = nullptr;
    GroupBarGroup *FRzGroup1 = nullptr;
    QAction *menuNamenWetenschappelijk = nullptr;
    QAction *menuNamenNederlands = nullptr;
    QPointer<QWidget> FHandleiding;
    TDesktopCommands *FCommands = nullptr; // the menu "Bewerken" and the shortcuts
    WebUpdate *FWebUpdate = nullptr; // the web update, made at the first check
    TAccessData *FAccessData = nullptr;
    QString FCaption; // the caption without the note on sample data

public:
    QAction *actCLose = nullptr;
    QAction *actFunctionsPlantengemeenschappen = nullptr;
    QAction *actNatuurdoeltypen2001 = nullptr;
    QAction *actNatuurdoeltypen1995 = nullptr;
    QAction *actHabitattypenNatura2000 = nullptr;
    QAction *actBeheertypen = nullptr;
    QAction *actEigenNatuuurdoeltypen = nullptr;
    QAction *actNatuurdoeltypenSamenstellen = nullptr;
    QAction *actGrondwaterKarakteristieken = nullptr;
    QAction *actAchtergrondinformatie = nullptr;
    QAction *actVerantwoording = nullptr;
    QAction *actHandleiding = nullptr;
};

// The one main window of the program (none before it is made or after it is gone).
extern TformMain *formMain;
