// The group window.
#include "group_window.h"

#include "app/widgets/screen_fit.h"

#include "style_table_model.h"

#include "app/texts/interface_texts.h"
#include "app/widgets/colours.h"
#include "app/widgets/gradient_background.h"

#include "engine/document.h"
#include "engine/groups/group_style.h"
#include "engine/text_util.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace vsq::app {

GroupWindow::GroupWindow(engine::Document& document, InterfaceTexts& texts, QWidget* parent)
    : QWidget(parent, Qt::Window), m_document(document), m_texts(texts)
{
    setWindowTitle(QStringLiteral("Choix du groupe et affichage"));
    // The model is built over m_styles, which starts as the default table; openFor and
    // openForBatch overwrite m_styles and then call m_model->reload().
    m_styles = engine::PiperSettings::defaultStyleTable();
    m_model = new StyleTableModel(m_styles, document, false, this);
    auto* layout = new QVBoxLayout(this);
    auto* identity = new QGridLayout;
    identity->addWidget(new QLabel(QStringLiteral("n°"), this), 0, 0);
    m_number = new QLabel(this);
    identity->addWidget(m_number, 0, 1);
    identity->addWidget(new QLabel(QStringLiteral("Nom"), this), 1, 0);
    m_name = new QLabel(this);
    identity->addWidget(m_name, 1, 1);
    identity->addWidget(new QLabel(QStringLiteral("Groupe courant"), this), 2, 0);
    m_group = new QLabel(this);
    identity->addWidget(m_group, 2, 1);
    layout->addLayout(identity);

    m_view = new QTableView(this);
    m_view->setModel(m_model);
    m_view->setColumnWidth(0, 20);
    m_view->setColumnWidth(1, 20);
    m_view->setColumnWidth(2, 150);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->hide();
    layout->addWidget(m_view, 1);
    connect(m_view, &QTableView::doubleClicked, this, [this] { validate(); });
    // A single click on view column 0 or 1 opens the colour chooser. View rows start at 0 and
    // style rows at 1, so view row 4 is style row 5. Column 1 picks the border colour and column 0
    // the fill.
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() <= 1)
            chooseColour(index.row() + 1, index.column() == 1);
    });

    auto* okRow = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
    okRow->addWidget(ok);
    okRow->addWidget(cancel);
    layout->addLayout(okRow);
    connect(ok, &QPushButton::clicked, this, [this] { validate(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    m_marks = new QLabel(this);
    layout->addWidget(m_marks);
    auto* marksRow = new QHBoxLayout;
    marksRow->addWidget(
        new QLabel(QStringLiteral("Afficher ou non le sigle dans le repère"), this));
    m_area = new QComboBox(this);
    m_area->addItems({QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("L")});
    marksRow->addWidget(m_area);
    auto* show = new QPushButton(QStringLiteral("afficher"), this);
    auto* erase = new QPushButton(QStringLiteral("Effacer"), this);
    auto* cancelMarks = new QPushButton(QStringLiteral("Annuler"), this);
    marksRow->addWidget(show);
    marksRow->addWidget(erase);
    marksRow->addWidget(cancelMarks);
    layout->addLayout(marksRow);
    // Both mark buttons write the marks first and then close the window, so each click is a
    // complete command.
    connect(show, &QPushButton::clicked, this, [this] {
        markLabel(true);
        close();
    });
    connect(erase, &QPushButton::clicked, this, [this] {
        markLabel(false);
        close();
    });
    connect(cancelMarks, &QPushButton::clicked, this, &QWidget::close);

    // QColorDialog::getColor returns an invalid colour when the dialog is cancelled, which
    // chooseColour treats as "no change". Tests replace this member.
    colourChooser = [this](const QColor& initial) { return QColorDialog::getColor(initial, this); };
    resize(360, 620);
    // The window is placed near the right edge of the primary screen. With a width of 360 on a
    // 1920-pixel screen, x = 1920 − 540 = 1380 and y = 180.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().width() - static_cast<int>(1.5 * width()), width() / 2);
}

GroupWindow::~GroupWindow() = default;

void GroupWindow::openForBatch(std::vector<int> rows, const engine::TextGrid& styles)
{
    // m_row is set to 0 so the single-analysis branches of validate and markLabel can never act on
    // a stale row. The marks label shows text 536 without a "Piper" value, since the rows of a
    // batch differ.
    m_batch = true;
    m_batchRows = std::move(rows);
    m_row = 0;
    m_styles = styles;
    engine::copyLegendToStyles(m_document.legend, m_styles);
    m_model->reload();
    m_number->setText(m_texts.text(549));
    m_name->clear();
    m_group->clear();
    m_marks->setText(m_texts.text(536));
    selectStyleRow(1);
    show();
    keepOnScreen(this);
    raise();
    activateWindow();
    m_view->setFocus();
}

void GroupWindow::openFor(int row, const engine::TextGrid& styles)
{
    m_batch = false;
    m_batchRows.clear();
    m_row = row;
    m_styles = styles;
    // The groups' names and legend texts are the legend table's: the calling window's copy
    // may not have been synchronised since they were typed, read or written by a run.
    engine::copyLegendToStyles(m_document.legend, m_styles);
    m_model->reload();
    const engine::AnalysisTable& table = m_document.table;
    auto cell = [&table, row](std::string_view column) {
        return QString::fromStdString(
            std::string(engine::trimmed(table.cell(row, table.findColumn(column)))));
    };
    m_number->setText(cell("n"));
    m_name->setText(cell("Nom"));
    m_group->setText(cell("Groupe"));
    m_marks->setText(m_texts.text(536) + cell("Piper"));
    // The row of the analysis' group when it is a number within the table, else row 1.
    bool numeric = false;
    // The sign is dropped, so a group of "-3" selects style row 3. Text that is not a number, 0,
    // or a value past the last table row selects row 1. With a 31-row table, "7" selects row 7 and
    // "31" selects row 1.
    const int group = std::abs(m_group->text().toInt(&numeric));
    selectStyleRow(numeric && group >= 1 && group < static_cast<int>(m_styles.size()) ? group : 1);
    show();
    keepOnScreen(this); // once shown, at the size its layout asks
    raise();
    activateWindow();
    m_view->setFocus();
}

void GroupWindow::selectStyleRow(int row)
{
    // Style row n is view row n − 1. Both the current index and the selection are set so the
    // highlight and currentIndex() agree.
    m_view->setCurrentIndex(m_model->index(row - 1, 0));
    m_view->selectRow(row - 1);
}

void GroupWindow::validate()
{
    const QModelIndex current = m_view->currentIndex();
    // In batch mode, each analysis's current group is looked up in the style table. The chosen
    // name is written only when that group has a style row (style > 0) and its Shown flag is set.
    // The chosen name is column 0 of m_styles at view row + 1. Batch mode ends afterwards.
    if (m_batch && current.isValid()) {
        // Analyses without a group, or of a group that is not shown, keep theirs.
        engine::AnalysisTable& table = m_document.table;
        const int column = table.groupColumn();
        const std::string& chosen = m_styles[static_cast<size_t>(current.row() + 1)][0];
        for (int row : m_batchRows) {
            const int style = engine::styleRowOfGroup(m_styles, table.cell(row, column));
            if (style > 0 && engine::isFlagSet(engine::gridCell(
                                 m_styles, static_cast<size_t>(style), engine::styleColumn::kShown)))
                table.setCell(row, column, chosen);
        }
        m_batch = false;
        m_batchRows.clear();
        emit changed();
    } else if (m_row >= 1 && current.isValid()) {
        engine::AnalysisTable& table = m_document.table;
        table.setCell(m_row, table.groupColumn(),
                      m_styles[static_cast<size_t>(current.row() + 1)][0]);
        emit changed();
    }
    close();
}

void GroupWindow::markLabel(bool show)
{
    engine::AnalysisTable& table = m_document.table;
    const int column = table.findColumn("Piper");
    // Nothing happens when the table has no "Piper" column, or when single mode has no analysis.
    if (column < 0 || (!m_batch && m_row < 1))
        return;
    const char letter = m_area->currentText().toStdString().front();
    const std::vector<int> rows = m_batch ? m_batchRows : std::vector<int>{m_row};
    for (int row : rows) {
        std::string marks(engine::trimmed(table.cell(row, column)));
        // Example: marks "CL" with Effacer on 'L' become "C"; afficher on 'A' gives "CLA". A
        // letter already present is not added twice.
        const size_t at = marks.find(letter);
        if (show && at == std::string::npos)
            marks.push_back(letter);
        else if (!show && at != std::string::npos)
            marks = engine::trim(marks.erase(at, 1));
        // A lowercase mark counts as its capital, and any letter other than C, A or L is dropped.
        // For example, "la" becomes "AL" and "CLA" becomes "CAL".
        if (m_batch) {
            // A batch writes the marks in one order, each letter once.
            std::string ordered;
            for (char c : {'C', 'A', 'L'})
                if (marks.find(c) != std::string::npos ||
                    marks.find(static_cast<char>(c + ('a' - 'A'))) != std::string::npos)
                    ordered.push_back(c);
            marks = ordered;
        }
        table.setCell(row, column, marks);
    }
    // changed is emitted even when no cell's text changed.
    emit changed();
}

void GroupWindow::chooseColour(int styleRow, bool border)
{
    // Style row n indexes m_document.colours[n] directly, so only rows 1 to kGroups are accepted.
    if (styleRow < 1 || styleRow > engine::Document::kGroups)
        return;
    engine::GroupColour& entry = m_document.colours[static_cast<size_t>(styleRow)];
    const QColor chosen = colourChooser(toQColor(border ? entry.border : entry.fill));
    if (!chosen.isValid())
        return;
    (border ? entry.border : entry.fill) = fromQColor(chosen);
    // A cancelled chooser returns above, leaving the entry unchanged and emitting nothing.
    // Otherwise the model repaints the "Gr." and "Bord" swatches.
    m_model->cellsChanged();
    emit changed();
}

void GroupWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintGradient(painter, rect(), kWindowTop, kWindowBottom);
}

void GroupWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window without validate, so nothing is written. Every other key goes to
    // QWidget.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vsq::app
