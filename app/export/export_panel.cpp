/*
 * Builds a non-modal dialog that turns the session's analysis table into text files for
 * spreadsheets and R, runs R on them, and brings R's cluster results back into the table's groups.
 * build() creates the controls, and request() reads their current state into an
 * io::TableExportRequest that exportFor(), runR() and clustersToGroups() share. Every prompt goes
 * through the std::function members; the constructor sets defaults for five of them, and
 * openInEditor and selection are checked before each call. say() keeps the last text in
 * m_lastMessage. refreshColumns() must run before the marks and the extraction list match the
 * current table; toggle() and exportColumns() call it first.
 */
#include "export_panel.h"

#include "app/app_session.h"
#include "app/export/column_marks_grid.h"
#include "app/widgets/worker_progress.h"

#include "io/export/cluster_assignment.h"
#include "io/export/column_list_file.h"
#include "io/export/group_extraction.h"
#include "io/export/r_run.h"
#include "io/text_file.h"

#include "platform/process/process_list.h"
#include "platform/process/process_runner.h"

#include "engine/text_util.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>


namespace vsq::app {

namespace fs = std::filesystem;

namespace {

QString fromPath(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

fs::path toPath(const QString& text)
{
    return fs::path(text.toStdString());
}

// The button ids are these indexes plus one, and request() casts them to io::ExportContent, so
// this order must follow that enum's values.
const char* const kContentCaptions[] = {
    "Cellules sélectionnées   (avec la souris)",
    "Cellules sélectionnées + <n°><Nom>",
    "Colonnes <pH>..<Ca>..<SiO2><dureté><Is..>    ",
    "Tableau entier",
    "Selon le choix suivant...(cases cochées)   (préférence pour R)",
    "Modèle \"Balance.xls\" HCO3 à SiO2 avec intitulés",
    "Modèle \"Balance.xls\" HCO3 à SiO2 sans intitulés",
};

// The folder shown after the export file name, shortened as a label can hold it.
QString shortened(const QString& path)
{
    // Example: a 60-character path becomes its first 3 characters, "..." and its last 41
    // characters, 47 in all; a path of 50 characters is shown unchanged.
    if (path.size() >= 51)
        return path.left(3) + QStringLiteral("...") + path.right(41);
    return path;
}

} // namespace

// build() runs first because the hooks below and every later method use the controls it creates.
ExportPanel::ExportPanel(AppSession& session, QWidget* parent)
    : QDialog(parent), m_session(session)
{
    setWindowTitle(QStringLiteral("Export pour les tableurs et R"));
    setModal(false);
    build();
    inform = [this](const QString& title, const QString& text) {
        QMessageBox::information(this, title, text);
    };
    // Returns true only when the first button was the one clicked; closing the box any other way
    // counts as the second answer.
    confirm = [this](const QString& title, const QString& text, const QString& first,
                     const QString& second) {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, this);
        QPushButton* a = box.addButton(first, QMessageBox::AcceptRole);
        box.addButton(second, QMessageBox::RejectRole);
        box.exec();
        return box.clickedButton() == a;
    };
    chooseSaveFile = [this](const QString& title, const QString& directory, const QString& filter) {
        return QFileDialog::getSaveFileName(this, title, directory, filter);
    };
    chooseOpenFile = [this](const QString& title, const QString& directory, const QString& filter) {
        return QFileDialog::getOpenFileName(this, title, directory, filter);
    };
    chooseDirectory = [this](const QString& title, const QString& directory) {
        return QFileDialog::getExistingDirectory(this, title, directory);
    };
}

void ExportPanel::build()
{
    auto* layout = new QVBoxLayout(this);

    auto* what = new QGroupBox(QStringLiteral("Exporter"), this);
    auto* whatLayout = new QVBoxLayout(what);
    m_content = new QButtonGroup(this);
    // Ids run from 1 to 7, so that -1 from checkedId() can only mean that no button is checked.
    for (int i = 0; i < 7; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(kContentCaptions[i]), what);
        m_content->addButton(button, i + 1);
        whatLayout->addWidget(button);
    }
    m_content->button(1)->setChecked(true);
    // The standard columns are marked when chosen, so that they can then be adjusted.
    connect(m_content, &QButtonGroup::idClicked, this, [this](int id) {
        if (id != static_cast<int>(io::ExportContent::StandardColumns))
            return;
        m_marks->clearMarks();
        for (int c : io::standardExportColumns(m_session.document.table))
            m_marks->setMarked(QString::fromStdString(std::string(
                                   engine::trimmed(m_session.document.table.cell(0, c)))),
                               true);
    });
    layout->addWidget(what);

