// The computation options panel.
#include "computation_options_panel.h"

#include "texts/interface_texts.h"
#include "texts/qt_text.h"

#include "io/settings/app_settings.h"

#include "engine/canonical_columns.h"
#include "engine/computation/option_catalogue.h"
#include "engine/number_format.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vsq::app {

namespace {

// The ion columns that take a correction factor: "Ca" to "SiO2", in the table's order.
std::vector<std::string_view> factorColumns()
{
    // Walks the canonical columns in order and collects the headers from "Ca" through "SiO2", both
    // included. If "Ca" never appears the list is empty; if "SiO2" never appears the list runs to
    // the last column.
    std::vector<std::string_view> names;
    bool inside = false;
    for (const engine::CanonicalColumn& column : engine::canonicalColumns()) {
        // The flag is set before the push so that "Ca" itself is kept. "SiO2" is tested after the
        // push so that it is kept before the loop stops.
        if (column.header == "Ca")
            inside = true;
        if (inside)
            names.push_back(column.header);
        if (column.header == "SiO2")
            break;
    }
    return names;
}

// The property of a choice's radio button that holds the choice's value.
constexpr char kChoiceValue[] = "choiceValue";

// The catalogue's choices as radio buttons in its order (ids are the positions), each holding
// its value; the button of `checked` checked.
template <typename Value, size_t N>
QButtonGroup* choiceGroup(QWidget* parent, QVBoxLayout* layout,
                          const std::array<engine::OptionChoice<Value>, N>& choices, Value checked)
{
    // The group is parented to `parent`, so it is deleted with that widget. A button's id is its
    // position in the catalogue, and its value is kept as a property so that `chosen` can read it
    // back. If no choice equals `checked`, no button starts checked.
    auto* group = new QButtonGroup(parent);
    for (size_t i = 0; i < N; ++i) {
        auto* button = new QRadioButton(qtText(choices[i].caption), parent);
        button->setProperty(kChoiceValue, QVariant::fromValue(choices[i].value));
        group->addButton(button, static_cast<int>(i));
        layout->addWidget(button);
        button->setChecked(choices[i].value == checked);
    }
    return group;
}

// The value of a list's chosen item, or `otherwise` when none is chosen.
template <typename Value> Value chosen(const QVariant& data, Value otherwise)
{
    // An invalid variant, meaning no item or no stored value, yields `otherwise`.
    return data.isValid() ? data.value<Value>() : otherwise;
}

template <typename Value> Value chosen(const QButtonGroup* group, Value otherwise)
{
    // When no button of the group is checked, the caller's default is returned.
    const QAbstractButton* button = group->checkedButton();
    return button ? chosen(button->property(kChoiceValue), otherwise) : otherwise;
}

// Works like choiceGroup for plain captions, but a button's id and its checked test use its index
// alone. For example, with `checked` at 0 the first item starts checked; an index outside the list
// leaves none checked.
QButtonGroup* radioGroup(QWidget* parent, QVBoxLayout* layout, const QStringList& items,
                         int checked)
{
    auto* group = new QButtonGroup(parent);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], parent);
        group->addButton(button, i);
        layout->addWidget(button);
        button->setChecked(i == checked);
    }
    return group;
}

} // namespace

