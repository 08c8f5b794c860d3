// The Piper window.
#include "piper_window.h"

#include "option_grid.h"
#include "point_picking.h"

#include "app/app_session.h"
#include "app/dialogs/message_dialog.h"
#include "app/groups/group_style_grid.h"
#include "app/texts/interface_texts.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/groups/group_style.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include "diagrams/frame/frame_units.h"
#include "diagrams/piper/piper_texts.h"

#include "platform/qt/painter_canvas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QFontDialog>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vsq::app {

namespace {

// A pick reaches points whose squared distance to the pointer is below this, pixels^2.
constexpr long long kPickBound = 500000;
// A label is taken for moving within this squared distance of the pointer, pixels^2.
constexpr long long kLabelBound = 1000;
// The triangle joining a picked analysis' three points, drawn in XOR.
constexpr platform::Rgb kPickedTriangle{0, 255, 255};

// Sizes typed in the panel, thousandths of the drawing width: a size above this fills the
// drawing many times over.
constexpr int kLargestSize = 1000;
// The options panel's width while it shows the group style grid, pixels.
constexpr int kStyleGridPanelWidth = 500;
// The help texts of the drawing and of the group options button.
constexpr int kDrawingHelp = 351;
constexpr int kGroupOptionsHelp = 355;

// Turns a combo's current index into the value of the choice at that index; -1 (empty combo or
// nothing chosen) or an index past the array falls back to the first choice, e.g. index 5 with N =
// 3 gives choices[0].value.
template <typename Value, size_t N>
Value chosen(const QComboBox* combo, const std::array<engine::OptionChoice<Value>, N>& choices)
{
    const int index = combo->currentIndex();
    return index >= 0 && static_cast<size_t>(index) < N ? choices[static_cast<size_t>(index)].value
                                                        : choices[0].value;
}

} // namespace

PiperWindow::PiperWindow(AppSession& session, InterfaceTexts& texts, QWidget* parent)
    : DiagramWindow(session, texts, parent), m_session(session)
{
    // The diagram must exist before buildOptions and readOptions, since control handlers and
    // readOptions write into m_diagram->options().
    m_diagram =
        std::make_unique<diagrams::PiperDiagram>(session.document, session.species, &texts.table());
    // resetLabels calls this before clearing moved labels; only a Yes answer lets the reset go on.
    confirmLabelReset = [this] {
        return MessageDialog::askOnce(
                   this->texts(), this,
                   MessageDialog::Question(QStringLiteral("Piper"), this->texts().text(752),
                                           QStringLiteral("ON"))) == engine::Answer::Yes;
    };
    setKeepsScrollPosition(true);
    setOptionsPanel(buildOptions());
    // readOptions copies the freshly built controls into the options first, so showViewTitle then
    // reads the view the radios show.
    readOptions();
    showViewTitle();
    refreshTitle();
    texts.captionTree(this);
}

PiperWindow::~PiperWindow() = default;

QSpinBox* PiperWindow::sizeField(QWidget* parent, int value, int maximum)
{
    auto* field = new QSpinBox(parent);
    // Range before value, as a new QSpinBox allows only 0 to 99; each change rereads the whole
    // panel into the options and redraws.
    field->setRange(0, maximum);
    field->setValue(value);
    connect(field, &QSpinBox::valueChanged, this, [this] {
        readOptions();
        redraw();
    });
    return field;
}

