/*
 * Shows the linear correlation matrix between the table's columns from the TDS column to the last
 * one, with filtering, export marks and a jump to the XY diagram of a pair. rebuildHeaders() reads
 * the headers from row 0 of the session's table, carries the export marks over by header name and
 * drops the computed matrix when the headers changed; calculate() reads the option fields, asks
 * the engine for the matrix and showMatrix() copies its texts into the grid. m_computed gates the
 * diagonal, the export and the filter-only mode. paintColours() recolours headers and cells after
 * each rebuild and each move of the current cell.
 */
#include "correlation_window.h"

#include "app/app_session.h"
#include "app/texts/interface_texts.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vsq::app {

namespace {

// Colours of the cation headers (silver background), the anion headers (navy text) and the current
// row and column (green).
const QColor kSilver(192, 192, 192);
const QColor kNavy(0, 0, 128);
const QColor kCurrent(0, 255, 0);

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The help text: what the diagonal shows, the export marks, and the minimum that only filters.
const QStringList kHelpLines = {
    QStringLiteral("Pour exporter que quelques valeurs cocher par un clik sur l'en-tête des "
                   "colonnes"),
    QString(),
    QStringLiteral("Sur la diagonale des nombres 1 sont remplacés par  une valeur plus "),
    QStringLiteral("intéressante."),
    QString(),
    QStringLiteral(" Colonnes"),
    QStringLiteral(" Cations ->  moyenne en meq/L des échantillons traités"),
    QStringLiteral(" Anions  ->  moyenne en meq/L des échantillons traités"),
    QStringLiteral(" de Ca à SiO2 -> le % (meq/L) de l'élément parmi les cations ou les anions "),
    QStringLiteral("selon sa "),
    QStringLiteral("charge ( ? : masse molaire ou charge inconnue)"),
    QString(),
    QStringLiteral(" Pour mettre momentanément la diagonale à 1, cliquer sur le bouton "),
    QStringLiteral("correspondant"),
    QString(),
    QStringLiteral(" Coef minimum de 2 ou plus : pas de recalcul, les nombres affichés plus petits"),
    QStringLiteral("(moyennes et % compris) sont remplacés par _"),
};

// Put before the header text of a marked column; toggleMark() and rebuildHeaders() both build the
// shown header as this prefix plus the header.
const QString kMarkPrefix = QStringLiteral("x ");

} // namespace

