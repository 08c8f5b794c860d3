// Workbooks read from the main window: the sheet choice window (sheet, name filter, unit, the
// window again for a sheet without a header row), the replace/append question, several
// workbooks dropped on the window, "Voir Excel " and the template workbooks.
#include "support/app_test_support.h"

#include "app/app_session.h"
#include "app/import/sheet_choice_dialog.h"
#include "app/main_window.h"
#include "app/start_up.h"
#include "app/texts/interface_texts.h"

#include "io/workbook/libreoffice.h"
#include "io/workbook/problem_log.h"
#include "io/workbook/templates.h"
#include "io/workbook/workbook_writer.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include <QAction>
#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using vsq::app::MainWindow;
using vsq::app::SheetChoiceDialog;
using vsq::app::StartUp;
using vsq::test::DialogAnswerer;
using vsq::test::ProgramDirectory;
namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The header row every generated analyses sheet starts with; the rows below follow its order, so
// position 4 of a row is the K value and position 0 the name.
const std::vector<std::string> kHeader = {"Nom", "Ca", "Mg", "Na", "K", "HCO3", "Cl", "SO4"};

// A sheet of analyses: the header row, then one row per name, every ion given.
vsq::io::WorkbookSheet analysesSheet(const std::string& sheetName,
                                     const std::vector<std::string>& names)
{
    // The header is stored as the sheet's first row, so the analysis for names[i] sits at rows[i +
    // 1].
    vsq::io::WorkbookSheet sheet{sheetName, {kHeader}};
    int k = 0;
    for (const std::string& name : names) {
        ++k;
        // Only Ca changes from row to row, as k + 1: the first name gets 2, the second 3, and so
        // on. The other six ions take the same values on every row.
        sheet.rows.push_back({name, std::to_string(k + 1), "12", "15", "3", "200", "20", "30"});
    }
    return sheet;
}

// Sheet 1 holds notes (no header row), sheet 2 the analyses; two of them are field blanks
// ("FV" names).
fs::path writeTwoSheets(const fs::path& directory)
{
    const fs::path path = directory / "campagne.xlsx";
    // "Notes" has two one-cell rows and no header row, so reading it cannot yield analyses.
    // "Analyses" holds five rows, with FV1 and FV2 among them for the name filter to drop.
    const std::vector<vsq::io::WorkbookSheet> sheets = {
        {"Notes", {{"Campagne de printemps"}, {"prélèvements du 3 au 5 avril"}}},
        analysesSheet("Analyses", {"FV1", "P1", "FV2", "P2", "P3"})};
    // An empty path signals that the workbook could not be written, and each caller checks for it
    // before reading.
    const auto written = vsq::io::writeWorkbook(path, sheets);
    return written ? path : fs::path();
}

// Started on an empty table, the import preview and the desktop's programs replaced.
struct Started {
    // Declared before startUp, so the program directory exists when StartUp is built and is
    // destroyed only after it.
    ProgramDirectory directory;
    StartUp startUp;
    MainWindow* window = nullptr;
    std::vector<fs::path> opened; // what the window gave to the desktop's programs

    // If start-up fails, window stays null, and each test stops at its QVERIFY(s.window).
    Started()
    {
        if (!startUp.start(directory.path()))
            return;
        window = startUp.mainWindow();
        window->reviewImport = nullptr;
        // Paths handed to the desktop are recorded instead of launched, so the tests compare
        // `opened` to know what would have been opened.
        window->openInEditor = [this](const fs::path& path) { opened.push_back(path); };
        window->show();
    }
    vsq::engine::Document& document() const { return startUp.session()->document; }
    QString text(int number) const { return startUp.texts()->text(number); }
};

