/*
 * Gives the main window its keyboard commands: a menu acting on the active view, shortcuts, and
 * mnemonics in the menus. The constructor makes the actions, fills the menu and hands out
 * mnemonics last, so the other menus must be filled before it runs; items added later need another
 * call of GiveMnemonics. A triggered command asks for the active frame anew and finds the control
 * by object name, so no control of a view is remembered except its undo action. FrameChanged sets
 * that one, and UpdateUndo copies its state to the menu command and the status bar button.
 */
#include "DesktopCommands.h"

#include "MainForm.h"
#include "PdfViewForm.h"
#include "widgets/PdfTools.h"
#include "common/KorvelindFunctions.h"
#include "widgets/ErrorReporter.h"
#include "widgets/GroupBar.h"
#include "widgets/PrintView.h"
#include "widgets/WrapTabBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>
#include <iterator>
#include <set>

namespace {

// The text with a mnemonic before the first letter or digit not in taken.
QString WithMnemonic(const QString &text, std::set<QChar> &taken)
{
    // A text that already has a mnemonic is returned unchanged; the call then serves only to
    // record its letter in taken.
    if (text.contains(QLatin1Char('&'))) {
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        // An ampersand at the very end has no character after it to record.
        if (at + 1 < text.size())
            taken.insert(text.at(at + 1).toLower());
        return text;
    }
    // With e and x taken, "Export" becomes "Ex&port". Letters are compared in lower case, because
    // a mnemonic ignores case, and characters outside ASCII, such as ë, are passed over.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i).toLower();
        if (c.isLetterOrNumber() && c.unicode() < 128 && !taken.count(c)) {
            taken.insert(c);
            return text.left(i) + QLatin1Char('&') + text.mid(i);
        }
    }
    // With every candidate taken the text stays without a mnemonic, rather than sharing one with
    // another item.
    return text;
}

bool Usable(const QWidget *w)
{
    // Qt counts a widget as visible and enabled only if its parents are too, so a control on a
    // hidden page does not qualify. Null is accepted, so a findChild result can be passed as it
    // is.
    return w && w->isVisible() && w->isEnabled();
}

} // namespace

