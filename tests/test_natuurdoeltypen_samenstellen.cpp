// The own target-type editor on the real widgets, with a real own-data store
// and a small requirements database built from SQL text.

#include "TestSupport.h"

#include "Frames/NatuurdoeltypenSamenstellenFrame.h"
#include "MainForm.h"
#include "common/EigenDoeltypen.h"
#include "common/Errors.h"
#include "datamodules/DbAccessmod.h"
#include "formats/Windows1252.h"
#include "widgets/FilterComboBox.h"
#include "widgets/MessageBox.h"
#include "widgets/StringGrid.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Plant communities of the fixture: a few by hand (one name holding " - ",
// one holding a quote) and 2000 generated ones, as many as a real list has.
const char *FixtureSql = R"SQL(
CREATE TABLE qBasisgegevens (
  CodeDVN TEXT COLLATE NOCASE PRIMARY KEY,
  [wetenschappelijke naam] TEXT,
  [nederlandse naam] TEXT
);
INSERT INTO qBasisgegevens VALUES
  ('09AA01', 'Caricetum nigrae', 'Zwarte-zeggegemeenschap'),
  ('11AA02', 'Ericetum tetralicis', 'Dopheigemeenschap'),
  ('14BB01', 'Nardo-Galion - rompgemeenschap', 'Borstelgras - romp'),
  ('16AA01', 'Genisto-Callunetum', 'Heide met stekelbrem'),
  ('19AA03', 'Thymo-Festucetum ''ovinae''', 'Tijm-schapengrasgemeenschap');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
INSERT INTO qBasisgegevens
  SELECT printf('%02dXX%03d', 40 + i / 1000, i % 1000), printf('Syntaxon proefnaam %d', i),
         printf('Proefgemeenschap %d', i)
  FROM n;
CREATE TABLE syntaxaDVN (CodeDVN TEXT COLLATE NOCASE PRIMARY KEY, bepalingglgbuf INTEGER, bepalingglgmin INTEGER);
)SQL";

const QString Password = QStringLiteral("veldmuren");

// The program folder of the fixture: a requirements database built from the
// text above by the project's database tool, and the built own-data template.
QString fixtureProgramFolder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    if (folder)
        return folder->path() + QLatin1Char('/');
    folder = std::make_unique<QTemporaryDir>();
    const QString error = buildProgramFolder(folder->path(), QString::fromUtf8(FixtureSql), Password);
    if (!error.isEmpty()) {
        ADD_FAILURE() << error.toStdString();
        return {};
    }
    return folder->path() + QLatin1Char('/');
}

// Where keys go: the open list when there is one, else the focused widget.
QWidget *keyTarget()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        // Closed cell editors go now, not when a loop that never runs here ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QList<QStringList> storedRows(TmodDbAcces &db)
{
    QList<QStringList> rows;
    db.QOwn.Open(QStringLiteral("SELECT ndt, CodeDVN, [Associatie Naam], Weegwaarde FROM natuurdoeltypen "
                                "ORDER BY ndt, CodeDVN"));
    while (db.QOwn.Next())
        rows.append({db.QOwn.Value(0).toString(), db.QOwn.Value(1).toString(), db.QOwn.Value(2).toString(),
                     db.QOwn.Value(3).toString()});
    db.QOwn.Close();
    return rows;
}

} // namespace

// ---------------------------------------------------------------- pure rules

