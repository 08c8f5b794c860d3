// The Stiff window.
#include "stiff_window.h"

#include "option_grid.h"

#include "app/app_session.h"
#include "app/texts/interface_texts.h"
#include "app/widgets/colours.h"

#include "engine/document.h"
#include "io/settings/app_settings.h"
#include "engine/number_format.h"

#include "diagrams/frame/colour_filter.h"
#include "diagrams/frame/drawing_size.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace vsq::app {

namespace {
// The four colour panels: polygon border, polygon fill, frames and their texts, names.
const char* const kPanelCaptions[] = {"1", "2", "3", "4"};
// Tool tips for the four colour panels, in the same order as the captions.
const char* const kPanelHints[] = {"Bord polygone", "Fond polygone", "Cadres Na+...", ""};

} // namespace

// As in the other diagram windows, the diagram comes first because the panel's callbacks use it,
// and readOptions follows the panel so that it finds the controls.
StiffWindow::StiffWindow(AppSession& session, InterfaceTexts& texts, QWidget* parent)
    : DiagramWindow(session, texts, parent), m_session(session)
{
    m_diagram = std::make_unique<diagrams::StiffDiagram>(session.document, session.species);
    setOptionsPanel(buildOptions());
    readOptions();
    refreshTitle();
    texts.captionTree(this);
}

StiffWindow::~StiffWindow() = default;

QWidget* StiffWindow::buildOptions()
{
    const diagrams::StiffOptions defaults;
    const char separator = m_session.separator;
    auto* panel = new QGroupBox(this);
    OptionGrid grid(panel, [this] {
        readOptions();
        redraw();
    });

    // The scale fields show numbers with the session's decimal separator; readOptions parses them
    // back with the same separator.
    m_max = grid.number(defaults.scale.max, separator);
    grid.addRow(QStringLiteral("Max (meq) "), {m_max});
    m_step = grid.number(defaults.scale.step, separator);
    grid.addRow(QStringLiteral("Pas (meq)"), {m_step});
    // Filled by drawOn with the value read at the last drawing, or emptied when there is none.
    m_read = new QLabel(panel);
    InterfaceTexts::keepText(m_read);
    m_zoomAll = new QPushButton(QStringLiteral("Zoom tout"), panel);
    connect(m_zoomAll, &QPushButton::clicked, this, [this] { zoomAll(); });
    grid.addRow(QStringLiteral("valeurs lues"), {m_read, m_zoomAll});
    m_pitch = grid.size(defaults.pitch);
    grid.addRow(QStringLiteral("distance entre polygone"), {m_pitch});

    m_title = grid.check(QStringLiteral("Titre"), defaults.showTitle);
    // The title is the data file's: kept in the document, saved with it.
    m_titleText = grid.storedText(m_session.document.stiff.placeTitle, m_session.document.modified);
    grid.addRow({m_title, m_titleText});
    m_titleSize = grid.size(defaults.titleSize);
    m_titleBold = grid.check(QStringLiteral("Gras"), defaults.titleBold);
    grid.addRow(QStringLiteral("Taille"), {m_titleSize, m_titleBold});
    m_placement = grid.radios(OptionGrid::captions(diagrams::kTitlePlacements));
    m_name = grid.check(QStringLiteral("Stiff"), defaults.showName);
    grid.addRow({m_name});

    m_legend = grid.choice(OptionGrid::captions(diagrams::kSlotLegends),
                           static_cast<int>(defaults.legend));
    grid.addRow(QStringLiteral("afficher"), {m_legend});
    m_nameSize = grid.size(defaults.nameSize);
    grid.addRow(QStringLiteral("Taille"), {m_nameSize});
    m_ionTextSize = grid.size(defaults.ionTextSize);
    grid.addRow(QStringLiteral("Taille (Na+.."), {m_ionTextSize});
    // The panels start white; paintPanels at the end of buildOptions gives them the document's
    // colours. The event filter lets a right press reach eventFilter.
    for (size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i] = grid.colourButton(platform::kWhite);
        m_panels[i]->setText(QString::fromLatin1(kPanelCaptions[i]));
        m_panels[i]->setToolTip(QString::fromUtf8(kPanelHints[i]));
        // A right click on a panel chooses its colour.
        m_panels[i]->installEventFilter(this);
    }
    grid.addRow({m_panels[0], m_panels[1], m_panels[2]});
    grid.addRow({m_panels[3]});
    // The button ids 0 to 3 follow this order, and readOptions maps them to a colour filter and to
    // the group fill.
    m_colour = grid.radios({QStringLiteral("couleur"), QStringLiteral("noir et blanc"),
                            QStringLiteral("gris"), QStringLiteral("couleur groupe")});
    m_transparent = grid.check(QStringLiteral("Transparent"), defaults.transparent);
    m_polygonsOnly =
        grid.check(QStringLiteral("N'afficher que les polygones"), defaults.polygonsOnly);
    // Only the polygons: on the white page, so not transparent.
    connect(m_polygonsOnly, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_transparent->setChecked(false);
    });
    grid.addRow({m_transparent, m_polygonsOnly});
    m_compact = grid.check(QStringLiteral("Stiff compact"), defaults.compact);
    grid.addRow({m_compact});
    m_compactWidth = grid.size(defaults.compactLineWidth);
    grid.addRow(QStringLiteral("épaisseur du trait"), {m_compactWidth});
    m_nameSpacing = grid.size(defaults.nameSpacing);
    grid.addRow(QStringLiteral("interligne des noms"), {m_nameSpacing});
    m_firstColumnMost = grid.size(defaults.firstColumnMost, diagrams::kStiffSlotCount);
    grid.addRow(QStringLiteral("eaux maximum pour la 1ère colonne"), {m_firstColumnMost});
    m_format = grid.radios(OptionGrid::captions(diagrams::kStiffFormats),
                           static_cast<int>(defaults.format));
    // The format changes the drawing's shape, not only what is drawn.
    connect(m_format, &QButtonGroup::idClicked, this, [this] {
        readOptions();
        applyFormat();
        redraw();
    });
    m_font = makeFontButton(panel, defaults.font);
    connect(m_font, &QPushButton::clicked, this,
            [this] { chooseFont(m_font, m_diagram->options().font); });
    m_grids = new QPushButton(QStringLiteral("Grilles"), panel);
    grid.addRow({m_font, m_grids});
    // The graph-paper panel sits on its own line across three grid columns, and nextLine moves the
    // grid below it.
    m_paperPanel = buildPaperPanel(panel);
    grid.layout()->addWidget(m_paperPanel, grid.line(), 0, 1, 3);
    grid.nextLine();
    // The "Grilles" button shows or hides the paper panel. While the panel is visible, drawOn
    // draws only the graph paper, so a redraw follows each toggle.
    connect(m_grids, &QPushButton::clicked, this, [this] {
        m_paperPanel->setVisible(m_paperPanel->isHidden());
        redraw();
    });
    // The panels now take the colours held in the document.
    paintPanels();
    return panel;
}

