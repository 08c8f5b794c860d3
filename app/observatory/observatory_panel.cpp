/*
 * Drives a non-modal window that turns the session's analysis table into delivery files. Showing
 * the panel reads the settings file of the program directory into the line edits; typing, picking
 * a directory or picking a workbook marks them modified and reveals the resave button.
 * useFormatting checks the time columns, finds and reads the formatting workbook, saves the
 * fields, and fills the parameter grid, memo and count labels, keeping the result in m_formatting.
 * process needs that formatting, loading it first when absent, then plans the export, refuses
 * values that would break a line, asks the plan's questions and writes the files. Dialog and
 * editor hooks are function members, checked before each use.
 */
#include "observatory_panel.h"

#include "app/app_session.h"
#include "app/dialogs/message_dialog.h"
#include "app/export/text_delivery.h"
#include "app/texts/qt_text.h"

#include "io/export/observatory_export.h"
#include "io/export/observatory_questions.h"

#include "engine/analysis_table.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <system_error>

namespace vsq::app {

namespace {

namespace fs = std::filesystem;

// Used as the window title and as the title of every message and question raised through tell and
// ask.
const QString kTitle = QStringLiteral("Export BDH+");
// Shared by the open dialog of chooseWorkbook and the save dialog that copies a workbook under a
// new name.
const QString kWorkbookFilter =
    QStringLiteral("Fichiers Excel (*.xls *.xlsx *.xlsm *.ods);;Tous les fichiers (*)");

// Widths of the parameter grid's columns, pixels: the column, the parameter, two short fields,
// then the wider texts.
constexpr std::array<int, 7> kColumnWidths = {120, 120, 50, 50, 250, 100, 220};

// Both conversions go through std::string, which Qt reads and writes as UTF-8.
QString fromPath(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

fs::path toPath(const QString& text)
{
    return fs::path(text.toStdString());
}

// Groups of three digits separated by spaces ("1 234 567").
std::string grouped(long long value)
{
    // The digits come from the magnitude and the sign is added last, so spaces fall only between
    // digits: -1234 gives "1234", then "1 234", then "-1 234".
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A space goes before digit i when the digits left, n - i, are a multiple of three; for n
        // = 7 that is i = 1 and i = 4.
        if (i > 0 && (n - i) % 3 == 0)
            out += ' ';
        out += digits[static_cast<size_t>(i)];
    }
    return value < 0 ? "-" + out : out;
}

} // namespace

// Qt::Window makes the dialog its own top-level window; the hooks are set before buildLayout so
// every button connected there finds them in place.
ObservatoryPanel::ObservatoryPanel(AppSession& session, const InterfaceTexts& texts,
                                   QWidget* parent)
    : QDialog(parent, Qt::Window), m_session(session), m_texts(texts)
{
    setWindowTitle(kTitle);
    // Non-modal, so the main window stays usable; toggle hides and shows the same instance.
    setModal(false);
    inform = [this](const QString& title, const QString& text) {
        QMessageBox::information(this, title, text);
    };
    chooseOpenFile = [this](const QString& title, const QString& directory, const QString& filter) {
        return QFileDialog::getOpenFileName(this, title, directory, filter);
    };
    chooseSaveFile = [this](const QString& title, const QString& directory, const QString& filter) {
        return QFileDialog::getSaveFileName(this, title, directory, filter);
    };
    chooseDirectory = [this](const QString& title, const QString& directory) {
        return QFileDialog::getExistingDirectory(this, title, directory);
    };
    // Gives the workbook reader the program directory; useFormatting falls back to a default
    // WorkbookChoice when this hook is cleared.
    workbookChoice = [this] {
        io::WorkbookChoice choice;
        choice.programDirectory = m_session.programDirectory;
        return choice;
    };
    buildLayout();
}

void ObservatoryPanel::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    m_source = new QLabel(this);
    layout->addWidget(m_source);

