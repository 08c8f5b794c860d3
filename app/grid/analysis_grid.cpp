// The analysis grid.
#include "analysis_grid.h"

#include "analysis_table_model.h"

#include "app/app_session.h"
#include "app/dialogs/message_dialog.h"
#include "app/texts/interface_texts.h"
#include "app/texts/qt_text.h"

#include "engine/grid/cell_formula.h"
#include "engine/grid/row_edit.h"
#include "engine/grid/selection_columns.h"
#include "engine/groups/grouping.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace vsq::app {

namespace {

// The typing rule of the grid: "." and "," become the decimal separator as they are typed.
class CellDelegate : public QStyledItemDelegate {
public:
    // Parented to the grid, so the grid deletes it; the separator is fixed when the grid is built.
    CellDelegate(AnalysisGrid* grid, char separator)
        : QStyledItemDelegate(grid), m_grid(grid), m_separator(separator)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // The filter sits on each line editor so eventFilter sees its keys before the editor
            // does; the const_cast is needed because createEditor is const.
            line->installEventFilter(const_cast<CellDelegate*>(this));
            const QChar separator = QChar::fromLatin1(m_separator);
            // textEdited fires only on typing, not on setText, so the rewrite does not call itself
            // again. Each replacement keeps the text's length, so the saved cursor stays valid:
            // with ',' as separator, typing "12.5" becomes "12,5" with the cursor still at 4.
            QObject::connect(line, &QLineEdit::textEdited, line, [line, separator](QString text) {
                const int cursor = line->cursorPosition();
                text.replace('.', separator).replace(',', separator);
                // Skips setText when nothing was replaced, which would otherwise move the cursor
                // to the end.
                if (text != line->text()) {
                    line->setText(text);
                    line->setCursorPosition(cursor);
                }
            });
        }
        return editor;
    }
    // Releasing M (the mmol/L mark) confirms the value as Enter does; Esc and Ctrl+Z drop
    // what was typed and put back the text the cell held when it became current.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            auto* line = qobject_cast<QLineEdit*>(watched);
            if (line && (key->key() == Qt::Key_Escape || key->matches(QKeySequence::Undo))) {
                // RevertModelCache closes without calling setModelData; restoreHeldValue then puts
                // back the held text if the table cell has since changed. Returning true keeps the
                // key from reaching the view as well.
                emit closeEditor(line, QAbstractItemDelegate::RevertModelCache);
                m_grid->restoreHeldValue();
                return true;
            }
        }
        // The m was inserted on key press, so on release the editor text already ends in it, for
        // example "0.5m", which confirmedText reads as mmol/L.
        if (event->type() == QEvent::KeyRelease &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_M) {
            if (auto* line = qobject_cast<QLineEdit*>(watched)) {
                emit commitData(line);
                emit closeEditor(line, QAbstractItemDelegate::NoHint);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line)
            return;
        // Model rows skip table row 0, the headers, hence the +1. The model argument goes unused:
        // writeCell sets the table directly and then notifies the model.
        const int row = index.row() + 1;
        m_grid->writeCell(row, index.column(),
                          m_grid->confirmedText(row, index.column(), line->text()));
    }

protected:
    // The painting rules' colours (group fills, the current row lime and its cell yellow) stand
    // over the selection's colour and the style's tinted focus frame: the yellow is the mark.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only cells that carry a background colour lose the selected and focus states; other
        // cells keep the style's selection look.
        if (index.data(Qt::BackgroundRole).isValid())
            option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    }

private:
    AnalysisGrid* m_grid;
    char m_separator;
};

} // namespace

