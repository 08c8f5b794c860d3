// The laboratory PRN window.
#include "prn_panel.h"

#include "app/app_session.h"

#include "engine/number_format.h"
#include "engine/text_util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vsq::app {

namespace {

// This text is both the button caption and the title of every message this window shows.
const QString kTitle = QStringLiteral("Choisir un fichier   *.PRN ");
// The label shows this until `showFile` puts the file name in its place.
const QString kNoFile = QStringLiteral("fichier PRN");

QString fromPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

} // namespace

// `Qt::Window` with `setModal(false)` gives a separate window that does not block the main one.
// The three hooks are set before `buildLayout`, and `chooseFile` and `process` reach the dialogs
// only through them.
PrnPanel::PrnPanel(AppSession& session, QWidget* parent)
    : QDialog(parent, Qt::Window), m_session(session)
{
    setWindowTitle(QStringLiteral("PRN"));
    setModal(false);
    chooseOpenFile = [this](const QString& title, const QString& directory, const QString& filter) {
        return QFileDialog::getOpenFileName(this, title, directory, filter);
    };
    inform = [this](const QString& title, const QString& text) {
        QMessageBox::information(this, title, text);
    };
    confirm = [this](const QString& title, const QString& text) {
        return QMessageBox::question(this, title, text) == QMessageBox::Yes;
    };
    buildLayout();
}

void PrnPanel::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    m_choose = new QPushButton(kTitle, this);
    connect(m_choose, &QPushButton::clicked, this, [this] { chooseFile(); });
    layout->addWidget(m_choose);
    m_fileLabel = new QLabel(kNoFile, this);
    layout->addWidget(m_fileLabel);

    auto* form = new QFormLayout;
    m_read = new QComboBox(this);
    // `readOptions` reads the items by index: index 1 means standards are included, and any other
    // index means samples only.
    m_read->addItems({QStringLiteral("échantillons seuls ( sans ET,  DIST, ?TALON )"),
                      QStringLiteral("échantillons + étalons")});
    form->addRow(QStringLiteral("lire"), m_read);
    m_calculation = new QComboBox(this);
    // This order must match `readOptions`: 0 is dilution (also used for any other index), 1 is
    // precision, 2 is mechanical dilution.
    m_calculation->addItems({QStringLiteral("avec dilution ( facteur dans colonnes anions )"),
                             QStringLiteral("sans dilution ( précision dans colonnes anions )"),
                             QStringLiteral("sans dilution ( dilution mécanique dans les anions )")});
    form->addRow(QStringLiteral("Calcul"), m_calculation);
    // The default marker starts with a space, and `readOptions` passes the marker on without
    // trimming it.
    m_marker = new QLineEdit(QStringLiteral(" x"), this);
    form->addRow(QStringLiteral("marqueur de dilution"), m_marker);
    m_globalFactor = new QLineEdit(QStringLiteral("1"), this);
    form->addRow(QStringLiteral("facteur de dilution global"), m_globalFactor);
    layout->addLayout(form);

    m_dilutionsAtEnd = new QCheckBox(QStringLiteral("dilutions en fin de fichier"), this);
    m_absorbance = new QCheckBox(QStringLiteral("Absorbance (plus mg/L)"), this);
    m_editor = new QCheckBox(QStringLiteral("ouvrir le PRN dans le blocknote"), this);
    m_export = new QCheckBox(QStringLiteral("générer presse-papier.txt"), this);
    // Only the export box starts ticked, so by default a successful run also emits
    // `exportRequested`.
    m_export->setChecked(true);
    for (QCheckBox* box : {m_dilutionsAtEnd, m_absorbance, m_editor, m_export})
        layout->addWidget(box);

    m_process = new QPushButton(QStringLiteral("Traiter"), this);
    connect(m_process, &QPushButton::clicked, this, [this] { process(); });
    layout->addWidget(m_process);
    m_metal = new QLabel(QStringLiteral("métal"), this);
    layout->addWidget(m_metal);
    m_notices = new QPlainTextEdit(this);
    m_notices->setReadOnly(true);
    layout->addWidget(m_notices);
}

