// The export window: the marked columns written for R (file, clipboard, editor), the marks set
// back for the PCA, the selection for a spreadsheet, the lists of marks saved and read, R run on
// the program's PCA script and its clusters brought back as groups, and the user's launcher
// that names a missing program.
#include "support/app_test_support.h"

#include "app/app_session.h"
#include "app/export/column_marks_grid.h"
#include "app/export/export_panel.h"
#include "app/grid/analysis_table_model.h"
#include "app/main_window.h"
#include "app/start_up.h"

#include "io/export/cluster_assignment.h"
#include "io/export/r_run.h"
#include "io/text_file.h"

#include "engine/document.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QtTest>

#include <filesystem>
#include <string>
#include <vector>

using vsq::app::ExportPanel;
using vsq::app::MainWindow;
using vsq::app::StartUp;
using vsq::test::ProgramDirectory;
namespace fs = std::filesystem;

namespace {

// Reads the whole file; a missing or unreadable file gives an empty string, so the checks on its
// text fail instead of dereferencing an empty result.
std::string fileText(const fs::path& path)
{
    auto bytes = vsq::io::readFileBytes(path);
    return bytes ? *bytes : std::string();
}

// The window on the bundled example (30 Kwale analyses), the export folder a folder of its own.
struct Started {
    // The program directory the start-up runs from; the exports folder, the saved lists and the
    // launcher file are all made under it.
    ProgramDirectory directory;
    StartUp startUp;
    MainWindow* window = nullptr;
    ExportPanel* panel = nullptr;
    vsq::app::AppSession* session = nullptr;
    fs::path folder;
    // Paths the window asked to open in an editor, recorded by the openInEditor hook instead of
    // launching anything.
    std::vector<fs::path> opened;
    // Every text passed to the panel's inform hook, in order; the tests read first() and last().
    QStringList said;
    // Each confirm call as "title | text", so a test can count the questions and read their
    // wording.
    std::vector<QString> questions;
    std::vector<bool> answers; // to the questions, in order; true when they run out

    // Each step that can fail returns early and leaves panel null, which is why every test begins
    // with QVERIFY on the panel.
    Started()
    {
        folder = directory.path() / "exports";
        // The folder is created before start-up, because clipboardDirectory is pointed at it and
        // the tests look for their files there.
        fs::create_directories(folder);
        if (!startUp.start(directory.path()))
            return;
        window = startUp.mainWindow();
        session = startUp.session();
        // The window's hooks are replaced before any file is read; openInEditor only records the
        // path in opened.
        window->reviewImport = nullptr;
        window->openInEditor = [this](const fs::path& path) { opened.push_back(path); };
        window->show();
        if (!window->readFile(fs::path(VSQ_DATA_DIR) / "examples" / "exemple.vsq"))
            return;
        // With the clipboard directory set to folder, presse_papier.txt and acp_res_clusters.txt
        // are written and read under folder.
        session->settings.clipboardDirectory = folder.string();
        panel = window->exportPanel();
        panel->inform = [this](const QString&, const QString& text) { said << text; };
        // Pops the next queued answer from the front; once the queue is empty, every question is
        // answered yes.
        panel->confirm = [this](const QString& title, const QString& text, const QString&,
                                const QString&) {
            questions.push_back(title + QStringLiteral(" | ") + text);
            if (answers.empty())
                return true;
            const bool answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        };
        // Shows the panel; the R test checks isVisible right after construction.
        panel->toggle();
    }

    // Reads the "Groupe" cell of a table row; rows are counted from 1, as in the tests' loops over
    // 1 to 30.
    QString groupOf(int row) const
    {
        const vsq::engine::AnalysisTable& t = session->document.table;
        return QString::fromStdString(std::string(t.cell(row, t.findColumn("Groupe"))));
    }
};

} // namespace

