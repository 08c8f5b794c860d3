// The PHREEQC exchange from the main window: two marked analyses sent to the real PHREEQC and
// their indices shown, copied and written; a run that hangs cancelled; a run that fails leaves
// the clipboard and writes no table; the two-button question and the console panel; the
// interactive program missing; the settings' "Test" run.
#include "support/app_test_support.h"

#include "app/app_session.h"
#include "app/grid/analysis_grid.h"
#include "app/main_window.h"
#include "app/phreeqc/phreeqc_exchange.h"
#include "app/phreeqc/phreeqc_settings_dialog.h"
#include "app/phreeqc/saturation_window.h"
#include "app/start_up.h"
#include "app/texts/interface_texts.h"

#include "io/export/phreeqc_input.h"
#include "io/export/phreeqc_run.h"
#include "io/text_file.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

using vsq::app::MainWindow;
using vsq::app::PhreeqcExchange;
using vsq::app::StartUp;
using vsq::test::DialogAnswerer;
using vsq::test::ProgramDirectory;
namespace fs = std::filesystem;

namespace {

// Started on the six waters of the shared PHREEQC material, GypsumSpring and CoastalWell marked.
struct Started {
    // Declared before startUp so the directory exists for start() and outlives the window.
    ProgramDirectory directory;
    StartUp startUp;
    MainWindow* window = nullptr;
    PhreeqcExchange* exchange = nullptr;
    std::vector<fs::path> opened;
    QStringList said;

    Started()
    {
        // A failed start or read leaves exchange null, which each test checks first.
        if (!startUp.start(directory.path()))
            return;
        window = startUp.mainWindow();
        window->reviewImport = nullptr;
        window->openInEditor = [this](const fs::path& path) { opened.push_back(path); };
        window->show();
        if (!window->readFile(VSQ_SIX_WATERS))
            return;
        exchange = window->phreeqc();
        exchange->inform = [this](const QString&, const QString& text) { said << text; };
        // Cleared so no database choice is offered during the tests.
        exchange->chooseDatabase = nullptr;
        auto& table = startUp.session()->document.table;
        // Rows 2 and 4 get "oui" in the phreeq column; marked() reads them back through
        // rowsMarkedForPhreeqc, and the fake program below turns them into indices 0.2 and 0.4.
        const int phreeq = table.findColumn(vsq::engine::header::phreeq);
        table.setCell(2, phreeq, "oui");
        table.setCell(4, phreeq, "oui");
    }
    // Makes `body` the console PHREEQC the window finds.
    void useProgram(const std::string& body)
    {
        // A shell script with `body` as its only command, made executable with mode 0755 so it can
        // run as the console program.
        const fs::path program = directory.path() / "fake phreeqc";
        QVERIFY(vsq::io::writeFileAtomically(program, "#!/bin/sh\n" + body + "\n"));
        ::chmod(program.c_str(), 0755);
        useProgramAt(program);
    }
    void useProgramAt(const fs::path& program)
    {
        // The location file gets three lines: an empty one, the program's directory, then its file
        // name.
        QVERIFY(vsq::io::writeTextLines(
            directory.path() / vsq::io::kPhreeqcLocationFile,
            {"", program.parent_path().string(), program.filename().string()}));
    }
    std::vector<int> marked() const
    {
        return vsq::io::rowsMarkedForPhreeqc(startUp.session()->document.table);
    }
};

fs::path realPhreeqc()
{
    // Unset or empty yields an empty path, which makes the tests needing the real program skip.
    const char* path = std::getenv(vsq::io::kPhreeqcEnvironment);
    return path && *path ? fs::path(path) : fs::path();
}

QString cellText(QTableWidget* table, int row, int column)
{
    QTableWidgetItem* item = table->item(row, column);
    // Commas become points so values shown with a decimal comma compare with "0.30"; a missing
    // cell gives an empty string.
    return item ? item->text().replace(QLatin1Char(','), QLatin1Char('.')) : QString();
}

} // namespace

