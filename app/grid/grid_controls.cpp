// The controls around the grid.
#include "grid_controls.h"

#include "analysis_grid.h"
#include "analysis_table_model.h"

#include "app/app_session.h"
#include "app/dialogs/message_dialog.h"
#include "app/texts/interface_texts.h"
#include "app/texts/qt_text.h"

#include "io/text_file.h"

#include "engine/canonical_columns.h"
#include "engine/grid/cell_formula.h"
#include "engine/grid/row_edit.h"
#include "engine/grid/row_sort.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vsq::app {

namespace {

// Renders an engine message through the language file's lookup table, so every question title,
// text, caption and report shown here follows the chosen language.
QString rendered(const engine::Message& message, const InterfaceTexts& texts)
{
    return QString::fromStdString(message.render(texts.table().lookup()));
}

} // namespace

// The panels are laid out left to right in one row. The connections at the end keep "Valeur
// courante" on the current cell, whether it moves, the model is reset or its data changes.
GridControls::GridControls(AppSession& session, InterfaceTexts& texts, AnalysisGrid* grid,
                           AnalysisTableModel* model, QWidget* parent)
    : QWidget(parent), m_session(session), m_texts(texts), m_grid(grid), m_model(model)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Makes a button owned by this widget and adds it to the given layout. It returns the button
    // so that callers can set its hint and caption.
    auto button = [this](QLayout* into, const QString& caption, auto slot) {
        auto* b = new QPushButton(caption, this);
        into->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    // Every widget made from here to the conductivity copy is an advanced control.
    const QList<QWidget*> before = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);

    // Editing modes and their fields.
    auto* modes = new QGridLayout;
    // Both buttons share this widget as parent, so Qt makes them exclusive; setGlobalEntry still
    // sets both explicitly.
    m_cellMode = new QRadioButton(QStringLiteral("Modification par cellule"), this);
    m_globalMode = new QRadioButton(QStringLiteral("Saisie globale"), this);
    m_cellMode->setObjectName(QStringLiteral("Modif_cellule_RadioButton1"));
    m_globalMode->setObjectName(QStringLiteral("Modif_globale_RadioButton2"));
    // Global entry is the starting mode, matching the model's default of editable. The toggled
    // connection is made after this line, so setGlobalEntry is not run at construction.
    m_globalMode->setChecked(true);
    modes->addWidget(m_cellMode, 0, 0);
    modes->addWidget(m_globalMode, 0, 1);
    modes->addWidget(new QLabel(QStringLiteral("Valeur courante"), this), 1, 0);
    m_currentValue = new QLineEdit(this);
    // Shows the current cell's value. The third field shows a formula's result after "Nouvelle
    // valeur".
    m_currentValue->setReadOnly(true);
    modes->addWidget(m_currentValue, 1, 1);
    modes->addWidget(new QLabel(QStringLiteral("Nouvelle valeur"), this), 2, 0);
    m_newValue = new QLineEdit(this);
    modes->addWidget(m_newValue, 2, 1);
    modes->addWidget(new QLabel(QStringLiteral("="), this), 3, 0);
    m_third = new QLineEdit(this);
    m_third->setReadOnly(true);
    modes->addWidget(m_third, 3, 1);
    layout->addLayout(modes);
    // Only the cell-mode button is connected. Exclusivity makes it toggle whenever either button
    // changes, so one connection covers both.
    connect(m_cellMode, &QRadioButton::toggled, this, [this](bool on) { setGlobalEntry(!on); });
    connect(m_newValue, &QLineEdit::returnPressed, this, [this] { confirmNewValue(); });

    // Navigation, search, rows and sorts.
    auto* moves = new QGridLayout;
    // Each string is both the button's object name and the key navigate compares. The lambda
    // captures the original string, so a caption replaced from the language file does not change
    // the navigation.
    const QString places[6] = {QStringLiteral("<< Début"), QStringLiteral("<"),
                               QStringLiteral(">"),        QStringLiteral("Fin >>"),
                               QStringLiteral("Cations"),  QStringLiteral("Anions")};
    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton(places[i], this);
        b->setObjectName(places[i]);
        // Three per row: "<< Début", "<" and ">" on the first row, "Fin >>", "Cations" and
        // "Anions" on the second.
        moves->addWidget(b, i / 3, i % 3);
        connect(b, &QPushButton::clicked, this, [this, where = places[i]] { navigate(where); });
        // The four named places take their captions from the language file.
        const int caption[6] = {33, 0, 0, 34, 31, 32};
        // A zero entry leaves "<" and ">" with their symbols.
        if (caption[i])
            texts.caption(b, caption[i]);
    }
    layout->addLayout(moves);

    auto* search = new QVBoxLayout;
    auto* searchCaption = new QLabel(QStringLiteral("Rechercher dans Nom/Libellé"), this);
    search->addWidget(searchCaption);
    texts.caption(searchCaption, 8);
    m_search = new QLineEdit(this);
    search->addWidget(m_search);
    auto* searchButtons = new QHBoxLayout;
    // Return in the search field searches forward, like "suivant".
    button(searchButtons, QStringLiteral("précédent"), [this] { find(false); });
    button(searchButtons, QStringLiteral("suivant"), [this] { find(true); });
    search->addLayout(searchButtons);
    connect(m_search, &QLineEdit::returnPressed, this, [this] { find(true); });
    layout->addLayout(search);

    auto* rows = new QVBoxLayout;
    QPushButton* insert =
        button(rows, QStringLiteral("Insérer une analyse"), [this] { insertAnalysis(); });
    QPushButton* deleteDown =
        button(rows, QStringLiteral("Supprimer vers le bas"), [this] { deleteAnalyses(false); });
    // Hints and captions from the language file replace the built-in French texts of both buttons.
    texts.hint(insert, 26);
    texts.caption(insert, 27);
    texts.hint(deleteDown, 28);
    texts.caption(deleteDown, 29);
    button(rows, QStringLiteral("haut"), [this] { deleteAnalyses(true); });
    layout->addLayout(rows);

    auto* sorts = new QGridLayout;
    struct SortButton {
        QString caption;
        QString name;
        engine::SortKind kind;
    };
    const SortButton sortButtons[4] = {
        {QStringLiteral("Tri ab croissant"), QStringLiteral("sortA"),
         engine::SortKind::TextAscending},
        {QStringLiteral("décroissant"), QStringLiteral("sorta"), engine::SortKind::TextDescending},
        {QStringLiteral("Tri nb croissant"), QStringLiteral("sortN"),
         engine::SortKind::NumberAscending},
        {QStringLiteral("décroissant"), QStringLiteral("sortn"),
         engine::SortKind::NumberDescending}};
    // Two per row: the text sorts on the first row and the number sorts on the second, with
    // ascending on the left. The sort applies to the grid's current column.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(sortButtons[i].caption, this);
        b->setObjectName(sortButtons[i].name);
        sorts->addWidget(b, i / 2, i % 2);
        connect(b, &QPushButton::clicked, this, [this, kind = sortButtons[i].kind] { sort(kind); });
    }
    layout->addLayout(sorts);
    // Layouts are not widgets, but every widget made above has this widget as its parent. So the
    // difference with `before` is exactly the mode, navigation, search, row and sort widgets. The
    // copy panel and help labels made below stay visible in minimum mode.
    for (QWidget* widget : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!before.contains(widget))
            m_advanced << widget;

    // The conductivity copy and the column list.
    auto* other = new QVBoxLayout;
    // The button only shows or hides the copy panel. The copy itself runs from the panel's OK.
    auto* copyToggle = new QPushButton(QStringLiteral("cCALC => c25Lab ou c25°C"), this);
    other->addWidget(copyToggle);
    m_copyPanel = new QWidget(this);
    auto* copy = new QVBoxLayout(m_copyPanel);
    copy->addWidget(new QLabel(QStringLiteral("Copie"), m_copyPanel));
    m_copyChoice = new QComboBox(m_copyPanel);
    // Each item carries its copy kind as data, which copyConductivity reads back. The first item,
    // the calculated value into the lab value, is also the fallback there.
    for (auto choice :
         {engine::ConductivityCopy::CalculatedToLab, engine::ConductivityCopy::CalculatedToField,
          engine::ConductivityCopy::LabToField})
        m_copyChoice->addItem(qtText(engine::conductivityCopyCaption(choice)),
                              QVariant::fromValue(choice));
    // The item's data: copy only into empty cells.
    m_copyCondition = new QComboBox(m_copyPanel);
    // True comes first, so the panel starts on copying only into empty cells, the same default
    // copyConductivity uses when no item is chosen.
    for (const bool onlyIntoEmpty : {true, false})
        m_copyCondition->addItem(qtText(engine::conductivityConditionCaption(onlyIntoEmpty)),
                                 onlyIntoEmpty);
    copy->addWidget(m_copyChoice);
    copy->addWidget(m_copyCondition);
    auto* ok = new QPushButton(QStringLiteral("OK"), m_copyPanel);
    copy->addWidget(ok);
    m_copyPanel->hide();
    other->addWidget(m_copyPanel);
    connect(copyToggle, &QPushButton::clicked, this,
            [this] { m_copyPanel->setVisible(!m_copyPanel->isVisible()); });
    connect(ok, &QPushButton::clicked, this, [this] { copyConductivity(); });
    button(other, QStringLiteral("Colonnes supplémentaires"), [this] { listColumns(); });
    layout->addLayout(other);

    auto* help = new QVBoxLayout;
    // Three labels for the grid's help lines. The conductivity copy also writes its report into
    // the first one.
    for (QLabel*& label : m_help) {
        label = new QLabel(this);
        // A long help line is cut at the window's edge, never widens the window.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        label->setMinimumWidth(0);
        help->addWidget(label);
    }
    layout->addLayout(help, 1);
    connect(grid, &AnalysisGrid::helpLinesChanged, this, [this](const QStringList& lines) {
        // Lines beyond three are dropped, and labels without a line are cleared.
        for (int i = 0; i < 3; ++i)
            m_help[i]->setText(i < lines.size() ? lines[i] : QString());
    });
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { showCurrentValue(); });
    // "Valeur courante" follows the current cell when the table changes under it.
    connect(model, &QAbstractItemModel::modelReset, this,
            [this] { m_currentValue->setText(shownValue()); });
    // Updates the value only when the current cell lies inside the changed rectangle. For example,
    // an edit of row 3, column 5 reports that cell alone and updates the value only if it is
    // current. Unlike showCurrentValue, this leaves the third field as it is.
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                const QModelIndex current = m_grid->currentIndex();
                if (current.isValid() && current.row() >= topLeft.row() &&
                    current.row() <= bottomRight.row() && current.column() >= topLeft.column() &&
                    current.column() <= bottomRight.column())
                    m_currentValue->setText(shownValue());
            });
}