TEST(EigenDoeltypen, SplitsAtTheFirstSeparator)
{
    struct Case
    {
        QString text, code, naam;
    } cases[] = {
        {QStringLiteral("ABC - Mijn type"), QStringLiteral("ABC"), QStringLiteral("Mijn type")},
        {QStringLiteral("A - B - C"), QStringLiteral("A"), QStringLiteral("B - C")},
        {QStringLiteral("A-B - C-D"), QStringLiteral("A-B"), QStringLiteral("C-D")},
        {QStringLiteral(" - naam"), QString(), QStringLiteral("naam")},
        {QStringLiteral("code - "), QStringLiteral("code"), QString()},
        {QStringLiteral("zonder scheiding"), QStringLiteral("zonder scheiding"), QString()},
        {QStringLiteral("O'Brien - \"x\""), QStringLiteral("O'Brien"), QStringLiteral("\"x\"")},
    };
    for (const Case &c : cases) {
        const CodeNaam delen = SplitCodeNaam(c.text);
        EXPECT_EQ(delen.Code, c.code) << c.text.toStdString();
        EXPECT_EQ(delen.Naam, c.naam) << c.text.toStdString();
    }
    EXPECT_EQ(JoinCodeNaam(QStringLiteral("A"), QStringLiteral("B")), QStringLiteral("A - B"));
    EXPECT_EQ(WeegwaardeKeuzes(), QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
}

TEST(EigenDoeltypen, RowsBecomeMembers)
{
    const QList<LidRij> rijen = {
        {QStringLiteral("16AA01 - Genisto-Callunetum"), QStringLiteral("3")},
        {},
        {QStringLiteral("14BB01 - Nardo-Galion - rompgemeenschap"), QStringLiteral("10")},
        {QStringLiteral("16AA01 - Genisto-Callunetum"), QStringLiteral("1")},
    };
    EXPECT_EQ(EersteOnvolledigeRij(rijen), -1);
    TNDTPlantengemeenschapList leden;
    LedenUitRijen(rijen, leden);
    ASSERT_EQ(leden.Count(), 3); // the empty row is skipped, the repeated community kept
    EXPECT_EQ(leden[0]->SyntaxonCode, QStringLiteral("16AA01"));
    EXPECT_EQ(leden[0]->Weegwaarde, 3);
    EXPECT_EQ(leden[1]->SyntaxonCode, QStringLiteral("14BB01"));
    EXPECT_EQ(leden[1]->SyntaxonNaam, QStringLiteral("Nardo-Galion - rompgemeenschap"));
    EXPECT_EQ(leden[1]->Weegwaarde, 10);
    EXPECT_EQ(leden[2]->Weegwaarde, 1);
    EXPECT_EQ(RijVanLid(*leden[1]).Plantengemeenschap, rijen[2].Plantengemeenschap);
    EXPECT_EQ(RijVanLid(*leden[1]).Weegwaarde, QStringLiteral("10"));

    EXPECT_EQ(EersteOnvolledigeRij({{"a - b", "1"}, {}, {QString(), "2"}}), 2);
    EXPECT_EQ(EersteOnvolledigeRij({{"a - b", QString()}}), 0);

    TNDTPlantengemeenschapList fout;
    EXPECT_THROW(LedenUitRijen({{"a - b", "veel"}}, fout), EConvertError);
    EXPECT_THROW(LedenUitRijen({{"a - b", "300"}}, fout), ERangeError);

    EXPECT_EQ(LedenRijenVoor(0), 20);
    EXPECT_EQ(LedenRijenVoor(19), 20);
    EXPECT_EQ(LedenRijenVoor(20), 21);
    EXPECT_EQ(LedenRijenVoor(45), 46);
    EXPECT_TRUE(DoeltypeIngevuld("c", "n", "g"));
    EXPECT_FALSE(DoeltypeIngevuld("", "n", "g"));
    EXPECT_FALSE(DoeltypeIngevuld("c", "", "g"));
    EXPECT_FALSE(DoeltypeIngevuld("c", "n", ""));
}

// ---------------------------------------------------------------- the drop-down list

TEST(FilterComboBoxTest, TypingNarrowsALongListEvenWhileItIsOpen)
{
    QWidget window;
    window.resize(500, 300);
    auto *combo = new FilterComboBox(&window);
    combo->resize(400, 24);
    QStringList entries;
    for (int i = 1; i <= 2000; ++i)
        entries << QStringLiteral("%1XX%2 - Proefgemeenschap %3")
                       .arg(40 + i / 1000)
                       .arg(i % 1000, 3, 10, QLatin1Char('0'))
                       .arg(i);
    combo->setEntries(entries);
    window.show();
    QApplication::setActiveWindow(&window);
    combo->setFocus();
    settle();

    // The full list is open; typing goes to the edit and narrows.
    combo->showPopup();
    settle();
    ASSERT_TRUE(combo->view()->isVisible());
    QElapsedTimer timer;
    timer.start();
    QTest::keyClicks(keyTarget(), QStringLiteral("xx12"));
    settle();
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_FALSE(combo->view()->isVisible());
    ASSERT_TRUE(combo->filterPopupVisible());
    EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("xx12"));
    const QStringList narrowed = combo->visibleEntries();
    EXPECT_EQ(narrowed.size(), 20); // 40XX12x and 41XX12x
    for (const QString &entry : narrowed)
        EXPECT_TRUE(entry.contains(QStringLiteral("XX12"))) << entry.toStdString();
    EXPECT_EQ(combo->completer()->completionCount(), 20);

    // Narrowing further by the name part.
    QTest::keyClicks(keyTarget(), QStringLiteral("5 - Proefgemeenschap 1125"));
    settle();
    EXPECT_EQ(combo->visibleEntries(), QStringList{QStringLiteral("41XX125 - Proefgemeenschap 1125")});

    // Erasing everything brings the full list back.
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(keyTarget(), Qt::Key_Backspace);
    settle();
    EXPECT_TRUE(combo->lineEdit()->text().isEmpty());
    EXPECT_TRUE(combo->filterPopupVisible());
    EXPECT_EQ(combo->completer()->completionCount(), 2000);

    // An unlisted text is never accepted; a chosen entry is.
    QTest::keyClicks(keyTarget(), QStringLiteral("geen gemeenschap"));
    settle();
    EXPECT_EQ(combo->visibleEntries().size(), 0);
    EXPECT_TRUE(combo->acceptedText().isEmpty());
    QTest::keyClick(keyTarget(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(combo->acceptedText().isEmpty());

    QString chosen;
    QObject::connect(combo, &FilterComboBox::entryChosen, [&chosen](const QString &e) { chosen = e; });
    combo->lineEdit()->clear();
    QTest::keyClicks(keyTarget(), QStringLiteral("1999"));
    settle();
    QTest::keyClick(keyTarget(), Qt::Key_Down);
    QTest::keyClick(keyTarget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(chosen, QStringLiteral("41XX999 - Proefgemeenschap 1999"));
    EXPECT_EQ(combo->acceptedText(), chosen);
}

TEST(FilterComboBoxTest, EntriesAreHeldOnceAndServeTheBoxFunctions)
{
    FilterComboBox combo;
    const QStringList texts{QStringLiteral("16AA01 - Genisto-Callunetum"), QStringLiteral("11AA02 - Ericetum")};
    const QStringList codes{QStringLiteral("16AA01"), QStringLiteral("11AA02")};
    combo.setEntries(texts, codes);
    // No copy per entry: the box reads the very texts it was given.
    ASSERT_EQ(combo.entries().size(), 2);
    EXPECT_EQ(combo.entries().at(1).constData(), texts.at(1).constData());
    EXPECT_EQ(combo.itemText(0), texts.at(0));
    EXPECT_EQ(combo.itemData(1).toString(), QStringLiteral("11AA02"));
    EXPECT_EQ(combo.findData(QStringLiteral("11AA02")), 1);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_TRUE(combo.currentText().isEmpty());

    // The box's own functions work on the same entries, with and without a value.
    combo.addItem(QStringLiteral("09AA01 - Caricetum nigrae"), QStringLiteral("09AA01"));
    combo.insertItem(0, QStringLiteral("zonder waarde"));
    combo.setItemData(1, QStringLiteral("16AA01b"));
    EXPECT_EQ(combo.entries(), QStringList({"zonder waarde", texts.at(0), texts.at(1), "09AA01 - Caricetum nigrae"}));
    EXPECT_FALSE(combo.itemData(0).isValid());
    EXPECT_EQ(combo.itemData(1).toString(), QStringLiteral("16AA01b"));
    EXPECT_EQ(combo.findData(QStringLiteral("09AA01")), 3);
    combo.removeItem(1);
    EXPECT_EQ(combo.findData(QStringLiteral("11AA02")), 1);
    combo.setFilterText(QStringLiteral("CARICETUM"));
    EXPECT_EQ(combo.visibleEntries(), QStringList{QStringLiteral("09AA01 - Caricetum nigrae")});
    combo.clear();
    EXPECT_EQ(combo.count(), 0);
    combo.addItem(QStringLiteral("nieuw"));
    EXPECT_FALSE(combo.itemData(0).isValid());
    EXPECT_EQ(combo.findText(QStringLiteral("nieuw")), 0);
}

TEST(FilterComboBoxTest, EntriesOfTheirOwnerAreReadNotCopied)
{
    // The owner's list; it shrinks later, as a table read anew may.
    auto owned = std::make_shared<QStringList>(
        QStringList{QStringLiteral("16AA01"), QStringLiteral("11AA02"), QStringLiteral("09AA01")});
    const auto has = [owned](int row) { return row < owned->size(); };
    FilterEntrySource source{int(owned->size()),
                             [owned, has](int row) { return has(row) ? owned->at(row) + QStringLiteral(" - naam") : QString(); },
                             [owned, has](int row) { return has(row) ? owned->at(row) : QString(); }};
    FilterComboBox combo;
    combo.setEntries(source);
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("11AA02 - naam"));
    EXPECT_EQ(combo.itemData(2).toString(), QStringLiteral("09AA01"));
    EXPECT_EQ(combo.findData(QStringLiteral("09AA01")), 2);
    combo.setFilterText(QStringLiteral("aa0"));
    EXPECT_EQ(combo.visibleEntries(), QStringList({"16AA01 - naam", "11AA02 - naam", "09AA01 - naam"}));
    combo.setFilterText(QStringLiteral("11aa"));
    EXPECT_EQ(combo.visibleEntries(), QStringList{QStringLiteral("11AA02 - naam")});
    combo.setAcceptedText(QStringLiteral("09AA01 - naam"));
    EXPECT_EQ(combo.currentIndex(), 2);

    // An entry added through the box's own functions keeps the others.
    combo.addItem(QStringLiteral("eigen"), QStringLiteral("E1"));
    owned->removeLast();
    EXPECT_EQ(combo.entries(), QStringList({"16AA01 - naam", "11AA02 - naam", "09AA01 - naam", "eigen"}));
    EXPECT_EQ(combo.findData(QStringLiteral("09AA01")), 2);
    EXPECT_EQ(combo.findData(QStringLiteral("E1")), 3);

    // What the owner no longer has reads as empty, never out of its bounds.
    combo.setEntries(source);
    EXPECT_EQ(combo.count(), 3);
    EXPECT_TRUE(combo.itemText(2).isEmpty());
    EXPECT_FALSE(combo.itemData(2).isValid());
}

// ---------------------------------------------------------------- the editor

class NatuurdoeltypenSamenstellenTest : public KorvelindTest
{
protected:
    void SetUp() override
    {
        KorvelindTest::SetUp();
        const QString program = fixtureProgramFolder();
        ASSERT_FALSE(program.isEmpty());
        FDB = std::make_unique<TmodDbAcces>(DbConfig{program, documentsPath() + QLatin1Char('/'), Password});
        FDB->DataModuleCreate();
        ASSERT_TRUE(FDB->OwnOpen());
    }

    void TearDown() override
    {
        FFrame.reset();
        FDB.reset();
        KorvelindTest::TearDown();
    }

    void makeFrame(TNaamGeving naamGeving = ngWetenschappelijk)
    {
        FFrame.reset();
        FFrame = std::make_unique<TframeNatuurdoeltypenSamenstellen>(nullptr, TViewContext{FDB.get(), naamGeving, {}, [this](const QString &text) { FStatus = text; }});
        FFrame->resize(620, 720);
        FFrame->show();
        QApplication::setActiveWindow(FFrame.get());
        settle();
        attach(FFrame.get());
    }

    void attach(TframeNatuurdoeltypenSamenstellen *frame)
    {
        FShown = frame;
        grid = FShown->findChild<StringGrid *>(QStringLiteral("Grid"));
        cmxDoeltypen = FShown->findChild<QComboBox *>(QStringLiteral("cmxDoeltypen"));
        edtCode = FShown->findChild<QLineEdit *>(QStringLiteral("edtCode"));
        edtNaam = FShown->findChild<QLineEdit *>(QStringLiteral("edtNaam"));
        actSaveType = FShown->findChild<QAction *>(QStringLiteral("actSaveType"));
        actDeleteType = FShown->findChild<QAction *>(QStringLiteral("actDeleteType"));
        actNewType = FShown->findChild<QAction *>(QStringLiteral("actNewType"));
        actDeletePlantengemeenschap = FShown->findChild<QAction *>(QStringLiteral("actDeletePlantengemeenschap"));
        ASSERT_TRUE(grid && cmxDoeltypen && edtCode && edtNaam && actSaveType && actDeleteType && actNewType
                    && actDeletePlantengemeenschap);
    }

    QToolButton *button(const char *name) const { return FShown->findChild<QToolButton *>(QLatin1String(name)); }
    void press(const char *name)
    {
        QToolButton *b = button(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }

    void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    void clickCell(int col, int row)
    {
        const QModelIndex index = grid->model()->index(row, col);
        grid->scrollTo(index);
        settle();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        settle();
    }

    // Clicks the cell, types filter into its list and takes the first entry left.
    void choose(int col, int row, const QString &filter)
    {
        clickCell(col, row);
        ASSERT_NE(grid->findChild<FilterComboBox *>(QStringLiteral("GridCellEditor")), nullptr);
        QTest::keyClicks(keyTarget(), filter);
        settle();
        QTest::keyClick(keyTarget(), Qt::Key_Down);
        QTest::keyClick(keyTarget(), Qt::Key_Return);
        settle();
    }

    void member(int row, const QString &codeFilter, const QString &weight)
    {
        choose(TframeNatuurdoeltypenSamenstellen::KolomPlantengemeenschap, row, codeFilter);
        choose(TframeNatuurdoeltypenSamenstellen::KolomWeegwaarde, row, weight);
    }

    void pick(const QString &typeNaam)
    {
        cmxDoeltypen->setFocus();
        cmxDoeltypen->showPopup();
        settle();
        const int index = cmxDoeltypen->findText(typeNaam);
        ASSERT_GE(index, 0) << typeNaam.toStdString();
        cmxDoeltypen->view()->setCurrentIndex(cmxDoeltypen->model()->index(index, 0));
        QTest::keyClick(cmxDoeltypen->view(), Qt::Key_Return);
        settle();
    }

    QStringList listed() const
    {
        QStringList items;
        for (int i = 0; i < cmxDoeltypen->count(); ++i)
            items << cmxDoeltypen->itemText(i);
        return items;
    }

    QString cell(int col, int row) const { return grid->cell(col, row); }
    int memberRows() const { return grid->rowCount() - 1; }
    void expectNumbered(int rows) const
    {
        ASSERT_EQ(memberRows(), rows);
        for (int row = 1; row <= rows; ++row)
            EXPECT_EQ(cell(0, row), QString::number(row)) << "row " << row;
    }

    void storeDirectly(const QString &typeNaam, int members)
    {
        TNDTPlantengemeenschapList leden;
        for (int i = 0; i < members; ++i) {
            TNDTPlantengemeenschap *lid = leden.Add();
            lid->SyntaxonCode = QStringLiteral("40XX%1").arg(i + 1, 3, 10, QLatin1Char('0'));
            lid->SyntaxonNaam = QStringLiteral("Syntaxon proefnaam %1").arg(i + 1);
            lid->Weegwaarde = std::uint8_t(i % 12); // 0 and 11 are not in the editor's list
        }
        FDB->SaveAsMijnDoeltype(leden, typeNaam);
    }

    std::unique_ptr<TmodDbAcces> FDB;
    std::unique_ptr<TframeNatuurdoeltypenSamenstellen> FFrame;
    QString FStatus; // the last text the view put in the status bar
    TframeNatuurdoeltypenSamenstellen *FShown = nullptr; // the frame the helpers work on
    StringGrid *grid = nullptr;
    QComboBox *cmxDoeltypen = nullptr;
    QLineEdit *edtCode = nullptr;
    QLineEdit *edtNaam = nullptr;
    QAction *actSaveType = nullptr;
    QAction *actDeleteType = nullptr;
    QAction *actNewType = nullptr;
    QAction *actDeletePlantengemeenschap = nullptr;
};

TEST_F(NatuurdoeltypenSamenstellenTest, LayoutAndCellEditors)
{
    makeFrame(ngNederlands);
    EXPECT_EQ(grid->colCount(), 3);
    EXPECT_EQ(grid->colWidth(0), 25);
    // The plant-community column is 322 wide at the design width and takes
    // what a wider window gives the grid, up to twice that.
    EXPECT_GE(grid->colWidth(1), 322);
    EXPECT_LE(grid->colWidth(1), 2 * 322);
    EXPECT_EQ(grid->colWidth(2), 105);
    EXPECT_EQ(grid->rowHeight(5), 21);
    EXPECT_EQ(grid->fixedCols(), 1);
    EXPECT_EQ(grid->fixedRows(), 1);
    EXPECT_EQ(grid->rowTexts(0), QStringList({QString(), " Plantengemeenschap", " Weegwaarde"}));
    expectNumbered(20);
    EXPECT_EQ(cmxDoeltypen->currentIndex(), -1);
    // A list that finds a type by any word of its code or name.
    EXPECT_NE(qobject_cast<FilterComboBox *>(cmxDoeltypen), nullptr);

    const struct
    {
        const char *button, *action, *caption;
    } buttons[] = {{"btnNew", "actNewType", "Nieuw type"},
                   {"btnDelete", "actDeleteType", "Verwijder type"},
                   {"btnSave", "actSaveType", "Instellingen bewaren"},
                   {"RzToolButton2", "actDeletePlantengemeenschap", "Verwijder plantengemeenschap"}};
    for (const auto &b : buttons) {
        ASSERT_NE(button(b.button), nullptr) << b.button;
        EXPECT_EQ(button(b.button)->defaultAction()->objectName(), QLatin1String(b.action));
        EXPECT_EQ(button(b.button)->defaultAction()->text(), QLatin1String(b.caption));
    }
    for (const char *label : {"RzLabel1", "RzLabel2", "RzLabel3"})
        EXPECT_NE(FShown->findChild<QWidget *>(QLatin1String(label)), nullptr) << label;

    // The plant communities in the naming preference in force, as "code - name".
    const QStringList communities = grid->columnList(1);
    ASSERT_EQ(communities.size(), 2005);
    EXPECT_EQ(communities.first(), QStringLiteral("09AA01 - Zwarte-zeggegemeenschap"));
    EXPECT_TRUE(communities.contains(QStringLiteral("14BB01 - Borstelgras - romp")));
    EXPECT_EQ(grid->columnList(2), WeegwaardeKeuzes());
    EXPECT_TRUE(grid->columnList(0).isEmpty());

    // The list opens at once on a click, and a typed text narrows the 2005 entries.
    clickCell(1, 1);
    auto *editor = grid->findChild<FilterComboBox *>(QStringLiteral("GridCellEditor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->view()->isVisible());
    EXPECT_EQ(editor->maxVisibleItems(), 25);
    QTest::keyClicks(keyTarget(), QStringLiteral("heide"));
    settle();
    EXPECT_EQ(editor->visibleEntries(), QStringList{QStringLiteral("16AA01 - Heide met stekelbrem")});
    QTest::keyClick(keyTarget(), Qt::Key_Down);
    QTest::keyClick(keyTarget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(cell(1, 1), QStringLiteral("16AA01 - Heide met stekelbrem"));

    // Free text is not taken: the cell keeps what it had.
    clickCell(2, 1);
    QTest::keyClicks(keyTarget(), QStringLiteral("7,5"));
    QTest::keyClick(keyTarget(), Qt::Key_Return);
    settle();
    clickCell(1, 3);
    settle();
    EXPECT_TRUE(cell(2, 1).isEmpty());
    choose(2, 1, QStringLiteral("10"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("10"));

    // Typing on a cell that has the focus starts the narrowed list at once.
    grid->setFocus();
    grid->setCurrentCell(2, 1);
    settle();
    QTest::keyClick(grid, 'd');
    QTest::keyClicks(keyTarget(), QStringLiteral("ophei"));
    settle();
    editor = grid->findChild<FilterComboBox *>(QStringLiteral("GridCellEditor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->filterPopupVisible());
    EXPECT_FALSE(editor->view()->isVisible());
    QTest::keyClick(keyTarget(), Qt::Key_Down);
    QTest::keyClick(keyTarget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(cell(1, 2), QStringLiteral("11AA02 - Dopheigemeenschap"));
}

TEST_F(NatuurdoeltypenSamenstellenTest, SaveAndPickAgain)
{
    const struct
    {
        QString code, naam, stored, codeBack, naamBack;
    } cases[] = {
        {"HEI1", "Natte heide", "HEI1 - Natte heide", "HEI1", "Natte heide"},
        {"N08", "Heide - nat en droog", "N08 - Heide - nat en droog", "N08", "Heide - nat en droog"},
        {"A - B", "Schraal", "A - B - Schraal", "A", "B - Schraal"},
        {"Q'1", "Sint-Jan's \"kruid\"", "Q'1 - Sint-Jan's \"kruid\"", "Q'1", "Sint-Jan's \"kruid\""},
    };
    makeFrame();
    QStringList expectedList;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        press("btnNew");
        typeInto(edtCode, c.code);
        typeInto(edtNaam, c.naam);
        member(1, "16AA01", "3");
        member(2, "14BB01", "10");
        member(4, "ovinae", "7"); // row 3 stays empty and is skipped
        ASSERT_TRUE(actSaveType->isEnabled());
        press("btnSave");
        expectedList << c.stored;
        expectedList.sort(Qt::CaseInsensitive);

        // Saved, listed in its sorted place, and still shown as it was read
        // back; the status bar says so.
        EXPECT_EQ(listed(), expectedList);
        EXPECT_EQ(cmxDoeltypen->currentText(), c.stored);
        EXPECT_EQ(edtCode->text(), c.codeBack);
        EXPECT_EQ(edtNaam->text(), c.naamBack);
        EXPECT_EQ(cell(1, 1), QStringLiteral("14BB01 - Nardo-Galion - rompgemeenschap"));
        expectNumbered(20);
        EXPECT_EQ(FStatus, QStringLiteral("Doeltype '%1' opgeslagen met 3 plantengemeenschappen").arg(c.stored));

        pick(c.stored);
        EXPECT_EQ(edtCode->text(), c.codeBack);
        EXPECT_EQ(edtNaam->text(), c.naamBack);
        // Members come back ordered by code, each with its weight.
        EXPECT_EQ(grid->rowTexts(1), QStringList({"1", "14BB01 - Nardo-Galion - rompgemeenschap", "10"}));
        EXPECT_EQ(grid->rowTexts(2), QStringList({"2", "16AA01 - Genisto-Callunetum", "3"}));
        EXPECT_EQ(grid->rowTexts(3), QStringList({"3", "19AA03 - Thymo-Festucetum 'ovinae'", "7"}));
        EXPECT_TRUE(cell(1, 4).isEmpty());
        expectNumbered(20);
    }
    const QList<QStringList> rows = storedRows(*FDB);
    ASSERT_EQ(rows.size(), 12);
    EXPECT_TRUE(rows.contains(QStringList({"Q'1 - Sint-Jan's \"kruid\"", "14BB01", "Nardo-Galion - rompgemeenschap",
                                           "10"})));
    EXPECT_TRUE(rows.contains(QStringList({"A - B - Schraal", "19AA03", "Thymo-Festucetum 'ovinae'", "7"})));

    // Saving the picked type again replaces its members under the same name;
    // a code split at its own " - " still joins back to that name.
    pick("A - B - Schraal");
    choose(2, 1, "5");
    press("btnSave");
    EXPECT_EQ(listed(), expectedList);
    pick("A - B - Schraal");
    EXPECT_EQ(cell(2, 1), QStringLiteral("5"));
    EXPECT_EQ(storedRows(*FDB).size(), 12);

    // Saving under another name makes a second type and leaves the first.
    pick("HEI1 - Natte heide");
    typeInto(edtNaam, "Natte heide 2");
    press("btnSave");
    EXPECT_TRUE(listed().contains("HEI1 - Natte heide"));
    EXPECT_TRUE(listed().contains("HEI1 - Natte heide 2"));
    EXPECT_EQ(storedRows(*FDB).size(), 15);
}

TEST_F(NatuurdoeltypenSamenstellenTest, ATypeIsFoundByAnyWordAndUnsavedRowsAreAskedForOnce)
{
    storeDirectly(QStringLiteral("A1 - Natte heide"), 2);
    storeDirectly(QStringLiteral("B2 - Droog schraalland"), 3);
    makeFrame();
    // Typed into the list and taken from what the word leaves, as a user does.
    const auto typeAndTake = [this](const QString &word) {
        QTest::mouseClick(cmxDoeltypen->lineEdit(), Qt::LeftButton);
        cmxDoeltypen->lineEdit()->selectAll();
        QTest::keyClicks(keyTarget(), word);
        settle();
        QTest::keyClick(keyTarget(), Qt::Key_Down);
        QTest::keyClick(keyTarget(), Qt::Key_Return);
        settle();
    };
    auto *filter = qobject_cast<FilterComboBox *>(cmxDoeltypen);
    ASSERT_NE(filter, nullptr);
    QTest::mouseClick(cmxDoeltypen->lineEdit(), Qt::LeftButton);
    QTest::keyClicks(keyTarget(), QStringLiteral("schraal"));
    settle();
    EXPECT_EQ(filter->visibleEntries(), QStringList{QStringLiteral("B2 - Droog schraalland")});
    QTest::keyClick(keyTarget(), Qt::Key_Down);
    QTest::keyClick(keyTarget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(edtCode->text(), QStringLiteral("B2"));
    EXPECT_EQ(edtNaam->text(), QStringLiteral("Droog schraalland"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("40XX003 - Syntaxon proefnaam 3"));
    // The list shows the chosen type from its code on.
    EXPECT_EQ(cmxDoeltypen->lineEdit()->cursorPosition(), 0);

    // With an unsaved row the user is asked once; cancelled, the shown type
    // and its rows stay, and the list shows that type again.
    member(4, "16AA01", "5");
    const struct
    {
        QMessageBox::StandardButton answer;
        const char *code, *listed;
        bool rowKept;
    } cases[] = {{QMessageBox::Cancel, "B2", "B2 - Droog schraalland", true},
                 {QMessageBox::Discard, "A1", "A1 - Natte heide", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        MessageBox::clearRecord();
        MessageBox::setNextAnswer(c.answer);
        typeAndTake(QStringLiteral("natte"));
        EXPECT_EQ(MessageBox::shownTexts(),
                  QStringList{QStringLiteral("Doeltype 'B2 - Droog schraalland' is niet opgeslagen. Wijzigingen opslaan?")});
        EXPECT_EQ(edtCode->text(), QLatin1String(c.code));
        EXPECT_EQ(cmxDoeltypen->currentText(), QLatin1String(c.listed));
        EXPECT_EQ(cmxDoeltypen->itemText(cmxDoeltypen->currentIndex()), QLatin1String(c.listed));
        EXPECT_EQ(!cell(1, 4).isEmpty(), c.rowKept);
    }

    // A word typed but not taken does not change which type the delete names.
    QTest::mouseClick(cmxDoeltypen->lineEdit(), Qt::LeftButton);
    cmxDoeltypen->lineEdit()->selectAll();
    QTest::keyClicks(keyTarget(), QStringLiteral("Droog"));
    settle();
    MessageBox::clearRecord();
    MessageBox::setNextAnswer(QMessageBox::No);
    press("btnDelete");
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("Doeltype 'A1 - Natte heide' verwijderen?"));
    EXPECT_EQ(storedRows(*FDB).size(), 5);
}

TEST_F(NatuurdoeltypenSamenstellenTest, SaveAndDeleteNeedCodeNameAndFirstRow)
{
    makeFrame();
    auto bothEnabled = [this](bool expected) {
        EXPECT_EQ(actSaveType->isEnabled(), expected);
        EXPECT_EQ(actDeleteType->isEnabled(), expected);
        EXPECT_EQ(button("btnSave")->isEnabled(), expected);
        EXPECT_EQ(button("btnDelete")->isEnabled(), expected);
    };
    EXPECT_TRUE(actNewType->isEnabled());
    bothEnabled(false);
    member(2, "09AA01", "2"); // a later row alone is not enough
    bothEnabled(false);
    typeInto(edtCode, "T1");
    bothEnabled(false);
    typeInto(edtNaam, "Proef");
    bothEnabled(false);
    choose(1, 1, "11AA02");
    bothEnabled(true);
    typeInto(edtCode, "");
    bothEnabled(false);
    typeInto(edtCode, "T1");
    bothEnabled(true);
    typeInto(edtNaam, "");
    bothEnabled(false);
    typeInto(edtNaam, "Proef");
    bothEnabled(true);

    // Clicking the disabled button while the first row is empty stores nothing.
    // (The unsaved work goes when the user says so.)
    MessageBox::setNextAnswer(QMessageBox::Discard);
    press("btnNew");
    typeInto(edtCode, "T2");
    typeInto(edtNaam, "Leeg begin");
    member(3, "09AA01", "2");
    bothEnabled(false);
    press("btnSave");
    EXPECT_TRUE(storedRows(*FDB).isEmpty());

    // Removing a member row needs a current row below the header row.
    clickCell(1, 2);
    EXPECT_TRUE(actDeletePlantengemeenschap->isEnabled());
    clickCell(1, 0);
    EXPECT_FALSE(actDeletePlantengemeenschap->isEnabled());
}

TEST_F(NatuurdoeltypenSamenstellenTest, IncompleteRowBlocksTheSave)
{
    makeFrame();
    // The stored type stays as it was when its changed version is incomplete.
    typeInto(edtCode, "K");
    typeInto(edtNaam, "Bestaand");
    member(1, "16AA01", "4");
    press("btnSave");
    const QList<QStringList> before = storedRows(*FDB);
    ASSERT_EQ(before.size(), 1);

    const struct
    {
        const char *what;
        int col;
        const char *filter;
        const char *lacks;
    } cases[] = {{"only a weight", 2, "9", "rij 5: weegwaarde 9 zonder plantengemeenschap"},
                 {"only a plant community", 1, "09AA01", "rij 5: 09AA01 - Caricetum nigrae zonder weegwaarde"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MessageBox::setNextAnswer(QMessageBox::Discard); // the previous case's rows
        pick("K - Bestaand");
        member(2, "11AA02", "6");
        choose(c.col, 5, c.filter);
        MessageBox::clearRecord();
        press("btnSave");
        // The message names the row and what it lacks.
        EXPECT_EQ(MessageBox::shownTexts(),
                  QStringList{QStringLiteral("Gegevens niet compleet\n") + QString::fromUtf8(c.lacks)});
        EXPECT_EQ(storedRows(*FDB), before);
        // The editor keeps its content.
        EXPECT_EQ(edtCode->text(), QStringLiteral("K"));
        EXPECT_EQ(cell(1, 2), QStringLiteral("11AA02 - Ericetum tetralicis"));
        EXPECT_FALSE(cell(c.col, 5).isEmpty());
        EXPECT_EQ(cmxDoeltypen->currentText(), QStringLiteral("K - Bestaand"));
    }

    // A new type with an incomplete row is not stored either.
    MessageBox::setNextAnswer(QMessageBox::Discard);
    press("btnNew");
    typeInto(edtCode, "NIEUW");
    typeInto(edtNaam, "Onvolledig");
    member(1, "09AA01", "1");
    choose(2, 20, "3"); // the last row: the grid grows by one
    expectNumbered(21);
    MessageBox::clearRecord();
    press("btnSave");
    EXPECT_EQ(MessageBox::lastText(),
              QStringLiteral("Gegevens niet compleet\nrij 20: weegwaarde 3 zonder plantengemeenschap"));
    EXPECT_EQ(storedRows(*FDB), before);
}

TEST_F(NatuurdoeltypenSamenstellenTest, RemovingAMemberRowKeepsTwentyNumberedRows)
{
    makeFrame();
    member(1, "09AA01", "1");
    member(2, "11AA02", "2");
    member(3, "16AA01", "3");

    // No keeps the row.
    clickCell(1, 2);
    MessageBox::setNextAnswer(QMessageBox::No);
    press("RzToolButton2");
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("Plantengemeenschap '11AA02 - Ericetum tetralicis' verwijderen?"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("11AA02 - Ericetum tetralicis"));
    expectNumbered(20);

    // Yes removes it; the rows below move up and there are 20 rows again.
    clickCell(1, 2);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    press("RzToolButton2");
    EXPECT_EQ(grid->rowTexts(1), QStringList({"1", "09AA01 - Caricetum nigrae", "1"}));
    EXPECT_EQ(grid->rowTexts(2), QStringList({"2", "16AA01 - Genisto-Callunetum", "3"}));
    EXPECT_TRUE(cell(1, 3).isEmpty());
    expectNumbered(20);
    EXPECT_EQ(grid->rowHeight(20), 21);

    // An empty row goes without a question.
    clickCell(1, 7);
    MessageBox::clearRecord();
    press("RzToolButton2");
    EXPECT_TRUE(MessageBox::shownTexts().isEmpty());
    expectNumbered(20);
    EXPECT_EQ(cell(1, 2), QStringLiteral("16AA01 - Genisto-Callunetum"));
}

TEST_F(NatuurdoeltypenSamenstellenTest, DeletingAType)
{
    makeFrame();
    for (const char *naam : {"B - Tweede", "A - Eerste"}) {
        press("btnNew");
        const CodeNaam delen = SplitCodeNaam(QString::fromUtf8(naam));
        typeInto(edtCode, delen.Code);
        typeInto(edtNaam, delen.Naam);
        member(1, "09AA01", "2");
        press("btnSave");
    }
    ASSERT_EQ(listed(), QStringList({"A - Eerste", "B - Tweede"}));

    // No changes nothing, not even the editor.
    pick("B - Tweede");
    choose(2, 1, "8");
    MessageBox::setNextAnswer(QMessageBox::No);
    press("btnDelete");
    // The question names the type, and Return answers No.
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("Doeltype 'B - Tweede' verwijderen?"));
    EXPECT_EQ(MessageBox::lastDefaultButton(), QMessageBox::No);
    EXPECT_EQ(listed(), QStringList({"A - Eerste", "B - Tweede"}));
    EXPECT_EQ(storedRows(*FDB).size(), 2);
    EXPECT_EQ(cmxDoeltypen->currentText(), QStringLiteral("B - Tweede"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("8"));

    // Yes removes the type picked in the list, whatever the edits say.
    typeInto(edtCode, "A");
    typeInto(edtNaam, "Eerste");
    MessageBox::setNextAnswer(QMessageBox::Yes);
    press("btnDelete");
    EXPECT_EQ(listed(), QStringList({"A - Eerste"}));
    EXPECT_EQ(storedRows(*FDB), QList<QStringList>({{"A - Eerste", "09AA01", "Caricetum nigrae", "2"}}));
    EXPECT_EQ(cmxDoeltypen->currentIndex(), -1);
    EXPECT_TRUE(edtCode->text().isEmpty());
    EXPECT_TRUE(cell(1, 1).isEmpty());

    // With no type picked nothing is removed; the editor is emptied.
    typeInto(edtCode, "A");
    typeInto(edtNaam, "Eerste");
    member(1, "09AA01", "2");
    MessageBox::setNextAnswer(QMessageBox::Yes);
    press("btnDelete");
    EXPECT_EQ(listed(), QStringList({"A - Eerste"}));
    EXPECT_EQ(storedRows(*FDB).size(), 1);
    EXPECT_TRUE(edtCode->text().isEmpty());
}

TEST_F(NatuurdoeltypenSamenstellenTest, ATypeWithMoreMembersThanRowsIsShownAndSavedWhole)
{
    // As a predefined type added to the own types would be stored.
    storeDirectly(QStringLiteral("GROOT - Vijfenveertig leden"), 45);
    const QList<QStringList> stored = storedRows(*FDB);
    ASSERT_EQ(stored.size(), 45);
    makeFrame();

    pick("GROOT - Vijfenveertig leden");
    expectNumbered(46); // the members and one empty row for another
    EXPECT_TRUE(grid->rowTexts(46).mid(1).join(QString()).isEmpty());
    EXPECT_EQ(grid->rowTexts(1), QStringList({"1", "40XX001 - Syntaxon proefnaam 1", "0"}));
    EXPECT_EQ(grid->rowTexts(45), QStringList({"45", "40XX045 - Syntaxon proefnaam 45", "8"}));

    press("btnSave");
    EXPECT_EQ(storedRows(*FDB), stored);

    // Removing one keeps the other 44 rows; saving stores 44.
    pick("GROOT - Vijfenveertig leden");
    clickCell(1, 30);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    press("RzToolButton2");
    expectNumbered(45);
    EXPECT_EQ(cell(1, 30), QStringLiteral("40XX031 - Syntaxon proefnaam 31"));
    press("btnSave");
    QList<QStringList> expected = stored;
    expected.removeAt(29);
    EXPECT_EQ(storedRows(*FDB), expected);

    // A small type is shown in 20 rows again.
    storeDirectly(QStringLiteral("KLEIN - Drie leden"), 3);
    makeFrame();
    pick("KLEIN - Drie leden");
    expectNumbered(20);

    // Filling the last row of a new type makes room for one more member.
    press("btnNew");
    typeInto(edtCode, "VOL");
    typeInto(edtNaam, "Eenentwintig leden");
    for (int row = 1; row <= 21; ++row)
        member(row, QStringLiteral("40XX%1 ").arg(100 + row), "1");
    expectNumbered(22);
    press("btnSave");
    TNDTPlantengemeenschapList leden;
    FDB->GetMijnDoeltype(leden, QStringLiteral("VOL - Eenentwintig leden"));
    EXPECT_EQ(leden.Count(), 21);
}

// A store carried over from elsewhere holds a name in Windows-1252 bytes
// ("HEI - Droge heide – café", a member name with curly quotes): the editor
// shows it as it reads, finds its members, and saves, deletes and puts back
// the type under those very bytes. A name the user types is a new type.
TEST_F(NatuurdoeltypenSamenstellenTest, ANameStoredInWindows1252IsShownAndKeptByteForByte)
{
    const QByteArray hex = "484549202D2044726F6765206865696465209620636166E9";
    FDB->ExecOwn(QStringLiteral("INSERT INTO natuurdoeltypen VALUES "
                                "(CAST(X'%1' AS TEXT), '16AA01', 'Genisto-Callunetum', 3), "
                                "(CAST(X'%1' AS TEXT), '11AA02', CAST(X'457269636574756D209174657472616C6963697392' AS TEXT), 5)")
                     .arg(QLatin1String(hex)));
    FDB->ExecOwn(QStringLiteral("INSERT INTO instellingen VALUES (CAST(X'%1' AS TEXT), 2, 1, 0, 1, 2)").arg(QLatin1String(hex)));
    // Per row the name's bytes, the code, the member's name as text and the weight.
    auto rawRows = [this] {
        QStringList rows;
        FDB->QOwn.Open(QStringLiteral("SELECT hex(ndt), CodeDVN, CAST([Associatie Naam] AS BLOB), Weegwaarde "
                                      "FROM natuurdoeltypen ORDER BY 1, 2"));
        while (FDB->QOwn.Next())
            rows << QStringList{FDB->QOwn.Value(0).toString(), FDB->QOwn.Value(1).toString(),
                                TextFromStoredBytes(FDB->QOwn.Value(2).toByteArray()), FDB->QOwn.Value(3).toString()}
                        .join(QLatin1Char('|'));
        FDB->QOwn.Close();
        return rows;
    };
    auto settingsCode = [this] {
        FDB->QOwn.Open(QStringLiteral("SELECT hex(code) FROM instellingen"));
        const QString code = FDB->QOwn.Next() ? FDB->QOwn.Value(0).toString() : QString();
        FDB->QOwn.Close();
        return code;
    };
    const QString naam = QStringLiteral("HEI - Droge heide \u2013 caf\u00e9");
    const QString lid = QStringLiteral("11AA02 - Ericetum \u2018tetralicis\u2019");
    makeFrame();
    EXPECT_EQ(listed(), QStringList{naam});

    pick(naam);
    EXPECT_EQ(edtCode->text(), QStringLiteral("HEI"));
    EXPECT_EQ(edtNaam->text(), QStringLiteral("Droge heide \u2013 caf\u00e9"));
    EXPECT_EQ(grid->rowTexts(1), QStringList({"1", lid, "5"}));
    EXPECT_EQ(grid->rowTexts(2), QStringList({"2", "16AA01 - Genisto-Callunetum", "3"}));

    // A weight changed and saved: the same type, its name's bytes as they were.
    choose(2, 1, "8");
    press("btnSave");
    EXPECT_EQ(listed(), QStringList{naam});
    EXPECT_EQ(cmxDoeltypen->currentText(), naam);
    EXPECT_EQ(rawRows().join('\n').toStdString(),
              (hex + "|11AA02|Ericetum \u2018tetralicis\u2019|8\n" + hex + "|16AA01|Genisto-Callunetum|3").toStdString());

    // Deleted, and put back with its settings, byte for byte.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    press("btnDelete");
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("Doeltype '%1' verwijderen?").arg(naam));
    EXPECT_EQ(rawRows(), QStringList());
    QAction *ongedaan = FShown->findChild<QAction *>(QStringLiteral("actOngedaanMaken"));
    ASSERT_NE(ongedaan, nullptr);
    ASSERT_TRUE(ongedaan->isEnabled());
    ongedaan->trigger();
    settle();
    EXPECT_EQ(rawRows().join('\n').toStdString(),
              (hex + "|11AA02|Ericetum \u2018tetralicis\u2019|8\n" + hex + "|16AA01|Genisto-Callunetum|3").toStdString());
    EXPECT_EQ(settingsCode(), QString::fromLatin1(hex));
    EXPECT_EQ(cmxDoeltypen->currentText(), naam);
    EXPECT_EQ(FStatus, QStringLiteral("Doeltype '%1' teruggezet").arg(naam));

    // A name the user types is a new type, stored as typed (UTF-8); the old one stays.
    typeInto(edtNaam, QStringLiteral("Droge heide nieuw"));
    press("btnSave");
    EXPECT_EQ(listed(), QStringList({QStringLiteral("HEI - Droge heide nieuw"), naam}));
    const QString utf8 = QString::fromLatin1(QByteArray("HEI - Droge heide nieuw").toHex().toUpper()); // sorts first
    EXPECT_EQ(rawRows().join('\n').toStdString(),
              QStringList({utf8 + "|11AA02|Ericetum \u2018tetralicis\u2019|8", utf8 + "|16AA01|Genisto-Callunetum|3",
                           hex + "|11AA02|Ericetum \u2018tetralicis\u2019|8", hex + "|16AA01|Genisto-Callunetum|3"})
                  .join('\n')
                  .toStdString());
}

TEST_F(NatuurdoeltypenSamenstellenTest, AStoreThatCannotBeWrittenKeepsTheEditor)
{
    makeFrame();
    typeInto(edtCode, "HOU");
    typeInto(edtNaam, "Niet kwijt");
    member(1, "16AA01", "5");
    member(2, "09AA01", "2");

    // Another program has damaged the store behind the view's back.
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ander"));
        other.setDatabaseName(FDB->OwnDataPath());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE natuurdoeltypen RENAME TO weg")));
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("ander"));

    MessageBox::clearRecord();
    press("btnSave");
    ASSERT_EQ(MessageBox::shownTexts().size(), 1);
    EXPECT_TRUE(MessageBox::lastText().startsWith(QStringLiteral("Het doeltype 'HOU - Niet kwijt' kan niet worden "
                                                                 "opgeslagen.")))
        << MessageBox::lastText().toStdString();
    EXPECT_TRUE(MessageBox::lastText().contains(QStringLiteral("Databasefout"))) << MessageBox::lastText().toStdString();
    // Nothing typed is lost; the user can save again once the store is sound.
    EXPECT_EQ(edtCode->text(), QStringLiteral("HOU"));
    EXPECT_EQ(edtNaam->text(), QStringLiteral("Niet kwijt"));
    EXPECT_EQ(grid->rowTexts(1), QStringList({"1", "16AA01 - Genisto-Callunetum", "5"}));
    EXPECT_EQ(grid->rowTexts(2), QStringList({"2", "09AA01 - Caricetum nigrae", "2"}));
    EXPECT_TRUE(actSaveType->isEnabled());
}

TEST_F(NatuurdoeltypenSamenstellenTest, OpenedFromTheMainWindowWithItsNamingPreference)
{
    // The program as installed: its own folder with the sample requirements database.
    MainOptions options = MainOptions::fromArguments({QStringLiteral("--test")});
    options.applicationPath = binDir();
    TformMain window(options);
    ASSERT_TRUE(window.DB() && window.DB()->MainOpen() && window.DB()->OwnOpen());
    ASSERT_TRUE(window.actNatuurdoeltypenSamenstellen->isEnabled());
    EXPECT_EQ(window.actNatuurdoeltypenSamenstellen->text(), QStringLiteral("Natuurdoeltypen samenstellen"));

    for (TNaamGeving naamGeving : {ngWetenschappelijk, ngNederlands}) {
        window.SetNaamGeving(naamGeving);
        window.actNatuurdoeltypenSamenstellen->trigger();
        settle();
        auto *frame = qobject_cast<TframeNatuurdoeltypenSamenstellen *>(window.ActiveFrame());
        ASSERT_NE(frame, nullptr);
        QStringList expected;
        window.DB()->GetPlantenemeenschappen(expected, naamGeving);
        ASSERT_FALSE(expected.isEmpty());
        const QStringList offered = frame->findChild<StringGrid *>(QStringLiteral("Grid"))->columnList(1);
        EXPECT_EQ(offered, expected);
        EXPECT_EQ(offered.contains(QStringLiteral("11AA02 - Ericetum tetralicis")), naamGeving == ngWetenschappelijk);
    }
    // A later change of the preference leaves the open view's list as it was.
    auto *frame = window.ActiveFrame();
    window.SetNaamGeving(ngWetenschappelijk);
    EXPECT_TRUE(frame->findChild<StringGrid *>(QStringLiteral("Grid"))
                    ->columnList(1)
                    .contains(QStringLiteral("11AA02 - Associatie van gewone dophei")));
}

TEST_F(NatuurdoeltypenSamenstellenTest, Screenshot)
{
    // The editor in the main window, as the user reaches it.
    MainOptions options = MainOptions::fromArguments({QStringLiteral("--test")});
    options.applicationPath = binDir();
    TformMain window(options);
    window.show();
    QApplication::setActiveWindow(&window);
    window.actNatuurdoeltypenSamenstellen->trigger();
    settle();
    auto *frame = qobject_cast<TframeNatuurdoeltypenSamenstellen *>(window.ActiveFrame());
    ASSERT_NE(frame, nullptr);
    attach(frame);

    typeInto(edtCode, "EIG01");
    typeInto(edtNaam, "Natte heide en blauwgrasland");
    member(1, "11AA02", "6");
    member(2, "16AA01", "4");
    member(3, "11BA02", "3");
    member(4, "19AA02", "2");
    member(5, "09AA01", "1");
    press("btnSave");
    pick("EIG01 - Natte heide en blauwgrasland");
    clickCell(1, 6);
    QTest::keyClicks(keyTarget(), QStringLiteral("eric"));
    settle();
    // What the user sees in the open list: the communities of the sample
    // database (data/requirements/50_syntaxa.sql) whose name holds "eric".
    auto *editor = frame->findChild<FilterComboBox *>(QStringLiteral("GridCellEditor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->filterPopupVisible());
    EXPECT_EQ(editor->visibleEntries(),
              (QStringList{"11AA02 - Ericetum tetralicis", "11AA03 - Empetro-Ericetum",
                           "11BA01 - Erico-Sphagnetum magellanici", "11BA02 - Sphagno palustris-Ericetum",
                           "16AB05 - Lychnido-Hypericetum tetrapteri", "40AA01 - Erico-Betuletum pubescentis"}));

    const QString folder = qEnvironmentVariable("KORVELIND_SCREENSHOT_DIR", tempPath());
    QDir().mkpath(folder);
    QPixmap shot = window.grab();
    // The open list is a window of its own; paint it where the user sees it.
    QWidget *popup = QApplication::activePopupWidget();
    EXPECT_NE(popup, nullptr);
    if (popup) {
        QPainter painter(&shot);
        painter.drawPixmap(window.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    }
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/natuurdoeltypen_samenstellen.png")));
    // On a real X server (xvfb-run) the whole screen as well, popup and all.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
            folder + QStringLiteral("/natuurdoeltypen_samenstellen_scherm.png")));
    }
    QTest::keyClick(keyTarget(), Qt::Key_Escape);
    settle();
    FShown = nullptr;
}
