// The options panel builder.
#include "option_grid.h"

#include "app/texts/interface_texts.h"

#include "engine/number_format.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace vsq::app {

namespace {
// Significant digits a number field shows.
constexpr int kFieldDigits = 6;
} // namespace

// The grid layout is installed on `panel` here, so every control and row made later lands in that
// one layout; `m_line` starts at 0 and only `addRow`, `radios` and `nextLine` advance it.
OptionGrid::OptionGrid(QWidget* panel, std::function<void()> changed)
    : m_panel(panel), m_layout(new QGridLayout(panel)), m_changed(std::move(changed))
{
}

QCheckBox* OptionGrid::check(const QString& caption, bool on)
{
    auto* box = new QCheckBox(caption, m_panel);
    box->setChecked(on);
    // The lambda holds its own copy of `m_changed` rather than `this`, so the box keeps working
    // after the builder is gone; with `m_panel` as context the connection ends when the panel is
    // destroyed.
    QObject::connect(box, &QCheckBox::toggled, m_panel, [changed = m_changed] { changed(); });
    return box;
}

QSpinBox* OptionGrid::size(int value, int maximum)
{
    auto* field = new QSpinBox(m_panel);
    // The range is set before the value because a fresh QSpinBox allows only 0 to 99: a value of
    // 500 set first would be clamped to 99.
    field->setRange(0, maximum);
    field->setValue(value);
    QObject::connect(field, &QSpinBox::valueChanged, m_panel, [changed = m_changed] { changed(); });
    return field;
}

QLineEdit* OptionGrid::number(double value, char separator)
{
    // The value is shown with kFieldDigits significant digits and the caller's separator;
    // `changed` runs on editingFinished (Return or focus leaving), not on each keystroke.
    auto* field = new QLineEdit(
        QString::fromStdString(engine::formatGeneral(value, kFieldDigits, separator)), m_panel);
    InterfaceTexts::keepText(field);
    QObject::connect(field, &QLineEdit::editingFinished, m_panel,
                     [changed = m_changed] { changed(); });
    return field;
}

QLineEdit* OptionGrid::text(const QString& value)
{
    // No change signal is connected: the caller reads this field itself.
    auto* field = new QLineEdit(value, m_panel);
    InterfaceTexts::keepText(field);
    return field;
}

QLineEdit* OptionGrid::storedText(QWidget* parent, std::string& stored, bool& modified,
                                  std::function<void()> changed)
{
    auto* field = new QLineEdit(QString::fromStdString(stored), parent);
    InterfaceTexts::keepText(field);
    // The lambda keeps `stored` and `modified` by reference, so both must outlive the field.
    QObject::connect(field, &QLineEdit::editingFinished, parent,
                     [field, &stored, &modified, changed = std::move(changed)] {
                         const std::string text = field->text().toStdString();
                         // Comparing first means leaving an unchanged field does not mark the
                         // document modified; `changed` still runs either way.
                         if (text != stored) {
                             stored = text;
                             modified = true;
                         }
                         changed();
                     });
    return field;
}

QLineEdit* OptionGrid::storedText(std::string& stored, bool& modified)
{
    return storedText(m_panel, stored, modified, m_changed);
}

QButtonGroup* OptionGrid::radios(const QStringList& captions, int checked)
{
    auto* group = new QButtonGroup(m_panel);
    auto* row = new QHBoxLayout;
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions[i], m_panel);
        // A `checked` outside 0 to captions.size() - 1 leaves no button checked, so checkedId()
        // then returns -1.
        button->setChecked(i == checked);
        group->addButton(button, i);
        row->addWidget(button);
    }
    QObject::connect(group, &QButtonGroup::idClicked, m_panel,
                     [changed = m_changed] { changed(); });
    // The row spans columns 0 to 2 and takes a whole line of its own.
    m_layout->addLayout(row, m_line++, 0, 1, 3);
    return group;
}

QComboBox* OptionGrid::choice(const QStringList& captions, int current)
{
    auto* combo = new QComboBox(m_panel);
    // The combo is not placed in the layout; the caller adds it, for example with addRow.
    combo->addItems(captions);
    combo->setCurrentIndex(current);
    QObject::connect(combo, &QComboBox::currentIndexChanged, m_panel,
                     [changed = m_changed] { changed(); });
    return combo;
}

QPushButton* OptionGrid::colourButton(platform::Rgb colour)
{
    // No click handler is connected: choosing a colour is left to the caller, which repaints with
    // `paint`.
    auto* button = new QPushButton(m_panel);
    paint(button, colour);
    return button;
}

void OptionGrid::paint(QPushButton* button, platform::Rgb colour)
{
    // QColor::name() gives "#rrggbb", e.g. red 255, green 0, blue 128 becomes "#ff0080".
    button->setStyleSheet(QStringLiteral("background-color: %1")
                              .arg(QColor(colour.red, colour.green, colour.blue).name()));
}

void OptionGrid::addRow(const QString& caption, std::initializer_list<QWidget*> widgets)
{
    m_layout->addWidget(new QLabel(caption, m_panel), m_line, 0);
    // Widgets fill columns 1, 2 … after the caption; the line advances once, however many widgets
    // there are.
    int column = 1;
    for (QWidget* widget : widgets)
        m_layout->addWidget(widget, m_line, column++);
    ++m_line;
}

void OptionGrid::addRow(std::initializer_list<QWidget*> widgets)
{
    int column = 0;
    for (QWidget* widget : widgets)
        m_layout->addWidget(widget, m_line, column++);
    ++m_line;
}

} // namespace vsq::app
