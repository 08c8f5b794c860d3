// The XY window.
#include "xy_window.h"

#include "option_grid.h"
#include "xy_line_table.h"

#include "app/app_session.h"
#include "app/constants/text_grid_model.h"
#include "app/groups/group_style_grid.h"
#include "app/texts/interface_texts.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/groups/group_style.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include "diagrams/frame/frame_units.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace vsq::app {

namespace {

using diagrams::XyAxis;

// "Zoom tout" follows column and unit choices by itself below this many analyses.
constexpr int kSmallTable = 50;
// A right click picks the nearest point within this squared distance, thousandths².
constexpr long long kPickBound = 500000;
// A label is taken for moving within this squared distance of the pointer, thousandths².
constexpr long long kLabelBound = 1000;
// The options panel's width, pixels, and its colour.
constexpr int kPanelWidth = 460;
// Grey behind the whole options panel. The line panel takes its own colour in buildOptions.
const QColor kPanelColour(200, 200, 200);
// Sizes typed in the panel, thousandths of the drawing width.
constexpr int kLargestSize = 1000;

// The position of each caption matters: the unit boxes are set through indexOf on these texts, and
// a label not found gives -1, which leaves a box with no selection. The fourth entry is empty.
const QStringList kUnitLabels = {
    QStringLiteral("(meq/L)"), QStringLiteral("(mg/L)"),  QStringLiteral("(mmol/L)"), QString(),
    QStringLiteral("(µS/cm)"), QStringLiteral("(mS/cm)"), QStringLiteral("‰")};
// readOptions clamps the chosen index to 0–3 and picks the colour filter at that position, so this
// list and kColourFilters have to stay in the same order.
const QStringList kColourModes = {QStringLiteral("couleur"), QStringLiteral("noir et blanc"),
                                  QStringLiteral("gris"), QStringLiteral("transparent")};
const QString kMeteoricCaption = QStringLiteral("droite météorique mondiale ");
const QString kMeteoricText = QStringLiteral("droite météorique mondiale");
const QString kShowLineCaption = QStringLiteral("afficher la droite");
// Shown after the next drawing when setUnit picks the third unit.
const QString kFactorMessage = QStringLiteral(
    "Facteur de Concentration en abscisse (mg/L)\n     et concentration en ordonnée (mmol/L)\n "
    "exemple\n   1- cocher log en X et Y\n   2- FC(Cl) <=> Cl et [Zoom tout] pour caler "
    "l'amplitude\n   3- choisir successivement les autres ions et [Valider]");

// Passes the length explicitly, so the view does not need to end with a null character.
QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A number as the axis and line tables hold it: "." decimals, no needless digits.
std::string tableNumber(double value)
{
    return engine::numberToFileText(static_cast<long double>(value));
}

// Never adds rows: a row past the grid is ignored. A short row is grown with empty cells, so a row
// of 3 cells written at column 7 becomes 8 cells long.
void setCell(engine::TextGrid& grid, size_t row, int column, const std::string& text)
{
    if (grid.size() <= row)
        return;
    engine::TextRow& cells = grid[row];
    if (cells.size() <= static_cast<size_t>(column))
        cells.resize(static_cast<size_t>(column) + 1);
    cells[static_cast<size_t>(column)] = text;
}

// Only the axis's minimum, maximum and log flag matter to clipping; the step is dropped.
diagrams::XyScale scaleOf(const diagrams::XyAxisRow& row, bool log)
{
    return {row.min, row.max, log};
}

} // namespace

XyWindow::XyWindow(AppSession& session, InterfaceTexts& texts, QWidget* parent)
    : DiagramWindow(session, texts, parent), m_session(session)
{
    // The diagram has to exist before buildOptions, because buildMainOptions keeps pointers into
    // m_diagram->options() for its colour buttons.
    m_diagram =
        std::make_unique<diagrams::XyDiagram>(session.document, session.species, &texts.table());
    setKeepsScrollPosition(true);
    setOptionsPanel(buildOptions());
    // The column lists are filled before readOptions so that the options read from them have items
    // to see.
    fillColumnLists();
    readOptions();
    refreshTitle();
    texts.captionTree(this);
}

XyWindow::~XyWindow() = default;

// The options panel stacks the axis rows, the main options, four coloured toggles with the panels
// they open, the line panel and the tool choice. Every toggled panel starts hidden.
QWidget* XyWindow::buildOptions()
{
    auto* panel = new QWidget(this);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, kPanelColour);
    panel->setPalette(palette);
    panel->setMinimumWidth(kPanelWidth);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addWidget(buildColumns(panel));
    layout->addWidget(buildMainOptions(panel));

    // The line panel's handlers use m_lineTable, which buildSegmentPanel creates two lines later;
    // they only run on clicks, when both exist.
    m_linePanel = buildLinePanel(panel);
    m_regressionPanel = buildRegressionPanel(panel);
    m_segmentPanel = buildSegmentPanel(panel);
    m_frequencyPanel = buildFrequencyPanel(panel);
    QWidget* stylePanel = buildStylePanel(panel);
    auto* toggles = new QGridLayout;
    m_groupOptions =
        makeToggle(panel, QStringLiteral("Options"), stylePanel, QColor(255, 255, 100));
    m_linesToggle = makeToggle(panel, QStringLiteral("Droites supplémentaires"), m_segmentPanel,
                               QColor(150, 240, 255));
    m_regressionToggle = makeToggle(panel, QStringLiteral("Régressions linéaires"),
                                    m_regressionPanel, QColor(227, 255, 198));
    m_frequencyToggle =
        makeToggle(panel, QStringLiteral("Fréquences"), m_frequencyPanel, QColor(220, 240, 200));
    toggles->addWidget(m_groupOptions, 0, 0);
    toggles->addWidget(m_linesToggle, 0, 1);
    toggles->addWidget(m_regressionToggle, 1, 0);
    toggles->addWidget(m_frequencyToggle, 1, 1);
    layout->addLayout(toggles);
    for (QWidget* shown :
         {m_linePanel, m_regressionPanel, m_segmentPanel, m_frequencyPanel, stylePanel})
        layout->addWidget(shown);
    // The line panel has no toggle of its own: setUserLine and applyPreset show it, and it starts
    // hidden here.
    m_linePanel->setAutoFillBackground(true);
    palette.setColor(QPalette::Window, QColor(190, 218, 251));
    m_linePanel->setPalette(palette);
    m_linePanel->hide();
    layout->addWidget(buildTools(panel));

    // The button goes in the window's command column, not in the options panel.
    auto* statistics = new QPushButton(QStringLiteral("-> Statistiques"), this);
    connect(statistics, &QPushButton::clicked, this, [this] { leave(); });
    commandColumn()->addWidget(statistics);
    return panel;
}

// One button and one panel share a colour; a click shows or hides the panel, then readOptions
// copies the new visibility into the options' panelShown flags before the redraw.
QPushButton* XyWindow::makeToggle(QWidget* parent, const QString& caption, QWidget* panel,
                                  const QColor& colour)
{
    auto* button = new QPushButton(caption, parent);
    const QString style = QStringLiteral("background-color: %1").arg(colour.name());
    button->setStyleSheet(style);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
    panel->hide();
    connect(button, &QPushButton::clicked, this, [this, button, panel] {
        // isHidden reads the panel's own show/hide state, so the toggle works even while the
        // window itself is not shown.
        const bool show = panel->isHidden();
        panel->setVisible(show);
        // The toggle's caption is bold while its panel is shown.
        QFont font = button->font();
        font.setBold(show);
        button->setFont(font);
        readOptions();
        redraw();
    });
    return button;
}