// The paper settings live in m_paper inside this window, not in the document. The radio ids equal
// their index in kGraphPapers, and the first one starts checked.
QWidget* StiffWindow::buildPaperPanel(QWidget* parent)
{
    auto* box = new QGroupBox(parent);
    OptionGrid grid(box, [this] {
        readOptions();
        redraw();
    });
    m_paperType = new QButtonGroup(box);
    connect(m_paperType, &QButtonGroup::idClicked, this, [this] {
        readOptions();
        redraw();
    });
    // One choice per line: the captions are long.
    const auto captions = OptionGrid::captions(diagrams::kGraphPapers);
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions[i], box);
        button->setChecked(i == 0);
        m_paperType->addButton(button, i);
        grid.addRow({button});
    }
    m_paperWidth = grid.size(m_paper.penWidth);
    grid.addRow(QStringLiteral("épaisseur"), {m_paperWidth});
    m_paperSpacing = grid.size(m_paper.spacing);
    grid.addRow(QStringLiteral("Interligne"), {m_paperSpacing});
    // The printer's millimetre: from the parameter file when it holds one.
    const io::AppSettings& settings = m_session.settings;
    // A stored value is accepted only when it lies strictly between 0 and 1e6 and is not 1; it is
    // then truncated. For example, 254.7 gives 254, while 0, 1 or 2e6 give the fallback.
    const auto fromSettings = [](long double value, int fallback) {
        return value > 0 && value != 1 && value < 1e6 ? static_cast<int>(value) : fallback;
    };
    // Both fields allow up to 100000.
    m_paperMultiple = grid.size(fromSettings(settings.stiffMultiplier, m_paper.multiple), 100000);
    grid.addRow(QStringLiteral("multiple (pour 1 mm)"), {m_paperMultiple});
    m_paperDivisor = grid.size(fromSettings(settings.stiffDivisor, m_paper.divisor), 100000);
    grid.addRow(QStringLiteral("diviseur (selon l'imprimante)"), {m_paperDivisor});
    m_paperColour = grid.colourButton(m_paper.colour);
    m_paperBold = grid.colourButton(m_paper.bold);
    grid.addRow({m_paperColour, m_paperBold});
    // Any button on a paper colour chooses it.
    for (QPushButton* button : {m_paperColour, m_paperBold})
        connect(button, &QPushButton::clicked, this, [this, button] {
            platform::Rgb& colour = button == m_paperColour ? m_paper.colour : m_paper.bold;
            const QColor chosen = colourChooser(QColor(colour.red, colour.green, colour.blue));
            if (!chosen.isValid())
                return;
            colour = {chosen.red(), chosen.green(), chosen.blue()};
            OptionGrid::paint(button, colour);
            redraw();
        });
    // Hidden at first, so the window opens on the diagram rather than on the graph paper.
    box->hide();
    return box;
}