AnalysisGrid::AnalysisGrid(AppSession& session, InterfaceTexts& texts, AnalysisTableModel* model,
                           QWidget* parent)
    : QTableView(parent), m_session(session), m_texts(texts), m_model(model)
{
    setModel(model);
    setItemDelegate(new CellDelegate(this, session.separator));
    setMouseTracking(true);
    // Double-click is not an edit trigger, which leaves it to mouseDoubleClickEvent for the mark
    // columns.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::SelectedClicked);
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setDefaultSectionSize(70);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, QColor(184, 252, 240));
    setPalette(palette);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // The model learns the current cell for its painting rules, and the cell's text is
                // held for a later Esc or Ctrl+Z.
                m_model->setCurrent(current.row(), current.column());
                holdCurrentValue();
            });
    // A corner button over the meeting point of the two headers; updateGeometries places it after
    // each layout.
    m_sizeButton = new QToolButton(this);
    m_sizeButton->setText(QStringLiteral("F1"));
    m_sizeButton->setToolTip(QStringLiteral("F1 ...Esc"));
    m_sizeButton->setAutoRaise(true);
    m_sizeButton->setFocusPolicy(Qt::NoFocus);

    // The fixed columns: a view over the same model and selection, scrolled with the grid.
    m_fixedView = new QTableView(this);
    // Sharing the model, the selection model, the delegate and the edit triggers makes a cell
    // edited or made current in either view the same cell in both.
    m_fixedView->setModel(model);
    m_fixedView->setSelectionModel(selectionModel());
    m_fixedView->setItemDelegate(itemDelegate());
    m_fixedView->setEditTriggers(editTriggers());
    m_fixedView->verticalHeader()->hide();
    m_fixedView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixedView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixedView->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_fixedView->setPalette(palette);
    m_fixedView->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    m_fixedView->viewport()->installEventFilter(this);
    m_fixedView->hide();
    // Scrolling is synced both ways; setValue with an unchanged value emits nothing, so the pair
    // does not loop.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_fixedView->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_fixedView->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
    // A resized main column moves the overlay's edge; the overlay's own column widths are copied
    // only in setFixedColumns.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeFixedView(); });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int column) { headerDoubleClicked(column); });
    // The column count may change with a reset, so the fixed count is clamped again.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { setFixedColumns(m_fixed); });
    // A reset (a load, a run, a sort) drops the view's current cell (both views reset the
    // shared selection, so this comes after the fixed view's connection): the painted one is
    // made current again, and its text, which may now be another analysis', is held anew.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Saved before the reset, because the reset clears the shared current index.
        m_resetRow = m_model->currentRow();
        m_resetColumn = m_model->currentColumn();
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        // The row is clamped to the new last row: a current row 40 after a reload with 10 analyses
        // becomes row 9. With no rows the index is invalid and the held value is cleared instead.
        const QModelIndex index =
            m_model->index(std::min(m_resetRow, m_model->rowCount() - 1), m_resetColumn);
        if (index.isValid())
            setCurrentIndex(index);
        else
            holdCurrentValue();
    });
}

void AnalysisGrid::setFixedColumns(int count)
{
    // At most five, and never more than the model has: asking for 7 with 3 columns gives 3.
    m_fixed = std::clamp(count, 0, std::min(5, m_model->columnCount()));
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // The overlay shows only the first m_fixed columns, each at the main view's width at this
        // moment.
        m_fixedView->setColumnHidden(c, c >= m_fixed);
        if (c < m_fixed)
            m_fixedView->setColumnWidth(c, columnWidth(c));
    }
    m_fixedView->setVisible(m_fixed > 0);
    placeFixedView();
}

void AnalysisGrid::headerDoubleClicked(int column)
{
    const QString name = header(column);
    const QStringList names = {QStringLiteral("n"), QStringLiteral("Nom"),
                               QStringLiteral("Libellé"), QStringLiteral("Date"),
                               QStringLiteral("Groupe")};
    // Position in the list plus one, so an unknown header gives 0 and nothing changes; "Groupe"
    // gives 5.
    const int wanted = static_cast<int>(names.indexOf(name)) + 1;
    if (wanted <= 0)
        return;
    // For "n" and "Nom", only an exact match counts as already fixed: double-clicking "Nom" with 2
    // fixed leaves 1, with 4 fixed leaves 2. For the later three any larger count also counts, so
    // "Date" with 5 fixed leaves 3.
    const bool already = wanted <= 2 ? m_fixed == wanted : m_fixed >= wanted;
    setFixedColumns(already ? wanted - 1 : wanted);
}

