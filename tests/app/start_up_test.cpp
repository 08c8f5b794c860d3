// The start sequence and the exit, as a person meets them: the file of the command line, the
// backup question, one instance at a time, the language menu, the save question at exit, and
// the files of the program directory when they are damaged or missing.
#include "support/app_test_support.h"

#include "app/app_session.h"
#include "app/computation_options_panel.h"
#include "app/constants/constants_window.h"
#include "app/import/import_preview_dialog.h"
#include "app/grid/analysis_grid.h"
#include "app/grid/analysis_table_model.h"
#include "app/main_window.h"
#include "app/start_up.h"
#include "app/texts/interface_texts.h"

#include "io/data_file/data_file_writer.h"
#include "io/data_file/data_file_reader.h"

#include "engine/text_util.h"

#include "platform/program_directory.h"

#include <QLabel>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTableView>
#include <QtTest>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

using vsq::app::MainWindow;
using vsq::app::StartUp;
using vsq::test::DialogAnswerer;
using vsq::test::kExample;
using vsq::test::ProgramDirectory;

namespace {

// Sets an environment variable for the life of the object, then puts the old value back.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_had = true;
            m_old = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvironmentVariable()
    {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

// The first analysis' text in `column`, first "|"-field, trimmed.
std::string firstValue(const StartUp& startUp, std::string_view column)
{
    const auto& table = startUp.session()->document.table;
    return std::string(
        vsq::engine::trimmed(vsq::engine::firstField(table.cell(1, table.findColumn(column)))));
}

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void commandLineFileIsTakenWhole_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::newRow("none") << QStringList{"vasquels"} << QString();
        QTest::newRow("one") << QStringList{"vasquels", "/d/a.vsq"} << "/d/a.vsq";
        QTest::newRow("spaces in pieces")
            << QStringList{"vasquels", "/d/mes", "analyses.vsq"} << "/d/mes analyses.vsq";
        QTest::newRow("quoted") << QStringList{"vasquels", "\"/d/a b.vsq\" "} << "/d/a b.vsq";
        QTest::newRow("z_exe") << QStringList{"vasquels", "/tmp/x/z_exe.vsq"} << "z_exe.vsq";
        QTest::newRow("cut at 249")
            << QStringList{"vasquels", QString(300, 'a')} << QString(249, 'a');
    }
    void commandLineFileIsTakenWhole()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QCOMPARE(vsq::app::commandLineFile(arguments), file);
    }

    // A data file on the command line: the table, the count, the title and the recent files.
    void startsWithTheFileOfTheCommandLine()
    {
        ProgramDirectory directory;
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        startUp.processCommandLine(QString::fromStdString(kExample.string()));
        MainWindow* window = startUp.mainWindow();
        QCOMPARE(window->model()->rowCount(), 30);
        QCOMPARE(window->countLabel()->text(), QStringLiteral("30"));
        QVERIFY(window->windowTitle().startsWith(MainWindow::baseTitle()));
        QVERIFY(window->windowTitle().contains(QStringLiteral("exemple.vsq")));
        QCOMPARE(startUp.session()->recent.entry(1), kExample.string());
        QVERIFY(!startUp.session()->document.modified);
        // The computation ran: the balance column holds numbers.
        const auto& table = startUp.session()->document.table;
        QVERIFY(!table.cell(1, table.balanceColumn()).empty());
        window->resize(1400, 800);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The picture shows the grid with the groups in their fills, and the recompute button.
        QVERIFY(vsq::test::shownWhole(window->recomputeButton()));
        const QImage picture = vsq::test::windowPicture(window);
        int checked = 0;
        for (int row = 0; row < 6; ++row) {
            const auto colours = window->model()->cellColours(row, table.groupColumn());
            if (!colours.custom || row + 1 == window->grid()->currentAnalysis())
                continue;
            QCOMPARE(vsq::test::shownCellColour(picture, window->grid(),
                                                window->model()->index(row, table.groupColumn())),
                     colours.background);
            ++checked;
        }
        QVERIFY(checked > 0);
        QVERIFY(vsq::test::saveScreenshot(window, QStringLiteral("main_window")));
    }

    // A second start on the same program directory ends at once.
    void aSecondInstanceEndsSilently()
    {
        ProgramDirectory directory;
        StartUp first;
        QVERIFY(first.start(directory.path()));
        StartUp second;
        QVERIFY(!second.start(directory.path()));
        QVERIFY(second.mainWindow() == nullptr);
        QCOMPARE(second.failure(), StartUp::Failure::AnotherInstance);
        QVERIFY(second.problem().isEmpty());
    }

    // A program directory that does not exist is no second instance: the start fails with a
    // reason that names it.
    void aMissingDirectoryIsAFailureNotAnInstance()
    {
        QTemporaryDir scratch;
        const std::filesystem::path missing =
            std::filesystem::path(scratch.path().toStdString()) / "absent";
        StartUp startUp;
        QVERIFY(!startUp.start(missing));
        QCOMPARE(startUp.failure(), StartUp::Failure::Unusable);
        QVERIFY(startUp.problem().contains(QString::fromStdString(missing.string())));
        QVERIFY(startUp.mainWindow() == nullptr);
    }

    // $VASQUELS_HOME naming a directory that does not exist yet: it is created and filled with
    // the shipped files, and the program starts in it; one that cannot be created is said.
    void aMissingVasquelsHomeIsCreatedAndFilled()
    {
        QTemporaryDir scratch;
        const std::filesystem::path root = scratch.path().toStdString();
        const std::filesystem::path home = root / "nouveau" / "vasquels";
        // An executable outside any portable directory.
        const std::filesystem::path executable = root / "bin" / "vasquels";
        {
            EnvironmentVariable variable("VASQUELS_HOME", home.string());
            std::string problem;
            QCOMPARE(vsq::platform::prepareProgramDirectory(executable, &problem), home);
            QVERIFY(problem.empty());
        }
        for (const char* file :
             {"Vasquel_lng.fr.txt", "Vasquel_lng.en.txt", "wateq4f.dat", "examples/exemple.vsq"})
            QVERIFY2(std::filesystem::exists(home / file), file);
        StartUp startUp;
        QVERIFY(startUp.start(home));
        QCOMPARE(startUp.mainWindow()->recomputeButton()->text(), QStringLiteral("Recalculer"));
        QCOMPARE(startUp.session()->constants.status(), std::string("de wateq4f.dat"));

        // A file where a directory should be made: nothing is created and the reason names it.
        const std::filesystem::path blocker = root / "fichier";
        std::ofstream(blocker) << "x";
        EnvironmentVariable variable("VASQUELS_HOME", (blocker / "vasquels").string());
        std::string problem;
        QVERIFY(vsq::platform::prepareProgramDirectory(executable, &problem).empty());
        QVERIFY(problem.find((blocker / "vasquels").string()) != std::string::npos);
    }

    // "Enregistrer" of the constants window writes into the program directory, whatever the
    // working directory, and the next start reads the saved table from there.
    void savedConstantsAreReadAtTheNextStart()
    {
        ProgramDirectory directory;
        QTemporaryDir elsewhere;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        {
            StartUp startUp;
            QVERIFY(startUp.start(directory.path()));
            auto& grid = startUp.session()->constants.grid();
            // The first equilibrium's name, changed so that only the saved table holds it.
            grid[1][vsq::engine::ConstantsTable::Name] = "Kzz";
            DialogAnswerer answers({'O'});
            QVERIFY(startUp.mainWindow()->constantsWindow()->save());
        }
        QVERIFY(std::filesystem::exists(directory.path() / "wateq4f_comma.dat"));
        QVERIFY(!QFile::exists(QDir(elsewhere.path()).filePath("wateq4f_comma.dat")));
        StartUp next;
        QVERIFY(next.start(directory.path()));
        QDir::setCurrent(previous);
        QCOMPARE(next.session()->constants.status(), std::string("de wateq4f_comma.dat"));
        QCOMPARE(next.session()->constants.grid()[1][vsq::engine::ConstantsTable::Name],
                 std::string("Kzz"));
    }

    // The extra columns file of the program directory gives the table its extra columns, and a
    // text table read then fills them.
    void extraColumnsOfTheProgramDirectoryAreTheTables()
    {
        ProgramDirectory directory;
        {
            std::ofstream extra(directory.path() / "colonnes_supplementaires.txt");
            extra << "' columns of the sampling\nHeure\nMinute\n";
            std::ofstream table(directory.path() / "prelevements.txt");
            table << "#unit=mg/L\nNOM\tCa\tHeure\tMinute\nS1\t20\t9\t30\n";
        }
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        const auto& table = startUp.session()->document.table;
        QCOMPARE(table.extraColumns(), (std::vector<std::string>{"Heure", "Minute"}));
        MainWindow* window = startUp.mainWindow();
        window->reviewImport = nullptr;
        QVERIFY(window->readFile(directory.path() / "prelevements.txt"));
        const auto& loaded = startUp.session()->document.table;
        QCOMPARE(vsq::engine::trim(loaded.cell(1, loaded.findColumn("Heure"))), std::string("9"));
        QCOMPARE(vsq::engine::trim(loaded.cell(1, loaded.findColumn("Minute"))), std::string("30"));
    }

    // The title carries the modified mark: Qt's "[*]" shown while the table is modified.
    void theTitleShowsTheModifiedMark()
    {
        ProgramDirectory directory;
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        MainWindow* window = startUp.mainWindow();
        startUp.processCommandLine(QString::fromStdString(kExample.string()));
        QVERIFY(window->windowTitle().endsWith(QStringLiteral("exemple.vsq[*]")));
        QVERIFY(!window->isWindowModified());
        window->model()->setData(window->model()->index(0, 1), QStringLiteral("Puits modifié"),
                                 Qt::EditRole);
        QVERIFY(window->isWindowModified());
        window->chooseSaveFile = [&](const QString&, const QString&, const QString&) {
            return QString::fromStdString((directory.path() / "saved.vsq").string());
        };
        QVERIFY(window->saveAs());
        QVERIFY(!window->isWindowModified());
        QVERIFY(window->windowTitle().endsWith(QStringLiteral("saved.vsq[*]")));
    }

    // A backup that cannot be written and settings that cannot be saved are said, not lost in
    // silence.
    void failedBackupAndSettingsWritesAreSaid()
    {
        ProgramDirectory directory;
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        MainWindow* window = startUp.mainWindow();
        startUp.processCommandLine(QString::fromStdString(kExample.string()));
        // Directories where the two files should be written.
        const auto backup = directory.path() / vsq::app::kBackupFileName;
        std::filesystem::create_directory(backup);
        {
            DialogAnswerer answers({'K'});
            window->backupSave();
            QCOMPARE(answers.answered(), 1);
            QVERIFY(answers.messages()[0].contains(QStringLiteral("~vasquels.vsq")));
        }
        std::filesystem::remove(directory.path() / "~vasquels.~prm");
        std::filesystem::create_directory(directory.path() / "~vasquels.~prm");
        DialogAnswerer answers({'K', 'N'});
        QVERIFY(!window->exitProgram()); // the last confirmation answered No
        QCOMPARE(answers.answered(), 2);
        QVERIFY(answers.messages()[0].contains(QStringLiteral("~vasquels.~prm")));
        QCOMPARE(answers.titles()[1], startUp.texts()->text(102));
    }

    // "z_exe.vsq" shows an empty table and asks nothing, even with a backup present.
    void zExeAsksNothing()
    {
        ProgramDirectory directory;
        std::filesystem::copy_file(kExample, directory.path() / vsq::app::kBackupFileName);
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        DialogAnswerer answers({'O'});
        startUp.processCommandLine(QStringLiteral("z_exe.vsq"));
        QCOMPARE(answers.answered(), 0);
        QCOMPARE(startUp.mainWindow()->model()->rowCount(), 0);
    }

    // No file and a backup present: Yes restores it (and the table counts as modified), No
    // deletes it.
    void theBackupIsOfferedAtStart_data()
    {
        QTest::addColumn<char>("answer");
        QTest::newRow("restore") << 'O';
        QTest::newRow("delete") << 'N';
    }
    void theBackupIsOfferedAtStart()
    {
        QFETCH(char, answer);
        ProgramDirectory directory;
        const auto backup = directory.path() / vsq::app::kBackupFileName;
        std::filesystem::copy_file(kExample, backup);
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        DialogAnswerer answers({answer});
        startUp.processCommandLine(QString());
        QCOMPARE(answers.answered(), 1);
        QVERIFY(answers.messages()[0].contains(QString::fromStdString(backup.string())));
        if (answer == 'O') {
            QCOMPARE(startUp.mainWindow()->model()->rowCount(), 30);
            QVERIFY(startUp.session()->document.modified);
            QVERIFY(std::filesystem::exists(backup));
        } else {
            QCOMPARE(startUp.mainWindow()->model()->rowCount(), 0);
            QVERIFY(!std::filesystem::exists(backup));
        }
    }

    // The language menu re-captions the window; a missing file says so and keeps the texts.
    void changingTheLanguageChangesTheCaptions()
    {
        ProgramDirectory directory;
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        MainWindow* window = startUp.mainWindow();
        QCOMPARE(window->recomputeButton()->text(), QStringLiteral("Recalculer"));
        window->chooseLanguage("Vasquel_lng.en.txt");
        const QString english = window->recomputeButton()->text();
        QVERIFY(english != QStringLiteral("Recalculer"));
        QCOMPARE(english, startUp.texts()->text(22));
        QCOMPARE(startUp.session()->settings.language, std::string("Vasquel_lng.en.txt"));
        window->chooseLanguage("Vasquel_lng.de.txt");
        QVERIFY(window->recomputeButton()->text() != english);

        // "avec n°": every text shows its number.
        const QString german = window->recomputeButton()->text();
        window->withNumbersAction()->trigger();
        QCOMPARE(window->recomputeButton()->text(), QStringLiteral("22 ") + german);
        window->withNumbersAction()->trigger();
        QCOMPARE(window->recomputeButton()->text(), german);

        // The fourth item of the Langue menu is Spanish, and says so in the language shown.
        QAction* spanish = window->languageMenu()->actions().at(3);
        QCOMPARE(spanish->text(), QStringLiteral("Spanisch"));
        spanish->trigger();
        QCOMPARE(startUp.texts()->file(), std::string("Vasquel_lng.es.txt"));
        QVERIFY(spanish->isChecked());
        window->chooseLanguage("Vasquel_lng.de.txt");

        DialogAnswerer answers({'E'});
        window->chooseLanguage("Vasquel_lng.xx.txt");
        QCOMPARE(answers.answered(), 1);
        QVERIFY(answers.titles()[0].startsWith(QStringLiteral("fichier langage <")));
        QVERIFY(answers.titles()[0].endsWith(QStringLiteral("> introuvable")));
        QCOMPARE(startUp.session()->settings.language, std::string("Vasquel_lng.de.txt"));
    }

    // A language file with fewer lines: the texts beyond it read "ww(n)=?", the program runs.
    void aShortLanguageFileShowsTheMissingNumbers()
    {
        ProgramDirectory directory;
        {
            std::ofstream out(directory.path() / "Vasquel_lng.fr.txt", std::ios::binary);
            for (int n = 1; n <= 10; ++n)
                out << n << " texte " << n << "\r\n";
        }
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        QCOMPARE(startUp.mainWindow()->recomputeButton()->text(), QStringLiteral("ww(22)=?"));
        QCOMPARE(startUp.texts()->text(9), QStringLiteral("texte 9"));
    }

    // Exit with a modified table: Yes saves it through the save dialog, then the settings are
    // written and the last confirmation ends the program.
    void exitWithAModifiedTableSavesIt()
    {
        ProgramDirectory directory;
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        MainWindow* window = startUp.mainWindow();
        startUp.processCommandLine(QString::fromStdString(kExample.string()));
        window->model()->setData(window->model()->index(0, 1), QStringLiteral("Puits modifié"),
                                 Qt::EditRole);
        QVERIFY(startUp.session()->document.modified);
        const auto saved = directory.path() / "saved.vsq";
        QString saveTitle;
        window->chooseSaveFile = [&](const QString& title, const QString&, const QString&) {
            saveTitle = title;
            return QString::fromStdString(saved.string());
        };
        QSignalSpy finished(window, &MainWindow::finished);
        DialogAnswerer answers({'O', 'O'});
        QVERIFY(window->exitProgram());
        QCOMPARE(answers.answered(), 2);
        QCOMPARE(answers.titles()[0], startUp.texts()->text(98));
        QCOMPARE(answers.titles()[1], startUp.texts()->text(102));
        QCOMPARE(saveTitle, startUp.texts()->text(175));
        QCOMPARE(finished.count(), 1);
        vsq::engine::Document reread;
        QVERIFY(vsq::io::DataFileReader().read(saved, reread, {}).has_value());
        QCOMPARE(std::string(reread.table.cell(1, 1)), std::string("Puits modifié"));
        // The settings were written at exit.
        QVERIFY(fileText(directory.path() / "~vasquels.~prm").find("quit_direct") !=
                std::string::npos);
    }

    // Exit without changes goes straight to the last confirmation; No keeps the program;
    // "Quitter sans confirmation" ends without a question; the close box runs the same.
    void exitWithoutChangesAsksOnlyTheLastQuestion()
    {
        ProgramDirectory directory;
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        MainWindow* window = startUp.mainWindow();
        window->show();
        {
            DialogAnswerer answers({'N'});
            QVERIFY(!window->close()); // the close box: the procedure, answered No
            QCOMPARE(answers.answered(), 1);
            QCOMPARE(answers.titles()[0], startUp.texts()->text(102));
            QVERIFY(!window->ended());
        }
        startUp.session()->settings.quitWithoutConfirmation = true;
        DialogAnswerer none({});
        QVERIFY(window->exitProgram());
        QCOMPARE(none.answered(), 0);
        QVERIFY(window->ended());
    }

    // Exit answered No to the save question: the backup is deleted and the settings are not
    // written.
    void exitAnsweredNoDropsTheBackup()
    {
        ProgramDirectory directory;
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        MainWindow* window = startUp.mainWindow();
        startUp.processCommandLine(QString::fromStdString(kExample.string()));
        window->setModified(true);
        window->backupSave();
        const auto backup = directory.path() / vsq::app::kBackupFileName;
        QVERIFY(std::filesystem::exists(backup));
        startUp.session()->settings.language = "Vasquel_lng.en.txt";
        DialogAnswerer answers({'N'});
        QVERIFY(window->exitProgram());
        QVERIFY(!std::filesystem::exists(backup));
        QVERIFY(fileText(directory.path() / "~vasquels.~prm").find("Vasquel_lng.en.txt") ==
                std::string::npos);
    }

    // The Options menu: its toggles reach the settings written at exit; "TDS sans SiO2" says
    // what the BCa correction takes for TDS while that box is checked; "minimum" hides the
    // computation panels.
    void optionsAreKeptAndShown()
    {
        ProgramDirectory directory;
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        MainWindow* window = startUp.mainWindow();
        window->show();
        QVERIFY(!window->options()->tdsLabel()->isVisible());
        window->options()->bcaBox()->click();
        QCOMPARE(window->options()->tdsLabel()->text(),
                 QStringLiteral("TDS = anions + cations + SiO2  (sans TOC)"));
        window->tdsWithoutSiO2Action()->trigger();
        QCOMPARE(window->options()->tdsLabel()->text(),
                 QStringLiteral("TDS = anions + cations (sans TOC ni SiO2)"));
        QVERIFY(window->options()->tdsLabel()->isVisible());

        // The workbook panels follow the spreadsheet mode, in their captions and presence.
        QCOMPARE(window->workbookPanel()->title(), startUp.texts()->text(17));
        QCOMPARE(window->standardWorkbookPanel()->title(), startUp.texts()->text(23));
        QAction* calc = nullptr;
        QAction* textFiles = nullptr;
        for (QAction* action : window->optionsMenu()->actions()) {
            if (action->text() == QStringLiteral("OpenOffice/LibreOffice"))
                calc = action;
            if (action->text().startsWith(QStringLiteral("Fichiers texte")))
                textFiles = action;
        }
        QVERIFY(calc && textFiles);
        calc->trigger();
        QCOMPARE(window->workbookPanel()->title(), startUp.texts()->text(777));
        QCOMPARE(window->standardWorkbookPanel()->title(), startUp.texts()->text(778));
        QVERIFY(window->workbookPanel()->isVisible());
        textFiles->trigger();
        QVERIFY(!window->workbookPanel()->isVisible());
        QCOMPARE(startUp.session()->settings.spreadsheet, vsq::io::SpreadsheetMode::TextFiles);

        QAction* minimum = nullptr;
        QAction* quitDirect = nullptr;
        for (QAction* action : window->optionsMenu()->actions()) {
            if (action->text() == QStringLiteral("minimum"))
                minimum = action;
            if (action->text() == QStringLiteral("Quitter sans confirmation"))
                quitDirect = action;
        }
        QVERIFY(minimum && quitDirect);
        minimum->trigger();
        QVERIFY(!window->recomputeButton()->isVisible());
        quitDirect->trigger();
        DialogAnswerer none({});
        QVERIFY(window->exitProgram());
        QCOMPARE(none.answered(), 0);
        const std::string parameters = fileText(directory.path() / "~vasquels.~prm");
        QVERIFY(parameters.find("quit_direct = true") != std::string::npos);
        QVERIFY(parameters.find("options_minimum = true") != std::string::npos);
        QVERIFY(parameters.find("TDS_sans_SiO2 = true") != std::string::npos);
        QVERIFY(parameters.find("tableur = Texte") != std::string::npos);
    }

    // The four computation boxes exclude each other and show their own controls; an item of
    // "calcul de HCO3=,,," runs the computation at once.
    void computationOptionsExcludeEachOther()
    {
        ProgramDirectory directory;
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        MainWindow* window = startUp.mainWindow();
        startUp.processCommandLine(QString::fromStdString(kExample.string()));
        window->show();
        vsq::app::ComputationOptionsPanel* options = window->options();
        QCOMPARE(options->factorsBox()->text(), startUp.texts()->text(775));
        options->factorsBox()->click();
        QVERIFY(options->factorsControls()->isVisible());
        QCOMPARE(options->factorsBox()->text(), startUp.texts()->text(735));
        options->bcaBox()->click();
        QVERIFY(!options->factorsBox()->isChecked());
        QVERIFY(!options->factorsControls()->isVisible());
        QVERIFY(options->bcaControls()->isVisible());
        QCOMPARE(options->factorsBox()->text(), startUp.texts()->text(775));
        options->bcaBox()->click(); // unticking leaves none
        for (QCheckBox* box : {options->factorsBox(), options->hco3Box(), options->aluminiumBox(),
                               options->bcaBox()})
            QVERIFY(!box->isChecked());

        options->hco3Box()->click();
        QVERIFY(options->hco3Controls()->isVisible());
        const auto& table = startUp.session()->document.table;
        const int hco3 = table.findColumn("HCO3");
        QVERIFY(std::string(table.cell(1, hco3)).rfind("0", 0) != 0);
        options->hco3Items()->button(3)->click(); // "HCO3 = 0": a run at once
        QCOMPARE(std::string(vsq::engine::trimmed(vsq::engine::firstField(table.cell(1, hco3)))),
                 std::string("0"));
    }

    // The controls that run the computation at once, each in mode "avec H+" after a run "sans
    // H+": an item of "calcul de HCO3=,,," (with the box unticked, the item still applies),
    // another activity model, Enter in "Tc" (copied to the constants window first) and Enter
    // in the correction factors.
    void theOptionsRunTheComputation_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("HCO3 item") << "hco3";
        QTest::newRow("activity model") << "model";
        QTest::newRow("Enter in Tc") << "tc";
        QTest::newRow("Enter on a factor") << "factor";
        QTest::newRow("Enter in a factor's editor") << "factor editor";
    }
    void theOptionsRunTheComputation()
    {
        QFETCH(QString, trigger);
        ProgramDirectory directory;
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        MainWindow* window = startUp.mainWindow();
        startUp.processCommandLine(QString::fromStdString(kExample.string()));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        vsq::app::ComputationOptionsPanel* options = window->options();
        // A right click on "Recalculer": "sans H+", H3O+ is 0.
        QMetaObject::invokeMethod(window->recomputeButton(), "customContextMenuRequested",
                                  Q_ARG(QPoint, QPoint(2, 2)));
        QCOMPARE(firstValue(startUp, "H3O+"), std::string("0"));
        QVERIFY(!options->withHydrogen());
        auto& table = startUp.session()->document.table;
        table.setCell(1, table.balanceColumn(), "marque");

        if (trigger == "hco3") {
            QVERIFY(!options->hco3Box()->isChecked());
            options->hco3Box()->click();
            options->hco3Box()->click();              // unticked again: the list only hides
            options->hco3Items()->button(3)->click(); // "HCO3 = 0"
            QCOMPARE(firstValue(startUp, "HCO3"), std::string("0"));
        } else if (trigger == "model") {
            options->model()->setFocus();
            QTest::keyClick(options->model(), Qt::Key_Down);
            QCOMPARE(options->model()->currentIndex(), 1);
        } else if (trigger == "tc") {
            QLineEdit* field = window->temperatureField();
            QCOMPARE(field->text(), QStringLiteral("25"));
            field->setText(QStringLiteral("20"));
            QTest::keyClick(field, Qt::Key_Return);
            QCOMPARE(window->constantsWindow()->temperatureField()->text(), QStringLiteral("20"));
        } else {
            options->factorsBox()->click();
            QTableWidget* factors = options->factors();
            factors->setFocus();
            factors->setCurrentCell(0, 0);
            if (trigger == "factor") {
                QTest::keyClick(factors, Qt::Key_Return);
            } else {
                factors->editItem(factors->item(0, 0));
                auto* editor = factors->viewport()->findChild<QLineEdit*>();
                QVERIFY(editor);
                editor->selectAll();
                QTest::keyClicks(editor, QStringLiteral("1.5"));
                QTest::keyClick(editor, Qt::Key_Return);
                QCoreApplication::processEvents(); // the editor closes through a queued call
                QCOMPARE(factors->item(0, 0)->text(), QStringLiteral("1.5"));
            }
        }
        QVERIFY(std::string(table.cell(1, table.balanceColumn())) != "marque");
        QVERIFY(options->withHydrogen());
        QVERIFY(firstValue(startUp, "H3O+") != "0");
    }

    // A choice in "calcul de Al 3+" only sets the mode: no run, and the next load runs "avec
    // H+"; a load after a run "sans H+" keeps that mode.
    void loadsRunInTheCurrentMode()
    {
        ProgramDirectory directory;
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        MainWindow* window = startUp.mainWindow();
        startUp.processCommandLine(QString::fromStdString(kExample.string()));
        // Each read asks whether the legend texts already there are kept: the file's are taken.
        DialogAnswerer answers({'N', 'N'});
        window->recompute(false);
        QVERIFY(window->readFile(kExample));
        QCOMPARE(firstValue(startUp, "H3O+"), std::string("0"));
        auto& table = startUp.session()->document.table;
        table.setCell(1, table.balanceColumn(), "marque");
        window->options()->aluminiumBox()->click();
        window->options()->aluminiumItems()->button(3)->click();
        QCOMPARE(std::string(table.cell(1, table.balanceColumn())), std::string("marque"));
        QVERIFY(window->readFile(kExample));
        QVERIFY(firstValue(startUp, "H3O+") != "0");
        QCOMPARE(answers.answered(), 2);
    }

    void theNextStartReadsTheOptionsBack()
    {
        ProgramDirectory directory;
        std::ofstream(directory.path() / "~vasquels.~prm", std::ios::binary)
            << "options_minimum = true\r\nquit_direct = true\r\nlangage = Vasquel_lng.en.txt\r\n";
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        startUp.mainWindow()->show();
        QVERIFY(!startUp.mainWindow()->recomputeButton()->isVisible());
        QCOMPARE(startUp.texts()->file(), std::string("Vasquel_lng.en.txt"));
        QVERIFY(startUp.session()->settings.quitWithoutConfirmation);
    }

    // A text table without "#unit=": the unit panel asks, and "Importer" reads it in meq/L.
    void aTextTableWithoutUnitAsksForIt()
    {
        ProgramDirectory directory;
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        MainWindow* window = startUp.mainWindow();
        window->show();
        window->reviewImport = nullptr;
        const auto path = directory.path() / "labo.txt";
        std::ofstream(path, std::ios::binary) << "Nom\tCa\tCl\nP1\t2\t1\nP2\t4\t3\n";
        QVERIFY(!window->readFile(path));
        QVERIFY(window->unitPanel()->isVisible());
        QCOMPARE(window->model()->rowCount(), 0);
        window->unitChoice()->button(1)->click(); // meq/L
        window->importWithChosenUnit();
        QVERIFY(!window->unitPanel()->isVisible());
        const auto& table = startUp.session()->document.table;
        QCOMPARE(table.analysisCount(), 2);
        // 2 meq/L of Ca2+ is 2 x 40.08 / 2 mg/L.
        QVERIFY(std::fabs(static_cast<double>(table.value(1, table.findColumn("Ca"))) - 40.08) <
                1e-9);
        // The next text table without a unit asks again: the choice served one import.
        QVERIFY(!window->readFile(path));
        QVERIFY(window->unitPanel()->isVisible());
    }

    // A laboratory table whose alkalinity has no unit: the preview shows it unread; the user
    // says it is in mg/L as CaCO3, imports, and HCO3 is filled.
    void aTextTableComesInThroughItsPreview()
    {
        ProgramDirectory directory;
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        MainWindow* window = startUp.mainWindow();
        window->show();
        const auto path = directory.path() / "labo_alcalinite.txt";
        std::ofstream(path, std::ios::binary)
            << "#unit=mg/L\nNom\tpH\tCa\tMg\tNa\tK\tAlcalinité\tCl\tSO4\n"
               "P1\t7.2\t80\t20\t30\t3\t200\t40\t60\n";
        constexpr int kAlkalinity = 6;

        // The preview, answered from a timer while readFile waits in it.
        int shown = 0;
        bool unreadAtFirst = false;
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
            auto* dialog =
                qobject_cast<vsq::app::ImportPreviewDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            timer.stop();
            ++shown;
            QComboBox* units = dialog->unitBox(kAlkalinity);
            QComboBox* targets = dialog->targetBox(kAlkalinity);
            unreadAtFirst = targets && targets->currentText() != QStringLiteral("HCO3");
            QVERIFY(units != nullptr);
            vsq::test::saveScreenshot(dialog, QStringLiteral("import_preview_alkalinity"));
            units->setCurrentIndex(units->findText(QStringLiteral("mg/L CaCO3")));
            dialog->importButton()->click();
        });
        timer.start();
        QVERIFY(window->readFile(path));
        QCOMPARE(shown, 1);
        QVERIFY(unreadAtFirst);
        // The report of the import stays on the file label.
        QVERIFY2(window->fileLabel()->toolTip().contains(QStringLiteral("« Alcalinité » -> HCO3")),
                 qPrintable(window->fileLabel()->toolTip()));
        const auto& table = startUp.session()->document.table;
        QCOMPARE(table.analysisCount(), 1);
        // 200 mg/L as CaCO3 is 200 x 61.0171 / 50.0435 mg/L of HCO3.
        const double hco3 = static_cast<double>(table.value(1, table.findColumn("HCO3")));
        QVERIFY2(std::fabs(hco3 - 200 * 61.0171 / (100.0869 / 2)) < 0.01,
                 std::to_string(hco3).c_str());

        // Cancelled, the preview leaves the table as it was.
        QTimer cancel;
        cancel.setInterval(0);
        QObject::connect(&cancel, &QTimer::timeout, &cancel, [&] {
            auto* dialog =
                qobject_cast<vsq::app::ImportPreviewDialog*>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible()) {
                cancel.stop();
                dialog->cancelButton()->click();
            }
        });
        cancel.start();
        const auto other = directory.path() / "autre.txt";
        std::ofstream(other, std::ios::binary) << "#unit=mg/L\nNom\tCa\nA\t1\nB\t2\n";
        QVERIFY(!window->readFile(other));
        QCOMPARE(table.analysisCount(), 1);
        QCOMPARE(window->model()->rowCount(), 1);
    }

    // "laisser vide la colonne Groupe ..." ticked empties the groups of incomplete analyses,
    // which is the stored option "ne_pas_vider_groupe" off; unticked keeps them.
    void theIncompleteGroupOptionSaysWhatItDoes()
    {
        ProgramDirectory directory;
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        MainWindow* window = startUp.mainWindow();
        window->show();
        window->reviewImport = nullptr;
        auto& settings = startUp.session()->settings;
        QCOMPARE(settings.keepGroupOfIncomplete, false);
        QVERIFY(window->emptyGroupsAction()->isChecked());
        const auto path = directory.path() / "incomplet.txt";
        std::ofstream(path, std::ios::binary)
            << "#unit=mg/L\nNom\tGroupe\tCa\tMg\tNa\tK\tHCO3\tCl\tSO4\n"
               "P1\t3\t80\t20\t30\t3\t200\t40\t60\nP2\t3\t80\t20\t30\t\t200\t40\t60\n";
        const auto& table = startUp.session()->document.table;
        QVERIFY(window->readFile(path));
        QCOMPARE(std::string(vsq::engine::trimmed(table.cell(1, table.groupColumn()))),
                 std::string("3"));
        QCOMPARE(std::string(vsq::engine::trimmed(table.cell(2, table.groupColumn()))),
                 std::string());

        window->emptyGroupsAction()->trigger(); // unticked: groups kept
        QCOMPARE(settings.keepGroupOfIncomplete, true);
        QVERIFY(window->readFile(path));
        QCOMPARE(std::string(vsq::engine::trimmed(table.cell(2, table.groupColumn()))),
                 std::string("3"));
        // Stored as "ne_pas_vider_groupe = true".
        {
            DialogAnswerer quit({'O'});
            QVERIFY(window->exitProgram());
        }
        std::ifstream in(directory.path() / "~vasquels.~prm", std::ios::binary);
        std::stringstream stored;
        stored << in.rdbuf();
        QVERIFY2(stored.str().find("ne_pas_vider_groupe = true") != std::string::npos,
                 stored.str().c_str());
    }

    // Damaged or missing files of the program directory: the program starts all the same.
    void aParameterFileWithBadLinesGivesTheDefaults()
    {
        ProgramDirectory directory;
        {
            std::ofstream out(directory.path() / "~vasquels.~prm", std::ios::binary);
            out << "garbage without equals\r\n\xff\xfe\x01\r\n==\r\ncoef_085_TDS_EC=0.9;\r\n"
                << "tableur = Nimporte\r\n"
                << std::string(100000, 'x') << "\r\n";
        }
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        const auto& settings = startUp.session()->settings;
        QCOMPARE(static_cast<double>(settings.tdsPerConductivity), 0.9);
        QCOMPARE(settings.spreadsheet, vsq::io::SpreadsheetMode::TextFiles);
        QCOMPARE(settings.language, std::string("Vasquel_lng.fr.txt"));
    }

    void anUnwritableParameterFileStillStarts()
    {
        ProgramDirectory directory;
        // A directory where the parameter file should be: nothing can be written there.
        std::filesystem::create_directory(directory.path() / "~vasquels.~prm");
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        QCOMPARE(startUp.session()->settings.language, std::string("Vasquel_lng.fr.txt"));
        QCOMPARE(startUp.mainWindow()->recomputeButton()->text(), QStringLiteral("Recalculer"));
    }

    void aMissingLanguageFileFallsBackToFrench()
    {
        ProgramDirectory directory;
        std::ofstream(directory.path() / "~vasquels.~prm", std::ios::binary)
            << "langage = Vasquel_lng.zz.txt\r\n";
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        QCOMPARE(startUp.texts()->file(), std::string("Vasquel_lng.fr.txt"));
        QCOMPARE(startUp.mainWindow()->recomputeButton()->text(), QStringLiteral("Recalculer"));
    }

    // A recent-files entry whose file is gone has an empty, hidden menu item.
    void aRecentEntryWhoseFileIsGoneIsHidden()
    {
        ProgramDirectory directory;
        const auto kept = directory.path() / "kept.vsq";
        std::filesystem::copy_file(kExample, kept);
        {
            std::ofstream out(directory.path() / "~vasquels.~rvr", std::ios::binary);
            out << kept.string() << "\r\n" << (directory.path() / "gone.vsq").string() << "\r\n";
        }
        StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        QStringList visible;
        for (QAction* action : startUp.mainWindow()->reopenMenu()->actions())
            if (action->isVisible())
                visible << action->text();
        QCOMPARE(visible, QStringList{QString::fromStdString(kept.string())});
        startUp.mainWindow()->reopen(1);
        QCOMPARE(startUp.mainWindow()->model()->rowCount(), 30);
    }
};

QTEST_MAIN(StartUpTest)
#include "start_up_test.moc"
