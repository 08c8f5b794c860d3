// The observatory delivery window: the settings read when it shows (and a missing settings file
// that keeps it closed), the formatting workbook read into the parameter grid, the three files
// written after the questions, the duplicates that stop it, and a value that would break the
// semicolon layout.
#include "support/app_test_support.h"

#include "app/app_session.h"
#include "app/main_window.h"
#include "app/observatory/observatory_panel.h"
#include "app/start_up.h"

#include "io/codepage/code_page.h"
#include "io/data_file/data_file_writer.h"
#include "io/text_file.h"
#include "io/workbook/workbook_writer.h"

#include "engine/document.h"

#include "tests/support/observatory_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using vsq::app::MainWindow;
using vsq::app::ObservatoryPanel;
using vsq::app::StartUp;
using vsq::test::DialogAnswerer;
using vsq::test::ProgramDirectory;
namespace fs = std::filesystem;

namespace {

// Each expected delivery name carries the "BDH_20152016" prefix set as the output file name in the
// settings below; the processing test checks every line of the chemical file for 12 semicolons, so
// 13 fields. kDuplicates is the only file expected when the labels repeat.
const std::string kChemical = "BDH_20152016_chemical_analysis(13col).CSV";
const std::string kSampling = "BDH_20152016_sampling(15col).CSV";
const std::string kFlow = "BDH_20152016_debits(6col).CSV";
const std::string kDuplicates = "BDH_20152016_ERREURS_index_Libellé.txt";

// The fixture's analyses with distinct labels ("s1" becomes "S2").
std::vector<vsq::test::ObservatoryAnalysis> uniqueAnalyses()
{
    // Copied by value, so the shared fixture keeps its repeated label for the duplicates test,
    // which passes kObservatoryAnalyses unchanged and expects "1 doublon(s)" naming "s1".
    auto analyses = vsq::test::kObservatoryAnalyses;
    analyses[1].label = "S2";
    return analyses;
}

std::string fileText(const fs::path& path)
{
    // Read in binary so "\r\n" reaches fileLines intact, then converted from Windows-1252 so
    // accented text compares with the UTF-8 literals in the tests.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return vsq::io::fromWindows1252(bytes.str());
}

std::vector<std::string> fileLines(const fs::path& path)
{
    const std::string text = fileText(path);
    std::vector<std::string> lines;
    size_t from = 0;
    // Splits only on CRLF, so text after the last "\r\n" is dropped and a file ending in CRLF
    // yields no empty last line; the line counts in the processing test rely on this.
    for (size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(text.substr(from, end - from));
    return lines;
}

long semicolons(const std::string& line)
{
    // A line with n semicolons holds n + 1 fields, e.g. 5 semicolons for the 6 columns of the flow
    // file.
    return std::count(line.begin(), line.end(), ';');
}

// The window started in a program directory holding the settings (unless left out), the
// formatting workbook and the analyses as a data file, which is read.
struct Started {
    // Declared before startUp, so it exists when start() is given its path and, as members are
    // destroyed in reverse order, outlives the window.
    ProgramDirectory directory;
    StartUp startUp;
    MainWindow* window = nullptr;
    ObservatoryPanel* panel = nullptr;
    // The delivery directory named in the settings; nothing here creates it, so processing first
    // asks to create it.
    fs::path out;
    // Every path the window asks to open in an editor, in order, instead of opening it.
    std::vector<fs::path> opened;
    // Texts passed to the panel's inform hook, collected instead of shown.
    QStringList said;

    explicit Started(const std::vector<vsq::test::ObservatoryAnalysis>& analyses,
                     bool withSettings = true, bool withTimeColumns = true)
    {
        const fs::path dir = directory.path();
        out = dir / "livraison";
        // Written as Windows-1252 with CRLF lines; the description file names the workbook written
        // next and the output directory is `out`. A failing QVERIFY returns from the constructor,
        // leaving panel null for the test's first check.
        if (withSettings)
            QVERIFY(vsq::io::writeFileAtomically(
                dir / "zozUzodi.ini",
                vsq::io::toWindows1252("fichier de description = formatage_2015-2016.xlsx\r\n"
                                       "nom du fichier de sortie CSV = BDH_20152016\r\n"
                                       "repertoire de sortie = " +
                                       out.string() +
                                       "\r\n"
                                       "mail contributeur(s) = a@x.fr\r\n"
                                       "mail validateur(s) = v@x.fr\r\n"
                                       "site NAME = Lez\r\n")));
        // The workbook is written whether or not the settings are, so only the missing settings
        // file keeps the panel closed.
        const vsq::io::WorkbookSheet sheet{"Formatage", vsq::test::observatoryFormattingRows()};
        QVERIFY(vsq::io::writeWorkbook(dir / "formatage_2015-2016.xlsx", {sheet}).has_value());
        // A data file keeps the extra columns "Heure" and "Minute" of its table.
        vsq::engine::Document document(withTimeColumns
                                           ? std::vector<std::string>{"Heure", "Minute"}
                                           : std::vector<std::string>{});
        // Without time columns the table and document both lack "Heure" and "Minute", which the
        // workbook step then asks about.
        document.table = vsq::test::observatoryTable(analyses, withTimeColumns);
        QVERIFY(vsq::io::writeDataFile(document, dir / "analyses_2015-2016.vsq").has_value());

        // On a failed start or read the constructor stops with window or panel still null; each
        // test begins with QVERIFY(started.panel).
        if (!startUp.start(dir))
            return;
        window = startUp.mainWindow();
        window->reviewImport = nullptr;
        // Replaced before show and read so no editor is launched and the tests can compare the
        // requested paths.
        window->openInEditor = [this](const fs::path& path) { opened.push_back(path); };
        window->show();
        if (!window->readFile(dir / "analyses_2015-2016.vsq"))
            return;
        panel = window->observatoryPanel();
        panel->inform = [this](const QString&, const QString& text) { said << text; };
    }
};

} // namespace

class ObservatoryPanelTest : public QObject {
    Q_OBJECT
private slots:
    void showingReadsTheSettingsAndEditingOffersToSaveThem()
    {
        Started started(uniqueAnalyses());
        QVERIFY(started.panel);
        ObservatoryPanel* panel = started.panel;
        // toggle() returns whether the panel is now shown: true here, false on the second call
        // below.
        QVERIFY(panel->toggle());
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->sourceLabel()->text(), QStringLiteral("analyses_2015-2016.vsq"));
        // Fields follow the settings lines: 0 the description file, 1 the output name, 5 the site
        // name.
        QCOMPARE(panel->field(0)->text(), QStringLiteral("formatage_2015-2016.xlsx"));
        QCOMPARE(panel->field(1)->text(), QStringLiteral("BDH_20152016"));
        QCOMPARE(panel->field(5)->text(), QStringLiteral("Lez"));
        QVERIFY(!panel->resaveButton()->isVisibleTo(panel));

