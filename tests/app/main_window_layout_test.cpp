// The main window on a laptop screen (1366 x 768, the screen of this test program) and in every
// language: what a new user meets first. Screenshots at 1366 x 768 and 1920 x 1080 go to the
// build tree.
#include "support/app_test_support.h"

#include "app/about_box.h"
#include "app/app_session.h"
#include "app/constants/constants_window.h"
#include "app/diagrams/piper_window.h"
#include "app/dialogs/message_dialog.h"
#include "app/grid/analysis_grid.h"
#include "app/grid/column_widths.h"
#include "app/grid/grid_controls.h"
#include "app/groups/group_window.h"
#include "app/groups/legend_panel.h"
#include "app/import/import_preview_dialog.h"
#include "app/main_window.h"
#include "app/start_up.h"
#include "app/texts/interface_texts.h"

#include "io/import/import_plan.h"
#include "io/text_table/text_table_reader.h"
#include "io/language/language_file.h"

#include "engine/document.h"
#include "engine/language_table.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTableWidget>
#include <QtTest>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

using vsq::app::InterfaceTexts;
using vsq::app::MainWindow;
using vsq::app::StartUp;
using vsq::test::kExample;
using vsq::test::ProgramDirectory;

namespace {

// Both screen constants go into the screen file that main writes and into the exact size that
// theScreenIsALaptopScreen expects, so the file and the check stay in step.
constexpr int kScreenWidth = 1366; // pixels, the screen this program runs on
constexpr int kScreenHeight = 768;

// The button of `root` captioned `caption` (the first one), or null.
QAbstractButton* buttonCaptioned(QWidget* root, const QString& caption)
{
    // findChildren searches the whole tree below root, hidden buttons included. The caption must
    // match exactly: a caption written "&Quitter" does not match "Quitter".
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (button->text() == caption)
            return button;
    // A null result is what callers check with QVERIFY. It is also what the language test relies
    // on when it requires that a French caption is gone.
    return nullptr;
}

// True when `widget` is seen whole in its window: its own picture is the window's picture at
// its place (nothing covers it, nothing of it is cut off by the window's edge).
bool seenWhole(QWidget* widget)
{
    // The picture is compared with the top-level window, so a widget inside nested panels is
    // judged at its place in the whole window.
    QWidget* window = widget->window();
    const QRect place(widget->mapTo(window, QPoint(0, 0)), widget->size());
    // Returns false before grabbing anything when the widget is hidden or reaches past any edge of
    // the window's rectangle.
    if (!widget->isVisible() || !window->rect().contains(place))
        return false;
    // The inside of the control: its rounded corners show what lies behind it.
    const QRect inside = widget->rect().adjusted(4, 4, -4, -4);
    // The widget grabbed alone is what it paints itself, and the window grabbed at the same
    // rectangle is what is actually seen there. Both are converted to RGB32 so that operator==
    // compares pixels and not formats.
    const QImage alone = widget->grab(inside).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage inWindow = window->grab(inside.translated(place.topLeft()))
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
    // An inside rectangle that is empty, as for a widget 8 pixels or less across, counts as not
    // seen whole.
    return !inside.isEmpty() && alone.size() == inWindow.size() && alone == inWindow;
}

// Started on the example, shown as the program shows it.
struct Started {
    // Declared before startUp, so the directory exists when start() uses its path and is destroyed
    // only after startUp.
    ProgramDirectory directory;
    StartUp startUp;
    // Stays null when start() fails; every test checks it first.
    MainWindow* window = nullptr;

