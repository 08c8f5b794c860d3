// The group statistics window: its defaults, the marks it reads, the file it writes into the
// data folder (or the program folder), the clipboard equal to the file, the editor opened, the
// closing message, and a folder that cannot be written.
#include "support/app_test_support.h"

#include "app/app_session.h"
#include "app/export/column_marks_grid.h"
#include "app/export/statistics_panel.h"
#include "app/main_window.h"
#include "app/start_up.h"

#include "io/text_file.h"

#include "engine/document.h"

#include <QAction>
#include <QCheckBox>
#include <QMenuBar>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <string>
#include <vector>

using vsq::app::StatisticsPanel;

namespace {

// Three analyses: two in group 1 ("Source"), one in group 2 without legend.
vsq::engine::Document smallDocument()
{
    // Row 0 holds the column headers (the marks grid shows cell(0, n) as its header text), so four
    // rows leave rows 1 to 3 for the three analyses.
    vsq::engine::Document document;
    vsq::engine::AnalysisTable& table = document.table;
    table.setRowCount(4);
    table.setAnalysisCount(3);
    // Columns are looked up by their header text, not by fixed indices.
    const int group = table.findColumn("Groupe");
    const int ca = table.findColumn("Ca");
    const int mg = table.findColumn("Mg");
    // Worked example: group 1 has Ca 1 and 3, so the mean is 2.00 and the population deviation is
    // 1.00. Its Mg is 4 and "n.d."; the text is skipped, which leaves mean 4.00 and deviation
    // 0.00, and it is counted as the one ignored value. Group 2 is a single analysis, so both of
    // its deviations are 0.00.
    const char* const rows[][3] = {{"1", "1", "4"}, {"1", "3", "n.d."}, {"2", "2", "6"}};
    for (int row = 1; row <= 3; ++row) {
        table.setCell(row, group, rows[row - 1][0]);
        table.setCell(row, ca, rows[row - 1][1]);
        table.setCell(row, mg, rows[row - 1][2]);
    }
    // Only group 1 gets a legend, so its row reads "Source" while group 2 falls back to
    // "Groupe-2".
    document.legend[1][1] = "Source";
    // The file name appears in the title line of the written result.
    document.fileName = "eaux.vsq";
    return document;
}

// A missing or unreadable file gives an empty string, so a check fails on the comparison instead
// of reading an empty optional.
std::string fileText(const std::filesystem::path& path)
{
    auto bytes = vsq::io::readFileBytes(path);
    return bytes ? *bytes : std::string();
}

} // namespace

class StatisticsPanelTest : public QObject {
    Q_OBJECT

private:
    // Members are initialised in declaration order, so both temporary folders and dataDirectory
    // exist before the panel is built from them.
    struct Fixture {
        vsq::engine::Document document = smallDocument();
        QTemporaryDir data;
        QTemporaryDir program;
        std::string dataDirectory;
        // These record what the panel hands to the editor and message callbacks, so nothing real
        // is opened or shown.
        std::vector<std::filesystem::path> opened;
        QStringList messages;
        StatisticsPanel panel;

        // The panel reads the data folder through the lambda at each call, so a test can change
        // dataDirectory after construction and the panel sees it.
        Fixture()
            : dataDirectory(data.path().toStdString()),
              panel(
                  document, [this] { return dataDirectory; }, program.path().toStdString(),
                  [this](const std::filesystem::path& path) { opened.push_back(path); })
        {
            panel.inform = [this](const QString& text) { messages << text; };
        }
    };

private slots:
    // Checks the defaults: per group, mean and deviation, precision on, width 5 and 2 decimals.
    void defaults()
    {
        Fixture f;
        f.panel.showPanel();
        QVERIFY(f.panel.isVisible());
        QVERIFY(f.panel.perGroupButton()->isChecked());
        QVERIFY(f.panel.meanDeviationButton()->isChecked());
        QVERIFY(f.panel.precisionBox()->isChecked());
        QCOMPARE(f.panel.widthField()->value(), 5);
        QCOMPARE(f.panel.decimalsField()->value(), 2);
        // The marks grid has one column per table column, titled like the header row.
        QCOMPARE(f.panel.marks()->columnCount(), f.document.table.columnCount());
        QCOMPARE(f.panel.marks()->horizontalHeaderItem(28)->text(),
                 QString::fromStdString(std::string(f.document.table.cell(0, 28))));
        QCOMPARE(f.panel.calculateButton()->text(), QString("Calcul ->"));
        QVERIFY(vsq::test::saveScreenshot(&f.panel, "statistics_panel"));
    }