    auto* valueRow = new QHBoxLayout;
    m_value = new QComboBox(this);
    m_extractValue = new QComboBox(this);
    // Both lists hold the same captions in the same order, so each index maps to a value through
    // io::valueChoiceFromIndex.
    for (const io::ValueChoiceEntry& entry : io::kValueChoices) {
        m_value->addItem(QString::fromUtf8(entry.caption.data(), entry.caption.size()));
        m_extractValue->addItem(QString::fromUtf8(entry.caption.data(), entry.caption.size()));
    }
    valueRow->addWidget(new QLabel(QStringLiteral("Valeur des ions"), this));
    valueRow->addWidget(m_value);
    layout->addLayout(valueRow);

    m_marks = new ColumnMarksGrid(this);
    layout->addWidget(m_marks);
    auto* marksRow = new QHBoxLayout;
    auto* clear = new QPushButton(QStringLiteral("tout décocher"), this);
    connect(clear, &QPushButton::clicked, this, [this] { m_marks->clearMarks(); });
    auto* save = new QPushButton(QStringLiteral("Enregistrer  la liste des colonnes cochées"), this);
    connect(save, &QPushButton::clicked, this, [this] { saveList(); });
    auto* read = new QPushButton(QStringLiteral("Lecture de listes enregistrées"), this);
    connect(read, &QPushButton::clicked, this, [this] { readList(); });
    marksRow->addWidget(clear);
    marksRow->addWidget(save);
    marksRow->addWidget(read);
    layout->addLayout(marksRow);

    auto* folderRow = new QHBoxLayout;
    m_folderLabel = new QLabel(this);
    auto* folder = new QPushButton(QStringLiteral("..."), this);
    folder->setToolTip(QStringLiteral("Choix du répertoire de données"));
    connect(folder, &QPushButton::clicked, this, [this] { chooseFolder(); });
    folderRow->addWidget(m_folderLabel, 1);
    folderRow->addWidget(folder);
    layout->addLayout(folderRow);

    auto* exportRow = new QHBoxLayout;
    auto* spreadsheet = new QPushButton(QStringLiteral("Fichier pour les tableurs"), this);
    connect(spreadsheet, &QPushButton::clicked, this,
            [this] { exportFor(io::ExportTarget::Spreadsheet); });
    auto* forR = new QPushButton(QStringLiteral("Fichier pour R"), this);
    connect(forR, &QPushButton::clicked, this, [this] { exportFor(io::ExportTarget::R); });
    exportRow->addWidget(spreadsheet);
    exportRow->addWidget(forR);
    layout->addLayout(exportRow);

