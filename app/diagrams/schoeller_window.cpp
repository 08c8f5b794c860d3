// The Schoeller-Berkaloff window.
#include "schoeller_window.h"

#include "option_grid.h"

#include "app/app_session.h"
#include "app/constants/text_grid_model.h"
#include "app/dialogs/message_dialog.h"
#include "app/texts/interface_texts.h"
#include "app/widgets/colours.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/groups/group_style.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include "diagrams/frame/drawing_size.h"
#include "diagrams/frame/frame_units.h"

#include "platform/qt/painter_canvas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vsq::app {

namespace {

// Columns of the slot table.
constexpr int kColourColumn = 0; // the colour as a number (0x00BBGGRR)
// The row cell is written from the drawing by showSlotRows and is read-only in the table; F9 also
// refuses to copy it down.
constexpr int kRowColumn = 1;    // "n": the analysis row in the slot
constexpr int kStyleColumn = 2;  // "style tirets"
constexpr int kWidthColumn = 3;  // "épaisseur", thousandths
// Cells per slot row; showSlotRows pads a shorter grid row to this width before writing its row
// cell.
constexpr int kSlotColumns = 4;
// Styles offered by the chooser.
constexpr int kChosenStyles = 14;

// The slot table: the colour cell painted in its colour.
class SlotTableModel : public TextGridModel {
public:
    using TextGridModel::TextGridModel;
    // Only the colour column's background and text colours are derived here. The cell text is
    // parsed as a number with '.' as separator, and a value that is not finite or lies outside 0
    // to 0xFFFFFF leaves the cell with its default look.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.isValid() && index.column() == kColourColumn &&
            (role == Qt::BackgroundRole || role == Qt::ForegroundRole)) {
            const std::string text =
                TextGridModel::data(index, Qt::DisplayRole).toString().toStdString();
            const long double number = engine::parseNumber(text, '.');
            if (!std::isfinite(static_cast<double>(number)) || number < 0 || number > 0xFFFFFF)
                return {};
            const auto colour = static_cast<engine::Colour>(number);
            if (role == Qt::BackgroundRole)
                return toQColor(colour);
            // The text is black or white, as blackTextOn picks, so the number stays readable on
            // its own colour.
            return QColor(engine::blackTextOn(colour) ? Qt::black : Qt::white);
        }
        return TextGridModel::data(index, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = TextGridModel::flags(index);
        // The colour comes from the chooser, the row from the "Schoeller" column.
        if (index.isValid() && (index.column() == kColourColumn || index.column() == kRowColumn))
            flags &= ~Qt::ItemIsEditable;
        return flags;
    }
};

// A sample of line style `style`, as the diagram draws it.
QPixmap styleSample(int style)
{
    // The same 90 by 16 size as the list's icon size, so samples show unscaled.
    constexpr int kWidth = 90, kHeight = 16; // pixels
    QPixmap pixmap(kWidth, kHeight);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 1));
    const int y = kHeight / 2;
    // Line styles are drawn as a 2-pixel line with the matching dash pattern; Solid keeps the
    // pen's default solid line.
    if (!diagrams::isMarkerStyle(style)) {
        QPen pen(Qt::black, 2);
        switch (diagrams::penStyleOf(style)) {
        case platform::PenStyle::Dash:
            pen.setStyle(Qt::DashLine);
            break;
        case platform::PenStyle::Dot:
            pen.setStyle(Qt::DotLine);
            break;
        case platform::PenStyle::DashDot:
            pen.setStyle(Qt::DashDotLine);
            break;
        case platform::PenStyle::DashDotDot:
            pen.setStyle(Qt::DashDotDotLine);
            break;
        case platform::PenStyle::Solid:
            break;
        }
        painter.setPen(pen);
        painter.drawLine(4, y, kWidth - 4, y);
        return pixmap;
    }
    // Marks about 14 pixels apart, their sizes at a drawing 600 pixels wide.
    for (const diagrams::Mark& mark : diagrams::styledMarks({4, y}, {kWidth - 4, y}, 14, style)) {
        // Mark sizes are thousandths of the drawing width, so a size of 10 gives a half-size of
        // 10*600/1000 = 6 pixels; it is never below 1.
        const int r = std::max(1, diagrams::markSize(mark.shape) * 600 / 1000); // pixels
        const QPoint c(mark.at.x, mark.at.y);
        switch (mark.shape) {
        case diagrams::MarkShape::SmallSquare:
        case diagrams::MarkShape::Square:
            painter.drawRect(c.x() - r, c.y() - r, 2 * r, 2 * r);
            break;
        case diagrams::MarkShape::Circle:
            painter.drawEllipse(c, r, r);
            break;
        case diagrams::MarkShape::Cross:
            painter.drawLine(c.x() - r, c.y(), c.x() + r, c.y());
            painter.drawLine(c.x(), c.y() - r, c.x(), c.y() + r);
            break;
        // The two upper corners and the lower middle make the triangle point downwards, since
        // image y grows downwards.
        case diagrams::MarkShape::Triangle: {
            const QPoint corners[] = {
                {c.x() - r, c.y() - r}, {c.x() + r, c.y() - r}, {c.x(), c.y() + r}};
            painter.drawPolygon(corners, 3);
            break;
        }
        }
    }
    return pixmap;
}

} // namespace

