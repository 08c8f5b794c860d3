// The laboratory PRN window: its captions and defaults, the opening of a ".PRN" name from the
// open command and the recent files, "Traiter" replacing the table and asking for the export,
// input that leaves the table as it was, and the warning of a later computation or diagram.
#include "support/app_test_support.h"

#include "app/app_session.h"
#include "app/import/prn_panel.h"
#include "app/main_window.h"
#include "app/start_up.h"

#include "io/text_file.h"

#include "engine/document.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <filesystem>
#include <string>

using vsq::app::MainWindow;
using vsq::app::PrnPanel;
using vsq::app::StartUp;
using vsq::test::DialogAnswerer;
using vsq::test::ProgramDirectory;
namespace fs = std::filesystem;

namespace {

const fs::path kPrnData = VSQ_PRN_DATA;

// Started brings up one program instance in its own program directory and keeps its window, its
// PRN panel and the session's document. It also records what the panel told the user and which
// files were sent to the editor. If start fails, window, panel and document stay null, so every
// test checks panel before going on.
struct Started {
    ProgramDirectory directory;
    StartUp startUp;
    MainWindow* window = nullptr;
    PrnPanel* panel = nullptr;
    vsq::engine::Document* document = nullptr;
    QStringList said;
    std::vector<fs::path> opened;

    Started()
    {
        // A failed start returns here with the pointers still null; the tests turn that into a
        // failure with QVERIFY(started.panel) instead of dereferencing null.
        if (!startUp.start(directory.path()))
            return;
        window = startUp.mainWindow();
        window->reviewImport = nullptr;
        // openInEditor only appends the path to opened, so a test can read which files, and in
        // what order, the panel and the export window asked to open.
        window->openInEditor = [this](const fs::path& path) { opened.push_back(path); };
        window->show();
        panel = window->prnPanel();
        // The title is dropped and only the text is kept in said, which the tests compare exactly
        // or search for a message.
        panel->inform = [this](const QString&, const QString& text) { said << text; };
        // The window, panel and document pointers all come from startUp, so they are used only
        // while this Started object lives.
        document = &startUp.session()->document;
    }

    // A copy of a fixture under a ".PRN" name in the program directory.
    fs::path prn(const std::string& fixture, const std::string& name = "labo.PRN") const
    {
        const fs::path to = directory.path() / name;
        // Overwriting lets a fixture be copied again under a name already used, where copy_file
        // would otherwise fail because the target exists.
        fs::copy_file(kPrnData / fixture, to, fs::copy_options::overwrite_existing);
        return to;
    }

    // cell looks the column up by name on each call, so checks do not depend on the column order
    // the import produced.
    int analyses() const { return document->table.analysisCount(); }
    std::string cell(int row, const char* column) const
    {
        return std::string(document->table.cell(row, document->table.findColumn(column)));
    }
};

// Returns true at the first message containing part. An empty list gives false, so the negative
// check at the end of computationAndDiagramsWarnAfterAnImport also passes when no dialog was shown
// at all.
bool anyContains(const std::vector<QString>& messages, const QString& part)
{
    for (const QString& m : messages)
        if (m.contains(part))
            return true;
    return false;
}

// Start of the warning the panel writes in its notice memo and the window shows again at a later
// computation or diagram; tests match it as a substring.
const QString kWarning = QStringLiteral("fichier PRN : les colonnes d'anions");

} // namespace