TDesktopCommands::TDesktopCommands(TformMain *main) : QObject(main), FMain(main)
{
    setObjectName(QStringLiteral("DesktopCommands"));
    // The lambda keeps name as a bare pointer, so pass string literals only; a temporary string
    // would be gone by the time the action is triggered.
    auto make = [this](const char *name, const QString &text, const QKeySequence &key, auto slot) {
        auto *a = new QAction(text, FMain);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, slot, name] {
            ErrorReporter::guard([this, slot] { (this->*slot)(); }, QLatin1String(name));
        });
        return a;
    };
    actInstellingenBewaren = make("actInstellingenBewaren", QStringLiteral("Instellingen &bewaren"),
                                  QKeySequence(Qt::CTRL | Qt::Key_S), &TDesktopCommands::SaveSettings);
    actExport = make("actExport", QStringLiteral("E&xport…"), QKeySequence(Qt::CTRL | Qt::Key_E),
                     &TDesktopCommands::Export);
    actZoeken = make("actZoeken", QStringLiteral("&Zoeken"), QKeySequence(Qt::CTRL | Qt::Key_F),
                     &TDesktopCommands::Search);
    actAfdrukken = make("actAfdrukken", QStringLiteral("&Afdrukken…"), QKeySequence(Qt::CTRL | Qt::Key_P),
                        &TDesktopCommands::PrintNow);
    actAfdrukvoorbeeld = make("actAfdrukvoorbeeld", QStringLiteral("Afdruk&voorbeeld…"),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), &TDesktopCommands::PrintPreview);
    actOngedaanMaken = make("actOngedaanMaken", QStringLiteral("&Ongedaan maken"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                            &TDesktopCommands::Undo);
    // Stays off until FrameChanged meets a view whose undo action is enabled.
    actOngedaanMaken->setEnabled(false);

    // The commands are not added to the window itself. Their shortcuts work because this menu
    // hangs in the window's menu bar.
    menuBewerken = FMain->menuBar()->addMenu(QStringLiteral("&Bewerken"));
    menuBewerken->setObjectName(QStringLiteral("menuBewerken"));
    menuBewerken->addAction(actInstellingenBewaren);
    menuBewerken->addAction(actExport);
    menuBewerken->addSeparator();
    menuBewerken->addAction(actZoeken);
    menuBewerken->addAction(actOngedaanMaken);
    menuBewerken->addSeparator();
    QMenu *factoren = menuBewerken->addMenu(QStringLiteral("&Factor"));
    factoren->setObjectName(QStringLiteral("menuFactor"));
    // Counts from 0, while the user sees numbers from 1: k = 0 gives a caption starting with "&1",
    // the name actFactor1, Ctrl+1 and ChooseFactor(0). Key_1 + k is a digit key up to the ninth
    // name only.
    for (int k = 0; k < int(FactorNamen.size()); ++k) {
        auto *a = new QAction(QStringLiteral("&%1 %2").arg(k + 1).arg(FactorNamen.at(std::size_t(k))), FMain);
        a->setObjectName(QStringLiteral("actFactor%1").arg(k + 1));
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + k)));
        connect(a, &QAction::triggered, this, [this, k] { ChooseFactor(k); });
        factoren->addAction(a);
        actFactoren << a;
    }
    menuBewerken->addSeparator();
    menuBewerken->addAction(actAfdrukken);
    menuBewerken->addAction(actAfdrukvoorbeeld);

    // F1: the manual at the chapter of the view shown (the menu's
    // "Handleiding" opens it at its first page).
    actHandleidingF1 = new QAction(FMain->actHandleiding->text(), FMain);
    actHandleidingF1->setObjectName(QStringLiteral("actHandleidingF1"));
    actHandleidingF1->setShortcut(QKeySequence(Qt::Key_F1));
    connect(actHandleidingF1, &QAction::triggered, this, [this] {
        ErrorReporter::guard(
            [this] {
                // trigger() runs the connected slots before it returns, so the manual has been
                // asked for by the time ShowChapter looks for its window.
                FMain->actHandleiding->trigger();
                ShowChapter();
            },
            QStringLiteral("actHandleidingF1"));
    });
    // This action is in no menu, so it must be added to the window for F1 to work.
    FMain->addAction(actHandleidingF1);
    FMain->actCLose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    btnOngedaanMaken = new QToolButton(FMain->statusBar());
    btnOngedaanMaken->setObjectName(QStringLiteral("btnOngedaanMaken"));
    // The button takes its text and enabled state from the action, which leaves only visibility
    // and tooltip to UpdateUndo.
    btnOngedaanMaken->setDefaultAction(actOngedaanMaken);
    btnOngedaanMaken->setAutoRaise(true);
    btnOngedaanMaken->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnOngedaanMaken->hide();
    FMain->statusBar()->addPermanentWidget(btnOngedaanMaken);

    for (QAction *top : FMain->menuBar()->actions())
        if (QMenu *menu = top->menu())
            GiveMnemonics(menu);
    // The bar is a level of its own: letters used inside the menus are free again here, hence a
    // new set.
    std::set<QChar> bar;
    for (QAction *top : FMain->menuBar()->actions())
        top->setText(WithMnemonic(top->text(), bar));
}