void GridControls::setMinimum(bool minimum)
{
    // Only the widgets collected at construction are hidden or shown.
    for (QWidget* widget : m_advanced)
        widget->setVisible(!minimum);
}

engine::Answer GridControls::ask(const QString& title, const QString& message,
                                 const QString& letters, const QString& yes, const QString& no)
{
    // Returns the user's answer. Callers treat anything other than Yes or No as a cancel.
    return MessageDialog::askOnce(m_texts, this,
                                  MessageDialog::Question(title, message, letters, yes, no));
}

void GridControls::setGlobalEntry(bool global)
{
    // Both buttons are set so that the mode is right when this is called directly, as
    // insertAnalysis does. The re-entry through the toggled signal repeats the same values and
    // stops there.
    m_globalMode->setChecked(global);
    m_cellMode->setChecked(!global);
    m_model->setEditable(global);
    // No fixed column while typing in the grid; "n" stays in view in cell modification.
    m_grid->setFixedColumns(global ? 0 : 1);
}

bool GridControls::globalEntry() const
{
    return m_globalMode->isChecked();
}

QString GridControls::shownValue() const
{
    // Analyses are numbered from 1 in the table, whose row 0 is the headers. A value below 1 means
    // that no analysis is current.
    const int row = m_grid->currentAnalysis();
    const int column = m_grid->currentColumnIndex();
    const engine::AnalysisTable& table = m_session.document.table;
    // Empty when nothing is current or the row lies beyond the table.
    if (row < 1 || row > table.analysisCount())
        return {};
    const std::string_view text = table.cell(row, column);
    // From "Ca" to "SiO2" the number as it reads, else the text.
    const int ca = table.findColumn("Ca"), silica = table.findColumn("SiO2");
    // The range goes by column index, so every column placed between "Ca" and "SiO2" counts. If
    // either column is missing, the raw text is shown.
    if (ca >= 0 && silica >= 0 && column >= ca && column <= silica)
        return QString::fromStdString(engine::formatGeneral(
            engine::parseNumber(text, m_session.separator), 15, m_session.separator));
    return qtText(text);
}