void AnalysisGrid::placeFixedView()
{
    if (!m_fixedView || m_fixed == 0)
        return;
    int width = 0;
    for (int c = 0; c < m_fixed; ++c)
        width += columnWidth(c);
    // Placed just right of the row header and tall enough to cover the column header too, so the
    // fixed columns keep their header sections.
    m_fixedView->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), width,
                             viewport()->height() + horizontalHeader()->height());
    // Realigned after each move, since the new geometry can shift the overlay's own scroll
    // position.
    m_fixedView->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void AnalysisGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // Over the corner where the two headers meet.
    if (m_sizeButton) {
        // At least 16 pixels each way, so the button stays usable when a header is narrow.
        m_sizeButton->setGeometry(frameWidth(), frameWidth(),
                                  std::max(verticalHeader()->width(), 16),
                                  std::max(horizontalHeader()->height(), 16));
        m_sizeButton->raise();
    }
}

void AnalysisGrid::holdCurrentValue()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        // Row 0 and column -1 cannot match any valid current cell, so restoreHeldValue does
        // nothing until a cell is held.
        m_held.clear();
        m_heldRow = 0;
        m_heldColumn = -1;
        return;
    }
    // Kept in table numbering, with the analyses from row 1.
    m_heldRow = current.row() + 1;
    m_heldColumn = current.column();
    m_held = qtText(m_session.document.table.cell(m_heldRow, m_heldColumn));
}

void AnalysisGrid::restoreHeldValue()
{
    // Beeps even when nothing needs restoring.
    QApplication::beep();
    const QModelIndex current = currentIndex();
    // Only restores while the held cell is still current; after a move the held text belongs to
    // another cell.
    if (!current.isValid() || current.row() + 1 != m_heldRow || current.column() != m_heldColumn)
        return;
    // Writes only when the table differs, so an unchanged cell does not emit cellsEdited.
    if (qtText(m_session.document.table.cell(m_heldRow, m_heldColumn)) != m_held)
        writeCell(m_heldRow, m_heldColumn, m_held);
}

void AnalysisGrid::currentIntoView()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // Called from keyPressEvent before the view moves: when the current cell was scrolled out of
    // sight, the current jumps to the top-left visible cell, so the arrow key moves from what is
    // on screen.
    int fixedWidth = 0;
    for (int c = 0; c < m_fixed; ++c)
        fixedWidth += columnWidth(c);
    QRect shown = viewport()->rect();
    // The part under the fixed overlay counts as hidden for the scrolling columns.
    shown.setLeft(fixedWidth);
    const QRect cell = visualRect(current);
    const bool fixedColumn = current.column() < m_fixed;
    const bool rowShown = cell.bottom() >= shown.top() && cell.top() <= shown.bottom();
    // A fixed column is always in sight horizontally.
    const bool columnShown =
        fixedColumn || (cell.right() >= shown.left() && cell.left() <= shown.right());
    if (rowShown && columnShown)
        return;
    // rowAt and columnAt give -1 over empty space, and the current cell's row or column is then
    // kept.
    const int top = rowAt(0);
    const int left = columnAt(fixedWidth);
    const QModelIndex into =
        m_model->index(top >= 0 ? top : current.row(), left >= 0 ? left : current.column());
    if (into.isValid())
        selectionModel()->setCurrentIndex(into, QItemSelectionModel::ClearAndSelect);
}

void AnalysisGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // The overlay's height follows the viewport.
    placeFixedView();
}

