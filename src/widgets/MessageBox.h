#pragma once
// Message boxes and file dialogs go through these wrappers so that a test can
// answer them beforehand and read back what was asked.

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

class MessageBox
{
public:
    // Plain message with an OK button ("showmessage").
    static void show(const QString &text, QWidget *parent = nullptr);
    static void information(const QString &text, const QString &title = {}, QWidget *parent = nullptr);
    static void warning(const QString &text, const QString &title = {}, QWidget *parent = nullptr);
    static void error(const QString &text, const QString &title = {}, QWidget *parent = nullptr);
    // Yes/No question; returns QMessageBox::Yes or QMessageBox::No.
    static QMessageBox::StandardButton question(const QString &text, const QString &title = {},
                                                QWidget *parent = nullptr);
    // The same question in a dialog without an icon; Return gives the
    // default button.
    static QMessageBox::StandardButton confirm(const QString &text, const QString &title = {},
                                               QWidget *parent = nullptr,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::Yes);
    // Unsaved work: "Opslaan", "Niet opslaan", "Annuleren"; returns
    // QMessageBox::Save, Discard or Cancel (Cancel when dialogs are off and
    // no answer is queued, so that nothing is lost unasked).
    static QMessageBox::StandardButton askSave(const QString &text, const QString &title = {},
                                               QWidget *parent = nullptr);
    // The default button of the last question asked (NoButton when none).
    static QMessageBox::StandardButton lastDefaultButton();

    // Test hooks. While answers are queued (or dialogs are switched off with
    // the environment variable KORVELIND_NO_DIALOGS=1) no dialog is shown: a
    // question takes the next queued answer (No when none is left) and every
    // text is recorded.
    static void setNextAnswer(QMessageBox::StandardButton answer);
    static QStringList shownTexts();
    static QString lastText();
    static void clearRecord();
    // Shows real dialogs even where dialogs are switched off (a test that
    // reads and clicks the dialog itself); clearRecord switches it back.
    static void setShowDialogs(bool show);

private:
    static QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString &title, const QString &text,
                                           QMessageBox::StandardButtons buttons, QWidget *parent,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
};

class FileDialog
{
public:
    // Asks for a file to save; filter in the form "Name (*.ext)|*.ext|..." and
    // filterIndex counted from 1, in and out. Returns an empty text when the
    // user cancels.
    static QString getSaveFileName(QWidget *parent, const QString &title, const QString &filter,
                                   const QString &defaultSuffix, int &filterIndex, const QString &fileName = {});

    // Asks for an existing file to open; filter as above. Returns an empty
    // text when the user cancels.
    static QString getOpenFileName(QWidget *parent, const QString &title, const QString &filter,
                                   const QString &fileName = {});
    // Test hooks: the next dialog returns this file and filter index at once.
    // An empty name stands for Cancel.
    static void setNextSaveFileName(const QString &fileName, int filterIndex = 1);
    // The next open dialogs return these files, one per dialog, in order.
    static void setNextOpenFileName(const QString &fileName);
    static QString lastTitle();
    static QString lastFilter();
    // The folder the last dialog opened in: the folder of the file name it was
    // given, else the folder of the last file chosen (kept in the settings),
    // else the documents folder.
    static QString lastStartFolder();
    // The folder a dialog without a file name opens in.
    static QString startFolder();
};