class PhreeqcExchangeTest : public QObject {
    Q_OBJECT

private slots:
    void theMarkedAnalysesComeBackFromTheRealPhreeqc()
    {
        const fs::path phreeqc = realPhreeqc();
        if (phreeqc.empty())
            QSKIP("no PHREEQC: set VASQUELS_PHREEQC (make test builds one)");
        Started s;
        QVERIFY(s.exchange);
        s.useProgramAt(phreeqc);
        QCOMPARE(s.exchange->phreeqcProgram(), phreeqc);
        QVERIFY2(s.exchange->runConsole(s.marked(), PhreeqcExchange::Delivery::Clipboard),
                 qPrintable(s.exchange->lastProblem()));
        QTableWidget* table = s.exchange->saturationWindow()->table();
        QVERIFY(s.exchange->saturationWindow()->isVisible());
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->horizontalHeaderItem(3)->text(), QStringLiteral("Calcite"));
        QCOMPARE(cellText(table, 0, 0), QStringLiteral("GypsumSpring"));
        // Column 3 carries the Calcite header checked above, so these are the calcite indices of
        // the two marked waters.
        QCOMPARE(cellText(table, 0, 3), QStringLiteral("0.30"));
        QCOMPARE(cellText(table, 1, 0), QStringLiteral("CoastalWell"));
        QCOMPARE(cellText(table, 1, 3), QStringLiteral("0.19"));
        const auto indices =
            vsq::io::readFileBytes(s.directory.path() / vsq::io::kSaturationIndicesFile);
        QVERIFY(indices);
        // The clipboard holds exactly the bytes written to the indices file.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(*indices));
        QVERIFY(s.said.contains(QStringLiteral("Les indices ont été copiés dans le presse-papier")));
        vsq::test::saveScreenshot(s.exchange->saturationWindow(), QStringLiteral("saturation_indices"));
    }

    void aHangingRunIsCancelled()
    {
        Started s;
        QVERIFY(s.exchange);
        s.useProgram("sleep 60");
        bool sawRunning = false;
        // Fires after 300 ms while runConsole is still waiting, so it must keep the event loop
        // running; the lambda records that a run and its progress dialog existed, then cancels.
        QTimer::singleShot(300, s.exchange, [&] {
            sawRunning = s.exchange->running() && s.exchange->progressDialog();
            s.exchange->cancel();
        });
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!s.exchange->runConsole(s.marked(), PhreeqcExchange::Delivery::Clipboard));
        QVERIFY(sawRunning);
        QVERIFY(!s.exchange->running());
        QVERIFY2(s.exchange->lastProblem().contains(QStringLiteral("arrêté")),
                 qPrintable(s.exchange->lastProblem()));
        // Far below the 60 seconds of sleep, so only the cancel can have ended the run.
        QVERIFY(clock.elapsed() < 30000); // ended by the cancel, not by sleep's minute
        QVERIFY(!s.exchange->saturationWindow());
    }

    void aFailedRunLeavesTheClipboardAndWritesNoTable()
    {
        Started s;
        QVERIFY(s.exchange);
        // Writes to stderr and exits with 1; that stderr text must reach lastProblem.
        s.useProgram("echo 'ERROR: Unknown input, boom' >&2; exit 1");
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
        QVERIFY(!s.exchange->runConsole(s.marked(), PhreeqcExchange::Delivery::OpenFiles));
        QVERIFY(s.exchange->lastProblem().contains(QStringLiteral("ERROR: Unknown input, boom")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own text"));
        QVERIFY(!fs::exists(s.directory.path() / vsq::io::kSaturationIndicesFile));
        QVERIFY(s.opened.empty());
        // The input file is written before the run, so it remains after the failure.
        QVERIFY(fs::exists(s.directory.path() / vsq::io::kPhreeqcInputFile));
    }

    void theQuestionThenThePanelRunTheMarkedAnalyses()
    {
        Started s;
        QVERIFY(s.exchange);
        // A PHREEQC that reports each solution sent with one index.
        s.useProgram("tr -d '\\r' < \"$1\" | awk '/^SOLUTION/ { print \"Initial solution \" $2 "
                     "\".\\t\" $3; print \"---Saturation indices---\"; print \"  Calcite  0.\" $2 "
                     "\"  -8  -8  CaCO3\" }' > \"$2\"");
        // "Non" picks the console program, so the console panel opens rather than the editor.
        DialogAnswerer answers({'N'}); // "Phreeq"
        s.exchange->offer();
        QCOMPARE(answers.answered(), 1);
        QCOMPARE(answers.titles().front(), s.startUp.texts()->text(166));
        QDialog* panel = s.exchange->consolePanel();
        QVERIFY(panel && panel->isVisible());
        // The open-files delivery is already chosen when the panel opens, so clicking "Traiter "
        // opens three files.
        QVERIFY(s.exchange->openFilesChoice()->isChecked());
        auto* traiter = panel->findChild<QPushButton*>();
        QVERIFY(traiter);
        QCOMPARE(traiter->text(), QStringLiteral("Traiter "));
        traiter->click();
        QTableWidget* table = s.exchange->saturationWindow()->table();
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(cellText(table, 0, 3), QStringLiteral("0.2"));
        QCOMPARE(cellText(table, 1, 3), QStringLiteral("0.4"));
        // "Ouverture des trois fichiers": the output, the summary and the indices opened; the
        // panel hides.
        QCOMPARE(s.opened.size(), size_t(3));
        QCOMPARE(s.opened[2].filename().string(), std::string("indices.txt"));
        QVERIFY(!panel->isVisible());
    }

    void withoutAnInteractiveProgramTheInputGoesToTheEditor()
    {
        Started s;
        QVERIFY(s.exchange);
        // "Oui" picks the interactive program; none is set up here, so the input file goes to the
        // editor instead.
        DialogAnswerer answers({'O'}); // "WinPhreeq"
        s.exchange->offer();
        QCOMPARE(answers.answered(), 1);
        QCOMPARE(s.opened.size(), size_t(1));
        QCOMPARE(s.opened[0], s.directory.path() / vsq::io::kPhreeqcInputFile);
        QVERIFY(s.exchange->lastProblem().contains(QStringLiteral("éditeur")));
        const auto input = vsq::io::readFileBytes(s.opened[0]);
        // The input starts with the first marked water, GypsumSpring as solution 2, with CRLF line
        // ends.
        QVERIFY(input && input->find("SOLUTION      2  GypsumSpring\r\n") == 0);
    }

    // A right click on a column without a command of its own offers the current analysis alone.
    void aRightClickSendsTheCurrentAnalysisAlone()
    {
        Started s;
        QVERIFY(s.exchange);
        vsq::app::AnalysisGrid* grid = s.window->grid();
        const int ca = s.startUp.session()->document.table.findColumn("Ca");
        // The current cell goes to row 5 while the event is aimed at the centre of the row-4 cell
        // of the same column; the test then expects only DolomiteSpring, as solution 5, in the
        // input.
        grid->setCurrentCell(5, ca);
        const QModelIndex index = grid->model()->index(4, ca);
        grid->scrollTo(index);
        const QPoint at = grid->visualRect(index).center();
        DialogAnswerer answers({'O'}); // "WinPhreeq"
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &event);
        QCOMPARE(answers.answered(), 1);
        QVERIFY2(answers.messages().front().contains(QStringLiteral("DolomiteSpring")),
                 qPrintable(answers.messages().front()));
        const auto input =
            vsq::io::readFileBytes(s.directory.path() / vsq::io::kPhreeqcInputFile);
        QVERIFY(input);
        QVERIFY(input->find("SOLUTION      5  DolomiteSpring\r\n") == 0);
        // Searching from offset 1 skips the first SOLUTION, so any further solution would be
        // found.
        QVERIFY(input->find("SOLUTION", 1) == std::string::npos); // that one alone
    }

    void nothingMarkedIsSaid()
    {
        Started s;
        QVERIFY(s.exchange);
        // An empty list of rows fails before any program runs, and lastProblem begins with
        // interface text 117.
        QVERIFY(!s.exchange->runConsole({}, PhreeqcExchange::Delivery::Clipboard));
        QVERIFY(s.exchange->lastProblem().startsWith(s.startUp.texts()->text(117)));
    }

    void theSettingsTestRunsPhreeqcAndSaveNamesIt()
    {
        const fs::path phreeqc = realPhreeqc();
        if (phreeqc.empty())
            QSKIP("no PHREEQC: set VASQUELS_PHREEQC (make test builds one)");
        Started s;
        QVERIFY(s.exchange);
        // The dialog works on the same program directory, so save() writes the location the
        // exchange reads afterwards.
        vsq::app::PhreeqcSettingsDialog dialog(s.directory.path(), {},
                                               s.exchange->defaultDatabase());
        dialog.programField()->setText(QStringLiteral("/no/such/phreeqc"));
        // A nonexistent program fails the test, and the result text begins with "Échec".
        QVERIFY(!dialog.test());
        QVERIFY(dialog.result()->text().startsWith(QStringLiteral("Échec")));
        dialog.programField()->setText(QString::fromStdString(phreeqc.string()));
        QVERIFY2(dialog.test(), qPrintable(dialog.result()->text()));
        QVERIFY(dialog.result()->text().contains(QStringLiteral("calcite")));
        QVERIFY(dialog.save());
        QCOMPARE(s.exchange->phreeqcProgram(), phreeqc);
    }
};

QTEST_MAIN(PhreeqcExchangeTest)
#include "phreeqc_exchange_test.moc"