QWidget* XyWindow::buildColumns(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    // Binds references to the X or the Y member pointers, so the one body creates and stores the
    // widgets of either axis row.
    const auto axisRow = [&](bool forX, int line) {
        const engine::XySettings& settings = m_session.document.xy;
        QPushButton*& button = forX ? m_xButton : m_yButton;
        QComboBox*& list = forX ? m_xList : m_yList;
        QLineEdit*& title = forX ? m_xTitle : m_yTitle;
        QComboBox*& unit = forX ? m_xUnit : m_yUnit;
        QCheckBox*& log = forX ? m_xLog : m_yLog;
        QCheckBox*& absolute = forX ? m_xAbs : m_yAbs;
        button = new QPushButton(forX ? QStringLiteral("X") : QStringLiteral("Y"), box);
        button->setFixedWidth(28);
        connect(button, &QPushButton::clicked, this, [this, forX] { togglePopupList(forX); });
        list = new QComboBox(box);
        list->setMaxVisibleItems(18);
        // activated comes only from the user's choice; chooseX and chooseY set the list's index
        // with signals blocked, so they never re-enter here.
        connect(list, &QComboBox::activated, this, [this, forX](int index) {
            if (index < 0 || index >= m_columns.size())
                return;
            forX ? chooseX(m_columns[index]) : chooseY(m_columns[index]);
            m_session.document.modified = true;
        });
        title = new QLineEdit(qs(forX ? settings.xTitle : settings.yTitle), box);
        connect(title, &QLineEdit::editingFinished, this, [this, forX] {
            engine::XySettings& xy = m_session.document.xy;
            std::string& stored = forX ? xy.xTitle : xy.yTitle;
            const std::string typed = (forX ? m_xTitle : m_yTitle)->text().toStdString();
            // Only a title that differs from the stored one marks the document modified and
            // redraws.
            if (typed != stored) {
                stored = typed;
                m_session.document.modified = true;
                redraw();
            }
        });
        unit = new QComboBox(box);
        unit->addItems(kUnitLabels);
        unit->setMaxVisibleItems(forX ? 10 : 50);
        connect(unit, &QComboBox::currentIndexChanged, this, [this] {
            readOptions();
            redraw();
        });
        log = new QCheckBox(QStringLiteral("Log."), box);
        absolute = new QCheckBox(QStringLiteral("Abs."), box);
        for (QCheckBox* check : {log, absolute})
            connect(check, &QCheckBox::toggled, this, [this] {
                readOptions();
                redraw();
            });
        grid->addWidget(button, line, 0);
        grid->addWidget(list, line, 1);
        grid->addWidget(title, line, 2);
        grid->addWidget(unit, line, 3);
        grid->addWidget(log, line, 4);
        grid->addWidget(absolute, line, 5);
    };
    axisRow(true, 0);
    axisRow(false, 1);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 2);

    // The model shows the axis table with its header row. Model row 0 is the X axis row and row 1
    // the Y axis row.
    m_axisModel = new TextGridModel(m_session.document.xy.axes, engine::xyAxisColumn::kCount, box);
    m_axisTable = new QTableView(box);
    m_axisTable->setModel(m_axisModel);
    m_axisTable->verticalHeader()->hide();
    m_axisTable->verticalHeader()->setDefaultSectionSize(20);
    m_axisTable->horizontalHeader()->setDefaultSectionSize(48);
    m_axisTable->setColumnWidth(0, 20);
    // Room for three 20-pixel rows and a margin, enough for the header and the two axes without
    // scrolling.
    m_axisTable->setFixedHeight(20 * 3 + 6);
    m_axisTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_axisModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
                // Only typed edits carry EditRole; the cellsChanged() repaints after a zoom or a
                // drawing fall through here without marking the document.
                if (!roles.contains(Qt::EditRole))
                    return;
                // A new "maxi" brings the step back to between 2 and 10 ticks.
                if (from.column() == engine::xyAxisColumn::kMax) {
                    // Model row 0 is grid row 1, so from.row() + 1 gives the XyAxis of the edited
                    // row.
                    const auto axis = static_cast<XyAxis>(from.row() + 1);
                    const diagrams::XyAxisRow row =
                        diagrams::readAxisRow(m_session.document.xy, axis);
                    // The step is rewritten, as a "." number, only when checkedStep changed it; a
                    // step that already fits is left as typed.
                    const double step = diagrams::checkedStep(row.min, row.max, row.step);
                    if (step != row.step)
                        setCell(m_session.document.xy.axes, static_cast<size_t>(from.row() + 1),
                                engine::xyAxisColumn::kStep, tableNumber(step));
                }
                m_session.document.modified = true;
                redraw();
            });
    grid->addWidget(m_axisTable, 2, 0, 1, 6);

    auto* zoom = new QPushButton(QStringLiteral("Zoom tout"), box);
    zoom->setToolTip(QStringLiteral("Encadre toutes les eaux"));
    connect(zoom, &QPushButton::clicked, this, [this] { zoomAll(); });
    auto* yOverN = new QPushButton(QStringLiteral("Y/n"), box);
    connect(yOverN, &QPushButton::clicked, this, [this] { plotYAgainstRows(); });
    auto* xOverN = new QPushButton(QStringLiteral("X/n"), box);
    connect(xOverN, &QPushButton::clicked, this, [this] { plotXAgainstRows(); });
    auto* yOverX = new QPushButton(QStringLiteral("Y/X"), box);
    connect(yOverX, &QPushButton::clicked, this, [this] { plotYAgainstX(); });
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {zoom, yOverN, xOverN, yOverX})
        buttons->addWidget(b);
    grid->addLayout(buttons, 3, 0, 1, 6);

    // The pop-up column list, over the panel's right side.
    m_popup = new QListWidget(this);
    m_popup->hide();
    connect(m_popup, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choosePopupItem(m_popup->row(item)); });
    return box;
}

QWidget* XyWindow::buildMainOptions(QWidget* parent)
{
    // A default XyOptions gives each widget its first value.
    const diagrams::XyOptions defaults;
    auto* box = new QWidget(parent);
    // Each widget the grid creates calls this, so most options only need readOptions and a redraw.
    OptionGrid grid(box, [this] {
        readOptions();
        redraw();
    });
    m_unit = grid.choice(OptionGrid::captions(diagrams::kXyUnits));
    // Drops m_unit's connections to `box` and routes its choice to setUnit, which also sets both
    // axis units and zooms.
    disconnect(m_unit, nullptr, box, nullptr);
    connect(m_unit, &QComboBox::activated, this, [this](int index) { setUnit(index); });
    m_unitCaption = new QLabel(QStringLiteral("meq/L"), box);
    grid.addRow(QStringLiteral("unités"), {m_unit, m_unitCaption});

    m_labels = grid.choice(OptionGrid::captions(diagrams::kPointLabels),
                           static_cast<int>(defaults.labels));
    m_labelSize = grid.size(defaults.labelSize, kLargestSize);
    m_labelAngle = grid.size(defaults.labelAngle, 360);
    grid.addRow(QStringLiteral("afficher"), {m_labels, m_labelSize, m_labelAngle});
    m_labelColour = grid.colourButton(defaults.labelColour);
    // chooseButtonColour writes the chosen colour straight into the option it is given and returns
    // false when nothing was chosen, so a cancel draws nothing again.
    connect(m_labelColour, &QPushButton::clicked, this, [this] {
        if (chooseButtonColour(m_labelColour, m_diagram->options().labelColour))
            redraw();
    });
    m_labelColourOn = grid.check(QStringLiteral("couleur unique"), defaults.labelsInLabelColour);
    grid.addRow(QStringLiteral("étiquettes"), {m_labelColour, m_labelColourOn});

    m_title = grid.check(QStringLiteral("Titre"), defaults.showTitle);
    m_titleText = grid.text(qs(defaults.title));
    connect(m_titleText, &QLineEdit::editingFinished, this, [this] {
        readOptions();
        redraw();
    });
    grid.addRow({m_title, m_titleText});
    m_textSize = grid.size(defaults.textSize, kLargestSize);
    m_bold = grid.check(QStringLiteral("Gras"), defaults.bold);
    grid.addRow(QStringLiteral("Taille"), {m_textSize, m_bold});
    m_legend = grid.check(QStringLiteral("Légende"), defaults.showLegend);
    m_legendSize = grid.size(defaults.legendSize, kLargestSize);
    m_legendGroupColour =
        grid.check(QStringLiteral("couleur de groupe"), defaults.legendGroupColour);
    grid.addRow({m_legend, m_legendSize, m_legendGroupColour});
    m_textColour = grid.colourButton(defaults.textColour);
    connect(m_textColour, &QPushButton::clicked, this, [this] {
        if (chooseButtonColour(m_textColour, m_diagram->options().textColour))
            redraw();
    });
    m_units = grid.check(QStringLiteral("Unités"), defaults.showUnits);
    grid.addRow(QStringLiteral("Textes"), {m_textColour, m_units});
    m_avoidMissing =
        grid.check(QStringLiteral("Eviter les données manquantes"), defaults.avoidMissing);
    grid.addRow({m_avoidMissing});
    m_axisWidth = grid.size(defaults.axisPenWidth, 20);
    grid.addRow(QStringLiteral("épaisseur"), {m_axisWidth});
    // Axis line, tick marks, tick labels and grid lines.
    const std::array<platform::Rgb*, 4> gridColours = {
        &m_diagram->options().axisColour, &m_diagram->options().tickColour,
        &m_diagram->options().tickLabelColour, &m_diagram->options().gridColour};
    const std::array<QString, 4> gridCaptions = {QStringLiteral("axe"), QStringLiteral("tirets"),
                                                 QStringLiteral("valeurs"),
                                                 QStringLiteral("grille")};
    // m_gridColours, gridColours and gridCaptions all hold 4 entries, in the same order: axis,
    // ticks, values, grid.
    for (size_t i = 0; i < m_gridColours.size(); ++i) {
        m_gridColours[i] = grid.colourButton(*gridColours[i]);
        m_gridColours[i]->setText(gridCaptions[i]);
        connect(m_gridColours[i], &QPushButton::clicked, this, [this, i, gridColours] {
            if (chooseButtonColour(m_gridColours[i], *gridColours[i]))
                redraw();
        });
    }
    grid.addRow({m_gridColours[0], m_gridColours[1], m_gridColours[2], m_gridColours[3]});
    m_histogram = grid.check(QStringLiteral("Histogramme"), defaults.histogram);
    m_join = grid.check(QStringLiteral("Lignes"), defaults.joinPoints);
    m_joinWidth = grid.size(defaults.joinWidth, 20);
    grid.addRow({m_histogram, m_join, m_joinWidth});
    m_rings = grid.check(QStringLiteral("Ronds"), defaults.rings);
    m_bisector = grid.check(QStringLiteral("bissectrice"), defaults.bisector);
    grid.addRow({m_rings, m_bisector});
    m_colourMode = grid.choice(kColourModes);
    QStringList presets;
    for (const diagrams::IsotopePresetRow& row : diagrams::kIsotopePresets)
        presets << qs(row.item);
    m_preset = grid.choice(presets);
    // As for the unit: the preset choice goes only to applyPreset.
    disconnect(m_preset, nullptr, box, nullptr);
    connect(m_preset, &QComboBox::activated, this, [this](int index) {
        // max(0, …) turns a -1 index into the first preset.
        applyPreset(diagrams::kIsotopePresets[static_cast<size_t>(std::max(0, index))].preset);
    });
    grid.addRow({m_colourMode, m_preset});
    m_userLine = new QCheckBox(QStringLiteral("y = a.x + b"), box);
    m_userLine->setToolTip(texts().text(1074));
    connect(m_userLine, &QCheckBox::clicked, this, [this](bool on) { setUserLine(on); });
    m_font = makeFontButton(box, defaults.font);
    m_font->setToolTip(QStringLiteral("après chaque modification : REDESSINER [F4]"));
    connect(m_font, &QPushButton::clicked, this,
            [this] { chooseFont(m_font, m_diagram->options().font); });
    grid.addRow({m_userLine, m_font});

    m_pointsCaption = new QLabel(box);
    m_emptyX = new QLabel(box);
    m_emptyY = new QLabel(box);
    for (QLabel* label : {m_pointsCaption, m_emptyX, m_emptyY}) {
        InterfaceTexts::keepText(label);
        label->setWordWrap(true);
        grid.addRow({label});
    }
    return box;
}