SchoellerWindow::SchoellerWindow(AppSession& session, InterfaceTexts& texts, QWidget* parent)
    : DiagramWindow(session, texts, parent), m_session(session)
{
    // The diagram must exist before buildOptions, because the panel's callbacks and readOptions
    // write into its options.
    m_diagram = std::make_unique<diagrams::SchoellerDiagram>(session.document, session.species);
    // The copy-down question counts as agreed only on a Yes answer from the once-only dialog;
    // tests may replace it.
    confirmCopy = [this](const QString& question) {
        return MessageDialog::askOnce(this->texts(), this,
                                      MessageDialog::Question(QStringLiteral("Vasquels"), question,
                                                              QStringLiteral("ON"))) ==
               engine::Answer::Yes;
    };
    setOptionsPanel(buildOptions());
    // Read once the panel exists, so the diagram starts from the controls' values. For example,
    // the empty-cell field starts at 0.001 whatever the defaults hold.
    readOptions();
    refreshTitle();
    texts.captionTree(this);
}

SchoellerWindow::~SchoellerWindow() = default;

QWidget* SchoellerWindow::buildOptions()
{
    // Each control starts from a default SchoellerOptions; any edit in the grid reads every
    // control again and redraws.
    const diagrams::SchoellerOptions defaults;
    const char separator = m_session.separator;
    auto* panel = new QGroupBox(this);
    OptionGrid grid(panel, [this] {
        readOptions();
        redraw();
    });

    // The high limit comes first in the row, above the high read value, and the low limit second.
    m_max = grid.number(defaults.limits.high, separator);
    m_min = grid.number(defaults.limits.low, separator);
    grid.addRow(QStringLiteral("meq/L"), {m_max, m_min});
    m_readMax = new QLabel(panel);
    m_readMin = new QLabel(panel);
    InterfaceTexts::keepText(m_readMax);
    InterfaceTexts::keepText(m_readMin);
    grid.addRow(QStringLiteral("valeurs lues"), {m_readMax, m_readMin});
    m_emptyCell =
        grid.check(QStringLiteral("cellule vide (meq) ="), defaults.emptyValue.has_value());
    m_emptyValue = grid.number(0.001, separator);
    grid.addRow({m_emptyCell, m_emptyValue});

    m_title = grid.check(QStringLiteral("Titre"), defaults.showTitle);
    // The title is the data file's: kept in the document, saved with it.
    m_titleText =
        grid.storedText(m_session.document.schoeller.placeTitle, m_session.document.modified);
    grid.addRow({m_title, m_titleText});
    m_name = grid.check(QStringLiteral("Schöeller-Berkaloff"), defaults.showName);
    grid.addRow({m_name});
    m_legendSize = grid.size(defaults.legendSize);
    m_bold = grid.check(QStringLiteral("Gras"), defaults.bold);
    grid.addRow(QStringLiteral("Taille"), {m_legendSize, m_bold});
    m_legend = grid.choice(OptionGrid::captions(diagrams::kSlotLegends),
                           static_cast<int>(defaults.legend));
    grid.addRow(QStringLiteral("afficher"), {m_legend});
    m_styled = grid.check(QStringLiteral("tirets"), defaults.styled);
    m_spacing = grid.size(defaults.markSpacing);
    grid.addRow({m_styled, new QLabel(QStringLiteral("écart"), panel), m_spacing});

    m_colour = grid.radios(
        {QStringLiteral("couleur"), QStringLiteral("noir et blanc"), QStringLiteral("gris")});
    m_font = makeFontButton(panel, defaults.font);
    // The font is not read by readOptions: the button hands the diagram's own font option to
    // chooseFont.
    connect(m_font, &QPushButton::clicked, this,
            [this] { chooseFont(m_font, m_diagram->options().font); });
    grid.addRow({m_font});
    // The slot table takes a whole line across three grid columns; nextLine keeps later rows below
    // it.
    grid.layout()->addWidget(buildSlotTable(panel), grid.line(), 0, 1, 3);
    grid.nextLine();
    return panel;
}