class PrnPanelTest : public QObject {
    Q_OBJECT
private slots:
    void captionsAndDefaults()
    {
        Started started;
        QVERIFY(started.panel);
        PrnPanel* panel = started.panel;
        // Captions are compared character for character, so spacing inside the strings is part of
        // the check, such as the spaces around the button's "*.PRN" or the leading space of the
        // marker " x".
        QCOMPARE(panel->chooseButton()->text(), QStringLiteral("Choisir un fichier   *.PRN "));
        QCOMPARE(panel->fileLabel()->text(), QStringLiteral("fichier PRN"));
        QCOMPARE(panel->readChoice()->count(), 2);
        QCOMPARE(panel->readChoice()->currentText(),
                 QStringLiteral("échantillons seuls ( sans ET,  DIST, ?TALON )"));
        QCOMPARE(panel->calculationChoice()->count(), 3);
        QCOMPARE(panel->calculationChoice()->currentText(),
                 QStringLiteral("avec dilution ( facteur dans colonnes anions )"));
        QCOMPARE(panel->markerField()->text(), QStringLiteral(" x"));
        QCOMPARE(panel->globalFactorField()->text(), QStringLiteral("1"));
        QCOMPARE(panel->dilutionsAtEndBox()->text(), QStringLiteral("dilutions en fin de fichier"));
        QCOMPARE(panel->absorbanceBox()->text(), QStringLiteral("Absorbance (plus mg/L)"));
        QCOMPARE(panel->openInEditorBox()->text(),
                 QStringLiteral("ouvrir le PRN dans le blocknote"));
        QCOMPARE(panel->exportBox()->text(), QStringLiteral("générer presse-papier.txt"));
        QVERIFY(!panel->dilutionsAtEndBox()->isChecked());
        QVERIFY(!panel->absorbanceBox()->isChecked());
        QVERIFY(!panel->openInEditorBox()->isChecked());
        QVERIFY(panel->exportBox()->isChecked());
        QCOMPARE(panel->processButton()->text(), QStringLiteral("Traiter"));

        // No file yet: told, nothing happens.
        QSignalSpy replaced(panel, &PrnPanel::tableReplaced);
        // With no file chosen, process returns false, and said must hold that single message and
        // nothing else.
        QVERIFY(!panel->process());
        QCOMPARE(started.said, QStringList{QStringLiteral("choisir un fichier PRN...")});
        QCOMPARE(replaced.count(), 0);

        // The controls reach the import's options.
        panel->readChoice()->setCurrentIndex(1);
        panel->calculationChoice()->setCurrentIndex(2);
        panel->markerField()->setText(QStringLiteral("/d"));
        panel->globalFactorField()->setText(QStringLiteral("2.5"));
        panel->dilutionsAtEndBox()->setChecked(true);
        panel->absorbanceBox()->setChecked(true);
        vsq::io::PrnOptions options;
        QString problem;
        QVERIFY(panel->readOptions(options, problem));
        QVERIFY(options.withStandards);
        QVERIFY(options.calculation == vsq::io::PrnCalculation::MechanicalDilution);
        QCOMPARE(QString::fromStdString(options.marker), QStringLiteral("/d"));
        QCOMPARE(static_cast<double>(options.globalFactor), 2.5);
        QVERIFY(options.dilutionsAtEnd);
        QVERIFY(options.absorbance);
        // Each bad factor (zero, negative, non-numeric or empty) must make readOptions fail and
        // name the global dilution factor in problem. The same options object is reused, so only
        // the return value and problem are checked.
        for (const char* bad : {"0", "-2", "abc", ""}) {
            panel->globalFactorField()->setText(QString::fromLatin1(bad));
            QVERIFY2(!panel->readOptions(options, problem), bad);
            QVERIFY(problem.contains(QStringLiteral("facteur de dilution global")));
        }
    }

    void aPrnNameOpensThePanel()
    {
        Started started;
        QVERIFY(started.panel);
        const fs::path file = started.prn("comma_layout.prn");
        // The open command.
        started.window->chooseOpenFile = [&](const QString&, const QString&, const QString&) {
            return QString::fromStdString(file.string());
        };
        QAction* open = nullptr;
        // The action is found by its caption. If none matches, open stays null and the QVERIFY
        // below stops the test.
        for (QAction* action : started.window->fileMenu()->actions())
            if (action->text() == QStringLiteral("Ouvrir..."))
                open = action;
        QVERIFY(open);
        open->trigger();
        QVERIFY(started.panel->isVisible());
        // The label shows only the file name, while file() keeps the full path.
        QCOMPARE(started.panel->fileLabel()->text(), QStringLiteral("labo.PRN"));
        QCOMPARE(started.panel->file(), file);
        QCOMPARE(started.analyses(), 0); // nothing read before "Traiter"

        // The recent-files reopen, whatever the letter case of the name.
        started.panel->hide();
        const fs::path lower = started.prn("two_blocks.prn", "deux.prn");
        // add must return a value for the entry to be recorded; reopen(1) is then expected to
        // reach this newly added "deux.prn".
        QVERIFY(started.startUp.session()->recent.add(lower.string()).has_value());
        started.window->reopen(1);
        QVERIFY(started.panel->isVisible());
        QCOMPARE(started.panel->file(), lower);
        QCOMPARE(started.analyses(), 0);
    }

