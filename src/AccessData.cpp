/*
 * Replaces the program's requirements and own records with data read from an Access file, and
 * shows in the status bar and caption which requirements are in use. ImportClick opens the chosen
 * file through a replaceable opener, has its kind recognised and passes the source to
 * ImportRequirementsFile or ImportOwnDataFile; FirstStart goes straight to the latter for the
 * store in the documents folder. The file at ImportedRequirementsPath() serves as shared state:
 * its presence enables the way back, and SampleClick goes back by deleting it. FirstStartPending
 * must be asked before the own-data store exists, FirstStart called once it is open.
 */
#include "AccessData.h"

#include "MainForm.h"
#include "common/Errors.h"
#include "common/GeneralFunctions.h"
#include "datamodules/AccessImport.h"
#include "datamodules/DbAccessmod.h"
#include "formats/AccessReader.h"
#include "widgets/ErrorReporter.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

namespace {

// One opener for the whole process, built at first use. It is returned by reference so that
// SetOpener can assign to it.
TAccessData::Opener &opener()
{
    static TAccessData::Opener o = [](const QString &path, const QString &password) {
        return OpenAccessFile(path, password);
    };
    return o;
}

const QString AccessStoreName = QStringLiteral("MijnDoeltypen.mdb");
const QString Title = QStringLiteral("Gegevens uit Access-bestanden overnemen");

QString Shown(const QString &path)
{
    // For texts shown to the user only; file operations keep the unconverted path.
    return QDir::toNativeSeparators(path);
}

QString List(const QStringList &names)
{
    // An empty list gives "geen", so a message never ends in a bare colon; A and B give "A, B".
    return names.isEmpty() ? QStringLiteral("geen") : names.join(QStringLiteral(", "));
}

} // namespace

void TAccessData::SetOpener(Opener o)
{
    // An empty function brings back the default opener, so a test can undo its replacement and
    // opener() never holds a function that cannot be called.
    opener() = o ? std::move(o) : [](const QString &path, const QString &password) {
        return OpenAccessFile(path, password);
    };
}

TAccessData::TAccessData(TformMain *main) : QObject(main), FMain(main)
{
    // The pane and both actions get the main window as parent, which deletes them; this object
    // holds plain pointers and must not delete them itself.
    FPane = new QLabel(main);
    FPane->setObjectName(QStringLiteral("panelGegevens"));
    FPane->setContentsMargins(4, 0, 4, 0);

    actGegevensOvernemen = new QAction(QStringLiteral("Gegevens uit Access-bestanden overnemen…"), main);
    actGegevensOvernemen->setObjectName(QStringLiteral("actGegevensOvernemen"));
    // The import methods can throw, and this lambda is the last stop before Qt's event dispatch,
    // through which no exception may pass. Hence the guard around the call.
    connect(actGegevensOvernemen, &QAction::triggered, this,
            [this] { ErrorReporter::guard([this] { ImportClick(); }, QStringLiteral("actGegevensOvernemen")); });
    actVoorbeeldgegevens = new QAction(QStringLiteral("Terug naar de voorbeeldgegevens"), main);
    actVoorbeeldgegevens->setObjectName(QStringLiteral("actVoorbeeldgegevens"));
    connect(actVoorbeeldgegevens, &QAction::triggered, this,
            [this] { ErrorReporter::guard([this] { SampleClick(); }, QStringLiteral("actVoorbeeldgegevens")); });
}

void TAccessData::Refresh(const QString &baseCaption)
{
    // An empty caption keeps the one given earlier, so a caller that only changed the data need
    // not know it.
    if (!baseCaption.isEmpty())
        FBaseCaption = baseCaption;
    const TmodDbAcces *db = FMain->DB();
    // Without a data module the path stays empty, and the origin is then read by that empty path
    // instead of through a connection.
    const QString path = db ? db->RequirementsPath() : QString();
    // Through the window's open connection where there is one: opening the
    // database again costs the start more than the query.
    const RequirementsOrigin origin = db && db->MainOpen() ? ReadRequirementsOrigin(db->ConMain())
                                                           : ReadRequirementsOrigin(path);
    FPane->setText(OriginText(origin));
    FPane->setToolTip(Shown(path));
    FMain->setWindowTitle(FBaseCaption + (origin.sample ? QStringLiteral(" (voorbeeldgegevens)") : QString()));
    // Depends on the file on disk, not on the origin just read: going back makes sense only while
    // there is an imported file to remove.
    actVoorbeeldgegevens->setEnabled(QFileInfo(ImportedRequirementsPath()).isFile());
}

QString TAccessData::AccessStorePath() const
{
    return GetDocumentsPath() + QLatin1String(TmodDbAcces::OwnDataFolder) + AccessStoreName;
}

