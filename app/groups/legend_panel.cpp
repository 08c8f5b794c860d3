// The legend panel.
#include "legend_panel.h"

#include "app/constants/text_grid_model.h"
#include "app/dialogs/message_dialog.h"
#include "app/texts/interface_texts.h"
#include "app/texts/qt_text.h"
#include "app/widgets/colours.h"

#include "engine/document.h"
#include "engine/groups/grouping.h"
#include "engine/groups/legend_commands.h"
#include "engine/text_util.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace vsq::app {

namespace {

// The property of a choice's radio button that holds the choice's value.
constexpr char kChoiceValue[] = "choiceValue";

// Radio buttons under a title, each holding its value; the first checked.
template <typename Value>
QButtonGroup* choices(QWidget* parent, QVBoxLayout* layout, const QString& title,
                      std::initializer_list<std::pair<QString, Value>> items)
{
    // Buttons get ids 0, 1, … in list order and only the first starts checked. A QButtonGroup is
    // exclusive by default, so one choice stays checked.
    layout->addWidget(new QLabel(title, parent));
    auto* group = new QButtonGroup(parent);
    int i = 0;
    for (const auto& [caption, value] : items) {
        auto* button = new QRadioButton(caption, parent);
        // The value travels in a dynamic property, and chosen reads it back with the same type.
        button->setProperty(kChoiceValue, QVariant::fromValue(value));
        button->setChecked(i == 0);
        group->addButton(button, i++);
        layout->addWidget(button);
    }
    return group;
}

// The value of the checked button, or `otherwise` when none is checked.
template <typename Value> Value chosen(const QButtonGroup* group, Value otherwise)
{
    const QAbstractButton* button = group->checkedButton();
    // The fallback is used only when no button is checked.
    return button ? button->property(kChoiceValue).value<Value>() : otherwise;
}

} // namespace

// The legend table: "Groupe" and the header in the window's colour, "Fond" and "Bord" painted
// with the group's colours, only "Légende" typed.
class LegendModel : public TextGridModel {
public:
    // The model shows four columns of document.legend: group, legend, fill and border.
    LegendModel(engine::Document& document, QObject* parent)
        : TextGridModel(document.legend, 4, parent), m_document(document)
    {
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // View row r shows legend entry r + 1. Columns 2 and 3 take that group's fill and border
        // colour when the entry is within the colour table. Column 0 always gets a fixed cyan, and
        // every other cell has no background.
        if (role == Qt::BackgroundRole && index.isValid()) {
            const auto entry = static_cast<size_t>(index.row() + 1);
            if (entry < m_document.colours.size()) {
                if (index.column() == 2)
                    return toQColor(m_document.colours[entry].fill);
                if (index.column() == 3)
                    return toQColor(m_document.colours[entry].border);
            }
            if (index.column() == 0)
                return QColor(133, 242, 248);
            return {};
        }
        if (role == Qt::DisplayRole && (index.column() == 2 || index.column() == 3))
            return {}; // the swatches carry no text
        return TextGridModel::data(index, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Only column 1, the legend text, stays editable; the group column and the two swatches
        // are read-only.
        Qt::ItemFlags f = TextGridModel::flags(index);
        if (index.column() != 1)
            f &= ~Qt::ItemIsEditable;
        return f;
    }

private:
    engine::Document& m_document;
};

LegendPanel::LegendPanel(engine::Document& document, InterfaceTexts& texts, QWidget* parent)
    : QWidget(parent), m_document(document), m_texts(texts)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    m_count = new QLabel(this);
    m_current = new QLabel(this);
    InterfaceTexts::keepText(m_current);
    // "30 groupes": the number, then the word of the language.
    texts.rule(m_count, [this] {
        m_count->setText(QString::number(engine::Document::kGroups) + ' ' + m_texts.text(1121));
    });
    m_count->setText(QString::number(engine::Document::kGroups) + QStringLiteral(" groupes"));
    top->addWidget(m_count);
    top->addWidget(m_current);
    layout->addLayout(top);

