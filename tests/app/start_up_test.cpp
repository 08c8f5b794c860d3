// The start sequence and the exit, as a person meets them: the file of the command line, the
// backup question, one instance at a time, the language menu, the save question at exit, and
// the files of the program directory when they are damaged or missing.
#include "support/app_test_support.h"

#include "app/app_session.h"
#include "app/computation_options_panel.h"
#include "app/import/import_preview_dialog.h"
#include "app/grid/analysis_table_model.h"
#include "app/main_window.h"
#include "app/start_up.h"
#include "app/texts/interface_texts.h"

#include "io/data_file/data_file_writer.h"
#include "io/data_file/data_file_reader.h"

#include "engine/text_util.h"

#include <QLabel>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>
#include <QTableView>
#include <QtTest>

#include <cmath>
#include <fstream>
#include <sstream>

using vsq::app::MainWindow;
using vsq::app::StartUp;
using vsq::test::DialogAnswerer;
using vsq::test::kExample;
using vsq::test::ProgramDirectory;

namespace {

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

        // The fourth item of the Langue menu is Spanish, and says so.
        QAction* spanish = window->languageMenu()->actions().at(3);
        QCOMPARE(spanish->text(), QStringLiteral("Espagnol"));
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
        QObject::connect(&timer, &QTimer::timeout, [&] {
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
        QObject::connect(&cancel, &QTimer::timeout, [&] {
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