    // With no language, the start-up language stays; the tests built this way look for French
    // captions such as "Quitter".
    explicit Started(const std::string& language = {})
    {
        if (!startUp.start(directory.path()))
            return;
        window = startUp.mainWindow();
        // The language is chosen before the example is loaded and before the window is shown.
        if (!language.empty())
            window->chooseLanguage(language);
        startUp.processCommandLine(QString::fromStdString(kExample.string()));
        window->show();
    }
};

// Every text a person reads on `root` and below it: captions, titles, menu items, hints, items
// of combo boxes and headers of item tables. Data (grid cells, file names) is not a caption.
QStringList shownTexts(QWidget* root)
{
    QStringList texts;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // The root is put first so that its own tooltip and, for a window, its title are collected
    // too.
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        // Every widget adds its tooltip, even an empty one; empty texts are dropped later by the
        // caller.
        texts << w->toolTip();
        if (w->isWindow())
            texts << w->windowTitle();
        // The casts are tried in this order and only the first that matches adds its texts, so
        // each widget gives at most one kind of caption beside its tooltip and title.
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        else if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            texts << box->title();
        else if (auto* menu = qobject_cast<QMenu*>(w)) {
            texts << menu->title();
            // A menu's entries are reached through its actions, which are not widgets and would
            // otherwise be missed.
            for (QAction* action : menu->actions())
                texts << action->text();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
            // A header item is null where no item was set for that column, so such columns are
            // skipped.
            for (int c = 0; c < table->columnCount(); ++c)
                if (const QTableWidgetItem* item = table->horizontalHeaderItem(c))
                    texts << item->text();
        }
    }
    return texts;
}

QString comparable(QString text)
{
    // Every '&' is removed, so "&Fichier" and "Fichier" compare equal; "&&" loses both characters.
    text.remove('&');
    // A no-break space becomes a plain space before simplified(), so the whitespace collapses the
    // same way on both sides of a comparison.
    text.replace(QChar(0xA0), QChar(' '));
    return text.simplified();
}

// The texts of a language file as shown: every entry of the table.
QSet<QString> textsOf(const std::filesystem::path& directory, std::string_view file)
{
    // The load result is discarded; the set is built from whatever the table holds afterwards.
    vsq::engine::LanguageTable table;
    (void)vsq::io::loadLanguage(directory, file, table, false);
    QSet<QString> texts;
    // Entries are taken from index 1 up to size() - 1; entry 0 is never read.
    for (int n = 1; n < table.size(); ++n)
        texts.insert(comparable(QString::fromStdString(table.text(n))));
    return texts;
}

} // namespace

class MainWindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void theScreenIsALaptopScreen();
    void theWindowFitsTheScreenAtStart();
    void everyControlIsSeenWholeAt1366x768();
    void aLongHelpLineOrTheUnitPanelDoNotWidenTheWindow();
    void columnsAreAsWideAsTheirTexts();
    void onALargeScreenThePanelsStandInOneRow();
    void theGroupWindowAndDialogsStayOnTheScreen();
    void noFrenchCaptionIsLeftInAnotherLanguage_data();
    void noFrenchCaptionIsLeftInAnotherLanguage();
    void switchingTheLanguageRelabelsTheOpenWindows();
};

void MainWindowLayoutTest::theScreenIsALaptopScreen()
{
    // This is the screen described by the configuration file that main writes before QApplication
    // is created.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(screen.size(), QSize(kScreenWidth, kScreenHeight));
}

void MainWindowLayoutTest::theWindowFitsTheScreenAtStart()
{
    Started s;
    QVERIFY(s.window);
    QVERIFY(QTest::qWaitForWindowExposed(s.window));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.contains(s.window->frameGeometry()),
             qPrintable(QStringLiteral("window %1,%2 %3x%4")
                            .arg(s.window->frameGeometry().x())
                            .arg(s.window->frameGeometry().y())
                            .arg(s.window->frameGeometry().width())
                            .arg(s.window->frameGeometry().height())));
    // expandedTo keeps the larger value in each direction. For example, a hint of 1200x650 with a
    // set minimum of 1300x0 gives 1300x650, which fails on the width.
    const QSize minimum = s.window->minimumSizeHint().expandedTo(s.window->minimumSize());
    QVERIFY2(minimum.width() <= 1280 && minimum.height() <= 720,
             qPrintable(QStringLiteral("minimum %1x%2").arg(minimum.width()).arg(minimum.height())));
}