    auto* r = new QGroupBox(QStringLiteral("R"), this);
    auto* rLayout = new QGridLayout(r);
    // request() falls back to "NA" when this field is left empty.
    m_missing = new QLineEdit(QStringLiteral("NA"), r);
    rLayout->addWidget(new QLabel(QStringLiteral("valeur manquante"), r), 0, 0);
    rLayout->addWidget(m_missing, 0, 1);
    rLayout->addWidget(
        new QLabel(QStringLiteral("type de graphiques et format du fichier presse_papier.txt"), r),
        1, 0, 1, 3);
    m_rFormat = new QButtonGroup(this);
    int row = 2;
    for (const auto& format : io::kRFormats) {
        auto* button = new QRadioButton(
            QString::fromUtf8(format.caption.data(), static_cast<int>(format.caption.size())), r);
        // Each id is the format's numeric value, so checkedId() casts straight back to
        // io::RFormat; format B is checked at start.
        m_rFormat->addButton(button, static_cast<int>(format.value));
        rLayout->addWidget(button, row++, 0, 1, 3);
    }
    m_rFormat->button(static_cast<int>(io::RFormat::B))->setChecked(true);
    m_index = new QComboBox(r);
    for (const auto& index : io::kUniqueIndexes)
        m_index->addItem(
            QString::fromUtf8(index.caption.data(), static_cast<int>(index.caption.size())));
    m_joiner = new QLineEdit(QStringLiteral("_"), r);
    m_joiner->setMaximumWidth(40);
    rLayout->addWidget(new QLabel(QStringLiteral("index UNIQUE"), r), row, 0);
    rLayout->addWidget(m_index, row, 1);
    rLayout->addWidget(m_joiner, row++, 2);
    m_legendForGroup =
        new QCheckBox(QStringLiteral("Légende des Groupes à la place des n° (-> Ridges)"), r);
    m_withoutHeader = new QCheckBox(QStringLiteral("Sans intitulé de colonnes"), r);
    rLayout->addWidget(m_legendForGroup, row++, 0, 1, 3);
    rLayout->addWidget(m_withoutHeader, row++, 0, 1, 3);
    auto* runButton = new QPushButton(QStringLiteral("run R"), r);
    connect(runButton, &QPushButton::clicked, this, [this] { runR(); });
    auto* scripts = new QPushButton(QStringLiteral("scripts R "), r);
    // The list of script paths is written only when the file is missing, and a failed write is
    // ignored; the file is then opened whenever openInEditor is set.
    connect(scripts, &QPushButton::clicked, this, [this] {
        const fs::path file = m_session.programDirectory / io::kRSourcesFile;
        std::error_code ec;
        if (!fs::exists(file, ec)) {
            std::string text = "# Les scripts R de Vasquels (Rscript --vanilla SCRIPT "
                               "presse_papier.txt) :\n";
            for (const auto& format : io::kRFormats)
                text += io::findRScript(m_session.programDirectory,
                                        io::scriptOfFormat(format.value))
                            .string() +
                        "\n";
            (void)io::writeFileAtomically(file, text);
        }
        if (openInEditor)
            openInEditor(file);
    });
    auto* clusters = new QPushButton(QStringLiteral("clusters -> Groupes"), r);
    clusters->setToolTip(QStringLiteral("acp_res_clusters.txt ==> Groupes"));
    connect(clusters, &QPushButton::clicked, this, [this] { clustersToGroups(); });
    rLayout->addWidget(runButton, row, 0);
    rLayout->addWidget(scripts, row, 1);
    rLayout->addWidget(clusters, row, 2);
    layout->addWidget(r);

    auto* extraction = new QGroupBox(QStringLiteral("Extraction par groupe"), this);
    auto* extractionLayout = new QHBoxLayout(extraction);
    m_extractColumn = new QComboBox(extraction);
    m_precision = new QCheckBox(QStringLiteral("précision ->"), extraction);
    m_precision->setChecked(true);
    m_width = new QSpinBox(extraction);
    // Width may be 1 to 18 and decimals 0 to 15; they start at 5 and 2.
    m_width->setRange(1, 18);
    m_width->setValue(5);
    m_decimals = new QSpinBox(extraction);
    m_decimals->setRange(0, 15);
    m_decimals->setValue(2);
    auto* extractButton = new QPushButton(QStringLiteral("Extraire ->"), extraction);
    connect(extractButton, &QPushButton::clicked, this, [this] { extract(); });
    extractionLayout->addWidget(m_extractColumn);
    extractionLayout->addWidget(m_extractValue);
    extractionLayout->addWidget(m_precision);
    extractionLayout->addWidget(m_width);
    extractionLayout->addWidget(m_decimals);
    extractionLayout->addWidget(extractButton);
    layout->addWidget(extraction);
}