// Lays out the model list and the four boxes on the left, then one controls widget per box, in the
// same order as the boxes. showSettings fills the BCa fields and the TDS label before
// refreshControls decides which widgets are visible and sets the factor box's caption.
ComputationOptionsPanel::ComputationOptionsPanel(io::AppSettings& settings, InterfaceTexts& texts,
                                                 char separator, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_texts(texts), m_separator(separator)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* left = new QVBoxLayout;
    m_model = new QComboBox(this);
    for (const auto& model : engine::kActivityModels)
        m_model->addItem(qtText(model.caption), QVariant::fromValue(model.value));
    left->addWidget(new QLabel(QStringLiteral("Approximation"), this));
    left->addWidget(m_model);
    // Another model chosen: the table computed again with it.
    connect(m_model, &QComboBox::activated, this, [this](int) { requestRun(); });
    const QString captions[4] = {
        QStringLiteral("Facteurs correctifs "), QStringLiteral("Calcul de HCO3-"),
        QStringLiteral("Calcul de Al 3+"), QStringLiteral("Calcul précipitation BCa")};
    for (int i = 0; i < 4; ++i) {
        m_boxes[i] = new QCheckBox(captions[i], this);
        left->addWidget(m_boxes[i]);
        // clicked is not emitted by setChecked, so the unticking done in boxClicked, untickBca and
        // setMinimum never comes back here.
        connect(m_boxes[i], &QCheckBox::clicked, this, [this, i] { boxClicked(i); });
    }
    left->addStretch();
    layout->addLayout(left);

    // Correction factors: one per ion column, 1 by default, and the run summary.
    m_controls[0] = new QWidget(this);
    auto* factorsLayout = new QVBoxLayout(m_controls[0]);
    const auto names = factorColumns();
    // One row, with one column per ion from factorColumns. Each factor starts at "1", which leaves
    // the ion unchanged.
    m_factors = new QTableWidget(1, static_cast<int>(names.size()), m_controls[0]);
    for (int c = 0; c < static_cast<int>(names.size()); ++c) {
        const auto name = names[static_cast<size_t>(c)];
        m_factors->setHorizontalHeaderItem(c, new QTableWidgetItem(qtText(name)));
        m_factors->setItem(0, c, new QTableWidgetItem(QStringLiteral("1")));
    }
    m_factors->horizontalHeader()->setDefaultSectionSize(44);
    m_factors->setMaximumHeight(60);
    // Enter confirms a factor and runs the computation: Enter in a factor's editor, or on a
    // factor while no editor is open.
    m_factors->installEventFilter(this);
    // The default delegate closes an editor with SubmitModelCache when Enter or Return is pressed.
    // Tab and Escape close it with other hints, so they do not start a run.
    connect(m_factors->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    requestRun();
            });
    factorsLayout->addWidget(m_factors);
    auto* summaryRow = new QHBoxLayout;
    // These captions are only placeholders; showSummary replaces each label's whole text.
    const QString summaryCaptions[4] = {QStringLiteral("   cC% ="), QStringLiteral("  Bal% ="),
                                        QStringLiteral("  étenduel% ="),
                                        QStringLiteral("  étenduel% =")};
    for (int i = 0; i < 4; ++i) {
        m_summary[i] = new QLabel(summaryCaptions[i], m_controls[0]);
        summaryRow->addWidget(m_summary[i]);
    }
    factorsLayout->addLayout(summaryRow);
    layout->addWidget(m_controls[0]);

    m_controls[1] = new QWidget(this);
    auto* hco3Layout = new QVBoxLayout(m_controls[1]);
    hco3Layout->addWidget(new QLabel(QStringLiteral("calcul de HCO3=,,,"), m_controls[1]));
    m_hco3 =
        choiceGroup(m_controls[1], hco3Layout, engine::kHco3Options, engine::Hco3Option::Unchanged);
    connect(m_hco3, &QButtonGroup::idClicked, this, [this](int) { requestRun(); });
    layout->addWidget(m_controls[1]);

    m_controls[2] = new QWidget(this);
    auto* alLayout = new QVBoxLayout(m_controls[2]);
    alLayout->addWidget(new QLabel(QStringLiteral("calcul de Al 3+"), m_controls[2]));
    m_aluminium = choiceGroup(m_controls[2], alLayout, engine::kAluminiumOptions,
                              engine::AluminiumOption::Unchanged);
    // An Al choice takes effect at the next run, which is made "avec H+".
    connect(m_aluminium, &QButtonGroup::idClicked, this, [this](int) { m_withHydrogen = true; });
    layout->addWidget(m_controls[2]);

    // BCa: the five parameters (Enter takes the value), the groups it works on, the TDS label.
    m_controls[3] = new QWidget(this);
    auto* bcaLayout = new QGridLayout(m_controls[3]);
    const QString labels[5] = {
        QStringLiteral("TDS= coef * EC (0.85)"), QStringLiteral("limite de correction TDS +-"),
        QStringLiteral("balance limite %"), QStringLiteral("incertitude TDS modélisée"),
        QStringLiteral("incertitude balance modélisée")};
    for (int i = 0; i < 5; ++i) {
        bcaLayout->addWidget(new QLabel(labels[i], m_controls[3]), i, 0);
        m_fields[i] = new QLineEdit(m_controls[3]);
        m_fields[i]->setMaximumWidth(70);
        bcaLayout->addWidget(m_fields[i], i, 1);
        // Enter only copies the five fields into the settings; it does not start a run.
        connect(m_fields[i], &QLineEdit::returnPressed, this, [this] { readFields(); });
    }
    auto* groupsBox = new QWidget(m_controls[3]);
    auto* groupsLayout = new QVBoxLayout(groupsBox);
    groupsLayout->addWidget(
        new QLabel(QStringLiteral("Calcul limité aux Groupe suivants"), groupsBox));
    m_bcaGroups =
        radioGroup(groupsBox, groupsLayout,
                   {QStringLiteral("groupe 2        (TDS dessous                 la limite)"),
                    QStringLiteral("groupe 2 et 3 (TDS dessous et dessus la limite)")},
                   0);
    connect(m_bcaGroups, &QButtonGroup::idClicked, this, [this](int) { m_withHydrogen = true; });
    m_reassign = new QCheckBox(QStringLiteral("Réaffecter tous les Groupes"), groupsBox);
    groupsLayout->addWidget(m_reassign);
    // The groups box spans rows 0 to 4 of the third column, and the TDS label takes row 5 across
    // all three columns.
    bcaLayout->addWidget(groupsBox, 0, 2, 5, 1);
    m_tdsLabel = new QLabel(m_controls[3]);
    bcaLayout->addWidget(m_tdsLabel, 5, 0, 1, 3);
    layout->addWidget(m_controls[3]);
    layout->addStretch();

    // Two captions that follow a state: the correction-factor box and the TDS label.
    InterfaceTexts::keepText(m_boxes[0]);
    InterfaceTexts::keepText(m_tdsLabel);
    texts.rule(this, [this] {
        // The factor box reads text 735 while it is ticked and 775 otherwise, the same choice
        // refreshControls makes.
        m_boxes[0]->setText(m_texts.text(m_boxes[0]->isChecked() ? 735 : 775));
        refreshTdsLabel();
    });
    showSettings();
    refreshControls();
}