    m_model = new LegendModel(document, this);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setColumnWidth(0, 44);
    m_table->setColumnWidth(1, 250);
    m_table->setColumnWidth(2, 30);
    m_table->setColumnWidth(3, 30);
    m_table->verticalHeader()->hide();
    // The row height is fixed at 19 pixels so the 30 groups fit in a compact table.
    m_table->verticalHeader()->setDefaultSectionSize(19);
    m_table->setMinimumWidth(380);
    layout->addWidget(m_table, 1);
    // Moving the current cell updates the "current group" label, using legend row = view row + 1.
    // Landing on a swatch column only shows message 935; it opens no colour chooser.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                m_current->setText(
                    m_texts.text(1122) + ' ' +
                    QString::fromStdString(
                        m_document.legend[static_cast<size_t>(current.row() + 1)][0]));
                // Colours are chosen in the diagram windows and the group window.
                if (current.column() == 2 || current.column() == 3)
                    tell(m_texts.text(935));
            });
    // Typing a legend edits the document through the model, and the edit reaches the other windows
    // as groupsChanged.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { emit groupsChanged(); });
    // The filter catches F9 before the table's own key handling.
    m_table->installEventFilter(this); // F9

    auto* buttons = new QGridLayout;
    auto button = [this, buttons](const QString& caption, int r, int c, auto slot) {
        auto* b = new QPushButton(caption, this);
        buttons->addWidget(b, r, c);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    button(QStringLiteral("Effacer"), 0, 0, [this] { clearLegends(); });
    button(QStringLiteral("Copier"), 0, 1, [this] { copyLegends(); });
    button(QStringLiteral("Coller"), 0, 2, [this] { pasteLegends(); });
    button(QStringLiteral("Trier"), 1, 0, [this] { sortLegends(); });
    // "Grouper" toggles the grouping panel. setDown keeps the button looking pressed while the
    // panel is visible.
    m_groupButton = button(QStringLiteral("Grouper"), 1, 1, [this] {
        m_grouping->setVisible(!m_grouping->isVisible());
        m_groupButton->setDown(m_grouping->isVisible());
    });
    // Without a currentAnalysis callback, the cycle starts at analysis row 1.
    button(QStringLiteral("=> 1..30"), 1, 2,
           [this] { assignCyclically(currentAnalysis ? currentAnalysis() : 1); });
    button(QStringLiteral("Echantillons => Légende"), 2, 0, [this] { generateFromSamples(); });
    button(QStringLiteral("Nom/Libellé => Légende"), 2, 1, [this] { oneGroupPerSample(); });
    button(QStringLiteral("Annuler la dernière modification"), 3, 0, [this] { undo(); });
    button(QStringLiteral("désaffecter tout (groupe=vide)"), 3, 1, [this] { clearGroups(); });
    layout->addLayout(buttons);

    // The automatic grouping panel, hidden until "Grouper".
    m_grouping = new QWidget(this);
    auto* g = new QVBoxLayout(m_grouping);
    g->addWidget(new QLabel(QStringLiteral("Grouper les échantillons"), m_grouping));
    g->addWidget(new QLabel(QStringLiteral("( à partir des légendes des groupes )"), m_grouping));
    g->addWidget(new QLabel(QStringLiteral("légendes multiples séparées par la virgule ex: D, B,A"),
                            m_grouping));
    m_field =
        choices<engine::CompareField>(m_grouping, g, QStringLiteral("en fonction des..."),
                                      {{QStringLiteral("Noms"), engine::CompareField::Name},
                                       {QStringLiteral("Libellés"), engine::CompareField::Label}});
    m_target = choices<engine::GroupingTarget>(
        m_grouping, g, QStringLiteral("cible "),
        {{QStringLiteral("tous les échantillons"), engine::GroupingTarget::All},
         {QStringLiteral("non affectés à un groupe"), engine::GroupingTarget::WithoutGroup}});
    m_comparison = choices<engine::Comparison>(
        m_grouping, g, QStringLiteral("comparaison"),
        {{QStringLiteral("égalité complète"), engine::Comparison::Equal},
         {QStringLiteral("égalité partielle du début"), engine::Comparison::Prefix},
         {QStringLiteral("légende du groupe inclu dans le nom/libellé"),
          engine::Comparison::Contains}});
    m_ignoreCase = new QCheckBox(QStringLiteral("majuscule = minuscule"), m_grouping);
    m_ignoreCase->setChecked(true);
    g->addWidget(m_ignoreCase);
    auto* run = new QPushButton(QStringLiteral("Traiter "), m_grouping);
    g->addWidget(run);
    connect(run, &QPushButton::clicked, this, [this] { runAutomaticGrouping(); });
    m_grouping->hide();
    layout->addWidget(m_grouping);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    layout->addWidget(m_message);
    // Row 1, column 1 starts current, so typing goes straight into the first legend.
    setCurrentRow(1);
}