void ExportPanel::toggle()
{
    // Columns are refreshed only when the panel is shown, so a hidden panel does not follow table
    // changes until it is shown again.
    if (isVisible()) {
        hide();
        return;
    }
    refreshColumns();
    show();
    raise();
}

void ExportPanel::refreshColumns()
{
    const engine::AnalysisTable& table = m_session.document.table;
    QStringList headers;
    for (int c = 0; c < table.columnCount(); ++c)
        headers << QString::fromStdString(std::string(engine::trimmed(table.cell(0, c))));
    m_marks->setColumns(headers);
    // The chosen extraction column is kept by header text across the refresh. If it is gone, "Ca"
    // is chosen, else the first entry, because max() turns -1 into 0.
    const QString current = m_extractColumn->currentText();
    m_extractColumn->clear();
    m_extractColumn->addItems(headers);
    const int at = m_extractColumn->findText(current);
    m_extractColumn->setCurrentIndex(at >= 0 ? at : std::max(0, m_extractColumn->findText("Ca")));
    showFolder();
}

fs::path ExportPanel::exportFolder() const
{
    // An empty setting means the program directory.
    const std::string& folder = m_session.settings.clipboardDirectory;
    return folder.empty() ? m_session.programDirectory : fs::path(folder);
}

fs::path ExportPanel::exportFile() const
{
    return exportFolder() / io::kExportFileName;
}

void ExportPanel::showFolder()
{
    m_folderLabel->setText(shortened(fromPath(exportFile())));
}

void ExportPanel::chooseFolder()
{
    const QString chosen =
        chooseDirectory(QStringLiteral("Choix du répertoire de données"), fromPath(exportFolder()));
    if (chosen.isEmpty())
        return;
    m_session.settings.clipboardDirectory = chosen.toStdString();
    showFolder();
}

void ExportPanel::say(const QString& title, const QString& text)
{
    m_lastMessage = text;
    if (inform)
        inform(title, text);
}

io::TableExportRequest ExportPanel::request(io::ExportTarget target) const
{
    io::TableExportRequest r;
    r.target = target;
    // With no button checked, checkedId() is -1 and the content falls back to id 1, the first
    // caption.
    r.content = static_cast<io::ExportContent>(std::max(1, m_content->checkedId()));
    // An index with no matching value choice falls back to MgOrFirst.
    r.value = io::valueChoiceFromIndex(m_value->currentIndex()).value_or(io::ValueChoice::MgOrFirst);
    for (int c : m_marks->markedIndexes())
        r.markedColumns.push_back(c);
    // The selection is used only when the hook is set and reports a range.
    if (selection)
        if (const auto range = selection())
            r.selection = *range;
    r.decimalSeparator = m_session.separator;
    r.missing = m_missing->text().trimmed().toStdString();
    if (r.missing.empty())
        r.missing = "NA";
    // No format checked gives -1, which is clamped to 0; an index of -1 is clamped to the first
    // entry in the same way.
    r.rFormat = static_cast<io::RFormat>(std::max(0, m_rFormat->checkedId()));
    r.index.index = io::kUniqueIndexes[static_cast<size_t>(std::max(0, m_index->currentIndex()))].value;
    r.index.joiner = m_joiner->text().toStdString();
    r.legendForGroup = m_legendForGroup->isChecked();
    r.withoutHeader = m_withoutHeader->isChecked();
    return r;
}