// Keeps at most one box ticked. The clicked box keeps the state the click gave it. For example,
// with box 1 ticked, a click on box 3 unticks box 1 and shows controls 3; a second click on box 3
// leaves all four unticked with every control hidden.
void ComputationOptionsPanel::boxClicked(int box)
{
    // A click on any of the four (ticking or unticking it) unticks the other three.
    for (int i = 0; i < 4; ++i)
        if (i != box)
            m_boxes[i]->setChecked(false);
    refreshControls();
}

// Clearing the saved state as well stops a later return from "minimum" from ticking the box again.
void ComputationOptionsPanel::untickBca()
{
    m_boxes[3]->setChecked(false);
    m_states[3] = false;
    refreshControls();
}

// The mode is set before the signal so that a receiver reading withHydrogen or options() sees
// "avec H+".
void ComputationOptionsPanel::requestRun()
{
    m_withHydrogen = true;
    emit computeRequested();
}

bool ComputationOptionsPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only while the grid itself has the focus: a key an open editor passes on is not taken
    // twice.
    if (watched == m_factors && event->type() == QEvent::KeyPress && m_factors->hasFocus()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true keeps the key from also reaching the table.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            requestRun();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// In "minimum" the boxes and all their controls are hidden. Otherwise a controls widget is shown
// only while its box is ticked.
void ComputationOptionsPanel::refreshControls()
{
    for (int i = 0; i < 4; ++i) {
        m_boxes[i]->setVisible(!m_minimum);
        m_controls[i]->setVisible(!m_minimum && m_boxes[i]->isChecked());
    }
    m_boxes[0]->setText(m_texts.text(m_boxes[0]->isChecked() ? 735 : 775));
    refreshTdsLabel();
}

void ComputationOptionsPanel::setMinimum(bool minimum)
{
    // Without this guard, a second setMinimum(true) would overwrite the saved states with the
    // all-unticked ones, and leaving "minimum" would restore nothing.
    if (minimum == m_minimum)
        return;
    m_minimum = minimum;
    if (minimum) {
        for (int i = 0; i < 4; ++i) {
            m_states[i] = m_boxes[i]->isChecked();
            m_boxes[i]->setChecked(false);
        }
    } else {
        for (int i = 0; i < 4; ++i)
            m_boxes[i]->setChecked(m_states[i]);
    }
    refreshControls();
}

void ComputationOptionsPanel::refreshTdsLabel()
{
    m_tdsLabel->setText(m_texts.text(m_settings.tdsWithoutSilica ? 1099 : 1100));
}

void ComputationOptionsPanel::showSettings()
{
    // Each value is written with up to 15 significant digits and the session's decimal separator,
    // in the same order as m_fields.
    const long double values[5] = {m_settings.tdsPerConductivity, m_settings.tdsCorrectionLimit,
                                   m_settings.balanceCorrectionLimit, m_settings.tdsUncertainty,
                                   m_settings.balanceUncertainty};
    for (int i = 0; i < 5; ++i)
        m_fields[i]->setText(
            QString::fromStdString(engine::formatGeneral(values[i], 15, m_separator)));
    refreshTdsLabel();
}

void ComputationOptionsPanel::readFields()
{
    // Same order as in showSettings: field i is written to target i.
    long double* targets[5] = {&m_settings.tdsPerConductivity, &m_settings.tdsCorrectionLimit,
                               &m_settings.balanceCorrectionLimit, &m_settings.tdsUncertainty,
                               &m_settings.balanceUncertainty};
    for (int i = 0; i < 5; ++i)
        *targets[i] = engine::parseNumber(m_fields[i]->text().toStdString(), m_separator);
}

void ComputationOptionsPanel::showSummary(const QString& balance, const QString& deviation,
                                          const QString& balanceRange,
                                          const QString& deviationRange)
{
    // The deviation goes under "cC% =" and the balance under "Bal% =", so the order of the labels
    // differs from the order of the arguments.
    m_summary[0]->setText(deviation);
    m_summary[1]->setText(balance);
    m_summary[2]->setText(balanceRange);
    m_summary[3]->setText(deviationRange);
}

engine::ComputationOptions ComputationOptionsPanel::options() const
{
    // Anything the panel cannot read, such as no model item or no checked button, keeps the
    // default of a freshly built ComputationOptions.
    engine::ComputationOptions o;
    o.model = chosen(m_model->currentData(), o.model);
    // The HCO3 item applies whether the box is ticked or not: the box only shows the list.
    o.hco3 = chosen(m_hco3, o.hco3);
    o.withHydrogen = m_withHydrogen;
    // Unlike HCO3, the aluminium choice counts only while its box is ticked, so in "minimum" it is
    // off.
    o.aluminiumEnabled = m_boxes[2]->isChecked();
    o.aluminium = chosen(m_aluminium, o.aluminium);
    o.correctionFactorsOn = m_boxes[0]->isChecked();
    // One factor per grid column, in factorColumns order; a cell that has no item counts as 1.
    for (int c = 0; c < m_factors->columnCount(); ++c) {
        const QTableWidgetItem* item = m_factors->item(0, c);
        o.correctionFactors.push_back(
            item ? engine::parseNumber(item->text().toStdString(), m_separator) : 1);
    }
    o.tdsWithoutSiO2 = m_settings.tdsWithoutSilica;
    o.concentrationFactor = m_settings.concentrationFactor;
    o.tritiumInitial = m_settings.initialTritium;
    o.tritiumHalfLife = m_settings.tritiumHalfLife;
    o.bca.enabled = m_boxes[3]->isChecked();
    o.bca.coefficient = m_settings.tdsPerConductivity;
    o.bca.tdsTolerance = m_settings.tdsCorrectionLimit;
    o.bca.balanceTolerance = m_settings.balanceCorrectionLimit;
    o.bca.tdsUncertainty = m_settings.tdsUncertainty;
    o.bca.balanceUncertainty = m_settings.balanceUncertainty;
    o.bca.reassignGroups = m_reassign->isChecked();
    // Id 1 is the second button, "groupe 2 et 3". Id 0, or -1 when nothing is checked, means group
    // 2 alone.
    o.bca.groupsTwoAndThree = m_bcaGroups->checkedId() == 1;
    return o;
}

} // namespace vsq::app
