/*
 * Asks the user questions and for file names through Qt's dialogs, and lets a program without a
 * screen answer them in advance. The message functions all end in ask(), and the two file
 * functions follow the same steps: note the request in the one shared Record, take a queued answer
 * if there is one, give a cancelling or empty answer when dialogs are off, and only then open a
 * real dialog. Queued answers must therefore be set before the call they are meant for. The folder
 * of a chosen file is kept in the program's settings and is shared by opening and saving.
 */
#include "MessageBox.h"

#include "common/GeneralFunctions.h"
#include "common/ProgramSettings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QList>
#include <QPushButton>

#include <utility>
#include <QRegularExpression>

namespace {

// What was asked and what is to be answered next, kept for the whole run of the program and shared
// by message boxes and file dialogs.
struct Record
{
    // Taken from the front, one for each box, including boxes that only have an Ok button.
    QList<QMessageBox::StandardButton> answers;
    QStringList texts;
    // A flag of its own, because an empty saveName is a valid queued answer: it stands for a
    // cancelled dialog.
    bool haveSaveName = false;
    QString saveName;
    QStringList openNames; // the answers of the next open dialogs, in order
    int saveIndex = 1;
    QString lastTitle;
    QString lastFilter;
    QString lastStartFolder;
    bool showDialogs = false;
    QMessageBox::StandardButton lastDefault = QMessageBox::NoButton;
};

// The settings key under which the folder is stored; with another key the folder remembered so far
// would no longer be found.
const QString LastFolderKey = QStringLiteral("Bestandsdialoog/LaatsteMap");

Record &record()
{
    // Made at the first call and returned by reference, so that every caller changes the same
    // record.
    static Record r;
    return r;
}

bool dialogsOff()
{
    // Checked first, so setShowDialogs(true) wins over both the environment variable and the
    // offscreen platform.
    if (record().showDialogs)
        return false;
    return qEnvironmentVariableIntValue("KORVELIND_NO_DIALOGS") == 1 || QGuiApplication::platformName() == QLatin1String("offscreen");
}

QString programTitle()
{
    return QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("Korvelind")
                                                            : QApplication::applicationDisplayName();
}

} // namespace