bool ExportPanel::exportFor(io::ExportTarget target)
{
    const io::TableExportRequest r = request(target);
    auto exported = io::exportTable(m_session.document, m_session.species, r);
    if (!exported) {
        say(windowTitle(), QString::fromStdString(exported.error().message));
        return false;
    }
    // After a mark correction only its first notice is shown. The first four columns are then set
    // by header: the second is marked and the others are cleared, and any column sharing one of
    // those headers follows.
    if (exported->marksCorrected) {
        say(windowTitle(), QString::fromStdString(exported->notices.front()));
        for (int c : {0, 1, 2, 3})
            m_marks->setMarked(m_marks->columns().value(c), c == 1);
    }
    // The export folder first, then the program directory, as the user expects the file
    // somewhere rather than nowhere.
    fs::path file = exportFile();
    auto written = deliverText(file, exported->text, openInEditor);
    // The retry is skipped when the first try already used the program directory, since it would
    // only repeat the same failure.
    if (!written && file.parent_path() != m_session.programDirectory) {
        say(windowTitle(), QStringLiteral("impossible d'ouvrir <%1>\nerr=%2\ntentative avec %3")
                               .arg(fromPath(file),
                                    QString::fromStdString(written.error().message),
                                    fromPath(m_session.programDirectory / io::kExportFileName)));
        file = m_session.programDirectory / io::kExportFileName;
        written = deliverText(file, exported->text, openInEditor);
    }
    if (!written) {
        say(windowTitle(), QStringLiteral("impossible d'ouvrir <%1>\nerr=%2")
                               .arg(fromPath(file), QString::fromStdString(written.error().message)));
        return false;
    }
    // m_lastMessage is overwritten after any duplicate warning, so it ends up holding the line
    // count and the file path.
    QApplication::beep();
    if (exported->duplicates > 0)
        say(windowTitle(), QString::fromStdString(io::duplicateIndexMessage(exported->duplicates)));
    m_lastMessage = QStringLiteral("%1 lignes -> %2").arg(exported->lineCount).arg(fromPath(file));
    return true;
}

bool ExportPanel::exportColumns(const QStringList& headers)
{
    // The refresh makes the names match the current table; headers not found are skipped. Setting
    // the radio button from code does not run the standard-columns handler.
    refreshColumns();
    m_marks->clearMarks();
    for (const QString& header : headers)
        m_marks->setMarked(header, true);
    m_content->button(static_cast<int>(io::ExportContent::MarkedColumns))->setChecked(true);
    return exportFor(io::ExportTarget::Spreadsheet);
}

bool ExportPanel::extract()
{
    const engine::AnalysisTable& table = m_session.document.table;
    // The list holds the table's headers in column order.
    const int column = m_extractColumn->currentIndex();
    if (column < 0 || column >= table.columnCount())
        return false;
    io::ExtractionOptions options;
    options.column = column;
    options.choice = io::valueChoiceFromIndex(m_extractValue->currentIndex())
                         .value_or(io::ValueChoice::MgOrFirst);
    options.species = table.columnSpecies(column, m_session.species);
    options.fixedFormat = m_precision->isChecked();
    options.width = m_width->value();
    options.decimals = m_decimals->value();
    const io::ExportText extraction =
        io::groupExtraction(table, m_session.document.legend, options);

    // Beside the data files ("rep_vsq"), else in the program's directory.
    const std::string& dataFolder = m_session.settings.lastDataDirectory;
    // Example: with no data folder yet, the file is extrait2.txt in the program directory.
    const fs::path file =
        (dataFolder.empty() ? m_session.programDirectory : fs::path(dataFolder)) / "extrait2.txt";
    if (auto written = deliverText(file, extraction.text, openInEditor); !written) {
        say(windowTitle(), QString::fromStdString(written.error().message));
        return false;
    }
    // The notices follow the message, one per line, separated by carriage returns.
    QString message =
        QStringLiteral(" Résultat dans le Presse papier et dans le fichier\r") + fromPath(file);
    for (const std::string& notice : extraction.notices)
        message += QLatin1Char('\r') + QString::fromStdString(notice);
    say(windowTitle(), message);
    return true;
}

