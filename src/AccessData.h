#pragma once
// The main window's part in the users' own Access data: which requirements
// are in use (a permanent pane of the status bar and the caption), taking
// data over from Access files through the menu, going back to the sample
// data, and the offer at the first start to take over an Access store of own
// target types found in the documents folder.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class TformMain;
class AccessTableSource;

class TAccessData : public QObject
{
    Q_OBJECT
public:
    // pane goes into the status bar after Progress; the actions into the
    // menu "Programma".
    explicit TAccessData(TformMain *main);

    QLabel *pane() const { return FPane; }
    QAction *actGegevensOvernemen = nullptr;
    QAction *actVoorbeeldgegevens = nullptr;

    // The status-bar text and the caption (baseCaption plus " (voorbeeldgegevens)"
    // while the requirements say they are sample data) from the database in use.
    void Refresh(const QString &baseCaption);

    // Before the data module makes the own-data store: whether the documents
    // folder holds an Access store and no store of ours yet.
    bool FirstStartPending() const;
    // After the data module is made: asks once whether to take over the
    // Access store, and does so on "Ja".
    void FirstStart();

    // Opens an Access file (test hook: the tests put in a source of their
    // own, since no Access file with the program's schema can be made here).
    using Opener = std::function<std::unique_ptr<AccessTableSource>(const QString &path, const QString &password)>;
    static void SetOpener(Opener opener);

private:
    void ImportClick();
    void SampleClick();
    void ImportRequirementsFile(const AccessTableSource &source);
    void ImportOwnDataFile(const AccessTableSource &source, bool ask);
    QString AccessStorePath() const;

    TformMain *FMain;
    QLabel *FPane = nullptr;
    QString FBaseCaption;
};