class ExportPanelTest : public QObject {
    Q_OBJECT
private slots:
    void extractionOfOneColumnByGroup()
    {
        Started s;
        QVERIFY(s.panel);
        // The extraction is expected in the last data directory, so it is set to folder, where
        // extrait2.txt is looked for.
        s.session->settings.lastDataDirectory = s.folder.string();
        s.panel->extractColumn()->setCurrentText("Ca");
        s.panel->extractValue()->setCurrentIndex(1); // meq/L
        QVERIFY(s.panel->precision()->isChecked());
        QVERIFY(s.panel->extract());

        const fs::path file = s.folder / "extrait2.txt";
        const std::string text = fileText(file);
        // Groups 1 to 8 of the example have legends; group 1 holds one analysis (Ca 0.12275
        // meq/L), group 3 ("Plc") the most, 13.
        QVERIFY2(text.rfind("1      \t2      \t3      \t", 0) == 0, text.c_str());
        QVERIFY2(text.find("\r\nGrès (Sandstones) \tP \tPlc \t") != std::string::npos,
                 text.c_str());
        // Group 1's Ca, 0.12275 meq/L, is written with two decimals as "  0.12".
        QVERIFY2(text.find("\r\n  0.12 \t  1.18 \t") != std::string::npos, text.c_str());
        // One line of group numbers, one of legends and 13 value lines for group 3, the largest,
        // give 15 line feeds.
        QCOMPARE(std::count(text.begin(), text.end(), '\n'), 15);
        // The clipboard holds exactly the text of the file.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(text));
        QCOMPARE(s.opened.back(), file);
        QVERIFY(!s.said.isEmpty());
        // The message starts with the CR-separated sentence, then the file's path.
        QVERIFY2(s.said.back().startsWith(
                     QStringLiteral(" Résultat dans le Presse papier et dans le fichier\r") +
                     QString::fromStdString(file.string())),
                 qPrintable(s.said.back()));
    }

