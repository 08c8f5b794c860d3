// The Riverside / Wilcox window.
#include "irrigation_window.h"

#include "option_grid.h"
#include "point_picking.h"

#include "app/app_session.h"
#include "app/groups/group_style_grid.h"
#include "app/texts/interface_texts.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/groups/group_style.h"
#include "engine/number_format.h"

#include "diagrams/frame/frame_units.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vsq::app {

namespace {

// The options panel's width while it shows the group style grid, pixels.
constexpr int kStyleGridPanelWidth = 500;
// Columns of the quality table.
enum QualityColumn { kQualityNumber, kQualityName, kQualityX, kQualityY, kQualityColumns };

// Returns the choice whose index is the checked id; with no button checked (-1) or an id past N,
// the first choice's value is used.
template <typename Value, size_t N>
Value chosen(const QButtonGroup* group, const std::array<engine::OptionChoice<Value>, N>& choices)
{
    const int id = group->checkedId();
    return id >= 0 && static_cast<size_t>(id) < N ? choices[static_cast<size_t>(id)].value
                                                  : choices[0].value;
}

// Same fallback for a combo box, whose currentIndex is -1 when nothing is selected.
template <typename Value, size_t N>
Value chosen(const QComboBox* combo, const std::array<engine::OptionChoice<Value>, N>& choices)
{
    const int index = combo->currentIndex();
    return index >= 0 && static_cast<size_t>(index) < N ? choices[static_cast<size_t>(index)].value
                                                        : choices[0].value;
}

template <typename Value, size_t N>
void check(QButtonGroup* group, const std::array<engine::OptionChoice<Value>, N>& choices,
           Value value)
{
    // Signals are blocked so that checking a button programmatically does not start readOptions
    // and redraw again; if optionIndex names no button, nothing changes.
    const QSignalBlocker blocker(group);
    if (QAbstractButton* button = group->button(engine::optionIndex(choices, value)))
        button->setChecked(true);
}

// A widget across the whole width of the panel, on a line of its own.
void spanRow(OptionGrid& grid, QWidget* widget)
{
    // Spans all three grid columns on the current line, then moves the grid to the next line.
    grid.layout()->addWidget(widget, grid.line(), 0, 1, 3);
    grid.nextLine();
}

QString qText(std::string_view text)
{
    // The length is passed explicitly because a string_view need not end in a zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

IrrigationWindow::IrrigationWindow(AppSession& session, InterfaceTexts& texts, QWidget* parent)
    : DiagramWindow(session, texts, parent), m_session(session)
{
    // The diagram must exist before buildOptions, since the controls' callbacks and the style grid
    // use its options.
    m_diagram = std::make_unique<diagrams::IrrigationDiagram>(session.document, session.species,
                                                              &texts.table());
    // This window's own style flags start as the XY window's (the copies are kept identical).
    m_diagram->options().styles = session.document.xy.styles;
    // readOptions then copies the controls' initial values into the diagram options, so both start
    // in step.
    setOptionsPanel(buildOptions());
    readOptions();
    refreshTitle();
    texts.captionTree(this);
}

IrrigationWindow::~IrrigationWindow() = default;

// Every control starts from a freshly constructed IrrigationOptions, and OptionGrid is given a
// callback that rereads all options and redraws.
QWidget* IrrigationWindow::buildOptions()
{
    const diagrams::IrrigationOptions defaults;
    auto* panel = new QGroupBox(this);
    OptionGrid grid(panel, [this] {
        readOptions();
        redraw();
    });

    m_title = grid.check(QStringLiteral("Titre"), defaults.showTitle);
    m_titleText = grid.text(QString::fromStdString(defaults.title));
    InterfaceTexts::keepText(m_titleText);
    grid.addRow({m_title, m_titleText});
    m_titleSize = grid.size(defaults.titleSize);
    m_titleBold = grid.check(QStringLiteral("Gras"), defaults.titleBold);
    grid.addRow(QStringLiteral("Taille"), {m_titleSize, m_titleBold});

    m_variantName = grid.check(QStringLiteral("Titre 2"), defaults.showVariantName);
    grid.addRow({m_variantName});
    m_variant = grid.radios(OptionGrid::captions(diagrams::kIrrigationVariants),
                            engine::optionIndex(diagrams::kIrrigationVariants, defaults.variant));
    grid.addRow({new QLabel(QStringLiteral("[meq/L]"), panel)});
    // The measures one per line: their captions are the formulas.
    m_measure = new QButtonGroup(panel);
    for (size_t i = 0; i < diagrams::kSodiumMeasures.size(); ++i) {
        auto* button = new QRadioButton(qText(diagrams::kSodiumMeasures[i].caption), panel);
        button->setChecked(diagrams::kSodiumMeasures[i].value == defaults.measure);
        m_measure->addButton(button, static_cast<int>(i));
        spanRow(grid, button);
    }
    connect(m_measure, &QButtonGroup::idClicked, this, [this] {
        readOptions();
        redraw();
    });

    grid.addRow({new QLabel(QStringLiteral("conductivité"), panel)});
    m_conductivity = grid.radios(OptionGrid::captions(diagrams::kConductivitySources));
    m_conductivityTitle = grid.text(QString::fromStdString(defaults.conductivityTitle));
    InterfaceTexts::keepText(m_conductivityTitle);
    spanRow(grid, m_conductivityTitle);

    m_labels = grid.choice(OptionGrid::captions(diagrams::kPointLabels),
                           engine::optionIndex(diagrams::kPointLabels, defaults.labels));
    grid.addRow(QStringLiteral("afficher"), {m_labels});
    m_labelSize = grid.size(defaults.labelSize);
    m_labelAngle = grid.size(defaults.labelAngle, 360);
    m_textColour = grid.colourButton(defaults.textColour);
    // Colour buttons write straight into the diagram options through chooseColour, not through
    // readOptions.
    connect(m_textColour, &QPushButton::clicked, this,
            [this] { chooseColour(m_textColour, m_diagram->options().textColour); });
    grid.addRow(QStringLiteral("Taille, angle"), {m_labelSize, m_labelAngle, m_textColour});
    m_legend = grid.check(QStringLiteral("Légende"), defaults.showLegend);
    grid.addRow({m_legend});

    m_lineWidth = grid.size(defaults.classLineWidth, 50);
    m_classLineColour = grid.colourButton(defaults.classLineColour);
    connect(m_classLineColour, &QPushButton::clicked, this,
            [this] { chooseColour(m_classLineColour, m_diagram->options().classLineColour); });
    grid.addRow(QStringLiteral("Trait"), {m_lineWidth, m_classLineColour});
    m_colour = grid.radios(OptionGrid::captions(diagrams::kIrrigationColourFilters));
    m_grid = grid.check(QStringLiteral("quadrillage"), defaults.gridLines);
    grid.addRow({m_grid});

    // The quality table is shown only for the Wilcox variant; showVariantRules toggles it.
    m_qualityBox = buildQualityTable(panel);
    spanRow(grid, m_qualityBox);
    m_font = makeFontButton(panel, defaults.font);
    connect(m_font, &QPushButton::clicked, this,
            [this] { chooseFont(m_font, m_diagram->options().font); });
    grid.addRow({m_font});
    spanRow(grid, buildTools(panel));
    spanRow(grid, buildStyleGrid(panel));
    return panel;
}

// One row per default Wilcox quality: a read-only number, the name, then the X (conductivity) and
// Y (percent) positions, all read back by readOptions.
QWidget* IrrigationWindow::buildQualityTable(QWidget* parent)
{
    const diagrams::IrrigationOptions defaults;
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    m_qualities =
        new QTableWidget(static_cast<int>(defaults.qualities.size()), kQualityColumns, box);
    m_qualities->setHorizontalHeaderLabels({QStringLiteral("n"), QStringLiteral("qualificatif"),
                                            QStringLiteral("X"), QStringLiteral("Y")});
    m_qualities->verticalHeader()->hide();
    // Narrow columns: the table must not widen the options panel.
    m_qualities->horizontalHeader()->setMinimumSectionSize(30);
    m_qualities->horizontalHeader()->setDefaultSectionSize(60);
    m_qualities->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_qualities->setMaximumWidth(320);
    for (int row = 0; row < m_qualities->rowCount(); ++row) {
        const diagrams::WilcoxName& q = defaults.qualities[static_cast<size_t>(row)];
        const QString cells[] = {QString::number(row + 1), QString::fromStdString(q.name),
                                 QString::number(q.conductivity), QString::number(q.percent)};
        for (int column = 0; column < kQualityColumns; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column == kQualityNumber)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_qualities->setItem(row, column, item);
        }
    }
    // Tall enough for seven rows of default height.
    m_qualities->setMinimumHeight(m_qualities->verticalHeader()->defaultSectionSize() * 7);
    // Connected only after the cells are filled, and before m_qualityNames and m_qualityBox exist;
    // filling the table therefore does not call readOptions while those are still null.
    connect(m_qualities, &QTableWidget::itemChanged, this, [this] {
        readOptions();
        redraw();
    });
    layout->addWidget(m_qualities);
    auto* line = new QHBoxLayout;
    m_qualityNames = new QCheckBox(QStringLiteral("=> afficher"), box);
    m_qualityNames->setChecked(defaults.showQualities);
    connect(m_qualityNames, &QCheckBox::toggled, this, [this] {
        readOptions();
        redraw();
    });
    m_qualityColour = new QPushButton(box);
    OptionGrid::paint(m_qualityColour, defaults.qualityColour);
    connect(m_qualityColour, &QPushButton::clicked, this,
            [this] { chooseColour(m_qualityColour, m_diagram->options().qualityColour); });
    line->addWidget(m_qualityNames);
    line->addWidget(m_qualityColour);
    layout->addLayout(line);
    return box;
}

QWidget* IrrigationWindow::buildTools(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // The order of these captions gives the ids that tool() casts to IrrigationTool.
    m_tools = makeToolChoice(box, layout,
                             {QStringLiteral("Déplacement du dessin"),
                              QStringLiteral("Déplacement de la légende"),
                              QStringLiteral("Affectation par lot")});
    return box;
}

// The style grid starts hidden; the Options button toggles it and widens the options scroll area
// while it is shown.
QWidget* IrrigationWindow::buildStyleGrid(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    m_groupOptions = new QPushButton(QStringLiteral("Options..."), box);
    m_groupOptions->setToolTip(QStringLiteral("après modification cliquer sur REDESSINER"));
    layout->addWidget(m_groupOptions);
    m_styleGrid = new GroupStyleGrid(m_session.document, m_diagram->options().styles, texts(), box);
    m_styleGrid->setMinimumHeight(m_styleGrid->verticalHeader()->defaultSectionSize() * 12);
    m_styleGrid->hide();
    layout->addWidget(m_styleGrid);
    connect(m_styleGrid, &GroupStyleGrid::stylesEdited, this, [this] { stylesEdited(); });
    connect(m_groupOptions, &QPushButton::clicked, this, [this] {
        const bool show = m_styleGrid->isHidden();
        m_styleGrid->setVisible(show);
        if (QScrollArea* scroll = optionsScroll()) {
            // Records the scroll area's minimum width on the first click, before any widening; as
            // a function-level static it is kept across calls and shared by every
            // IrrigationWindow.
            static int designWidth = 0;
            if (designWidth == 0)
                designWidth = scroll->minimumWidth();
            // For example, a design width of 300 becomes 500 while the grid is shown and 300 again
            // after; a design width of 600 stays 600.
            scroll->setMinimumWidth(show ? std::max(designWidth, kStyleGridPanelWidth)
                                         : designWidth);
        }
    });
    return box;
}

// After an edit in the style grid, copies the rows into the XY and Piper styles and the legend,
// marks the document modified and signals other windows before redrawing.
void IrrigationWindow::stylesEdited()
{
    engine::Document& document = m_session.document;
    // The XY and Piper windows draw the groups with the same styles, and the legend shows the
    // same texts.
    engine::copyStyleRows(m_diagram->options().styles, document.xy.styles);
    engine::copyStyleRows(m_diagram->options().styles, document.piper.styles);
    engine::copyStylesToLegend(m_diagram->options().styles, document.legend);
    document.modified = true;
    emit groupStylesChanged();
    redraw();
}

bool IrrigationWindow::chooseColour(QPushButton* button, platform::Rgb& colour)
{
    // Redraws only when a colour was actually chosen, and returns whether it was.
    if (!chooseButtonColour(button, colour))
        return false;
    redraw();
    return true;
}

void IrrigationWindow::chooseVariant(diagrams::IrrigationVariant variant)
{
    // The radio is checked with signals blocked, so readOptions is called here explicitly; it sees
    // the new variant and applies that variant's measure.
    check(m_variant, diagrams::kIrrigationVariants, variant);
    readOptions();
    redraw();
}

// The measure radio follows the measure the options settled on, since the variant may have
// overridden the user's choice.
void IrrigationWindow::showVariantRules()
{
    const diagrams::IrrigationOptions& o = m_diagram->options();
    check(m_measure, diagrams::kSodiumMeasures, o.measure);
    const bool wilcox = o.variant == diagrams::IrrigationVariant::Wilcox;
    m_qualityBox->setVisible(wilcox);
}

// Copies every control into the diagram options; it runs after any change, so the options always
// reflect the whole panel.
void IrrigationWindow::readOptions()
{
    diagrams::IrrigationOptions& o = m_diagram->options();
    o.showTitle = m_title->isChecked();
    o.title = m_titleText->text().toStdString();
    o.titleSize = m_titleSize->value();
    o.titleBold = m_titleBold->isChecked();
    o.showVariantName = m_variantName->isChecked();
    // A new variant brings its own measure; otherwise the measure chosen, as far as the variant
    // allows it.
    const auto variant = chosen(m_variant, diagrams::kIrrigationVariants);
    // A changed variant ignores the measure radio, which may still show the old variant's measure;
    // chooseMeasure may adjust the chosen measure to what the variant allows.
    if (variant != o.variant)
        o.chooseVariant(variant);
    else
        o.chooseMeasure(chosen(m_measure, diagrams::kSodiumMeasures));
    o.conductivity = chosen(m_conductivity, diagrams::kConductivitySources);
    o.conductivityTitle = m_conductivityTitle->text().toStdString();
    o.labels = chosen(m_labels, diagrams::kPointLabels);
    o.labelSize = m_labelSize->value();
    o.labelAngle = m_labelAngle->value();
    o.showLegend = m_legend->isChecked();
    o.classLineWidth = m_lineWidth->value();
    o.filter = chosen(m_colour, diagrams::kIrrigationColourFilters);
    o.gridLines = m_grid->isChecked();
    o.showQualities = m_qualityNames->isChecked();
    // The table has as many rows as the default qualities, so each row indexes an existing entry
    // of o.qualities.
    for (int row = 0; row < m_qualities->rowCount(); ++row) {
        diagrams::WilcoxName& q = o.qualities[static_cast<size_t>(row)];
        const auto cell = [&](int column) {
            const QTableWidgetItem* item = m_qualities->item(row, column);
            return item ? item->text().toStdString() : std::string();
        };
        q.name = cell(kQualityName);
        // A position that is not a number keeps the last good one.
        const std::string x = cell(kQualityX), y = cell(kQualityY);
        // Parsed with the session's decimal separator.
        if (engine::isNumeric(x, m_session.separator))
            q.conductivity = static_cast<double>(engine::parseNumber(x, m_session.separator));
        if (engine::isNumeric(y, m_session.separator))
            q.percent = static_cast<double>(engine::parseNumber(y, m_session.separator));
    }
    // Brings the measure radio and the quality table's visibility back in line with the options
    // just read.
    showVariantRules();
}

void IrrigationWindow::refreshFromDocument()
{
    // Reloads this window's styles from the XY window's copy, then refreshes the style grid.
    m_diagram->options().styles = m_session.document.xy.styles;
    m_styleGrid->reload();
    refreshTitle();
    redraw();
}

void IrrigationWindow::refreshTitle()
{
    setFileTitle(QStringLiteral(" Graph_divers ("), QStringLiteral("Graph_divers"));
}

IrrigationTool IrrigationWindow::tool() const
{
    // checkedId is -1 with no tool checked; clamping turns that into 0, and any id above 2 into 2.
    return static_cast<IrrigationTool>(std::clamp(m_tools->checkedId(), 0, 2));
}

void IrrigationWindow::resetTools()
{
    // Back to the drawing tool; any batch painting in progress stops and the cursor follows the
    // tool.
    m_tools->button(static_cast<int>(IrrigationTool::Drawing))->setChecked(true);
    m_batch.stop();
    drawingArea()->setCursor(toolCursor());
}

Qt::CursorShape IrrigationWindow::toolCursor() const
{
    switch (tool()) {
    case IrrigationTool::Legend:
        return Qt::SizeAllCursor;
    case IrrigationTool::Batch:
        return Qt::CrossCursor;
    case IrrigationTool::Drawing:
        break;
    }
    return Qt::ArrowCursor;
}

void IrrigationWindow::paintBatchDot(QPoint at)
{
    // Dots go onto the displayed image; batchRows later reads those painted pixels to find the
    // points beneath them.
    m_batch.paint(screenImage(), at);
    refreshImage();
}

std::vector<int> IrrigationWindow::batchRows() const
{
    return m_batch.rowsUnder(image(), m_diagram->points());
}

// With the batch tool or Ctrl held, a left press starts painting; with the legend tool it only
// sets the move cursor. It returns false when the press is not handled here.
bool IrrigationWindow::leftPressedOnDrawing(QPoint at, Qt::KeyboardModifiers modifiers)
{
    if (tool() == IrrigationTool::Batch || (modifiers & Qt::ControlModifier)) {
        paintBatchDot(at);
        return true;
    }
    if (tool() == IrrigationTool::Legend) {
        drawingArea()->setCursor(Qt::SizeAllCursor);
        return true;
    }
    return false;
}

void IrrigationWindow::movedOnDrawing(QPoint at, Qt::MouseButtons buttons)
{
    if (m_batch.painting() && (buttons & (Qt::LeftButton | Qt::RightButton)))
        paintBatchDot(at);
}

// Both coordinates are scaled by the image width: with an 800-pixel image, x = 400 becomes 500
// thousandths. A release that ends batch painting does not move the legend.
void IrrigationWindow::releasedOnDrawing(QPoint at, Qt::MouseButton)
{
    const int width = image().width(); // pixels
    const platform::Point to{diagrams::toThousandths(at.x(), width),
                             diagrams::toThousandths(at.y(), width)};
    drawingArea()->setCursor(toolCursor());
    if (m_batch.painting()) {
        m_batch.stop();
        return;
    }
    // The legend moves only when the release point lies strictly inside the drawing, 0 to 1000 on
    // both axes.
    if (tool() == IrrigationTool::Legend && to.x > 0 && to.x < 1000 && to.y > 0 && to.y < 1000) {
        m_diagram->options().legendPosition = to;
        redraw();
    }
}

// A right click with the batch tool or Ctrl held opens the batch group window with the rows under
// the painted dots; otherwise it picks the nearest point.
void IrrigationWindow::pressedOnDrawing(QPoint at, Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    if (tool() == IrrigationTool::Batch ||
        (QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) {
        if (openBatchGroupWindow)
            openBatchGroupWindow(batchRows());
        return;
    }
    pick(at);
}

// Stores the nearest analysis row, selects it, shows its sample line in the info label and opens
// its group window; returns false when there is no nearest point.
bool IrrigationWindow::pick(QPoint at)
{
    const auto nearest = m_diagram->nearestPoint({at.x(), at.y()});
    if (!nearest)
        return false;
    m_pickedRow = nearest->row;
    if (selectAnalysis)
        selectAnalysis(m_pickedRow);
    sampleInformation()->setText(sampleLine(m_session.document.table, m_pickedRow));
    sampleInformation()->adjustSize();
    sampleInformation()->show();
    sampleInformation()->raise();
    if (openGroupWindow)
        openGroupWindow(m_pickedRow);
    return true;
}

// The diagram draws first; only in mode 'E' is the status line then rebuilt from the stop message
// and the counts of rows left out.
void IrrigationWindow::drawOn(platform::Canvas& canvas, char mode, int height, int width)
{
    m_diagram->traite_canvas(canvas, mode, height, width);
    if (mode != 'E')
        return;
    // The stop of the drawing, and the analyses left out, on the status line.
    QString message = QString::fromStdString(m_diagram->stopMessage());
    if (const size_t n = m_diagram->negativeRows().size(); n > 0) {
        if (!message.isEmpty())
            message += QLatin1Char('\n');
        // One analysis gives the singular text, two or more the plural; each message goes on its
        // own line.
        message += QString::number(n) +
                   (n == 1 ? QStringLiteral(" analyse de conductivité négative laissée de côté")
                           : QStringLiteral(" analyses de conductivité négative laissées de côté"));
    }
    if (const size_t n = m_diagram->outsideRows().size(); n > 0) {
        if (!message.isEmpty())
            message += QLatin1Char('\n');
        message += QString::number(n) +
                   (n == 1 ? QStringLiteral(" analyse hors de l'axe des conductivités")
                           : QStringLiteral(" analyses hors de l'axe des conductivités"));
    }
    status()->setText(message);
}

} // namespace vsq::app
