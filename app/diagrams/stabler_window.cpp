// The Stabler window.
#include "stabler_window.h"

#include "option_grid.h"

#include "app/app_session.h"
#include "app/texts/interface_texts.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"

#include "diagrams/frame/drawing_size.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace vsq::app {

namespace {

// Converts a platform RGB triple to a QColor; with rgbOf below, the red, green and blue parts
// round-trip unchanged, and the QColor gets Qt's default full opacity.
QColor qtColour(platform::Rgb c)
{
    return QColor(c.red, c.green, c.blue);
}
platform::Rgb rgbOf(const QColor& c)
{
    return {c.red(), c.green(), c.blue()};
}
} // namespace

// The diagram must exist before buildOptions, because the panel's callbacks and readOptions reach
// m_diagram. readOptions needs the built controls, so it runs after setOptionsPanel; this puts the
// controls' starting values into the diagram's options before any drawing.
StablerWindow::StablerWindow(AppSession& session, InterfaceTexts& texts, QWidget* parent)
    : DiagramWindow(session, texts, parent), m_session(session)
{
    m_diagram = std::make_unique<diagrams::StablerDiagram>(session.document, session.species);
    setOptionsPanel(buildOptions());
    readOptions();
    refreshTitle();
    texts.captionTree(this);
}

StablerWindow::~StablerWindow() = default;

// Each control starts from a default-built StablerOptions, so the panel opens on the diagram's
// defaults. The grid gets a callback that rereads every option and redraws.
QWidget* StablerWindow::buildOptions()
{
    const diagrams::StablerOptions defaults;
    auto* panel = new QGroupBox(this);
    OptionGrid grid(panel, [this] {
        readOptions();
        redraw();
    });
    m_pitch = grid.size(defaults.pitch);
    grid.addRow(QStringLiteral("Hauteur d'un élément"), {m_pitch});
    m_format = grid.radios(OptionGrid::captions(diagrams::kStiffFormats),
                           static_cast<int>(defaults.format));
    // A format change also changes the drawing's size, so applyFormat runs between reading the
    // options and redrawing.
    connect(m_format, &QButtonGroup::idClicked, this, [this] {
        readOptions();
        applyFormat();
        redraw();
    });
    m_title = grid.check(QStringLiteral("Titre"), defaults.showTitle);
    // The title is the data file's (the Stiff place title): kept in the document.
    m_titleText = grid.storedText(m_session.document.stiff.placeTitle, m_session.document.modified);
    grid.addRow({m_title, m_titleText});
    m_titleSize = grid.size(defaults.titleSize);
    m_titleBold = grid.check(QStringLiteral("Gras"), defaults.titleBold);
    grid.addRow(QStringLiteral("Taille"), {m_titleSize, m_titleBold});
    m_placement = grid.radios(OptionGrid::captions(diagrams::kTitlePlacements));
    m_name = grid.check(QStringLiteral("Stabler"), defaults.showName);
    grid.addRow({m_name});
    m_legend = grid.choice(OptionGrid::captions(diagrams::kSlotLegends),
                           static_cast<int>(defaults.legend));
    grid.addRow(QStringLiteral("afficher"), {m_legend});
    m_namesColour = grid.colourButton(defaults.namesColour);
    connect(m_namesColour, &QPushButton::clicked, this, [this] { chooseNamesColour(); });
    m_nameSize = grid.size(defaults.nameSize);
    grid.addRow({m_namesColour, m_nameSize});

    // The ten ion panels, two rows of five: left click the fill, right click the text colour.
    const auto& names = diagrams::stablerIonNames();
    // Each ion button is captioned with its name in bar order. It is filtered by this window so
    // that a right press reaches eventFilter, while a left click arrives through clicked. The
    // index is captured by value for each lambda.
    for (size_t i = 0; i < m_ions.size(); ++i) {
        m_ions[i] = grid.colourButton(defaults.fill[i]);
        m_ions[i]->setText(
            QString::fromUtf8(names[i].data(), static_cast<qsizetype>(names[i].size())));
        m_ions[i]->installEventFilter(this);
        connect(m_ions[i], &QPushButton::clicked, this,
                [this, i] { chooseIonColour(static_cast<int>(i), false); });
    }
    // Each group of five ions is laid out over two grid rows, three buttons and then two.
    grid.addRow({m_ions[0], m_ions[1], m_ions[2]});
    grid.addRow({m_ions[3], m_ions[4]});
    grid.addRow({m_ions[5], m_ions[6], m_ions[7]});
    grid.addRow({m_ions[8], m_ions[9]});
    m_alkalinityText = grid.text(QString::fromStdString(defaults.alkalinityText));
    // Typing renames the alkalinity panel; leaving the box redraws.
    connect(m_alkalinityText, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The alkalinity panel's caption follows each keystroke without a redraw. textEdited is
        // not emitted for setText, so a change made by code leaves the caption alone.
        m_ions[static_cast<size_t>(diagrams::StablerIon::Alkalinity)]->setText(text);
    });
    connect(m_alkalinityText, &QLineEdit::editingFinished, this, [this] {
        readOptions();
        redraw();
    });
    grid.addRow(QStringLiteral("Texte alcalinité"), {m_alkalinityText});
    // At first the only choice is the default column; refreshFromDocument refills the list from
    // the table's headers.
    m_alkalinityColumn = grid.choice({QString::fromStdString(defaults.alkalinityColumn)});
    grid.addRow(QStringLiteral("données alcalinité"), {m_alkalinityColumn});
    m_outside = grid.check(QStringLiteral("écriture extérieure"), defaults.outside);
    grid.addRow({m_outside});
    m_font = makeFontButton(panel, defaults.font);
    connect(m_font, &QPushButton::clicked, this,
            [this] { chooseFont(m_font, m_diagram->options().font); });
    grid.addRow({m_font});
    return panel;
}