// Works the sheet choice windows the code under test opens: each one is handed to the next
// step, which presses a button; what each window showed on opening is kept.
class SheetDriver : public QObject {
public:
    using Step = std::function<void(SheetChoiceDialog*)>;
    // A zero interval makes the timer fire on every pass of whatever event loop is running,
    // including the loop of a modal window opened by the code under test. That is how poll() gets
    // to see each sheet window while it is open.
    explicit SheetDriver(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    // One memo is stored per window handled, so the count of memos is the number of sheet windows
    // seen, rejected ones included.
    int shown() const { return static_cast<int>(m_memos.size()); }
    const std::vector<QString>& memos() const { return m_memos; }
    const std::vector<QString>& titles() const { return m_titles; }
    const std::vector<QStringList>& sheetLists() const { return m_sheets; }

private:
    void poll()
    {
        auto* dialog = qobject_cast<SheetChoiceDialog*>(QApplication::activeModalWidget());
        // The timer keeps firing while a window stays open, so the window already handled is
        // skipped. Without this check, one window would consume several steps.
        if (!dialog || !dialog->isVisible() || dialog == m_handled)
            return;
        m_handled = dialog;
        // The window may be made again at the same address: it is new once this one closed.
        connect(dialog, &QDialog::finished, this, [this] { m_handled = nullptr; });
        // What the window showed is copied before the step runs, because the step may change the
        // fields or close the window.
        m_memos.push_back(dialog->memo()->toPlainText());
        m_titles.push_back(dialog->windowTitle());
        QStringList names;
        for (int i = 0; i < dialog->sheetList()->count(); ++i)
            names << dialog->sheetList()->item(i)->text();
        m_sheets.push_back(names);
        // Steps are used in order, one per window. A window beyond the last step is rejected, so a
        // read that asks more than expected ends instead of blocking, and shown() still counts it.
        if (m_next < m_steps.size())
            m_steps[m_next++](dialog);
        else
            dialog->reject(); // an unexpected window: left
    }

    std::vector<Step> m_steps;
    size_t m_next = 0;
    // QPointer clears itself when the window is deleted. The finished connection clears it when
    // the window closes, which lets a later window at the same address be handled.
    QPointer<SheetChoiceDialog> m_handled;
    std::vector<QString> m_memos;
    std::vector<QString> m_titles;
    std::vector<QStringList> m_sheets;
    // Declared last, so it is destroyed first and stops polling before the vectors it writes to
    // are torn down.
    QTimer m_timer;
};

// The user picks the sheet of list row `row`, types the filter and presses "Traiter ".
SheetDriver::Step pickSheet(int row, QString filter = {}, int unit = 0)
{
    // Captured by value, since the step runs long after pickSheet returns.
    return [row, filter, unit](SheetChoiceDialog* dialog) {
        QListWidget* list = dialog->sheetList();
        // `row` is the 0-based list row. The dialog itself counts sheets from 1, so row 1 means
        // sheet 2.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
        QTest::keyClicks(dialog->filterField(), filter);
        // Button 0 is the default unit. In the first test, button 2 gives MmolPerL, and the second
        // test relies on button 1 reading values as meq/L.
        dialog->unitChoice()->button(unit)->click();
        dialog->processButton()->click();
    };
}

// A missing column gives a marker text instead of reading column -1, so any comparison with it
// fails and shows why.
std::string cell(const vsq::engine::Document& document, int row, std::string_view column)
{
    const auto& table = document.table;
    const int c = table.findColumn(column);
    return c < 0 ? std::string("<no column>")
                 : std::string(vsq::engine::trimmed(table.cell(row, c)));
}

std::vector<std::string> names(const vsq::engine::Document& document)
{
    std::vector<std::string> all;
    // Analyses are numbered from 1 through analysisCount inclusive.
    for (int row = 1; row <= document.table.analysisCount(); ++row)
        all.push_back(cell(document, row, vsq::engine::header::name));
    return all;
}

std::string fileBytes(const fs::path& path)
{
    // Read in binary so the bytes are compared as written. A file that cannot be opened gives an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

class SheetChoiceTest : public QObject {
    Q_OBJECT

private slots:
    // The window on its own, without a workbook read behind it.
    void theWindowGivesTheChoiceAndQuitterAsksToEnd()
    {
        // The first argument becomes the title, and the first sheet is current from the start.
        SheetChoiceDialog dialog(QStringLiteral("/labo/campagne.xlsx"), {"Notes", "Analyses"});
        QCOMPARE(dialog.objectName(), QStringLiteral("Form_choix_xls"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("/labo/campagne.xlsx"));
        QCOMPARE(dialog.sheet(), 1);
        QCOMPARE(dialog.currentSheetLabel()->text(), QStringLiteral("Notes"));
        QCOMPARE(dialog.unit(), vsq::io::SourceUnit::MgPerL);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Selecting list row 1 updates the label straight away; the choice read later reports it
        // as sheet 2.
        dialog.sheetList()->setCurrentRow(1);
        QCOMPARE(dialog.currentSheetLabel()->text(), QStringLiteral("Analyses"));
        QTest::keyClicks(dialog.filterField(), QStringLiteral("-FV"));
        QTest::keyClicks(dialog.fromField(), QStringLiteral("2"));
        dialog.unitChoice()->button(2)->click();
        QTest::keyClicks(dialog.toField(), QStringLiteral("7"));
        QVERIFY(vsq::test::saveScreenshot(&dialog, QStringLiteral("sheet_choice")));
        // Enter in "au n°" imports, as "Traiter " does.
        QTest::keyClick(dialog.toField(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const vsq::io::WorkbookChoice choice = dialog.choice();
        QCOMPARE(choice.sheet, 2);
        QCOMPARE(choice.nameFilter, std::string("-FV"));
        QCOMPARE(choice.from, std::string("2"));
        QCOMPARE(choice.to, std::string("7"));
        QCOMPARE(dialog.unit(), vsq::io::SourceUnit::MmolPerL);

        // With Quitter, the window emits quitRequested once, closes and reports Rejected.
        SheetChoiceDialog again(QStringLiteral("/labo/campagne.xlsx"), {"Notes"});
        QSignalSpy quit(&again, &SheetChoiceDialog::quitRequested);
        again.show();
        again.quitButton()->click();
        QCOMPARE(quit.count(), 1);
        QCOMPARE(again.result(), int(QDialog::Rejected));
        QVERIFY(!again.isVisible());
    }

    void theChosenSheetIsReadWithItsFilterAndUnit()
    {
        Started s;
        QVERIFY(s.window);
        const fs::path path = writeTwoSheets(s.directory.path());
        QVERIFY(!path.empty());
        // 2 meq/L of Ca is 40.08 mg/L.
        SheetDriver driver({pickSheet(1, QStringLiteral("-FV"), 1)});
        // The call blocks in the modal sheet window, and the driver's timer answers it from inside
        // that loop.
        QVERIFY(s.window->readWorkbooks({path}));

        QCOMPARE(driver.shown(), 1);
        QCOMPARE(driver.titles()[0], QString::fromStdString(path.string()));
        QCOMPARE(driver.memos()[0], s.text(950));
        QCOMPARE(driver.sheetLists()[0], (QStringList{"Notes", "Analyses"}));
        // The filter "-FV" leaves out FV1 and FV2, so the table keeps only the three P analyses.
        QCOMPARE(names(s.document()), (std::vector<std::string>{"P1", "P2", "P3"}));
        // P1 is the sheet's second analysis: Ca 3 meq/L.
        const long double ca = vsq::engine::parseNumber(cell(s.document(), 1, "Ca"),
                                                        s.document().table.decimalSeparator());
        // P1 has k = 2, so its Ca cell holds 3. Read as meq/L, that gives 3 × 20.039 = 60.117
        // mg/L, checked within 0.05. On failure, the stored cell text is printed.
        QVERIFY2(std::abs(static_cast<double>(ca) - 3 * 20.039) < 0.05,
                 cell(s.document(), 1, "Ca").c_str());
        QCOMPARE(s.window->currentSpreadsheet(), path);
        // A workbook read into an empty table here leaves the document marked unmodified.
        QVERIFY(!s.document().modified);
        // The problem log is written; with nothing in it, it is not opened.
        QVERIFY(fs::exists(s.directory.path() / vsq::io::kProblemLogFile));
        QVERIFY(s.opened.empty());

        // "Voir Excel " opens the workbook in the desktop's program.
        s.window->viewWorkbookButton()->click();
        QCOMPARE(s.opened, std::vector<fs::path>{path});
    }

    void aSheetWithoutHeaderShowsTheWindowAgain()
    {
        Started s;
        QVERIFY(s.window);
        const fs::path path = writeTwoSheets(s.directory.path());
        QVERIFY(!path.empty());
        // Sheet 1 has no header row, so the window comes back with memo 673. The second pick, with
        // no filter, takes all five analyses.
        SheetDriver driver({pickSheet(0), pickSheet(1)});
        QVERIFY(s.window->readWorkbooks({path}));
        QCOMPARE(driver.shown(), 2);
        QCOMPARE(driver.memos()[1], s.text(673));
        QCOMPARE(names(s.document()), (std::vector<std::string>{"FV1", "P1", "FV2", "P2", "P3"}));
    }

    void leavingTheWindowReadsNothing()
    {
        Started s;
        QVERIFY(s.window);
        const fs::path path = writeTwoSheets(s.directory.path());
        SheetDriver driver({[](SheetChoiceDialog* dialog) { dialog->reject(); }});
        // Rejecting the window makes readWorkbooks return false, and nothing is loaded or
        // remembered.
        QVERIFY(!s.window->readWorkbooks({path}));
        QCOMPARE(driver.shown(), 1);
        QCOMPARE(s.document().table.analysisCount(), 0);
        QVERIFY(s.window->currentSpreadsheet().empty());
    }

    void replaceOrAppendOverATable_data()
    {
        // The answer is the key given to the replace/append message. The count is the analyses
        // after the read, and sheetWindows the number of sheet windows expected.
        QTest::addColumn<char>("answer");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("sheetWindows");
        // Remplacer: the five analyses alone. Ajouter: after the 30, with the group after the
        // last one's (30, so 0). Annuler: nothing read.
        QTest::newRow("Remplacer") << 'O' << 5 << 1;
        // Ajouter: 30 + 5 = 35, with the sheet window still shown. Annuler keeps the 30 and shows
        // no sheet window.
        QTest::newRow("Ajouter") << 'N' << 35 << 1;
        QTest::newRow("Annuler") << 'E' << 30 << 0;
    }

    void replaceOrAppendOverATable()
    {
        QFETCH(char, answer);
        QFETCH(int, count);
        QFETCH(int, sheetWindows);
        Started s;
        QVERIFY(s.window);
        // The bundled example gives the 30 analyses that the read must replace or extend.
        QVERIFY(s.window->readFile(vsq::test::kExample));
        auto& table = s.document().table;
        QCOMPARE(table.analysisCount(), 30);
        const int groupColumn = table.findColumn(vsq::engine::header::group);
        QVERIFY(groupColumn >= 0);
        // Row 30 is the last analysis. Its group is set to "30" so the appended rows can be
        // checked against it.
        table.setCell(30, groupColumn, "30");
        const std::string group29 = cell(s.document(), 29, vsq::engine::header::group);
        const fs::path path = writeTwoSheets(s.directory.path());

        // Answers the one message dialog with the key from the data row; onDialog captures the
        // button captions before the answer is given.
        DialogAnswerer answerer({answer});
        QStringList captions;
        answerer.onDialog = [&captions](vsq::app::MessageDialog* dialog) {
            captions << dialog->yesButton()->text() << dialog->noButton()->text();
        };
        SheetDriver driver({pickSheet(1)});
        // Its result is not checked, since what must hold differs per answer; the counts below
        // decide.
        s.window->readWorkbooks({path});
        QCOMPARE(answerer.answered(), 1);
        QCOMPARE(answerer.titles()[0], s.text(103) + QStringLiteral("campagne.xlsx>"));
        QVERIFY(answerer.messages()[0].contains(s.text(105)));
        QCOMPARE(captions, (QStringList{s.text(106), s.text(107)}));
        QCOMPARE(driver.shown(), sheetWindows);
        QCOMPARE(table.analysisCount(), count);
        if (answer == 'N') {
            QCOMPARE(cell(s.document(), 29, vsq::engine::header::group), group29);
            QCOMPARE(cell(s.document(), 30, vsq::engine::header::group), std::string("30"));
            // The five appended rows carry no group, while rows 29 and 30 keep theirs.
            for (int row = 31; row <= 35; ++row)
                QCOMPARE(cell(s.document(), row, vsq::engine::header::group), std::string());
            QCOMPARE(cell(s.document(), 31, vsq::engine::header::name), std::string("FV1"));
            QVERIFY(s.document().modified);
        }
        if (answer == 'O')
            QCOMPARE(cell(s.document(), 1, vsq::engine::header::name), std::string("FV1"));
    }

    void droppedWorkbooksTakeAGroupAndALegendEach()
    {
        Started s;
        QVERIFY(s.window);
        const fs::path dir = s.directory.path();
        const fs::path a = dir / "a_labo.xlsx";
        const fs::path b = dir / "b_labo.xlsx";
        QVERIFY(vsq::io::writeWorkbook(a, {analysesSheet("Feuil1", {"A1", "A2", "A3"})}));
        auto second = analysesSheet("Feuil1", {"B1", "B2"});
        // rows[2] is B2 (row 0 is the header), and index 4 is K in kHeader.
        second.rows[2][4].clear(); // B2 has no K: its group is emptied and the log says so
        QVERIFY(vsq::io::writeWorkbook(b, {second}));

        // No steps, so any sheet window would be rejected. Each workbook here has one sheet, and
        // shown() must stay 0.
        SheetDriver driver({});
        QMimeData mime;
        // Dropped out of order: they are read alphabetically.
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(b.string())),
                      QUrl::fromLocalFile(QString::fromStdString(a.string()))});
        // The enter event has to be accepted for the window to take the drop that follows.
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(s.window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(s.window, &drop);
        // The drop may be handled later in the event loop, so the count is polled until it reaches
        // 5 or times out.
        QTRY_COMPARE(s.document().table.analysisCount(), 5);

        QCOMPARE(driver.shown(), 0);
        QCOMPARE(names(s.document()), (std::vector<std::string>{"A1", "A2", "A3", "B1", "B2"}));
        const auto group = [&](int row) {
            return cell(s.document(), row, vsq::engine::header::group);
        };
        // The first file's sheet has no group column: its analyses are in group 1.
        QCOMPARE(group(1), std::string("1"));
        // The second workbook's analyses start at row 4 and take group 2. B2 at row 5 has its
        // group emptied because its K is missing.
        QCOMPARE(group(4), std::string("2"));
        QCOMPARE(group(5), std::string());
        // Legend rows are indexed by group, and each one names the workbook its analyses came
        // from.
        QCOMPARE(s.document().legend[1][1], std::string("a_labo.xlsx"));
        QCOMPARE(s.document().legend[2][1], std::string("b_labo.xlsx"));
        QVERIFY(s.document().modified);
        // Five analyses: the Stiff and Schoeller selections take them all.
        QCOMPARE(s.document().stiff.selectionCount, std::int64_t(5));
        QCOMPARE(s.document().schoeller.selectionCount, std::int64_t(5));
        // The last analysis has number 5 in the Stiff selection column.
        QCOMPARE(cell(s.document(), 5, vsq::engine::header::stiff), std::string("5"));
        // The problem log names B2 by its row in the whole table, and is opened.
        const fs::path log = dir / vsq::io::kProblemLogFile;
        QCOMPARE(s.opened, std::vector<fs::path>{log});
        const std::string logText = fileBytes(log);
        // B2 is sheet row 3 of b_labo.xlsx but table row 5, and the log uses the table row.
        QVERIFY2(logText.find("ligne 5 : K") != std::string::npos, logText.c_str());
        // The workbook read last, b after a, becomes the current spreadsheet.
        QCOMPARE(s.window->currentSpreadsheet(), b);
    }

    void theWorkbookCommandsAreRefusedInTextMode()
    {
        Started s;
        QVERIFY(s.window);
        // With text files chosen as the spreadsheet mode, reading a workbook is refused with
        // message 897 before any sheet window opens.
        s.startUp.session()->settings.spreadsheet = vsq::io::SpreadsheetMode::TextFiles;
        const fs::path path = writeTwoSheets(s.directory.path());
        DialogAnswerer answerer({'K'});
        SheetDriver driver({pickSheet(1)});
        QVERIFY(!s.window->readWorkbooks({path}));
        QCOMPARE(answerer.answered(), 1);
        QCOMPARE(answerer.messages()[0], s.text(897));
        QCOMPARE(driver.shown(), 0);
        QCOMPARE(s.document().table.analysisCount(), 0);
    }

    void theTemplateIsWrittenThenKeptOrReplaced()
    {
        Started s;
        QVERIFY(s.window);
        const fs::path target =
            vsq::io::templatePath(vsq::io::WorkbookTemplate::Standard, s.directory.path());
        // The first click writes the template where none exists and opens it without a question.
        s.window->standardWorkbookButton()->click();
        QVERIFY(fs::file_size(target) > 100);
        QCOMPARE(s.opened, std::vector<fs::path>{target});
        const std::string written = fileBytes(target);

        // The user's own copy: kept with "Non", the template again with "Remplacer".
        std::ofstream(target, std::ios::binary) << "mon classeur";
        {
            DialogAnswerer keep({'N'});
            s.window->createTemplate(vsq::io::WorkbookTemplate::Standard);
            QCOMPARE(keep.answered(), 1);
            // The question's title is text 852 followed by the full path of the existing file.
            QCOMPARE(keep.titles()[0],
                     s.text(852) + QStringLiteral(" ") + QString::fromStdString(target.string()));
            QCOMPARE(fileBytes(target), std::string("mon classeur"));
        }
        {
            DialogAnswerer replace({'O'});
            s.window->createTemplate(vsq::io::WorkbookTemplate::Standard);
            QCOMPARE(replace.answered(), 1);
            QVERIFY(fileBytes(target) != "mon classeur");
            QVERIFY(fs::file_size(target) > 100);
        }
        // Three openings: one per call, including the call where the user's copy was kept.
        QCOMPARE(s.opened.size(), size_t(3));
    }

    void withoutLibreOfficeVoirExcelOffersToEditItsLocationFile()
    {
        Started s;
        QVERIFY(s.window);
        s.startUp.session()->settings.spreadsheet = vsq::io::SpreadsheetMode::OpenLibreOffice;
        const QByteArray path = qgetenv("PATH");
        // With PATH emptied of real folders, findSoffice finds nothing, as the next line confirms
        // before going on.
        qputenv("PATH", "/nonexistent");
        QVERIFY(vsq::io::findSoffice({}, s.directory.path()).empty());
        DialogAnswerer answerer({'O'});
        s.window->viewSpreadsheet();
        // PATH is restored before any comparison, because a failing QCOMPARE returns at once and
        // would otherwise leave it changed.
        qputenv("PATH", path);
        QCOMPARE(answerer.answered(), 1);
        QCOMPARE(answerer.titles()[0],
                 QStringLiteral(" Problème de lancement de Open/LibreOffice "));
        // Answering 'O' opens the file holding the Calc location, in the program directory.
        QCOMPARE(s.opened, std::vector<fs::path>{s.directory.path() / vsq::io::kCalcLocationFile});
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(SheetChoiceTest)
#include "sheet_choice_test.moc"