    auto* fields = new QGridLayout;
    // Label and edit i pair with entry i of kObservatorySettingsKeys, as in showFields and
    // settingsFromFields, so the order of both arrays decides which setting each edit holds.
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const int line = static_cast<int>(i);
        fields->addWidget(new QLabel(qtText(io::kObservatorySettingsKeys[i].key), this), line, 0);
        m_fields[i] = new QLineEdit(this);
        fields->addWidget(m_fields[i], line, 1);
        // textEdited fires only on user typing, not on setText, so loading values in showFields
        // does not mark the fields modified.
        connect(m_fields[i], &QLineEdit::textEdited, this, [this] { markModified(); });
    }
    m_choose = new QPushButton(QStringLiteral("choisir un autre fichier ...=>"), this);
    m_edit = new QPushButton(QStringLiteral("<= Editer"), this);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    // The choose and edit buttons sit beside field 0, the workbook name read by workbookPath;
    // browse sits beside field 2, the output directory set by browseOutputDirectory.
    fields->addWidget(m_choose, 0, 2);
    fields->addWidget(m_edit, 0, 3);
    fields->addWidget(m_browse, 2, 2);
    layout->addLayout(fields);

    m_directory = new QLabel(this);
    m_outputNames = new QLabel(this);
    layout->addWidget(m_directory);
    layout->addWidget(m_outputNames);

    auto* buttons = new QHBoxLayout;
    m_resave = new QPushButton(QStringLiteral("réenregistrer ces 6 champs  =>"), this);
    // Stays hidden until markModified shows it, and is hidden again after a successful save or a
    // new showPanel.
    m_resave->hide();
    m_save = new QPushButton(QStringLiteral("zozUzodi.ini : enregistrer ces 6 champs  => "), this);
    m_use = new QPushButton(QStringLiteral("<=  1- utiliser ce Formatage"), this);
    m_process = new QPushButton(QStringLiteral("2- traiter les données"), this);
    m_close = new QPushButton(QStringLiteral("Fermer"), this);
    for (QPushButton* button : {m_resave, m_save, m_use, m_process, m_close})
        buttons->addWidget(button);
    layout->addLayout(buttons);

    m_count = new QLabel(QStringLiteral(" N = nECH * nCOL"), this);
    m_chemicalHeader = new QLabel(this);
    m_stations = new QLabel(this);
    m_progress = new QLabel(this);
    m_warning = new QLabel(this);
    m_chemicalHeader->setWordWrap(true);
    for (QLabel* label : {m_count, m_chemicalHeader, m_stations, m_progress, m_warning})
        layout->addWidget(label);

    auto* lists = new QHBoxLayout;
    m_grid = new QTableWidget(this);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_memo = new QPlainTextEdit(this);
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    lists->addWidget(m_grid, 3);
    lists->addWidget(m_memo, 2);
    layout->addLayout(lists, 1);
    // Starts with the seven sized, empty columns that useFormatting later replaces.
    clearGrid();
    resize(1100, 700);

    connect(m_resave, &QPushButton::clicked, this, [this] { saveSettings(true); });
    // Forcing the flag lets this button save even without edits, still after the confirmation that
    // saveSettings(true) asks for.
    connect(m_save, &QPushButton::clicked, this, [this] {
        m_modified = true;
        saveSettings(true);
    });
    connect(m_browse, &QPushButton::clicked, this, [this] { browseOutputDirectory(); });
    connect(m_choose, &QPushButton::clicked, this, [this] { chooseWorkbook(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { editWorkbook(); });
    connect(m_use, &QPushButton::clicked, this, [this] { useFormatting(); });
    connect(m_process, &QPushButton::clicked, this, [this] { process(); });
    // Hiding keeps every field and the loaded formatting; the next showPanel resets them.
    connect(m_close, &QPushButton::clicked, this, [this] { hide(); });
}

fs::path ObservatoryPanel::settingsPath() const
{
    return m_session.programDirectory / std::string(io::kObservatorySettingsFile);
}

fs::path ObservatoryPanel::workbookPath() const
{
    // An absolute name stays as it is; a plain name lies in the program directory.
    return m_session.programDirectory / toPath(m_fields[0]->text());
}

std::string ObservatoryPanel::sourceName() const
{
    // Only the document's file name, without its directory, is shown and passed to the export
    // plan.
    return fs::path(m_session.document.fileName).filename().string();
}

engine::Answer ObservatoryPanel::ask(const QString& text)
{
    return MessageDialog::askOnce(m_texts, this,
                                  MessageDialog::Question(kTitle, text, QStringLiteral("ON")));
}

void ObservatoryPanel::tell(const QString& text)
{
    // With the hook cleared, messages are dropped silently.
    if (inform)
        inform(kTitle, text);
}

// Returns whether the panel is visible afterwards; showPanel can refuse when the settings file
// cannot be read.
bool ObservatoryPanel::toggle()
{
    if (isVisible()) {
        hide();
        return false;
    }
    return showPanel();
}

bool ObservatoryPanel::showPanel()
{
    m_source->setText(qtText(sourceName()));
    // On a read failure the panel is hidden, the error shown, and nothing else is reset.
    auto settings = io::readObservatorySettings(settingsPath());
    if (!settings) {
        hide();
        tell(qtText(settings.error().message));
        return false;
    }
    showFields(*settings);
    m_directory->setText(fromPath(m_session.programDirectory) + QLatin1Char('/'));
    clearGrid();
    m_memo->clear();
    // Dropping the formatting makes the next process reread the workbook after each reopening.
    m_formatting.reset();
    m_modified = false;
    m_resave->hide();
    show();
    raise();
    return true;
}

void ObservatoryPanel::showFields(const io::ObservatorySettings& settings)
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(qtText(settings.*io::kObservatorySettingsKeys[i].field));
    refreshOutputNames();
}