void GridControls::showCurrentValue()
{
    m_currentValue->setText(shownValue());
    m_third->clear();
}

void GridControls::confirmNewValue()
{
    engine::AnalysisTable& table = m_session.document.table;
    // Without an analysis there is no row to write into, so one is made and becomes current in the
    // same column.
    if (table.analysisCount() == 0) {
        table.setAnalysisCount(1); // the one empty row becomes the first analysis
        m_model->reset();
        m_grid->setCurrentCell(1, m_grid->currentColumnIndex());
    }
    const int row = m_grid->currentAnalysis();
    const int column = m_grid->currentColumnIndex();
    const QString old = shownValue();
    const QString typed = m_newValue->text();
    QString result;
    // Columns before 9 take the typed text as it is. From column 9 on, the text goes through the
    // cell formula evaluator and its result is written, with problems reported through the grid's
    // feedback. For the first columns the result stays empty, which clears the third field.
    if (column < 9) {
        m_grid->writeCell(row, column, typed);
    } else {
        result = QString::fromStdString(
            engine::evaluateCellFormula(table, m_session.species, row, column, typed.toStdString(),
                                        m_session.separator, m_grid->feedback));
        m_grid->writeCell(row, column, result);
    }
    // The old value stays shown beside the new one (the formula's result in the third field).
    m_currentValue->setText(old);
    m_third->setText(result);
}