void MainWindowLayoutTest::everyControlIsSeenWholeAt1366x768()
{
    Started s;
    QVERIFY(s.window);
    // Filling the available geometry gives the window the whole 1366 x 768 screen before any
    // control is checked.
    s.window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    QVERIFY(QTest::qWaitForWindowExposed(s.window));
    // Pending events are processed so that the layout has settled before the controls are grabbed.
    QCoreApplication::processEvents();
    for (const QString& caption :
         {QStringLiteral("Quitter"), QStringLiteral("Coller"), QStringLiteral("=> 1..30"),
          QStringLiteral("Recalculer"), QStringLiteral("Ouvrir..."),
          QStringLiteral("Constantes et équations"), QStringLiteral("Colonnes supplémentaires"),
          QStringLiteral("Choix du groupe...")}) {
        QAbstractButton* button = buttonCaptioned(s.window, caption);
        QVERIFY2(button, qPrintable(caption));
        QVERIFY2(seenWhole(button), qPrintable(caption + QStringLiteral(" is cut off or hidden")));
    }
    // The grid shows rows of analyses below the panels.
    vsq::app::AnalysisGrid* grid = s.window->grid();
    // For example, with rows 30 pixels high the viewport must be at least 240 pixels tall.
    QVERIFY(grid->viewport()->height() >= 8 * grid->verticalHeader()->defaultSectionSize());
    QVERIFY(vsq::test::saveScreenshot(s.window, QStringLiteral("main_window_1366x768")));
}

void MainWindowLayoutTest::aLongHelpLineOrTheUnitPanelDoNotWidenTheWindow()
{
    Started s;
    QVERIFY(s.window);
    s.window->controls()->helpLabel(0)->setText(QString(400, QChar('x')));
    s.window->unitPanel()->show();
    QCoreApplication::processEvents();
    const QSize minimum = s.window->minimumSizeHint();
    QVERIFY2(minimum.width() <= 1280,
             qPrintable(QStringLiteral("minimum width %1").arg(minimum.width())));
}

void MainWindowLayoutTest::columnsAreAsWideAsTheirTexts()
{
    Started s;
    QVERIFY(s.window);
    vsq::app::AnalysisGrid* grid = s.window->grid();
    const auto& table = s.startUp.session()->document.table;
    const QFontMetrics metrics(grid->font());
    // "Nom" holds "Foot Print, School ..." : the whole name is seen, within the cap.
    int longest = 0;
    // Rows 1 to analysisCount hold analyses; row 0 holds the column names.
    for (int r = 1; r <= table.analysisCount(); ++r)
        longest = std::max(longest, metrics.horizontalAdvance(
                                        QString::fromStdString(std::string(table.cell(r, 1)))));
    // The name column must reach the longest name, with the limit lowered by 12 pixels and never
    // wider than the limit. For example, with a limit of 300 and a longest name of 500 pixels, the
    // width must lie between 288 and 300.
    QVERIFY(grid->columnWidth(1) >= std::min(longest, vsq::app::kMaxColumnWidth - 12));
    QVERIFY(grid->columnWidth(1) <= vsq::app::kMaxColumnWidth);
    // The first widths are a minimum: "n" 28, "Groupe" 40 pixels.
    QVERIFY(grid->columnWidth(0) >= vsq::app::firstColumnWidth(0));
    QVERIFY(grid->columnWidth(4) >= vsq::app::firstColumnWidth(4));
    // A header is not cut: "Bal=0% si HCO3=" is as wide as its text.
    const int balance = table.findColumn("Bal=0% si HCO3=");
    QVERIFY(balance > 0);
    const QFontMetrics headerMetrics(grid->horizontalHeader()->font());
    QVERIFY(grid->columnWidth(balance) >=
            headerMetrics.horizontalAdvance(QStringLiteral("Bal=0% si HCO3=")));
}