void TDesktopCommands::GiveMnemonics(QMenu *menu)
{
    std::set<QChar> taken;
    const QList<QAction *> actions = menu->actions();
    // Those that have one keep it.
    for (QAction *a : actions)
        if (a->text().contains(QLatin1Char('&')))
            WithMnemonic(a->text(), taken);
    for (QAction *a : actions) {
        // This also passes over a submenu whose title has a mnemonic, items included. Such a menu
        // must bring its items' mnemonics itself, as "&Factor" does with its digits.
        if (a->isSeparator() || a->text().contains(QLatin1Char('&')))
            continue;
        // The submenu's title takes a letter from this menu, whereas its items start with an empty
        // set in the recursive call.
        if (QMenu *sub = a->menu()) {
            a->setText(WithMnemonic(a->text(), taken));
            GiveMnemonics(sub);
            continue;
        }
        // An action shown only in menus takes the mnemonic itself. One that
        // the navigation also shows keeps its caption there; the menu shows
        // a stand-in that triggers it and follows its state.
        // The main window's commands keep their captions (the navigation and
        // the views name them so).
        const QAction *commands[] = {FMain->actCLose, FMain->actFunctionsPlantengemeenschappen,
                                     FMain->actNatuurdoeltypen2001, FMain->actNatuurdoeltypen1995,
                                     FMain->actHabitattypenNatura2000, FMain->actBeheertypen,
                                     FMain->actEigenNatuuurdoeltypen, FMain->actNatuurdoeltypenSamenstellen,
                                     FMain->actGrondwaterKarakteristieken, FMain->actAchtergrondinformatie,
                                     FMain->actVerantwoording, FMain->actHandleiding};
        // One of three signs is enough: the action is in the list above, it is attached to
        // something other than a menu, or an item of the group bar uses it. Changing the text of
        // such an action would put the ampersand into its caption there too.
        bool elsewhere = std::find(std::begin(commands), std::end(commands), a) != std::end(commands);
        for (QObject *o : a->associatedObjects())
            elsewhere = elsewhere || !qobject_cast<QMenu *>(o);
        if (FMain->groupBar())
            for (GroupBarGroup *group : FMain->groupBar()->groups())
                for (GroupBarItem *item : group->items())
                    elsewhere = elsewhere || item->action() == a;
        if (!elsewhere) {
            a->setText(WithMnemonic(a->text(), taken));
            continue;
        }
        auto *standIn = new QAction(WithMnemonic(a->text(), taken), menu);
        // Menus show what follows a tab in the shortcut column, so F1 is displayed here without
        // being bound. The key belongs to actHandleidingF1; binding it twice would make it
        // ambiguous and neither action would run.
        if (a == FMain->actHandleiding)
            standIn->setText(standIn->text() + QStringLiteral("\tF1"));
        standIn->setObjectName(a->objectName() + QStringLiteral("Menu"));
        standIn->setShortcut(a->shortcut());
        standIn->setIcon(a->icon());
        auto sync = [standIn, a] {
            standIn->setEnabled(a->isEnabled());
            standIn->setVisible(a->isVisible());
            standIn->setCheckable(a->isCheckable());
            standIn->setChecked(a->isChecked());
        };
        // changed reports later changes only, so the present state has to be copied once by hand.
        sync();
        connect(a, &QAction::changed, standIn, sync);
        connect(standIn, &QAction::triggered, a, [a] { a->trigger(); });
        // The shortcut lives on the stand-in, where the menu shows it.
        a->setShortcut(QKeySequence());
        menu->insertAction(a, standIn);
        menu->removeAction(a);
    }
}

QList<QAction *> TDesktopCommands::ShortcutActions(const QMenuBar *bar)
{
    QList<QAction *> out;
    // A std::function because the lambda calls itself by name for submenus, which a variable
    // declared with auto does not allow.
    std::function<void(const QMenu *)> walk = [&](const QMenu *menu) {
        for (QAction *a : menu->actions()) {
            if (a->menu())
                walk(a->menu());
            else if (!a->shortcut().isEmpty())
                out << a;
        }
    };
    for (QAction *top : bar->actions())
        if (top->menu())
            walk(top->menu());
    // The window's own keys (F1).
    for (QAction *a : bar->window()->actions())
        if (!a->shortcut().isEmpty() && !out.contains(a))
            out << a;
    return out;
}

QString TDesktopCommands::ChapterOf(const QWidget *frame)
{
    if (!frame)
        return {};
    // Each class name is paired with the heading as it must appear in the manual, since
    // ShowChapter searches for this text. inherits() also matches derived classes and the first
    // match wins, so an entry for a derived class would have to come before its base.
    static const std::pair<const char *, const char *> chapters[] = {
        {"TframePlantengemeenschappen", "3. Plantengemeenschappen"},
        {"TframeTypenBasis", "4. Doeltypen"},
        {"TframeNatuurdoeltypenSamenstellen", "6. Eigen doeltypen samenstellen"},
        {"TframeGrondwaterkarakteristieken", "7. Grondwaterkarakteristieken bodemeenheden"},
        {"TframeAchtergromdInformatie", "8. Achtergrondinformatie"},
        {"TframePdfView", "2.3 Verantwoording en handleiding"},
    };
    for (const auto &[cls, chapter] : chapters)
        if (frame->inherits(cls))
            return QString::fromUtf8(chapter);
    return {};
}

void TDesktopCommands::ShowChapter()
{
    const QString chapter = ChapterOf(FMain->ActiveFrame());
    if (chapter.isEmpty())
        return;
    // Goes through all visible viewer windows, as another document may be open beside the manual.
    // A viewer without the heading gives a negative page and stays where it is; page 0 is a valid
    // result.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *form = qobject_cast<TFormPdfView *>(w);
        if (!form || !form->isVisible() || !form->Tools())
            continue;
        const int page = form->Tools()->pageOfHeading(chapter);
        if (page >= 0)
            form->Tools()->goToPage(page);
    }
}