void GridControls::insertAnalysis()
{
    engine::AnalysisTable& table = m_session.document.table;
    const int current = m_grid->currentAnalysis();
    // With no current analysis, the question and the insertion both use analysis 1.
    const engine::GridQuestion question = engine::insertQuestion(table, std::max(current, 1));
    const engine::Answer answer = ask(
        rendered(question.title, m_texts), rendered(question.text, m_texts), QStringLiteral("ONE"),
        rendered(question.yesCaption, m_texts), rendered(question.noCaption, m_texts));
    // Yes inserts before the current analysis and No inserts after it. Any other answer leaves the
    // table unchanged.
    if (answer != engine::Answer::Yes && answer != engine::Answer::No)
        return;
    const int row = engine::insertAnalysis(
        table, std::max(current, 1),
        answer == engine::Answer::Yes ? engine::InsertPlace::Before : engine::InsertPlace::After);
    m_model->reset();
    // Switches to global entry and puts the cursor on the new row, never on column 0.
    // tableChanged(false): no recomputation.
    setGlobalEntry(true);
    m_grid->setCurrentCell(row, std::max(m_grid->currentColumnIndex(), 1));
    emit tableChanged(false);
}

void GridControls::deleteAnalyses(bool upward)
{
    engine::AnalysisTable& table = m_session.document.table;
    if (table.analysisCount() == 0) {
        // An empty table only gets a notice; its answer is ignored.
        ask(QStringLiteral("Vasquels"), m_texts.text(293), QStringLiteral("K"));
        return;
    }
    const int current = m_grid->currentAnalysis();
    const engine::GridQuestion question = engine::deleteQuestion(table, current, upward);
    const engine::Answer answer = ask(
        rendered(question.title, m_texts), rendered(question.text, m_texts), QStringLiteral("ONE"),
        rendered(question.yesCaption, m_texts), rendered(question.noCaption, m_texts));
    // Yes deletes only the current analysis. No leads to a second question, and only a Yes there
    // deletes from the current analysis upward or downward. Any other answer at either step
    // cancels.
    engine::DeleteScope scope = engine::DeleteScope::Current;
    if (answer == engine::Answer::No) {
        if (ask(QStringLiteral("Vasquels"), rendered(engine::deleteMoreQuestion(upward), m_texts),
                QStringLiteral("ON")) != engine::Answer::Yes)
            return;
        scope =
            upward ? engine::DeleteScope::CurrentAndAbove : engine::DeleteScope::CurrentAndBelow;
    } else if (answer != engine::Answer::Yes) {
        return;
    }
    const std::optional<int> row = engine::deleteAnalyses(table, current, scope);
    m_model->reset();
    // The row given back is clamped to the last analysis. For example, row 4 with 3 analyses left
    // makes analysis 3 current.
    if (row && table.analysisCount() > 0)
        m_grid->setCurrentCell(std::min(*row, table.analysisCount()), m_grid->currentColumnIndex());
    // Unlike insert and sort, a deletion asks for a recomputation.
    emit tableChanged(true);
}