void MainWindowLayoutTest::onALargeScreenThePanelsStandInOneRow()
{
    Started s;
    QVERIFY(s.window);
    // The larger size is set by resize alone, with no change to the configured screen.
    s.window->resize(1920, 1080);
    QVERIFY(QTest::qWaitForWindowExposed(s.window));
    QCoreApplication::processEvents();
    QAbstractButton* open = buttonCaptioned(s.window, QStringLiteral("Ouvrir..."));
    QAbstractButton* quit = buttonCaptioned(s.window, QStringLiteral("Quitter"));
    QVERIFY(open && quit);
    // Same row: the two panels' tops are level.
    QCOMPARE(quit->parentWidget()->mapTo(s.window, QPoint(0, 0)).y(),
             open->parentWidget()->mapTo(s.window, QPoint(0, 0)).y());
    QVERIFY(seenWhole(quit));
    QVERIFY(vsq::test::saveScreenshot(s.window, QStringLiteral("main_window_1920x1080")));
}

void MainWindowLayoutTest::theGroupWindowAndDialogsStayOnTheScreen()
{
    Started s;
    QVERIFY(s.window);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The group window is opened on analysis row 1 with the Piper styles of the example's
    // document.
    s.window->groupWindow()->openFor(1, s.startUp.session()->document.piper.styles);
    QVERIFY(QTest::qWaitForWindowExposed(s.window->groupWindow()));
    const QRect group = s.window->groupWindow()->frameGeometry();
    QVERIFY2(screen.contains(group), qPrintable(QStringLiteral("group window %1,%2 %3x%4")
                                                    .arg(group.x())
                                                    .arg(group.y())
                                                    .arg(group.width())
                                                    .arg(group.height())));
    // Closed before the constants window is checked, so each window is measured on its own.
    s.window->groupWindow()->close();

    vsq::app::ConstantsWindow* constants = s.window->constantsWindow();
    constants->show();
    QVERIFY(QTest::qWaitForWindowExposed(constants));
    QVERIFY2(screen.contains(constants->frameGeometry()), "constants window");
    constants->close();
}

void MainWindowLayoutTest::noFrenchCaptionIsLeftInAnotherLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QString::fromUtf8(vsq::io::kEnglishLanguageFile);
    QTest::newRow("German") << QString::fromUtf8(vsq::io::kGermanLanguageFile);
    QTest::newRow("Spanish") << QString::fromUtf8(vsq::io::kSpanishLanguageFile);
}