bool TAccessData::FirstStartPending() const
{
    const QString store = GetDocumentsPath() + QLatin1String(TmodDbAcces::OwnDataFolder) +
                          QLatin1String(TmodDbAcces::OwnDataFile);
    // The Access store must be a real file, while anything at all under the own store's name stops
    // the offer. Once the data module has made that store the answer is false for good, hence the
    // early call.
    return QFileInfo(AccessStorePath()).isFile() && !QFileInfo::exists(store);
}

void TAccessData::FirstStart()
{
    TmodDbAcces *db = FMain->DB();
    // Without an open own-data store there is nothing to write to. The offer is dropped silently
    // here, where ImportOwnDataFile would throw.
    if (!db || !db->OwnOpen())
        return;
    const QString file = AccessStorePath();
    if (MessageBox::question(QStringLiteral("In de map %1 staat het Access-bestand %2 met eigen doeltypen en "
                                            "bewaarde instellingen.\n\nWilt u die overnemen?")
                                 .arg(Shown(QFileInfo(file).absolutePath()), AccessStoreName),
                             Title, FMain)
        != QMessageBox::Yes)
        return;
    // Takes errors from opening the file and the "not open" error of ImportOwnDataFile. An
    // Exception from the import proper is reported in that method and does not come back, so the
    // user gets one message, not two.
    try {
        const auto source = opener()(file, QString());
        // With false, a record that already exists is kept without a question for each clash; the
        // menu route passes true and does ask.
        ImportOwnDataFile(*source, false);
    } catch (const Exception &e) {
        MessageBox::error(QStringLiteral("De eigen gegevens zijn niet overgenomen.\n\n%1").arg(e.message()), Title, FMain);
    }
}

void TAccessData::ImportClick()
{
    const QString file = FileDialog::getOpenFileName(FMain, Title,
                                                     QStringLiteral("Access-databases (*.mdb)|*.mdb|Alle bestanden (*)|*"));
    if (file.isEmpty())
        return;
    // Declared outside the try block because the source must live through the import below, while
    // only errors from opening it are reported here. What the import methods throw goes on to the
    // guard around the menu action.
    std::unique_ptr<AccessTableSource> source;
    try {
        source = opener()(file, DbConfig::fromApplication(FMain->ApplicationPath()).password);
    } catch (const Exception &e) {
        MessageBox::error(e.message(), Title, FMain);
        return;
    }
    switch (RecognizeAccessFile(*source)) {
    case AccessFileKind::Requirements: ImportRequirementsFile(*source); break;
    case AccessFileKind::OwnData: ImportOwnDataFile(*source, true); break;
    case AccessFileKind::Unknown:
        MessageBox::error(QStringLiteral("Het Access-bestand %1 is geen vereistendatabase en geen bestand met eigen "
                                         "gegevens van Korvelind; er is niets overgenomen.")
                              .arg(Shown(file)),
                          Title, FMain);
        break;
    }
}