// Only a right press on one of the ion buttons is consumed. Returning true keeps the button from
// also acting on it. Every other event, including left clicks, goes on to the base class.
bool StablerWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        for (size_t i = 0; i < m_ions.size(); ++i)
            if (watched == m_ions[i]) {
                chooseIonColour(static_cast<int>(i), true);
                return true;
            }
    return DiagramWindow::eventFilter(watched, event);
}

// An ion outside 0 to kStablerIonCount−1 returns false without opening a dialog. For example, ion
// 3 with text true edits o.text[3] and with text false edits o.fill[3]. The reference writes into
// the options in place, so readOptions is not needed. A cancelled chooser gives an invalid colour
// and changes nothing.
bool StablerWindow::chooseIonColour(int ion, bool text)
{
    if (ion < 0 || ion >= diagrams::kStablerIonCount)
        return false;
    diagrams::StablerOptions& o = m_diagram->options();
    platform::Rgb& colour = (text ? o.text : o.fill)[static_cast<size_t>(ion)];
    const QColor chosen = colourChooser(qtColour(colour));
    if (!chosen.isValid())
        return false;
    colour = rgbOf(chosen);
    // The buttons are repainted before the redraw so that they show the colour just chosen.
    paintPanels();
    redraw();
    return true;
}

bool StablerWindow::chooseNamesColour()
{
    platform::Rgb& colour = m_diagram->options().namesColour;
    const QColor chosen = colourChooser(qtColour(colour));
    if (!chosen.isValid())
        return false;
    colour = rgbOf(chosen);
    paintPanels();
    redraw();
    return true;
}

// Each ion button shows its fill as the background and its text colour as the foreground. For
// example, fill (255,0,0) with text (0,0,0) gives "background-color: #ff0000; color: #000000".
void StablerWindow::paintPanels()
{
    const diagrams::StablerOptions& o = m_diagram->options();
    for (size_t i = 0; i < m_ions.size(); ++i) {
        const platform::Rgb fill = o.fill[i];
        const platform::Rgb text = o.text[i];
        m_ions[i]->setStyleSheet(QStringLiteral("background-color: %1; color: %2")
                                     .arg(qtColour(fill).name(), qtColour(text).name()));
    }
    OptionGrid::paint(m_namesColour, o.namesColour);
}