// Choosing a file only records it and brings the window forward; nothing is read until `process`.
void PrnPanel::showFile(const std::filesystem::path& path)
{
    m_file = path;
    m_fileLabel->setText(QString::fromStdString(path.filename().string()));
    m_fileLabel->setToolTip(fromPath(path));
    show();
    raise();
    activateWindow();
}

// A cancelled file dialog returns an empty string, which leaves the current file unchanged.
void PrnPanel::chooseFile()
{
    const QString chosen =
        chooseOpenFile(kTitle, QString::fromStdString(m_session.settings.lastDataDirectory),
                       QStringLiteral("PRN (*.PRN *.prn);;* (*)"));
    if (!chosen.isEmpty())
        showFile(std::filesystem::path(chosen.toStdString()));
}

// The options are reset first, so nothing is kept from an earlier call. The factor is always
// parsed with '.', while the session's separator is passed on for reading the file itself.
bool PrnPanel::readOptions(io::PrnOptions& options, QString& problem) const
{
    options = io::PrnOptions();
    options.withStandards = m_read->currentIndex() == 1;
    const int calculation = m_calculation->currentIndex();
    options.calculation = calculation == 1   ? io::PrnCalculation::Precision
                          : calculation == 2 ? io::PrnCalculation::MechanicalDilution
                                             : io::PrnCalculation::Dilution;
    options.marker = m_marker->text().toStdString();
    options.dilutionsAtEnd = m_dilutionsAtEnd->isChecked();
    options.absorbance = m_absorbance->isChecked();
    options.decimalSeparator = m_session.separator;
    const std::string factor = engine::trim(m_globalFactor->text().toStdString());
    const long double value = engine::parseNumber(factor, '.');
    // `!(value > 0)` rejects zero, negative numbers and NaN alike. For example, "0" is rejected
    // and "2.5" gives 2.5.
    if (!engine::isNumeric(factor, '.') || !(value > 0)) {
        problem = QStringLiteral("facteur de dilution global <") + m_globalFactor->text() +
                  QStringLiteral("> : un nombre positif est attendu");
        return false;
    }
    options.globalFactor = value;
    return true;
}

// The steps run in this order: file check, options, confirmation, editor, reading, notices,
// replacing the table, then the signals. Any failure before `applyPrnImport` leaves the document
// unchanged.
bool PrnPanel::process()
{
    if (m_file.empty()) {
        inform(kTitle, QStringLiteral("choisir un fichier PRN..."));
        return false;
    }
    io::PrnOptions options;
    QString problem;
    if (!readOptions(options, problem)) {
        inform(kTitle, problem);
        return false;
    }
    engine::Document& document = m_session.document;
    // The user is asked only when unsaved analyses would be lost; a modified but empty table is
    // replaced without a question.
    if (document.modified && document.table.analysisCount() > 0 &&
        !confirm(kTitle, QString::number(document.table.analysisCount()) +
                             QStringLiteral(" analyses non enregistrées seront remplacées par "
                                            "celles de ") +
                             QString::fromStdString(m_file.filename().string()) +
                             QStringLiteral(". Continuer ?")))
        return false;
    // The editor hook can be left unset, and it runs before reading, so the file opens even when
    // reading then fails.
    if (m_editor->isChecked() && openInEditor)
        openInEditor(m_file);
    auto import = io::readPrnFile(m_file, options, document.table.extraColumns());
    if (!import) {
        inform(kTitle, QString::fromStdString(import.error().message));
        return false;
    }
    QString notices;
    for (const std::string& notice : import->notices)
        notices += QString::fromStdString(notice) + QLatin1Char('\n');
    // The companion warning is added after the notices on every successful read.
    notices += QString::fromStdString(io::prnCompanionWarning());
    m_notices->setPlainText(notices);
    m_metal->setText(QString::fromStdString(import->lastMetal));
    // The export columns are copied before `applyPrnImport` takes the import by move.
    QStringList columns;
    for (const std::string& column : import->exportColumns)
        columns << QString::fromStdString(column);
    io::applyPrnImport(std::move(*import), document);
    // `tableReplaced` is emitted before `exportRequested`, so any handler of the export sees the
    // new table.
    emit tableReplaced();
    if (m_export->isChecked())
        emit exportRequested(columns);
    return true;
}

} // namespace vsq::app