bool ExportPanel::saveList()
{
    // Example: a document named "eaux.vsq" proposes "eaux" in the program directory.
    const fs::path proposed =
        m_session.programDirectory / fs::path(m_session.document.fileName).stem();
    const QString chosen = chooseSaveFile(
        QStringLiteral("ENREGISTRER la liste des cases cochées"), fromPath(proposed),
        QStringLiteral("Fichiers Listes  (*.dls);;Tous les fichiers (*.*)"));
    if (chosen.isEmpty())
        return false;
    const fs::path file = io::withListExtension(toPath(chosen));
    io::ColumnList list;
    list.value = io::valueChoiceFromIndex(m_value->currentIndex()).value_or(io::ValueChoice::MgOrFirst);
    const QStringList headers = m_marks->columns();
    // Each column gets its header and either "x" or an empty mark, in column order, so the saved
    // list describes the whole grid.
    for (int c = 0; c < headers.size(); ++c) {
        list.headers.push_back(headers[c].toStdString());
        list.marks.push_back(m_marks->isMarked(c) ? "x" : "");
    }
    if (auto written = io::writeColumnList(file, list); !written) {
        say(windowTitle(), QString::fromStdString(written.error().message));
        return false;
    }
    // The folder is remembered only after a successful write.
    m_session.settings.lastDataDirectory = file.parent_path().string();
    say(windowTitle(), QStringLiteral("%1 a été enregistré %2 colonnes et 2 lignes...")
                           .arg(fromPath(file))
                           .arg(list.headers.size()));
    return true;
}

bool ExportPanel::readList()
{
    const QString title = QStringLiteral("LIRE la liste des cases cochées");
    const QString chosen =
        chooseOpenFile(title, fromPath(m_session.programDirectory),
                       QStringLiteral("Fichiers Listes  (*.dls);;Tous les fichiers (*.*)"));
    if (chosen.isEmpty())
        return false;
    const fs::path file = toPath(chosen);
    // The extension is checked before any reading, so a file with any other extension is rejected
    // whatever it holds.
    if (!io::hasListExtension(file)) {
        say(title, title + QStringLiteral("  impossible, mauvaise extension de fichier *.dls"));
        return false;
    }
    auto list = io::readColumnList(file);
    if (!list) {
        say(title, QString::fromStdString(list.error().message));
        return false;
    }
    // count grows once for each listed header found in the grid; a header that matches several
    // columns still adds 1, and absent headers add nothing. The value choice and the content
    // button are restored from the list as well.
    m_marks->clearMarks();
    int count = 0;
    for (const std::string& header : list->markedHeaders())
        count += m_marks->setMarked(QString::fromStdString(header), true) ? 1 : 0;
    m_value->setCurrentIndex(io::valueChoiceIndex(list->value));
    m_content->button(static_cast<int>(io::ExportContent::MarkedColumns))->setChecked(true);
    say(title, QStringLiteral("%1 cellules cochées  (x)...").arg(count));
    return true;
}

