#include "FilterComboBox.h"

#include <QCompleter>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStringListModel>

FilterComboBox::FilterComboBox(QWidget *parent)
    : QComboBox(parent), FModel(new QStringListModel(this)), FFilter(new QSortFilterProxyModel(this))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(25);
    FFilter->setSourceModel(FModel);
    FFilter->setFilterCaseSensitivity(Qt::CaseInsensitive);

    auto *completer = new QCompleter(FModel, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setMaxVisibleItems(25);
    setCompleter(completer);

    connect(lineEdit(), &QLineEdit::textEdited, this, &FilterComboBox::setFilterText);
    connect(completer, qOverload<const QString &>(&QCompleter::activated), this,
            &FilterComboBox::setAcceptedText);
}

void FilterComboBox::setEntries(const QStringList &entries)
{
    FEntries = entries;
    FModel->setStringList(entries);
    clear();
    addItems(entries);
    setCurrentIndex(-1);
    lineEdit()->clear();
}

QString FilterComboBox::acceptedText() const
{
    const QString text = currentText();
    return FEntries.contains(text) ? text : QString();
}

void FilterComboBox::setAcceptedText(const QString &text)
{
    const int index = int(FEntries.indexOf(text));
    setCurrentIndex(index);
    if (index < 0)
        lineEdit()->clear();
}

QStringList FilterComboBox::visibleEntries() const
{
    QStringList result;
    for (int row = 0; row < FFilter->rowCount(); ++row)
        result << FFilter->index(row, 0).data().toString();
    return result;
}

void FilterComboBox::setFilterText(const QString &text)
{
    FFilter->setFilterFixedString(text);
    if (completer())
        completer()->setCompletionPrefix(text);
}

void FilterComboBox::focusOutEvent(QFocusEvent *event)
{
    // Leaving with an unlisted text restores the last listed choice.
    if (acceptedText().isEmpty()) {
        const int index = currentIndex();
        if (index >= 0 && index < count())
            lineEdit()->setText(itemText(index));
        else
            lineEdit()->clear();
    }
    QComboBox::focusOutEvent(event);
}