void ObservatoryPanel::refreshOutputNames()
{
    // Field 1 is the prefix of the three output names; typing does not refresh them, only
    // showFields does, after a load or a save.
    const std::string prefix = m_fields[1]->text().toStdString();
    QStringList names;
    for (io::DeliveryKind kind :
         {io::DeliveryKind::Chemical, io::DeliveryKind::Sampling, io::DeliveryKind::Flow})
        names << qtText(io::deliveryFileName(prefix, kind));
    m_outputNames->setText(names.join(QStringLiteral("\n")));
}

io::ObservatorySettings ObservatoryPanel::settingsFromFields() const
{
    io::ObservatorySettings settings;
    for (size_t i = 0; i < m_fields.size(); ++i)
        settings.*io::kObservatorySettingsKeys[i].field = m_fields[i]->text().toStdString();
    return settings;
}

void ObservatoryPanel::markModified()
{
    m_modified = true;
    m_resave->show();
}

void ObservatoryPanel::saveSettings(bool askFirst)
{
    // Without a pending change nothing is asked or written, so the resave button does nothing once
    // saved.
    if (!m_modified)
        return;
    if (askFirst &&
        ask(QStringLiteral("Voulez-vous enregistrer les modifications dans  \n\nzozUzodi.ini   du "
                           "répertoire   ") +
            fromPath(m_session.programDirectory) + QStringLiteral("  ?")) != engine::Answer::Yes)
        return;
    // On a write failure the fields stay modified and the resave button stays visible.
    if (auto written = io::writeObservatorySettings(settingsPath(), settingsFromFields());
        !written) {
        tell(qtText(written.error().message));
        return;
    }
    m_modified = false;
    m_resave->hide();
    // Rereading shows the values as the file keeps them and refreshes the output names; if the
    // reread fails, the typed values stay.
    if (auto settings = io::readObservatorySettings(settingsPath()))
        showFields(*settings);
}

void ObservatoryPanel::clearGrid()
{
    m_grid->clear();
    m_grid->setRowCount(0);
    // QTableWidget::clear removes items and headers but not the dimensions, hence the explicit row
    // and column reset.
    m_grid->setColumnCount(static_cast<int>(kColumnWidths.size()));
    for (size_t c = 0; c < kColumnWidths.size(); ++c)
        m_grid->setColumnWidth(static_cast<int>(c), kColumnWidths[c]);
}

void ObservatoryPanel::browseOutputDirectory()
{
    if (!chooseDirectory)
        return;
    // The dialog starts at the directory in field 2; a cancel returns an empty string and changes
    // nothing.
    const QString chosen = chooseDirectory(QStringLiteral("Choix du répertoire H+"),
                                           m_fields[2]->text());
    if (chosen.isEmpty())
        return;
    m_fields[2]->setText(chosen);
    markModified();
}

void ObservatoryPanel::chooseWorkbook()
{
    if (!chooseOpenFile)
        return;
    const QString chosen = chooseOpenFile(QStringLiteral(" Sélectionner le fichier de FORMATAGE"),
                                          fromPath(workbookPath()), kWorkbookFilter);
    if (chosen.isEmpty())
        return;
    const fs::path path = toPath(chosen);
    // A workbook of the program directory is named alone, as the settings file keeps it.
    const bool besideProgram = path.parent_path() == m_session.programDirectory;
    m_fields[0]->setText(besideProgram ? fromPath(path.filename()) : chosen);
    m_directory->setText(fromPath(path.parent_path()) + QLatin1Char('/'));
    markModified();
}

