#include "FilterComboBox.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTimer>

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
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        // Erasing the typed text brings the full list back (the edit itself
        // closes the narrowed list when its text becomes empty).
        if (text.isEmpty())
            QTimer::singleShot(0, this, [this] {
                if (isVisible() && lineEdit()->text().isEmpty())
                    showFilterPopup();
            });
    });
    connect(completer, qOverload<const QString &>(&QCompleter::activated), this, [this](const QString &text) {
        setAcceptedText(text);
        if (!acceptedText().isEmpty())
            Q_EMIT entryChosen(acceptedText());
    });
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (!acceptedText().isEmpty())
            Q_EMIT entryChosen(acceptedText());
    });
    // Keys typed while the full list is open go to the edit.
    view()->installEventFilter(this);
    // Return in the narrowed list takes its one entry (before the completer
    // sees the key, which would only close the list).
    completer->popup()->installEventFilter(this);
}

bool FilterComboBox::takeSingleEntry()
{
    const QString typed = lineEdit()->text();
    if (typed.isEmpty() || !acceptedText().isEmpty())
        return false;
    const QStringList left = visibleEntries();
    if (left.size() != 1)
        return false;
    if (filterPopupVisible())
        completer()->popup()->hide();
    setAcceptedText(left.first());
    Q_EMIT entryChosen(left.first());
    return true;
}

void FilterComboBox::keyPressEvent(QKeyEvent *event)
{
    const bool typedText = !lineEdit()->text().isEmpty() && acceptedText().isEmpty();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (takeSingleEntry())
            return;
        break;
    case Qt::Key_Down:
    case Qt::Key_Up:
        // With a typed text the arrows move in the narrowed list, never
        // silently to another entry of the full one.
        if (typedText && !(event->modifiers() & Qt::AltModifier)) {
            showFilterPopup();
            return;
        }
        break;
    default:
        break;
    }
    QComboBox::keyPressEvent(event);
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

bool FilterComboBox::filterPopupVisible() const
{
    return completer() && completer()->popup() && completer()->popup()->isVisible();
}

void FilterComboBox::showFilterPopup()
{
    if (!completer())
        return;
    setFilterText(lineEdit()->text());
    completer()->complete();
}

bool FilterComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (completer() && watched == completer()->popup() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool confirm = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (confirm && !completer()->popup()->currentIndex().isValid() && takeSingleEntry())
            return true;
        return QComboBox::eventFilter(watched, event);
    }
    if (watched == view() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool printable = !key->text().isEmpty() && key->text().at(0).isPrint();
        const bool erase = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
        if (!command && (printable || erase)) {
            hidePopup();
            // A typed key replaces a chosen entry rather than adding to it.
            if (!acceptedText().isEmpty() && lineEdit()->text() == acceptedText())
                lineEdit()->selectAll();
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                           ushort(key->count()));
            QCoreApplication::sendEvent(lineEdit(), &copy);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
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

void SetListRows(QComboBox *box, int rows)
{
    box->setMaxVisibleItems(rows);
    box->setStyleSheet(box->styleSheet() + QStringLiteral("QComboBox { combobox-popup: 0; }"));
}