QWidget* XyWindow::buildLinePanel(QWidget* parent)
{
    const diagrams::XyLineOptions defaults;
    auto* box = new QWidget(parent);
    OptionGrid grid(box, [this] {
        readOptions();
        redraw();
    });
    // Number fields read and write with the session's decimal separator.
    m_slope = grid.number(defaults.slope, m_session.separator);
    m_intercept = grid.number(defaults.intercept, m_session.separator);
    // Return in the slope or intercept also rebuilds the line text when "y = a.x + b" is ticked;
    // this text has no band part.
    for (QLineEdit* field : {m_slope, m_intercept})
        connect(field, &QLineEdit::returnPressed, this, [this] {
            if (m_userLine->isChecked())
                buildUserLineText(false);
            readOptions();
            redraw();
        });
    grid.addRow(QStringLiteral("Y = "),
                {m_slope, new QLabel(QStringLiteral(" . X  + "), box), m_intercept});
    m_band = grid.number(defaults.band, m_session.separator);
    m_bandColour = grid.colourButton(defaults.bandColour);
    connect(m_bandColour, &QPushButton::clicked, this, [this] {
        if (chooseButtonColour(m_bandColour, m_diagram->options().line.bandColour))
            redraw();
    });
    grid.addRow(QStringLiteral("épaisseur bande +-"), {m_band, m_bandColour});
    m_lineWidth = grid.size(defaults.width, 20);
    m_lineColour = grid.colourButton(defaults.colour);
    connect(m_lineColour, &QPushButton::clicked, this, [this] {
        // Row 6 of the line table is drawn in the line's colour, so its colour cell takes the new
        // one too.
        if (chooseButtonColour(m_lineColour, m_diagram->options().line.colour)) {
            // Row 6 is drawn in the line's colour.
            const platform::Rgb c = m_diagram->options().line.colour;
            setCell(m_session.document.xy.lines, 6, xyLine::kColour,
                    std::to_string(engine::rgb(c.red, c.green, c.blue)));
            m_lineTable->refresh();
            redraw();
        }
    });
    grid.addRow(QStringLiteral("épaisseur trait"), {m_lineWidth, m_lineColour});
    m_meteoric = new QCheckBox(kMeteoricCaption, box);
    m_meteoric->setChecked(defaults.meteoric);
    connect(m_meteoric, &QCheckBox::clicked, this, [this](bool on) { setMeteoric(on); });
    grid.addRow({m_meteoric});
    m_lineText = grid.text(qs(defaults.text));
    m_lineTextOn = new QCheckBox(QStringLiteral("Texte"), box);
    m_lineTextOn->setChecked(defaults.showText);
    // The row 6 text cell takes the typed text when ticked and is emptied when not; fillRow6 may
    // write row 6 again at the next drawing.
    connect(m_lineTextOn, &QCheckBox::clicked, this, [this](bool on) {
        setCell(m_session.document.xy.lines, 6, xyLine::kText,
                on ? m_lineText->text().toStdString() : std::string());
        m_lineTable->refresh();
        readOptions();
        redraw();
    });
    m_lineAngle = grid.size(defaults.textAngle, 360);
    grid.addRow({m_lineText, m_lineTextOn, m_lineAngle});
    return box;
}

QWidget* XyWindow::buildRegressionPanel(QWidget* parent)
{
    const diagrams::XyRegressionOptions defaults;
    auto* box = new QWidget(parent);
    OptionGrid grid(box, [this] {
        readOptions();
        redraw();
    });
    // Per-group and all-groups regression are kept opposite; the computation itself reads both
    // boxes through readOptions.
    m_regressionOneGroup = new QCheckBox(QStringLiteral("Groupe n°"), box);
    m_regressionGroup = grid.text(qs(defaults.groups.group));
    m_regressionAll = new QCheckBox(QStringLiteral("Tous les groupes"), box);
    m_regressionAll->setChecked(true);
    // One of the two: clicking either unticks the other and computes again.
    connect(m_regressionOneGroup, &QCheckBox::clicked, this, [this](bool on) {
        m_regressionAll->setChecked(!on);
        computeRegression();
    });
    connect(m_regressionAll, &QCheckBox::clicked, this, [this](bool on) {
        m_regressionOneGroup->setChecked(!on);
        computeRegression();
    });
    grid.addRow({m_regressionOneGroup, m_regressionGroup, m_regressionAll});
    m_regressionTitleOn = grid.check(QStringLiteral("Titre"), defaults.showTitle);
    m_regressionTitle = grid.text(qs(defaults.title));
    grid.addRow({m_regressionTitleOn, m_regressionTitle});
    m_showRegression = new QCheckBox(QStringLiteral("Afficher la droite"), box);
    connect(m_showRegression, &QCheckBox::clicked, this, [this](bool on) {
        // Row 5 of the line table holds the regression line; its "?" cell switches it on or off.
        setCell(m_session.document.xy.lines, 5, xyLine::kActive, on ? "x" : "");
        m_lineTable->refresh();
        redraw();
    });
    m_regressionText = grid.text(qs(defaults.lineText));
    grid.addRow({m_showRegression, m_regressionText});
    auto* compute = new QPushButton(QStringLiteral("Valider les choix"), box);
    connect(compute, &QPushButton::clicked, this, [this] { computeRegression(); });
    grid.addRow({compute});
    m_regressionCount = new QLabel(box);
    m_regressionPair = new QLabel(box);
    m_regressionEquation = new QLabel(box);
    m_regressionR2 = new QLabel(box);
    for (QLabel* label :
         {m_regressionCount, m_regressionPair, m_regressionEquation, m_regressionR2}) {
        InterfaceTexts::keepText(label);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid.addRow({label});
    }
    return box;
}