CorrelationWindow::CorrelationWindow(AppSession& session, InterfaceTexts& texts, QWidget* parent)
    : QWidget(parent, Qt::Window), m_session(session), m_texts(texts)
{
    setWindowTitle(QStringLiteral("Coefficients de corrélation linéaire "));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);

    // Return in any option field runs calculate(), as the "Calcul" button does.
    const auto field = [&](const QString& caption, QLineEdit*& edit, const QString& initial,
                           int width) {
        bar->addWidget(new QLabel(caption, this));
        edit = new QLineEdit(initial, this);
        edit->setMaximumWidth(width);
        connect(edit, &QLineEdit::returnPressed, this, [this] { calculate(); });
        bar->addWidget(edit);
    };
    field(QStringLiteral("Coef minimum"), m_minimum, QStringLiteral("0.0"), 60);
    m_minimum->setToolTip(QStringLiteral(
        "Les coefficients plus petits (en valeur absolue) sont remplacés par _ ; à partir de 2, "
        "pas de recalcul : tous les nombres affichés plus petits sont remplacés par _"));
    field(QStringLiteral("Balance maxi"), m_balance, QStringLiteral("100"), 60);
    field(QStringLiteral("Groupe"), m_group, QString(), 60);
    bar->addWidget(new QLabel(QStringLiteral("Type"), this));
    m_type = new QComboBox(this);
    // The item order matters: calculate() maps index 1 to the coefficient of determination and any
    // other index to the correlation coefficient.
    m_type->addItems({QStringLiteral("coef de corrélation"), QStringLiteral("R²")});
    bar->addWidget(m_type);
    m_triangular = new QCheckBox(QStringLiteral("Matrice triangulaire"), this);
    bar->addWidget(m_triangular);

    const auto button = [&](const QString& caption, auto action) {
        auto* b = new QPushButton(caption, this);
        connect(b, &QPushButton::clicked, this, action);
        bar->addWidget(b);
        return b;
    };
    m_calculate = button(QStringLiteral("Calcul"), [this] { calculate(); });
    // The help is toggled here; a click on the help text itself hides it through eventFilter().
    m_helpButton = button(QStringLiteral("Aide"), [this] { m_help->setVisible(!m_help->isVisible()); });
    m_x = new QLabel(QStringLiteral("X="), this);
    m_y = new QLabel(QStringLiteral("Y="), this);
    m_x->setMinimumWidth(90);
    m_y->setMinimumWidth(90);
    bar->addWidget(m_x);
    bar->addWidget(m_y);
    button(QStringLiteral("X/Y-> D. binaire"), [this] { openPair(); });
    button(QStringLiteral("Diagonale à 1"), [this] { setDiagonalToOne(); });
    button(QStringLiteral("Presse papier"), [this] { exportMatrix(); });
    button(QStringLiteral("←↑"), [this] { scrollBy(-1); })
        ->setToolTip(QStringLiteral("3 colonnes et 3 lignes en arrière"));
    button(QStringLiteral("→↓"), [this] { scrollBy(1); })
        ->setToolTip(QStringLiteral("3 colonnes et 3 lignes en avant"));
    button(QStringLiteral("Retour"), [this] { emit tableRequested(); });
    button(QStringLiteral("Tableau"), [this] { emit tableRequested(); });
    button(QStringLiteral("Quitter"), [this] { emit quitRequested(); });
    bar->addStretch();

    m_help = new QLabel(kHelpLines.join(QLatin1Char('\n')), this);
    m_help->setAutoFillBackground(true);
    m_help->setFrameShape(QFrame::Box);
    // The filter catches mouse presses on the help text so that a click closes it.
    m_help->installEventFilter(this);
    m_help->hide();
    layout->addWidget(m_help);

    m_grid = new QTableWidget(this);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_grid->verticalHeader()->setFixedWidth(50);
    m_grid->setToolTip(
        QStringLiteral("Export de tout ou partie du tableau (clik sur l'en-tête des colonnes)"));
    // A click on a column header toggles its export mark.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { toggleMark(column); });
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { showCurrent(row, column); });
    // A double click opens the XY diagram of the cell that became current.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { openPair(); });
    layout->addWidget(m_grid, 1);

    m_status = new QLabel(this);
    layout->addWidget(m_status);
}

std::filesystem::path CorrelationWindow::exportFile() const
{
    return m_session.programDirectory / "presse_papier.txt";
}

void CorrelationWindow::rebuildHeaders()
{
    const engine::AnalysisTable& table = m_session.document.table;
    std::vector<QString> headers;
    // findColumn() gives a negative index when there is no TDS column; the loop then starts at
    // columnCount(), the header list is empty and the grid becomes 0 by 0.
    const int first = table.findColumn(engine::header::tds);
    for (int c = first < 0 ? table.columnCount() : first; c < table.columnCount(); ++c)
        headers.push_back(qs(engine::trimmed(table.cell(0, c))));
    std::vector<bool> marks(headers.size(), false);
    // Marks follow header names, not positions: a marked "Ca" at index 3 stays marked if it moves
    // to index 5; with duplicate names, one marked copy marks them all.
    for (size_t i = 0; i < headers.size(); ++i)
        for (size_t k = 0; k < m_headers.size() && k < m_marks.size(); ++k)
            if (m_marks[k] && m_headers[k] == headers[i])
                marks[i] = true;
    // Different headers mean the old matrix no longer lines up with the grid, so it is dropped;
    // unchanged headers keep it and it is redrawn below.
    if (headers != m_headers) {
        m_computed = false;
        m_matrix = {};
    }
    m_headers = std::move(headers);
    m_marks = std::move(marks);
    const int size = static_cast<int>(m_headers.size());
    // clear() removes all items; each cell then gets a fresh empty item so showMatrix() and
    // paintColours() can call item() without a null check.
    m_grid->clear();
    m_grid->setRowCount(size);
    m_grid->setColumnCount(size);
    for (int i = 0; i < size; ++i) {
        QString shown = m_headers[static_cast<size_t>(i)];
        // Tabs are shown as spaces; m_headers keeps the raw text for mark matching and for openXy.
        shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
        m_grid->setHorizontalHeaderItem(
            i, new QTableWidgetItem((m_marks[static_cast<size_t>(i)] ? kMarkPrefix : QString()) +
                                    shown));
        m_grid->setVerticalHeaderItem(i, new QTableWidgetItem(shown));
        for (int j = 0; j < size; ++j)
            m_grid->setItem(j, i, new QTableWidgetItem());
    }
    if (m_computed)
        showMatrix();
    paintColours();
}