int LegendPanel::currentRow() const
{
    const QModelIndex current = m_table->currentIndex();
    // With no current index the result is 1, so currentGroup and currentLegend always index a row
    // from 1 up.
    return current.isValid() ? current.row() + 1 : 1;
}

void LegendPanel::setCurrentRow(int row)
{
    // The row is clamped to 1..kGroups: 0 selects view row 0 and 45 selects view row 29. Column 1
    // keeps the legend cell current.
    m_table->setCurrentIndex(m_model->index(std::clamp(row, 1, engine::Document::kGroups) - 1, 1));
}

QString LegendPanel::currentGroup() const
{
    return QString::fromStdString(m_document.legend[static_cast<size_t>(currentRow())][0]);
}

QString LegendPanel::currentLegend() const
{
    return QString::fromStdString(m_document.legend[static_cast<size_t>(currentRow())][1]);
}

void LegendPanel::reload()
{
    // The row is saved before reloading the model and restored afterwards, so the user keeps their
    // place.
    const int row = currentRow();
    m_model->reload();
    setCurrentRow(row);
}

engine::Answer LegendPanel::ask(const QString& title, const QString& message,
                                const QString& letters, const QString& yes, const QString& no,
                                QString* input, const QString& inputCaption)
{
    MessageDialog dialog(m_texts, this);
    MessageDialog::Question question(title, message, letters, yes, no);
    // The caller's text pre-fills the input field. It is written back after the dialog, whatever
    // button was pressed.
    if (input) {
        question.withInput = true;
        question.inputCaption = inputCaption;
        question.inputText = *input;
    }
    const engine::Answer answer = dialog.ask(question);
    if (input)
        *input = dialog.inputText();
    return answer;
}

void LegendPanel::tell(const QString& message)
{
    m_message->setText(message);
}

bool LegendPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only F9 on the table is intercepted. Returning true stops the table from also handling it.
    if (watched == m_table && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F9) {
        copyLegendDown();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LegendPanel::copyLegendDown()
{
    // F9: the current row's legend into every following row, after a confirmation.
    const std::string& legend = m_document.legend[static_cast<size_t>(currentRow())][1];
    // An empty legend is shown as "< > " so the question does not start with nothing.
    const QString shown = legend.empty() ? QStringLiteral("< > ") : QString::fromStdString(legend);
    if (ask(QStringLiteral("Vasquels"), shown + m_texts.text(303), QStringLiteral("ON")) !=
        engine::Answer::Yes)
        return;
    engine::copyLegendDown(m_document.legend, currentRow());
    reload();
    emit groupsChanged();
}

void LegendPanel::clearLegends()
{
    if (ask(m_texts.text(170), m_texts.text(813), QStringLiteral("ONE"), m_texts.text(292),
            m_texts.text(134)) != engine::Answer::Yes)
        return;
    engine::eraseLegends(m_document.legend, currentRow());
    reload();
    emit groupsChanged();
}

void LegendPanel::copyLegends()
{
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(engine::legendsAsText(m_document.legend)));
    tell(m_texts.text(1145));
    // groupsChanged is emitted even though copying leaves the legend unchanged.
    emit groupsChanged();
}

void LegendPanel::pasteLegends()
{
    // The clipboard is read before the question, so the paste uses what it held when the button
    // was clicked.
    const QString text = QGuiApplication::clipboard()->text();
    if (ask(' ' + m_texts.text(1146),
            ' ' + m_texts.text(1196) + QStringLiteral("\n\n ") + m_texts.text(1197),
            QStringLiteral("ONE"), m_texts.text(286), m_texts.text(287)) != engine::Answer::Yes)
        return;
    engine::pasteLegends(m_document.legend, text.toStdString(), currentRow());
    reload();
    emit groupsChanged();
}

void LegendPanel::sortLegends()
{
    if (ask(QStringLiteral("Vasquels"), m_texts.text(936) + QStringLiteral(" ?"),
            QStringLiteral("ON")) != engine::Answer::Yes)
        return;
    engine::sortLegends(m_document.legend, currentRow());
    reload();
    emit groupsChanged();
}