QWidget* XyWindow::buildSegmentPanel(QWidget* parent)
{
    const diagrams::XySegmentOptions defaults;
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    m_lineTable = new XyLineTable(m_session.document.xy.lines, box);
    // The table asks the window's colour chooser, so one replacement serves both.
    m_lineTable->colourChooser = [this](const QColor& initial) { return colourChooser(initial); };
    // Room for the header and the six line rows.
    m_lineTable->setFixedHeight(20 * 7 + 8);
    // A click or a typed edit in the table marks the document and redraws; readOptions also picks
    // up the table's current row.
    connect(m_lineTable, &XyLineTable::edited, this, [this] {
        m_session.document.modified = true;
        readOptions();
        redraw();
    });
    layout->addWidget(m_lineTable);
    auto* options = new QWidget(box);
    OptionGrid grid(options, [this] {
        readOptions();
        redraw();
    });
    m_segment =
        new QCheckBox(QStringLiteral("segment suplémentaire (Maj+clik gauche ou droit)"), options);
    // Ticking the segment unticks both placing modes, so a Ctrl+click has a single target.
    connect(m_segment, &QCheckBox::clicked, this, [this](bool on) {
        if (on) {
            m_placeLine->setChecked(false);
            m_placeTexts->setChecked(false);
        }
        readOptions();
        redraw();
    });
    grid.addRow({m_segment});
    m_segmentAngle = grid.size(defaults.angle, 360);
    m_segmentWidth = grid.size(defaults.width, 20);
    m_segmentColour = grid.colourButton(defaults.colour);
    connect(m_segmentColour, &QPushButton::clicked, this, [this] {
        if (chooseButtonColour(m_segmentColour, m_diagram->options().segment.colour))
            redraw();
    });
    grid.addRow({m_segmentAngle, m_segmentWidth, m_segmentColour});
    m_segmentText = grid.text(qs(defaults.text));
    m_segmentEquation = new QLabel(options);
    InterfaceTexts::keepText(m_segmentEquation);
    grid.addRow({m_segmentText, m_segmentEquation});
    m_placeTexts = new QCheckBox(QStringLiteral("Positionnement des textes"), options);
    // toggled rather than clicked, so the setChecked(true) in computeRegression also switches the
    // table to whole-row selection.
    connect(m_placeTexts, &QCheckBox::toggled, this, [this](bool on) {
        m_lineTable->setSelectsRows(on);
        if (on)
            m_segment->setChecked(false);
        readOptions();
    });
    m_placeLine = new QCheckBox(QStringLiteral("Positionner la ligne courante"), options);
    connect(m_placeLine, &QCheckBox::toggled, this, [this] { readOptions(); });
    grid.addRow({m_placeTexts});
    grid.addRow({m_placeLine});
    layout->addWidget(options);
    return box;
}

QWidget* XyWindow::buildFrequencyPanel(QWidget* parent)
{
    const diagrams::XyFrequencyOptions defaults;
    auto* box = new QWidget(parent);
    OptionGrid grid(box, [this] {
        readOptions();
        redraw();
    });
    m_classes = new QSpinBox(box);
    // Classes from 1 up to kMaxFrequencyClasses.
    m_classes->setRange(1, diagrams::kMaxFrequencyClasses);
    m_classes->setValue(defaults.classes);
    // Leaving the spin box recomputes at once, as the "Calcul" button does.
    connect(m_classes, &QSpinBox::editingFinished, this, [this] { computeFrequencies(); });
    m_frequencyMode = grid.choice(OptionGrid::captions(diagrams::kFrequencyModes));
    grid.addRow(QStringLiteral("Nb de classes"), {m_classes, m_frequencyMode});
    m_frequencySides = grid.size(defaults.sides, 12);
    m_frequencySize = grid.size(defaults.size, 100);
    m_frequencyFill = grid.colourButton(defaults.fill);
    connect(m_frequencyFill, &QPushButton::clicked, this, [this] {
        if (chooseButtonColour(m_frequencyFill, m_diagram->options().frequency.fill))
            redraw();
    });
    m_frequencyBorder = grid.colourButton(defaults.border);
    connect(m_frequencyBorder, &QPushButton::clicked, this, [this] {
        if (chooseButtonColour(m_frequencyBorder, m_diagram->options().frequency.border))
            redraw();
    });
    grid.addRow({m_frequencySides, m_frequencySize, m_frequencyFill, m_frequencyBorder});
    m_frequencyOneGroup = new QCheckBox(QStringLiteral("Groupe n°"), box);
    m_frequencyGroup = grid.text(qs(defaults.groups.group));
    m_frequencyAll = new QCheckBox(QStringLiteral("Tous les groupes"), box);
    m_frequencyAll->setChecked(true);
    // Unlike the regression pair, these keep the two boxes opposite but compute nothing until
    // "Calcul" or the spin box.
    connect(m_frequencyOneGroup, &QCheckBox::clicked, this,
            [this](bool on) { m_frequencyAll->setChecked(!on); });
    connect(m_frequencyAll, &QCheckBox::clicked, this,
            [this](bool on) { m_frequencyOneGroup->setChecked(!on); });
    grid.addRow({m_frequencyOneGroup, m_frequencyGroup, m_frequencyAll});
    auto* compute = new QPushButton(QStringLiteral("Calcul"), box);
    connect(compute, &QPushButton::clicked, this, [this] { computeFrequencies(); });
    m_frequencyResult = new QLabel(QStringLiteral("n="), box);
    InterfaceTexts::keepText(m_frequencyResult);
    grid.addRow({compute, m_frequencyResult});
    return box;
}

QWidget* XyWindow::buildStylePanel(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    m_styleGrid =
        new GroupStyleGrid(m_session.document, m_session.document.xy.styles, texts(), box);
    // Tall enough for twelve rows of the style grid.
    m_styleGrid->setMinimumHeight(m_styleGrid->verticalHeader()->defaultSectionSize() * 12);
    layout->addWidget(m_styleGrid);
    connect(m_styleGrid, &GroupStyleGrid::stylesEdited, this, [this] { stylesEdited(); });
    return box;
}

QWidget* XyWindow::buildTools(QWidget* parent)
{
    auto* box = new QGroupBox(parent);
    auto* layout = new QVBoxLayout(box);
    // One caption per XyTool, in the order tool() casts the checked id to. The two label-moving
    // tools share a caption and differ only in their cursor.
    const QStringList captions = {
        QStringLiteral("Déplacement du dessin"), QStringLiteral("Déplacement de la légende"),
        QStringLiteral("Déplacement des étiquettes"), QStringLiteral("Déplacement des étiquettes"),
        QStringLiteral("Affectation par lot")};
    m_tools = makeToolChoice(box, layout, captions);
    m_heldLabel = new QLabel(this);
    m_heldLabel->setStyleSheet(QStringLiteral("background: yellow"));
    InterfaceTexts::keepText(m_heldLabel);
    m_heldLabel->hide();
    return box;
}

XyTool XyWindow::tool() const
{
    // With no button checked the id is -1, which the clamp turns into 0.
    return static_cast<XyTool>(std::clamp(m_tools->checkedId(), 0, 4));
}

// Back to the state the window opens in: the drawing tool, no held label or batch, the pop-up and
// the regression, segment and style panels hidden, and the reference drawing size.
void XyWindow::resetTools()
{
    m_tools->button(static_cast<int>(XyTool::Drawing))->setChecked(true);
    m_heldRow = 0;
    m_batch.stop();
    m_heldLabel->hide();
    m_popup->hide();
    m_regressionPanel->hide();
    m_segmentPanel->hide();
    m_styleGrid->parentWidget()->hide();
    m_userLine->setToolTip(texts().text(1074));
    drawingSize() = referenceSize();
    drawingArea()->setCursor(toolCursor());
}

Qt::CursorShape XyWindow::toolCursor() const
{
    switch (tool()) {
    case XyTool::Legend:
        return Qt::SizeAllCursor;
    case XyTool::Labels:
        return Qt::OpenHandCursor;
    case XyTool::LabelsCursor:
        return Qt::PointingHandCursor;
    case XyTool::Batch:
        return Qt::CrossCursor;
    case XyTool::Drawing:
        break;
    }
    return Qt::ArrowCursor;
}

void XyWindow::fillColumnLists()
{
    // m_filling makes readOptions return at once while the lists are empty or half filled.
    m_filling = true;
    const std::vector<std::string> columns = diagrams::xyColumnList(m_session.document.table);
    m_columns.clear();
    for (const std::string& column : columns)
        m_columns << QString::fromStdString(column);
    const diagrams::XyOptions& o = m_diagram->options();
    for (auto [list, current] :
         {std::pair{m_xList, qs(o.xColumn)}, std::pair{m_yList, qs(o.yColumn)}}) {
        const QSignalBlocker blocker(list);
        list->clear();
        list->addItems(m_columns);
        // A column missing from the new list gives index -1 and leaves the list with no selection.
        list->setCurrentIndex(static_cast<int>(m_columns.indexOf(current)));
    }
    m_popup->clear();
    m_popup->addItems(m_columns);
    m_filling = false;
}

// The data file keeps only positions in the column lists. A stored position outside the current
// list leaves the column already chosen.
void XyWindow::refreshFromDocument()
{
    const engine::XySettings& xy = m_session.document.xy;
    // The data file keeps the lists' positions; the columns are those of the table read.
    const std::vector<std::string> columns = diagrams::xyColumnList(m_session.document.table);
    diagrams::XyOptions& o = m_diagram->options();
    if (xy.xChoice >= 0 && static_cast<size_t>(xy.xChoice) < columns.size())
        o.xColumn = columns[static_cast<size_t>(xy.xChoice)];
    if (xy.yChoice >= 0 && static_cast<size_t>(xy.yChoice) < columns.size())
        o.yColumn = columns[static_cast<size_t>(xy.yChoice)];
    fillColumnLists();
    {
        // Blocked so that setting the titles emits nothing from the fields.
        const QSignalBlocker x(m_xTitle), y(m_yTitle);
        m_xTitle->setText(qs(xy.xTitle));
        m_yTitle->setText(qs(xy.yTitle));
    }
    m_axisModel->reload();
    m_lineTable->refresh();
    m_styleGrid->reload();
    readOptions();
    refreshTitle();
}

