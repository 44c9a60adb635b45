/*
 * Keeps one list of entries and offers it in two drop-downs: the box's full list and the
 * completer's, narrowed to the entries that contain the typed text. Typing goes from the edit
 * through setFilterText to both the proxy and the completer, so visibleEntries can tell what the
 * narrowed list holds. A choice comes back as the box's activated signal, which the constructor
 * turns into entryChosen once acceptedText finds the text among the entries. The model reads its
 * rows from its own lists or from an owner's functions, and copies the owner's rows before an
 * edit. Two free functions at the end set the height and width of a combo box's list.
 */
#include "FilterComboBox.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <utility>

// ---------------------------------------------------------------- entries

void FilterEntriesModel::setEntries(const QStringList &texts, const QStringList &values)
{
    beginResetModel();
    // The source has to go as well: rowCount and data look at its count first, so one left behind
    // would hide the new texts.
    FSource = {};
    FTexts = texts;
    // Values of another length are dropped as a whole, which keeps FValues either empty or as long
    // as FTexts. Three texts with two values end up with no values.
    FValues = values.size() == texts.size() ? values : QStringList();
    endResetModel();
}

void FilterEntriesModel::setEntries(const FilterEntrySource &source)
{
    beginResetModel();
    FTexts.clear();
    FValues.clear();
    // A source without a text function or with a count of 0 or less leaves the model empty. The
    // other methods therefore call FSource.text without a test once the count is above 0;
    // FSource.value may still be missing and is tested.
    FSource = source.count > 0 && source.text ? source : FilterEntrySource();
    endResetModel();
}

QStringList FilterEntriesModel::texts() const
{
    if (FSource.count == 0)
        return FTexts;
    QStringList all;
    all.reserve(FSource.count);
    for (int row = 0; row < FSource.count; ++row)
        all << FSource.text(row);
    return all;
}

// Comes first in each method that edits, since an owner's rows can be read but not written. It
// signals nothing to the views: the rows and their texts stay the same, only the place they are
// held in changes.
void FilterEntriesModel::takeOver()
{
    if (FSource.count == 0)
        return;
    // The exchange sets the count in FSource to 0, so from here on FTexts and FValues are what the
    // model answers from. The local copy keeps the owner's functions for the loops.
    const FilterEntrySource source = std::exchange(FSource, {});
    FTexts.reserve(source.count);
    for (int row = 0; row < source.count; ++row)
        FTexts << source.text(row);
    if (source.value) {
        FValues.reserve(source.count);
        for (int row = 0; row < source.count; ++row)
            FValues << source.value(row);
    }
}

int FilterEntriesModel::rowCount(const QModelIndex &parent) const
{
    // A list has no levels: only the invalid root index has rows below it.
    if (parent.isValid())
        return 0;
    return FSource.count > 0 ? FSource.count : int(FTexts.size());
}

QVariant FilterEntriesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return FSource.count > 0 ? FSource.text(row) : FTexts.at(row);
    case Qt::UserRole: {
        const QString value = FSource.count > 0 ? (FSource.value ? FSource.value(row) : QString())
                              : FValues.isEmpty() ? QString()
                                                  : FValues.at(row);
        // A null string stands for no value and gives an invalid QVariant; an empty string that is
        // not null is passed on as a value.
        return value.isNull() ? QVariant() : QVariant(value);
    }
    default:
        return {};
    }
}

bool FilterEntriesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Has to precede the range check, which reads FTexts: that list is empty while an owner
    // supplies the rows, and each row would be refused.
    takeOver();
    if (!index.isValid() || index.row() >= FTexts.size())
        return false;
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        FTexts[row] = value.toString();
        break;
    case Qt::UserRole:
        // The first value in a list without values makes FValues as long as FTexts, the new places
        // being null strings that read back as no value. Taking a value away from such a list
        // changes nothing, so it succeeds without a signal.
        if (FValues.isEmpty()) {
            if (!value.isValid())
                return true;
            FValues.resize(FTexts.size());
        }
        FValues[row] = value.isValid() ? value.toString() : QString();
        break;
    default:
        return false;
    }
    Q_EMIT dataChanged(index, index, {role});
    return true;
}

Qt::ItemFlags FilterEntriesModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool FilterEntriesModel::insertRows(int row, int count, const QModelIndex &parent)
{
    takeOver();
    if (parent.isValid() || row < 0 || row > FTexts.size() || count <= 0)
        return false;
    // The last row is inclusive: 2 rows inserted at 3 are announced as 3 to 4. The announcement
    // must come before the lists change, because the proxy and the views adjust their own row
    // numbers by it.
    beginInsertRows(parent, row, row + count - 1);
    FTexts.insert(row, count, QString());
    // Both lists grow at the same place, or the values after it would belong to other texts.
    if (!FValues.isEmpty())
        FValues.insert(row, count, QString());
    endInsertRows();
    return true;
}