bool ExportPanel::runR()
{
    auto launcher = io::readRLauncher(m_session.programDirectory);
    if (!launcher) {
        say(QStringLiteral(" Lancement de R "), QString::fromStdString(launcher.error().message));
        return false;
    }
    // Without a launcher file, R runs the program's own script for the checked format.
    if (!launcher->present)
        return runProjectScript(request(io::ExportTarget::R).rFormat);

    const QString program = QString::fromStdString(launcher->program);
    const QString name = QFileInfo(program).completeBaseName();
    // The running-process check is repeated after the prompt, since a session may start while the
    // prompt is open.
    if (const int running = platform::countRunningProcesses(name.toStdString()); running > 0) {
        say(QStringLiteral(" Lancement de R "),
            QStringLiteral("%1  session(s) déjà en cours de %2").arg(running).arg(name));
        return false;
    }
    const QString directory = QString::fromStdString(launcher->directory);
    const QString parameters = QString::fromStdString(launcher->parameters);
    const QString text = QStringLiteral("\r%1/%2 \"%3\"  \n\r\rOu voulez-vous éditer ce fichier ? \r\r")
                             .arg(directory, program, parameters);
    const fs::path launcherFile = m_session.programDirectory / io::kRLauncherFile;
    // Choosing the second button opens the launcher file for editing and launches nothing.
    if (!confirm(QStringLiteral(" Lancement de R "), text, QStringLiteral("Lancer"),
                 QStringLiteral("Editer"))) {
        if (openInEditor)
            openInEditor(launcherFile);
        return false;
    }
    if (const int running = platform::countRunningProcesses(name.toStdString()); running > 0) {
        say(QStringLiteral(" Lancement de R "),
            QStringLiteral("%1  session déjà en cours de %2").arg(running).arg(name));
        return false;
    }
    platform::ProcessRequest start;
    fs::path programPath = toPath(program);
    // A relative program found executable in the launcher's directory is joined to it; a bare name
    // is looked up on the PATH; any other path is used as written. An empty result is reported as
    // "programme introuvable" without trying to start.
    if (programPath.is_relative() && !directory.isEmpty() &&
        platform::isExecutableFile(toPath(directory) / programPath))
        programPath = toPath(directory) / programPath;
    else if (!programPath.has_parent_path())
        programPath = platform::findOnPath(launcher->program);
    start.program = programPath;
    // splitCommand keeps quoted arguments, such as a script path with spaces, in one piece.
    for (const QString& argument : QProcess::splitCommand(parameters))
        start.arguments.push_back(argument.toStdString());
    start.workingDirectory = toPath(directory);
    const std::string problem =
        programPath.empty() ? std::string("programme introuvable") : platform::startDetached(start);
    if (problem.empty())
        return true;
    if (confirm(QStringLiteral(" Problème de lancement de R "),
                QStringLiteral("le fichier <rep_nom_R_script.txt> \n\rcontient des renseignements "
                               "erronés (lignes 4 à 6 : répertoire, programme, paramètres)\r\r%1\r\r"
                               "Voulez-vous éditer ce fichier ? \r\r")
                    .arg(QString::fromStdString(problem)),
                QStringLiteral("Oui"), QStringLiteral("Non")) &&
        openInEditor)
        openInEditor(launcherFile);
    return false;
}

bool ExportPanel::runProjectScript(io::RFormat format)
{
    const QString title = QStringLiteral("R");
    io::RScriptRun run;
    run.rscript = io::findRscript();
    run.script = io::findRScript(m_session.programDirectory, io::scriptOfFormat(format));
    run.dataFile = exportFile();
    run.timeLimit = rTimeLimit;
    std::error_code ec;
    // Every format needs the data file written first by "Fichier pour R".
    if (!fs::is_regular_file(run.dataFile, ec)) {
        say(title, QStringLiteral("Exportez d'abord le tableau avec « Fichier pour R » : <%1> "
                                  "n'existe pas.")
                       .arg(fromPath(run.dataFile)));
        return false;
    }
    // Format B is started detached and never waited for, so there is no progress window and no
    // time limit.
    if (format == io::RFormat::B) {
        // The Shiny application is interactive: it is served on this computer and opened in
        // the browser, and left running.
        if (run.rscript.empty() || run.script.empty()) {
            say(title, QStringLiteral("R (Rscript) ou le script %1 est introuvable")
                           .arg(QString::fromUtf8(io::scriptOfFormat(format).data())));
            return false;
        }
        platform::ProcessRequest start;
        start.program = run.rscript;
        start.arguments = {"--vanilla", run.script.string(), run.dataFile.string()};
        start.workingDirectory = exportFolder();
        const std::string problem = platform::startDetached(start);
        if (!problem.empty()) {
            say(title, QString::fromStdString(problem));
            return false;
        }
        m_lastMessage = QStringLiteral("Shiny démarré");
        return true;
    }

    // The flag is reset before each run; the callback returns false once the progress window sets
    // it. outcome is filled inside the job and read only after runWithProgress returns.
    m_cancelled = false;
    std::optional<engine::Result<std::string>> outcome;
    runWithProgress(
        this,
        QStringLiteral("R exécute %1 ...").arg(QString::fromUtf8(io::scriptOfFormat(format).data())),
        m_cancelled, [&] {
            outcome.emplace(io::runRScript(
                run, [this](std::chrono::milliseconds) { return !m_cancelled.load(); }));
        });
    if (!*outcome) {
        say(title, QString::fromStdString(outcome->error().message));
        return false;
    }
    QString text = QString::fromStdString(**outcome).trimmed();
    // Only format A gets the hint, since its results are the ones clustersToGroups() reads back.
    if (format == io::RFormat::A)
        text += QStringLiteral("\n« clusters -> Groupes » ramène les clusters dans les groupes.");
    say(title, text);
    return true;
}