// The panels are numbered from 1, so the button at index i asks for panel i+1. Returning true
// keeps the button from also acting on the right press.
bool StiffWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        for (size_t i = 0; i < m_panels.size(); ++i)
            if (watched == m_panels[i]) {
                chooseColour(static_cast<int>(i) + 1);
                return true;
            }
    return DiagramWindow::eventFilter(watched, event);
}

// Panel 1 to 4 selects document colour 0 to 3; any other number returns false without a dialog.
// The colour lives in the document, so the document is marked modified. A cancelled chooser
// changes nothing.
bool StiffWindow::chooseColour(int panel)
{
    if (panel < 1 || panel > 4)
        return false;
    engine::Colour& colour = m_session.document.stiff.colours[static_cast<size_t>(panel - 1)];
    const QColor chosen = colourChooser(toQColor(colour));
    if (!chosen.isValid())
        return false;
    colour = fromQColor(chosen);
    m_session.document.modified = true;
    paintPanels();
    redraw();
    return true;
}

void StiffWindow::paintPanels()
{
    for (size_t i = 0; i < m_panels.size(); ++i)
        OptionGrid::paint(m_panels[i], diagrams::rgbOf(m_session.document.stiff.colours[i]));
}

// When the diagram cannot work out a scale, it returns false and the fields keep their text.
// Otherwise the new maximum and step are written into the fields, and readOptions parses them
// back, so the fields and the options agree before the redraw.
bool StiffWindow::zoomAll()
{
    if (!m_diagram->zoomAll())
        return false;
    const char separator = m_session.separator;
    const diagrams::StiffScale& scale = m_diagram->options().scale;
    m_max->setText(QString::fromStdString(engine::formatGeneral(scale.max, 6, separator)));
    m_step->setText(QString::fromStdString(engine::formatGeneral(scale.step, 6, separator)));
    readOptions();
    redraw();
    return true;
}