void GridControls::sort(engine::SortKind kind)
{
    engine::AnalysisTable& table = m_session.document.table;
    const int column = m_grid->currentColumnIndex();
    if (table.analysisCount() == 0)
        return;
    // The wait cursor covers the sort of a large table. Each set must be matched by the restore
    // that follows.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    engine::sortRows(table, column, kind, m_grid->feedback);
    QApplication::restoreOverrideCursor();
    // Sorting reorders the rows, so the model is reset as a whole.
    m_model->reset();
    emit tableChanged(false);
}

void GridControls::find(bool next)
{
    const auto row = engine::findAnalysis(
        m_session.document.table, m_search->text().toStdString(), m_grid->currentAnalysis(),
        next ? engine::SearchDirection::Next : engine::SearchDirection::Previous);
    // A found analysis becomes current in column 2. When nothing is found, the cursor stays where
    // it was.
    if (row)
        m_grid->setCurrentCell(*row, 2);
}

void GridControls::navigate(const QString& where)
{
    const engine::AnalysisTable& table = m_session.document.table;
    const int count = table.columnCount();
    // The leftmost visible column, or 0 when none lies at the left edge.
    const int left = m_grid->columnAt(0) < 0 ? 0 : m_grid->columnAt(0);
    int column = 0;
    // Worked values with 50 columns and column 14 leftmost: "<" gives 4, ">" gives min(24, 41) =
    // 24, and "Fin >>" gives 24. "<< Début", an unknown place and a missing "Ca" or "HCO3" all
    // give 0.
    if (where == QStringLiteral("<"))
        column = std::max(0, left - 10);
    else if (where == QStringLiteral(">"))
        column = std::min(left + 10, std::max(0, count - 9));
    else if (where == QStringLiteral("Fin >>"))
        column = std::max(0, count - 26);
    else if (where == QStringLiteral("Cations"))
        column = std::max(0, table.findColumn("Ca"));
    else if (where == QStringLiteral("Anions"))
        column = std::max(0, table.findColumn("HCO3"));
    // The column becomes the leftmost visible one, and the current column follows it.
    m_grid->horizontalScrollBar()->setValue(column);
    // The model row is the current analysis minus 1, or row 0 when none is current. The current
    // column becomes the one scrolled to.
    if (table.analysisCount() > 0)
        m_grid->setCurrentIndex(m_model->index(std::max(0, m_grid->currentAnalysis() - 1), column));
}

void GridControls::copyConductivity()
{
    // No item chosen reads as the first.
    const QVariant chosen = m_copyChoice->currentData();
    const engine::ConductivityCopy choice = chosen.isValid()
                                                ? chosen.value<engine::ConductivityCopy>()
                                                : engine::ConductivityCopy::CalculatedToLab;
    const QVariant condition = m_copyCondition->currentData();
    // No condition chosen reads as "only into empty cells", the first item.
    const bool onlyIntoEmpty = !condition.isValid() || condition.toBool();
    if (ask(QStringLiteral("Vasquels"),
            rendered(engine::conductivityCopyQuestion(choice, onlyIntoEmpty), m_texts),
            QStringLiteral("ON")) != engine::Answer::Yes)
        return;
    engine::AnalysisTable& table = m_session.document.table;
    // The number of cells copied goes into the report, together with the number of analyses.
    const int copies = engine::copyConductivity(table, choice, onlyIntoEmpty);
    // The report stays in the first help label until the grid sends new help lines.
    m_help[0]->setText(
        rendered(engine::conductivityCopyReport(copies, table.analysisCount()), m_texts));
    m_copyPanel->hide();
    m_model->reset();
    emit tableChanged(false);
}

void GridControls::listColumns()
{
    // The lines go three ways: to a file in the program directory, to the clipboard with one
    // newline after each line, and to the editor.
    const auto lines =
        engine::columnListLines(m_session.document.table, m_texts.text(871).toStdString());
    const auto list = m_session.programDirectory / "liste_mots_reserves.txt";
    (void)io::writeTextLines(list, lines);
    QString text;
    for (const std::string& line : lines)
        text += QString::fromStdString(line) + QStringLiteral("\n");
    QApplication::clipboard()->setText(text);
    // Without an editor set, only the file and the clipboard are filled.
    if (openInEditor) {
        openInEditor(list.string());
        openInEditor((m_session.programDirectory / "colonnes_supplementaires.txt").string());
    }
}

} // namespace vsq::app
