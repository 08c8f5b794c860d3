/*
 * Lets the user name the console PHREEQC, try it, and save it. The "..." button fills the field.
 * Test runs the field's program on kTestSolution in a fresh temporary directory with the database
 * given at construction, and reports in m_result. Enregistrer calls save, which writes the
 * location file in the program directory; the dialog closes only when that write worked. Both test
 * and save read the trimmed field afresh, so nothing is kept between them.
 */
#include "phreeqc_settings_dialog.h"

#include "io/export/phreeqc_run.h"
#include "io/text_file.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <unistd.h>

namespace vsq::app {

namespace fs = std::filesystem;

namespace {

// A calcite-saturated water of a karst spring: every line PHREEQC needs, nothing optional.
constexpr const char* kTestSolution = "SOLUTION      1  Test\r\n"
                                      "    temp      12\r\n"
                                      "    pH        7.3\r\n"
                                      "    units     mg/l\r\n"
                                      "    Alkalinity 300 as HCO3\r\n"
                                      "    Ca        100\r\n"
                                      "    Mg        6\r\n"
                                      "    Na        5\r\n"
                                      "    Cl        10\r\n"
                                      "    S(6)      15 as SO4\r\n";

} // namespace

// The test database is fixed for the dialog's life and shown in a label; only the program field
// can change.
PhreeqcSettingsDialog::PhreeqcSettingsDialog(const fs::path& programDirectory,
                                             const fs::path& current, const fs::path& database,
                                             QWidget* parent)
    : QDialog(parent), m_directory(programDirectory), m_database(database)
{
    setWindowTitle(QStringLiteral("Programme PHREEQC"));
    m_program = new QLineEdit(QString::fromStdString(current.string()), this);
    m_program->setMinimumWidth(420);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    connect(browse, &QPushButton::clicked, this, [this] {
        // The file dialog starts from the field's current text; a cancelled dialog leaves the
        // field as it was.
        const QString chosen = QFileDialog::getOpenFileName(
            this, QStringLiteral("PHREEQC en console"), m_program->text());
        if (!chosen.isEmpty())
            m_program->setText(chosen);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(m_program);
    row->addWidget(browse);
    m_result = new QLabel(this);
    m_result->setWordWrap(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Enregistrer"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::RejectRole);
    QPushButton* testButton =
        buttons->addButton(QStringLiteral("Test"), QDialogButtonBox::ActionRole);
    connect(testButton, &QPushButton::clicked, this, [this] { test(); });
    // accept() runs only when save succeeds; on a write error the dialog stays open, with the
    // message in m_result.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (save())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Le programme PHREEQC en console (il n'est pas fourni avec Vasquels) :"),
        this));
    layout->addLayout(row);
    layout->addWidget(new QLabel(QStringLiteral("Base de données du test : ") +
                                     QString::fromStdString(m_database.string()),
                                 this));
    layout->addWidget(m_result);
    layout->addWidget(buttons);
}

bool PhreeqcSettingsDialog::test()
{
    const fs::path program = m_program->text().trimmed().toStdString();
    std::error_code ec;
    // mkdtemp replaces the trailing six X's inside scratch's own buffer, so scratch names the
    // created directory afterwards.
    std::string scratch = (fs::temp_directory_path(ec) / "vasquels-phreeqc-test-XXXXXX").string();
    if (!::mkdtemp(scratch.data())) {
        m_result->setText(QStringLiteral("Impossible de créer un répertoire temporaire."));
        return false;
    }
    io::PhreeqcRun run;
    run.phreeqc = program;
    run.database = m_database;
    run.directory = scratch;
    run.input = kTestSolution;
    run.solutions = 1;
    // indices[1] and indices[2], read below, are shown as calcite and gypsum, in the order of this
    // list.
    run.minerals = {"Calcite", "Gypsum"};
    // The run has a 30 s limit and no cancel callback, and it runs on the GUI thread under a wait
    // cursor, so the dialog is blocked until it ends.
    run.timeLimit = std::chrono::seconds(30);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto result = io::runPhreeqc(run);
    QGuiApplication::restoreOverrideCursor();
    // The scratch directory is removed whether or not the run worked; removal errors are ignored
    // through ec.
    fs::remove_all(scratch, ec);
    if (!result) {
        m_result->setText(QStringLiteral("Échec : ") +
                          QString::fromStdString(result.error().message));
        return false;
    }
    const auto& indices = result->table.rows.front();
    m_result->setText(QStringLiteral("PHREEQC fonctionne : indice de saturation de la calcite %1, "
                                     "du gypse %2.")
                          .arg(QString::fromStdString(indices[1]),
                               QString::fromStdString(indices[2])));
    return true;
}

bool PhreeqcSettingsDialog::save()
{
    const fs::path program = m_program->text().trimmed().toStdString();
    // The file has three lines: a heading, the directory, and the file name.
    // "/opt/phreeqc/bin/phreeqc" gives "/opt/phreeqc/bin" and "phreeqc", and an empty field writes
    // two empty lines.
    const auto written = io::writeTextLines(
        m_directory / io::kPhreeqcLocationFile,
        {"PHREEQC en console : ligne 2 son répertoire, ligne 3 son nom",
         program.parent_path().string(), program.filename().string()});
    if (!written) {
        m_result->setText(QString::fromStdString(written.error().message));
        return false;
    }
    return true;
}

} // namespace vsq::app