void ObservatoryPanel::editWorkbook()
{
    if (openInEditor)
        openInEditor(workbookPath());
}

bool ObservatoryPanel::useFormatting()
{
    const engine::AnalysisTable& table = m_session.document.table;
    m_warning->clear();
    // Missing hour or minute columns: the warning stays on screen, a Yes hides the panel and
    // stops, any other answer goes on.
    if (!table.columnExists(io::kHourColumn) || !table.columnExists(io::kMinuteColumn)) {
        m_warning->setText(qtText(io::kMissingTimeColumnsWarning));
        if (ask(qtText(io::kMissingTimeColumnsWarning)) == engine::Answer::Yes) {
            hide();
            return false;
        }
    }

    const fs::path workbook = workbookPath();
    std::error_code error;
    // The error_code overload does not throw; an unreadable location counts as not found.
    if (!fs::exists(workbook, error)) {
        clearGrid();
        m_formatting.reset();
        tell(QStringLiteral(" fichier ") + m_fields[0]->text() +
             QStringLiteral("  impossible à trouver\n\n dans ") +
             fromPath(m_session.programDirectory) +
             QStringLiteral("\n\n => Choisir un autre fichier"));
        // The chooser only updates the field; the user must press the use button again.
        chooseWorkbook();
        return false;
    }

    // A name warning with a Yes offers a copy under a new name; copied or not, the panel hides and
    // returns false, so the copy is used on a later run.
    if (const std::string warning = io::templateNameWarning(workbook); !warning.empty()) {
        if (ask(qtText(warning) + qtText(io::kRenameTemplateQuestion)) == engine::Answer::Yes) {
            const QString chosen =
                chooseSaveFile ? chooseSaveFile(QStringLiteral(" Adapter le nom du fichier de "
                                                               "FORMATAGE à la période ciblée"),
                                                fromPath(workbook.parent_path()), kWorkbookFilter)
                               : QString();
            if (!chosen.isEmpty()) {
                const fs::path target = toPath(chosen);
                // An existing target is overwritten; after the copy the field points at it and the
                // settings are saved without asking.
                fs::copy_file(workbook, target, fs::copy_options::overwrite_existing, error);
                if (error) {
                    tell(QStringLiteral("=> impossible de copier ") + fromPath(workbook) +
                         QStringLiteral("\n\n vers ") + chosen);
                    return false;
                }
                const bool besideProgram = target.parent_path() == m_session.programDirectory;
                m_fields[0]->setText(besideProgram ? fromPath(target.filename()) : chosen);
                m_directory->setText(fromPath(target.parent_path()) + QLatin1Char('/'));
                m_modified = true;
                saveSettings(false);
            }
            hide();
            return false;
        }
    }

    // Every use of a found workbook saves the fields without asking, so its name persists in the
    // settings file.
    m_modified = true;
    saveSettings(false);

    auto formatting = io::readFormattingWorkbook(workbook, workbookChoice ? workbookChoice()
                                                                           : io::WorkbookChoice{});
    if (!formatting) {
        clearGrid();
        m_formatting.reset();
        tell(qtText(formatting.error().message));
        return false;
    }

    // The parameter grid: the "#TABLEAU" lines, the header line first.
    const engine::TextGrid& rows = formatting->parameterGrid;
    clearGrid();
    // The column count follows the last row's width, at least one, or nine for an empty grid;
    // cells beyond it reach only the memo, and only the first seven columns get set widths.
    const int columns = rows.empty() ? 9 : std::max(1, static_cast<int>(rows.back().size()));
    m_grid->setColumnCount(columns);
    m_grid->setRowCount(static_cast<int>(rows.size()));
    for (int c = 0; c < columns && c < static_cast<int>(kColumnWidths.size()); ++c)
        m_grid->setColumnWidth(c, kColumnWidths[static_cast<size_t>(c)]);
    QStringList memo;
    for (size_t r = 0; r < rows.size(); ++r) {
        QStringList line;
        for (size_t c = 0; c < rows[r].size(); ++c) {
            line << qtText(rows[r][c]);
            if (static_cast<int>(c) < columns)
                m_grid->setItem(static_cast<int>(r), static_cast<int>(c),
                                new QTableWidgetItem(qtText(rows[r][c])));
        }
        const QString text = line.join(QLatin1Char('\t'));
        memo << (r == 0 ? QStringLiteral("      <") + text + QLatin1Char('>')
                        : QString::number(r) + QStringLiteral("  <") + text + QLatin1Char('>'));
    }
    m_memo->setPlainText(memo.join(QLatin1Char('\n')));

    const int analyses = table.analysisCount();
    const int parameters = static_cast<int>(formatting->parameters.size());
    const std::string& header = formatting->chemicalHeader.text;
    // Fields are counted as semicolons plus one: "A;B;C" gives 3, and an empty header still counts
    // 1.
    const long long headerFields =
        static_cast<long long>(std::count(header.begin(), header.end(), ';')) + 1;
    m_chemicalHeader->setText(QStringLiteral("intitulés mesure/mesure : ") + qtText(header));
    // The product is taken in long long so a large table cannot overflow int: 250 analyses and 12
    // parameters show "3 000".
    m_count->setText(QStringLiteral("Nlignes = nECH * nb(paramètre/ech) = ") +
                     QString::number(analyses) + QStringLiteral(" * ") +
                     QString::number(parameters) + QStringLiteral(" = ") +
                     qtText(grouped(static_cast<long long>(analyses) * parameters)) +
                     QStringLiteral("   sur ") + QString::number(headerFields) +
                     QStringLiteral(" colonnes"));
    m_stations->setText(QString::number(formatting->stations.size()) +
                        QStringLiteral(" altitudes"));
    // The formatting is kept only after every step succeeded; a failure above leaves it reset or
    // as before.
    m_formatting = std::move(*formatting);
    return true;
}