bool AnalysisGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The fixed columns' double-clicks go through the grid's own rules.
    if (m_fixedView && watched == m_fixedView->viewport() &&
        event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = m_fixedView->indexAt(mouse->position().toPoint());
        // Only the group column is taken from the fixed view; its other double-clicks go to that
        // view's own handler, since the grid's mouseDoubleClickEvent does not see them.
        if (index.isValid() && index.column() == m_session.document.table.groupColumn()) {
            doubleClickCell(index.row() + 1, index.column());
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

int AnalysisGrid::currentAnalysis() const
{
    const QModelIndex current = currentIndex();
    // Without a current cell, the first analysis when there is one, else 0.
    return current.isValid() ? current.row() + 1 : (m_model->rowCount() > 0 ? 1 : 0);
}

int AnalysisGrid::currentColumnIndex() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : 0;
}

void AnalysisGrid::setCurrentCell(int tableRow, int column)
{
    // Table row 0, the headers, maps to model row -1, which is invalid and ignored.
    const QModelIndex index = m_model->index(tableRow - 1, column);
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    scrollTo(index);
}

QString AnalysisGrid::header(int column) const
{
    // Headers are compared trimmed throughout this class.
    return qtText(engine::trimmed(m_session.document.table.cell(0, column)));
}

QString AnalysisGrid::confirmedText(int tableRow, int column, const QString& typed) const
{
    const engine::AnalysisTable& table = m_session.document.table;
    const std::string text = typed.toStdString();
    // "Groupe" keeps its digits only.
    if (column == table.groupColumn()) {
        std::string digits;
        for (char c : text)
            if (c >= '0' && c <= '9')
                digits.push_back(c);
        return QString::fromStdString(digits);
    }
    // From the ninth column on, the cell formula: "2+3*4", "12,5", "0.5m" (mmol/L).
    if (column >= 8)
        return QString::fromStdString(engine::evaluateCellFormula(
            table, m_session.species, tableRow, column, text, m_session.separator, feedback));
    return typed;
}

void AnalysisGrid::writeCell(int tableRow, int column, const QString& text)
{
    engine::AnalysisTable& table = m_session.document.table;
    // Stored as UTF-8 and only the edited row is refreshed, model row tableRow - 1.
    const QByteArray bytes = text.toUtf8();
    table.setCell(tableRow, column,
                  std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    m_model->rowsChanged(tableRow - 1, tableRow - 1);
    emit cellsEdited();
}

engine::Answer AnalysisGrid::ask(const QString& title, const QString& message,
                                 const QString& letters, const QString& yes, const QString& no)
{
    return MessageDialog::askOnce(m_texts, this,
                                  MessageDialog::Question(title, message, letters, yes, no));
}

void AnalysisGrid::doubleClickCell(int tableRow, int column)
{
    engine::Document& document = m_session.document;
    bool changed = false;
    // The legend row comes from the legendRow callback, or 1 when none is set.
    if (column == document.table.groupColumn())
        changed = engine::toggleGroup(document.table, tableRow, document.legend,
                                      legendRow ? legendRow() : 1);
    else
        changed = engine::doubleClickSelection(document, tableRow, column);
    if (!changed)
        return;
    // A Stiff position freed renumbers the later ones: every row may have changed.
    m_model->rowsChanged(0, m_model->rowCount() - 1);
    emit cellsEdited();
}

void AnalysisGrid::setColumnForAll(int column)
{
    const QString name = header(column);
    auto text = [this](int n) { return m_texts.text(n); };
    const QString rr = QStringLiteral("\r\r");
    engine::Answer answer = engine::Answer::Cancel;
    if (name == QStringLiteral("Libellé")) {
        // Each header has its own question; the texts are taken by number from the interface
        // texts, and "ONE" is passed as the answer letters.
        answer = ask(text(125), text(126) + rr + text(127) + rr + text(128), QStringLiteral("ONE"),
                     text(129), text(130));
    } else if (name == QStringLiteral("n")) {
        answer = ask(text(131), QStringLiteral("\r") + text(132) + rr, QStringLiteral("ONE"),
                     text(133), text(134));
        // For "n", No ends here, while for the other questions both Yes and No go on to the write
        // below.
        if (answer == engine::Answer::No)
            return; // No leaves the numbers
    } else if (name == QStringLiteral("Groupe")) {
        const int row = legendRow ? legendRow() : 1;
        // The chosen legend row's first two fields are shown in the question.
        const auto& legend = m_session.document.legend[static_cast<size_t>(row)];
        answer = ask(text(135),
                     text(136) + rr + text(137) + QStringLiteral("  ") +
                         QString::fromStdString(legend[0]) + QStringLiteral(" ") +
                         QString::fromStdString(legend[1]) + QStringLiteral(" \r\r") + text(138),
                     QStringLiteral("ONE"), text(139), text(140));
    } else if (name == QStringLiteral("XY")) {
        answer = ask(text(145), text(146) + rr + text(147) + rr + text(148), QStringLiteral("ONE"),
                     text(139), text(140));
    } else if (name == QStringLiteral("Korjinski") || name == QStringLiteral("Stat") ||
               name == QStringLiteral("Phreeq")) {
        // Each of these three uses its title number and the next one for the message: Korjinski
        // 149 and 150, Stat 151 and 152, Phreeq 153 and 154.
        const int title = name == QStringLiteral("Korjinski") ? 149
                          : name == QStringLiteral("Stat")    ? 151
                                                              : 153;
        answer = ask(text(title), text(title + 1) + rr + text(147), QStringLiteral("ONE"),
                     text(139), text(140));
    } else if (name == QStringLiteral("Piper")) {
        answer = ask(text(155), text(156) + rr + text(157) + rr + text(158), QStringLiteral("ONE"),
                     text(159), text(140));
    } else if (name == QStringLiteral("Schoeller") || name == QStringLiteral("Stiff")) {
        // Yes numbers the analyses from the current one on, No frees every slot.
        const bool schoeller = name == QStringLiteral("Schoeller");
        // The highest slot or position is written into the question.
        const QString highest = QString::number(schoeller ? engine::kSchoellerSlots
                                                           : engine::kStiffPositions);
        const QString message =
            schoeller ? text(161) + QStringLiteral(" ") + highest + text(162) + rr + text(163) +
                            QStringLiteral(" ") + highest + text(164) + rr + text(165)
                      : text(142) + rr + text(143) + rr + text(144);
        answer = ask(text(schoeller ? 160 : 141), message, QStringLiteral("ONE"), text(139),
                     text(140));
        if (answer != engine::Answer::Yes && answer != engine::Answer::No)
            return;
        const std::string header = name.toStdString();
        // Yes numbers from currentAnalysis() on; No empties the whole column. A positive count of
        // written cells refreshes every row.
        const int written =
            answer == engine::Answer::Yes
                ? engine::numberSelectionFrom(m_session.document, header, currentAnalysis())
                : engine::clearSelectionColumn(m_session.document, header);
        if (written > 0) {
            m_model->rowsChanged(0, m_model->rowCount() - 1);
            emit cellsEdited();
        }
        return;
    } else {
        // Any other column: the PHREEQC exchange of the current analysis alone.
        const int row = currentAnalysis();
        // currentAnalysis() returns 0 on an empty table, which the range check filters out.
        if (row >= 1 && row <= m_session.document.table.analysisCount())
            emit phreeqcRequested(row);
        return;
    }
    if (answer != engine::Answer::Yes && answer != engine::Answer::No)
        return;
    const int row = legendRow ? legendRow() : 1;
    // The legend row's first field is passed for every column handled here, not only "Groupe".
    const std::string group = m_session.document.legend[static_cast<size_t>(row)][0];
    if (engine::setColumnForAll(m_session.document.table, column, answer == engine::Answer::Yes,
                                group) > 0) {
        m_model->rowsChanged(0, m_model->rowCount() - 1);
        emit cellsEdited();
    }
}

void AnalysisGrid::clearSelection()
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty() || m_model->rowCount() == 0)
        return;
    // The bounds of every selected cell: a selection of cells (0,1) and (2,4) clears the whole
    // rectangle of rows 0 to 2 and columns 1 to 4.
    int firstRow = selected.first().row(), lastRow = firstRow;
    int firstColumn = selected.first().column(), lastColumn = firstColumn;
    for (const QModelIndex& index : selected) {
        firstRow = std::min(firstRow, index.row());
        lastRow = std::max(lastRow, index.row());
        firstColumn = std::min(firstColumn, index.column());
        lastColumn = std::max(lastColumn, index.column());
    }
    const bool single = firstRow == lastRow && firstColumn == lastColumn;
    // A single cell in editable mode is cleared without asking; otherwise a single cell asks with
    // its column, row and content, and any larger selection asks once.
    if (single && !m_model->editable()) {
        // Cell-modification mode asks even for one cell.
        const QString cell = qtText(m_session.document.table.cell(firstRow + 1, firstColumn));
        if (ask(m_texts.text(300),
                m_texts.text(301) + QStringLiteral("\r\r<") + QString::number(firstColumn) +
                    QStringLiteral(",") + QString::number(firstRow + 1) + m_texts.text(302) +
                    QStringLiteral("\r\r<") + cell + QStringLiteral("> ?"),
                QStringLiteral("OE"), m_texts.text(292)) != engine::Answer::Yes)
            return;
    } else if (!single && ask(m_texts.text(298), m_texts.text(299), QStringLiteral("OE"),
                              m_texts.text(292)) != engine::Answer::Yes) {
        return;
    }
    // Model rows become table rows with +1.
    engine::clearCells(m_session.document.table, firstRow + 1, firstColumn, lastRow + 1,
                       lastColumn);
    m_model->rowsChanged(firstRow, lastRow);
    emit cellsEdited();
}