void XyWindow::refreshTitle()
{
    setFileTitle(QStringLiteral(" Vasquels X Y ("), QStringLiteral("Vasquels X Y"));
}

// Copies every widget into the diagram's options; drawOn calls it before each drawing, so the
// options always follow the panel. Combo indices of -1 are turned into 0 before they index a
// table.
void XyWindow::readOptions()
{
    if (m_filling)
        return;
    diagrams::XyOptions& o = m_diagram->options();
    o.unit = diagrams::kXyUnits[static_cast<size_t>(std::max(0, m_unit->currentIndex()))].value;
    o.x.log = m_xLog->isChecked();
    o.y.log = m_yLog->isChecked();
    o.x.absolute = m_xAbs->isChecked();
    o.y.absolute = m_yAbs->isChecked();
    o.xUnitLabel = m_xUnit->currentText().toStdString();
    o.yUnitLabel = m_yUnit->currentText().toStdString();
    o.labels =
        diagrams::kPointLabels[static_cast<size_t>(std::max(0, m_labels->currentIndex()))].value;
    o.labelSize = m_labelSize->value();
    o.labelAngle = m_labelAngle->value();
    o.labelsInLabelColour = m_labelColourOn->isChecked();
    o.showTitle = m_title->isChecked();
    o.title = m_titleText->text().toStdString();
    o.textSize = m_textSize->value();
    o.bold = m_bold->isChecked();
    o.showLegend = m_legend->isChecked();
    o.legendSize = m_legendSize->value();
    o.legendGroupColour = m_legendGroupColour->isChecked();
    o.showUnits = m_units->isChecked();
    o.avoidMissing = m_avoidMissing->isChecked();
    o.axisPenWidth = m_axisWidth->value();
    o.histogram = m_histogram->isChecked();
    o.joinPoints = m_join->isChecked();
    o.joinWidth = m_joinWidth->value();
    o.rings = m_rings->isChecked();
    o.bisector = m_bisector->isChecked();
    o.filter = diagrams::kColourFilters[static_cast<size_t>(
                                            std::clamp(m_colourMode->currentIndex(), 0, 3))]
                   .value;

    diagrams::XyLineOptions& line = o.line;
    line.panelShown = !m_linePanel->isHidden();
    // A box that holds no number keeps the last good value.
    const auto number = [this](const QLineEdit* field, double& value) {
        const std::string text = field->text().toStdString();
        if (engine::isNumeric(text, m_session.separator))
            value = static_cast<double>(engine::parseNumber(text, m_session.separator));
    };
    number(m_slope, line.slope);
    number(m_intercept, line.intercept);
    // An empty band means no band (0); other text that is not a number keeps the previous band.
    if (engine::trim(m_band->text().toStdString()).empty())
        line.band = 0;
    else
        number(m_band, line.band);
    line.width = m_lineWidth->value();
    line.meteoric = m_meteoric->isChecked();
    line.userLine = m_userLine->isChecked();
    line.text = m_lineText->text().toStdString();
    line.showText = m_lineTextOn->isChecked();
    line.textAngle = m_lineAngle->value();

    diagrams::XyRegressionOptions& regression = o.regression;
    regression.panelShown = !m_regressionPanel->isHidden();
    regression.groups.oneGroup = m_regressionOneGroup->isChecked();
    regression.groups.group = m_regressionGroup->text().toStdString();
    regression.groups.allGroups = m_regressionAll->isChecked();
    regression.showTitle = m_regressionTitleOn->isChecked();
    regression.lineText = m_regressionText->text().toStdString();

    diagrams::XySegmentOptions& segment = o.segment;
    segment.panelShown = !m_segmentPanel->isHidden();
    segment.draw = m_segment->isChecked();
    segment.angle = m_segmentAngle->value();
    segment.width = m_segmentWidth->value();
    segment.text = m_segmentText->text().toStdString();
    segment.placeTexts = m_placeTexts->isChecked();
    segment.placeCurrentLine = m_placeLine->isChecked();
    segment.currentRow = m_lineTable->currentLine();

    diagrams::XyFrequencyOptions& frequency = o.frequency;
    frequency.panelShown = !m_frequencyPanel->isHidden();
    frequency.classes = m_classes->value();
    frequency.mode =
        diagrams::kFrequencyModes[static_cast<size_t>(std::max(0, m_frequencyMode->currentIndex()))]
            .value;
    frequency.sides = m_frequencySides->value();
    frequency.size = m_frequencySize->value();
    frequency.groups.oneGroup = m_frequencyOneGroup->isChecked();
    frequency.groups.group = m_frequencyGroup->text().toStdString();
    frequency.groups.allGroups = m_frequencyAll->isChecked();
}

bool XyWindow::smallTable() const
{
    return m_session.document.table.analysisCount() < kSmallTable;
}

void XyWindow::leave()
{
    // Escape and the "-> Statistiques" button go back to the statistics only when the window was
    // opened from them and a callback is set; otherwise they go back to the table.
    if (m_contextWord == QStringLiteral("Stat") && backToStatistics) {
        m_contextWord = QStringLiteral("0");
        resetTools();
        backToStatistics();
        return;
    }
    m_contextWord = QStringLiteral("1");
    backToTable();
}

void XyWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        leave();
        return;
    }
    DiagramWindow::keyPressEvent(event);
}

void XyWindow::prepareXy()
{
    // A window opened from the statistics keeps the "Stat" word, so leave() still goes back to
    // them.
    if (m_contextWord != QStringLiteral("Stat"))
        m_contextWord = QStringLiteral("Diag_eaux");
    refreshFromDocument();
    // Only the first opening sets the default plot: conductivity on X in µS/cm, TDS on Y in mg/L,
    // with no point labels.
    if (!m_opened) {
        m_opened = true;
        m_labels->setCurrentIndex(static_cast<int>(diagrams::PointLabel::None));
        chooseX(qs(engine::header::conductivity));
        chooseY(qs(engine::header::tds));
        m_xUnit->setCurrentIndex(static_cast<int>(kUnitLabels.indexOf(QStringLiteral("(µS/cm)"))));
        m_yUnit->setCurrentIndex(static_cast<int>(kUnitLabels.indexOf(QStringLiteral("(mg/L)"))));
    }
    readOptions();
}

void XyWindow::prepareDurov()
{
    refreshFromDocument();
    m_opened = true;
    // The fixed plot writes the document's settings and the options; showChosenColumns then puts
    // them into the widgets.
    diagrams::applyFixedPlot(diagrams::XyFixedPlot::Durov, m_session.document.xy,
                             m_diagram->options());
    showChosenColumns();
}

void XyWindow::prepareChadha()
{
    refreshFromDocument();
    m_opened = true;
    diagrams::applyFixedPlot(diagrams::XyFixedPlot::Chadha, m_session.document.xy,
                             m_diagram->options());
    showChosenColumns();
}

void XyWindow::showChosenColumns()
{
    diagrams::XyOptions& o = m_diagram->options();
    engine::XySettings& xy = m_session.document.xy;
    // For each axis, the list shows the option's column; when that column is in the list, its
    // index becomes both the remembered index and the file's choice.
    for (auto [list, column, remembered, choice] :
         {std::tuple{m_xList, qs(o.xColumn), &m_rememberedX, &xy.xChoice},
          std::tuple{m_yList, qs(o.yColumn), &m_rememberedY, &xy.yChoice}}) {
        const int index = static_cast<int>(m_columns.indexOf(column));
        const QSignalBlocker blocker(list);
        list->setCurrentIndex(index);
        if (index >= 0)
            *remembered = static_cast<int>(*choice = index);
    }
    {
        // Blocked so that the titles and unit boxes change without each one calling readOptions
        // and redrawing; a single readOptions follows.
        const QSignalBlocker x(m_xTitle), y(m_yTitle), xUnit(m_xUnit), yUnit(m_yUnit),
            title(m_titleText);
        m_xTitle->setText(qs(xy.xTitle));
        m_yTitle->setText(qs(xy.yTitle));
        m_xUnit->setCurrentIndex(static_cast<int>(kUnitLabels.indexOf(qs(o.xUnitLabel))));
        m_yUnit->setCurrentIndex(static_cast<int>(kUnitLabels.indexOf(qs(o.yUnitLabel))));
        m_titleText->setText(qs(o.title));
    }
    m_axisModel->cellsChanged();
    m_lineTable->refresh();
    readOptions();
}

