/*
 * Builds the non-modal group statistics window and turns its choices into io::SummaryOptions,
 * which io::summaryStatistics evaluates over the document's table and legend. The marks grid is
 * refilled from the table's header row when the window is shown and again at the start of each
 * calculation, so its indexes refer to the current columns. The result text goes through
 * deliverText to extrait.txt, the clipboard and the editor opener. Only a successful write hides
 * the window and reports the path with any notices. Every message passes through the replaceable
 * inform callback.
 */
#include "statistics_panel.h"

#include "column_marks_grid.h"

#include "io/export/summary_statistics.h"

#include "engine/document.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vsq::app {

namespace {

// A fixed file name; outputFile() chooses its folder at each call.
constexpr std::string_view kOutputName = "extrait.txt";
// Significant digits and decimals the cell formatting handles.
constexpr int kMostDigits = 18;
constexpr int kStartWidth = 900; // pixels

// Used only to show the written path in the success message.
QString fromPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

} // namespace

StatisticsPanel::StatisticsPanel(engine::Document& document,
                                 std::function<std::string()> dataDirectory,
                                 std::filesystem::path programDirectory, EditorOpener open,
                                 QWidget* parent)
    : QDialog(parent), m_document(document), m_dataDirectory(std::move(dataDirectory)),
      m_programDirectory(std::move(programDirectory)), m_open(std::move(open))
{
    setWindowTitle(QStringLiteral("Statistiques par groupe"));
    setModal(false);
    // The box is parented to the main window when there is one, because calculate() hides this
    // window before showing its success message.
    inform = [this](const QString& text) {
        // The message's "\r" line breaks, as a message box shows them.
        QString shown = text;
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QMessageBox::information(parentWidget() ? parentWidget() : this, windowTitle(), shown);
    };
    buildLayout();
    // Wide enough for the first columns of the marks grid, up to the measures.
    resize(kStartWidth, sizeHint().height());
}

void StatisticsPanel::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    m_marks = new ColumnMarksGrid(this);
    layout->addWidget(m_marks);

    auto* marksLine = new QHBoxLayout;
    m_clear = new QPushButton(QStringLiteral("tout décocher"), this);
    connect(m_clear, &QPushButton::clicked, m_marks, &ColumnMarksGrid::clearMarks);
    marksLine->addWidget(m_clear);
    marksLine->addStretch();
    layout->addLayout(marksLine);

    auto* choices = new QHBoxLayout;
    auto* scope = new QGroupBox(this);
    auto* scopeLayout = new QVBoxLayout(scope);
    // Defaults: per group, mean and standard deviation, and precision on with width 5 and 2
    // decimals.
    m_allAnalyses = new QRadioButton(QStringLiteral("Toutes les analyses confondues"), scope);
    m_perGroup = new QRadioButton(QStringLiteral("Par Groupe séparé LÉGENDÉS"), scope);
    m_perGroup->setChecked(true);
    scopeLayout->addWidget(m_allAnalyses);
    scopeLayout->addWidget(m_perGroup);
    choices->addWidget(scope);

    auto* figures = new QGroupBox(this);
    auto* figuresLayout = new QVBoxLayout(figures);
    m_minMax = new QRadioButton(QStringLiteral("Mini - maxi"), figures);
    m_meanDeviation = new QRadioButton(QStringLiteral("Moyenne - écart type"), figures);
    m_meanDeviation->setChecked(true);
    figuresLayout->addWidget(m_minMax);
    figuresLayout->addWidget(m_meanDeviation);
    choices->addWidget(figures);

    auto* precision = new QVBoxLayout;
    auto* precisionLine = new QHBoxLayout;
    m_precision = new QCheckBox(QStringLiteral("précision ->"), this);
    m_precision->setChecked(true);
    m_width = new QSpinBox(this);
    // Width needs at least one digit while decimals may be zero; both stop at kMostDigits.
    m_width->setRange(1, kMostDigits);
    m_width->setValue(5);
    m_width->setToolTip(QStringLiteral("chiffres significatifs"));
    m_decimals = new QSpinBox(this);
    m_decimals->setRange(0, kMostDigits);
    m_decimals->setValue(2);
    m_decimals->setToolTip(QStringLiteral("décimales"));
    precisionLine->addWidget(m_precision);
    precisionLine->addWidget(m_width);
    precisionLine->addWidget(m_decimals);
    precision->addLayout(precisionLine);
    m_calculate = new QPushButton(QStringLiteral("Calcul ->"), this);
    // The bool is dropped here; a failure has already been shown through inform.
    connect(m_calculate, &QPushButton::clicked, this, [this] { calculate(); });
    precision->addWidget(m_calculate);
    choices->addLayout(precision);
    choices->addStretch();
    layout->addLayout(choices);
}

void StatisticsPanel::refreshColumns()
{
    const engine::AnalysisTable& table = m_document.table;
    QStringList headers;
    for (int column = 0; column < table.columnCount(); ++column) {
        // Row 0 of the table holds the headers; each is passed with its explicit length, since a
        // string_view need not end in a null.
        const std::string_view header = table.cell(0, column);
        headers << QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size()));
    }
    m_marks->setColumns(headers);
}

void StatisticsPanel::showPanel()
{
    refreshColumns();
    show();
    raise();
    activateWindow();
}

std::filesystem::path StatisticsPanel::outputFile() const
{
    // The setting is read on each call, so a change made while the window is open applies to the
    // next calculation. With no callback or an empty folder, the file goes to the program
    // directory.
    const std::string folder = m_dataDirectory ? m_dataDirectory() : std::string();
    return (folder.empty() ? m_programDirectory : std::filesystem::path(folder)) /
           std::string(kOutputName);
}

bool StatisticsPanel::calculate()
{
    // The table may have changed since the window was shown: the marks follow their headers.
    refreshColumns();
    // The options are rebuilt from the controls each time; nothing carries over between
    // calculations.
    io::SummaryOptions options;
    options.scope =
        m_allAnalyses->isChecked() ? io::SummaryScope::AllAnalyses : io::SummaryScope::PerGroup;
    options.figures =
        m_minMax->isChecked() ? io::SummaryFigures::MinMax : io::SummaryFigures::MeanDeviation;
    // The indexes come from the grid refreshed just above, so they match the current table.
    for (const int column : m_marks->markedIndexes())
        options.columns.push_back(column);
    // Width and decimals are copied whatever the box's state; only fixedFormat carries the
    // checkbox.
    options.fixedFormat = m_precision->isChecked();
    options.width = m_width->value();
    options.decimals = m_decimals->value();
    options.fileName = m_document.fileName;
    const io::ExportText summary =
        io::summaryStatistics(m_document.table, m_document.legend, options);

    const std::filesystem::path file = outputFile();
    // A failed write returns here with the window still open and its choices kept; the clipboard
    // is untouched.
    if (auto delivered = deliverText(file, summary.text, m_open); !delivered) {
        inform(QString::fromStdString(delivered.error().message));
        return false;
    }
    hide();
    QString message =
        QStringLiteral(" Résultat dans le Presse papier et dans le fichier\r") + fromPath(file);
    // Each notice follows the path on its own \r-separated line, which inform turns into a
    // newline.
    for (const std::string& notice : summary.notices)
        message += QLatin1Char('\r') + QString::fromStdString(notice);
    inform(message);
    return true;
}

} // namespace vsq::app