void AnalysisGrid::copyDown()
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    // Works only with exactly one selected cell; every row from that one to the end is refreshed.
    if (selected.size() != 1)
        return;
    const int row = selected.first().row() + 1;
    const int column = selected.first().column();
    const engine::Message question =
        engine::copyToFollowingRowsQuestion(m_session.document.table.cell(row, column));
    if (ask(QStringLiteral("Vasquels"),
            QString::fromStdString(question.render(m_texts.table().lookup())),
            QStringLiteral("ON")) != engine::Answer::Yes)
        return;
    engine::copyToFollowingRows(m_session.document.table, row, column);
    m_model->rowsChanged(row - 1, m_model->rowCount() - 1);
    emit cellsEdited();
}

QStringList AnalysisGrid::helpLines(int column) const
{
    const engine::AnalysisTable& table = m_session.document.table;
    const QString name = header(column);
    auto t = [this](int n) { return m_texts.text(n); };
    // True when the column lies between the two headers, both included; false when either header
    // is absent. The checks below run in order and the first match wins.
    auto within = [&table, column](std::string_view first, std::string_view last) {
        const int a = table.findColumn(first), b = table.findColumn(last);
        return a >= 0 && b >= 0 && column >= a && column <= b;
    };
    // Headers matched exactly, after trimming, to a help text number.
    static const std::pair<const char*, int> singles[] = {
        {"n", 184},
        {"Libellé", 187},
        {"Date", 188},
        {"Piper", 191},
        {"Schoeller", 192},
        {"Stiff", 193},
        {"XY", 194},
        {"Korjinski", 195},
        {"Phreeq", 196},
        {"Stat", 197},
        {"TDS", 198},
        {"T°C", 199},
        {"pH", 200},
        {"c25°C", 201},
        {"c25Lab", 202},
        {"cCALC", 203},
        {"cC±%", 204},
        {"BCa_ca", 205},
        {"BCa_bic", 206},
        {"BCa_tds", 207},
        {"Bal=0% si HCO3=", 208},
        {"Bal=0% si Ca=", 209},
        {"Balance", 210},
        {"refaire", 211},
        {"Cations[meq]", 212},
        {"Anions[meq]", 213},
        {"H3O+", 215},
        {"TOC", 220},
        {"eH", 223},
        {"TAC", 225},
        {"dureté[°THf]", 226},
        {"IEB", 227},
        {"CMTD", 234},
        {"FI", 237},
    };
    if (name == QStringLiteral("Nom"))
        return {t(185), t(186), QString()};
    if (column == table.groupColumn()) {
        const int row = legendRow ? legendRow() : 1;
        const auto& legend = m_session.document.legend[static_cast<size_t>(row)];
        return {t(189) + QStringLiteral(" = ") + QString::fromStdString(legend[0]) +
                    QStringLiteral(" (") + QString::fromStdString(legend[1]) + QStringLiteral(")"),
                t(190), QString()};
    }
    if (name == QStringLiteral("age3H")) {
        // Shows the session's initial tritium value with the session's decimal separator.
        const std::string c0 =
            engine::formatGeneral(m_session.settings.initialTritium, 15, m_session.separator);
        return {t(222),
                QStringLiteral(" C0 = ") + QString::fromStdString(c0) +
                    QStringLiteral(" valeur modifiable du fichier ~vasquels.~prm"),
                QString()};
    }
    for (const auto& [headerText, number] : singles)
        if (name == QString::fromUtf8(headerText))
            return {t(number), QString(), QString()};
    int number = 0;
    if (within("Ca", "NH4"))
        number = 214;
    else if (within("HCO3", "S2-"))
        number = 216;
    else if (within("OH-", "H3SiO4"))
        number = 217;
    else if (within("F", "CO2"))
        number = 218;
    else if (within("SiO2", "H4SiO4"))
        number = 219;
    else if (within("18O", "3H"))
        number = 221;
    else if (within("densité", "Débit"))
        number = 224;
    else if (name.startsWith(QStringLiteral("Ryznar")))
        number = 228;
    else if (within("Na+K/Na+K+Ca", "Br/Cl"))
        number = 229;
    else if (within("Act.Rés.Ca", "HCO3+CO3-Cl-SO4"))
        number = 230;
    else if (within("Durov_X_SO4_HCO3", "Durov_Y_NaK_Ca"))
        number = 231;
    else if (within("IsCalcite", "IsAnhydrite"))
        number = 232;
    else if (within("pCO2 éq.[atm]", "CO3calc"))
        number = 233;
    else if (within("_TAC", "_pCO2"))
        number = 235;
    else if (within("C14calc", "C13gazFermé"))
        number = 236;
    else if (column >= table.columnCount() - static_cast<int>(table.extraColumns().size()))
        number = 238;
    // A column with no match gets an empty first line.
    return {number ? t(number) : QString(), QString(), QString()};
}

void AnalysisGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) {
        const QString name = header(index.column());
        static const QStringList selection = {
            QStringLiteral("Groupe"), QStringLiteral("Piper"), QStringLiteral("Schoeller"),
            QStringLiteral("Stiff"),  QStringLiteral("XY"),    QStringLiteral("Korjinski"),
            QStringLiteral("Stat"),   QStringLiteral("Phreeq")};
        // Double-click on a mark column changes the mark without the view's default handling;
        // elsewhere the default runs.
        if (selection.contains(name)) {
            doubleClickCell(index.row() + 1, index.column());
            return;
        }
    }
    QTableView::mouseDoubleClickEvent(event);
}

void AnalysisGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // The row clicked does not matter, the whole column is asked about; no menu is shown, and a
    // click outside the columns does nothing.
    const int column = columnAt(event->pos().x());
    if (column >= 0)
        setColumnForAll(column);
}

void AnalysisGrid::keyPressEvent(QKeyEvent* event)
{
    // Taken before the key is handled, so the Piper check uses the cell current at the press.
    const QModelIndex current = currentIndex();
    if (event->key() == Qt::Key_Delete) {
        clearSelection();
        return;
    }
    if (event->key() == Qt::Key_F9) {
        copyDown();
        return;
    }
    // Reached only when no editor is open; with an editor, the delegate's filter handles these
    // keys first.
    if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Undo)) {
        restoreHeldValue();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Runs before the view's own handling below, which then moves from the cell now in sight.
        currentIntoView();
        break;
    default:
        break;
    }
    // The Piper marks take their letters on release; the keys do not open an editor.
    if (current.isValid() && header(current.column()) == QStringLiteral("Piper") &&
        !event->text().isEmpty()) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void AnalysisGrid::keyReleaseEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && header(current.column()) == QStringLiteral("Piper") &&
        !event->text().isEmpty()) {
        const int row = current.row() + 1;
        // The new marks, or nothing when the key is refused; a refused key beeps and leaves the
        // cell unchanged.
        const auto marks = engine::piperMarksAfterKey(
            m_session.document.table.cell(row, current.column()), event->text().at(0).toLatin1());
        if (marks) {
            writeCell(row, current.column(), QString::fromStdString(*marks));
        } else {
            QApplication::beep();
        }
        return;
    }
    QTableView::keyReleaseEvent(event);
}

void AnalysisGrid::wheelEvent(QWheelEvent* event)
{
    // The wheel moves the current row by one, never onto the header or past the last row.
    const int step = event->angleDelta().y() < 0 ? 1 : -1;
    const QModelIndex current = currentIndex();
    const int row = std::clamp((current.isValid() ? current.row() : 0) + step, 0,
                               std::max(0, m_model->rowCount() - 1));
    if (m_model->rowCount() > 0)
        setCurrentCell(row + 1, current.isValid() ? current.column() : 0);
    // Accepted so the view does not scroll as well.
    event->accept();
}

void AnalysisGrid::mouseMoveEvent(QMouseEvent* event)
{
    const int column = columnAt(event->position().toPoint().x());
    // Emitted on each move over a column, even when the lines are unchanged.
    if (column >= 0)
        emit helpLinesChanged(helpLines(column));
    QTableView::mouseMoveEvent(event);
}

} // namespace vsq::app
