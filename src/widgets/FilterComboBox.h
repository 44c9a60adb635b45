#pragma once
// A drop-down list for long lists: typing narrows the list to the entries that
// contain the typed text (any case; so any word of a code or a name finds its
// entry), and only a listed entry is ever accepted. A choice from either list
// is reported as the box's activated, then entryChosen.
// Typing also works while the full list is open: the keys go to the edit and
// the narrowed list takes the full list's place; erasing the typed text shows
// the full list again.
// The entries are held once, in a list model of their texts and values that
// the box, its narrowed list and its completion all read.

#include <QAbstractListModel>
#include <QComboBox>
#include <QStringList>

#include <functional>

class QSortFilterProxyModel;

// Entries that their owner already holds: how many, and the text and value
// (may be empty: none) of each by its number. A function asked for a number
// its owner no longer has answers an empty text.
struct FilterEntrySource
{
    int count = 0;
    std::function<QString(int)> text;
    std::function<QString(int)> value;
};

// The entries of a FilterComboBox: a text (the display and edit role) and a
// value (the user role) each, in two string lists, or read from their owner
// (FilterEntrySource) without a copy. Entries added through QComboBox's own
// functions (addItem, insertItem, setItemData) land here as well; entries of
// an owner are copied first then.
class FilterEntriesModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces every entry in one step; values may be empty (no value) or one
    // for each text.
    void setEntries(const QStringList &texts, const QStringList &values = {});
    void setEntries(const FilterEntrySource &source);
    QStringList texts() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool insertRows(int row, int count, const QModelIndex &parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

private:
    // The owner's entries become the model's own.
    void takeOver();

    QStringList FTexts;
    // Empty until an entry has a value; then as long as FTexts.
    QStringList FValues;
    FilterEntrySource FSource; // in use while its count is not 0
};

class FilterComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit FilterComboBox(QWidget *parent = nullptr);

    // Replaces the entries (entries added with addItem count as well); with
    // values, each entry's value (its itemData). Nothing is chosen after.
    void setEntries(const QStringList &entries, const QStringList &values = {});
    // Shows the entries of their owner, who keeps them (a list of many
    // entries the program holds anyway).
    void setEntries(const FilterEntrySource &source);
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

    FilterEntriesModel *FEntries;
    QSortFilterProxyModel *FFilter;
    // The completion's choice was an entry of its list, which the box itself
    // has already made current and reported.
    bool FBoxTookCompletion = false;
};

// Makes a drop-down list open with at most this many rows: styles that open a
// non-editable list over the whole screen otherwise ignore the number.
void SetListRows(QComboBox *box, int rows);

// Makes the open list of a drop-down at least as wide as its widest entry
// (at most the screen's width), now and whenever its entries change.
void ShowEntriesWhole(QComboBox *box);