    void calculationWritesTheFileAndTheClipboard()
    {
        Fixture f;
        f.panel.showPanel();
        QVERIFY(f.panel.marks()->setMarked("Ca", true));
        QVERIFY(f.panel.marks()->setMarked("Mg", true));
        // A real click is used so the button's signal path is exercised, not just calculate().
        QTest::mouseClick(f.panel.calculateButton(), Qt::LeftButton);

        const std::filesystem::path file = f.data.path().toStdString() + "/extrait.txt";
        const std::string text = fileText(file);
        // Each line ends in "\r\n". Values fill the width of 5 with 2 decimals ("  2.00"), and
        // each deviation is followed by a space.
        QCOMPARE(QString::fromStdString(text),
                 QString("   Moyenne-écart type par Groupe     eaux.vsq"
                         "   (écart type de la population : division par n)\r\n"
                         "   n°\tGroupe       \tnb\tCa\t\t\tMg\r\n"
                         "1     \tSource\t2\t  2.00\t-\t  1.00 \t  4.00\t-\t  0.00 \r\n"
                         "2     \tGroupe-2\t1\t  2.00\t-\t  0.00 \t  6.00\t-\t  0.00 \r\n"));
        // The clipboard must hold exactly the same text as the file.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(text));
        QCOMPARE(f.opened, std::vector<std::filesystem::path>{file});
        // A successful calculation hides the panel and sends one message naming the file and the
        // count of skipped values with their columns.
        QVERIFY(!f.panel.isVisible());
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages[0], QString(" Résultat dans le Presse papier et dans le fichier\r") +
                                    QString::fromStdString(file.string()) +
                                    QString("\r1 valeur non numérique ignorée (colonnes Mg)"));
    }

    void allAnalysesMinMaxWithoutPrecisionInTheProgramFolder()
    {
        Fixture f;
        // With the data folder empty, the file goes to the program folder instead.
        f.dataDirectory.clear(); // no "rep_vsq" yet
        f.panel.showPanel();
        QVERIFY(f.panel.marks()->setMarked("Ca", true));
        f.panel.allAnalysesButton()->setChecked(true);
        f.panel.minMaxButton()->setChecked(true);
        // Without precision, the min and max print as bare numbers: Ca over all three analyses
        // gives 1 and 3.
        f.panel.precisionBox()->setChecked(false);
        QVERIFY(f.panel.calculate());

        const std::filesystem::path file = f.program.path().toStdString() + "/extrait.txt";
        QCOMPARE(QString::fromStdString(fileText(file)),
                 QString("   MIN-MAX pour l'ensemble des échantillons de eaux.vsq\r\n"
                         "\r\n"
                         "3\téchantillons\r\n"
                         "\tCa\r\n"
                         "\t1\t-\t3\r\n"));
        // The fallback writes only to the program folder.
        QVERIFY(!std::filesystem::exists(f.data.path().toStdString() + "/extrait.txt"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(fileText(file)));
    }

    // Marks are kept by header name across hide and show, and the clear button empties them.
    void marksFollowTheirHeadersAndClear()
    {
        Fixture f;
        f.panel.showPanel();
        QVERIFY(f.panel.marks()->setMarked("Mg", true));
        f.panel.hide();
        f.panel.showPanel();
        QCOMPARE(f.panel.marks()->marks(), QStringList{"Mg"});
        QTest::mouseClick(f.panel.clearButton(), Qt::LeftButton);
        QVERIFY(f.panel.marks()->marks().isEmpty());
    }

    void anUnwritableFolderIsSaidAndTheClipboardKept()
    {
        Fixture f;
        // The subfolders do not exist, so the file cannot be created there.
        f.dataDirectory = f.data.path().toStdString() + "/missing/folder";
        // A known clipboard text shows that a failed write leaves the clipboard alone.
        QGuiApplication::clipboard()->setText("avant");
        f.panel.showPanel();
        QVERIFY(f.panel.marks()->setMarked("Ca", true));
        // On failure, calculate returns false, opens no editor and leaves the panel shown. Its
        // single message names the file.
        QVERIFY(!f.panel.calculate());
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("avant"));
        QVERIFY(f.opened.empty());
        QVERIFY(f.panel.isVisible());
        QCOMPARE(f.messages.size(), 1);
        QVERIFY2(f.messages[0].contains("extrait.txt"), qPrintable(f.messages[0]));
    }

    void theMainWindowOpensItOnItsDocument()
    {
        vsq::test::ProgramDirectory directory;
        vsq::app::StartUp startUp;
        QVERIFY(startUp.start(directory.path()));
        vsq::app::MainWindow* window = startUp.mainWindow();
        startUp.processCommandLine(QString::fromStdString(vsq::test::kExample.string()));
        std::vector<std::filesystem::path> opened;
        window->openInEditor = [&](const std::filesystem::path& path) { opened.push_back(path); };
        QTemporaryDir data;
        // Pointing the session's last data folder at a temporary folder keeps the output out of
        // the program folder.
        startUp.session()->settings.lastDataDirectory = data.path().toStdString();

        QAction* item = nullptr;
        // The menu item is found by its visible text among all of the menu bar's actions.
        for (QAction* action : window->menuBar()->findChildren<QAction*>())
            if (action->text() == "Statistiques par groupe (mini-maxi, moyenne-écart type)...")
                item = action;
        QVERIFY(item != nullptr);
        item->trigger();
        auto* panel = window->findChild<StatisticsPanel*>();
        QVERIFY(panel != nullptr);
        QVERIFY(panel->isVisible());
        const vsq::engine::AnalysisTable& table = startUp.session()->document.table;
        QCOMPARE(panel->marks()->columnCount(), table.columnCount());
        // A second trigger reuses the panel rather than creating another child.
        item->trigger(); // the same window again
        QCOMPARE(window->findChildren<StatisticsPanel*>().size(), 1);

        QStringList messages;
        panel->inform = [&](const QString& text) { messages << text; };
        QVERIFY(panel->marks()->setMarked("TDS", true));
        QVERIFY(panel->calculate());
        const std::filesystem::path file = data.path().toStdString() + "/extrait.txt";
        QCOMPARE(opened, std::vector<std::filesystem::path>{file});
        const QString text = QString::fromStdString(fileText(file));
        // In the example, group 7 ("Source") has one analysis with TDS 5351, so its deviation is
        // 0.00.
        QVERIFY2(text.contains("\r\n7     \tSource\t1\t5351.00\t-\t  0.00 \r\n"), qPrintable(text));
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QCOMPARE(messages.size(), 1);
    }
};

// QTEST_MAIN builds the application and runs each private slot in turn. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(StatisticsPanelTest)
#include "statistics_panel_test.moc"