// The colours and the font are not read here; their choosers write into the options directly.
// Pitch is at least 1. Indexes are clamped, so a button group with nothing checked (checkedId −1)
// takes entry 0.
void StablerWindow::readOptions()
{
    diagrams::StablerOptions& o = m_diagram->options();
    o.pitch = std::max(1, m_pitch->value());
    o.format =
        diagrams::kStiffFormats[static_cast<size_t>(std::clamp(m_format->checkedId(), 0, 1))].value;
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
    o.alkalinityText = m_alkalinityText->text().toStdString();
    // An empty box, which happens when the table has none of the listed columns, keeps the column
    // already held in the options.
    if (!m_alkalinityColumn->currentText().isEmpty())
        o.alkalinityColumn = m_alkalinityColumn->currentText().toStdString();
    o.outside = m_outside->isChecked();
}

// The drawing takes the format's size at the reference width; resetTools restores the reference
// size.
void StablerWindow::applyFormat()
{
    drawingSize() = diagrams::stiffDrawingSize(m_diagram->options().format, referenceSize().width);
}

// Signals are blocked while the title and the column list are refilled, so these changes neither
// write back into the document nor trigger redraws. The blockers end at the closing brace, before
// readOptions.
void StablerWindow::refreshFromDocument()
{
    const engine::AnalysisTable& table = m_session.document.table;
    {
        const QSignalBlocker titleBlocker(m_titleText);
        m_titleText->setText(QString::fromStdString(m_session.document.stiff.placeTitle));
        // The alkalinity may be read from "n", "TDS", "Libellé", "Groupe" or any column from
        // "T°C" on.
        const QSignalBlocker columnBlocker(m_alkalinityColumn);
        // The current choice is kept across the refill. On the first fill it is empty and "HCO3"
        // is looked for; if the name is absent, findText gives −1 and index 0 is used.
        const QString held = m_alkalinityColumn->currentText();
        m_alkalinityColumn->clear();
        QStringList columns;
        for (std::string_view header : {engine::header::number, engine::header::tds,
                                        engine::header::label, engine::header::group})
            if (table.findColumn(header) >= 0)
                columns << QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size()));
        // Headers come from row 0 of the table, from the temperature column to the last. For
        // example, with the temperature in column 5 of 12, columns 5 to 11 are added. When there
        // is no temperature column, first is −1 and the loop does not run.
        const int first = table.findColumn(engine::header::temperature);
        for (int c = std::max(first, 0); first >= 0 && c < table.columnCount(); ++c)
            columns << QString::fromStdString(std::string(table.cell(0, c)));
        m_alkalinityColumn->addItems(columns);
        const int kept =
            m_alkalinityColumn->findText(held.isEmpty() ? QStringLiteral("HCO3") : held);
        m_alkalinityColumn->setCurrentIndex(std::max(0, kept));
    }
    readOptions();
    applyFormat();
    refreshTitle();
}

void StablerWindow::refreshTitle()
{
    setFileTitle(QStringLiteral(" Stabler  ("), QStringLiteral("Stabler"));
}

void StablerWindow::resetTools()
{
    drawingSize() = referenceSize();
}

// The width comes from the format's own size rather than the current drawing size, so an export
// keeps the format's shape even after resetTools.
int StablerWindow::exportWidthBase() const
{
    return diagrams::widthBaseOf(
        diagrams::stiffDrawingSize(m_diagram->options().format, referenceSize().width));
}

// Only mode 'E' updates the status line: message 816 when the diagram reports no slot chosen,
// otherwise an empty line.
void StablerWindow::drawOn(platform::Canvas& canvas, char mode, int height, int width)
{
    m_diagram->traite_canvas(canvas, mode, height, width);
    if (mode == 'E')
        status()->setText(m_diagram->noSlotChosen() ? texts().text(816) : QString());
}

} // namespace vsq::app