QWidget* SchoellerWindow::buildSlotTable(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // The model edits the document's lineStyles grid. Model row k−1 shows grid row k, which is
    // slot k, as chooseSlotColour and copySlotCellDown index it.
    m_slotModel = new SlotTableModel(m_session.document.schoeller.lineStyles, kSlotColumns, box);
    m_slots = new QTableView(box);
    m_slots->setModel(m_slotModel);
    m_slots->verticalHeader()->setDefaultSectionSize(
        m_slots->verticalHeader()->minimumSectionSize());
    m_slots->setSelectionMode(QAbstractItemView::SingleSelection);
    m_slots->setMinimumHeight(m_slots->verticalHeader()->defaultSectionSize() * 10);
    // The viewport filter sees mouse presses on cells, and the view filter sees F9.
    m_slots->viewport()->installEventFilter(this);
    m_slots->installEventFilter(this);
    // Every cell edit marks the document modified and redraws. copySlotCellDown blocks this signal
    // while it copies, then does both once.
    connect(m_slotModel, &QAbstractItemModel::dataChanged, this, [this] {
        m_session.document.modified = true;
        redraw();
    });
    layout->addWidget(m_slots);

    m_styles = new QListWidget(box);
    m_styles->setIconSize(QSize(90, 16));
    // Item texts are the style numbers 1 to 14, which are written into the "style tirets" cell as
    // they stand.
    for (int style = 1; style <= kChosenStyles; ++style) {
        auto* item = new QListWidgetItem(QIcon(styleSample(style)), QString::number(style));
        m_styles->addItem(item);
    }
    m_styles->hide();
    m_styles->viewport()->installEventFilter(this);
    // A left click writes the style into the current "style tirets" cell.
    connect(m_styles, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QModelIndex current = m_slots->currentIndex();
        if (!current.isValid())
            return;
        // This setData goes through the dataChanged handler above, so the document is marked
        // modified and the drawing is redrawn.
        m_slotModel->setData(m_slotModel->index(current.row(), kStyleColumn), item->text());
    });
    connect(m_styles, &QListWidget::itemDoubleClicked, m_styles, &QWidget::hide);
    m_styles->setToolTip(QStringLiteral("Style Tirets"));
    layout->addWidget(m_styles);
    return box;
}

bool SchoellerWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A right press on a cell is consumed, so the table does not also handle it. On the colour
    // column it opens the colour chooser, on the style column it shows or hides the style list,
    // and on any other column it hides the list.
    if (watched == m_slots->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = m_slots->indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::RightButton && index.isValid()) {
            m_slots->setCurrentIndex(index);
            if (index.column() == kColourColumn) {
                // Model rows count from 0 and slots from 1.
                chooseSlotColour(index.row() + 1);
            } else if (index.column() == kStyleColumn) {
                m_styles->setVisible(m_styles->isHidden());
            } else {
                m_styles->hide();
            }
            return true;
        }
        // A left press on a cell outside the style column hides the list, then goes on to the
        // table.
        if (index.isValid() && index.column() != kStyleColumn)
            m_styles->hide();
    }
    if (watched == m_styles->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        m_styles->hide();
        return true;
    }
    if (watched == m_slots && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F9 && m_slots->currentIndex().isValid()) {
        // F9 copies the current cell into every slot below it, after a question.
        copySlotCellDown(m_slots->currentIndex().row() + 1, m_slots->currentIndex().column());
        return true;
    }
    return DiagramWindow::eventFilter(watched, event);
}

