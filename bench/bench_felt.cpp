// The views as the user feels them: the real main window on synthetic
// databases (korvelind-gensynth), driven by real clicks on the offscreen
// platform, each action timed from the click until the event loop has
// delivered everything it caused and a further pass delivers nothing
// (FeltTiming.h), paired run by run with plain Qt doing the same visible
// work (PlainQt.h):
//
//   - choosing a target type of 20, 60 and 150 members in the 2001 view,
//     changing one weight, and switching the factor tab: against a
//     QTableWidget window (a type list, the members grid, a tab bar and the
//     overview grid in the same places) filled with the same texts and
//     colours;
//   - opening the quantitative page for a new type of 60 members, without and
//     with a soil unit: against QPainter drawing the same lines in the same
//     chart areas on a tab page, and the members grid showing its legend
//     column as the program's does on that page;
//   - switching the factor tab of the plant-community overview at 2,000 and
//     20,000 communities: against a virtual QTableView over a flat model;
//     the growth of the resident memory over the switch of both is shown.
//
//   bench_felt [--runs N] [--only typen|charts|planten] [--communities 2000,20000]
//
// (charts: the quantitative page alone.)
//
// Prints medians with their quartiles, the median of the pairs' ratios with
// their range, and the paint events of each side. Settings, documents and
// databases go to a temporary folder.

#include "BenchSupport.h"
#include "FeltTiming.h"
#include "PlainQt.h"

#include "MainForm.h"
#include "widgets/ErrorReporter.h"
#include "widgets/WrapTabBar.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cstdio>
#include <map>
#include <memory>