void LegendPanel::assignCyclically(int fromRow)
{
    // The number of legends is offered as the default cycle length.
    const int legends = engine::countLegends(m_document.legend);
    QString typed = QString::number(legends);
    const engine::Answer answer =
        ask(m_texts.text(170),
            m_texts.text(688) + QStringLiteral("\r\r") + m_texts.text(689) + QStringLiteral(" ") +
                QString::number(legends) + QStringLiteral(" ?"),
            QStringLiteral("ONE"), m_texts.text(139), m_texts.text(134), &typed, m_texts.text(721));
    // toInt gives 0 for text that is not a number. The value is kept even after No.
    m_cycle = typed.trimmed().toInt(); // held whatever the answer
    if (answer != engine::Answer::Yes)
        return;
    engine::assignCyclically(m_document.table, m_document.legend, fromRow, m_cycle);
    emit groupsChanged();
}

void LegendPanel::runAutomaticGrouping()
{
    engine::GroupingOptions options;
    // The fallbacks match the first button of each group, which starts checked.
    options.field = chosen(m_field, engine::CompareField::Name);
    options.target = chosen(m_target, engine::GroupingTarget::All);
    options.comparison = chosen(m_comparison, engine::Comparison::Equal);
    options.ignoreCase = m_ignoreCase->isChecked();
    // The empty-groups question is asked on every run, before grouping.
    options.emptyFirst = ask(QStringLiteral("Vasquels"), qtText(engine::kEmptyGroupsQuestion),
                             QStringLiteral("ON")) == engine::Answer::Yes;
    const engine::GroupingOutcome outcome =
        engine::groupAutomatically(m_document.table, m_document.legend, options, m_history);
    tell(QString::fromStdString(outcome.message()));
    emit groupsChanged();
}

void LegendPanel::generateFromSamples()
{
    QString minimum = QString::number(m_minimum);
    const engine::Answer answer =
        ask(m_texts.text(170) + QStringLiteral(" 30 ") + m_texts.text(171),
            m_texts.text(172) + QStringLiteral("\r\r") + m_texts.text(867), QStringLiteral("ONE"),
            QStringLiteral("Noms"), QStringLiteral("Libellés"), &minimum, m_texts.text(937));
    bool ok = false;
    // m_minimum changes only when the typed text parses, so "abc" keeps the previous minimum (2 at
    // first).
    const int typed = minimum.trimmed().toInt(&ok);
    if (ok)
        m_minimum = typed; // held whatever the answer
    // Yes groups by names, No by labels; any other answer cancels after the minimum has been kept.
    if (answer != engine::Answer::Yes && answer != engine::Answer::No)
        return;
    const auto generation = engine::generateLegends(
        m_document.table,
        answer == engine::Answer::Yes ? engine::CompareField::Name : engine::CompareField::Label,
        m_minimum, m_document.legend, currentRow());
    reload();
    tell(QString::fromStdString(generation.message()));
    emit groupsChanged();
}

void LegendPanel::oneGroupPerSample()
{
    const engine::Answer answer =
        ask(m_texts.text(170) + QStringLiteral(" 30 ") + m_texts.text(171),
            m_texts.text(172) + QStringLiteral("\r\r") + m_texts.text(173) +
                QStringLiteral(" 30 ") + m_texts.text(174),
            QStringLiteral("ONE"), QStringLiteral("Noms"), QStringLiteral("Libellés"));
    // The same mapping applies here: Yes means names, No means labels, and anything else cancels.
    if (answer != engine::Answer::Yes && answer != engine::Answer::No)
        return;
    engine::oneGroupPerSample(m_document.table,
                              answer == engine::Answer::Yes ? engine::CompareField::Name
                                                            : engine::CompareField::Label,
                              m_document.legend);
    reload();
    emit groupsChanged();
}

void LegendPanel::undo()
{
    if (ask(qtText(engine::kUndoTitle), QString(), QStringLiteral("ONE")) != engine::Answer::Yes)
        return;
    // Undo and clear change analysis groups, not the legend, so no reload follows.
    engine::undoGrouping(m_document.table, m_history);
    emit groupsChanged();
}

void LegendPanel::clearGroups()
{
    if (ask(qtText(engine::kClearTitle), qtText(engine::kClearText), QStringLiteral("ONE"),
            m_texts.text(286), m_texts.text(287)) != engine::Answer::Yes)
        return;
    // The cleared groups are recorded in m_history, so the undo button can restore them.
    engine::clearGroups(m_document.table, m_history);
    emit groupsChanged();
}

} // namespace vsq::app