bool XyWindow::chooseX(const QString& header)
{
    const int index = static_cast<int>(m_columns.indexOf(header));
    // A header not in the list changes nothing and returns false; the "n" column of the X/n and
    // Y/n buttons depends on this too.
    if (index < 0)
        return false;
    {
        const QSignalBlocker blocker(m_xList);
        m_xList->setCurrentIndex(index);
    }
    // The remembered index is what the Y/n, X/n and Y/X buttons go back to.
    m_rememberedX = index;
    m_session.document.xy.xChoice = index;
    m_diagram->options().xColumn = header.toStdString();
    columnChosen(true);
    return true;
}

bool XyWindow::chooseY(const QString& header)
{
    const int index = static_cast<int>(m_columns.indexOf(header));
    if (index < 0)
        return false;
    {
        const QSignalBlocker blocker(m_yList);
        m_yList->setCurrentIndex(index);
    }
    m_rememberedY = index;
    m_session.document.xy.yChoice = index;
    m_diagram->options().yColumn = header.toStdString();
    columnChosen(false);
    return true;
}

// The axis title takes the column's header. Unless the frequency panel is shown, the main title
// becomes "Y=f(X)": Y "Na" and X "Cl" give "Na=f(Cl)".
void XyWindow::columnChosen(bool forX)
{
    engine::XySettings& xy = m_session.document.xy;
    const QString header = forX ? m_xList->currentText() : m_yList->currentText();
    (forX ? xy.xTitle : xy.yTitle) = header.toStdString();
    {
        const QSignalBlocker blocker(forX ? m_xTitle : m_yTitle);
        (forX ? m_xTitle : m_yTitle)->setText(header);
    }
    if (m_frequencyPanel->isHidden())
        m_titleText->setText(m_yTitle->text() + QStringLiteral("=f(") + m_xTitle->text() +
                             QLatin1Char(')'));
    readOptions();
    // Below kSmallTable analyses the axes are fitted at once; bigger tables only redraw, and only
    // when the window is shown.
    if (smallTable())
        zoomAll();
    else if (isVisible())
        redraw();
}

void XyWindow::zoomAll()
{
    readOptions();
    // With no column chosen on either axis there is nothing to fit.
    if (m_xList->currentIndex() < 0 || m_yList->currentIndex() < 0)
        return;
    // Both axes fitted to the values the analyses shown would take.
    if (!diagrams::zoomAllAxes(*m_diagram, m_session.document.xy, false))
        noteAfterDrawing(QStringLiteral("Zoom tout : rien à encadrer sur un axe (aucune valeur "
                                        "dessinée, ou toutes égales)"));
    // zoomAllAxes writes the document's axis rows, so the axis table is repainted before the
    // redraw.
    m_axisModel->cellsChanged();
    redraw();
}

void XyWindow::plotYAgainstRows()
{
    // Y is plotted against the "n" column. The remembered pair is put back afterwards, because
    // chooseX("n") overwrites the remembered X.
    if (m_rememberedY < 0)
        return;
    const QString y = m_columns.value(m_rememberedY);
    const int rememberedX = m_rememberedX, rememberedY = m_rememberedY;
    chooseX(QStringLiteral("n"));
    chooseY(y);
    // "Y/X" goes back to the pair chosen before.
    m_rememberedX = rememberedX;
    m_rememberedY = rememberedY;
    // The table is sorted on the plotted column when a sort callback is set.
    if (sortTable)
        sortTable(m_session.document.table.findColumn(y.toStdString()));
    zoomAll();
}

void XyWindow::plotXAgainstRows()
{
    if (m_rememberedX < 0)
        return;
    // The remembered X column goes on the Y axis, against "n".
    const QString x = m_columns.value(m_rememberedX);
    const int rememberedX = m_rememberedX, rememberedY = m_rememberedY;
    chooseX(QStringLiteral("n"));
    chooseY(x);
    m_rememberedX = rememberedX;
    m_rememberedY = rememberedY;
    if (sortTable)
        sortTable(m_session.document.table.findColumn(x.toStdString()));
    zoomAll();
}

void XyWindow::plotYAgainstX()
{
    if (m_rememberedX < 0 || m_rememberedY < 0)
        return;
    const QString x = m_columns.value(m_rememberedX);
    const QString y = m_columns.value(m_rememberedY);
    chooseX(x);
    chooseY(y);
    if (sortTable)
        sortTable(0);
    zoomAll();
}

void XyWindow::setUnit(int unit)
{
    const QSignalBlocker blocker(m_unit);
    // Only units 0 to 2 exist; a larger index becomes 2.
    m_unit->setCurrentIndex(std::clamp(unit, 0, 2));
    const auto set = [this](const QString& label) {
        const int index = static_cast<int>(kUnitLabels.indexOf(label));
        m_xUnit->setCurrentIndex(index);
        m_yUnit->setCurrentIndex(index);
    };
    switch (m_unit->currentIndex()) {
    case 0:
        set(QStringLiteral("(meq/L)"));
        m_unitCaption->setText(QStringLiteral("meq/L"));
        break;
    case 1:
        set(QStringLiteral("(mg/L)"));
        m_unitCaption->setText(QStringLiteral("mg/L"));
        break;
    // The third unit leaves the axis unit boxes as they are and shows kFactorMessage after the
    // next drawing.
    default:
        m_unitCaption->setText(QStringLiteral("mmol/L"));
        noteAfterDrawing(kFactorMessage);
        break;
    }
    zoomAll();
}

void XyWindow::applyPreset(diagrams::IsotopePreset preset)
{
    readOptions();
    diagrams::XyOptions& o = m_diagram->options();
    engine::XySettings& xy = m_session.document.xy;
    // The preset writes the document's settings and the options, including whether the line panel
    // is shown.
    diagrams::applyIsotopePreset(preset, xy, o);
    {
        const QSignalBlocker blocker(m_preset);
        m_preset->setCurrentIndex(static_cast<int>(preset));
    }
    m_linePanel->setVisible(o.line.panelShown);
    m_bisector->setChecked(false);
    m_title->setChecked(false);
    // Choosing "Other" does not mark the document modified.
    if (preset != diagrams::IsotopePreset::Other) {
        if (preset == diagrams::IsotopePreset::O18H2) {
            m_meteoric->setChecked(true);
            m_lineTextOn->setChecked(true);
        }
        m_session.document.modified = true;
    }
    showChosenColumns();
    redraw();
}

void XyWindow::setMeteoric(bool on)
{
    m_meteoric->setChecked(on);
    // Row 6's "?" cell follows the box: "x" on, empty off.
    setCell(m_session.document.xy.lines, 6, xyLine::kActive, on ? "x" : "");
    m_lineTable->refresh();
    readOptions();
    redraw();
}

// The line text is built from the two chosen column names and the slope and intercept as typed;
// the band is added only when `withBand` is true.
void XyWindow::buildUserLineText(bool withBand)
{
    m_lineText->setText(QString::fromStdString(diagrams::userLineText(
        m_xList->currentText().toStdString(), m_yList->currentText().toStdString(),
        m_slope->text().toStdString(), m_intercept->text().toStdString(),
        withBand ? m_band->text().toStdString() : std::string())));
}

// On: the line panel opens, the slope takes the TDS coefficient (0 with no callback) and the
// intercept 0, and row 6 is switched on. Off: the meteoric caption, slope 8, intercept 10 and text
// come back, and row 6 is switched off.
void XyWindow::setUserLine(bool on)
{
    m_userLine->setChecked(on);
    m_linePanel->setVisible(on);
    m_lineTextOn->setChecked(false);
    if (on) {
        m_meteoric->setText(kShowLineCaption);
        m_meteoric->setChecked(true);
        const double coefficient = tdsCoefficient ? tdsCoefficient() : 0.0;
        m_slope->setText(
            QString::fromStdString(engine::formatCell(coefficient, 4, 2, m_session.separator))
                .trimmed());
        m_intercept->setText(QStringLiteral("0"));
        buildUserLineText(true);
    } else {
        m_meteoric->setText(kMeteoricCaption);
        m_meteoric->setChecked(true);
        m_slope->setText(QStringLiteral("8"));
        m_intercept->setText(QStringLiteral("10"));
        m_lineText->setText(kMeteoricText);
    }
    setCell(m_session.document.xy.lines, 6, xyLine::kActive, on ? "x" : "");
    m_lineTable->refresh();
    readOptions();
    redraw();
}

void XyWindow::fillRow6()
{
    const diagrams::XyOptions& o = m_diagram->options();
    // Row 6 is filled only for the O18H2 preset or the user line.
    if (o.preset != diagrams::IsotopePreset::O18H2 && !o.line.userLine)
        return;
    engine::XySettings& xy = m_session.document.xy;
    diagrams::refreshLineRow6(xy, o);
    // Row 6 takes the line panel's colour and width.
    const platform::Rgb c = o.line.colour;
    setCell(xy.lines, 6, xyLine::kColour, std::to_string(engine::rgb(c.red, c.green, c.blue)));
    setCell(xy.lines, 6, xyLine::kWidth, std::to_string(o.line.width));
}