// The slot must be between 1 and the grid size minus 1. Returns false when it is out of range,
// when the chooser is cancelled, or when setData refuses the colour.
bool SchoellerWindow::chooseSlotColour(int slot)
{
    engine::TextGrid& styles = m_session.document.schoeller.lineStyles;
    if (slot < 1 || slot >= static_cast<int>(styles.size()))
        return false;
    const diagrams::SlotStyle style = diagrams::slotStyle(styles, slot, m_session.separator);
    const QColor chosen =
        colourChooser(QColor(style.colour.red, style.colour.green, style.colour.blue));
    if (!chosen.isValid())
        return false;
    // setData marks the document modified and redraws.
    return m_slotModel->setData(m_slotModel->index(slot - 1, kColourColumn),
                                QString::number(fromQColor(chosen)));
}

// At least one slot must lie below the source, so with an 11-row grid, slots 1 to 9 qualify.
// Copying slot 3 of column 2 then fills slots 4 to 10.
bool SchoellerWindow::copySlotCellDown(int slot, int column)
{
    engine::TextGrid& styles = m_session.document.schoeller.lineStyles;
    // The row column is refused, since it is filled from the drawing.
    if (slot < 1 || slot >= static_cast<int>(styles.size()) - 1 || column < 0 ||
        column >= kSlotColumns || column == kRowColumn)
        return false;
    const std::string text(
        engine::gridCell(styles, static_cast<size_t>(slot), static_cast<size_t>(column)));
    // The question is the subject that copyDownSubject builds from the copied text, followed by
    // language text 303.
    if (!confirmCopy(QString::fromStdString(engine::copyDownSubject(text)) + texts().text(303)))
        return false;
    {
        // With signals blocked, each copied cell neither marks the document nor redraws. The model
        // is told once afterwards.
        const QSignalBlocker blocker(m_slotModel);
        for (int k = slot + 1; k < static_cast<int>(styles.size()); ++k)
            m_slotModel->setData(m_slotModel->index(k - 1, column), QString::fromStdString(text));
    }
    m_slotModel->cellsChanged();
    m_session.document.modified = true;
    redraw();
    return true;
}

void SchoellerWindow::readOptions()
{
    diagrams::SchoellerOptions& o = m_diagram->options();
    const auto number = [this](const QLineEdit* field) {
        return static_cast<double>(
            engine::parseNumber(field->text().toStdString(), m_session.separator));
    };
    // Limits that make no scale are refused by the drawing, which says so.
    o.limits = {number(m_min), number(m_max)};
    const double empty = number(m_emptyValue);
    // The empty-cell value applies only when the box is checked and the number is finite and above
    // zero; otherwise the option is empty.
    o.emptyValue = m_emptyCell->isChecked() && std::isfinite(empty) && empty > 0
                       ? std::optional<double>(empty)
                       : std::nullopt;
    o.showTitle = m_title->isChecked();
    o.showName = m_name->isChecked();
    o.legendSize = m_legendSize->value();
    o.bold = m_bold->isChecked();
    // Clamped so that no selection (-1) or a stale index still names an entry of kSlotLegends.
    const int legend = std::clamp(m_legend->currentIndex(), 0,
                                  static_cast<int>(diagrams::kSlotLegends.size()) - 1);
    o.legend = diagrams::kSlotLegends[static_cast<size_t>(legend)].value;
    o.styled = m_styled->isChecked();
    // With dashes off, the style chooser has no use, so it is hidden.
    if (!o.styled)
        m_styles->hide();
    o.markSpacing = m_spacing->value();
    // Id 1 is black and white and id 2 is grey; any other id, including no checked button, is
    // colour.
    o.filter = m_colour->checkedId() == 1   ? diagrams::ColourFilter::BlackAndWhite
               : m_colour->checkedId() == 2 ? diagrams::ColourFilter::Grey
                                            : diagrams::ColourFilter::Colour;
}

void SchoellerWindow::refreshFromDocument()
{
    // The blocker keeps this setText from reaching the title field's change handling while the
    // document's title is loaded back.
    const QSignalBlocker blocker(m_titleText);
    m_titleText->setText(QString::fromStdString(m_session.document.schoeller.placeTitle));
    // The model is reloaded before readOptions and the title, so the table shows the document's
    // slot styles.
    m_slotModel->reload();
    readOptions();
    refreshTitle();
}

void SchoellerWindow::refreshTitle()
{
    setFileTitle(QStringLiteral(" Schoeller-Berkaloff  ("), QStringLiteral("Schöeller-Berkaloff"));
}

