// The titration window.
#include "titration_window.h"

#include "app/app_session.h"
#include "app/diagrams/option_grid.h"
#include "app/texts/interface_texts.h"

#include "diagrams/frame/frame_units.h"

#include "engine/number_format.h"

#include "platform/qt/painter_canvas.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vsq::app {

namespace {

// One caption per acidity. The same index i is used for m_acidityOn, m_pKa and s.acidities, and
// the loops in buildOptions and readOptions are bounded by 3 to match.
constexpr std::array<const char*, 3> kAcidityCaptions = {
    "A <=> B + H  pKa1= ", "B <=> C + H  pKa2=", "C <=> D + H  pKa3="};
// The species letters for the colour buttons, the percentage labels and readAt; index i also
// selects speciesColours[i] and fractions[i].
constexpr std::array<const char*, 4> kSpecies = {"A", "B", "C", "D"};
// The digit count passed to formatGeneral whenever this window writes a number back into a field
// or axis cell.
constexpr int kFieldDigits = 15;

// Maps a radio group's checked id to the value at that index. When no button is checked (id -1) or
// the id is past the array, it falls back to the first choice. Example: id 2 with N = 3 gives
// choices[2].value, and id -1 gives choices[0].value.
template <typename Value, size_t N>
Value chosen(const QButtonGroup* group, const std::array<engine::OptionChoice<Value>, N>& choices)
{
    const int id = group->checkedId();
    return id >= 0 && static_cast<size_t>(id) < N ? choices[static_cast<size_t>(id)].value
                                                  : choices[0].value;
}

QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

// buildOptions must run before readOptions, because readOptions dereferences every widget pointer
// that buildOptions fills in.
TitrationWindow::TitrationWindow(AppSession& session, InterfaceTexts& texts, QWidget* parent)
    : DiagramWindow(session, texts, parent), m_session(session)
{
    setWindowTitle(QStringLiteral("Simulation de dosage"));
    setOptionsPanel(buildOptions());
    // Copies the values shown in the panel into m_diagram. The boolean is ignored here, but any
    // field that fails to parse still shows on the status line.
    readOptions();
}

TitrationWindow::~TitrationWindow() = default;

// Every widget is seeded from a default-constructed TitrationDiagramOptions, not from m_diagram's
// current options. The grid is given `changed`, the callback that rereads all fields and redraws
// only when all of them parse.
QWidget* TitrationWindow::buildOptions()
{
    const diagrams::TitrationDiagramOptions defaults;
    const engine::TitrationOptions& s = defaults.simulation;
    const diagrams::TitrationDrawing& d = defaults.drawing;
    // The session's decimal separator is used both to format the values written here and to parse
    // them in number(), so the two agree.
    const char separator = m_session.separator;
    auto* panel = new QGroupBox(this);
    // readOptions runs first. A field that does not parse leaves the previous picture in place and
    // puts the reason on the status line instead of redrawing.
    const auto changed = [this] {
        if (readOptions())
            redraw();
    };
    OptionGrid grid(panel, changed);
    // Places a widget alone on a grid line, spanning all three columns, then moves the grid to its
    // next line.
    const auto span = [&](QWidget* widget) {
        grid.layout()->addWidget(widget, grid.line(), 0, 1, 3);
        grid.nextLine();
    };

    span(new QLabel(QStringLiteral("Concentration de l'échantillon en mol.L-1"), panel));
    m_c0 = grid.number(s.c0, separator);
    grid.addRow({m_c0});
    span(new QLabel(QStringLiteral("Réactif  dans la burette mol.L-1"), panel));
    m_cr = grid.number(s.cr, separator);
    grid.addRow({m_cr});
    m_divide = new QPushButton(QStringLiteral("C0 et Cr / √10"), panel);
    m_multiply = new QPushButton(QStringLiteral("C0 et Cr x √10"), panel);
    connect(m_divide, &QPushButton::clicked, this,
            [this] { scaleConcentrations(1 / engine::kHalfDecade); });
    connect(m_multiply, &QPushButton::clicked, this,
            [this] { scaleConcentrations(engine::kHalfDecade); });
    grid.addRow({m_divide, m_multiply});
    span(new QLabel(QStringLiteral("Volume initial de l'échantillon en mL"), panel));
    m_v0 = grid.number(s.v0, separator);
    grid.addRow({m_v0});
    // The resolution spin box is capped at engine::kMostTitrationSteps.
    m_steps = grid.size(s.steps, engine::kMostTitrationSteps);
    grid.addRow(QStringLiteral("résolution"), {m_steps});

    // Each row holds an acidity's checkbox and its pKa field, at index i in all three arrays.
    for (size_t i = 0; i < 3; ++i) {
        m_acidityOn[i] = grid.check(QString::fromUtf8(kAcidityCaptions[i]), s.acidities[i].ticked);
        m_pKa[i] = grid.number(s.acidities[i].pKa, separator);
        grid.addRow({m_acidityOn[i], m_pKa[i]});
    }
    m_activity = grid.check(QStringLiteral("coef. d'activité"), s.activity);
    grid.addRow({m_activity});
    // Four activity-coefficient fields, one per species, laid out two to a row.
    for (size_t i = 0; i < 4; ++i)
        m_gammas[i] = grid.number(s.gammas[i], separator);
    grid.addRow({m_gammas[0], m_gammas[1]});
    grid.addRow({m_gammas[2], m_gammas[3]});
    m_initialOn = grid.check(QStringLiteral("pH initial de l'échantillon ="), s.initialPhTicked);
    m_initialPh = grid.number(s.initialPh, separator);
    grid.addRow({m_initialOn, m_initialPh});
    grid.addRow({new QLabel(QStringLiteral("réactif"), panel)});
    // Ids 0 and 1 follow the captions. readOptions maps id 1 to Base and any other id to Acid.
    m_reagent = grid.radios({QStringLiteral("acide"), QStringLiteral("basique")},
                            s.reagent == engine::Reagent::Acid ? 0 : 1);
    m_turning[0] = grid.number(s.turningPh[0], separator);
    grid.addRow(QStringLiteral("pH virage 1"), {m_turning[0]});
    m_turning[1] = grid.number(s.turningPh[1], separator);
    grid.addRow(QStringLiteral("pH virage 2"), {m_turning[1]});

    // Axis table: row 0 is the volume, row 1 the pH; the columns are mini, maxi and step. Cells
    // are formatted with the session separator so readOptions can parse them back.
    m_axes = new QTableWidget(2, 3, panel);
    m_axes->setHorizontalHeaderLabels(
        {QStringLiteral("mini"), QStringLiteral("maxi"), QStringLiteral("pas")});
    m_axes->setVerticalHeaderLabels({QStringLiteral("v"), QStringLiteral("pH")});
    m_axes->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_axes->setMaximumHeight(90);
    // Volume then pH: the pointer array in readOptions must keep this row order.
    const std::array<engine::TitrationAxis, 2> axes{s.volumeAxis, s.phAxis};
    for (int row = 0; row < 2; ++row) {
        const engine::TitrationAxis& a = axes[static_cast<size_t>(row)];
        const std::array<double, 3> cells{a.mini, a.maxi, a.step};
        for (int column = 0; column < 3; ++column)
            m_axes->setItem(row, column,
                            new QTableWidgetItem(text(engine::formatGeneral(
                                cells[static_cast<size_t>(column)], kFieldDigits, separator))));
    }
    // Connected only after every cell is filled, so the setItem calls above do not trigger a read
    // and redraw.
    connect(m_axes, &QTableWidget::itemChanged, this, changed);
    span(m_axes);

    grid.addRow({new QLabel(QStringLiteral("Courbe pH=f(v)"), panel)});
    // Radio ids are indices into kCurveStyles, the same indices chosen() reads back in
    // readOptions.
    m_curveStyle = grid.radios(OptionGrid::captions(diagrams::kCurveStyles),
                               engine::optionIndex(diagrams::kCurveStyles, d.curve));
    m_curveSize = grid.size(d.curveSize, 50);
    grid.addRow(QStringLiteral("taille"), {m_curveSize});
    grid.addRow({new QLabel(QStringLiteral("% des espèces"), panel)});
    m_speciesStyle = grid.radios(OptionGrid::captions(diagrams::kSpeciesStyles),
                                 engine::optionIndex(diagrams::kSpeciesStyles, d.species));
    m_speciesSize = grid.size(d.speciesSize, 50);
    grid.addRow(QStringLiteral("taille"), {m_speciesSize});
    // readOptions never reads the colours. A click lets chooseButtonColour write straight into
    // m_diagram's speciesColours[i], and the window redraws only when that call returns true.
    for (size_t i = 0; i < 4; ++i) {
        m_speciesColours[i] = grid.colourButton(d.speciesColours[i]);
        m_speciesColours[i]->setText(QString::fromLatin1(kSpecies[i]));
        // i is captured by value, so each button keeps its own species index.
        connect(m_speciesColours[i], &QPushButton::clicked, this, [this, i] {
            if (chooseButtonColour(m_speciesColours[i],
                                   m_diagram.options().drawing.speciesColours[i]))
                redraw();
        });
    }
    grid.addRow({m_speciesColours[0], m_speciesColours[1]});
    grid.addRow({m_speciesColours[2], m_speciesColours[3]});

    m_secondDerivative = grid.check(QStringLiteral("dérivée seconde"), s.secondDerivative);
    grid.addRow({m_secondDerivative});
    m_gran = grid.check(QStringLiteral("courbe de Gran"), s.gran);
    m_gran->setToolTip(QStringLiteral("Suivi de la qté de H+"));
    grid.addRow({m_gran});
    auto* granCaption =
        new QLabel(QStringLiteral("qté H+ = f(v) = [H+] . Vtot = [H+].(v0+v)"), panel);
    granCaption->setToolTip(
        QStringLiteral("Suivi de la qté de H+ : [H+].(v0+v) x 20 / C0, lu sur l'axe des pH"));
    span(granCaption);

    m_title = grid.check(QStringLiteral("Titre"), d.showTitle);
    m_titleText = grid.text(text(d.title));
    InterfaceTexts::keepText(m_titleText);
    grid.addRow({m_title, m_titleText});
    m_titleSize = grid.size(d.titleSize);
    m_titleBold = grid.check(QStringLiteral("Gras"), d.titleBold);
    grid.addRow(QStringLiteral("Taille"), {m_titleSize, m_titleBold});

    // "Redessiner" goes through the same read-then-redraw path as any option change.
    m_redraw = new QPushButton(QStringLiteral("Redessiner"), panel);
    connect(m_redraw, &QPushButton::clicked, this, changed);
    m_overlay = new QPushButton(QStringLiteral("par dessus"), panel);
    connect(m_overlay, &QPushButton::clicked, this, [this] { drawOver(); });
    grid.addRow({m_redraw, m_overlay});

    // Placeholder texts, replaced by showEquivalences (first point and equivalences) and by readAt
    // (pointer read-outs).
    m_first = new QLabel(QStringLiteral("pH(0)"), panel);
    InterfaceTexts::keepText(m_first);
    span(m_first);
    for (size_t i = 0; i < 3; ++i) {
        m_equivalence[i] = new QLabel(QStringLiteral("pHeq"), panel);
        InterfaceTexts::keepText(m_equivalence[i]);
        span(m_equivalence[i]);
    }
    m_position = new QLabel(QStringLiteral("(x,y)"), panel);
    m_simulated = new QLabel(QStringLiteral("pH(v)="), panel);
    grid.addRow({m_position, m_simulated});
    for (size_t i = 0; i < 4; ++i)
        m_percent[i] = new QLabel(QStringLiteral("%") + QString::fromLatin1(kSpecies[i]), panel);
    grid.addRow({m_percent[0], m_percent[1]});
    grid.addRow({m_percent[2], m_percent[3]});
    for (QLabel* label :
         {m_position, m_simulated, m_percent[0], m_percent[1], m_percent[2], m_percent[3]})
        InterfaceTexts::keepText(label);
    return panel;
}

// Trims the field and checks it with isNumeric against the session separator. On failure it
// appends "<text> n'est pas un nombre (caption)" to `problem`, with a newline before it when
// `problem` already holds text, and returns 0. This lets the caller continue and collect every bad
// field: C0 "abc" and V0 "x" give two lines.
double TitrationWindow::number(QLineEdit* field, const QString& caption, QString& problem) const
{
    const std::string t = field->text().trimmed().toStdString();
    if (!engine::isNumeric(t, m_session.separator)) {
        problem += (problem.isEmpty() ? QString() : QStringLiteral("\n")) +
                   QStringLiteral("<%1> n'est pas un nombre (%2)").arg(text(t), caption);
        return 0;
    }
    return static_cast<double>(engine::parseNumber(t, m_session.separator));
}

// Every field is written into m_diagram's options even when some fail; those that fail become 0.
// The status line is replaced by the collected problems, which clears it when all fields parse.
// Returns true only when there is no problem, which is the condition every caller uses before
// drawing.
bool TitrationWindow::readOptions()
{
    engine::TitrationOptions& s = m_diagram.options().simulation;
    diagrams::TitrationDrawing& d = m_diagram.options().drawing;
    QString problem;
    s.c0 = number(m_c0, QStringLiteral("C0"), problem);
    s.cr = number(m_cr, QStringLiteral("Cr"), problem);
    s.v0 = number(m_v0, QStringLiteral("V0"), problem);
    s.steps = m_steps->value();
    for (size_t i = 0; i < 3; ++i) {
        s.acidities[i].ticked = m_acidityOn[i]->isChecked();
        // pKa captions are numbered from 1, while the γ captions below are numbered from 0.
        s.acidities[i].pKa =
            number(m_pKa[i], QStringLiteral("pKa%1").arg(static_cast<int>(i) + 1), problem);
    }
    s.activity = m_activity->isChecked();
    for (size_t i = 0; i < 4; ++i)
        s.gammas[i] = number(m_gammas[i], QStringLiteral("γ%1").arg(static_cast<int>(i)), problem);
    s.initialPhTicked = m_initialOn->isChecked();
    s.initialPh = number(m_initialPh, QStringLiteral("pH initial"), problem);
    s.reagent = m_reagent->checkedId() == 1 ? engine::Reagent::Base : engine::Reagent::Acid;
    for (size_t i = 0; i < 2; ++i)
        s.turningPh[i] = number(
            m_turning[i], QStringLiteral("pH virage %1").arg(static_cast<int>(i) + 1), problem);
    // Row 0 is the volume axis and row 1 the pH axis, matching buildOptions.
    std::array<engine::TitrationAxis*, 2> axes{&s.volumeAxis, &s.phAxis};
    for (int row = 0; row < 2; ++row) {
        // Zero-initialised, so a cell that fails to parse becomes 0, like a field in number().
        std::array<double, 3> cells{};
        for (int column = 0; column < 3; ++column) {
            const QTableWidgetItem* item = m_axes->item(row, column);
            // A missing table item is read as empty text and goes through the same check as the
            // others.
            const std::string t = item ? item->text().trimmed().toStdString() : std::string();
            if (engine::isNumeric(t, m_session.separator))
                cells[static_cast<size_t>(column)] =
                    static_cast<double>(engine::parseNumber(t, m_session.separator));
            else
                problem += (problem.isEmpty() ? QString() : QStringLiteral("\n")) +
                           QStringLiteral("<%1> n'est pas un nombre (axe %2)")
                               .arg(text(t), row == 0 ? QStringLiteral("v") : QStringLiteral("pH"));
        }
        *axes[static_cast<size_t>(row)] = {cells[0], cells[1], cells[2]};
    }
    s.secondDerivative = m_secondDerivative->isChecked();
    s.gran = m_gran->isChecked();
    // chosen() falls back to the first style when no radio is checked.
    d.curve = chosen(m_curveStyle, diagrams::kCurveStyles);
    d.curveSize = m_curveSize->value();
    d.species = chosen(m_speciesStyle, diagrams::kSpeciesStyles);
    d.speciesSize = m_speciesSize->value();
    d.showTitle = m_title->isChecked();
    d.title = m_titleText->text().toStdString();
    d.titleSize = m_titleSize->value();
    d.titleBold = m_titleBold->isChecked();
    status()->setText(problem);
    return problem.isEmpty();
}

// Each of C0 and Cr that parses is rewritten as value × factor with kFieldDigits digits. A field
// that does not parse is left unchanged, and its local problem is dropped; readOptions then
// reports it. Example: C0 = 0.1 times √10 becomes about 0.316.
void TitrationWindow::scaleConcentrations(double factor)
{
    const char separator = m_session.separator;
    for (QLineEdit* field : {m_c0, m_cr}) {
        QString problem;
        const double value = number(field, QString(), problem);
        if (problem.isEmpty())
            field->setText(text(engine::formatGeneral(value * factor, kFieldDigits, separator)));
    }
    // The fields are changed in code, so the read and redraw are run here explicitly.
    if (readOptions())
        redraw();
}

// The diagram draws on the canvas; only mode 'E' also updates the status line and the pH labels.
void TitrationWindow::drawOn(platform::Canvas& canvas, char mode, int height, int width)
{
    m_diagram.traite_canvas(canvas, mode, height, width);
    if (mode != 'E')
        return;
    showEquivalences();
}

// The status shows the diagram's problem, replaced by the curve's start notice when that is not
// empty. The first-point label comes from the curve's first point, or goes back to "pH(0)". Each
// of the three equivalence labels takes the equivalence at its index, or goes back to "pHeq". With
// one equivalence, labels 1 and 2 are reset.
void TitrationWindow::showEquivalences()
{
    const auto& curve = m_diagram.curve();
    QString message = text(m_diagram.problem());
    if (curve && !curve->start.notice.empty())
        message = text(curve->start.notice);
    status()->setText(message);
    if (curve && !curve->points.empty())
        m_first->setText(
            text(engine::phReadOut(curve->points.front().added, curve->points.front().pH)));
    else
        m_first->setText(QStringLiteral("pH(0)"));
    for (size_t i = 0; i < m_equivalence.size(); ++i) {
        if (curve && i < curve->equivalences.size()) {
            const engine::EquivalencePoint& e = curve->equivalences[i];
            m_equivalence[i]->setText(QStringLiteral("pHeq ") +
                                      text(engine::phReadOut(e.added, e.pH)));
        } else {
            m_equivalence[i]->setText(QStringLiteral("pHeq"));
        }
    }
}

// Does nothing unless the fields parse. With no picture yet it falls back to a full redraw;
// otherwise it draws the current options straight onto the screen image with the overlay flag set.
void TitrationWindow::drawOver()
{
    if (!readOptions())
        return;
    QImage& image = screenImage();
    if (image.isNull()) {
        redraw();
        return;
    }
    diagrams::TitrationDrawing& d = m_diagram.options().drawing;
    d.overlay = true;
    {
        QPainter painter(&image);
        platform::PainterCanvas canvas(painter, image.width(), image.height(), &image);
        m_diagram.traite_canvas(canvas, 'E', image.height(), image.width());
    }
    // Cleared again, so later redraws start from a fresh picture.
    d.overlay = false;
    showEquivalences();
    refreshImage();
}

void TitrationWindow::movedOnDrawing(QPoint at, Qt::MouseButtons)
{
    readAt(at);
}

// The pixel is converted to thousandths of the image width on both axes; y is divided by the width
// too. Example: width 800 and pointer (400, 200) give x = 500, y = 250. Outside the plot, or when
// readingAt returns nothing, the labels keep their last reading.
void TitrationWindow::readAt(QPoint at)
{
    const int width = image().width(); // pixels
    // No picture, or a zero-width one: nothing to read, and this avoids dividing by zero.
    if (width <= 0)
        return;
    const double x = at.x() * 1000.0 / width; // thousandths
    const double y = at.y() * 1000.0 / width;
    if (x < diagrams::kTitrationPlotLeft || x > diagrams::kTitrationPlotRight ||
        y < diagrams::kTitrationPlotTop || y > diagrams::kTitrationPlotBottom)
        return;
    const auto r = m_diagram.readingAt(x, y);
    if (!r)
        return;
    m_position->setText(text(diagrams::positionCaption(r->v, r->pH)));
    m_simulated->setText(text(diagrams::simulatedCaption(r->added, r->simulatedPh)));
    // Each label reads "%A " followed by that species' fraction caption.
    for (size_t i = 0; i < 4; ++i)
        m_percent[i]->setText(QStringLiteral("%") + QString::fromLatin1(kSpecies[i]) +
                              QStringLiteral(" ") +
                              text(diagrams::percentCaption(r->fractions[i])));
}

} // namespace vsq::app