// Fits a line to the chosen columns' values and returns true only when the line crosses the axis
// frame and was written to row 5. It refuses with fewer than 2 analyses.
bool XyWindow::computeRegression()
{
    readOptions();
    const engine::Document& document = m_session.document;
    if (document.table.analysisCount() < 2) {
        status()->setText(QStringLiteral("Régression : il faut au moins 2 analyses"));
        return false;
    }
    m_showRegression->setChecked(true);
    const diagrams::XyOptions& o = m_diagram->options();
    const std::vector<diagrams::XyPair> pairs =
        diagrams::regressionPairs(document, m_session.species, o, o.regression.groups);
    const diagrams::XyRegression result = diagrams::regression(pairs);
    const diagrams::XyRegressionTexts shown =
        diagrams::regressionTexts(result, m_session.separator);
    m_regressionCount->setText(qs(shown.count));
    m_regressionPair->setText(m_xList->currentText() + QStringLiteral(" / ") +
                              m_yList->currentText());
    // An undefined result clears the equation and R² but keeps the count and the pair shown.
    if (!result.defined) {
        m_regressionEquation->clear();
        m_regressionR2->clear();
        status()->setText(QStringLiteral("Régression impossible : ") + qs(result.reason));
        return false;
    }
    m_regressionEquation->setText(qs(shown.equation));
    m_regressionR2->setText(qs(shown.r2));
    m_regressionTitle->setText(qs(shown.title));
    m_diagram->options().regression.title = shown.title;
    engine::XySettings& xy = m_session.document.xy;
    const diagrams::XyScale x = scaleOf(diagrams::readAxisRow(xy, XyAxis::X), o.x.log);
    const diagrams::XyScale y = scaleOf(diagrams::readAxisRow(xy, XyAxis::Y), o.y.log);
    // The line is clipped to the current axis rows. With no part inside the frame, nothing is
    // written and a note follows the drawing.
    const auto segment = diagrams::clipLine(static_cast<double>(result.slope),
                                            static_cast<double>(result.intercept), x, y);
    if (segment)
        diagrams::writeRegressionLine(xy, *segment, o.regression.lineText);
    else
        noteAfterDrawing(QStringLiteral("La droite de régression passe hors du cadre"));
    // The next Ctrl+click places the regression's text.
    m_placeTexts->setChecked(true);
    // Row 5 is the regression row, so the next text placement goes to it; this also repaints the
    // table.
    m_lineTable->setCurrentLine(5);
    m_session.document.modified = true;
    readOptions();
    redraw();
    return segment.has_value();
}

void XyWindow::computeFrequencies()
{
    // Caps the classes typed and writes the capped value back to the box.
    const int classes = std::min(m_classes->value(), diagrams::kMaxFrequencyClasses);
    m_classes->setValue(classes);
    readOptions();
    engine::XySettings& xy = m_session.document.xy;
    diagrams::applyFrequencyScales(xy, classes, m_diagram->options().frequency.mode);
    {
        const QSignalBlocker blocker(m_yTitle);
        m_yTitle->setText(qs(xy.yTitle));
    }
    // The same show-and-bold as the "Fréquences" toggle, so the toggle's state stays right.
    if (m_frequencyPanel->isHidden()) {
        m_frequencyPanel->show();
        QFont font = m_frequencyToggle->font();
        font.setBold(true);
        m_frequencyToggle->setFont(font);
    }
    m_axisModel->cellsChanged();
    readOptions();
    redraw();
}

void XyWindow::togglePopupList(bool forX)
{
    // A second click on the same axis button hides the list; a click on the other button moves it
    // to that axis.
    if (m_popup->isVisible() && m_popupForX == forX) {
        m_popup->hide();
        return;
    }
    m_popupForX = forX;
    QPushButton* button = forX ? m_xButton : m_yButton;
    for (QPushButton* b : {m_xButton, m_yButton}) {
        QFont font = b->font();
        font.setBold(b == button);
        b->setFont(font);
    }
    m_popup->setCurrentRow(forX ? m_xList->currentIndex() : m_yList->currentIndex());
    const QPoint at = button->mapTo(this, QPoint(button->width(), 0));
    // The list starts at the button's right edge, one sixth of the way down the window, 160 pixels
    // wide and four sixths of the height: a 600-pixel window gives a list from 100 to 500.
    m_popup->setGeometry(at.x(), height() / 6, 160, height() * 4 / 6);
    m_popup->show();
    m_popup->raise();
}

void XyWindow::choosePopupItem(int item)
{
    if (item < 0 || item >= m_columns.size())
        return;
    m_popup->hide();
    // The unit box takes the label of the column's position under the main unit before the column
    // is chosen, so the redraw or zoom sees the new unit.
    const auto label = qs(diagrams::unitLabelOfPosition(item, m_diagram->options().unit));
    QComboBox* unit = m_popupForX ? m_xUnit : m_yUnit;
    unit->setCurrentIndex(static_cast<int>(kUnitLabels.indexOf(label)));
    m_popupForX ? chooseX(m_columns[item]) : chooseY(m_columns[item]);
    m_session.document.modified = true;
}

void XyWindow::stylesEdited()
{
    engine::Document& document = m_session.document;
    // Every window draws the groups alike, and the legend shows the same texts.
    engine::copyStyleRows(document.xy.styles, document.piper.styles);
    engine::copyStylesToLegend(document.xy.styles, document.legend);
    document.modified = true;
    emit groupStylesChanged();
    redraw();
}

// Reads the panel and fills row 6 before drawing. When a log axis starts at 0 or below, that axis
// is corrected and the drawing made once more. Only mode 'E' refreshes the panel from the results.
void XyWindow::drawOn(platform::Canvas& canvas, char mode, int height, int width)
{
    readOptions();
    fillRow6();
    m_diagram->traite_canvas(canvas, mode, height, width);
    // A logarithmic axis from 0 or below: the axis is corrected (maxi / 100 to maxi) and the
    // drawing made again on it.
    const diagrams::XyStop stop = m_diagram->drawing().stop;
    if (stop == diagrams::XyStop::LogMinimumX || stop == diagrams::XyStop::LogMinimumY) {
        const QString message = qs(m_diagram->drawing().message);
        engine::XySettings& xy = m_session.document.xy;
        const diagrams::XyOptions& o = m_diagram->options();
        // Only an axis that is logarithmic and whose minimum is 0 or below is corrected.
        if (o.x.log && diagrams::readAxisRow(xy, XyAxis::X).min <= 0)
            diagrams::correctLogAxis(xy, XyAxis::X);
        if (o.y.log && diagrams::readAxisRow(xy, XyAxis::Y).min <= 0)
            diagrams::correctLogAxis(xy, XyAxis::Y);
        m_axisModel->cellsChanged();
        m_diagram->traite_canvas(canvas, mode, height, width);
        if (mode == 'E')
            showResults();
        // The drawing's message about the log axis takes over the status line after the second
        // drawing.
        status()->setText(message);
        return;
    }
    if (mode == 'E')
        showResults();
}

void XyWindow::noteAfterDrawing(const QString& text)
{
    // Notes pile up one per line until showResults shows and clears them.
    m_note += (m_note.isEmpty() ? QString() : QStringLiteral("\n")) + text;
}

void XyWindow::showResults()
{
    const diagrams::XyDrawing& drawing = m_diagram->drawing();
    // The drawing's results go into the document's settings, and the axis and line tables are
    // repainted to show them.
    m_diagram->storeResults(m_session.document.xy);
    m_axisModel->cellsChanged();
    m_lineTable->refresh();
    m_pointsCaption->setText(qs(drawing.pointsCaption));
    m_emptyX->setText(qs(drawing.emptyXCaption));
    m_emptyY->setText(qs(drawing.emptyYCaption));
    QStringList lines;
    for (const std::string* line : {&drawing.message, &drawing.logCaption})
        if (!line->empty())
            lines << qs(*line);
    // What a command had to say before this drawing comes after the drawing's own words.
    if (!m_note.isEmpty())
        lines << m_note;
    m_note.clear();
    status()->setText(lines.join(QLatin1Char('\n')));
    // The line angle box follows the drawing only when the drawing gave row 6 an angle and the
    // line panel is shown; blocking it avoids another redraw.
    if (drawing.lineAngles[6] && !m_linePanel->isHidden()) {
        const QSignalBlocker blocker(m_lineAngle);
        m_lineAngle->setValue(*drawing.lineAngles[6]);
    }
    if (drawing.segmentAngle) {
        const QSignalBlocker blocker(m_segmentAngle);
        m_segmentAngle->setValue(*drawing.segmentAngle);
    }
    m_segmentEquation->setText(qs(drawing.segmentEquation));
    if (drawing.frequencies)
        m_frequencyResult->setText(
            qs(diagrams::frequencyResultText(*drawing.frequencies, m_session.separator)));
}

