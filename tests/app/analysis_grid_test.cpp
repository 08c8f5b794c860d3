// The analysis grid as a hydrogeologist uses it: typing values and formulas, Esc, sorting,
// searching, the selection columns, inserting and deleting, the group commands of the legend,
// a group's colour, on the example and on the published Kwale analyses.
#include "support/app_test_support.h"

#include "app/app_session.h"
#include "app/dialogs/message_dialog.h"
#include "app/grid/analysis_grid.h"
#include "app/grid/analysis_table_model.h"
#include "app/grid/grid_controls.h"
#include "app/gui_feedback.h"
#include "app/groups/group_window.h"
#include "app/groups/legend_panel.h"
#include "app/main_window.h"

#include "app/computation_options_panel.h"
#include "app/start_up.h"
#include "app/texts/interface_texts.h"

#include "io/text_file.h"

#include "engine/grid/row_sort.h"
#include "engine/text_util.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QToolButton>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

#include <fstream>
#include <map>

using vsq::app::AnalysisGrid;
using vsq::app::MainWindow;
using vsq::app::StartUp;
using vsq::test::DialogAnswerer;
using vsq::test::kExample;
using vsq::test::ProgramDirectory;

namespace {

std::vector<std::string_view> splitTabs(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (size_t from = 0;;) {
        const size_t tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string_view::npos ? tab : tab - from));
        if (tab == std::string_view::npos)
            return fields;
        from = tab + 1;
    }
}

// The Kwale 2016 analyses as a laboratory text table: the program's headers over the published
// columns.
std::filesystem::path kwaleTable(const std::filesystem::path& directory)
{
    const std::pair<const char*, const char*> columns[] = {{"Nom", "localization"},
                                                           {"Libellé", "geology"},
                                                           {"T°C", "T_avg"},
                                                           {"pH", "pH"},
                                                           {"c25°C", "conductivity"},
                                                           {"Ca", "Ca"},
                                                           {"Mg", "Mg"},
                                                           {"Na", "Na"},
                                                           {"K", "K"},
                                                           {"HCO3", "alkalinity"},
                                                           {"Cl", "Cl"},
                                                           {"SO4", "SO4"},
                                                           {"NO3", "NO3"},
                                                           {"F", "F"}};
    auto lines = vsq::io::readTextLines(VSQ_SHARED_DATA_DIR "/real/kwale_2016_groundwater.tsv");
    if (!lines || lines->size() < 2)
        return {};
    std::map<std::string, size_t> at;
    size_t i = 0;
    for (std::string_view field : splitTabs((*lines)[0]))
        at[std::string(field)] = i++;
    std::string text = "#unit=mg/L\n";
    for (size_t c = 0; c < std::size(columns); ++c)
        text += std::string(c ? "\t" : "") + columns[c].first;
    text += "\n";
    for (size_t r = 1; r < lines->size(); ++r) {
        const auto fields = splitTabs((*lines)[r]);
        for (size_t c = 0; c < std::size(columns); ++c) {
            const size_t f = at.at(columns[c].second);
            std::string value = f < fields.size() ? std::string(fields[f]) : std::string();
            text += std::string(c ? "\t" : "") + (value == "NA" ? std::string() : value);
        }
        text += "\n";
    }
    const auto path = directory / "kwale.txt";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string cell(StartUp& startUp, int row, std::string_view column)
{
    const auto& table = startUp.session()->document.table;
    return std::string(table.cell(row, table.findColumn(column)));
}

int columnOf(StartUp& startUp, std::string_view column)
{
    return startUp.session()->document.table.findColumn(column);
}

} // namespace

class AnalysisGridTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ProgramDirectory> m_directory;
    std::unique_ptr<StartUp> m_startUp;
    MainWindow* m_window = nullptr;
    AnalysisGrid* m_grid = nullptr;

    // Opens the cell's editor as a double-click or a key does; null when none opened.
    QLineEdit* openEditor(int row, std::string_view column)
    {
        m_grid->setCurrentCell(row, columnOf(*m_startUp, column));
        m_grid->setFocus();
        m_grid->edit(m_grid->currentIndex());
        QLineEdit* editor = nullptr;
        for (QLineEdit* line : m_grid->viewport()->findChildren<QLineEdit*>())
            if (line->isVisible())
                editor = line;
        if (editor)
            editor->clear();
        return editor;
    }

    // Types `text` into the cell as a person does and confirms it with Enter (or Esc).
    void type(int row, std::string_view column, const QString& text, bool confirm = true)
    {
        QLineEdit* editor = openEditor(row, column);
        QVERIFY(editor);
        QTest::keyClicks(editor, text);
        if (text.endsWith('m')) { // releasing M has confirmed it already
            QCoreApplication::processEvents();
            return;
        }
        QCOMPARE(editor->text(), QString(text).replace(',', '.')); // the decimal mark as typed
        QTest::keyClick(editor, confirm ? Qt::Key_Return : Qt::Key_Escape);
        QCoreApplication::processEvents(); // the editor commits through a queued call
    }

    void doubleClick(int row, std::string_view column)
    {
        const QModelIndex index = m_grid->model()->index(row - 1, columnOf(*m_startUp, column));
        m_grid->scrollTo(index);
        QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {},
                           m_grid->visualRect(index).center());
    }

    // The action of the menu bar's `menu` whose caption begins with `caption`.
    QAction* menuAction(const QString& menu, const QString& caption)
    {
        for (QAction* top : m_window->menuBar()->actions())
            if (top->menu() && top->text() == menu)
                for (QAction* action : top->menu()->actions())
                    if (action->text().startsWith(caption))
                        return action;
        return nullptr;
    }

    void rightClick(std::string_view column)
    {
        const QModelIndex index = m_grid->model()->index(0, columnOf(*m_startUp, column));
        m_grid->scrollTo(index);
        const QPoint at = m_grid->visualRect(index).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, m_grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(m_grid->viewport(), &event);
    }