namespace {

int Runs = 15;
QTemporaryDir *Temp = nullptr;

template <class T>
T *Child(QObject *parent, const char *name)
{
    T *child = parent->findChild<T *>(QLatin1String(name));
    if (!child) {
        std::fprintf(stderr, "%s not found\n", name);
        std::exit(1);
    }
    return child;
}

// Waits (the event loop running) until done, at most ms.
bool WaitFor(const std::function<bool()> &done, int ms = 30000)
{
    return QTest::qWaitFor(done, ms);
}

// Opens the list of a combo box (not timed).
void OpenList(QComboBox *box)
{
    box->showPopup();
    Settle();
}

// Clicks entry index of the open list of a combo box.
void ClickEntry(QComboBox *box, int index)
{
    QAbstractItemView *view = box->view();
    const QModelIndex item = view->model()->index(index, 0);
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
}

void ChooseEntry(QComboBox *box, int index)
{
    OpenList(box);
    ClickEntry(box, index);
    Settle();
}

// A tab of a QTabBar, or of the program's factor tab bar.
template <class Bar>
void ClickTab(Bar *bar, int index)
{
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

std::unique_ptr<TformMain> OpenMain(const QString &folder, const QString &documents)
{
    qputenv("KORVELIND_DOCUMENTS_DIR", Temp->filePath(documents).toUtf8());
    MainOptions options;
    options.showSplash = false;
    options.checkForUpdate = false;
    options.applicationPath = folder;
    auto main = std::make_unique<TformMain>(options);
    main->resize(1280, 860);
    main->show();
    Settle();
    return main;
}

// ---------------------------------------------------------------- target types

// The plain window of the target-type view: type list, members grid, and a
// page control with the factor tab bar and the overview grid (page 0) and the
// chart lines (page 1), each where the program shows it.
struct PlainTypen
{
    QWidget window;
    QComboBox *items = nullptr;
    PlainGrid *members = nullptr;
    QTabWidget *pages = nullptr;
    QTabBar *tabs = nullptr;
    PlainGrid *overview = nullptr;
    PlainLines *lines = nullptr;
    QComboBox *weights = nullptr;

    // What is shown for each type entry and tab, and after each weight.
    std::map<int, CapturedGrid> membersOf;
    std::map<std::pair<int, int>, CapturedGrid> overviewOf; // (entry, tab)
    std::map<QString, CapturedGrid> overviewWithWeight;
    std::map<int, std::vector<CapturedChart>> chartsOf;
    // The members grid's column widths on each page (the legend column shows
    // on the quantitative page only).
    std::vector<int> memberWidths[2];
    int entry = -1;
};

struct TypenBench
{
    std::unique_ptr<TformMain> main;
    QWidget *frame = nullptr;
    QComboBox *items = nullptr;
    QTableView *members = nullptr;
    QTableView *overview = nullptr;
    WrapTabBar *tabs = nullptr;
    QTabWidget *pages = nullptr;
    QWidget *chartsPage = nullptr;
    PlainTypen plain;
};

void MakePlainTypen(TypenBench &b)
{
    PlainTypen &p = b.plain;
    QWidget *top = b.main.get();
    p.window.resize(top->size());
    p.items = new QComboBox(&p.window);
    for (int i = 0; i < b.items->count(); ++i)
        p.items->addItem(b.items->itemText(i));
    PlaceLike(p.items, b.items, top);
    p.members = new PlainGrid(&p.window);
    PlaceLike(p.members, b.members, top);
    p.pages = new QTabWidget(&p.window);
    PlaceLike(p.pages, b.pages, top);
    auto *page0 = new QWidget;
    auto *page1 = new QWidget;
    p.pages->addTab(page0, b.pages->tabText(0));
    p.pages->addTab(page1, b.pages->tabText(1));
    p.tabs = new QTabBar(page0);
    for (int i = 0; i < b.tabs->count(); ++i)
        p.tabs->addTab(b.tabs->tabText(i));
    PlaceLike(p.tabs, b.tabs, b.pages->widget(0));
    p.overview = new PlainGrid(page0);
    PlaceLike(p.overview, b.overview, b.pages->widget(0));
    p.lines = new PlainLines(page1);
    p.lines->setGeometry(QRect(QPoint(0, 0), b.chartsPage->size()));
    p.weights = new QComboBox(&p.window);
    for (int w = 0; w <= 10; ++w)
        p.weights->addItem(QString::number(w));
    p.weights->setGeometry(b.members->visualRect(b.members->model()->index(1, 3)).translated(p.members->pos()));

    QObject::connect(p.items, &QComboBox::activated, [&p](int index) {
        p.entry = index;
        p.members->show(p.membersOf.at(index));
        p.overview->show(p.overviewOf.at({index, p.tabs->currentIndex()}));
    });
    QObject::connect(p.tabs, &QTabBar::currentChanged, [&p](int tab) {
        if (p.entry >= 0)
            p.overview->show(p.overviewOf.at({p.entry, tab}));
    });
    QObject::connect(p.weights, &QComboBox::activated, [&p](int index) {
        const QString w = p.weights->itemText(index);
        p.members->item(1, 3)->setText(w);
        p.overview->show(p.overviewWithWeight.at(w));
    });
    QObject::connect(p.pages, &QTabWidget::currentChanged, [&p](int page) {
        if (page == 1)
            p.lines->setCharts(&p.chartsOf.at(p.entry));
        const std::vector<int> &widths = p.memberWidths[page];
        for (int c = 0; c < int(widths.size()); ++c)
            p.members->setColumnWidth(c, widths[std::size_t(c)]);
    });
    p.window.show();
    Settle();
}

void OpenTypen(TypenBench &b, const QString &folder)
{
    b.main = OpenMain(folder, QStringLiteral("documents-typen"));
    b.main->ShowNatuurdoeltypen2001();
    b.frame = nullptr;
    WaitFor([&] { return b.main->ActiveFrame() && b.main->ActiveFrame()->inherits("TframeTypenBasis"); });
    b.frame = b.main->ActiveFrame();
    b.items = Child<QComboBox>(b.frame, "cmxItems");
    b.members = Child<QTableView>(b.frame, "GridPlantengemeenschappen");
    b.overview = Child<QTableView>(b.frame, "GridOverzicht");
    b.tabs = Child<WrapTabBar>(b.frame, "TabControlParameters");
    b.pages = Child<QTabWidget>(b.frame, "PageControl");
    b.chartsPage = Child<QWidget>(b.frame, "TypenGrafieken");
    Settle();
}

int Entry(TypenBench &b, int members)
{
    const int index = b.items->findData(QStringLiteral("9.%1").arg(members));
    if (index < 0) {
        std::fprintf(stderr, "type 9.%d is not in the list\n", members);
        std::exit(1);
    }
    return index;
}

// The program chooses entry in its type list; the cells of both grids are
// captured for the plain window (all factor tabs when allTabs).
void ChooseAndCapture(TypenBench &b, int entry, bool allTabs)
{
    ChooseEntry(b.items, entry);
    PlainTypen &p = b.plain;
    p.membersOf[entry] = CaptureGrid(b.members);
    const int shown = b.tabs->currentIndex();
    p.overviewOf[{entry, shown}] = CaptureGrid(b.overview);
    if (allTabs) {
        for (int t = 0; t < b.tabs->count(); ++t) {
            ClickTab(b.tabs, t);
            Settle();
            p.overviewOf[{entry, t}] = CaptureGrid(b.overview);
        }
        ClickTab(b.tabs, shown);
        Settle();
    }
}

void BenchTypen(TypenBench &b, int members, std::vector<FeltSeries> &results)
{
    PlainTypen &p = b.plain;
    const int big = Entry(b, members);
    const int other = 0;
    const std::string scale = std::to_string(members) + " members";
    ClickTab(b.tabs, 0);
    Settle();
    ChooseAndCapture(b, other, true);
    ChooseAndCapture(b, big, true);

    // Choosing the type (from another one).
    results.push_back(RunFeltPairs(
        "choose a type", scale, Runs,
        [&] {
            ChooseEntry(b.items, other);
            OpenList(b.items);
            return TimeFelt([&] { ClickEntry(b.items, big); });
        },
        [&] {
            ChooseEntry(p.items, other);
            OpenList(p.items);
            return TimeFelt([&] { ClickEntry(p.items, big); });
        }));
    PrintFeltRow(results.back());
    ChooseEntry(b.items, big);
    ChooseEntry(p.items, big);

    // Switching the factor tab, round the tabs.
    int tab = 0, plainTab = 0;
    results.push_back(RunFeltPairs(
        "switch factor tab (type view)", scale, Runs,
        [&] {
            tab = (tab + 1) % b.tabs->count();
            return TimeFelt([&] { ClickTab(b.tabs, tab); });
        },
        [&] {
            plainTab = (plainTab + 1) % p.tabs->count();
            return TimeFelt([&] { ClickTab(p.tabs, plainTab); });
        }));
    PrintFeltRow(results.back());
    ClickTab(b.tabs, 0);
    ClickTab(p.tabs, 0);
    Settle();

    // Changing the weight of the second member between 3 and 7.
    const QStringList weights{QStringLiteral("3"), QStringLiteral("7")};
    auto openEditor = [&]() -> QComboBox * {
        QTest::qWait(QApplication::doubleClickInterval() + 20); // not the second click of a double click
        const QRect cell = b.members->visualRect(b.members->model()->index(1, 3));
        QTest::mouseClick(b.members->viewport(), Qt::LeftButton, {}, cell.center());
        QComboBox *editor = nullptr;
        WaitFor([&] {
            editor = b.members->findChild<QComboBox *>(QStringLiteral("GridCellEditor"));
            return editor && editor->view()->isVisible();
        });
        if (!editor) {
            std::fprintf(stderr, "the weight editor did not open\n");
            std::exit(1);
        }
        Settle();
        return editor;
    };
    auto setWeight = [&](const QString &w) {
        QComboBox *editor = openEditor();
        ClickEntry(editor, editor->findText(w));
        Settle();
    };
    for (const QString &w : weights) {
        setWeight(w);
        p.overviewWithWeight[w] = CaptureGrid(b.overview);
    }
    p.members->show(CaptureGrid(b.members));
    int turn = 0, plainTurn = 0;
    results.push_back(RunFeltPairs(
        "change one weight", scale, Runs,
        [&] {
            const QString w = weights[turn++ % 2];
            QComboBox *editor = openEditor();
            const int index = editor->findText(w);
            return TimeFelt([&] { ClickEntry(editor, index); });
        },
        [&] {
            const int index = p.weights->findText(weights[plainTurn++ % 2]);
            OpenList(p.weights);
            return TimeFelt([&] { ClickEntry(p.weights, index); });
        }));
    PrintFeltRow(results.back());
}

void BenchCharts(TypenBench &b, bool withSoil, std::vector<FeltSeries> &results)
{
    PlainTypen &p = b.plain;
    const int big = Entry(b, 60), other = Entry(b, 20);
    QTabBar *pageTabs = b.pages->tabBar();
    if (withSoil) {
        ClickTab(pageTabs, 1);
        Settle();
        ChooseEntry(Child<QComboBox>(b.frame, "cmxTextuurklassenEnBodemtypen"), 0);
    }
    ClickTab(pageTabs, 0);
    Settle();
    ChooseAndCapture(b, big, false);
    p.memberWidths[0] = CaptureGrid(b.members).columnWidths;
    ClickTab(pageTabs, 1);
    Settle();
    p.chartsOf[big] = CaptureCharts(b.chartsPage);
    p.memberWidths[1] = CaptureGrid(b.members).columnWidths;
    ClickTab(pageTabs, 0);
    Settle();
    ChooseAndCapture(b, other, false);
    ClickTab(pageTabs, 1);
    Settle();
    p.chartsOf[other] = CaptureCharts(b.chartsPage);
    ClickTab(pageTabs, 0);
    Settle();
    results.push_back(RunFeltPairs(
        withSoil ? "open quantitative page, new type, soil" : "open quantitative page, new type", "60 members", Runs,
        [&] {
            ClickTab(pageTabs, 0);
            Settle();
            ChooseEntry(b.items, other);
            ChooseEntry(b.items, big);
            return TimeFelt([&] { ClickTab(pageTabs, 1); });
        },
        [&] {
            ClickTab(p.pages->tabBar(), 0);
            Settle();
            ChooseEntry(p.items, other);
            ChooseEntry(p.items, big);
            return TimeFelt([&] { ClickTab(p.pages->tabBar(), 1); });
        }));
    PrintFeltRow(results.back());
    ClickTab(pageTabs, 0);
    ClickTab(p.pages->tabBar(), 0);
    Settle();
}

void RunTypen(std::vector<FeltSeries> &results, bool chartsOnly)
{
    const QString folder = Temp->filePath(QStringLiteral("program-typen/"));
    QDir().mkpath(folder);
    makeSynthDatabase({QStringLiteral("--out"), folder + QStringLiteral("VereistenKorvelind3.sqlite"),
                       QStringLiteral("--own-out"), folder + QStringLiteral("MijnDoeltypen.sqlite"),
                       QStringLiteral("--communities"), QStringLiteral("2000"), QStringLiteral("--types"),
                       QStringLiteral("1000"), QStringLiteral("--big-type"), QStringLiteral("20,60,150"),
                       QStringLiteral("--own-types"), QStringLiteral("10")});
    TypenBench b;
    OpenTypen(b, folder);
    // The entries the plain window shows, before its places are taken.
    ChooseAndCapture(b, 0, true);
    MakePlainTypen(b);
    if (!chartsOnly)
        for (const int members : {20, 60, 150})
            BenchTypen(b, members, results);
    BenchCharts(b, false, results);
    BenchCharts(b, true, results);
}

// ---------------------------------------------------------------- plant communities

void RunPlanten(int communities, std::vector<FeltSeries> &results)
{
    const QString folder = Temp->filePath(QStringLiteral("program-%1/").arg(communities));
    QDir().mkpath(folder);
    makeSynthDatabase({QStringLiteral("--out"), folder + QStringLiteral("VereistenKorvelind3.sqlite"),
                       QStringLiteral("--communities"), QString::number(communities), QStringLiteral("--types"),
                       QStringLiteral("10"), QStringLiteral("--regime-rows"), QStringLiteral("1000"),
                       QStringLiteral("--own-out"), folder + QStringLiteral("MijnDoeltypen.sqlite"),
                       QStringLiteral("--own-types"), QStringLiteral("10")});
    auto main = OpenMain(folder, QStringLiteral("documents-%1").arg(communities));
    const double emptyMiB = ResidentMiB();
    const double emptyFileMiB = StatusMiB("RssFile");
    QElapsedTimer firstFill;
    firstFill.start();
    main->ShowPlantengemeenschappen();
    WaitFor([&] { return main->ActiveFrame() && main->ActiveFrame()->inherits("TframePlantengemeenschappen"); });
    QWidget *frame = main->ActiveFrame();
    auto *overview = Child<QTableView>(frame, "GridOverzicht");
    auto *tabs = Child<WrapTabBar>(frame, "TabControlParameters");
    WaitFor([&] { return overview->model()->rowCount() > communities / 2; });
    Settle();
    const double firstFillMs = double(firstFill.nsecsElapsed()) / 1e6;
    const double filledMiB = ResidentMiB();
    const double filledFileMiB = StatusMiB("RssFile");

    // Every tab's cells, for the plain view.
    std::vector<CapturedGrid> grids(std::size_t(tabs->count()));
    for (int t = tabs->count() - 1; t >= 0; --t) {
        ClickTab(tabs, t);
        Settle();
        grids[std::size_t(t)] = CaptureGrid(overview);
    }
    const double plainEmptyMiB = ResidentMiB();
    QWidget window;
    window.resize(main->size());
    auto *plainTabs = new QTabBar(&window);
    for (int i = 0; i < tabs->count(); ++i)
        plainTabs->addTab(tabs->tabText(i));
    PlaceLike(plainTabs, tabs, main.get());
    auto *view = new PlainVirtualView(&window);
    PlaceLike(view, overview, main.get());
    view->show(grids[0]);
    QObject::connect(plainTabs, &QTabBar::currentChanged, [&](int t) { view->show(grids[std::size_t(t)]); });
    window.show();
    Settle();
    const double plainFilledMiB = ResidentMiB();

    int tab = 0, plainTab = 0;
    double growth = 0, plainGrowth = 0;
    FeltSeries s = RunFeltPairs(
        "plant-community factor tab", std::to_string(communities) + " communities", Runs,
        [&] {
            tab = (tab + 1) % tabs->count();
            Settle();
            const double before = ResidentMiB();
            const FeltRun run = TimeFelt([&] { ClickTab(tabs, tab); });
            growth = ResidentMiB() - before;
            return run;
        },
        [&] {
            plainTab = (plainTab + 1) % plainTabs->count();
            Settle();
            const double before = ResidentMiB();
            const FeltRun run = TimeFelt([&] { ClickTab(plainTabs, plainTab); });
            plainGrowth = ResidentMiB() - before;
            return run;
        });
    // The growth of each run, measured again pair by pair.
    for (int i = 0; i < Runs; ++i) {
        tab = (tab + 1) % tabs->count();
        Settle();
        double before = ResidentMiB();
        TimeFelt([&] { ClickTab(tabs, tab); });
        s.growthMiB.push_back(ResidentMiB() - before);
        plainTab = (plainTab + 1) % plainTabs->count();
        Settle();
        before = ResidentMiB();
        TimeFelt([&] { ClickTab(plainTabs, plainTab); });
        s.referenceGrowthMiB.push_back(ResidentMiB() - before);
    }
    (void)growth;
    (void)plainGrowth;
    results.push_back(std::move(s));
    PrintFeltRow(results.back());
    std::printf("%-44s %-16s memory of the view with its first fill: program %+.1f MiB, plain Qt %+.1f MiB\n", "",
                "", filledMiB - emptyMiB, plainFilledMiB - plainEmptyMiB);
    // File pages count as resident as well (a memory-mapped database, libraries loaded on first use).
    std::printf("%-44s %-16s   of which file pages (RssFile): program %+.1f MiB\n", "", "",
                filledFileMiB - emptyFileMiB);
    std::printf("%-44s %-16s opening the view until its first fill is at rest: %.0f ms (one run)\n", "", "",
                firstFillMs);
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform's notes on what it cannot do would hide the table.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (!message.startsWith(QLatin1String("This plugin does not support")))
            std::fprintf(stderr, "%s%s\n", type == QtWarningMsg ? "warning: " : "", qPrintable(message));
    });
    prepareBenchPlatform();
    KorvelindApplication app(argc, argv);
    const auto temp = prepareBenchSettings();
    Temp = temp.get();
    qputenv("XDG_DATA_HOME", temp->filePath(QStringLiteral("data")).toUtf8());

    QString only;
    QList<int> scales{2000, 20000};
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            Runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size())
            only = args[++i];
        else if (args[i] == QLatin1String("--communities") && i + 1 < args.size()) {
            scales.clear();
            for (const QString &n : args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts))
                scales << n.toInt();
        } else {
            std::fprintf(stderr, "bench_felt [--runs N] [--only typen|charts|planten] [--communities 2000,20000]\n");
            return 2;
        }
    }

    std::printf("From the click until the event loop is at rest, %d pairs each (release build, offscreen):\n", Runs);
    PrintFeltHeader();
    std::vector<FeltSeries> results;
    if (only.isEmpty() || only == QLatin1String("typen") || only == QLatin1String("charts"))
        RunTypen(results, only == QLatin1String("charts"));
    if (only.isEmpty() || only == QLatin1String("planten"))
        for (const int n : scales)
            RunPlanten(n, results);
    return 0;
}