    void processReplacesTheTableAndAsksForTheExport()
    {
        Started started;
        QVERIFY(started.panel);
        PrnPanel* panel = started.panel;
        // The example file is read first so the replacement shows against a known table. modified
        // is cleared so process does not stop to ask for confirmation, which it does for a
        // modified table in badInputLeavesTheTable.
        QVERIFY(started.window->readFile(vsq::test::kExample));
        started.document->modified = false;
        QSignalSpy replaced(panel, &PrnPanel::tableReplaced);
        QSignalSpy exported(panel, &PrnPanel::exportRequested);
        panel->openInEditorBox()->setChecked(true);
        panel->showFile(started.prn("comma_layout.prn"));
        QVERIFY(panel->process());
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(exported.count(), 1);
        // The export request's first argument lists the name column followed by the metals found,
        // here Ca and K.
        QCOMPARE(exported.at(0).at(0).toStringList(),
                 (QStringList{QStringLiteral("Nom"), QStringLiteral("Ca"), QStringLiteral("K")}));
        // "ouvrir le PRN dans le blocknote", then the export window's "presse_papier.txt" of
        // "Nom" and the metals, opened in turn.
        QCOMPARE(started.opened.size(), size_t{2});
        // Entry 0 is the PRN itself, opened because openInEditorBox is checked; entry 1 is the
        // export file.
        QCOMPARE(started.opened[1].filename(), fs::path("presse_papier.txt"));
        {
            auto written = vsq::io::readFileBytes(started.opened[1]);
            QVERIFY(written.has_value());
            // rfind with position 0 is a starts-with test: the header must open the file, with
            // "[mg/L]" appended to each metal.
            QVERIFY(written->rfind("Nom\tCa[mg/L]\tK[mg/L]\n", 0) == 0);
            // The leading newline makes EAU3 begin a line rather than end another field.
            QVERIFY(written->find("\nEAU3\t12.500\t") != std::string::npos);
        }
        // The six analyses of comma_layout.prn replace the example's rows; row 2 holds EAU3 with
        // Ca at three decimals, the same text as in the export.
        QCOMPARE(started.analyses(), 6);
        QCOMPARE(started.cell(2, "Nom"), std::string("EAU3"));
        QCOMPARE(started.cell(2, "Ca"), std::string("12.500"));
        QCOMPARE(started.cell(2, "H3O+"), std::string("10"));
        // prnCompanions is set by this import and is unset again after a later readFile, and the
        // warning appears only while it is set, as the last test shows.
        QVERIFY(started.document->prnCompanions);
        QCOMPARE(panel->metalLabel()->text(), QStringLiteral("K"));
        QVERIFY(panel->noticeMemo()->toPlainText().contains(QStringLiteral("<EAU1> déjà lu")));
        QVERIFY(panel->noticeMemo()->toPlainText().contains(kWarning));
        QCOMPARE(started.window->countLabel()->text(), QStringLiteral("6"));
        QVERIFY(started.window->isWindowModified());

        // Without "générer presse-papier.txt" no export is asked.
        panel->exportBox()->setChecked(false);
        // Cleared again so the second run is not held up by the confirmation question; replaced
        // rises to 2 while exported stays at 1.
        started.document->modified = false;
        QVERIFY(panel->process());
        QCOMPARE(exported.count(), 1);
        QCOMPARE(replaced.count(), 2);
    }

