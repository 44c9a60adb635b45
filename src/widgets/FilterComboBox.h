#pragma once
// A drop-down list for long lists: typing narrows the list to the entries that
// contain the typed text (any case), and only a listed entry is ever accepted.

#include <QComboBox>
#include <QStringList>

class QSortFilterProxyModel;
class QStringListModel;

class FilterComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit FilterComboBox(QWidget *parent = nullptr);

    void setEntries(const QStringList &entries);
    QStringList entries() const { return FEntries; }

    // The chosen entry, or an empty text when the edit holds anything that is
    // not exactly one of the entries.
    QString acceptedText() const;
    // Chooses an entry (an unlisted text chooses nothing).
    void setAcceptedText(const QString &text);

    // The entries the typed text currently leaves in the list.
    QStringList visibleEntries() const;
    void setFilterText(const QString &text);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    QStringList FEntries;
    QStringListModel *FModel;
    QSortFilterProxyModel *FFilter;
};