bool ExportPanel::clustersToGroups()
{
    const QString title = QStringLiteral("Ré-affectation des Groupes en fonction des Clusters");
    const fs::path file = exportFolder() / io::kClusterFileName;
    // A missing cluster file stops here, before any prompt, and the document stays as it is.
    auto bytes = io::readFileBytes(file);
    if (!bytes) {
        // Nothing to bring back: the groups and legends stay as they are.
        say(title, QStringLiteral("<%1> n'existe pas : lancez d'abord l'ACP (format a-, « run R »)."
                                  " Groupes inchangés.")
                       .arg(fromPath(file)));
        return false;
    }
    if (!confirm(title,
                 QStringLiteral(" à partir du fichier     acp_res_clusters.txt sous R\r\r   dans   %1")
                     .arg(fromPath(exportFolder())),
                 QStringLiteral("Oui"), QStringLiteral("Non")))
        return false;
    auto lines = io::readClusterLines(*bytes, file.string());
    if (!lines) {
        say(title, QString::fromStdString(lines.error().message));
        return false;
    }
    // Answering yes keeps the current group numbers in the named column, so both sortings can be
    // compared.
    const bool keep = confirm(
        title,
        QStringLiteral("stocker le n° des Groupes existant dans la colonne \"%1\" ?\n\n Ceci permet "
                       "la comparaison des deux tris, Groupes<>Clusters\n\n (à ne faire qu'une "
                       "seule fois lors d'essais successifs) \n")
            .arg(QString::fromUtf8(io::kGroupBeforeClusters.data(),
                                   static_cast<int>(io::kGroupBeforeClusters.size()))),
        QStringLiteral("Oui"), QStringLiteral("Non"));
    // The same unique index settings as the R export are used, so the cluster lines are matched
    // with the rows they came from.
    auto done = io::assignClusters(m_session.document, *lines, request(io::ExportTarget::R).index,
                                   keep);
    if (!done) {
        say(title, QString::fromStdString(done.error().message));
        return false;
    }
    // The table may have gained a column, so listeners are told first and the headers are then
    // read again.
    emit tableChanged();
    refreshColumns();
    QString text = QString::fromStdString(done->message);
    if (done->byPosition)
        text += QStringLiteral("\n(les index ne correspondent pas tous : affectés dans l'ordre des "
                               "lignes ; %1 index inconnus)")
                    .arg(done->unmatched.size());
    say(title, text);
    return true;
}

void ExportPanel::editRLauncher()
{
    const fs::path file = m_session.programDirectory / io::kRLauncherFile;
    say(QStringLiteral("Répertoire de R et scripts"),
        QStringLiteral("  le fichier <rep_nom_R_script.txt>\r  présent dans le répertoire %1\r"
                       "devrait contenir le répertoire de travail en 4ème ligne\r"
                       "                 le nom de l'exécutable (R, Rscript) en 5ème ligne\r"
                       "   et ses paramètres (le script et ses arguments) en 6ème ligne\r"
                       "  sans ce fichier, « run R » lance le script de Vasquels du format "
                       "choisi avec Rscript")
            .arg(fromPath(m_session.programDirectory)));
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        const fs::path script = io::findRScript(m_session.programDirectory, "acp_hcpc.R");
        const std::string text = "' lanceur de R : lignes 4 (répertoire), 5 (programme), 6 "
                                 "(paramètres)\n'\n'\n" +
                                 exportFolder().string() + "\nRscript\n--vanilla \"" +
                                 script.string() + "\" presse_papier.txt\n";
        (void)io::writeFileAtomically(file, text);
    }
    if (openInEditor)
        openInEditor(file);
}

} // namespace vsq::app
