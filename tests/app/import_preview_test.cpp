// The import preview: the plan shown row by row, the rows that need a decision, target and
// unit choices applied to the plan, Importer and Annuler, and the aliases saved on import.
#include "support/app_test_support.h"

#include "app/import/import_preview_dialog.h"
#include "engine/document.h"
#include "engine/species_table.h"
#include "io/headers/correspondence_file.h"
#include "io/import/import_plan.h"
#include "io/import_options.h"
#include "io/text_table/text_table_reader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using vsq::app::ImportPreviewDialog;
using vsq::io::ColumnStatus;

namespace {

// The source fields of the export below.
enum Field { kName, kCa, kMg, kNa, kK, kAlkalinity, kCl, kSo4, kOther };

// A laboratory export: its alkalinity has no basis, so it cannot be read as it stands.
const std::vector<std::string_view> kLines = {
    "#unit=mg/L",
    "Nom\tCa\tMg\tNa\tK\tAlcalinité\tCl\tSO4 (µg/L)\tDivers",
    "P1\t40\t12\t15\t3\t200\t20\t30000\tx",
    "P2\t41\t13\t16\t4\t210\t21\t31000\ty",
    "P3\t42\t14\t17\t5\t220\t22\t32000\tz",
    "P4\t43\t15\t18\t6\t230\t23\t33000\tw",
};

// Used only as the name in the plan and the summary; the lines are planned from memory, so nothing
// is read at this path.
const std::string kPath = "/labo/export.txt";

// What a correspondence file held before the import.
const std::string kCorrespondenceBefore = "' mes correspondances\r\nCa,CALCIUM\r\n";

// The plan with what it points to (the species table).
struct PlannedImport {
    // A table whose extra column "Arsenic" must appear among the targets as the table's own.
    vsq::engine::Document document{std::vector<std::string>{"Arsenic"}};
    // The plan points into this table, so the three are kept together on the heap and do not move
    // when returned.
    vsq::engine::SpeciesTable species;
    vsq::io::ImportPlan plan;
};

// If planning fails, the plan stays default-built; thePlanIsTheOneDescribed then fails on its nine
// columns.
std::unique_ptr<PlannedImport> planExport()
{
    auto planned = std::make_unique<PlannedImport>();
    auto plan = vsq::io::TextTableReader::planViews(kLines, kPath, planned->document,
                                                    vsq::io::ImportOptions{}, planned->species);
    if (plan)
        planned->plan = std::move(*plan);
    return planned;
}

ColumnStatus statusOf(const PlannedImport& planned, int field)
{
    // Dereferences column(field) without a check; the tests pass only fields 0 to 8.
    return planned.plan.column(field)->status;
}

// The user picks an item from a combo box: the index changes, then the box says which was
// activated.
void pick(QComboBox* box, const QString& text)
{
    // A text that is missing fails the check, and QVERIFY2 returns from pick, not from the test.
    const int index = box->findText(text, Qt::MatchExactly);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    // setCurrentIndex emits only currentIndexChanged; Qt emits activated only on user interaction,
    // so it is emitted by hand, even when the index does not change.
    emit box->activated(index);
}

// The user types a unit and presses Enter.
void typeUnit(QComboBox* box, const QString& text)
{
    // Selecting all first makes the typed text replace what the box shows.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
    // Return ends the edit; aUnitChoiceReadsTheAlkalinity checks that it did not accept the
    // dialog.
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
}

bool standsOut(const QTableWidget* table, int row)
{
    // A row stands out when its Status cell has a background brush; NoBrush is the default.
    return table->item(row, ImportPreviewDialog::Status)->background().style() != Qt::NoBrush;
}

QStringList itemTexts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

std::string readBytes(const std::filesystem::path& path)
{
    // Opened in binary so that the bytes compare exactly, CR LF included; a missing file gives an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

class ImportPreviewTest : public QObject {
    Q_OBJECT

private slots:
    void thePlanIsTheOneDescribed()
    {
        // The cases below rely on how the export is read without the dialog.
        const auto planned = planExport();
        // One plan column per header field: 9.
        QCOMPARE(planned->plan.columns.size(), size_t(9));
        QCOMPARE(planned->plan.nameField, int(kName));
        QCOMPARE(statusOf(*planned, kCa), ColumnStatus::Taken);
        // Alkalinity with no basis is Ambiguous; "Divers" matches nothing and is Unknown.
        QCOMPARE(statusOf(*planned, kAlkalinity), ColumnStatus::Ambiguous);
        QCOMPARE(statusOf(*planned, kOther), ColumnStatus::Unknown);
    }

    void showsEverySourceColumn()
    {
        const auto planned = planExport();
        // An empty correspondence path, so the save box stays disabled.
        ImportPreviewDialog dialog(planned->plan, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QCOMPARE(dialog.windowTitle(), QStringLiteral("Aperçu de l'importation"));
        const QString summary = dialog.summaryLabel()->text();
        QVERIFY2(summary.contains(QString::fromStdString(kPath)), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("ligne d'intitulés 2")), qPrintable(summary));
        // P1 to P4 make 4 analyses.
        QVERIFY2(summary.contains(QStringLiteral("4 analyses")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("noms : colonne 1 « Nom »")), qPrintable(summary));

        QTableWidget* table = dialog.table();
        QCOMPARE(table->rowCount(), 9);
        QCOMPARE(table->item(kAlkalinity, ImportPreviewDialog::SourceHeader)->text(),
                 QStringLiteral("Alcalinité"));
        // The first three analyses, as written.
        QCOMPARE(table->item(kCa, ImportPreviewDialog::Values)->text(),
                 QStringLiteral("40 | 41 | 42"));
        QCOMPARE(table->item(kOther, ImportPreviewDialog::Values)->text(),
                 QStringLiteral("x | y | z"));
        QCOMPARE(table->item(kCa, ImportPreviewDialog::Status)->text(), QStringLiteral("lue"));
        QCOMPARE(table->item(kOther, ImportPreviewDialog::Status)->text(),
                 QStringLiteral("inconnue"));

        QCOMPARE(dialog.targetBox(kName)->currentText(), QStringLiteral("Nom"));
        QCOMPARE(dialog.targetBox(kCa)->currentText(), QStringLiteral("Ca"));
        QCOMPARE(dialog.targetBox(kOther)->currentText(), QStringLiteral("(laissée de côté)"));
        QCOMPARE(dialog.unitBox(kSo4)->currentText(), QStringLiteral("µg/L"));
        // No unit of its own: the file's "#unit=" line gives it, shown greyed.
        QCOMPARE(dialog.unitBox(kCa)->currentText(), QString());
        QCOMPARE(dialog.unitBox(kCa)->lineEdit()->placeholderText(), QStringLiteral("(mg/L)"));
        // The alkalinity does not show the file's unit; its placeholder reads "(aucune)".
        QCOMPARE(dialog.unitBox(kAlkalinity)->lineEdit()->placeholderText(),
                 QStringLiteral("(aucune)"));
        QVERIFY(dialog.unitBox(kCa)->isEditable());
        // Fields outside 0 to 8 give no box rather than an invalid one.
        QVERIFY(dialog.targetBox(9) == nullptr);
        QVERIFY(dialog.unitBox(-1) == nullptr);

        const QStringList targets = itemTexts(dialog.targetBox(kOther));
        // The first three targets are fixed, before the table's columns.
        QCOMPARE(targets.mid(0, 3),
                 (QStringList{QStringLiteral("(laissée de côté)"), QStringLiteral("Nom"),
                              QStringLiteral("Légende")}));
        // "Nom" appears only once, even though the table may have a column of that name.
        QCOMPARE(targets.count(QStringLiteral("Nom")), 1);
        for (const char* importable : {"Ca", "HCO3", "T°C", "pH", "Date", "Arsenic"})
            QVERIFY2(targets.contains(QString::fromUtf8(importable)), importable);
        // Computed columns cannot be chosen as import targets.
        for (const char* computed : {"TDS", "Balance", "cCALC"}) // computed by the program
            QVERIFY2(!targets.contains(QString::fromUtf8(computed)), computed);
        const QStringList units = itemTexts(dialog.unitBox(kCa));
        for (const char* unit : {"mg/L", "µg/L", "meq/L", "mmol/L", "mg/L CaCO3", "mg/L HCO3",
                                 "µS/cm", "mS/cm", "°C", "‰"})
            QVERIFY2(units.contains(QString::fromUtf8(unit)), unit);

        QCOMPARE(dialog.importButton()->text(), QStringLiteral("Importer"));
        QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("Annuler"));
        QVERIFY(dialog.saveCheckBox()->text().contains(
            QString::fromUtf8(vsq::io::CorrespondenceFile::kFileName)));
        // Disabled because no correspondence file was given.
        QVERIFY(!dialog.saveCheckBox()->isEnabled()); // no file to save into
        // It fits the screen, the table scrolling.
        const QSize screen = dialog.screen()->availableGeometry().size();
        // The dialog is sized to the available screen area; the table scrolls.
        QVERIFY(dialog.frameGeometry().width() <= screen.width());
        QVERIFY(dialog.frameGeometry().height() <= screen.height());
        // The picture holds the two buttons whole.
        QVERIFY(vsq::test::shownWhole(dialog.importButton()));
        QVERIFY(vsq::test::shownWhole(dialog.cancelButton()));
        QVERIFY(vsq::test::saveScreenshot(&dialog, QStringLiteral("import_preview")));
    }

    void theAmbiguousAlkalinityStandsOutUnread()
    {
        const auto planned = planExport();
        ImportPreviewDialog dialog(planned->plan, {});
        QTableWidget* table = dialog.table();
        QVERIFY(standsOut(table, kAlkalinity));
        QCOMPARE(table->item(kAlkalinity, ImportPreviewDialog::Status)->text(),
                 QStringLiteral("ambiguë"));
        QVERIFY(!table->item(kAlkalinity, ImportPreviewDialog::Note)->text().isEmpty());
        QCOMPARE(dialog.targetBox(kAlkalinity)->currentText(), QStringLiteral("(laissée de côté)"));
        for (int field : {kName, kCa, kSo4, kOther}) // read, or not read without a doubt
            QVERIFY2(!standsOut(table, field), qPrintable(QString::number(field)));
    }

    // The unit of the alkalinity, picked from the list or typed, settles it.
    void aUnitChoiceReadsTheAlkalinity_data()
    {
        // Each row gives a unit, how it is entered, and the status, target and unit shown that
        // must follow.
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("shownUnit");
        QTest::newRow("picked as CaCO3")
            << QStringLiteral("mg/L CaCO3") << false << int(ColumnStatus::Taken)
            << QStringLiteral("HCO3") << QStringLiteral("mg/L CaCO3");
        QTest::newRow("picked as HCO3")
            << QStringLiteral("mg/L HCO3") << false << int(ColumnStatus::Taken)
            << QStringLiteral("HCO3") << QStringLiteral("mg/L HCO3");
        QTest::newRow("typed as CaCO3")
            << QStringLiteral("mg/L CaCO3") << true << int(ColumnStatus::Taken)
            << QStringLiteral("HCO3") << QStringLiteral("mg/L CaCO3");
        // An unknown typed unit makes the column Unconvertible; it stays left aside and the unit
        // box is emptied.
        QTest::newRow("typed unknown")
            << QStringLiteral("furlongs") << true << int(ColumnStatus::Unconvertible)
            << QStringLiteral("(laissée de côté)") << QString();
    }
    void aUnitChoiceReadsTheAlkalinity()
    {
        QFETCH(QString, unit);
        QFETCH(bool, typed);
        QFETCH(int, status);
        QFETCH(QString, target);
        QFETCH(QString, shownUnit);
        const auto planned = planExport();
        ImportPreviewDialog dialog(planned->plan, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QComboBox* units = dialog.unitBox(kAlkalinity);
        if (typed)
            typeUnit(units, unit);
        else
            pick(units, unit);

        // The status is read from planned, not from the dialog: the dialog changes the caller's
        // plan itself.
        QCOMPARE(int(statusOf(*planned, kAlkalinity)), status);
        QCOMPARE(dialog.targetBox(kAlkalinity)->currentText(), target);
        QCOMPARE(units->currentText(), shownUnit);
        const bool taken = status == int(ColumnStatus::Taken);
        // A row stands out exactly when the column is not Taken.
        QCOMPARE(standsOut(dialog.table(), kAlkalinity), !taken);
        QCOMPARE(dialog.table()->item(kAlkalinity, ImportPreviewDialog::Status)->text(),
                 QString::fromUtf8(vsq::io::statusLabel(ColumnStatus(status))));
        QCOMPARE(dialog.table()->item(kAlkalinity, ImportPreviewDialog::Note)->text(),
                 QString::fromStdString(planned->plan.column(kAlkalinity)->note));
        if (taken)
            QCOMPARE(planned->plan.column(kAlkalinity)->target, std::string("HCO3"));
        // Enter in the unit field chose the unit, not the import.
        QVERIFY(dialog.isVisible());
        // Still open, with the result a dialog has before it is accepted.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void choosingTheHeadersUnitAgainUndoesTheChoice()
    {
        const auto planned = planExport();
        ImportPreviewDialog dialog(planned->plan, {});
        pick(dialog.unitBox(kAlkalinity), QStringLiteral("mg/L CaCO3"));
        QCOMPARE(statusOf(*planned, kAlkalinity), ColumnStatus::Taken);
        // The header's unit returns the column to Ambiguous, and the row stands out again.
        pick(dialog.unitBox(kAlkalinity), QStringLiteral("(unité de l'intitulé)"));
        QCOMPARE(statusOf(*planned, kAlkalinity), ColumnStatus::Ambiguous);
        QVERIFY(standsOut(dialog.table(), kAlkalinity));
    }

    void leavingCaOutSkipsIt()
    {
        const auto planned = planExport();
        ImportPreviewDialog dialog(planned->plan, {});
        pick(dialog.targetBox(kCa), QStringLiteral("(laissée de côté)"));
        // Left aside by the user: Skipped, shown as "écartée", and not highlighted.
        QCOMPARE(statusOf(*planned, kCa), ColumnStatus::Skipped);
        QCOMPARE(dialog.table()->item(kCa, ImportPreviewDialog::Status)->text(),
                 QStringLiteral("écartée"));
        QCOMPARE(dialog.targetBox(kCa)->currentText(), QStringLiteral("(laissée de côté)"));
        QVERIFY(!standsOut(dialog.table(), kCa)); // the user's own decision

        // Picking the column back makes it Taken again.
        pick(dialog.targetBox(kCa), QStringLiteral("Ca"));
        QCOMPARE(statusOf(*planned, kCa), ColumnStatus::Taken);
        QCOMPARE(dialog.targetBox(kCa)->currentText(), QStringLiteral("Ca"));
    }

    // "(laissée de côté)" picked where it is already shown still becomes the user's choice.
    void leavingOutAColumnThatIsNotReadSkipsIt()
    {
        const auto planned = planExport();
        ImportPreviewDialog dialog(planned->plan, {});
        // Already at index 0, so only the hand-emitted activated signal can record the choice.
        QCOMPARE(dialog.targetBox(kAlkalinity)->currentIndex(), 0);
        pick(dialog.targetBox(kAlkalinity), QStringLiteral("(laissée de côté)"));
        QCOMPARE(statusOf(*planned, kAlkalinity), ColumnStatus::Skipped);
        QVERIFY(!standsOut(dialog.table(), kAlkalinity));
    }

    void aSecondColumnIntoCaMakesADuplicate()
    {
        const auto planned = planExport();
        ImportPreviewDialog dialog(planned->plan, {});
        // Mg sent into Ca: Mg becomes Taken with target Ca, and the former Ca column becomes the
        // Duplicate.
        pick(dialog.targetBox(kMg), QStringLiteral("Ca"));

        // The user's choice wins over the header's own reading.
        QCOMPARE(statusOf(*planned, kMg), ColumnStatus::Taken);
        QCOMPARE(planned->plan.column(kMg)->target, std::string("Ca"));
        QCOMPARE(statusOf(*planned, kCa), ColumnStatus::Duplicate);
        QVERIFY(standsOut(dialog.table(), kCa));
        QVERIFY(!standsOut(dialog.table(), kMg));
        QCOMPARE(dialog.table()->item(kCa, ImportPreviewDialog::Status)->text(),
                 QStringLiteral("doublon"));
        const QString note = dialog.table()->item(kCa, ImportPreviewDialog::Note)->text();
        // The duplicate's note names the column that took its target.
        QVERIFY2(note.contains(QStringLiteral("« Mg »")), qPrintable(note));
        QCOMPARE(dialog.targetBox(kMg)->currentText(), QStringLiteral("Ca"));
        QCOMPARE(dialog.targetBox(kCa)->currentText(), QStringLiteral("(laissée de côté)"));

        // Back to its own reading: the duplicate is read again.
        pick(dialog.targetBox(kMg), QStringLiteral("Mg"));
        QCOMPARE(statusOf(*planned, kCa), ColumnStatus::Taken);
        QCOMPARE(statusOf(*planned, kMg), ColumnStatus::Taken);
        QVERIFY(!standsOut(dialog.table(), kCa));
    }

    void onlyTargetsChosenHereBecomeAliases()
    {
        const auto planned = planExport();
        ImportPreviewDialog dialog(planned->plan, {});
        // Only the alkalinity's target is a new pairing with a table column: a unit change,
        // Skipped, Nom, Légende and the table's own Arsenic are not aliases.
        pick(dialog.unitBox(kNa), QStringLiteral("meq/L"));              // a unit only
        pick(dialog.targetBox(kK), QStringLiteral("(laissée de côté)")); // no column
        pick(dialog.targetBox(kOther), QStringLiteral("Nom"));           // found by its header
        pick(dialog.targetBox(kAlkalinity), QStringLiteral("HCO3"));
        pick(dialog.targetBox(kCl), QStringLiteral("Légende"));  // no column either
        pick(dialog.targetBox(kSo4), QStringLiteral("Arsenic")); // this table's own
        const std::vector<std::pair<std::string, std::string>> expected = {{"HCO3", "Alcalinité"}};
        QCOMPARE(dialog.chosenAliases(), expected);
        QCOMPARE(statusOf(*planned, kAlkalinity), ColumnStatus::Taken);
        // Choosing Nom for "Divers" moves the name field to field 8.
        QCOMPARE(planned->plan.nameField, int(kOther));
    }

    // Importer and Annuler through reviewImportPlan, with and without the box ticked.
    void importAndCancel_data()
    {
        // Whether the save box is ticked, whether Importer is clicked, and whether the file must
        // change.
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("import");
        QTest::addColumn<bool>("written");
        QTest::newRow("Importer, box ticked") << true << true << true;
        QTest::newRow("Importer, box not ticked") << false << true << false;
        QTest::newRow("Annuler, box ticked") << true << false << false;
    }
    void importAndCancel()
    {
        QFETCH(bool, tick);
        QFETCH(bool, import);
        QFETCH(bool, written);
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        const std::filesystem::path file = std::filesystem::path(directory.path().toStdString()) /
                                           vsq::io::CorrespondenceFile::kFileName;
        // The correspondence file exists before the import, so the save box is enabled.
        std::ofstream(file, std::ios::binary) << kCorrespondenceBefore;

        const auto planned = planExport();
        bool seen = false;
        bool saveEnabled = false;
        // The answer comes from the event loop of the modal dialog, once it is up; it always
        // closes the dialog, so that a failed check cannot leave the test waiting.
        QTimer answer;
        // With interval 0 and no single shot, the timer keeps polling until the modal dialog is
        // the active modal widget.
        answer.setInterval(0);
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<ImportPreviewDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            answer.stop();
            seen = true;
            pick(dialog->unitBox(kAlkalinity), QStringLiteral("mg/L CaCO3"));
            pick(dialog->targetBox(kAlkalinity), QStringLiteral("HCO3"));
            // SiO2 for "Divers" and HCO3 for the alkalinity are new pairings; K left aside is not.
            pick(dialog->targetBox(kOther), QStringLiteral("SiO2"));
            pick(dialog->targetBox(kK), QStringLiteral("(laissée de côté)"));
            saveEnabled = dialog->saveCheckBox()->isEnabled();
            dialog->saveCheckBox()->setChecked(tick);
            if (import)
                dialog->importButton()->click();
            else
                dialog->cancelButton()->click();
        });
        answer.start();
        // Blocks in the dialog's modal loop, where the timer answers and closes it.
        const bool imported = vsq::app::reviewImportPlan(planned->plan, file, nullptr);
        QVERIFY(seen);
        QVERIFY(saveEnabled);
        QCOMPARE(imported, import);
        // The choices are in the plan the import goes on with.
        QCOMPARE(statusOf(*planned, kAlkalinity), ColumnStatus::Taken);
        QCOMPARE(planned->plan.column(kAlkalinity)->target, std::string("HCO3"));
        QCOMPARE(statusOf(*planned, kOther), ColumnStatus::Taken);

        const std::string after = readBytes(file);
        if (!written) {
            QCOMPARE(after, kCorrespondenceBefore);
            return;
        }
        // Appended in Windows-1252 with CR LF, the former lines as they were.
        QCOMPARE(after, kCorrespondenceBefore + "HCO3,Alcalinit\xE9\r\nSiO2,Divers\r\n");
        const auto aliases = vsq::io::CorrespondenceFile::load(file);
        QVERIFY(aliases.has_value());
        QVERIFY(aliases->isAlias("HCO3", "Alcalinité"));
        QVERIFY(aliases->isAlias("SiO2", "Divers"));
        // The former line maps Ca to CALCIUM and still matches "Calcium", so the lookup ignores
        // case.
        QVERIFY(aliases->isAlias("Ca", "Calcium"));
    }

    void aFileThatCannotBeWrittenKeepsTheDialogOpen()
    {
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        const std::filesystem::path file = std::filesystem::path(directory.path().toStdString()) /
                                           "absent" / vsq::io::CorrespondenceFile::kFileName;
        const auto planned = planExport();
        ImportPreviewDialog dialog(planned->plan, file);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        pick(dialog.targetBox(kOther), QStringLiteral("SiO2"));
        dialog.saveCheckBox()->setChecked(true);
        dialog.importButton()->click();
        // A failed save keeps the dialog open and not accepted, and the error names the missing
        // folder.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.errorLabel()->isVisible());
        QVERIFY2(dialog.errorLabel()->text().contains(QStringLiteral("absent")),
                 qPrintable(dialog.errorLabel()->text()));

        // Unticked, Import accepts and closes the dialog without creating the file.
        dialog.saveCheckBox()->setChecked(false);
        dialog.importButton()->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!std::filesystem::exists(file));
    }
};

QTEST_MAIN(ImportPreviewTest)
#include "import_preview_test.moc"