void TDesktopCommands::FrameChanged(QWidget *frame)
{
    // Without this, the undo action of a view no longer shown would go on calling UpdateUndo. The
    // QPointer becomes null by itself when that view is deleted.
    if (FViewUndo)
        disconnect(FViewUndo, nullptr, this, nullptr);
    // The window's own command has the same object name, but it is a child of FMain, so a search
    // below the view does not find it.
    FViewUndo = frame ? frame->findChild<QAction *>(QStringLiteral("actOngedaanMaken")) : nullptr;
    if (FViewUndo)
        connect(FViewUndo, &QAction::changed, this, &TDesktopCommands::UpdateUndo);
    // Connecting emits nothing, so the new view's present state is fetched here; for a view
    // without undo this hides the button.
    UpdateUndo();
}

void TDesktopCommands::UpdateUndo()
{
    const bool offered = FViewUndo && FViewUndo->isEnabled();
    actOngedaanMaken->setEnabled(offered);
    btnOngedaanMaken->setVisible(offered);
    // Must follow setEnabled: when its default action changes, a tool button takes over that
    // action's tooltip again, which would overwrite the one from the view.
    if (offered && !FViewUndo->toolTip().isEmpty())
        btnOngedaanMaken->setToolTip(FViewUndo->toolTip());
}

void TDesktopCommands::Undo()
{
    if (FViewUndo && FViewUndo->isEnabled())
        FViewUndo->trigger();
}

void TDesktopCommands::Click(const char *buttonName)
{
    QWidget *frame = FMain->ActiveFrame();
    // Looks for the common base class, so push buttons and tool buttons both fit. click() then
    // runs the view's own handler, just as a mouse click does.
    auto *button = frame ? frame->findChild<QAbstractButton *>(QLatin1String(buttonName)) : nullptr;
    if (Usable(button))
        button->click();
}

void TDesktopCommands::SaveSettings()
{
    Click("btnSave");
}

void TDesktopCommands::Export()
{
    Click("btnExport");
}

void TDesktopCommands::Search()
{
    QWidget *frame = FMain->ActiveFrame();
    if (!frame)
        return;
    // A document view searches the document.
    if (auto *find = frame->findChild<QLineEdit *>(QStringLiteral("edtZoeken")); Usable(find)) {
        find->setFocus(Qt::ShortcutFocusReason);
        // Selects the old text, so that typing replaces it.
        find->selectAll();
        return;
    }
    // The order matters for a view with several of these boxes: the first usable one gets the
    // focus.
    for (const char *name : {"cmxItems", "cmxPlantengemeenschappen", "cmxBodemtypen", "cmxDoeltypen"})
        if (auto *box = frame->findChild<QComboBox *>(QLatin1String(name)); Usable(box)) {
            box->setFocus(Qt::ShortcutFocusReason);
            // Null for a box that cannot be edited; that one only gets the focus.
            if (QLineEdit *edit = box->lineEdit())
                edit->selectAll();
            return;
        }
}

void TDesktopCommands::ChooseFactor(int index)
{
    QWidget *frame = FMain->ActiveFrame();
    QWidget *found = frame ? frame->findChild<QWidget *>(QStringLiteral("TabControlParameters")) : nullptr;
    if (!Usable(found))
        return;
    // The factor tabs can be either of two classes, which share no call here. The index may exceed
    // the tabs present: Ctrl+6 gives index 5, and with four tabs nothing happens.
    if (auto *wrap = qobject_cast<WrapTabBar *>(found); wrap && index < wrap->count())
        wrap->setCurrentIndex(index);
    else if (auto *tabs = qobject_cast<QTabBar *>(found); tabs && index < tabs->count() && tabs->isTabEnabled(index))
        tabs->setCurrentIndex(index);
}

void TDesktopCommands::PrintNow()
{
    Print(false);
}

void TDesktopCommands::PrintPreview()
{
    Print(true);
}

void TDesktopCommands::Print(bool preview)
{
    QWidget *frame = FMain->ActiveFrame();
    if (!frame)
        return;
    // The header is read from the main window at the moment of printing, so it names the subject
    // and data source shown then. Printing and preview differ only in the flag.
    PrintView::Print(frame, PrintView::Header{FMain->ShownSubject(), FMain->DataSource()}, preview, FMain);
}