platform::Point XyWindow::thousandthsAt(QPoint at) const
{
    // Both coordinates are scaled by the image's width, so thousandths stay square on a drawing
    // that is not.
    const int width = image().width(); // pixels
    return {diagrams::toThousandths(at.x(), width), diagrams::toThousandths(at.y(), width)};
}

bool XyWindow::pick(QPoint at)
{
    // The nearest drawn point within kPickBound; nothing is picked farther away.
    const auto nearest = m_diagram->nearestPoint({at.x(), at.y()}, kPickBound, false);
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

std::vector<int> XyWindow::batchRows() const
{
    return m_batch.rowsUnder(image(), m_diagram->points());
}

void XyWindow::placeFirstEnd(QPoint at)
{
    readOptions();
    diagrams::XyOptions& o = m_diagram->options();
    o.segment.first = thousandthsAt(at);
    if (m_placeLine->isChecked()) {
        // With "Positionner la ligne courante", the end is also written in data units into X1 and
        // Y1 of the current row, which is switched on.
        const auto values = m_diagram->valuesAt({at.x(), at.y()});
        engine::TextGrid& lines = m_session.document.xy.lines;
        const auto row = static_cast<size_t>(m_lineTable->currentLine());
        setCell(lines, row, xyLine::kX1, tableNumber(values.x));
        setCell(lines, row, xyLine::kY1, tableNumber(values.y));
        setCell(lines, row, xyLine::kActive, "x");
        m_lineTable->refresh();
        m_session.document.modified = true;
    }
    redraw();
}

void XyWindow::placeSecondEnd(QPoint at)
{
    readOptions();
    diagrams::XyOptions& o = m_diagram->options();
    // As placeFirstEnd, for the second end and the X2 and Y2 cells.
    o.segment.second = thousandthsAt(at);
    if (m_placeLine->isChecked()) {
        const auto values = m_diagram->valuesAt({at.x(), at.y()});
        engine::TextGrid& lines = m_session.document.xy.lines;
        const auto row = static_cast<size_t>(m_lineTable->currentLine());
        setCell(lines, row, xyLine::kX2, tableNumber(values.x));
        setCell(lines, row, xyLine::kY2, tableNumber(values.y));
        setCell(lines, row, xyLine::kActive, "x");
        m_lineTable->refresh();
        m_session.document.modified = true;
    }
    redraw();
}

void XyWindow::placeText(QPoint at)
{
    readOptions();
    const platform::Point to = thousandthsAt(at);
    engine::TextGrid& lines = m_session.document.xy.lines;
    const auto place = [&](size_t row) {
        setCell(lines, row, xyLine::kTextX, std::to_string(to.x));
        setCell(lines, row, xyLine::kTextY, std::to_string(to.y));
        m_lineTable->refresh();
        m_session.document.modified = true;
    };
    // A single target, in this order: the current row when placing texts, then the extra segment,
    // then row 6 when the line text is shown.
    if (m_placeTexts->isChecked())
        place(static_cast<size_t>(m_lineTable->currentLine()));
    else if (m_segment->isChecked())
        m_diagram->options().segment.textPosition = to;
    else if (!m_linePanel->isHidden() && m_lineTextOn->isChecked())
        place(6);
    redraw();
}

// One position per analysis row: an existing entry is overwritten, otherwise one is added, and its
// letter is cleared.
void XyWindow::moveLabel(int row, platform::Point point, platform::Point to)
{
    std::vector<engine::LabelPosition>& labels = m_session.document.labels.xy;
    auto found = std::find_if(labels.begin(), labels.end(),
                              [row](const engine::LabelPosition& l) { return l.row == row; });
    if (found == labels.end())
        found = labels.insert(labels.end(), engine::LabelPosition{});
    found->row = row;
    found->pointX = point.x;
    found->pointY = point.y;
    found->labelX = to.x;
    found->labelY = to.y;
    found->letter.clear();
    m_session.document.modified = true;
}

// The pointer goes into the diagram's point list, which the next drawing may replace, so it serves
// only until then.
const diagrams::XyPoint* XyWindow::nearestLabel(QPoint at) const
{
    const auto found = m_diagram->nearestPoint({at.x(), at.y()}, kLabelBound, true);
    if (!found)
        return nullptr;
    for (const diagrams::XyPoint& point : m_diagram->points())
        if (point.row == found->row)
            return &point;
    return nullptr;
}

// Shift+right click places the segment's second end; the batch tool or Ctrl opens the batch group
// window for the rows under the painted area; otherwise the nearest point is picked.
void XyWindow::pressedOnDrawing(QPoint at, Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    if (modifiers & Qt::ShiftModifier) {
        placeSecondEnd(at);
        return;
    }
    if (tool() == XyTool::Batch || (modifiers & Qt::ControlModifier)) {
        if (openBatchGroupWindow)
            openBatchGroupWindow(batchRows());
        return;
    }
    pick(at);
}

// Returns false only for the drawing tool with no Shift, Ctrl or Alt; every other press is handled
// here.
bool XyWindow::leftPressedOnDrawing(QPoint at, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ShiftModifier) {
        placeFirstEnd(at);
        return true;
    }
    if (modifiers & Qt::ControlModifier) {
        // Ctrl places a text when a text is being placed; else it paints the batch.
        if (m_placeTexts->isChecked() || m_segment->isChecked() ||
            (!m_linePanel->isHidden() && m_lineTextOn->isChecked())) {
            placeText(at);
            return true;
        }
        m_batch.paint(screenImage(), at);
        refreshImage();
        return true;
    }
    if (modifiers & Qt::AltModifier) {
        drawingArea()->setCursor(Qt::SizeAllCursor);
        return true;
    }
    switch (tool()) {
    case XyTool::Drawing:
        return false;
    case XyTool::Batch:
        m_batch.paint(screenImage(), at);
        refreshImage();
        return true;
    case XyTool::Legend:
        drawingArea()->setCursor(Qt::SizeAllCursor);
        return true;
    case XyTool::Labels:
    case XyTool::LabelsCursor: {
        const diagrams::XyPoint* held = nearestLabel(at);
        if (!held)
            return true;
        // The held row, the point's position and the pressed pixel are kept for the release, and a
        // yellow label with the analysis's number and name follows the pointer.
        m_heldRow = held->row;
        m_heldPoint = held->position;
        m_pressedAt = at;
        const engine::AnalysisTable& table = m_session.document.table;
        const auto cell = [&table, this](std::string_view column) {
            const int c = table.findColumn(column);
            return c < 0 ? QString()
                         : QString::fromStdString(
                               std::string(engine::trimmed(table.cell(m_heldRow, c))));
        };
        m_heldLabel->setText(cell(engine::header::number) + QLatin1Char(' ') +
                             cell(engine::header::name));
        m_heldLabel->adjustSize();
        m_heldLabel->move(drawingArea()->mapTo(this, at + QPoint(0, 20)));
        m_heldLabel->show();
        m_heldLabel->raise();
        drawingArea()->setCursor(Qt::DragMoveCursor);
        return true;
    }
    }
    return true;
}

void XyWindow::movedOnDrawing(QPoint at, Qt::MouseButtons buttons)
{
    if (m_batch.painting() && (buttons & Qt::LeftButton)) {
        m_batch.paint(screenImage(), at);
        refreshImage();
    }
    // Row 0 means no label is held.
    if (m_heldRow > 0)
        m_heldLabel->move(drawingArea()->mapTo(this, at + QPoint(0, 20)));
}

void XyWindow::releasedOnDrawing(QPoint at, Qt::MouseButton)
{
    drawingArea()->setCursor(toolCursor());
    // Ending a batch stroke does nothing else.
    if (m_batch.painting()) {
        m_batch.stop();
        return;
    }
    const platform::Point to = thousandthsAt(at);
    if (tool() == XyTool::Legend || (QGuiApplication::keyboardModifiers() & Qt::AltModifier)) {
        // The legend moves only to a spot strictly inside the drawing, 1 to 999 thousandths on
        // both axes.
        if (to.x > 0 && to.x < 1000 && to.y > 0 && to.y < 1000) {
            m_diagram->options().legendPosition = to;
            redraw();
        }
        return;
    }
    if (m_heldRow > 0) {
        m_heldLabel->hide();
        const int row = m_heldRow;
        m_heldRow = 0;
        // A release where the label was taken leaves it there.
        if (m_pressedAt == at)
            return;
        // The label's top a few pixels above the pointer.
        const int width = image().width();
        // The label's top goes 4 pixels above the pointer, converted by the same width as
        // thousandthsAt.
        moveLabel(row, m_heldPoint, {to.x, diagrams::toThousandths(at.y() - 4, width)});
        redraw();
    }
}

} // namespace vsq::app