bool ObservatoryPanel::process()
{
    // Without a loaded formatting, useFormatting runs first and can hide the panel or fail, which
    // stops here.
    if (!m_formatting && !useFormatting())
        return false;

    // The plan takes the fields as shown, so edits made after the last useFormatting reach the
    // export even when unsaved.
    auto plan = io::planObservatoryExport(m_session.document.table, settingsFromFields(),
                                          *m_formatting, sourceName());
    if (!plan) {
        tell(qtText(plan.error().message));
        return false;
    }
    // A ";" or a line end in a value would shift the fields of a line: nothing is written.
    if (auto refused = io::refuseUnsafeValues(*plan); !refused) {
        m_memo->setPlainText(qtText(refused.error().message));
        tell(qtText(refused.error().message));
        return false;
    }

    // Each question must be answered with its proceed value; any other answer stops before a
    // delivery file is written.
    for (const io::ObservatoryQuestion& question : io::observatoryQuestions(*plan)) {
        if (question.kind == io::ObservatoryQuestionKind::Duplicates) {
            // The duplicates are shown before the user decides: memo, clipboard, error file.
            QStringList report;
            for (const std::string& line : plan->duplicatesReport)
                report << qtText(line);
            m_memo->setPlainText(report.join(QLatin1Char('\n')));
            copyToClipboard(m_memo->toPlainText());
            // A failed duplicates file is reported, but its question is still asked.
            if (auto written = io::writeDuplicatesFile(*plan); !written)
                tell(qtText(written.error().message));
            else if (openInEditor)
                openInEditor(plan->duplicatesFile);
        }
        if (ask(qtText(question.text)) != question.proceed)
            return false;
    }

    if (auto written = io::writeDeliveryFiles(*plan); !written) {
        tell(qtText(written.error().message));
        return false;
    }
    std::vector<std::string> names;
    for (const io::DeliveryFile& file : plan->files) {
        // Each file shown and put on the clipboard in turn: the last one stays there.
        m_memo->setPlainText(qtText(file.text));
        copyToClipboard(qtText(file.text));
        names.push_back(file.path.filename().string());
    }
    QString notices;
    for (const std::string& notice : plan->notices)
        notices += qtText(notice) + QLatin1Char('\n');
    // The total line count is shown with grouped digits, as in the count label.
    m_progress->setText(QStringLiteral("100%   ") + qtText(grouped(plan->totalLines())) +
                        QStringLiteral(" lignes"));
    tell(qtText(io::generatedMessage(plan->directory.string(), names)) +
         (notices.isEmpty() ? QString() : QStringLiteral("\n\n") + notices));
    if (openInEditor)
        for (const io::DeliveryFile& file : plan->files)
            openInEditor(file.path);
    return true;
}

} // namespace vsq::app