    void badInputLeavesTheTable()
    {
        Started started;
        QVERIFY(started.panel);
        PrnPanel* panel = started.panel;
        QVERIFY(started.window->readFile(vsq::test::kExample));
        started.document->modified = false;
        // Row 1's name is kept so each failed case checks the table's content, not only its size.
        const std::string firstName = started.cell(1, "Nom");
        QSignalSpy replaced(panel, &PrnPanel::tableReplaced);
        struct Case {
            std::string name, bytes;
            QString message;
        };
        // Each case pairs the bytes written under a ".PRN" name with the part of the message it
        // must produce: an empty file, a line of quoted fields with no block, and 600 control
        // bytes.
        const Case cases[] = {
            {"vide.PRN", "", QStringLiteral("le fichier est vide")},
            {"sans_bloc.PRN", "\"a\",\"b\",\"c\",\"d\",\"e\"\n", QStringLiteral("aucun bloc")},
            {"binaire.PRN", std::string(300, '\x01') + std::string(300, '\x02'),
             QStringLiteral("pas un fichier texte")},
        };
        for (const Case& c : cases) {
            const fs::path path = started.directory.path() / c.name;
            QVERIFY(vsq::io::writeFileAtomically(path, c.bytes).has_value());
            // said is cleared so each case must produce exactly one message of its own.
            started.said.clear();
            panel->showFile(path);
            QVERIFY(!panel->process());
            QCOMPARE(started.said.size(), 1);
            QVERIFY2(started.said[0].contains(c.message), qPrintable(started.said[0]));
            // 30 is the example file's analysis count; it, the first name and an unset
            // prnCompanions must all survive every failure.
            QCOMPARE(started.analyses(), 30);
            QCOMPARE(started.cell(1, "Nom"), firstName);
            QVERIFY(!started.document->prnCompanions);
        }
        QCOMPARE(replaced.count(), 0);

        // A modified table is replaced only when the user says so.
        started.document->modified = true;
        QStringList asked;
        bool answer = false;
        panel->confirm = [&](const QString&, const QString& text) {
            asked << text;
            return answer;
        };
        panel->showFile(started.prn("two_blocks.prn"));
        QVERIFY(!panel->process());
        QCOMPARE(started.analyses(), 30);
        QCOMPARE(asked.size(), 1);
        // The question quotes how many unsaved analyses are at stake, 30 here.
        QVERIFY(asked[0].contains(QStringLiteral("30 analyses non enregistrées")));
        answer = true;
        QVERIFY(panel->process());
        QCOMPARE(started.analyses(), 4);
    }

    void computationAndDiagramsWarnAfterAnImport()
    {
        Started started;
        QVERIFY(started.panel);
        // Export is off so this import asks for no export window.
        started.panel->exportBox()->setChecked(false);
        started.panel->showFile(started.prn("two_blocks.prn"));
        QVERIFY(started.panel->process());
        {
            // Each DialogAnswerer is scoped to one action, so messages() holds only that action's
            // dialogs; it is given eight 'K' characters.
            DialogAnswerer answerer(std::vector<char>(8, 'K'));
            started.window->recompute();
            QVERIFY(anyContains(answerer.messages(), kWarning));
        }
        {
            DialogAnswerer answerer(std::vector<char>(8, 'K'));
            started.window->openPiper();
            QVERIFY(anyContains(answerer.messages(), kWarning));
            // backFromDiagram leaves the Piper diagram before the next file is read.
            started.window->backFromDiagram();
        }
        // Another file read in place of the table: no warning any more.
        QVERIFY(started.window->readFile(vsq::test::kExample));
        QVERIFY(!started.document->prnCompanions);
        DialogAnswerer answerer(std::vector<char>(8, 'K'));
        started.window->recompute();
        QVERIFY(!anyContains(answerer.messages(), kWarning));
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn; the moc include supplies
// Q_OBJECT's meta code for a class defined in a .cpp file.
QTEST_MAIN(PrnPanelTest)
#include "prn_panel_test.moc"