void MainWindowLayoutTest::noFrenchCaptionIsLeftInAnotherLanguage()
{
    QFETCH(QString, language);
    // The language is applied before the example is loaded and before the window is shown.
    Started s(language.toStdString());
    QVERIFY(s.window);
    const auto directory = s.directory.path();
    // The French texts are what counts as left over; the chosen language's texts are what counts
    // as translated.
    const QSet<QString> french = textsOf(directory, vsq::io::kFrenchLanguageFile);
    const QSet<QString> chosen = textsOf(directory, language.toStdString());

    // Everything that can be opened from the window, hidden panels included.
    s.window->legend()->groupingPanel()->show();
    s.window->groupWindow()->openFor(1, s.startUp.session()->document.piper.styles);
    s.window->openPiper();
    QList<QWidget*> roots = {s.window, s.window->constantsWindow(), s.window->piperWindow()};
    vsq::app::AboutBox about(s.window, s.startUp.texts());
    // captionTree is called on the box before apply(), so the about box, made after the language
    // choice, is part of the relabelling.
    s.startUp.texts()->captionTree(&about);
    s.startUp.texts()->apply();
    roots << &about;
    vsq::app::MessageDialog message(*s.startUp.texts(), s.window);
    roots << &message;
    // The preview of a text import whose alkalinity needs a choice.
    const std::vector<std::string_view> lines = {"#unit=mg/L", "Nom\tCa\tMg\tAlcalinité\tCl",
                                                 "P1\t40\t12\t200\t20"};
    vsq::engine::Document document;
    // The path is passed only as a name; the lines are read from memory into a fresh Document with
    // default import options.
    auto plan = vsq::io::TextTableReader::planViews(lines, "/labo/export.txt", document,
                                                    vsq::io::ImportOptions{},
                                                    s.startUp.session()->species);
    QVERIFY(plan.has_value());
    vsq::app::ImportPreviewDialog preview(*plan, std::filesystem::path(), s.window,
                                          s.startUp.texts());
    roots << &preview;

    // The table's column names are names in every language ("Nom", "Groupe" ...).
    QSet<QString> columnNames;
    const auto& table = s.startUp.session()->document.table;
    // The cells of row 0 are the column names, and the file's own comment holds them to be names
    // in every language.
    for (int c = 0; c < table.columnCount(); ++c)
        columnNames.insert(comparable(QString::fromStdString(std::string(table.cell(0, c)))));

    QStringList left;
    for (QWidget* root : roots)
        for (const QString& shown : shownTexts(root)) {
            const QString text = comparable(shown);
            // A text is let through when it is empty, when it belongs to the chosen language file,
            // or when it is a column name. A word present in both the French and the chosen file
            // therefore never fails.
            if (text.isEmpty() || chosen.contains(text) || columnNames.contains(text))
                continue;
            // A French text of the language files that this language words otherwise.
            if (french.contains(text))
                left << text;
        }
    // One leftover can appear in several windows; each is reported once, and the failure message
    // joins them with " | ".
    left.removeDuplicates();
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(" | "))));
    // And the words a person reads first are this language's.
    QVERIFY(!buttonCaptioned(s.window, QStringLiteral("Quitter")));
    QVERIFY(!buttonCaptioned(s.window, QStringLiteral("Annuler la dernière modification")));
}

void MainWindowLayoutTest::switchingTheLanguageRelabelsTheOpenWindows()
{
    Started s;
    QVERIFY(s.window);
    // The constants window is shown before the switch, so the test checks that windows already
    // open are relabelled too.
    s.window->constantsWindow()->show();
    QVERIFY(buttonCaptioned(s.window, QStringLiteral("Quitter")));
    s.window->chooseLanguage(std::string(vsq::io::kEnglishLanguageFile));
    QVERIFY(buttonCaptioned(s.window, QStringLiteral("Quit")));
    QVERIFY(buttonCaptioned(s.window, QStringLiteral("Paste")));
    QCOMPARE(s.window->constantsWindow()->windowTitle(), QStringLiteral("Constants and equations"));
    // The first menu-bar action keeps its '&' mnemonic in its text.
    QCOMPARE(s.window->menuBar()->actions().first()->text(), QStringLiteral("&File"));
    // Switching back to French checks that relabelling works in both directions and not only once.
    s.window->chooseLanguage(std::string(vsq::io::kFrenchLanguageFile));
    QVERIFY(buttonCaptioned(s.window, QStringLiteral("Quitter")));
    QVERIFY(buttonCaptioned(s.window, QStringLiteral("Coller")));
    QCOMPARE(s.window->menuBar()->actions().first()->text(), QStringLiteral("&Fichier"));
}

// The screen of a laptop for the whole program: the offscreen platform reads its screens from
// a configuration file.
int main(int argc, char** argv)
{
    const auto config = std::filesystem::temp_directory_path() / "vasquels_laptop_screen.json";
    {
        std::ofstream out(config);
        // One screen at the origin, 96 dpi with a device pixel ratio of 1, so a logical pixel is a
        // device pixel and the widths measured in the tests are screen pixels.
        out << R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": )" << kScreenWidth
            << R"(, "height": )" << kScreenHeight
            << R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    }
    // The platform is read when QApplication is constructed, so the variable must be set before
    // the next line; for this reason main is written out here and does not come from QTEST_MAIN.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.string().c_str());
    QApplication application(argc, argv);
    MainWindowLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_layout_test.moc"