        // Typing appends to "Lez", giving "Lez-amont", which must appear in the rewritten ini
        // file.
        QTest::keyClicks(panel->field(5), QStringLiteral("-amont"));
        QVERIFY(panel->modified());
        QVERIFY(panel->resaveButton()->isVisibleTo(panel));
        // Only the first answer is meant to be used; answered() == 1 proves the resave asks just
        // one question.
        DialogAnswerer answerer({'O', 'N'});
        panel->resaveButton()->click();
        QCOMPARE(answerer.answered(), 1);
        QVERIFY(answerer.messages()[0].contains(QStringLiteral("zozUzodi.ini   du répertoire")));
        QVERIFY(!panel->modified());
        QVERIFY(fileText(started.directory.path() / "zozUzodi.ini")
                    .find("site NAME = Lez-amont\r\n") != std::string::npos);

        QVERIFY(!panel->toggle());
        QVERIFY(!panel->isVisible());
    }

    void theFormattingFillsTheParameterGrid()
    {
        Started started(uniqueAnalyses());
        QVERIFY(started.panel);
        ObservatoryPanel* panel = started.panel;
        QVERIFY(panel->toggle());
        // A stray question would be refused rather than block, and answered() == 0 then fails the
        // test with its text.
        DialogAnswerer answerer({'N'}); // no question is expected
        panel->useButton()->click();
        QVERIFY2(answerer.answered() == 0, qPrintable(answerer.messages().empty()
                                                          ? QString()
                                                          : answerer.messages()[0]));
        QVERIFY2(started.said.isEmpty(), qPrintable(started.said.join('\n')));

        const QTableWidget* grid = panel->parameterGrid();
        // Row 0 holds the workbook's header line, so "Ca" is row 1 and "Turbidité" row 3.
        QCOMPARE(grid->rowCount(), 4); // the header line and three parameters
        QCOMPARE(grid->columnCount(), 7);
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("paramètre"));
        QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("Ca"));
        QCOMPARE(grid->item(3, 0)->text(), QStringLiteral("Turbidité"));
        QCOMPARE(grid->item(3, 6)->text(), QStringLiteral("brute"));
        // Widths are fixed per column, independent of the content.
        const std::vector<int> widths = {120, 120, 50, 50, 250, 100, 220};
        for (int c = 0; c < 7; ++c)
            QCOMPARE(grid->columnWidth(c), widths[static_cast<size_t>(c)]);
        QVERIFY2(panel->countLabel()->text().endsWith(QStringLiteral(" = 3 * 3 = 9   sur 13 colonnes")),
                 qPrintable(panel->countLabel()->text()));
        QCOMPARE(panel->stationsLabel()->text(), QStringLiteral("2 altitudes"));
        QVERIFY(panel->memo()->toPlainText().contains(QStringLiteral("2  <Mg\tmagnesium")));
    }

    void processingWritesTheThreeFiles()
    {
        Started started(uniqueAnalyses());
        QVERIFY(started.panel);
        ObservatoryPanel* panel = started.panel;
        QVERIFY(panel->toggle());
        // Create the directory, generate; a further question would be refused.
        DialogAnswerer answerer({'O', 'O', 'N', 'N'});
        panel->processButton()->click();
        QCOMPARE(answerer.answered(), 2);
        QVERIFY(answerer.messages()[0].contains(QStringLiteral("le créer ?")));
        QVERIFY(answerer.messages()[1].contains(QStringLiteral("Voulez-vous générer")));

        struct Expected {
            std::string name;
            long semicolons;
            size_t lines; // head lines and data lines
        };
        const std::vector<Expected> files = {
            {kChemical, 12, 5 + 5}, // Ca of three analyses, Mg of two; no "Turbidité" column
            {kSampling, 14, 5 + 3},
            {kFlow, 5, 3 + 2}, // "Forage B" has no flow
        };
        std::vector<fs::path> paths;
        for (const Expected& file : files) {
            const fs::path path = started.out / file.name;
            paths.push_back(path);
            QVERIFY2(fs::exists(path), path.string().c_str());
            const std::vector<std::string> lines = fileLines(path);
            QCOMPARE(lines.size(), file.lines);
            for (const std::string& line : lines)
                QVERIFY2(semicolons(line) == file.semicolons, line.c_str());
        }
        const std::vector<std::string> flow = fileLines(started.out / kFlow);
        // Index 3 is the first data line after the flow file's three head lines.
        QCOMPARE(flow[3], std::string("Lez;Source A;2015-03-02;10:30:00;jaugeage au seau;12.5"));
        QVERIFY(!fs::exists(started.out / kDuplicates));

        QString clipboard = QGuiApplication::clipboard()->text();
        // Line ends are normalised on both sides so only the content of the last written file is
        // compared with the clipboard.
        clipboard.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QString last = QString::fromStdString(fileText(started.out / kFlow));
        last.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(clipboard, last);

        // The three files are opened in the order chemical, sampling, flow.
        QCOMPARE(started.opened, paths);
        QVERIFY(!started.said.isEmpty());
        QVERIFY2(started.said.last().startsWith(QStringLiteral("3 fichiers générés dans le "
                                                               "répertoire\n\n")),
                 qPrintable(started.said.last()));
    }

    void duplicatesToCorrectWriteOnlyTheErrorFile()
    {
        Started started(vsq::test::kObservatoryAnalyses);
        QVERIFY(started.panel);
        ObservatoryPanel* panel = started.panel;
        QVERIFY(panel->toggle());
        // Create the directory; "Oui" to the duplicates: correct them first.
        DialogAnswerer answerer({'O', 'O', 'N', 'N'});
        panel->processButton()->click();
        QCOMPARE(answerer.answered(), 2);
        QVERIFY(answerer.messages()[1].contains(QStringLiteral("1 doublon(s)")));

        const fs::path errors = started.out / kDuplicates;
        QVERIFY(fs::exists(errors));
        QVERIFY(fileText(errors).find("s1") != std::string::npos);
        for (const std::string& name : {kChemical, kSampling, kFlow})
            QVERIFY2(!fs::exists(started.out / name), name.c_str());
        QCOMPARE(started.opened, std::vector<fs::path>{errors});
        // The duplicate report is also placed on the clipboard.
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("existe déjà en ligne")));
    }

    void aSemicolonInAValueWritesNothing()
    {
        Started started(uniqueAnalyses());
        QVERIFY(started.panel);
        auto& table = started.startUp.session()->document.table;
        // Row 1's "Nom" is changed in the session's table after the read, so the panel sees the
        // value with a semicolon.
        table.setCell(1, table.findColumn("Nom"), "Source;A");
        ObservatoryPanel* panel = started.panel;
        QVERIFY(panel->toggle());
        // Every answer is "Oui", yet none is asked: the value is rejected before any question,
        // before the directory exists and before any file is opened.
        DialogAnswerer answerer({'O', 'O', 'O', 'O'});
        panel->processButton()->click();
        QCOMPARE(answerer.answered(), 0);
        QVERIFY(panel->memo()->toPlainText().contains(QStringLiteral("Source;A")));
        QVERIFY(!fs::exists(started.out));
        QVERIFY(started.opened.empty());
    }

    // Without "Heure" and "Minute" the user is warned before the workbook is read: "Oui" closes
    // the window so that the columns are added first, "Non" reads it all the same.
    void missingTimeColumnsAreAskedAbout()
    {
        for (const char answer : {'O', 'N'}) {
            // A fresh window for each answer; the third argument leaves out the time columns.
            Started started(uniqueAnalyses(), true, false);
            QVERIFY(started.panel);
            ObservatoryPanel* panel = started.panel;
            QVERIFY(panel->toggle());
            // The trailing "Non" refuses any second question; answered() == 1 shows there is none.
            DialogAnswerer answerer({answer, 'N'});
            panel->useButton()->click();
            QCOMPARE(answerer.answered(), 1);
            QVERIFY(answerer.messages()[0].contains(QStringLiteral("<Heure> ou <Minute>")));
            const bool stopped = answer == 'O';
            QCOMPARE(panel->isVisible(), !stopped);
            // Reading anyway gives the same four rows as in the grid test.
            QCOMPARE(panel->parameterGrid()->rowCount(), stopped ? 0 : 4);
        }
    }

    void aMissingSettingsFileKeepsThePanelClosed()
    {
        // Without settings the panel still exists but toggle() refuses to show it and informs
        // once.
        Started started(uniqueAnalyses(), false);
        QVERIFY(started.panel);
        QVERIFY(!started.panel->toggle());
        QVERIFY(!started.panel->isVisible());
        QCOMPARE(started.said.size(), 1);
        QVERIFY(started.said[0].contains(QStringLiteral("zozUzodi.ini  impossible à trouver")));
    }
};

QTEST_MAIN(ObservatoryPanelTest)
#include "observatory_panel_test.moc"
