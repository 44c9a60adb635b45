#pragma once
// The main window's commands for the keyboard: the menu "Bewerken" with the
// commands of the shown view (save its settings, export, search, print, undo,
// the factor tabs), the shortcuts of the program's commands (F1, Ctrl+Q, ...)
// and a mnemonic for every menu and menu item. A command acts on the active
// view through the controls the view already has (its "btnSave" and
// "btnExport" buttons, its selector, its factor tabs), so a view needs
// nothing of its own for it; where the view lacks the control, the command
// does nothing.
//
// The navigation actions keep their captions (the group bar shows them); the
// menus show stand-ins with a mnemonic that trigger them. Actions shown only
// in the menus take the mnemonic in their own text.

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QMenuBar;
class QToolButton;
class TformMain;

class TDesktopCommands : public QObject
{
    Q_OBJECT
public:
    explicit TDesktopCommands(TformMain *main);

    // Called when another view becomes the active one.
    void FrameChanged(QWidget *frame);

    QMenu *menuBewerken = nullptr;
    QAction *actInstellingenBewaren = nullptr;
    QAction *actExport = nullptr;
    QAction *actZoeken = nullptr;
    QAction *actAfdrukken = nullptr;
    QAction *actAfdrukvoorbeeld = nullptr;
    QAction *actOngedaanMaken = nullptr;
    QAction *actHandleidingF1 = nullptr; // F1: the manual at the view's chapter
    QList<QAction *> actFactoren; // Ctrl+1 ... Ctrl+6
    // The status bar's "Ongedaan maken", shown while the view offers an undo.
    QToolButton *btnOngedaanMaken = nullptr;

    // Every action with a shortcut in the menus of bar and of its window:
    // what the manual's list of shortcuts must name.
    static QList<QAction *> ShortcutActions(const QMenuBar *bar);
    // Gives every item of menu without one a mnemonic: the first letter or
    // digit not yet taken in that menu; the navigation actions get stand-ins.
    void GiveMnemonics(QMenu *menu);
    // The manual's chapter of a view ("3. Plantengemeenschappen"); empty
    // where the manual has none.
    static QString ChapterOf(const QWidget *frame);

private:
    void Click(const char *buttonName);
    void SaveSettings();
    void Export();
    void PrintNow();
    void PrintPreview();
    void Search();
    void ChooseFactor(int index);
    void Print(bool preview);
    void Undo();
    void UpdateUndo();
    void ShowChapter();

    TformMain *FMain;
    QPointer<QAction> FViewUndo; // the active view's undo ("actOngedaanMaken")
};