void CorrelationWindow::openWindow()
{
    rebuildHeaders();
    showMaximized();
    raise();
    activateWindow();
    m_minimum->setFocus();
}

void CorrelationWindow::showAgain()
{
    show();
    setEnabled(true);
    raise();
    activateWindow();
    m_grid->setFocus();
}

void CorrelationWindow::say(const QString& text) { m_status->setText(text); }

bool CorrelationWindow::calculate()
{
    const char separator = m_session.separator;
    rebuildHeaders();
    engine::CorrelationOptions options;
    options.type = m_type->currentIndex() == 1 ? engine::CorrelationType::Determination
                                               : engine::CorrelationType::Coefficient;
    // Both numbers are parsed with the session's decimal separator.
    options.minimum = engine::parseNumber(m_minimum->text().toStdString(), separator);
    options.balanceMax = engine::parseNumber(m_balance->text().toStdString(), separator);
    options.group = m_group->text().toStdString();
    options.triangular = m_triangular->isChecked();
    // From kFilterOnlyMinimum on, an existing matrix is not recomputed: applyMinimum() only blanks
    // the numbers below the minimum. With no matrix yet it is computed first, then filtered.
    const bool filterOnly = options.minimum >= engine::kFilterOnlyMinimum;
    if (!filterOnly || !m_computed) {
        auto matrix =
            engine::computeCorrelation(m_session.document.table, m_session.species, options);
        if (!matrix) {
            m_computed = false;
            m_matrix = {};
            // Rebuilding with m_computed false empties the grid without calling showMatrix(), and
            // the engine's message goes to the status line.
            rebuildHeaders();
            say(qs(matrix.error().message));
            return false;
        }
        m_matrix = std::move(*matrix);
        m_computed = true;
    }
    if (filterOnly)
        engine::applyMinimum(m_matrix, options.minimum, separator);
    showMatrix();
    say(qs(m_matrix.status()));
    return true;
}

void CorrelationWindow::showMatrix()
{
    // Only the square that both the matrix and the grid cover is copied.
    const int size = std::min(m_matrix.size(), m_grid->rowCount());
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column)
            m_grid->item(row, column)->setText(qs(m_matrix.text(row, column)));
}

void CorrelationWindow::paintColours()
{
    const int size = m_grid->rowCount();
    // Position of a header by its exact name, -1 when absent.
    const auto index = [this](std::string_view name) {
        for (size_t i = 0; i < m_headers.size(); ++i)
            if (m_headers[i] == qs(name))
                return static_cast<int>(i);
        return -1;
    };
    const int calcium = index(engine::header::calcium);
    const int potassium = index(engine::header::potassium);
    const int bicarbonate = index(engine::header::bicarbonate);
    const int bromide = index(engine::header::bromide);
    // True for a column position from calcium to bromide inclusive; false when either header is
    // missing.
    const auto inIons = [&](int i) { return calcium >= 0 && bromide >= 0 && i >= calcium && i <= bromide; };
    const int currentRow = m_grid->currentRow();
    const int currentColumn = m_grid->currentColumn();
    for (int i = 0; i < size; ++i) {
        for (QTableWidgetItem* item : {m_grid->horizontalHeaderItem(i), m_grid->verticalHeaderItem(i)}) {
            // Cation headers run from calcium to potassium and anion headers from bicarbonate to
            // bromide, both by position in m_headers.
            if (calcium >= 0 && potassium >= 0 && i >= calcium && i <= potassium) {
                item->setBackground(kSilver);
                item->setForeground(Qt::red);
            } else if (bicarbonate >= 0 && bromide >= 0 && i >= bicarbonate && i <= bromide) {
                item->setBackground(Qt::white);
                item->setForeground(kNavy);
            }
        }
        for (int j = 0; j < size; ++j) {
            QTableWidgetItem* item = m_grid->item(j, i);
            // The whole row and column of the current cell turn green; being called at each move,
            // this also repaints the previous cross.
            if (j == currentRow || i == currentColumn) {
                item->setBackground(kCurrent);
                item->setForeground(Qt::black);
            } else if (inIons(i) && inIons(j)) {
                item->setBackground(Qt::white);
                item->setForeground(Qt::black);
            } else {
                item->setBackground(QBrush());
                item->setForeground(QBrush());
            }
        }
    }
}

