/*
 * Runs PHREEQC on analyses of the session's table. offer asks which program to use, then sends the
 * rows to runConsole, to runInteractive, or to the console panel, whose "Traiter " button later
 * calls runConsole on the marked rows. runConsole builds the input, finds the program and
 * database, and runs PHREEQC on a worker thread behind a progress dialog. It then copies the
 * indices to the clipboard, shows them in a SaturationWindow made once and reused, and opens the
 * result files or says where the indices went. runInteractive writes the input into the program
 * directory and starts the program named by the location file, or opens the input in the editor.
 * Problems go through fail, which keeps the text for lastProblem() and shows it only when inform
 * is set.
 */
#include "phreeqc_exchange.h"

#include "saturation_window.h"

#include "app/app_session.h"
#include "app/dialogs/message_dialog.h"
#include "app/widgets/worker_progress.h"
#include "app/texts/interface_texts.h"

#include "io/export/phreeqc_input.h"
#include "io/export/phreeqc_run.h"
#include "io/text_file.h"

#include "platform/process/process_runner.h"
#include "platform/program_directory.h"

#include "engine/canonical_columns.h"
#include "engine/text_util.h"

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>


namespace vsq::app {

namespace fs = std::filesystem;

namespace {

// Converts a path through its narrow string() form, for dialog directories and message texts.
QString fromPath(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

} // namespace

PhreeqcExchange::PhreeqcExchange(AppSession& session, InterfaceTexts& texts, QWidget* parent)
    : QObject(parent), m_session(session), m_texts(texts), m_parent(parent)
{
    // The default inform and chooseDatabase are modal Qt dialogs on m_parent. Every caller checks
    // them for emptiness first, so clearing them silences the notices or keeps the default
    // database.
    inform = [this](const QString& title, const QString& text) {
        QMessageBox::information(m_parent, title, text);
    };
    chooseDatabase = [this](const QString& title, const QString& directory,
                            const QString& filter) {
        // An empty return, when the dialog is cancelled, leaves runConsole on the default
        // database.
        return QFileDialog::getOpenFileName(m_parent, title, directory, filter);
    };
}

PhreeqcExchange::~PhreeqcExchange() = default;

fs::path PhreeqcExchange::phreeqcProgram() const
{
    // An empty result means no program was found; runConsole then stops with the hint about the
    // location file.
    return io::findPhreeqc({}, m_session.programDirectory);
}

fs::path PhreeqcExchange::defaultDatabase() const
{
    // The program directory is searched first, then the shipped data directory, with the file name
    // matched regardless of case; the result is empty when neither holds the file.
    fs::path database =
        io::findFileIgnoringCase(m_session.programDirectory, io::kDefaultPhreeqcDatabase);
    if (database.empty())
        database = io::findFileIgnoringCase(platform::shippedDataDirectory(),
                                            io::kDefaultPhreeqcDatabase);
    return database;
}

std::vector<int> PhreeqcExchange::markedRows() const
{
    // This is read at call time, so the panel's button uses the marks as they are when it is
    // clicked, not as they were when the panel was built.
    return io::rowsMarkedForPhreeqc(m_session.document.table);
}

void PhreeqcExchange::fail(const QString& title, const QString& text)
{
    // The text is stored before informing, so lastProblem() holds it even when inform is empty.
    m_lastProblem = text;
    if (inform)
        inform(title, text);
}

void PhreeqcExchange::offer(std::optional<int> row)
{
    const engine::AnalysisTable& table = m_session.document.table;
    QString message;
    // With a row, the question names that analysis by its trimmed number and name cells; without a
    // row, it is about all analyses marked "Phreeq".
    if (row) {
        const auto cell = [&](std::string_view header) {
            return QString::fromStdString(
                std::string(engine::trimmed(table.cell(*row, table.findColumn(header)))));
        };
        message = m_texts.text(167) + cell(engine::header::number) + QStringLiteral("\n\n") +
                  cell(engine::header::name);
    } else {
        message = m_texts.text(168) + QStringLiteral("\n\n") + m_texts.text(169);
    }
    // The first button ("Phreeq") answers no, the second ("WinPhreeq") yes.
    const engine::Answer answer = MessageDialog::askOnce(
        m_texts, m_parent,
        MessageDialog::Question(m_texts.text(166), message, QStringLiteral("ON"),
                                QStringLiteral("WinPhreeq"), QStringLiteral("Phreeq")));
    // For Yes, the rows go to the interactive program. For No with a row, the console run starts
    // at once and opens the files. For No without a row, only the panel is shown, and it picks the
    // rows and the delivery itself when clicked. Any other answer does nothing.
    const std::vector<int> rows = row ? std::vector<int>{*row} : markedRows();
    if (answer == engine::Answer::Yes)
        runInteractive(rows);
    else if (answer == engine::Answer::No && row)
        runConsole(rows, Delivery::OpenFiles);
    else if (answer == engine::Answer::No)
        showConsolePanel();
}

void PhreeqcExchange::showConsolePanel()
{
    // The panel is built once as a child of m_parent. Later calls only show and raise it, so the
    // radio choice stays as the user left it.
    if (!m_panel) {
        m_panel = new QDialog(m_parent);
        m_panel->setWindowTitle(QStringLiteral("Phreeq"));
        auto* layout = new QVBoxLayout(m_panel);
        for (const char* caption :
             {"Création de trois fichiers texte", "1-fichier de sortie de Phreeqc",
              "2-fichier résumé",
              "3-fichier des indices de saturation copié dans le prresse-papier",
              "la liste des indices exportés est modifiable dans Menu[Edition/Liste ...]"})
            layout->addWidget(new QLabel(QString::fromUtf8(caption), m_panel));
        auto* clipboard = new QRadioButton(
            QStringLiteral("Indices de saturation directement copiés dans le presse-papier"),
            m_panel);
        m_openFiles = new QRadioButton(QStringLiteral("Ouverture des trois fichiers"), m_panel);
        m_openFiles->setChecked(true);
        layout->addWidget(clipboard);
        layout->addWidget(m_openFiles);
        auto* run = new QPushButton(QStringLiteral("Traiter "), m_panel);
        run->setToolTip(QStringLiteral("Seuls Ca Mg Na K Fe Mn Sr sont récupérés"));
        layout->addWidget(run);
        // The choice is read at click time. Only the file delivery hides the panel, so clipboard
        // runs can be repeated from it. runConsole refuses a click made while a run is going.
        connect(run, &QPushButton::clicked, this, [this] {
            const bool openFiles = m_openFiles->isChecked();
            runConsole(markedRows(), openFiles ? Delivery::OpenFiles : Delivery::Clipboard);
            if (openFiles)
                m_panel->hide();
        });
    }
    m_panel->show();
    m_panel->raise();
}

bool PhreeqcExchange::runConsole(const std::vector<int>& rows, Delivery delivery)
{
    // This guard stops re-entry while runWithProgress keeps the window alive: a second call
    // returns false and leaves m_lastProblem untouched.
    if (m_running)
        return false;
    m_lastProblem.clear();
    const engine::AnalysisTable& table = m_session.document.table;
    const fs::path& directory = m_session.programDirectory;
    // Nothing to run gives one of two messages: one when the table has no analysis at all, another
    // when analyses exist but none is marked.
    if (rows.empty()) {
        if (table.analysisCount() == 0)
            fail(m_texts.text(119), m_texts.text(120));
        else
            fail(m_texts.text(116), m_texts.text(117) + QStringLiteral("\n\n") + m_texts.text(118));
        return false;
    }
    io::PhreeqcInputOptions options;
    // The extra elements come from the same list file that runInteractive reads, so both kinds of
    // run write the same input for the same rows.
    options.extraElements = io::readNameList(directory / io::kPhreeqcElementsFile);
    const io::PhreeqcInput input = io::writePhreeqcInput(table, rows, options);
    // Notices from writing the input are joined one per line into a single message, with the last
    // newline trimmed; the run still goes on.
    if (!input.notices.empty() && inform) {
        QString text;
        for (const std::string& notice : input.notices)
            text += QString::fromStdString(notice) + QLatin1Char('\n');
        inform(QStringLiteral("PHREEQC"), text.trimmed());
    }

    io::PhreeqcRun run;
    run.phreeqc = phreeqcProgram();
    if (run.phreeqc.empty()) {
        fail(m_texts.text(121), m_texts.text(122) + QStringLiteral("\n\n") + m_texts.text(123) +
                                    QStringLiteral("\n\n(") +
                                    QString::fromLatin1(io::kPhreeqcLocationFile) +
                                    QStringLiteral(" : ligne 2 le répertoire, ligne 3 le nom ; "
                                                   "ou Options / Programme PHREEQC)"));
        return false;
    }
    run.database = defaultDatabase();
    // Only the file delivery asks for a database; a clipboard run always uses defaultDatabase and
    // asks nothing.
    if (delivery == Delivery::OpenFiles && chooseDatabase) {
        const QString chosen =
            chooseDatabase(QStringLiteral("Choix de la base de données thermodynamiques"),
                           fromPath(directory), QStringLiteral("Thermodynamique (*.dat)"));
        if (!chosen.isEmpty())
            run.database = chosen.toStdString();
    }
    run.directory = directory;
    run.input = input.text;
    // The solution count is the number of rows sent. The minerals come from the minerals list
    // file, and the decimal separator is the session's.
    run.solutions = static_cast<int>(rows.size());
    run.minerals = io::readNameList(directory / io::kPhreeqcMineralsFile);
    run.decimal = m_session.separator;
    run.timeLimit = timeLimit;

    // PHREEQC runs on a worker thread; the window stays alive, with Cancel.
    m_cancelled = false;
    m_running = true;
    std::optional<engine::Result<io::PhreeqcResult>> outcome;
    runWithProgress(
        m_parent, QStringLiteral("PHREEQC calcule %1 solution(s) ...").arg(rows.size()),
        m_cancelled,
        [&] {
            outcome.emplace(io::runPhreeqc(
                run, [this](std::chrono::milliseconds) { return !m_cancelled.load(); }));
        },
        &m_progress);
    m_running = false;

    // A failed run reports runPhreeqc's error message through fail and emits runFinished(false).
    if (!*outcome) {
        fail(QStringLiteral("PHREEQC"), QString::fromStdString(outcome->error().message));
        emit runFinished(false);
        return false;
    }
    const io::PhreeqcResult& result = **outcome;
    // The indices text goes to the clipboard on every success, whatever the delivery; the delivery
    // only decides between opening the files and the notice.
    copyToClipboard(QString::fromStdString(result.indicesText));
    if (!m_window)
        m_window = new SaturationWindow(m_parent);
    // For example, 2 result rows give "2 solution(s), base " plus the database's file name, then "
    // : " and the indices file; each warning is added on its own line.
    QString note = QStringLiteral("%1 solution(s), base %2 : %3 (copié dans le presse-papier)")
                       .arg(result.table.rows.size())
                       .arg(fromPath(run.database.filename()), fromPath(result.indicesFile));
    for (const std::string& warning : result.warnings)
        note += QLatin1Char('\n') + QString::fromStdString(warning);
    m_window->showTable(result.table, note);
    m_window->show();
    m_window->raise();
    // The output, summary and indices files are opened in that order; nothing is opened when
    // openInEditor is empty.
    if (delivery == Delivery::OpenFiles && openInEditor) {
        openInEditor(result.outputFile);
        openInEditor(result.summaryFile);
        openInEditor(result.indicesFile);
    } else if (delivery == Delivery::Clipboard && inform) {
        inform(QStringLiteral("PHREEQC"),
               QStringLiteral("Les indices ont été copiés dans le presse-papier"));
    }
    emit runFinished(true);
    return true;
}

void PhreeqcExchange::runInteractive(const std::vector<int>& rows)
{
    const fs::path& directory = m_session.programDirectory;
    io::PhreeqcInputOptions options;
    options.extraElements = io::readNameList(directory / io::kPhreeqcElementsFile);
    const io::PhreeqcInput input = io::writePhreeqcInput(m_session.document.table, rows, options);
    const fs::path inputFile = directory / io::kPhreeqcInputFile;
    // The input is written atomically to the fixed input file of the program directory, replacing
    // the previous one; a write error stops before any program starts.
    if (auto written = io::writeFileAtomically(inputFile, input.text); !written) {
        fail(QStringLiteral("WinPhreeq"), QString::fromStdString(written.error().message));
        return;
    }
    bool located = false;
    // located tells whether the location file named a program. If so, the user sees the command
    // line, then the program starts detached, with the input file as its only argument and its own
    // directory as the working directory.
    const fs::path program = io::programFromLocationFile(
        directory, io::kInteractivePhreeqcLocationFile, &located);
    const fs::path locationFile = directory / io::kInteractivePhreeqcLocationFile;
    if (located) {
        if (inform)
            inform(QStringLiteral("WinPhreeq"),
                   QStringLiteral(" Du fichier  <") + fromPath(locationFile) +
                       QStringLiteral("> est extrait la ligne de commande ==> \n\n  ") +
                       fromPath(program) + QStringLiteral(" \"") + fromPath(inputFile) +
                       QStringLiteral("\"  \n\n  cliquer sur OK pour continuer"));
        platform::ProcessRequest request;
        request.program = program;
        request.arguments = {inputFile.string()};
        request.workingDirectory = program.parent_path();
        const std::string problem = platform::startDetached(request);
        // An empty problem string means the program started.
        if (problem.empty())
            return;
        // A failed start keeps the reason and offers to open the location file in the editor.
        m_lastProblem = QString::fromStdString(problem);
        const engine::Answer answer = MessageDialog::askOnce(
            m_texts, m_parent,
            MessageDialog::Question(
                QStringLiteral(" Problème de lancement de WinPhreeqc "),
                QStringLiteral("le fichier <rep_nom_winphreeqc.txt> \ncontient des "
                               "renseignements erronés\n(") +
                    m_lastProblem + QStringLiteral(")\n\nVoulez-vous éditer ce fichier ? \n\n"),
                QStringLiteral("ON")));
        if (answer == engine::Answer::Yes && openInEditor)
            openInEditor(locationFile);
        return;
    }
    // PHREEQC's interactive program has no Linux build: the input goes to the text editor.
    m_lastProblem = QStringLiteral("Pas de PHREEQC interactif : ") + fromPath(inputFile) +
                    QStringLiteral(" est ouvert dans l'éditeur de texte.\n\nLe fichier ") +
                    fromPath(locationFile) +
                    QStringLiteral(" peut nommer un programme qui l'ouvre (ligne 2 : son "
                                   "répertoire, ligne 3 : son nom).");
    if (inform)
        inform(QStringLiteral("WinPhreeq"), m_lastProblem);
    if (openInEditor)
        openInEditor(inputFile);
}

} // namespace vsq::app