void SchoellerWindow::resetTools()
{
    // Back to the table, the drawing takes the reference size again.
    drawingSize() = referenceSize();
}

void SchoellerWindow::drawOn(platform::Canvas& canvas, char mode, int height, int width)
{
    // Only mode 'E' also updates the slot rows, the read values and the status line; other modes
    // only draw.
    m_diagram->traite_canvas(canvas, mode, height, width);
    if (mode != 'E')
        return;
    showSlotRows();
    const auto& read = m_diagram->readValues();
    const char separator = m_session.separator;
    // A field is empty when the drawing has no read values.
    m_readMax->setText(read ? QString::fromStdString(engine::formatGeneral(read->max, 6, separator))
                            : QString());
    m_readMin->setText(read ? QString::fromStdString(engine::formatGeneral(read->min, 6, separator))
                            : QString());
    // Language text 1243 shows while the drawing refuses the limits; otherwise the status line is
    // cleared.
    status()->setText(m_diagram->limitsRefused() ? texts().text(1243) : QString());
}

void SchoellerWindow::showSlotRows()
{
    engine::TextGrid& styles = m_session.document.schoeller.lineStyles;
    // Index k holds the analysis row drawn in slot k, and an undrawn slot stays empty. For
    // example, drawn slots 1→5 and 3→9 give "5", "" and "9" for slots 1 to 3, so slot 2's old row
    // is cleared.
    std::vector<std::string> rows(static_cast<size_t>(diagrams::kSchoellerSlotCount) + 1);
    for (const diagrams::SchoellerSlot& slot : m_diagram->drawnSlots())
        if (slot.slot >= 1 && slot.slot <= diagrams::kSchoellerSlotCount)
            rows[static_cast<size_t>(slot.slot)] = std::to_string(slot.row);
    bool changed = false;
    // Grid rows past kSchoellerSlotCount are left untouched.
    for (size_t k = 1; k < styles.size() && k < rows.size(); ++k) {
        engine::TextRow& row = styles[k];
        // A row too short to hold the row cell is padded to the full four cells.
        if (row.size() <= static_cast<size_t>(kRowColumn))
            row.resize(kSlotColumns);
        if (row[kRowColumn] != rows[k]) {
            row[kRowColumn] = rows[k];
            changed = true;
        }
    }
    if (changed) {
        // Blocked so that the model's change signals from cellsChanged neither mark the document
        // modified nor redraw again while drawing.
        const QSignalBlocker blocker(m_slotModel);
        m_slotModel->cellsChanged();
        m_slots->viewport()->update();
    }
}

void SchoellerWindow::pressedOnDrawing(QPoint at, Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        pick(at);
}

bool SchoellerWindow::pick(QPoint at)
{
    const engine::AnalysisTable& table = m_session.document.table;
    // Picking fails with no analyses, when no slot lies at the point, or when the slot has no
    // drawn analysis.
    if (table.analysisCount() < 1)
        return false;
    const std::optional<int> slot = m_diagram->slotAt({at.x(), at.y()});
    if (!slot)
        return false;
    int row = 0;
    // If several drawn entries share the slot, the last one's row is kept.
    for (const diagrams::SchoellerSlot& s : m_diagram->drawnSlots())
        if (s.slot == *slot)
            row = s.row;
    if (row < 1)
        return false;
    // The picked slot is stored only once a row is found, so a failed pick keeps the previous one.
    m_pickedSlot = *slot;
    if (selectAnalysis)
        selectAnalysis(row);
    const auto cell = [&table, row](std::string_view column) {
        const int c = table.findColumn(column);
        return c < 0 ? QString() : QString::fromStdString(std::string(table.cell(row, c)));
    };
    // The same "row : name balance" line as sampleLine builds.
    sampleInformation()->setText(QString::number(row) + QStringLiteral(" : ") +
                                 cell(engine::header::name) + QLatin1Char(' ') +
                                 cell(engine::header::balance));
    sampleInformation()->show();
    sampleInformation()->raise();
    // The highlight is painted straight onto the screen image rather than through a redraw, then
    // refreshImage shows it.
    QImage& image = screenImage();
    QPainter painter(&image);
    platform::PainterCanvas canvas(painter, image.width(), image.height(), &image);
    m_diagram->highlightSlot(canvas, *slot);
    painter.end();
    refreshImage();
    return true;
}

} // namespace vsq::app