QWidget* PiperWindow::buildOptions()
{
    // A default-constructed PiperOptions gives each control its starting state, so the panel and
    // the diagram begin in agreement.
    const diagrams::PiperOptions defaults;
    auto* panel = new QGroupBox(this);
    auto* layout = new QGridLayout(panel);
    int line = 0;
    // Every ordinary control runs this: it rereads all controls, not only the changed one, so the
    // options always match the whole panel.
    const auto changed = [this] {
        readOptions();
        redraw();
    };
    const auto check = [&](const QString& caption, bool on) {
        auto* box = new QCheckBox(caption, panel);
        box->setChecked(on);
        connect(box, &QCheckBox::toggled, this, changed);
        return box;
    };
    // The first button of each group is checked and ids are caption indexes; each group takes a
    // line spanning columns 0 to 2 and runs its own `action` on a click.
    const auto radios = [&](QButtonGroup*& group, const QStringList& captions, auto action) {
        group = new QButtonGroup(panel);
        auto* row = new QHBoxLayout;
        for (int i = 0; i < captions.size(); ++i) {
            auto* button = new QRadioButton(captions[i], panel);
            button->setChecked(i == 0);
            group->addButton(button, i);
            row->addWidget(button);
        }
        connect(group, &QButtonGroup::idClicked, this, action);
        layout->addLayout(row, line++, 0, 1, 3);
    };

    QStringList views;
    for (const auto& view : diagrams::kPiperViews)
        views << QString::fromUtf8(view.caption.data(),
                                   static_cast<qsizetype>(view.caption.size()));
    // The view goes through choicesChanged, not `changed`, because the view decides which stored
    // title the title field shows.
    radios(m_view, views, [this] { choicesChanged(); });

    layout->addWidget(new QLabel(QStringLiteral("Triangle cations"), panel), line, 0);
    m_cations = new QComboBox(panel);
    m_cations->addItems(OptionGrid::captions(diagrams::kCationChoices));
    layout->addWidget(m_cations, line++, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Triangle anions"), panel), line, 0);
    m_anions = new QComboBox(panel);
    m_anions->addItems(OptionGrid::captions(diagrams::kAnionChoices));
    layout->addWidget(m_anions, line++, 1, 1, 2);
    // Changing either triangle's ions may rewrite the stored titles, hence choicesChanged here
    // too.
    connect(m_cations, &QComboBox::currentIndexChanged, this, [this] { choicesChanged(); });
    connect(m_anions, &QComboBox::currentIndexChanged, this, [this] { choicesChanged(); });
    m_withoutNitrate = check(QStringLiteral("sans NO3-"), defaults.withoutNitrate);
    layout->addWidget(m_withoutNitrate, line++, 0, 1, 3);

    m_title = check(QStringLiteral("Titre"), defaults.showTitle);
    layout->addWidget(m_title, line, 0);
    m_titleSize = sizeField(panel, defaults.titleSize, kLargestSize);
    layout->addWidget(m_titleSize, line, 1);
    m_titleBold = check(QStringLiteral("Gras"), defaults.titleBold);
    layout->addWidget(m_titleBold, line++, 2);
    m_titleText = new QLineEdit(panel);
    InterfaceTexts::keepText(m_titleText);
    // Each view's title is the data file's: kept in the document, saved with it.
    connect(m_titleText, &QLineEdit::editingFinished, this, [this, changed] {
        // The text is written to the title of the view the options hold now: Cations into
        // cationCaption, Anions into anionCaption, any other view into piper.title; the document
        // is marked modified only when the text differs.
        engine::PiperSettings& piper = m_session.document.piper;
        const diagrams::PiperView view = m_diagram->options().view;
        std::string& title = view == diagrams::PiperView::Cations  ? piper.cationCaption
                             : view == diagrams::PiperView::Anions ? piper.anionCaption
                                                                   : piper.title;
        const std::string text = m_titleText->text().toStdString();
        if (text != title) {
            title = text;
            m_session.document.modified = true;
        }
        changed();
    });
    layout->addWidget(m_titleText, line++, 0, 1, 3);
    m_secondTitle = check(QStringLiteral("Titre 2"), defaults.showSecondTitle);
    layout->addWidget(m_secondTitle, line, 0);
    // The second title is the data file's: kept in the document, saved with it.
    m_secondTitleText = OptionGrid::storedText(panel, m_session.document.piper.secondTitle,
                                               m_session.document.modified, changed);
    layout->addWidget(m_secondTitleText, line++, 1, 1, 2);
    m_legend = check(QStringLiteral("Légende"), defaults.showLegend);
    layout->addWidget(m_legend, line, 0);
    m_legendSize = sizeField(panel, defaults.legendSize, kLargestSize);
    layout->addWidget(m_legendSize, line++, 1);

    QStringList filters;
    for (const auto& filter : diagrams::kColourFilters)
        filters << QString::fromUtf8(filter.caption.data(),
                                     static_cast<qsizetype>(filter.caption.size()));
    radios(m_colour, filters, changed);

    layout->addWidget(new QLabel(QStringLiteral("Tailles"), panel), line, 0);
    m_ionLabelSize = sizeField(panel, defaults.ionLabelSize, kLargestSize);
    layout->addWidget(m_ionLabelSize, line, 1);
    m_scaleFigureSize = sizeField(panel, defaults.scaleFigureSize, kLargestSize);
    layout->addWidget(m_scaleFigureSize, line++, 2);
    m_hideIonLabels = check(QStringLiteral("Masquer Ca, Cl... "), defaults.hideIonLabels);
    layout->addWidget(m_hideIonLabels, line++, 0, 1, 3);

    layout->addWidget(new QLabel(QStringLiteral("Sigle d'affichage"), panel), line, 0);
    m_labels = new QComboBox(panel);
    m_labels->addItems(OptionGrid::captions(diagrams::kLabelFields));
    m_labels->setCurrentIndex(static_cast<int>(defaults.labels));
    connect(m_labels, &QComboBox::currentIndexChanged, this, changed);
    layout->addWidget(m_labels, line++, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Taille"), panel), line, 0);
    m_labelSize = sizeField(panel, defaults.labelSize, kLargestSize);
    layout->addWidget(m_labelSize, line, 1);
    m_labelAngle = sizeField(panel, defaults.labelAngle, 360); // degrees
    // sizeField set the range to 0 to 360; lowering the minimum gives -360 to 360 degrees.
    m_labelAngle->setMinimum(-360);
    layout->addWidget(m_labelAngle, line++, 2);
    m_transparentLabels = check(QStringLiteral("Transparent"), defaults.transparentLabels);
    layout->addWidget(m_transparentLabels, line++, 0, 1, 3);
    // One colour for the point labels and the legend texts instead of each group's border.
    m_labelColourOn = check(QStringLiteral("Couleur unique"), defaults.labelColour.has_value());
    layout->addWidget(m_labelColourOn, line, 0, 1, 2);
    m_labelColour = new QPushButton(panel);
    // The button shows m_labelRgb; a chosen colour updates m_labelRgb, and readOptions passes it
    // to the diagram only while "Couleur unique" is ticked.
    OptionGrid::paint(m_labelColour, m_labelRgb);
    connect(m_labelColour, &QPushButton::clicked, this, [this, changed] {
        if (chooseButtonColour(m_labelColour, m_labelRgb))
            changed();
    });
    layout->addWidget(m_labelColour, line++, 2);

    m_circles = check(QStringLiteral("Cercles : D,A="), defaults.tdsCircles);
    layout->addWidget(m_circles, line, 0);
    layout->addWidget(new QLabel(QStringLiteral("TDS x "), panel), line, 1);
    m_tdsFactor = new QLineEdit(QString::number(defaults.tdsFactor), panel);
    InterfaceTexts::keepText(m_tdsFactor);
    connect(m_tdsFactor, &QLineEdit::editingFinished, this, changed);
    layout->addWidget(m_tdsFactor, line++, 2);
    m_circleWidth = sizeField(panel, defaults.circleWidth, 50); // pixels
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(m_circleWidth);
    m_circleColour = new QPushButton(panel);
    OptionGrid::paint(m_circleColour, defaults.circleColour);
    connect(m_circleColour, &QPushButton::clicked, this, [this] {
        // The circle colour is written straight into the diagram's options and readOptions never
        // touches it, so a redraw alone is enough.
        if (chooseButtonColour(m_circleColour, m_diagram->options().circleColour))
            redraw();
    });
    widthRow->addWidget(m_circleColour);
    layout->addLayout(widthRow, line, 0);
    m_circleGroupColour = check(QStringLiteral("Couleur groupe"), defaults.circleGroupColour);
    layout->addWidget(m_circleGroupColour, line, 1);
    m_proportionalArea = check(QStringLiteral("Aire proporrtionnelle"), defaults.proportionalArea);
    layout->addWidget(m_proportionalArea, line++, 2);

    layout->addWidget(new QLabel(QStringLiteral("Types d'eaux"), panel), line++, 0, 1, 3);
    m_waterTypesBefore = check(QStringLiteral("dessinés avant les polygones"), false);
    m_waterTypesAfter = check(QStringLiteral("dessinés après"), false);
    // One place at a time: ticking one unticks the other.
    connect(m_waterTypesBefore, &QCheckBox::toggled, this, [this](bool on) {
        // setChecked(false) on the other box emits its toggled signal, so that box's own `changed`
        // handler rereads the panel as well.
        if (on)
            m_waterTypesAfter->setChecked(false);
    });
    connect(m_waterTypesAfter, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_waterTypesBefore->setChecked(false);
    });
    layout->addWidget(m_waterTypesBefore, line++, 0, 1, 3);
    layout->addWidget(m_waterTypesAfter, line++, 0, 1, 3);
    m_font = makeFontButton(panel, defaults.font);
    connect(m_font, &QPushButton::clicked, this, [this] { chooseFont(); });
    layout->addWidget(m_font, line++, 0, 1, 3);
    layout->addWidget(buildTools(panel), line++, 0, 1, 3);
    layout->addWidget(buildStyleGrid(panel), line++, 0, 1, 3);
    return panel;
}

QWidget* PiperWindow::buildStyleGrid(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    m_groupOptions =
        new QPushButton(QStringLiteral("Options de formes et de couleurs des groupes"), box);
    setControlHelp(m_groupOptions, kGroupOptionsHelp);
    layout->addWidget(m_groupOptions);
    // The grid edits document.piper.styles in place; its stylesEdited signal carries the change on
    // to the XY styles and the legend.
    m_styleGrid =
        new GroupStyleGrid(m_session.document, m_session.document.piper.styles, texts(), box);
    // Tall enough for twelve rows at the header's default row height.
    m_styleGrid->setMinimumHeight(m_styleGrid->verticalHeader()->defaultSectionSize() * 12);
    m_styleGrid->hide();
    layout->addWidget(m_styleGrid);
    connect(m_styleGrid, &GroupStyleGrid::stylesEdited, this, [this] { stylesEdited(); });
    connect(m_groupOptions, &QPushButton::clicked, this, [this] {
        // The panel widens to show the grid, and narrows back without it.
        const bool show = m_styleGrid->isHidden();
        m_styleGrid->setVisible(show);
        if (QScrollArea* scroll = optionsScroll()) {
            // Being static, this width is recorded once, on the first click in any Piper window,
            // and shared by all of them; e.g. a design width of 300 becomes 500 while the grid
            // shows, while 600 stays 600.
            static int designWidth = 0;
            if (designWidth == 0)
                designWidth = scroll->minimumWidth();
            scroll->setMinimumWidth(show ? std::max(designWidth, kStyleGridPanelWidth)
                                         : designWidth);
        }
    });
    return box;
}

void PiperWindow::stylesEdited()
{
    engine::Document& document = m_session.document;
    // The XY window draws the groups as the Piper does, and the legend shows the same texts.
    engine::copyStyleRows(document.piper.styles, document.xy.styles);
    engine::copyStylesToLegend(document.piper.styles, document.legend);
    document.modified = true;
    emit groupStylesChanged();
    redraw();
}

void PiperWindow::showViewTitle()
{
    const engine::PiperSettings& piper = m_session.document.piper;
    const diagrams::PiperView view = m_diagram->options().view;
    const std::string& title = view == diagrams::PiperView::Cations  ? piper.cationCaption
                               : view == diagrams::PiperView::Anions ? piper.anionCaption
                                                                     : piper.title;
    // Blocked so that putting the stored title into the field sends none of the field's signals.
    const QSignalBlocker blocker(m_titleText);
    m_titleText->setText(QString::fromStdString(title));
}

void PiperWindow::choicesChanged()
{
    // The options are reread first so that `o` holds the view and ions just chosen.
    readOptions();
    const diagrams::PiperOptions& o = m_diagram->options();
    engine::Document& document = m_session.document;
    engine::PiperSettings& piper = document.piper;
    // titleForChoices derives the global title from the current one and the chosen ions; only a
    // differing result is stored and marks the document modified.
    const std::string title = diagrams::titleForChoices(piper.title, o.cations, o.anions);
    if (title != piper.title) {
        piper.title = title;
        document.modified = true;
    }
    // The cation caption is considered only in the Cations view, with interface text 348 passed to
    // cationCaptionWhenChosen.
    if (o.view == diagrams::PiperView::Cations) {
        const std::string caption =
            diagrams::cationCaptionWhenChosen(piper.cationCaption, texts().text(348).toStdString());
        if (caption != piper.cationCaption) {
            piper.cationCaption = caption;
            document.modified = true;
        }
    }
    // The view may have changed, so the title field is refilled from the title of the new view.
    showViewTitle();
    redraw();
}

QWidget* PiperWindow::buildTools(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    const QStringList captions = {
        QStringLiteral("Déplacement du dessin"), QStringLiteral("Déplacement de la légende"),
        QStringLiteral("Déplacement des étiquettes"), QStringLiteral("Affectation par lot")};
    // The lambda acts only for the Labels index: it adds a reset button with that tool's caption
    // to the same layout.
    m_tools = makeToolChoice(box, layout, captions, [this, box, layout, captions](int i) {
        // Beside the labels tool, the button that puts every moved label back.
        if (i != static_cast<int>(PiperTool::Labels))
            return;
        m_resetLabels = new QPushButton(captions[i], box);
        m_resetLabels->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
        connect(m_resetLabels, &QPushButton::clicked, this, [this] { resetLabels(); });
        layout->addWidget(m_resetLabels);
    });
    // The held label is a child of the window, not of the drawing, so it is placed with
    // drawingArea()->mapTo(this, …); it stays hidden until a label is taken.
    m_heldLabel = new QLabel(this);
    m_heldLabel->setStyleSheet(QStringLiteral("background: yellow"));
    InterfaceTexts::keepText(m_heldLabel);
    m_heldLabel->hide();
    return box;
}

PiperTool PiperWindow::tool() const
{
    // checkedId() is -1 when no tool is checked, which the clamp turns into Drawing (0); any id
    // above 3 becomes Batch.
    return static_cast<PiperTool>(std::clamp(m_tools->checkedId(), 0, 3));
}

void PiperWindow::resetTools()
{
    // Back to the drawing tool; m_heldRow 0 means no label is held, and any batch painting stops.
    m_tools->button(static_cast<int>(PiperTool::Drawing))->setChecked(true);
    m_heldRow = 0;
    m_batch.stop();
    m_heldLabel->hide();
    drawingArea()->setCursor(toolCursor());
}

Qt::CursorShape PiperWindow::toolCursor() const
{
    switch (tool()) {
    case PiperTool::Legend:
        return Qt::SizeAllCursor;
    case PiperTool::Labels:
        return Qt::OpenHandCursor;
    case PiperTool::Batch:
        return Qt::CrossCursor;
    case PiperTool::Drawing:
        break;
    }
    return Qt::ArrowCursor;
}

void PiperWindow::changeEvent(QEvent* event)
{
    DiagramWindow::changeEvent(event);
    // Only the window becoming active goes further; losing activation and every other change event
    // stop here.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    // The second title offers the place of the table when the data file gives none.
    const engine::Document& document = m_session.document;
    // The place title is offered only when both the stored second title and the field are empty
    // and it is neither empty nor a default Document's value.
    if (document.piper.secondTitle.empty() && m_secondTitleText->text().isEmpty() &&
        document.placeTitle != engine::Document().placeTitle && !document.placeTitle.empty()) {
        m_secondTitleText->setText(QString::fromStdString(document.placeTitle));
        // setText does not emit editingFinished, so the place goes into the drawing options
        // through readOptions but is not written to piper.secondTitle until the field is edited.
        readOptions();
    }
}

void PiperWindow::resetLabels()
{
    if (!confirmLabelReset || !confirmLabelReset())
        return;
    engine::Document& document = m_session.document;
    // The document is marked modified only when at least one moved label existed; clearing empty
    // lists changes nothing.
    if (!document.labels.cation.empty() || !document.labels.anion.empty() ||
        !document.labels.diamond.empty())
        document.modified = true;
    document.labels.cation.clear();
    document.labels.anion.clear();
    document.labels.diamond.clear();
    redraw();
}

const diagrams::PiperPoint* PiperWindow::nearestLabel(QPoint at) const
{
    // Both axes are scaled by the image width, matching toThousandths in releasedOnDrawing.
    const int width = image().width(); // pixels
    // A moved label is reached at its own place; the screen has no print margin.
    const auto place = [width](const diagrams::PiperPoint& point) {
        return point.labelMoved ? platform::Point{diagrams::toPixels(point.label.x, width),
                                                  diagrams::toPixels(point.label.y, width)}
                                : point.position;
    };
    const diagrams::PiperPoint* nearest = nullptr;
    // Starting at kLabelBound keeps only labels within about 31.6 pixels (31.6² ≈ 1000) of the
    // pointer.
    long long best = kLabelBound; // pixels^2
    for (const auto* list :
         {&m_diagram->cationPoints(), &m_diagram->anionPoints(), &m_diagram->diamondPoints()})
        if (const diagrams::PiperPoint* found = nearestPoint(*list, at, best, place)) {
            const platform::Point p = place(*found);
            // The bound passed to the next list becomes the distance of the label just found, so a
            // later list's label replaces it only if nearestPoint finds it within that bound.
            best = (p.x - at.x()) * 1LL * (p.x - at.x()) + (p.y - at.y()) * 1LL * (p.y - at.y());
            nearest = found;
        }
    return nearest;
}

void PiperWindow::moveLabel(int row, char letter, platform::Point point, platform::Point to)
{
    engine::LabelPositions& labels = m_session.document.labels;
    // 'C' selects the cation list, 'A' the anion list, and any other letter the diamond list.
    std::vector<engine::LabelPosition>& set = letter == 'C'   ? labels.cation
                                              : letter == 'A' ? labels.anion
                                                              : labels.diamond;
    auto found = std::find_if(set.begin(), set.end(),
                              [row](const engine::LabelPosition& l) { return l.row == row; });
    // One entry per row in each list: an existing entry for the row is overwritten, otherwise a
    // new one is appended.
    if (found == set.end())
        found = set.insert(set.end(), engine::LabelPosition{});
    found->row = row;
    found->pointX = point.x;
    found->pointY = point.y;
    found->labelX = to.x;
    found->labelY = to.y;
    // `point` is the point's own place in pixels and `to` the label's place in thousandths of the
    // width; the letter 'B' is stored as "L".
    found->letter = std::string(1, letter == 'B' ? 'L' : letter);
    m_session.document.modified = true;
}

void PiperWindow::paintBatchDot(QPoint at)
{
    // The dot goes on the screen image only; refreshImage then shows it.
    m_batch.paint(screenImage(), at);
    refreshImage();
}

std::vector<int> PiperWindow::batchRows() const
{
    std::vector<int> rows;
    for (const auto* list :
         {&m_diagram->cationPoints(), &m_diagram->anionPoints(), &m_diagram->diamondPoints()})
        for (const int row : m_batch.rowsUnder(image(), *list))
            rows.push_back(row);
    // One analysis can lie under the colour in all three lists, so rows are sorted and repeats
    // removed: {4, 2, 4} gives {2, 4}.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool PiperWindow::leftPressedOnDrawing(QPoint at, Qt::KeyboardModifiers modifiers)
{
    // Ctrl paints batch dots whatever tool is chosen.
    if (tool() == PiperTool::Batch || (modifiers & Qt::ControlModifier)) {
        paintBatchDot(at);
        return true;
    }
    switch (tool()) {
    case PiperTool::Drawing:
        // Only the drawing tool returns false, leaving the press to DiagramWindow.
        return false;
    case PiperTool::Legend:
        drawingArea()->setCursor(Qt::SizeAllCursor);
        return true;
    case PiperTool::Labels: {
        const diagrams::PiperPoint* held = nearestLabel(at);
        // A press with no label within reach is still taken as handled.
        if (!held)
            return true;
        // Row, letter, point place and press point are kept for releasedOnDrawing, which compares
        // the press and release points.
        m_heldRow = held->row;
        m_heldLetter = held->letter;
        m_heldPoint = held->position;
        m_pressedAt = at;
        const engine::AnalysisTable& table = m_session.document.table;
        const auto cell = [&table, this](std::string_view column) {
            // A column missing from the table gives an empty text, so the held label still shows
            // its letter.
            const int c = table.findColumn(column);
            return c < 0 ? QString()
                         : QString::fromStdString(
                               std::string(engine::trimmed(table.cell(m_heldRow, c))));
        };
        m_heldLabel->setText(QChar::fromLatin1(m_heldLetter == 'B' ? 'L' : m_heldLetter) +
                             QLatin1Char(' ') + cell(engine::header::number) + QLatin1Char(' ') +
                             cell(engine::header::name));
        m_heldLabel->adjustSize();
        // The held label sits 20 pixels below the pointer.
        m_heldLabel->move(drawingArea()->mapTo(this, at + QPoint(0, 20)));
        m_heldLabel->show();
        m_heldLabel->raise();
        drawingArea()->setCursor(Qt::DragMoveCursor);
        return true;
    }
    case PiperTool::Batch:
        break;
    }
    return true;
}

void PiperWindow::movedOnDrawing(QPoint at, Qt::MouseButtons buttons)
{
    showHelp(kDrawingHelp);
    // Dots are painted only while a batch stroke is under way and the left button is still down.
    if (m_batch.painting() && (buttons & Qt::LeftButton))
        paintBatchDot(at);
    if (m_heldRow > 0)
        m_heldLabel->move(drawingArea()->mapTo(this, at + QPoint(0, 20)));
}

void PiperWindow::releasedOnDrawing(QPoint at, Qt::MouseButton)
{
    const int width = image().width(); // pixels
    // The release point in thousandths of the image width on both axes: x = 300 on a 600-pixel
    // image gives 500.
    const platform::Point to{diagrams::toThousandths(at.x(), width),
                             diagrams::toThousandths(at.y(), width)};
    drawingArea()->setCursor(toolCursor());
    // A batch stroke ends here, whatever the tool.
    if (m_batch.painting()) {
        m_batch.stop();
        return;
    }
    if (tool() == PiperTool::Legend) {
        // Only a point strictly inside the drawing moves the legend; 0 and 1000 themselves are
        // ignored.
        if (to.x > 0 && to.x < 1000 && to.y > 0 && to.y < 1000) {
            m_diagram->options().legendPosition = to;
            redraw();
        }
        return;
    }
    if (m_heldRow > 0) {
        m_heldLabel->hide();
        const int row = m_heldRow;
        // The row is cleared before anything else, so every later move or release treats the label
        // as dropped.
        m_heldRow = 0;
        // A release where the label was taken leaves it there.
        if (m_pressedAt == at)
            return;
        moveLabel(row, m_heldLetter, m_heldPoint, to);
        redraw();
    }
}

void PiperWindow::chooseFont()
{
    DiagramWindow::chooseFont(m_font, m_diagram->options().font);
}

void PiperWindow::readOptions()
{
    diagrams::PiperOptions& o = m_diagram->options();
    // checkedId() -1 (no view checked) is read as index 0.
    o.view = diagrams::kPiperViews[static_cast<size_t>(std::max(0, m_view->checkedId()))].value;
    o.cations = chosen(m_cations, diagrams::kCationChoices);
    o.anions = chosen(m_anions, diagrams::kAnionChoices);
    o.withoutNitrate = m_withoutNitrate->isChecked();
    o.showTitle = m_title->isChecked();
    o.titleSize = m_titleSize->value();
    o.titleBold = m_titleBold->isChecked();
    o.showSecondTitle = m_secondTitle->isChecked();
    o.secondTitle = m_secondTitleText->text().toStdString();
    o.showLegend = m_legend->isChecked();
    o.legendSize = m_legendSize->value();
    o.filter =
        diagrams::kColourFilters[static_cast<size_t>(std::max(0, m_colour->checkedId()))].value;
    o.ionLabelSize = m_ionLabelSize->value();
    o.scaleFigureSize = m_scaleFigureSize->value();
    o.hideIonLabels = m_hideIonLabels->isChecked();
    o.labels = chosen(m_labels, diagrams::kLabelFields);
    o.labelSize = m_labelSize->value();
    o.labelAngle = m_labelAngle->value();
    o.transparentLabels = m_transparentLabels->isChecked();
    o.labelColour =
        m_labelColourOn->isChecked() ? std::optional<platform::Rgb>(m_labelRgb) : std::nullopt;
    o.tdsCircles = m_circles->isChecked();
    // A factor that is not a number keeps the last good one.
    const long double factor =
        engine::parseNumber(m_tdsFactor->text().toStdString(), m_session.separator);
    // NaN fails the >= 0 test, so a negative, non-finite or unreadable factor leaves o.tdsFactor
    // as it was.
    if (factor >= 0 && std::isfinite(static_cast<double>(factor)))
        o.tdsFactor = static_cast<double>(factor);
    o.circleWidth = m_circleWidth->value();
    o.circleGroupColour = m_circleGroupColour->isChecked();
    o.proportionalArea = m_proportionalArea->isChecked();
    // Should both boxes be ticked, "before" wins.
    o.waterTypes = m_waterTypesBefore->isChecked()  ? diagrams::WaterTypes::BeforePoints
                   : m_waterTypesAfter->isChecked() ? diagrams::WaterTypes::AfterPoints
                                                    : diagrams::WaterTypes::None;
}

void PiperWindow::refreshFromDocument()
{
    // Blocked so that filling the field with the stored second title sends none of its signals.
    const QSignalBlocker blocker(m_secondTitleText);
    m_secondTitleText->setText(QString::fromStdString(m_session.document.piper.secondTitle));
    // readOptions runs before showViewTitle, which reads the view from the options.
    readOptions();
    showViewTitle();
    m_styleGrid->reload();
    refreshTitle();
}

void PiperWindow::refreshTitle()
{
    setFileTitle(QStringLiteral(" P i p e r  ("), QStringLiteral("P i p e r  "));
}

void PiperWindow::pressedOnDrawing(QPoint at, Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    // In batch mode or with Ctrl, a right click opens the group window on all painted rows instead
    // of picking.
    if (tool() == PiperTool::Batch ||
        (QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) {
        if (openBatchGroupWindow)
            openBatchGroupWindow(batchRows());
        return;
    }
    pick(at);
}

bool PiperWindow::pick(QPoint at)
{
    const engine::AnalysisTable& table = m_session.document.table;
    // Before the polygons the water-type examples cover the points: nothing to pick.
    if (m_diagram->options().waterTypes == diagrams::WaterTypes::BeforePoints ||
        table.analysisCount() < 1)
        return false;
    // With no label field chosen a notice (text 354) is shown once, and the pick goes on anyway.
    if (m_diagram->options().labels == diagrams::LabelField::None)
        MessageDialog::askOnce(texts(), this,
                               MessageDialog::Question(QStringLiteral("Piper"), texts().text(354),
                                                       QStringLiteral("K")));
    // Analysis by analysis, its cation, anion then diamond point; only a strictly nearer point
    // replaces the one found.
    std::vector<const diagrams::PiperPoint*> points;
    for (const auto* list :
         {&m_diagram->cationPoints(), &m_diagram->anionPoints(), &m_diagram->diamondPoints()})
        for (const diagrams::PiperPoint& point : *list)
            points.push_back(&point);
    // stable_sort keeps, inside one row, the cation, anion, diamond order in which the points were
    // gathered.
    std::stable_sort(points.begin(), points.end(),
                     [](const auto* a, const auto* b) { return a->row < b->row; });
    const diagrams::PiperPoint* nearest = nullptr;
    long long best = kPickBound; // pixels^2
    for (const diagrams::PiperPoint* point : points) {
        const long long dx = point->position.x - at.x();
        const long long dy = point->position.y - at.y();
        // Only a strictly smaller distance wins: a tie keeps the earlier point, e.g. two points of
        // row 3 both at 100 pixels² keep the cation one; kPickBound limits picks to about 707
        // pixels.
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = point;
        }
    }
    if (!nearest)
        return false;
    m_pickedRow = nearest->row;
    m_pickedLetter = nearest->letter;
    if (selectAnalysis)
        selectAnalysis(m_pickedRow);

    sampleInformation()->setText(sampleLine(table, m_pickedRow));
    sampleInformation()->show();
    sampleInformation()->raise();

    if (m_diagram->options().view == diagrams::PiperView::Global) {
        std::vector<platform::Point> corners;
        for (const diagrams::PiperPoint* point : points)
            if (point->row == m_pickedRow)
                corners.push_back(point->position);
        // The triangle is drawn only when the picked row has exactly its three points.
        if (corners.size() == 3) {
            QImage& image = screenImage();
            QPainter painter(&image);
            platform::PainterCanvas canvas(painter, image.width(), image.height(), &image);
            // In XOR mode, drawing the same triangle again restores the pixels under it.
            canvas.setPen(kPickedTriangle, 1, platform::PenStyle::Solid, platform::PenMode::Xor);
            // Repeating the first corner closes the triangle.
            corners.push_back(corners.front());
            canvas.polyline(corners);
            // The painter is ended before refreshImage so that the image is complete when shown.
            painter.end();
            refreshImage();
        }
    }
    // The picked letter goes with the row, telling the group window which point was chosen.
    if (openGroupWindow)
        openGroupWindow(m_pickedRow, m_pickedLetter);
    return true;
}

void PiperWindow::drawOn(platform::Canvas& canvas, char mode, int height, int width)
{
    // The whole drawing for `mode`, `height` and `width` comes from the diagram itself.
    m_diagram->traite_canvas(canvas, mode, height, width);
}

} // namespace vsq::app