    void markedColumnsForRGoToTheFileTheClipboardAndTheEditor()
    {
        Started started;
        QVERIFY(started.panel);
        ExportPanel* panel = started.panel;
        QVERIFY(panel->isVisible());
        QVERIFY(panel->folderLabel()->text().endsWith(QStringLiteral("presse_papier.txt")));
        // Content button 5 is the choice the marked columns apply to; the R run and a list read
        // back use it too.
        panel->contentChoice()->button(5)->click();
        for (const char* name : {"n", "Nom", "Date", "Ca", "Cl"})
            QVERIFY(panel->marks()->setMarked(QString::fromUtf8(name), true));
        panel->valueChoice()->setCurrentIndex(1); // meq/L
        panel->rFormatChoice()->button(static_cast<int>(vsq::io::RFormat::A))->click();
        // Exporting for R changes the marks: n and Date are unmarked, so that "Nom" alone comes
        // before the values.
        QVERIFY(panel->exportFor(vsq::io::ExportTarget::R));

        // The PCA's first column: "Nom" alone, marks set back so.
        QVERIFY(started.said.first().startsWith(QStringLiteral("Pour l'ACP, il faut décocher n")));
        QCOMPARE(panel->marks()->marks(),
                 (QStringList{QStringLiteral("Nom"), QStringLiteral("Ca"), QStringLiteral("Cl")}));
        // Kwale places sampled twice: the duplicates are reported after the export.
        QVERIFY(started.said.last().contains(QStringLiteral("doublon(s) détecté")));

        const fs::path file = started.folder / "presse_papier.txt";
        const std::string text = fileText(file);
        // The header starts with a tab, an empty cell over the names, then each marked column with
        // its unit in brackets.
        QVERIFY(text.rfind("\tCa[meq/L]\tCl[meq/L]\n", 0) == 0);
        // One header line and 30 analyses give 31 line feeds.
        QCOMPARE(std::count(text.begin(), text.end(), '\n'), 31);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(text));
        QCOMPARE(started.opened.back(), file);
        QVERIFY(vsq::test::saveScreenshot(panel, QStringLiteral("export_panel")));
    }

    void selectionForASpreadsheetAndTheListsOfMarks()
    {
        Started started;
        QVERIFY(started.panel);
        ExportPanel* panel = started.panel;
        const vsq::engine::AnalysisTable& t = started.session->document.table;
        const int ca = t.findColumn("Ca");
        // Rows 2 to 3, columns Ca and the one after it (Mg in the output); n and Nom are added to
        // the rows by the export.
        panel->selection = [ca] { return vsq::io::CellRange{2, ca, 3, ca + 1}; };
        // Content button 2 is the selection supplied by the selection hook above.
        panel->contentChoice()->button(2)->click();
        QVERIFY(panel->exportFor(vsq::io::ExportTarget::Spreadsheet));
        QCOMPARE(fileText(started.folder / "presse_papier.txt"),
                 std::string("n\tNom\tCa[mg/L]\tMg[mg/L]\n"
                             "2\tMabokoni Msikitini\t23.58\t0.773\n"
                             "3\tUkunda Settlement Scheme\t80.02\t9.32\n"));

        // A list saved, the marks cleared, the list read back.
        panel->marks()->clearMarks();
        panel->marks()->setMarked(QStringLiteral("Nom"), true);
        panel->marks()->setMarked(QStringLiteral("SO4"), true);
        // Value choice 6 is saved with the list and must come back after the reset to 0 below.
        panel->valueChoice()->setCurrentIndex(6);
        const fs::path list = started.directory.path() / "choix";
        panel->chooseSaveFile = [&](const QString&, const QString&, const QString&) {
            return QString::fromStdString(list.string());
        };
        // The chosen path has no extension; the check on choix.dls shows that the extension is
        // added.
        QVERIFY(panel->saveList());
        QVERIFY(fs::exists(started.directory.path() / "choix.dls"));
        panel->marks()->clearMarks();
        panel->valueChoice()->setCurrentIndex(0);
        panel->chooseOpenFile = [&](const QString&, const QString&, const QString&) {
            return QString::fromStdString((started.directory.path() / "choix.dls").string());
        };
        QVERIFY(panel->readList());
        // The message counts the 2 marks read back.
        QCOMPARE(started.said.last(), QStringLiteral("2 cellules cochées  (x)..."));
        QCOMPARE(panel->marks()->marks(), (QStringList{QStringLiteral("Nom"), QStringLiteral("SO4")}));
        QCOMPARE(panel->valueChoice()->currentIndex(), 6);
        // Reading a list also switches the content back to the marked columns.
        QVERIFY(panel->contentChoice()->button(5)->isChecked());

        panel->chooseOpenFile = [&](const QString&, const QString&, const QString&) {
            return QString::fromStdString((started.directory.path() / "choix.txt").string());
        };
        // A .txt path is refused by its extension before anything is read.
        QVERIFY(!panel->readList());
        QVERIFY(started.said.last().endsWith(
            QStringLiteral("impossible, mauvaise extension de fichier *.dls")));
    }

    void clustersComeBackAsGroupsWithTheirLegends()
    {
        Started started;
        QVERIFY(started.panel);
        ExportPanel* panel = started.panel;
        // Lines in reverse order, matched on "n + nom".
        panel->indexChoice()->setCurrentIndex(4);
        const vsq::engine::AnalysisTable& t = started.session->document.table;
        std::string clusters = "index\tcluster\n";
        // Written in reverse so that the matching must go by key, not by order; cluster = row % 4
        // + 1, for example row 1 gives 2 and row 4 gives 1.
        for (int row = 30; row >= 1; --row)
            clusters += std::to_string(row) + "_" +
                        std::string(t.cell(row, t.findColumn("Nom"))) + "\t" +
                        std::to_string(row % 4 + 1) + "\n";
        QVERIFY(vsq::io::writeFileAtomically(started.folder / "acp_res_clusters.txt", clusters));
        const QString formerGroup = started.groupOf(1);
        QVERIFY(panel->clustersToGroups());
        // Two confirmations are asked, and both are answered yes by the empty queue.
        QCOMPARE(started.questions.size(), size_t(2));
        QCOMPARE(started.said.last(),
                 QStringLiteral("30 ré-affectations effectuées dans 4 Groupes = clusters..."));
        for (int row = 1; row <= 30; ++row)
            QCOMPARE(started.groupOf(row), QString::number(row % 4 + 1));
        // The former groups are kept in a column of their own, stored trimmed.
        const int kept = t.findColumn(vsq::io::kGroupBeforeClusters);
        QVERIFY(kept >= 0);
        QCOMPARE(QString::fromStdString(std::string(t.cell(1, kept))), formerGroup.trimmed());
        // Legend row 4 gets "cluster 4"; row 5 stays empty, since only clusters 1 to 4 appear.
        QCOMPARE(QString::fromStdString(started.session->document.legend[4][1]),
                 QStringLiteral("cluster 4"));
        QVERIFY(started.session->document.legend[5][1].empty());
        // The grid shows the new groups.
        const int group = t.findColumn("Groupe");
        // Model row 0 is table row 1, whose cluster is 1 % 4 + 1 = 2.
        QCOMPARE(started.window->model()->index(0, group).data().toString().trimmed(),
                 QStringLiteral("2"));

        // A bad file leaves everything as it is.
        QVERIFY(vsq::io::writeFileAtomically(started.folder / "acp_res_clusters.txt",
                                             "index\tcluster\nx\t31\n"));
        // The index "x" matches no analysis, so the call fails and row 1 keeps the group 2 it was
        // given above.
        QVERIFY(!panel->clustersToGroups());
        QCOMPARE(started.groupOf(1), QStringLiteral("2"));
    }

    void rRunsThePcaOnTheExportAndItsClustersComeBack()
    {
        // Skipped when Rscript cannot be found.
        if (vsq::io::findRscript().empty())
            QSKIP("Rscript is not installed");
        Started started;
        QVERIFY(started.panel);
        ExportPanel* panel = started.panel;
        panel->contentChoice()->button(5)->click();
        for (const char* name : {"Nom", "Ca", "Mg", "Na", "K", "HCO3", "Cl", "SO4"})
            panel->marks()->setMarked(QString::fromUtf8(name), true);
        panel->rFormatChoice()->button(static_cast<int>(vsq::io::RFormat::A))->click();
        // Unique keys let the clusters R writes be matched back to the rows.
        panel->indexChoice()->setCurrentIndex(4); // n + nom: unique
        QVERIFY(panel->exportFor(vsq::io::ExportTarget::R));
        // Runs R on the export just written; the message names the clusters file, which must then
        // exist in folder.
        QVERIFY(panel->runR());
        QVERIFY(started.said.last().contains(QStringLiteral("clusters ->")));
        QVERIFY(fs::exists(started.folder / "acp_res_clusters.txt"));
        QVERIFY(panel->clustersToGroups());
        QVERIFY(started.said.last().startsWith(QStringLiteral("30 ré-affectations effectuées dans ")));
    }

    void aLauncherNamingAMissingProgramOffersToEditIt()
    {
        Started started;
        QVERIFY(started.panel);
        const fs::path launcher = started.directory.path() / "rep_nom_R_script.txt";
        // Three "'" lines, then the folder, a program name that does not resolve, and its
        // arguments.
        QVERIFY(vsq::io::writeFileAtomically(
            launcher, "'\n'\n'\n" + started.folder.string() + "\nR_introuvable\n--vanilla x.R\n"));
        // The first yes confirms the launch, the second accepts editing the launcher, which is
        // then recorded in opened.
        started.answers = {true, true}; // "Lancer", then yes to editing
        QVERIFY(!started.panel->runR());
        QCOMPARE(started.questions.size(), size_t(2));
        QVERIFY(started.questions[0].startsWith(QStringLiteral(" Lancement de R ")));
        // The question quotes the program and its arguments as read from the launcher.
        QVERIFY(started.questions[0].contains(QStringLiteral("R_introuvable \"--vanilla x.R\"")));
        QVERIFY(started.questions[1].startsWith(QStringLiteral(" Problème de lancement de R ")));
        QCOMPARE(started.opened.back(), launcher);

        // Without an export, the program's own script is not run and the user is told why.
        fs::remove(launcher);
        // With the launcher removed and no R export made, runR refuses and the message names the
        // "Fichier pour R".
        QVERIFY(!started.panel->runR());
        QVERIFY(started.said.last().contains(QStringLiteral("Fichier pour R")));
    }
};

QTEST_MAIN(ExportPanelTest)
#include "export_panel_test.moc"