private slots:
    void init()
    {
        m_directory = std::make_unique<ProgramDirectory>();
        m_startUp = std::make_unique<StartUp>();
        QVERIFY(m_startUp->start(m_directory->path()));
        m_startUp->processCommandLine(QString::fromStdString(kExample.string()));
        m_window = m_startUp->mainWindow();
        m_window->reviewImport = nullptr; // text tables come in without their preview
        m_grid = m_window->grid();
        m_window->resize(1500, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_startUp->session()->document.modified = false;
    }

    void cleanup()
    {
        m_startUp.reset();
        m_directory.reset();
    }

    // "12,5", "2+3*4" and "0.5m" (mmol/L) in "Ca"; Esc keeps the cell as it was.
    void typedValuesBecomeNumbers()
    {
        type(1, "Ca", QStringLiteral("12,5"));
        QCOMPARE(cell(*m_startUp, 1, "Ca"), std::string("12.5"));
        QVERIFY(m_startUp->session()->document.modified);
        type(2, "Ca", QStringLiteral("2+3*4"));
        QCOMPARE(cell(*m_startUp, 2, "Ca"), std::string("14"));
        type(3, "Ca", QStringLiteral("0.5m"));
        QCOMPARE(cell(*m_startUp, 3, "Ca"), std::string("20.04"));
        // Releasing M confirms at once, as Enter does.
        QLineEdit* editor = openEditor(4, "Mg");
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("1m"));
        QCoreApplication::processEvents();
        QCOMPARE(cell(*m_startUp, 4, "Mg"), std::string("24.305"));
        const std::string before = cell(*m_startUp, 4, "Ca");
        type(4, "Ca", QStringLiteral("999"), false);
        QCOMPARE(cell(*m_startUp, 4, "Ca"), before);
        // Text before the ninth column is kept as typed; "Groupe" keeps its digits.
        type(1, "Libellé", QStringLiteral("2+3"));
        QCOMPARE(cell(*m_startUp, 1, "Libellé"), std::string("2+3"));
        type(1, "Groupe", QStringLiteral("G12x"));
        QCOMPARE(cell(*m_startUp, 1, "Groupe"), std::string("12"));
    }

    // Cell-modification mode: the grid is read-only, "Nouvelle valeur" writes with the formula.
    void cellModificationMode()
    {
        vsq::app::GridControls* controls = m_window->controls();
        controls->cellModeButton()->click();
        QVERIFY(!(m_grid->model()->flags(m_grid->model()->index(0, 1)) & Qt::ItemIsEditable));
        m_grid->setCurrentCell(5, columnOf(*m_startUp, "Mg"));
        const QString old = controls->currentValue()->text();
        controls->newValue()->setText(QStringLiteral("3*4"));
        QTest::keyClick(controls->newValue(), Qt::Key_Return);
        QCOMPARE(cell(*m_startUp, 5, "Mg"), std::string("12"));
        QCOMPARE(controls->thirdValue()->text(), QStringLiteral("12"));
        QCOMPARE(controls->currentValue()->text(), old);
        controls->globalModeButton()->click();
        QVERIFY(m_grid->model()->flags(m_grid->model()->index(0, 1)) & Qt::ItemIsEditable);
    }

    void sortsNumericAndByDate()
    {
        vsq::app::GridControls* controls = m_window->controls();
        auto& table = m_startUp->session()->document.table;
        const int pH = columnOf(*m_startUp, "pH");
        m_grid->setCurrentCell(1, pH);
        controls->sort(vsq::engine::SortKind::NumberAscending);
        for (int r = 2; r <= table.analysisCount(); ++r)
            QVERIFY(table.value(r - 1, pH) <= table.value(r, pH));
        controls->sort(vsq::engine::SortKind::NumberDescending);
        QVERIFY(table.value(1, pH) >= table.value(table.analysisCount(), pH));
        // Dates: the numeric buttons sort the "Date" column as dates.
        const int date = columnOf(*m_startUp, "Date");
        const char* dates[] = {"05/03/2016", "01/12/2015", "28/02/2016"};
        for (int r = 1; r <= 3; ++r)
            table.setCell(r, date, dates[r - 1]);
        for (int r = 4; r <= table.analysisCount(); ++r)
            table.setCell(r, date, "01/01/2017");
        m_grid->setCurrentCell(1, date);
        controls->sort(vsq::engine::SortKind::NumberAscending);
        QCOMPARE(cell(*m_startUp, 1, "Date"), std::string("01/12/2015"));
        QCOMPARE(cell(*m_startUp, 2, "Date"), std::string("28/02/2016"));
        QCOMPARE(cell(*m_startUp, 3, "Date"), std::string("05/03/2016"));
    }

    // Each sort button sorts the current column in its own kind. The chloride cells are numbers
    // whose text order differs from their number order, so the four kinds give four orders.
    void sortButtonsPassTheirKind_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<vsq::engine::SortKind>("kind");
        QTest::newRow("Tri ab croissant") << "sortA" << vsq::engine::SortKind::TextAscending;
        QTest::newRow("ab décroissant") << "sorta" << vsq::engine::SortKind::TextDescending;
        QTest::newRow("Tri nb croissant") << "sortN" << vsq::engine::SortKind::NumberAscending;
        QTest::newRow("nb décroissant") << "sortn" << vsq::engine::SortKind::NumberDescending;
    }
    void sortButtonsPassTheirKind()
    {
        QFETCH(QString, button);
        QFETCH(vsq::engine::SortKind, kind);
        auto& table = m_startUp->session()->document.table;
        const int chloride = columnOf(*m_startUp, "Cl");
        const int name = columnOf(*m_startUp, "Nom");
        QVERIFY(table.analysisCount() >= 4);
        for (int r = 1; r <= table.analysisCount(); ++r)
            table.setCell(r, chloride, std::to_string((r * 37) % 101)); // mg/L
        vsq::engine::AnalysisTable expected = table;
        QVERIFY(vsq::engine::sortRows(expected, chloride, kind));
        // No other kind gives this order, so a wrong kind cannot pass.
        for (const auto other :
             {vsq::engine::SortKind::TextAscending, vsq::engine::SortKind::TextDescending,
              vsq::engine::SortKind::NumberAscending, vsq::engine::SortKind::NumberDescending}) {
            if (other == kind)
                continue;
            vsq::engine::AnalysisTable otherOrder = table;
            QVERIFY(vsq::engine::sortRows(otherOrder, chloride, other));
            bool differs = false;
            for (int r = 1; r <= table.analysisCount(); ++r)
                differs = differs || otherOrder.cell(r, chloride) != expected.cell(r, chloride);
            QVERIFY(differs);
        }
        m_grid->setCurrentCell(1, chloride);
        auto* pushed = m_window->controls()->findChild<QPushButton*>(button);
        QVERIFY(pushed);
        pushed->click();
        for (int r = 1; r <= table.analysisCount(); ++r) {
            QCOMPARE(table.cell(r, chloride), expected.cell(r, chloride));
            QCOMPARE(table.cell(r, name), expected.cell(r, name));
        }
    }

    void findsInNameAndLabel()
    {
        auto& table = m_startUp->session()->document.table;
        table.setCell(7, columnOf(*m_startUp, "Libellé"), "Eaux de source");
        vsq::app::GridControls* controls = m_window->controls();
        m_grid->setCurrentCell(1, 0);
        controls->searchField()->setText(QStringLiteral("eau"));
        QTest::keyClick(controls->searchField(), Qt::Key_Return);
        QCOMPARE(m_grid->currentAnalysis(), 7);
        QCOMPARE(m_grid->currentColumnIndex(), 2);
        controls->find(true); // no further match: nothing moves
        QCOMPARE(m_grid->currentAnalysis(), 7);
    }

    // Eight double-clicks take the Piper marks round their cycle back to empty.
    void piperCycle()
    {
        m_startUp->session()->document.table.setCell(2, columnOf(*m_startUp, "Piper"), "");
        QStringList seen;
        for (int i = 0; i < 8; ++i) {
            doubleClick(2, "Piper");
            seen << QString::fromStdString(cell(*m_startUp, 2, "Piper"));
        }
        QCOMPARE(seen, (QStringList{"CAL", "C", "A", "L", "CA", "CL", "AL", ""}));
        // Releasing C on "AL" gives "CAL".
        m_startUp->session()->document.table.setCell(2, columnOf(*m_startUp, "Piper"), "AL");
        m_grid->setCurrentCell(2, columnOf(*m_startUp, "Piper"));
        QTest::keyClick(m_grid, Qt::Key_C, Qt::NoModifier);
        QCOMPARE(cell(*m_startUp, 2, "Piper"), std::string("CAL"));
    }

    // Four Stiff positions; freeing the second renumbers the third and fourth.
    void stiffPositionsStayWithoutGaps()
    {
        for (int r = 1; r <= 4; ++r)
            doubleClick(r, "Stiff");
        for (int r = 1; r <= 4; ++r)
            QCOMPARE(vsq::engine::trim(cell(*m_startUp, r, "Stiff")), std::to_string(r));
        doubleClick(2, "Stiff");
        QCOMPARE(vsq::engine::trim(cell(*m_startUp, 2, "Stiff")), std::string());
        QCOMPARE(vsq::engine::trim(cell(*m_startUp, 3, "Stiff")), std::string("2"));
        QCOMPARE(vsq::engine::trim(cell(*m_startUp, 4, "Stiff")), std::string("3"));
    }

    // Right-click on "XY" answered Yes marks every analysis; No empties them.
    void rightClickSetsAColumnForAll()
    {
        {
            DialogAnswerer answers({'O'});
            rightClick("XY");
            QCOMPARE(answers.answered(), 1);
            QCOMPARE(answers.titles()[0], m_startUp->texts()->text(145));
        }
        const int n = m_startUp->session()->document.table.analysisCount();
        for (int r = 1; r <= n; ++r)
            QCOMPARE(vsq::engine::trim(vsq::engine::firstField(cell(*m_startUp, r, "XY"))),
                     std::string("oui"));
        DialogAnswerer no({'N'});
        rightClick("XY");
        QCOMPARE(vsq::engine::trim(cell(*m_startUp, n, "XY")), std::string());
    }

    // Right-click on "Schoeller" or "Stiff": Yes numbers the analyses from the current row on
    // (25 or 40 at most), No frees every slot.
    void rightClickNumbersOrFreesTheSlots_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("title");
        QTest::addColumn<int>("highest");
        QTest::newRow("Schoeller") << QStringLiteral("Schoeller") << 160 << 25;
        QTest::newRow("Stiff") << QStringLiteral("Stiff") << 141 << 40;
    }
    void rightClickNumbersOrFreesTheSlots()
    {
        QFETCH(QString, column);
        QFETCH(int, title);
        QFETCH(int, highest);
        const std::string name = column.toStdString();
        const int from = 3;
        m_grid->setCurrentCell(from, columnOf(*m_startUp, "Nom"));
        QCOMPARE(m_grid->currentAnalysis(), from);
        {
            DialogAnswerer answers({'O'});
            rightClick(name);
            QCOMPARE(answers.answered(), 1);
            QCOMPARE(answers.titles()[0], m_startUp->texts()->text(title));
        }
        const int n = m_startUp->session()->document.table.analysisCount();
        const int last = std::min(n, from + highest - 1);
        for (int r = 1; r <= n; ++r)
            QCOMPARE(vsq::engine::trim(cell(*m_startUp, r, name)),
                     r >= from && r <= last ? std::to_string(r - from + 1) : std::string());
        QVERIFY(m_startUp->session()->document.modified);
        DialogAnswerer no({'N'});
        rightClick(name);
        for (int r = 1; r <= n; ++r)
            QCOMPARE(vsq::engine::trim(cell(*m_startUp, r, name)), std::string());
    }

    void insertBeforeRowOneAndDeleteDown()
    {
        auto& table = m_startUp->session()->document.table;
        const int n = table.analysisCount();
        const std::string first = cell(*m_startUp, 1, "Nom");
        m_grid->setCurrentCell(1, 1);
        {
            DialogAnswerer answers({'O'}); // "Avant"
            m_window->controls()->insertAnalysis();
        }
        QCOMPARE(table.analysisCount(), n + 1);
        QCOMPARE(cell(*m_startUp, 1, "Nom"), std::string());
        QCOMPARE(cell(*m_startUp, 2, "Nom"), first);
        QCOMPARE(m_grid->currentAnalysis(), 1);
        // Delete down from row 11: No to "this one only", Yes to "and all below".
        m_grid->setCurrentCell(11, 1);
        DialogAnswerer answers({'N', 'O'});
        m_window->controls()->deleteAnalyses(false);
        QCOMPARE(answers.answered(), 2);
        QCOMPARE(table.analysisCount(), 10);
        QCOMPARE(m_window->countLabel()->text(), QStringLiteral("10"));
        QVERIFY(m_startUp->session()->document.modified);
    }

    // Suppr on a block asks first; on one cell in global-entry mode it empties at once.
    void deleteKeyClearsCells()
    {
        m_grid->setCurrentCell(3, columnOf(*m_startUp, "Ca"));
        QTest::keyClick(m_grid, Qt::Key_Delete);
        QCOMPARE(cell(*m_startUp, 3, "Ca"), std::string());
        const QModelIndex a = m_grid->model()->index(4, columnOf(*m_startUp, "Ca"));
        const QModelIndex b = m_grid->model()->index(5, columnOf(*m_startUp, "Mg"));
        m_grid->selectionModel()->select(QItemSelection(a, b), QItemSelectionModel::ClearAndSelect);
        {
            DialogAnswerer cancel({'E'});
            QTest::keyClick(m_grid, Qt::Key_Delete);
            QCOMPARE(cancel.answered(), 1);
        }
        QVERIFY(!cell(*m_startUp, 5, "Ca").empty());
        DialogAnswerer yes({'O'});
        QTest::keyClick(m_grid, Qt::Key_Delete);
        QCOMPARE(cell(*m_startUp, 5, "Ca"), std::string());
        QCOMPARE(cell(*m_startUp, 6, "Mg"), std::string());
    }

    // The grouping commands of the legend on the Kwale analyses: legends from the labels,
    // automatic grouping by label, cyclic assignment, undo, clear, then a colour change that
    // the grid paints.
    void groupingCommandsOnRealAnalyses()
    {
        const auto kwale = kwaleTable(m_directory->path());
        QVERIFY(!kwale.empty());
        {
            DialogAnswerer replace({'O'});
            QVERIFY(m_window->readFile(kwale));
        }
        auto& document = m_startUp->session()->document;
        QCOMPARE(document.table.analysisCount(), 157);
        vsq::app::LegendPanel* legend = m_window->legend();

        // "Echantillons => Légende" by "Libellés" with the minimum 2.
        {
            DialogAnswerer answers({'N'});
            legend->generateFromSamples();
        }
        QVERIFY(legend->lastMessage()->text().startsWith(QStringLiteral("9 groupes")));
        QCOMPARE(document.legend[1][1], std::string("Sandstones"));

        // Automatic grouping on the labels, equal texts, without emptying first.
        legend->fieldChoice()->button(1)->click();
        {
            DialogAnswerer answers({'N'});
            legend->runAutomaticGrouping();
        }
        QVERIFY(legend->lastMessage()->text().contains(QStringLiteral("correspondances")));
        const int group = document.table.groupColumn();
        for (int r = 1; r <= document.table.analysisCount(); ++r) {
            const std::string label(
                vsq::engine::trimmed(document.table.cell(r, document.table.findColumn("Libellé"))));
            if (label == "Sandstones")
                QCOMPARE(std::string(vsq::engine::trimmed(document.table.cell(r, group))),
                         std::string("1"));
        }
        m_window->resize(1600, 1000);
        // The picture shows the groups: a "Sandstones" analysis' "Groupe" cell in its fill.
        int sandstone = 0;
        for (int r = 1; r <= document.table.analysisCount() && sandstone == 0; ++r)
            if (r != m_grid->currentAnalysis() &&
                vsq::engine::trimmed(
                    document.table.cell(r, document.table.findColumn("Libellé"))) == "Sandstones")
                sandstone = r;
        QVERIFY(sandstone > 0);
        const QModelIndex groupCell = m_window->model()->index(sandstone - 1, group);
        m_grid->scrollTo(groupCell);
        const auto fill = m_window->model()->cellColours(sandstone - 1, group);
        QVERIFY(fill.custom);
        QCOMPARE(vsq::test::shownCellColour(vsq::test::windowPicture(m_window), m_grid, groupCell),
                 fill.background);
        QVERIFY(vsq::test::saveScreenshot(m_window, QStringLiteral("grid_kwale_groups")));

        // Clear, then undo brings the groups back.
        const std::string before(document.table.cell(1, group));
        {
            DialogAnswerer answers({'O'});
            legend->clearGroups();
        }
        QCOMPARE(std::string(document.table.cell(1, group)), std::string());
        {
            DialogAnswerer answers({'O'});
            legend->undo();
        }
        QCOMPARE(std::string(document.table.cell(1, group)), before);

        // "=> 1..30" with 3 groups from row 1.
        m_grid->setCurrentCell(1, 1);
        {
            DialogAnswerer answers({'O'});
            answers.onDialog = [](vsq::app::MessageDialog* dialog) {
                dialog->findChild<QLineEdit*>()->setText(QStringLiteral("3"));
            };
            legend->assignCyclically(1);
        }
        QCOMPARE(std::string(vsq::engine::trimmed(document.table.cell(1, group))),
                 std::string("1"));
        QCOMPARE(std::string(vsq::engine::trimmed(document.table.cell(4, group))),
                 std::string("1"));
        QCOMPARE(std::string(vsq::engine::trimmed(document.table.cell(6, group))),
                 std::string("3"));

        // A new fill colour for group 3 reaches the grid's "Groupe" cells of that group.
        vsq::app::GroupWindow* groupWindow = m_window->groupWindow();
        groupWindow->colourChooser = [](const QColor&) { return QColor(10, 20, 30); };
        // Opened from analysis 1 (group 1): the selected row is the first, so group 3's row shows
        // its fill unselected.
        groupWindow->openFor(1, document.piper.styles);
        // The style table shows each group's fill in its "Gr." cell; group 3 is checked before
        // and after its new colour.
        QTableView* styles = groupWindow->styles();
        const QModelIndex third = styles->model()->index(2, 0);
        QVERIFY(styles->currentIndex().row() != 2);
        const QColor thirdFill = styles->model()->data(third, Qt::BackgroundRole).value<QColor>();
        QVERIFY(thirdFill.isValid() && thirdFill != QColor(10, 20, 30));
        QCOMPARE(vsq::test::shownCellColour(vsq::test::windowPicture(groupWindow), styles, third),
                 thirdFill);
        QVERIFY(vsq::test::saveScreenshot(groupWindow, QStringLiteral("group_window")));
        groupWindow->chooseColour(3, false);
        QCOMPARE(vsq::test::shownCellColour(vsq::test::windowPicture(groupWindow), styles, third),
                 QColor(10, 20, 30));
        const auto colours = m_window->model()->cellColours(5, group);
        QCOMPARE(colours.background, QColor(10, 20, 30));
        QCOMPARE(colours.text, QColor(Qt::white)); // dark fill: white text
        // The group window gives analysis 6 the group of style row 5.
        groupWindow->openFor(6, document.piper.styles);
        groupWindow->selectStyleRow(5);
        groupWindow->validate();
        QCOMPARE(std::string(vsq::engine::trimmed(document.table.cell(6, group))),
                 std::string("5"));
    }

    // The legend's own commands: copy, paste, sort, erase.
    void legendCommands()
    {
        auto& legend = m_startUp->session()->document.legend;
        vsq::app::LegendPanel* panel = m_window->legend();
        for (size_t r = 1; r < legend.size(); ++r)
            legend[r][1].clear(); // the example's own legends out of the way
        QGuiApplication::clipboard()->setText(QStringLiteral("forages\nsources\nbarrage\n"));
        panel->setCurrentRow(1);
        {
            DialogAnswerer answers({'O'});
            panel->pasteLegends();
        }
        QCOMPARE(legend[2][1], std::string("sources"));
        panel->copyLegends();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("forages\nsources\nbarrage\n"));
        {
            DialogAnswerer answers({'O'});
            panel->sortLegends();
        }
        QCOMPARE(legend[1][1], std::string("barrage"));
        QCOMPARE(legend[3][1], std::string("sources"));
        panel->setCurrentRow(2);
        {
            DialogAnswerer answers({'O'});
            panel->clearLegends();
        }
        QCOMPARE(legend[1][1], std::string("barrage"));
        QCOMPARE(legend[2][1], std::string());
        // F9 copies the current legend into the rows below.
        panel->setCurrentRow(1);
        DialogAnswerer yes({'O'});
        QTest::keyClick(panel->table(), Qt::Key_F9);
        QCOMPARE(yes.answered(), 1);
        QCOMPARE(legend[30][1], std::string("barrage"));
    }

    // Affichage: F1 gives the grid the whole window and back; the scroll bars come and go; a
    // click on the file label reads the file again.
    void displayOptionsAndReload()
    {
        QVERIFY(m_window->controls()->isVisible());
        m_window->bigGridAction()->trigger();
        QVERIFY(!m_window->controls()->isVisible());
        m_window->bigGridAction()->trigger();
        QVERIFY(m_window->controls()->isVisible());
        m_window->scrollBarsAction()->trigger();
        QCOMPARE(m_grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        m_window->scrollBarsAction()->trigger();
        QCOMPARE(m_grid->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

        const std::string name = cell(*m_startUp, 1, "Nom");
        type(1, "Nom", QStringLiteral("autre nom"));
        QCOMPARE(cell(*m_startUp, 1, "Nom"), std::string("autre nom"));
        DialogAnswerer replace({'O'});
        QTest::mouseClick(m_window->fileLabel(), Qt::LeftButton);
        QCOMPARE(cell(*m_startUp, 1, "Nom"), name);
        QVERIFY(!m_startUp->session()->document.modified);
    }

    // Fixed columns: a double-click on the "Groupe" header fixes five, again four; "n" one,
    // again none; cell modification fixes "n".
    void fixedColumns()
    {
        m_grid->headerDoubleClicked(columnOf(*m_startUp, "Groupe"));
        QCOMPARE(m_grid->fixedColumns(), 5);
        m_grid->horizontalScrollBar()->setValue(40);
        // The fixed view shows whole over the scrolled grid, "Groupe" cells in their fill.
        auto* fixedView = m_grid->findChild<QTableView*>();
        QVERIFY(fixedView);
        QVERIFY(vsq::test::shownWhole(fixedView));
        QVERIFY(m_grid->columnAt(fixedView->width() + 2) >= 40);
        const int group = columnOf(*m_startUp, "Groupe");
        const QImage picture = vsq::test::windowPicture(m_window);
        int checked = 0;
        for (int row = 0; row < 8; ++row) {
            const auto colours = m_window->model()->cellColours(row, group);
            if (!colours.custom || row + 1 == m_grid->currentAnalysis())
                continue;
            QCOMPARE(vsq::test::shownCellColour(picture, fixedView,
                                                fixedView->model()->index(row, group)),
                     colours.background);
            ++checked;
        }
        QVERIFY(checked > 0);
        QVERIFY(vsq::test::saveScreenshot(m_window, QStringLiteral("grid_fixed_columns")));
        m_grid->headerDoubleClicked(columnOf(*m_startUp, "Groupe"));
        QCOMPARE(m_grid->fixedColumns(), 4);
        m_grid->headerDoubleClicked(columnOf(*m_startUp, "n"));
        QCOMPARE(m_grid->fixedColumns(), 1);
        m_grid->headerDoubleClicked(columnOf(*m_startUp, "n"));
        QCOMPARE(m_grid->fixedColumns(), 0);
        m_grid->headerDoubleClicked(columnOf(*m_startUp, "pH")); // not a fixing header
        QCOMPARE(m_grid->fixedColumns(), 0);
        m_window->controls()->cellModeButton()->click();
        QCOMPARE(m_grid->fixedColumns(), 1);
        m_window->controls()->globalModeButton()->click();
        QCOMPARE(m_grid->fixedColumns(), 0);
    }

    // While the table is computed the window takes no command; Esc stops the run between two
    // analyses, and the window is usable again afterwards.
    void escStopsTheComputationAndTheWindowWaitsMeanwhile()
    {
        bool enabledDuringRun = true;
        bool refusedDuringRun = false;
        QTimer::singleShot(0, m_window, [&] {
            enabledDuringRun = m_window->centralWidget()->isEnabled();
            refusedDuringRun = !m_window->exitProgram(); // F12 waits for the run
            QTest::keyClick(m_window, Qt::Key_Escape);
        });
        m_window->recompute();
        QVERIFY(!enabledDuringRun);
        QVERIFY(refusedDuringRun);
        QVERIFY(m_window->lastRunStopped());
        QVERIFY(m_window->centralWidget()->isEnabled());
        QVERIFY(!m_window->busy());
        m_window->recompute(); // a full run again
        QVERIFY(!m_window->lastRunStopped());
    }

    // Progress through a long run: the events keep being processed along the way (a stop asked
    // 40 ms into it is seen), not at every row, and the last row's label always shows.
    void progressKeepsTheWindowAliveThroughALongRun()
    {
        QLabel label;
        vsq::app::GuiFeedback feedback(*m_startUp->texts(), m_window, &label);
        const long long total = 1000000000;
        bool timerSeen = false;
        QTimer::singleShot(40, m_window, [&] { timerSeen = true; });
        feedback.progress("first", 1, total); // the first row always shows
        QCOMPARE(label.text(), QStringLiteral("first"));
        feedback.progress("second", 2, total); // at once after it: not painted again
        QCOMPARE(label.text(), QStringLiteral("first"));
        QElapsedTimer clock;
        clock.start();
        for (long long row = 3; !timerSeen && clock.elapsed() < 5000; ++row)
            feedback.progress("row " + std::to_string(row), row, total);
        QVERIFY(timerSeen);
        feedback.progress("last", total, total);
        QCOMPARE(label.text(), QStringLiteral("last"));
    }

    // Esc and Ctrl+Z put back the text the cell held when it became current, after a value was
    // confirmed in place or while a new one is typed.
    void escapeRestoresTheHeldValue_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<bool>("editorOpen"); // pressed in the cell's editor
        QTest::newRow("Esc") << QKeySequence(Qt::Key_Escape) << false;
        QTest::newRow("Ctrl+Z") << QKeySequence(QKeySequence::Undo) << false;
        QTest::newRow("Esc in the editor") << QKeySequence(Qt::Key_Escape) << true;
        QTest::newRow("Ctrl+Z in the editor") << QKeySequence(QKeySequence::Undo) << true;
    }
    void escapeRestoresTheHeldValue()
    {
        QFETCH(QKeySequence, key);
        QFETCH(bool, editorOpen);
        const std::string before = cell(*m_startUp, 4, "Ca");
        QVERIFY(before != "999");
        type(4, "Ca", QStringLiteral("999"));
        QCOMPARE(cell(*m_startUp, 4, "Ca"), std::string("999"));
        QCOMPARE(m_grid->heldValue(), QString::fromStdString(before));
        m_startUp->session()->document.modified = false;
        if (editorOpen) {
            QLineEdit* editor = openEditor(4, "Ca");
            QVERIFY(editor);
            QTest::keyClicks(editor, QStringLiteral("5"));
            QTest::keySequence(editor, key);
        } else {
            m_grid->setFocus();
            QTest::keySequence(m_grid, key);
        }
        QCoreApplication::processEvents();
        QCOMPARE(cell(*m_startUp, 4, "Ca"), before);
        QVERIFY(m_startUp->session()->document.modified);
        // Another cell made current holds its own text.
        m_grid->setCurrentCell(5, columnOf(*m_startUp, "Mg"));
        QCOMPARE(m_grid->heldValue(), QString::fromStdString(cell(*m_startUp, 5, "Mg")));
    }

    // The current cell is painted yellow with navy text over the selection, the rest of its
    // row lime: on the screen, not only in the model.
    void theCurrentCellIsPaintedYellow()
    {
        const int pH = columnOf(*m_startUp, "pH");
        m_grid->setFocus();
        m_grid->setCurrentCell(2, pH);
        QVERIFY(m_grid->selectionModel()->isSelected(m_grid->currentIndex()));
        const QImage image = m_grid->viewport()->grab().toImage();
        auto pixel = [&](int column) {
            const QRect rect = m_grid->visualRect(m_window->model()->index(1, column));
            // Above and left of the right-aligned numbers, inside the cell's frame.
            return QColor(image.pixel(rect.left() + 3, rect.top() + 3));
        };
        QCOMPARE(pixel(pH), QColor(255, 255, 0));
        QCOMPARE(pixel(pH + 1), QColor(0, 255, 0));
        QCOMPARE(m_window->model()->index(1, pH).data(Qt::ForegroundRole).value<QColor>(),
                 QColor(0, 0, 128));
    }

    // "Valeur courante" follows the current cell through an edit in place and a sort.
    void currentValueFollowsEditsAndSorts()
    {
        vsq::app::GridControls* controls = m_window->controls();
        type(3, "Libellé", QStringLiteral("nouveau texte"));
        QCOMPARE(controls->currentValue()->text(), QStringLiteral("nouveau texte"));
        m_grid->setCurrentCell(3, columnOf(*m_startUp, "Nom"));
        const std::string name = cell(*m_startUp, 3, "Nom");
        controls->sort(vsq::engine::SortKind::TextDescending);
        QVERIFY(cell(*m_startUp, 3, "Nom") != name); // another analysis in row 3 now
        QCOMPARE(m_grid->currentAnalysis(), 3);
        QCOMPARE(controls->currentValue()->text(),
                 QString::fromStdString(cell(*m_startUp, 3, "Nom")));
        QCOMPARE(m_grid->heldValue(), QString::fromStdString(cell(*m_startUp, 3, "Nom")));
    }

    // "minimum" hides the advanced controls, unticks the four options and keeps the activity
    // model; "maximum" shows them back with the options as they were.
    void minimumModeHidesTheAdvancedControls()
    {
        vsq::app::GridControls* controls = m_window->controls();
        vsq::app::ComputationOptionsPanel* options = m_window->options();
        options->hco3Box()->click();
        QList<QWidget*> advanced = {
            controls->cellModeButton(),  controls->globalModeButton(), controls->currentValue(),
            controls->newValue(),        controls->thirdValue(),       controls->searchField(),
            m_window->recomputeButton(), m_window->temperatureField(), options->factorsBox(),
            options->hco3Box(),          options->aluminiumBox(),      options->bcaBox(),
            options->hco3Controls()};
        for (const char* name : {"<< Début", "<", ">", "Fin >>", "Cations", "Anions", "sortA",
                                 "sorta", "sortN", "sortn"})
            advanced << controls->findChild<QPushButton*>(QString::fromUtf8(name));
        QStringList captions = {QStringLiteral("suivant"), QStringLiteral("précédent"),
                                m_startUp->texts()->text(27), m_startUp->texts()->text(29)};
        for (QPushButton* button : controls->findChildren<QPushButton*>())
            if (captions.contains(button->text()))
                advanced << button;
        QCOMPARE(advanced.size(), 13 + 10 + 4);
        for (QWidget* widget : advanced)
            QVERIFY2(widget && widget->isVisible(), widget ? qPrintable(widget->objectName()) : "");

        QAction* minimum = nullptr;
        QAction* maximum = nullptr;
        for (QAction* action : m_window->optionsMenu()->actions()) {
            if (action->text() == QStringLiteral("minimum"))
                minimum = action;
            if (action->text() == QStringLiteral("maximum"))
                maximum = action;
        }
        QVERIFY(minimum && maximum);
        minimum->trigger();
        for (QWidget* widget : advanced)
            QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName()));
        QVERIFY(!options->hco3Box()->isChecked());
        QVERIFY(options->model()->isVisible());
        QVERIFY(m_grid->isVisible());
        maximum->trigger();
        for (QWidget* widget : advanced)
            QVERIFY2(widget->isVisible(), qPrintable(widget->objectName()));
        QVERIFY(options->hco3Box()->isChecked());
        QVERIFY(!options->factorsControls()->isVisible());
    }

    // The Edition menu clears the selected cells (as Suppr does) and lists the columns.
    void editMenuClearsCellsAndListsColumns()
    {
        QAction* clear =
            menuAction(QStringLiteral("&Edition"),
                       QStringLiteral("Effacer le contenu des cellules sélectionnées"));
        QAction* columns =
            menuAction(QStringLiteral("&Edition"), QStringLiteral("Colonnes supplémentaires"));
        QVERIFY(clear && columns);
        QVERIFY(clear->text().endsWith(QStringLiteral("Suppr")));
        QVERIFY(!cell(*m_startUp, 6, "Na").empty());
        m_grid->setCurrentCell(6, columnOf(*m_startUp, "Na"));
        clear->trigger();
        QCOMPARE(cell(*m_startUp, 6, "Na"), std::string());

        std::vector<std::string> opened;
        m_window->controls()->openInEditor = [&](const std::string& path) {
            opened.push_back(path);
        };
        columns->trigger();
        QCOMPARE(opened.size(), size_t(2));
        QCOMPARE(std::filesystem::path(opened[0]).filename(),
                 std::filesystem::path("liste_mots_reserves.txt"));
        QVERIFY(std::filesystem::exists(opened[0]));
    }

    // Arrows and pages start from the top-left visible cell when the current cell has scrolled
    // out of view; a visible current cell moves as usual.
    void arrowsStartFromTheVisibleCellsWhenTheCurrentOneIsAway()
    {
        m_window->resize(1000, 600);
        QCoreApplication::processEvents();
        m_grid->setFocus();
        m_grid->setCurrentCell(1, 1);
        QTest::keyClick(m_grid, Qt::Key_Down);
        QCOMPARE(m_grid->currentAnalysis(), 2);
        QCOMPARE(m_grid->currentColumnIndex(), 1);

        m_grid->horizontalScrollBar()->setValue(40);
        m_grid->verticalScrollBar()->setValue(m_grid->verticalScrollBar()->maximum());
        const int left = m_grid->columnAt(0);
        const int top = m_grid->rowAt(0);
        QVERIFY(left >= 30);
        QVERIFY(top >= 5);
        QTest::keyClick(m_grid, Qt::Key_Right);
        QCOMPARE(m_grid->currentColumnIndex(), left + 1);
        QCOMPARE(m_grid->currentAnalysis(), top + 1);
    }

    // F12 runs the exit procedure from anywhere in the window, the legend table included.
    void f12QuitsFromAnywhere_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("grid") << "grid";
        QTest::newRow("legend table") << "legend";
        QTest::newRow("legend text being typed") << "legend editor";
        QTest::newRow("search field") << "search";
    }
    void f12QuitsFromAnywhere()
    {
        QFETCH(QString, place);
        QWidget* focus = place == "grid" ? static_cast<QWidget*>(m_grid)
                         : place.startsWith("legend")
                             ? static_cast<QWidget*>(m_window->legend()->table())
                             : static_cast<QWidget*>(m_window->controls()->searchField());
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        focus->setFocus();
        if (place == "legend editor") {
            QTableView* legend = m_window->legend()->table();
            legend->setCurrentIndex(legend->model()->index(2, 1));
            legend->edit(legend->currentIndex());
            focus = legend->viewport()->findChild<QLineEdit*>();
            QVERIFY(focus);
            focus->setFocus();
        }
        QCoreApplication::processEvents();
        DialogAnswerer answers({'N'}); // the last confirmation: the program goes on
        QTest::keyClick(focus, Qt::Key_F12);
        QCOMPARE(answers.answered(), 1);
        QCOMPARE(answers.titles()[0], m_startUp->texts()->text(102));
        QVERIFY(!m_window->ended());
    }

    // The small button over the grid's corner ("F1 ...Esc") gives the grid the window and back.
    void theCornerButtonTogglesTheGridSize()
    {
        QToolButton* button = m_grid->sizeButton();
        QCOMPARE(button->toolTip(), QStringLiteral("F1 ...Esc"));
        QVERIFY(button->isVisible());
        QVERIFY(m_window->controls()->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(m_window->bigGridAction()->isChecked());
        QVERIFY(!m_window->controls()->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!m_window->bigGridAction()->isChecked());
        QVERIFY(m_window->controls()->isVisible());
    }

    // A run with "Réaffecter tous les Groupes" writes the BCa case labels into an empty legend,
    // where the legend table shows them; the group window's "Légende" column shows the legend.
    void bcaCaseLabelsReachTheLegendAndTheGroupWindow()
    {
        auto& document = m_startUp->session()->document;
        for (size_t r = 1; r < document.legend.size(); ++r)
            document.legend[r][1].clear();
        m_window->legend()->reload();
        vsq::app::ComputationOptionsPanel* options = m_window->options();
        options->bcaBox()->click();
        options->reassignBox()->click();
        QCOMPARE(options->bcaGroups()->button(0)->text(),
                 QStringLiteral("groupe 2        (TDS dessous                 la limite)"));
        QCOMPARE(options->bcaGroups()->button(1)->text(),
                 QStringLiteral("groupe 2 et 3 (TDS dessous et dessus la limite)"));
        {
            // The run's notices (minor ions) are answered.
            DialogAnswerer notices({'K', 'K', 'K', 'K'});
            m_window->recompute();
        }
        const QAbstractItemModel* legend = m_window->legend()->table()->model();
        QCOMPARE(legend->index(0, 1).data().toString(),
                 QStringLiteral("1-ca bic cter : TDS = .8 x cter => g1=OK"));
        QCOMPARE(legend->index(8, 1).data().toString(), QStringLiteral("9-Bic et Ca vides"));
        // The diagrams' legends take them too.
        QCOMPARE(document.piper.styles[1][2],
                 std::string("1-ca bic cter : TDS = .8 x cter => g1=OK"));
        QCOMPARE(document.xy.styles[9][2], std::string("9-Bic et Ca vides"));
        const int group = std::stoi(cell(*m_startUp, 1, "Groupe"));
        QVERIFY(group >= 1 && group <= 10);

        // A legend text written behind the style tables' back (a run, a read) shows too.
        document.legend[12][1] = "sources chaudes";
        m_window->groupWindow()->openFor(1, document.piper.styles);
        const QAbstractItemModel* styles = m_window->groupWindow()->styles()->model();
        QCOMPARE(styles->index(0, 2).data().toString(),
                 QStringLiteral("1-ca bic cter : TDS = .8 x cter => g1=OK"));
        QCOMPARE(styles->index(11, 2).data().toString(), QStringLiteral("sources chaudes"));
        m_window->groupWindow()->close();
    }

    // The open dialog offers every kind of file the readers take, and all files.
    void theOpenDialogOffersEveryReadableKind()
    {
        QString offered;
        m_window->chooseOpenFile = [&](const QString&, const QString&, const QString& filter) {
            offered = filter;
            return QString();
        };
        QAction* open = menuAction(QStringLiteral("&Fichier"), QStringLiteral("Ouvrir"));
        QVERIFY(open);
        open->trigger();
        for (const char* pattern : {"*.vsq", "*.txt", "*.csv", "*.tsv", "*.dat", "*.prn", "*.TSV"})
            QVERIFY2(offered.contains(QString::fromLatin1(pattern)), qPrintable(offered));
        QVERIFY(offered.endsWith(QStringLiteral("Tous les fichiers (*)")));
    }

    // Leaving the window and coming back gives the grid's place back; in cell modification the
    // columns "n" and "Nom" are fixed again.
    void activationKeepsThePlace()
    {
        m_grid->setCurrentCell(17, columnOf(*m_startUp, "Cl"));
        m_window->activationChanged(false);
        m_grid->setCurrentCell(2, 1);
        m_window->controls()->cellModeButton()->click();
        m_window->activationChanged(true);
        QCOMPARE(m_grid->currentAnalysis(), 17);
        QCOMPARE(m_grid->currentColumnIndex(), columnOf(*m_startUp, "Cl"));
        QCOMPARE(m_grid->fixedColumns(), 2);
        m_window->controls()->globalModeButton()->click();
        m_window->activationChanged(true);
        QCOMPARE(m_grid->fixedColumns(), 0);
    }

    // The controls around the grid take their captions and hints from the language file.
    void gridControlsFollowTheLanguage()
    {
        auto* start = m_window->controls()->findChild<QPushButton*>(QStringLiteral("<< Début"));
        QVERIFY(start);
        QCOMPARE(start->text(), QStringLiteral("<< Début"));
        m_window->chooseLanguage("Vasquel_lng.en.txt");
        QCOMPARE(start->text(), QStringLiteral("<< Start"));
        QStringList captions;
        for (QPushButton* button : m_window->controls()->findChildren<QPushButton*>())
            captions << button->text();
        QVERIFY(captions.contains(m_startUp->texts()->text(27))); // "Insérer une analyse"
        QVERIFY(captions.contains(m_startUp->texts()->text(29))); // "Supprimer vers le bas"
        start->click(); // the place does not depend on the caption
        QCOMPARE(m_grid->currentColumnIndex(), 0);
    }

    // The legend's texts reach the diagrams' style tables.
    void legendReachesTheStyleTables()
    {
        auto& document = m_startUp->session()->document;
        QGuiApplication::clipboard()->setText(QStringLiteral("forages"));
        m_window->legend()->setCurrentRow(3);
        DialogAnswerer answers({'O'});
        m_window->legend()->pasteLegends();
        QCOMPARE(document.piper.styles[3][2], std::string("forages"));
        QCOMPARE(document.xy.styles[3][2], std::string("forages"));
    }

    // Painting: the current row lime with the current cell yellow; the header families; a
    // "Groupe" cell in its group colour; help lines follow the column.
    void paintingAndHelpLines()
    {
        vsq::app::AnalysisTableModel* model = m_window->model();
        m_grid->setCurrentCell(2, 3);
        auto current = model->cellColours(1, 3);
        QCOMPARE(current.background, QColor(255, 255, 0));
        QCOMPARE(current.text, QColor(0, 0, 128));
        auto other = model->cellColours(1, 5);
        QCOMPARE(other.background, QColor(0, 255, 0));
        QCOMPARE(other.text, QColor(128, 0, 0));
        QVERIFY(!model->cellColours(3, 5).custom);
        bool bold = false;
        QCOMPARE(model->headerColours(columnOf(*m_startUp, "pH"), &bold).text, QColor(128, 0, 0));
        QVERIFY(bold);
        QCOMPARE(model->headerColours(columnOf(*m_startUp, "Na")).text, QColor(255, 0, 0));
        QCOMPARE(model->headerColours(columnOf(*m_startUp, "Cl")).background, QColor(Qt::white));
        QCOMPARE(model->headerColours(columnOf(*m_startUp, "XY")).text, QColor(0, 0, 255));
        auto& table = m_startUp->session()->document.table;
        table.setCell(4, table.groupColumn(), "1");
        QCOMPARE(model->cellColours(3, table.groupColumn()).background, QColor(255, 115, 50));
        table.setCell(4, table.groupColumn(), "45"); // beyond 30: entry 0
        QCOMPARE(model->cellColours(3, table.groupColumn()).background, QColor(255, 255, 255));
        QCOMPARE(m_grid->helpLines(columnOf(*m_startUp, "pH"))[0], m_startUp->texts()->text(200));
        QVERIFY(
            m_grid->helpLines(table.groupColumn())[0].startsWith(m_startUp->texts()->text(189)));
        // The picture: the current cell yellow, the rest of its row lime.
        const QImage picture = vsq::test::windowPicture(m_window);
        QCOMPARE(vsq::test::shownCellColour(picture, m_grid, model->index(1, 3)),
                 QColor(255, 255, 0));
        QCOMPARE(vsq::test::shownCellColour(picture, m_grid, model->index(1, 5)),
                 QColor(0, 255, 0));
        QVERIFY(vsq::test::saveScreenshot(m_window, QStringLiteral("grid_example")));

        // The floating help follows the option: the lines next to the pointer, or nothing.
        emit m_grid->helpLinesChanged(m_grid->helpLines(columnOf(*m_startUp, "pH")));
        QVERIFY(!m_window->floatingHelpPanel()->isVisible());
        m_startUp->session()->settings.floatingHelp = true;
        emit m_grid->helpLinesChanged(m_grid->helpLines(columnOf(*m_startUp, "pH")));
        QVERIFY(m_window->floatingHelpPanel()->isVisible());
        QCOMPARE(m_window->floatingHelpPanel()->text(), m_startUp->texts()->text(200));
        emit m_grid->helpLinesChanged({QString(), QString(), QString()});
        QVERIFY(!m_window->floatingHelpPanel()->isVisible());
    }
};

QTEST_MAIN(AnalysisGridTest)
#include "analysis_grid_test.moc"