void StiffWindow::readOptions()
{
    diagrams::StiffOptions& o = m_diagram->options();
    const auto number = [this](const QLineEdit* field) {
        return static_cast<double>(
            engine::parseNumber(field->text().toStdString(), m_session.separator));
    };
    // A scale that makes none is refused by the drawing, which says so.
    o.scale = {number(m_max), number(m_step)};
    o.pitch = std::max(1, m_pitch->value());
    o.showTitle = m_title->isChecked();
    o.titleSize = m_titleSize->value();
    o.titleBold = m_titleBold->isChecked();
    o.placement =
        diagrams::kTitlePlacements[static_cast<size_t>(std::clamp(m_placement->checkedId(), 0, 2))]
            .value;
    o.showName = m_name->isChecked();
    o.legend = diagrams::kSlotLegends[static_cast<size_t>(std::clamp(
                                          m_legend->currentIndex(), 0,
                                          static_cast<int>(diagrams::kSlotLegends.size()) - 1))]
                   .value;
    o.nameSize = m_nameSize->value();
    o.ionTextSize = m_ionTextSize->value();
    // Id 1 gives black and white, and 2 gives grey. Ids 0, 3 and −1 (nothing checked) give colour,
    // and only 3 also turns on the group fill.
    const int colour = m_colour->checkedId();
    o.filter = colour == 1   ? diagrams::ColourFilter::BlackAndWhite
               : colour == 2 ? diagrams::ColourFilter::Grey
                             : diagrams::ColourFilter::Colour;
    o.groupFill = colour == 3;
    o.transparent = m_transparent->isChecked();
    o.polygonsOnly = m_polygonsOnly->isChecked();
    o.compact = m_compact->isChecked();
    o.compactLineWidth = m_compactWidth->value();
    o.nameSpacing = m_nameSpacing->value();
    o.firstColumnMost = m_firstColumnMost->value();
    o.format =
        diagrams::kStiffFormats[static_cast<size_t>(std::clamp(m_format->checkedId(), 0, 1))].value;
    // readOptions can run while the options panel is still being built, before the paper panel
    // exists; the paper settings are read only once it does.
    if (!m_paperType)
        return;
    const int paper = std::clamp(m_paperType->checkedId(), 0,
                                 static_cast<int>(diagrams::kGraphPapers.size()) - 1);
    m_paper.type = diagrams::kGraphPapers[static_cast<size_t>(paper)].value;
    m_paper.penWidth = m_paperWidth->value();
    m_paper.spacing = m_paperSpacing->value();
    m_paper.multiple = m_paperMultiple->value();
    // The divisor is at least 1.
    m_paper.divisor = std::max(1, m_paperDivisor->value());
}

void StiffWindow::applyFormat()
{
    drawingSize() = diagrams::stiffDrawingSize(m_diagram->options().format, referenceSize().width);
}

// Only the title field's signals are blocked, so setting it does not write back into the document.
// The blocker lasts to the end of the method.
void StiffWindow::refreshFromDocument()
{
    const QSignalBlocker blocker(m_titleText);
    m_titleText->setText(QString::fromStdString(m_session.document.stiff.placeTitle));
    paintPanels();
    readOptions();
    applyFormat();
    refreshTitle();
}

void StiffWindow::refreshTitle()
{
    setFileTitle(QStringLiteral(" S t i f f   ("), QStringLiteral("S t i f f"));
}

void StiffWindow::resetTools()
{
    // Back to the table, the drawing takes the reference size again.
    drawingSize() = referenceSize();
}

int StiffWindow::exportWidthBase() const
{
    // The picture keeps the shape of the format's drawing.
    return diagrams::widthBaseOf(
        diagrams::stiffDrawingSize(m_diagram->options().format, referenceSize().width));
}

// While the paper panel is shown, the whole page is filled white and only the graph paper is
// drawn. In mode 'E' the status line is cleared, and the diagram is not drawn.
void StiffWindow::drawOn(platform::Canvas& canvas, char mode, int height, int width)
{
    if (m_paperPanel && !m_paperPanel->isHidden()) {
        // The graph paper on the white page, nothing else.
        canvas.setPen(platform::kWhite, 1, platform::PenStyle::Solid, platform::PenMode::Copy);
        canvas.setBrush(platform::kWhite, platform::BrushStyle::Solid);
        canvas.fillRectangle(0, 0, width, height);
        diagrams::drawGraphPaper(canvas, m_paper, height, width);
        if (mode == 'E')
            status()->clear();
        return;
    }
    m_diagram->traite_canvas(canvas, mode, height, width);
    if (mode != 'E')
        return;
    // In mode 'E' the read value is shown, or the label is cleared when there is none. The "no
    // slot chosen" message (819) takes precedence over the refused scale (1244); when neither
    // applies, the status line is emptied.
    const auto& read = m_diagram->readValue();
    m_read->setText(
        read ? QString::fromStdString(engine::formatGeneral(*read, 6, m_session.separator))
             : QString());
    QString message;
    if (m_diagram->noSlotChosen())
        message = texts().text(819);
    else if (m_diagram->scaleRefused())
        message = texts().text(1244);
    status()->setText(message);
}

} // namespace vsq::app
