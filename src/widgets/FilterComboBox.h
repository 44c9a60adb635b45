#pragma once
// A drop-down list for long lists: typing narrows the list to the entries that
// contain the typed text (any case; so any word of a code or a name finds its
// entry), and only a listed entry is ever accepted. A choice from either list
// is reported as the box's activated, then entryChosen.
// Typing also works while the full list is open: the keys go to the edit and
// the narrowed list takes the full list's place; erasing the typed text shows
// the full list again.

#include <QComboBox>
#include <QStringList>

class QSortFilterProxyModel;

class FilterComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit FilterComboBox(QWidget *parent = nullptr);

    // Replaces the entries (entries added with addItem count as well).
    void setEntries(const QStringList &entries);
    QStringList entries() const;

    // The chosen entry, or an empty text when the edit holds anything that is
    // not exactly one of the entries.
    QString acceptedText() const;
    // Chooses an entry (an unlisted text chooses nothing).
    void setAcceptedText(const QString &text);

    // The entries the typed text currently leaves in the list.
    QStringList visibleEntries() const;
    void setFilterText(const QString &text);

    // Whether the narrowed list (the one typing shows) is open.
    bool filterPopupVisible() const;
    // Opens the narrowed list for the text in the edit (all entries when empty).
    void showFilterPopup();

Q_SIGNALS:
    // The user chose an entry from one of the lists or confirmed a listed text.
    void entryChosen(const QString &entry);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Chooses the one entry the typed text leaves; false when it leaves none
    // or several, or an entry is already chosen.
    bool takeSingleEntry();

    QSortFilterProxyModel *FFilter;
};

// Makes a drop-down list open with at most this many rows: styles that open a
// non-editable list over the whole screen otherwise ignore the number.
void SetListRows(QComboBox *box, int rows);

// Makes the open list of a drop-down at least as wide as its widest entry
// (at most the screen's width), now and whenever its entries change.
void ShowEntriesWhole(QComboBox *box);