void CorrelationWindow::showCurrent(int row, int column)
{
    const int size = static_cast<int>(m_headers.size());
    m_x->setText(QStringLiteral("X=") +
                 (column >= 0 && column < size ? m_headers[static_cast<size_t>(column)] : QString()));
    m_y->setText(QStringLiteral("Y=") +
                 (row >= 0 && row < size ? m_headers[static_cast<size_t>(row)] : QString()));
    paintColours();
}

void CorrelationWindow::setDiagonalToOne()
{
    if (!m_computed)
        return;
    // Changes the stored matrix as well, so a later export uses these values until the next
    // calculation.
    engine::setDiagonalToOne(m_matrix);
    showMatrix();
}

void CorrelationWindow::toggleMark(int column)
{
    if (column < 0 || static_cast<size_t>(column) >= m_marks.size())
        return;
    const bool marked = !m_marks[static_cast<size_t>(column)];
    m_marks[static_cast<size_t>(column)] = marked;
    QString shown = m_headers[static_cast<size_t>(column)];
    shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
    m_grid->horizontalHeaderItem(column)->setText((marked ? kMarkPrefix : QString()) + shown);
}

bool CorrelationWindow::exportMatrix()
{
    if (!m_computed) {
        say(QStringLiteral("Rien à exporter : cliquer d'abord sur \"Calcul\""));
        return false;
    }
    // The question is texts 655 and 656 of the loaded language followed by the export file's path.
    const QString question = m_texts.text(655) + QStringLiteral("\n\r") + m_texts.text(656) +
                             QStringLiteral("\r\r") + QString::fromStdString(exportFile().string());
    const bool yes = confirm ? confirm(question)
                             : QMessageBox::question(this, windowTitle(), question) ==
                                   QMessageBox::Yes;
    if (!yes)
        return false;
    const std::string text = engine::correlationExportText(m_matrix, m_marks);
    // Failures of the delivery are reported on the status line, and false is returned.
    const auto delivered = deliverText(exportFile(), text, openEditor);
    if (!delivered) {
        say(qs(delivered.error().message));
        return false;
    }
    return true;
}

bool CorrelationWindow::openPair()
{
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    const int size = static_cast<int>(m_headers.size());
    // Also false while the main window has not set openXy.
    if (row < 0 || column < 0 || row >= size || column >= size || !openXy)
        return false;
    // The column's header is X and the row's header is Y.
    openXy(m_headers[static_cast<size_t>(column)], m_headers[static_cast<size_t>(row)]);
    return true;
}

void CorrelationWindow::scrollBy(int step)
{
    for (QScrollBar* bar : {m_grid->horizontalScrollBar(), m_grid->verticalScrollBar()})
        bar->setValue(std::clamp(bar->value() + 3 * step, bar->minimum(), bar->maximum()));
}

void CorrelationWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Esc behaves as "Retour".
        emit tableRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CorrelationWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_help && event->type() == QEvent::MouseButtonPress) {
        // The press is consumed so nothing under the help text receives it.
        m_help->hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vsq::app