bool FilterEntriesModel::removeRows(int row, int count, const QModelIndex &parent)
{
    takeOver();
    if (parent.isValid() || row < 0 || count <= 0 || row + count > FTexts.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    FTexts.remove(row, count);
    if (!FValues.isEmpty())
        FValues.remove(row, count);
    if (FTexts.isEmpty())
        FValues.clear();
    endRemoveRows();
    return true;
}

// ---------------------------------------------------------------- the box

FilterComboBox::FilterComboBox(QWidget *parent)
    : QComboBox(parent), FEntries(new FilterEntriesModel(this)), FFilter(new QSortFilterProxyModel(this))
{
    // One list model for the box, the narrowed list and the completion.
    setModel(FEntries);
    // The box has no line edit until it is editable, so this precedes the completer and the
    // connections to lineEdit() below.
    setEditable(true);
    // Return must not add a typed text to the entries.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(25);
    // The narrowed list and the completion work on the box's own entries,
    // however they were added.
    FFilter->setSourceModel(model());
    FFilter->setFilterCaseSensitivity(Qt::CaseInsensitive);

    auto *completer = new QCompleter(model(), this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // Contains, in any case, is also how FFilter matches, so the completion's list and
    // visibleEntries agree on the entries left.
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setMaxVisibleItems(25);
    setCompleter(completer);

    // textEdited comes from the user's typing only; a text set by setText, such as a chosen entry,
    // does not narrow the list.
    connect(lineEdit(), &QLineEdit::textEdited, this, &FilterComboBox::setFilterText);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        // Erasing the typed text brings the full list back (the edit itself
        // closes the narrowed list when its text becomes empty).
        if (text.isEmpty())
            QTimer::singleShot(0, this, [this] {
                // Looked at again because this runs later, from the event loop: the box may be
                // hidden by then or hold a new text.
                if (isVisible() && lineEdit()->text().isEmpty())
                    showFilterPopup();
            });
    });
    // A choice of an entry of the completion's list the box makes current and
    // reports itself (activated). Only a confirmed text without a chosen row
    // is ours to take.
    connect(completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this](const QModelIndex &index) { FBoxTookCompletion = index.isValid(); });
    // The completer emits the form with the index before this one with the text, so the flag
    // already tells about the same choice. The exchange clears it for the next.
    connect(completer, qOverload<const QString &>(&QCompleter::activated), this, [this](const QString &text) {
        if (std::exchange(FBoxTookCompletion, false)) {
            // The edit takes the completion's text; whoever handled the choice
            // may have gone back to another entry: the edit shows the current
            // one once the completion is done.
            QTimer::singleShot(0, this, [this] {
                const int index = currentIndex();
                const QString current = index >= 0 ? itemText(index) : QString();
                // With no current entry, an unlisted text in the edit stays as it is.
                if (acceptedText() != current && !(index < 0 && acceptedText().isEmpty()))
                    lineEdit()->setText(current);
                if (!acceptedText().isEmpty())
                    lineEdit()->setCursorPosition(0);
            });
            return;
        }
        // An unlisted text is cleared by this call, after which acceptedText is empty and no
        // signal follows.
        setAcceptedText(text);
        // As a choice from the full list: the box's activated, then entryChosen.
        if (!acceptedText().isEmpty()) {
            lineEdit()->setCursorPosition(0);
            Q_EMIT activated(currentIndex());
        }
    });
    // The one place that emits entryChosen. Code that chooses for the user emits activated and
    // leaves the rest to this connection, so the two signals keep their order.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (!acceptedText().isEmpty())
            Q_EMIT entryChosen(acceptedText());
    });
    // A chosen entry shows from its start (its code), however long its name.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { lineEdit()->setCursorPosition(0); });
    // Keys typed while the full list is open go to the edit.
    view()->installEventFilter(this);
    // Return in the narrowed list takes its one entry (before the completer
    // sees the key, which would only close the list).
    completer->popup()->installEventFilter(this);
}

bool FilterComboBox::takeSingleEntry()
{
    const QString typed = lineEdit()->text();
    // An empty edit has nothing to narrow by, and a listed text is already a choice; both are left
    // to the caller's normal handling of the key.
    if (typed.isEmpty() || !acceptedText().isEmpty())
        return false;
    // With the entries "10 Noord" and "20 Zuid", typing "zu" leaves one, which is taken; typing
    // "0" leaves two, and nothing is chosen.
    const QStringList left = visibleEntries();
    if (left.size() != 1)
        return false;
    if (filterPopupVisible())
        completer()->popup()->hide();
    setAcceptedText(left.first());
    Q_EMIT activated(currentIndex());
    return true;
}

