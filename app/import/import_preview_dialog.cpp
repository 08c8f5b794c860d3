// The import preview dialog.
#include "import_preview_dialog.h"

#include "app/texts/interface_texts.h"
#include "app/texts/qt_text.h"

#include "io/headers/column_unit.h"
#include "io/headers/correspondence_file.h"
#include "io/import/import_plan.h"
#include "io/import_options.h"

#include "engine/canonical_columns.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vsq::app {

namespace {

// `refreshRow` stops after this many sample lines and joins their values with " | ".
constexpr int kSampleValues = 3;      // sample values shown per column
// The constructor shrinks this size to 90% of the screen's available area. With 1000x700
// available, the dialog opens at 900x630.
constexpr int kPreferredWidth = 1120; // pixels; within a 1366x768 screen
constexpr int kPreferredHeight = 640; // pixels
// This caps the header and value columns after `resizeColumnsToContents`, so the Note column keeps
// the width it stretches into.
constexpr int kMaxTextWidth = 180;    // pixels, of the header and value columns

const QString kLeftOut = QStringLiteral("(laissée de côté)");
// `chooseTarget` turns this item data into an empty target, which means the column is left out.
const QString kLeftOutTarget = QStringLiteral("-"); // what the plan reads as "left out"
const QString kLegend = QStringLiteral("Légende");
const QString kHeaderUnit = QStringLiteral("(unité de l'intitulé)");
// This colour is set as the background of every cell in a row whose status needs a decision.
const QColor kNeedsDecision(255, 214, 153); // light orange

// The units offered; the first keeps the header's own.
const std::vector<std::string> kUnits = {
    "", "mg/L", "µg/L", "meq/L", "mmol/L", "mg/L CaCO3", "mg/L HCO3", "µS/cm", "mS/cm", "°C", "‰"};

// Only these three statuses colour a row; other statuses, including a column that is not read,
// leave it unpainted.
bool needsDecision(io::ColumnStatus status)
{
    return status == io::ColumnStatus::Ambiguous || status == io::ColumnStatus::Unconvertible ||
           status == io::ColumnStatus::Duplicate;
}

// The target combo's items: the text shown and the target given to the plan.
std::vector<std::pair<QString, QString>> targetItems(const std::vector<std::string>& extras,
                                                     const QString& leftOut)
{
    // Every item after the first carries its shown text as its data. Only the left-out item
    // differs, so the shown caption can be translated without changing what the plan receives.
    std::vector<std::pair<QString, QString>> items = {
        {leftOut, kLeftOutTarget},
        {qtText(engine::header::name), qtText(engine::header::name)},
        {kLegend, kLegend},
    };
    for (const engine::CanonicalColumn& column : engine::canonicalColumns()) {
        // Calculated columns are never offered as targets, and the name column is skipped here
        // because it is already the second item.
        if (column.kind == engine::ColumnKind::Calculated || column.header == engine::header::name)
            continue;
        items.emplace_back(qtText(column.header), qtText(column.header));
    }
    // Extra columns are appended as they are, after all canonical columns, without checking them
    // for duplicates.
    for (const std::string& extra : extras)
        items.emplace_back(qtText(extra), qtText(extra));
    return items;
}

// What the target combo shows for a column: its target when it is read, else "left out".
QString shownTarget(const io::ColumnChoice& column, const QString& leftOut)
{
    // Any status other than Name, Legend or Taken shows the left-out caption, so ambiguous,
    // unconvertible and duplicate columns show as left out until the user picks a target.
    switch (column.status) {
    case io::ColumnStatus::Name:
        return qtText(engine::header::name);
    case io::ColumnStatus::Legend:
        return kLegend;
    case io::ColumnStatus::Taken:
        return qtText(column.target);
    default:
        return leftOut;
    }
}

// This scans the whole canonical list on each call. `chosenAliases` uses it to keep legend and
// extra-column targets out of the correspondence file.
bool isCanonical(std::string_view header)
{
    const auto columns = engine::canonicalColumns();
    return std::any_of(columns.begin(), columns.end(),
                       [&](const engine::CanonicalColumn& c) { return c.header == header; });
}

// Without `ItemIsEditable`, a double click cannot type over the shown values. The table takes
// ownership once the item is passed to `setItem`.
QTableWidgetItem* readOnlyItem()
{
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

// Order matters here. The captions must be set before `buildRows`, which fills the combos with
// them, and `refresh` must run before the column sizing, so the widths are measured on real
// contents.
ImportPreviewDialog::ImportPreviewDialog(io::ImportPlan& plan,
                                         std::filesystem::path correspondenceFile, QWidget* parent,
                                         InterfaceTexts* texts)
    : QDialog(parent), m_plan(plan), m_correspondenceFile(std::move(correspondenceFile)),
      m_summary(new QLabel(this)), m_table(new QTableWidget(this)),
      m_save(new QCheckBox(QStringLiteral("Enregistrer les correspondances dans ") +
                               QString::fromUtf8(io::CorrespondenceFile::kFileName),
                           this)),
      m_error(new QLabel(this)), m_import(new QPushButton(QStringLiteral("Importer"), this)),
      m_cancel(new QPushButton(QStringLiteral("Annuler"), this))
{
    setWindowTitle(QStringLiteral("Aperçu de l'importation"));
    setModal(true);
    // A caption of the language, or the built-in French one.
    auto caption = [texts](int number, const QString& french) {
        // Without `texts`, every caption keeps its built-in French text.
        return texts ? texts->text(number) : french;
    };
    // `m_leftOut` is both a combo item and the text `refreshRow` searches for, so it has to be set
    // before any row exists.
    m_leftOut = caption(1147, kLeftOut);
    m_headerUnit = caption(1148, kHeaderUnit);

    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* hint = new QLabel(QStringLiteral("Les lignes en couleur demandent un choix : la colonne "
                                           "de Vasquels ou l'unité."),
                            this);
    // The file name after the box's caption is not a text of the language.
    if (texts)
        m_save->setText(texts->text(1149) + ' ' +
                        QString::fromUtf8(io::CorrespondenceFile::kFileName));
    InterfaceTexts::keepText(m_save);
    hint->setWordWrap(true);

    // The column count must be set before `buildRows` places items and widgets in every column.
    m_table->setColumnCount(ColumnCount);
    m_table->setHorizontalHeaderLabels(
        {caption(1152, QStringLiteral("Colonne du fichier")),
         caption(1153, QStringLiteral("Colonne de Vasquels")), caption(1154, QStringLiteral("Unité")),
         caption(1155, QStringLiteral("État")), caption(1156, QStringLiteral("Remarque")),
         caption(1157, QStringLiteral("Premières valeurs"))});
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setWordWrap(false);
    buildRows();

    // An empty path disables the box, and `accept` checks `isEnabled` as well as `isChecked`, so a
    // disabled box that is ticked saves nothing.
    m_save->setEnabled(!m_correspondenceFile.empty());
    m_save->setToolTip(qtText(m_correspondenceFile.string()));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: rgb(170,0,0);"));
    m_error->hide();

    // No default button: Enter in a unit field confirms that unit, not the import.
    m_import->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    connect(m_import, &QPushButton::clicked, this, &ImportPreviewDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &ImportPreviewDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addStretch();
    buttons->addWidget(m_import);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(hint);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_error);
    layout->addLayout(buttons);

    // Filling the rows first lets `resizeColumnsToContents` size the columns to the real headers,
    // notes and values.
    refresh();
    m_table->resizeColumnsToContents();
    // Long headers and values are cut: the notes need the room.
    for (int column : {SourceHeader, Values})
        m_table->setColumnWidth(column, std::min(m_table->columnWidth(column), kMaxTextWidth));
    // The Note column takes whatever width is left, and the two combo columns get minimum widths
    // of 150 and 140 pixels so their items stay readable.
    m_table->horizontalHeader()->setSectionResizeMode(Note, QHeaderView::Stretch);
    m_table->setColumnWidth(Target, std::max(m_table->columnWidth(Target), 150));
    m_table->setColumnWidth(Unit, std::max(m_table->columnWidth(Unit), 140));

    // With a loaded language, the message for a failed save also comes from it, in place of the
    // French default in the header.
    if (texts) {
        m_failedSave = {texts->text(1158), texts->text(1159)};
        InterfaceTexts::keepText(m_summary);
        InterfaceTexts::keepText(m_error);
        texts->captionTree(this);
        texts->apply();
    }

    QSize size(kPreferredWidth, kPreferredHeight);
    // Without a parent, the primary screen is used; if there is no screen at all, the preferred
    // size stays as it is.
    if (const QScreen* screen = parent ? parent->screen() : QApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    resize(size);
}

// This is a linear search by source field, not by table row; the two differ whenever the plan's
// fields are not numbered 0, 1, 2 and so on.
QComboBox* ImportPreviewDialog::targetBox(int field) const
{
    for (const Row& row : m_rows)
        if (row.field == field)
            return row.target;
    return nullptr;
}

QComboBox* ImportPreviewDialog::unitBox(int field) const
{
    for (const Row& row : m_rows)
        if (row.field == field)
            return row.unit;
    return nullptr;
}

// The pairs come out in increasing field order, because `m_targets` is a `std::map`. For example,
// if field 3 was set to a canonical header H and the plan's column 3 is headed "calc", the result
// holds (H, "calc").
std::vector<std::pair<std::string, std::string>> ImportPreviewDialog::chosenAliases() const
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [field, target] : m_targets) {
        // The name column is found by the form of its header, never through the file.
        if (target.empty() || target == engine::header::name || !isCanonical(target))
            continue;
        // A field the plan no longer has is skipped, with no error.
        if (const io::ColumnChoice* column = m_plan.column(field))
            pairs.emplace_back(target, column->header);
    }
    return pairs;
}

// Nothing is written unless the box is both ticked and enabled. On a failed write the dialog stays
// open with the error shown; otherwise it closes as accepted.
void ImportPreviewDialog::accept()
{
    if (m_save->isChecked() && m_save->isEnabled()) {
        const auto saved =
            io::CorrespondenceFile::appendAliases(m_correspondenceFile, chosenAliases());
        if (!saved) {
            // The message reads: the first caption, the file's error message, a full stop, then
            // the second caption.
            m_error->setText(m_failedSave.first + ' ' + qtText(saved.error().message) + ". " +
                             m_failedSave.second);
            m_error->show();
            return;
        }
    }
    QDialog::accept();
}

// Each lambda captures the row index, so `m_rows[row]` and the table's row `row` must stay in step
// with `m_plan.columns`, built once in plan order.
void ImportPreviewDialog::buildRows()
{
    const auto items = targetItems(m_plan.context.extraColumns, m_leftOut);
    m_table->setRowCount(static_cast<int>(m_plan.columns.size()));
    m_rows.clear();
    for (size_t i = 0; i < m_plan.columns.size(); ++i) {
        const int row = static_cast<int>(i);
        Row r;
        r.field = m_plan.columns[i].field;

        // The combos are parented to the table and then placed with `setCellWidget`, so each row's
        // widgets live as long as the table.
        r.target = new QComboBox(m_table);
        InterfaceTexts::keepText(r.target); // items compared with the plan's names
        for (const auto& [text, target] : items)
            r.target->addItem(text, target);
        r.target->setMaxVisibleItems(20);
        // A change of index always applies the choice. `activated` also fires when the current
        // item is picked again, which is why `chooseTarget` is given `onlyWhenNew` there.
        connect(r.target, &QComboBox::currentIndexChanged, this,
                [this, row] { chooseTarget(row, false); });
        // Picking the item already shown changes no index: "(laissée de côté)" on a column
        // that is not read still becomes the user's choice.
        connect(r.target, &QComboBox::activated, this, [this, row] { chooseTarget(row, true); });

        r.unit = new QComboBox(m_table);
        InterfaceTexts::keepText(r.unit);
        r.unit->setEditable(true);
        r.unit->setInsertPolicy(QComboBox::NoInsert);
        for (const std::string& unit : kUnits)
            r.unit->addItem(unit.empty() ? m_headerUnit : qtText(unit), qtText(unit));
        // An index of -1, from a cleared selection, is ignored rather than passed on as a unit.
        connect(r.unit, &QComboBox::currentIndexChanged, this, [this, row](int index) {
            if (index >= 0)
                chooseUnit(row, m_rows[static_cast<size_t>(row)]
                                    .unit->itemData(index)
                                    .toString()
                                    .toStdString());
        });
        // With `NoInsert`, a typed unit is never added to the list. It reaches the plan only
        // through `editingFinished` and `unitEdited`.
        connect(r.unit->lineEdit(), &QLineEdit::editingFinished, this,
                [this, row] { unitEdited(row); });

        // Items exist even under the two combo cells, so `refreshRow` can set a background on
        // every column without a null check.
        for (int c = 0; c < ColumnCount; ++c)
            m_table->setItem(row, c, readOnlyItem());
        m_table->setCellWidget(row, Target, r.target);
        m_table->setCellWidget(row, Unit, r.unit);
        m_rows.push_back(r);
    }
}

// An item with no data (one added by `refreshRow` for a target outside the list) leaves `wanted`
// empty, which erases the stored choice. The left-out item yields ""; any other item yields its
// target string.
void ImportPreviewDialog::chooseTarget(int row, bool onlyWhenNew)
{
    const Row& r = m_rows[static_cast<size_t>(row)];
    const QVariant data = r.target->currentData();
    std::optional<std::string> wanted; // nothing: the column's own reading
    if (data.isValid())
        wanted = data.toString() == kLeftOutTarget ? std::string() : data.toString().toStdString();
    const auto stored = m_targets.find(r.field);
    const std::optional<std::string> current =
        stored == m_targets.end() ? std::nullopt : std::optional<std::string>(stored->second);
    // A pick of a new item signals twice (index changed, then activated): applied once.
    if (onlyWhenNew && wanted == current)
        return;
    if (wanted)
        m_targets[r.field] = *wanted;
    else
        m_targets.erase(r.field);
    // Every path that reaches this point sends the plan the whole choice for the field, including
    // the target and the unit.
    apply(r.field);
}

// An empty unit erases the stored entry, so `apply` passes "" and the header's unit is used.
void ImportPreviewDialog::chooseUnit(int row, const std::string& unit)
{
    const int field = m_rows[static_cast<size_t>(row)].field;
    if (unit.empty())
        m_units.erase(field);
    else
        m_units[field] = unit;
    apply(field);
}

// The text is trimmed before the comparison, so a unit typed with surrounding spaces matches the
// one shown. Typing the header-unit caption itself means "keep the header's unit".
void ImportPreviewDialog::unitEdited(int row)
{
    const Row& r = m_rows[static_cast<size_t>(row)];
    const QString typed = r.unit->currentText().trimmed();
    if (typed == r.shownUnit)
        return; // left as shown, or already applied from the list
    chooseUnit(row, typed == m_headerUnit ? std::string() : typed.toStdString());
}

// A field with no stored target reaches `m_plan.choose` as `nullopt`, and one with no stored unit
// as "".
void ImportPreviewDialog::apply(int field)
{
    std::optional<std::string> target;
    if (const auto chosen = m_targets.find(field); chosen != m_targets.end())
        target = chosen->second;
    const auto unit = m_units.find(field);
    m_plan.choose(field, target, unit == m_units.end() ? std::string() : unit->second);
    // A new name column gives the former one back its own reading.
    for (auto it = m_targets.begin(); it != m_targets.end();) {
        if (it->second == engine::header::name && it->first != m_plan.nameField)
            it = m_targets.erase(it);
        else
            ++it;
    }
    // Any new choice hides an earlier save error. All rows are refreshed, not just this one,
    // because the loop above can change another column's choice.
    m_error->hide();
    refresh();
}

void ImportPreviewDialog::refresh()
{
    m_summary->setText(summaryText());
    for (size_t i = 0; i < m_rows.size(); ++i)
        refreshRow(static_cast<int>(i));
}

// The row always shows what the plan holds, never what is stored in `m_targets`, so the plan has
// the last word after every choice.
void ImportPreviewDialog::refreshRow(int row)
{
    Row& r = m_rows[static_cast<size_t>(row)];
    const io::ColumnChoice* column = m_plan.column(r.field);
    // A row whose field the plan no longer lists keeps its previous contents.
    if (!column)
        return;

    // Showing the plan is no choice of the user: the combo boxes stay quiet meanwhile.
    {
        const QSignalBlocker blockTarget(r.target);
        const QString target = shownTarget(*column, m_leftOut);
        int index = r.target->findText(target, Qt::MatchExactly);
        if (index < 0) {
            // A target outside the list (a kept column of the program's own text): shown,
            // and choosing it again means the column's own reading.
            r.target->addItem(target);
            index = r.target->count() - 1;
        }
        r.target->setCurrentIndex(index);
    }
    {
        const QSignalBlocker blockUnit(r.unit);
        // `shownUnit` keeps the text displayed after this refresh; `unitEdited` compares against
        // it to skip edits that changed nothing.
        r.shownUnit = qtText(io::unitLabel(column->unit));
        // An ion without a unit of its own takes the file's, shown greyed.
        const bool fileUnit = !column->unit.given() && m_plan.defaultUnit &&
                              column->quantity == io::Quantity::Concentration;
        r.unit->lineEdit()->setPlaceholderText(
            fileUnit
                ? QStringLiteral("(%1)").arg(QString::fromUtf8(io::unitName(*m_plan.defaultUnit)))
                : QStringLiteral("(aucune)"));
        // A unit that is not in the list gives index -1, yet `setEditText` still shows its text.
        // With signals blocked, neither step calls `chooseUnit`.
        r.unit->setCurrentIndex(r.unit->findText(r.shownUnit, Qt::MatchExactly));
        r.unit->setEditText(r.shownUnit);
    }

    QString values;
    int shown = 0;
    // Only the first `kSampleValues` lines are used, and a line too short for this field adds an
    // empty slot. For field 1 with lines ["1","2"] and ["3"], the text is "2 | ".
    for (const auto& line : m_plan.sample) {
        if (shown == kSampleValues)
            break;
        const auto at = static_cast<size_t>(r.field);
        values += (shown++ ? QStringLiteral(" | ") : QString()) +
                  (at < line.size() ? qtText(line[at]) : QString());
    }

    const QString note = qtText(column->note);
    // The background is applied to every column; under the Target and Unit combos it colours the
    // hidden items.
    const QBrush background =
        needsDecision(column->status) ? QBrush(kNeedsDecision) : QBrush(Qt::NoBrush);
    m_table->item(row, SourceHeader)->setText(qtText(column->header));
    m_table->item(row, Status)->setText(QString::fromUtf8(io::statusLabel(column->status)));
    m_table->item(row, Note)->setText(note);
    m_table->item(row, Note)->setToolTip(note);
    m_table->item(row, Values)->setText(values);
    for (int c = 0; c < ColumnCount; ++c)
        m_table->item(row, c)->setBackground(background);
}

// The whole plan is copied into a report on each refresh. Lines are kept up to, but not including,
// the first that starts with "  colonnes", and each is trimmed.
QString ImportPreviewDialog::summaryText() const
{
    // The report's opening lines: file, header line, analyses, names, unit of the ions.
    QStringList lines;
    bool names = false;
    io::ImportReport report;
    report.plan = m_plan;
    for (const std::string& line : report.lines()) {
        if (line.starts_with("  colonnes"))
            break;
        names = names || line.starts_with("  noms");
        lines << qtText(line).trimmed();
    }
    // The hint is added when no kept line starts with "  noms".
    if (!names)
        lines << QStringLiteral("noms : aucune colonne ; choisissez « Nom » pour l'une d'elles");
    return lines.join('\n');
}

// The dialog lives only for this call; the plan keeps the choices even when the user cancels.
bool reviewImportPlan(io::ImportPlan& plan, const std::filesystem::path& correspondenceFile,
                      QWidget* parent, InterfaceTexts* texts)
{
    ImportPreviewDialog dialog(plan, correspondenceFile, parent, texts);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace vsq::app