void TAccessData::ImportRequirementsFile(const AccessTableSource &source)
{
    const QString target = ImportedRequirementsPath();
    // Only an earlier import calls for a question; the first one overwrites nothing. Any answer
    // other than "Ja" leaves the existing file untouched.
    if (QFileInfo(target).isFile()) {
        const RequirementsOrigin earlier = ReadRequirementsOrigin(target);
        if (MessageBox::question(QStringLiteral("Er zijn al vereisten overgenomen (%1).\n\nWilt u die vervangen door "
                                                "de vereisten uit %2?")
                                     .arg(OriginText(earlier), QFileInfo(source.fileName()).fileName()),
                                 Title, FMain)
            != QMessageBox::Yes)
            return;
    }
    // mkpath also succeeds when the folder already exists, so this throws only if it is really
    // unavailable.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        throw EFileError(QStringLiteral("De map %1 kan niet worden aangemaakt.").arg(Shown(QFileInfo(target).absolutePath())));
    // Declared outside the inner block because the closing message needs the counts, while the
    // block's end must restore the cursor and progress bar before that message appears.
    RequirementsImportResult result;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Runs on every way out of the block: success, the return in the catch and an exception of
        // another type. Without it the wait cursor could stay on.
        const auto restore = qScopeGuard([this] {
            QApplication::restoreOverrideCursor();
            FMain->SetProgress(0);
        });
        // The schema comes from the bundled database, not from an earlier import.
        const QString schema = FMain->ApplicationPath() + QLatin1String(TmodDbAcces::RequirementsFile);
        const QString password = DbConfig::fromApplication(FMain->ApplicationPath()).password;
        try {
            result = ImportRequirements(source, schema, target, password, [this](int percent) {
                FMain->SetProgress(percent);
                // Lets the window repaint during the import. User input is held back until later,
                // so a click cannot start a second import halfway through this one.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        } catch (const Exception &e) {
            MessageBox::error(QStringLiteral("De vereisten zijn niet overgenomen.\n\n%1").arg(e.message()), Title, FMain);
            return;
        }
    }
    // Comes before the message, which tells the user that the new requirements are already in use.
    FMain->ReopenDatabases();
    MessageBox::information(QStringLiteral("De vereisten zijn overgenomen uit %1 (%2): %3 tabellen, %4 rijen.\n\n"
                                           "Het programma en korvelind-cli gebruiken ze voortaan in plaats van de "
                                           "voorbeeldgegevens.")
                                .arg(QFileInfo(source.fileName()).fileName(), source.versionText())
                                .arg(result.tables)
                                .arg(result.rows),
                            Title, FMain);
}

void TAccessData::ImportOwnDataFile(const AccessTableSource &source, bool ask)
{
    TmodDbAcces *db = FMain->DB();
    // Thrown rather than shown, because the callers differ: FirstStart catches it itself, the menu
    // route leaves it to its guard.
    if (!db || !db->OwnOpen())
        throw EDatabaseError(QStringLiteral("Het bestand met eigen gegevens is niet geopend; er kan niets worden "
                                            "overgenomen."));
    OwnDataImportResult result;
    try {
        // Answers one clash at a time, where true means replace. The question's wording depends on
        // what: "doeltype" is a target type, any other value is treated as saved settings.
        result = ImportOwnData(source, *db, [&](const QString &what, const QString &name) {
            if (!ask)
                return false;
            const QString text = what == QLatin1String("doeltype")
                                     ? QStringLiteral("Het eigen doeltype '%1' bestaat al.\n\nWilt u het vervangen door "
                                                      "dat uit het Access-bestand?")
                                     : QStringLiteral("Er zijn al instellingen bewaard voor '%1'.\n\nWilt u die vervangen "
                                                      "door die uit het Access-bestand?");
            return MessageBox::question(text.arg(name), Title, FMain) == QMessageBox::Yes;
        });
    } catch (const Exception &e) {
        // The text promises that nothing has changed, so ImportOwnData must leave the store as it
        // was whenever it throws. Keep that in mind when changing the import.
        MessageBox::error(QStringLiteral("De eigen gegevens zijn niet overgenomen; er is niets veranderd.\n\n%1")
                              .arg(e.message()),
                          Title, FMain);
        return;
    }
    // Two types A and B with 5 communities and no settings give "2 eigen doeltypen met 5
    // plantengemeenschappen: A, B" and "0 bewaarde instellingen: geen".
    QString text = QStringLiteral("Overgenomen uit %1:\n%2 eigen doeltypen met %3 plantengemeenschappen: %4\n"
                                  "%5 bewaarde instellingen: %6")
                       .arg(QFileInfo(source.fileName()).fileName())
                       .arg(result.typesTaken.size())
                       .arg(result.members)
                       .arg(List(result.typesTaken))
                       .arg(result.settingsTaken.size())
                       .arg(List(result.settingsTaken));
    if (!result.typesSkipped.isEmpty())
        text += QStringLiteral("\n\nNiet overgenomen doeltypen (die naam bestaat al): %1").arg(List(result.typesSkipped));
    if (!result.settingsSkipped.isEmpty())
        text += QStringLiteral("\n\nNiet overgenomen instellingen (die bestaan al): %1").arg(List(result.settingsSkipped));
    FMain->RefreshView();
    MessageBox::information(text, Title, FMain);
}

void TAccessData::SampleClick()
{
    const QString imported = ImportedRequirementsPath();
    // Checked again because the file can have disappeared since Refresh enabled the action.
    if (!QFileInfo(imported).isFile())
        return;
    if (MessageBox::question(QStringLiteral("Het programma gebruikt nu de vereisten uit %1.\n\nWilt u teruggaan naar de "
                                            "meegeleverde voorbeeldgegevens? De overgenomen vereisten worden verwijderd; "
                                            "u kunt ze later opnieuw overnemen uit het Access-bestand.")
                                 .arg(ReadRequirementsOrigin(imported).sourceFile),
                             Title, FMain)
        != QMessageBox::Yes)
        return;
    // The removal is handed to ReopenDatabases instead of being done first, since Windows
    // generally refuses to delete a file that is still open. The lambda captures by reference, so
    // it must run before ReopenDatabases returns. If the removal fails, the user is told and the
    // imported file remains.
    FMain->ReopenDatabases([&] {
        if (!QFile::remove(imported))
            MessageBox::error(QStringLiteral("Het bestand %1 kan niet worden verwijderd.").arg(Shown(imported)), Title,
                              FMain);
    });
}