void FilterComboBox::keyPressEvent(QKeyEvent *event)
{
    // True for an unlisted text only. With an empty edit or a chosen entry the arrows step through
    // the full list as in an ordinary combo box.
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

void FilterComboBox::setEntries(const QStringList &entries, const QStringList &values)
{
    FEntries->setEntries(entries, values);
    setCurrentIndex(-1);
    lineEdit()->clear();
}

void FilterComboBox::setEntries(const FilterEntrySource &source)
{
    FEntries->setEntries(source);
    setCurrentIndex(-1);
    lineEdit()->clear();
}

QStringList FilterComboBox::entries() const
{
    return FEntries->texts();
}

QString FilterComboBox::acceptedText() const
{
    const QString text = currentText();
    // The text is looked up, not the current index, because the index still points at the last
    // choice while something else is being typed. Case counts here, unlike in the narrowing:
    // "noord" finds the entry "Noord" but is not accepted as it.
    return !text.isEmpty() && findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0 ? text : QString();
}

void FilterComboBox::setAcceptedText(const QString &text)
{
    // Of entries with equal texts this finds the first.
    const int index = text.isEmpty() ? -1 : findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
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
    // As a fixed string, signs such as "." or "*" match only themselves. An empty text matches
    // every entry, which is how erasing brings the full list back.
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
    // The filter may lag behind the edit, since a text set by code raises no textEdited.
    setFilterText(lineEdit()->text());
    completer()->complete();
}

bool FilterComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (completer() && watched == completer()->popup() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool confirm = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // A highlighted row is left for the completer to report; only without one does Return take
        // the single entry left.
        if (confirm && !completer()->popup()->currentIndex().isValid() && takeSingleEntry())
            return true;
        return QComboBox::eventFilter(watched, event);
    }
    if (watched == view() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool printable = !key->text().isEmpty() && key->text().at(0).isPrint();
        const bool erase = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
        // Other keys stay with the list: arrows have no text, and that of Return is not printable.
        if (!command && (printable || erase)) {
            hidePopup();
            // A typed key replaces a chosen entry rather than adding to it.
            if (!acceptedText().isEmpty() && lineEdit()->text() == acceptedText())
                lineEdit()->selectAll();
            // The view's event is still being delivered, so the edit gets a copy. Returning true
            // then keeps the view from using the same key for its own search.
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
        // Typing leaves the current index alone, so it still holds the last choice: with "Noord"
        // chosen and "Zu" left in the edit, "Noord" comes back.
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
    // Appended, so that the style sheet the box already has stays in force.
    box->setStyleSheet(box->styleSheet() + QStringLiteral("QComboBox { combobox-popup: 0; }"));
}

void ShowEntriesWhole(QComboBox *box)
{
    // Asks the box for its view, font and screen at each run, so that a change in these counts at
    // the next measurement.
    const auto fit = [box] {
        QAbstractItemView *view = box->view();
        const QFontMetrics metrics(view->font());
        int widest = 0;
        for (int i = 0; i < box->count(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(box->itemText(i)));
        // The item's margins, the frame and a vertical scroll bar beside the text.
        int width = widest + 24 + 2 * view->frameWidth() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // A widest text of 200, a frame of 1 and a scroll bar of 16 give 200 + 24 + 2 + 16 = 242;
        // a screen 220 wide brings that down to 220.
        if (const QScreen *screen = box->screen())
            width = std::min(width, screen->availableGeometry().width());
        view->setMinimumWidth(std::max(width, 0));
    };
    // Once per burst of changes (a list filled entry by entry).
    auto *pending = new QTimer(box);
    pending->setSingleShot(true);
    // Fires when control is back in the event loop, and each start before that only restarts it:
    // 500 entries added in one loop are measured once.
    pending->setInterval(0);
    QObject::connect(pending, &QTimer::timeout, box, fit);
    // The connections go to the model the box has now, so a model of its own must be set before
    // this call.
    QAbstractItemModel *model = box->model();
    const auto later = [pending] { pending->start(); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, pending, later);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, pending, later);
    QObject::connect(model, &QAbstractItemModel::modelReset, pending, later);
    QObject::connect(model, &QAbstractItemModel::dataChanged, pending, later);
    // Entries already present raise no signal, so they are measured at once.
    fit();
}