QMessageBox::StandardButton MessageBox::ask(QMessageBox::Icon icon, const QString &title, const QString &text,
                                            QMessageBox::StandardButtons buttons, QWidget *parent,
                                            QMessageBox::StandardButton defaultButton)
{
    Record &r = record();
    // Noted before any return, so that queued and suppressed boxes appear in shownTexts() as well.
    r.texts << text;
    r.lastDefault = defaultButton;
    // A queued answer is returned as it is, without a check that it is among the buttons.
    if (!r.answers.isEmpty())
        return r.answers.takeFirst();
    if (dialogsOff()) {
        // The most reserved answer on offer: Save, Discard and Cancel give Cancel, Yes and No give
        // No, and a lone Ok gives Ok.
        if (buttons & QMessageBox::Cancel)
            return QMessageBox::Cancel;
        return (buttons & QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
    }
    QMessageBox box(icon, title.isEmpty() ? programTitle() : title, text, buttons, parent);
    // Qt's own captions of these buttons, in Dutch whatever catalogue is loaded.
    const std::pair<QMessageBox::StandardButton, const char *> captions[] = {
        {QMessageBox::Yes, "Ja"},           {QMessageBox::No, "Nee"},       {QMessageBox::Save, "Opslaan"},
        {QMessageBox::Discard, "Niet opslaan"}, {QMessageBox::Cancel, "Annuleren"}};
    // button() gives null for a button the box doesn't have, so only those present are renamed; Ok
    // is not in the list and keeps Qt's caption.
    for (const auto &[button, caption] : captions)
        if (QAbstractButton *b = box.button(button))
            b->setText(QString::fromUtf8(caption));
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

void MessageBox::show(const QString &text, QWidget *parent)
{
    ask(QMessageBox::NoIcon, {}, text, QMessageBox::Ok, parent);
}

void MessageBox::information(const QString &text, const QString &title, QWidget *parent)
{
    ask(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
}

void MessageBox::warning(const QString &text, const QString &title, QWidget *parent)
{
    ask(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
}

void MessageBox::error(const QString &text, const QString &title, QWidget *parent)
{
    ask(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
}

QMessageBox::StandardButton MessageBox::question(const QString &text, const QString &title, QWidget *parent)
{
    return ask(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
}

// Asks the same as question(), but without an icon and with a default button the caller can
// choose.
QMessageBox::StandardButton MessageBox::confirm(const QString &text, const QString &title, QWidget *parent,
                                                QMessageBox::StandardButton defaultButton)
{
    return ask(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No, parent, defaultButton);
}

// Enter saves, as Save is the default; with dialogs off and nothing queued the answer is Cancel.
QMessageBox::StandardButton MessageBox::askSave(const QString &text, const QString &title, QWidget *parent)
{
    return ask(QMessageBox::Question, title, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
               parent, QMessageBox::Save);
}

QMessageBox::StandardButton MessageBox::lastDefaultButton()
{
    return record().lastDefault;
}

// Adds to the queue rather than replacing it: Yes and then No answer the next two boxes in that
// order.
void MessageBox::setNextAnswer(QMessageBox::StandardButton answer)
{
    record().answers << answer;
}

QStringList MessageBox::shownTexts()
{
    return record().texts;
}

QString MessageBox::lastText()
{
    // last() may not be called on an empty list, hence the check.
    return record().texts.isEmpty() ? QString() : record().texts.last();
}

void MessageBox::clearRecord()
{
    record().texts.clear();
    record().answers.clear();
    record().openNames.clear();
    record().showDialogs = false;
}

void MessageBox::setShowDialogs(bool show)
{
    record().showDialogs = show;
}

QString FileDialog::startFolder()
{
    // The stored folder may have been removed or renamed since, so it counts only while it still
    // exists.
    const QString last = ProgramSettings().value(LastFolderKey).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QDir::cleanPath(GetDocumentsPath());
}

QString FileDialog::lastStartFolder()
{
    return record().lastStartFolder;
}

QString FileDialog::getSaveFileName(QWidget *parent, const QString &title, const QString &filter,
                                    const QString &defaultSuffix, int &filterIndex, const QString &fileName)
{
    Record &r = record();
    r.lastTitle = title;
    r.lastFilter = filter;
    // A given file name opens its folder (a bare folder opens itself); none
    // opens the folder of the last file chosen, at first the documents folder.
    QString start = fileName;
    // Only the folder has to exist, not the file: a new name in an existing folder is kept, while
    // a relative path falls back to startFolder().
    if (start.isEmpty() || !QFileInfo(start).isAbsolute() || !QFileInfo(QFileInfo(start).absolutePath()).isDir())
        start = startFolder();
    r.lastStartFolder = QFileInfo(start).isDir() ? QDir::cleanPath(start) : QFileInfo(start).absolutePath();
    auto remember = [](const QString &chosen) {
        if (!chosen.isEmpty())
            ProgramSettings().setValue(LastFolderKey, QFileInfo(chosen).absolutePath());
    };
    if (r.haveSaveName) {
        // A queued save name serves one call; the next one asks again.
        r.haveSaveName = false;
        filterIndex = r.saveIndex;
        remember(r.saveName);
        return r.saveName;
    }
    if (dialogsOff())
        return {};

    // "Name (*.a)|*.a|Other (*.b)|*.b" -> the names, which carry their patterns.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList names;
    // Steps by pairs and ignores a last part without a partner: "A|*.a|B" gives only A.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        names << parts[i];
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's Dutch catalogue leaves these captions of its own dialog untranslated.
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Zoeken in:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Bestandsnaam:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Opslaan als type:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Opslaan"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Annuleren"));
    dialog.setNameFilters(names);
    dialog.setDefaultSuffix(defaultSuffix);
    // The suffix added to a name typed without one follows the chosen type,
    // also the type chosen when the dialog opens.
    auto followType = [&dialog](const QString &chosen) {
        // Takes the first extension of the type: "Text (*.txt *.csv)" gives txt. "*.*" doesn't
        // match and leaves the suffix as it was.
        const QRegularExpression ext(QStringLiteral("\\*\\.(\\w+)"));
        const auto match = ext.match(chosen);
        if (match.hasMatch())
            dialog.setDefaultSuffix(match.captured(1));
    };
    // filterIndex counts from 1; a value outside the list leaves the dialog's own first choice and
    // defaultSuffix in force.
    if (filterIndex >= 1 && filterIndex <= names.size()) {
        dialog.selectNameFilter(names[filterIndex - 1]);
        followType(names[filterIndex - 1]);
    }
    if (QFileInfo(start).isDir())
        dialog.setDirectory(start);
    else
        dialog.selectFile(start);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followType);
    // On cancel filterIndex keeps the caller's value.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // Back to counting from 1: the second type gives 2, and a type not found gives 0, as indexOf
    // returns -1.
    filterIndex = int(names.indexOf(dialog.selectedNameFilter())) + 1;
    remember(dialog.selectedFiles().first());
    return dialog.selectedFiles().first();
}

QString FileDialog::getOpenFileName(QWidget *parent, const QString &title, const QString &filter,
                                    const QString &fileName)
{
    Record &r = record();
    r.lastTitle = title;
    r.lastFilter = filter;
    QString start = fileName;
    if (start.isEmpty() || !QFileInfo(start).isAbsolute() || !QFileInfo(QFileInfo(start).absolutePath()).isDir())
        start = startFolder();
    r.lastStartFolder = QFileInfo(start).isDir() ? QDir::cleanPath(start) : QFileInfo(start).absolutePath();
    auto remember = [](const QString &chosen) {
        if (!chosen.isEmpty())
            ProgramSettings().setValue(LastFolderKey, QFileInfo(chosen).absolutePath());
    };
    // Unlike the single queued save name, open names form a queue, so several dialogs in a row can
    // be answered beforehand.
    if (!r.openNames.isEmpty()) {
        const QString name = r.openNames.takeFirst();
        remember(name);
        return name;
    }
    if (dialogsOff())
        return {};
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList names;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        names << parts[i];
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Zoeken in:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Bestandsnaam:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Bestandstype:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Openen"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Annuleren"));
    dialog.setNameFilters(names);
    // A folder only sets where the dialog opens; a file path also fills in the name.
    if (QFileInfo(start).isDir())
        dialog.setDirectory(start);
    else
        dialog.selectFile(start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    remember(dialog.selectedFiles().first());
    return dialog.selectedFiles().first();
}

void FileDialog::setNextOpenFileName(const QString &fileName)
{
    record().openNames << fileName;
}

void FileDialog::setNextSaveFileName(const QString &fileName, int filterIndex)
{
    // A second call before the dialog replaces the first name. filterIndex is handed to the caller
    // as the type chosen, also counted from 1.
    Record &r = record();
    r.haveSaveName = true;
    r.saveName = fileName;
    r.saveIndex = filterIndex;
}

QString FileDialog::lastTitle()
{
    return record().lastTitle;
}

QString FileDialog::lastFilter()
{
    return record().lastFilter;
}
