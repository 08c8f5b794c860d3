// The diagram window frame.
#include "diagram_window.h"

#include "option_grid.h"

#include "image_export_dialog.h"

#include "app/app_session.h"
#include "app/dialogs/message_dialog.h"
#include "app/texts/interface_texts.h"

#include "platform/qt/painter_canvas.h"

#include "platform/qt/picture_render.h"

#include "diagrams/frame/frame_units.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayoutItem>
#include <QLabel>
#include <QBoxLayout>
#include <QRadioButton>
#include <QButtonGroup>
#include <QMouseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <filesystem>

namespace vsq::app {

namespace {

// The window and its "Tableau" panel.
const QColor kWindowColour(186, 184, 135);
// The sample information panel: 220 x 15 pixels, 300 from the right of the box and 40 from its
// bottom.
constexpr int kInformationWidth = 220;
constexpr int kInformationHeight = 15;
constexpr int kInformationRight = 300;
constexpr int kInformationBottom = 40;
// The "Fonte" button's text, points.
constexpr int kFontButtonPoints = 12;
// Alt + arrow scrolls the drawing by this many pixels.
constexpr int kArrowStep = 10;

// The primary screen's full height in pixels, or 768 when Qt reports no primary screen;
// referenceSize reads it on its first call only.
int screenHeight()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 768;
}

} // namespace

// Shows the window's screen image, mouse events going to the window.
class DiagramWindow::DrawingArea : public QWidget {
public:
    // The widget keeps a reference to the window's m_image, so each paint shows whatever rebuild
    // last assigned, with no copy. Mouse tracking lets move events arrive with no button held, so
    // eventFilter can keep the pointer position current. The paint is marked opaque because
    // rebuild fixes the widget to the image's size, so the image covers every pixel and no
    // background needs erasing.
    DrawingArea(const QImage& image, QWidget* parent) : QWidget(parent), m_image(image)
    {
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_image);
    }

private:
    // Refers to the owning window's m_image, which lives as long as the window that holds this
    // widget through its scroll area.
    const QImage& m_image;
};

// A function-local static, so every DiagramWindow reads and zooms the same size, and the size
// carries over from one window to the next; the first call starts it at referenceSize().
diagrams::DrawingSize& DiagramWindow::drawingSize()
{
    static diagrams::DrawingSize size = referenceSize();
    return size;
}

diagrams::DrawingSize DiagramWindow::referenceSize()
{
    // Computed once, from the screen height read on the first call; later changes to the screen do
    // not alter it.
    static const diagrams::DrawingSize reference = diagrams::initialDrawingSize(screenHeight());
    return reference;
}

DiagramWindow::DiagramWindow(AppSession& session, InterfaceTexts& texts, QWidget* parent)
    : QWidget(parent, Qt::Window), m_session(session), m_texts(texts)
{
    // The default hooks open Qt dialogs parented to this window; tests can assign their own before
    // any command runs.
    choosePrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    printerCount = [] { return static_cast<int>(QPrinterInfo::availablePrinters().size()); };
    colourChooser = [this](const QColor& initial) { return QColorDialog::getColor(initial, this); };
    fontChooser = [this](QFont& font) {
        bool chosen = false;
        font = QFontDialog::getFont(&chosen, font, this);
        return chosen;
    };
    choosePdfFile = [this](const QString& title, const QString& directory, const QString& filter) {
        return QFileDialog::getSaveFileName(this, title, directory, filter);
    };
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kWindowColour);
    setPalette(colours);
    setAutoFillBackground(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter); // a drawing smaller than the box is centred
    // The drawing area and the scroll viewport both report to eventFilter: the area for mouse
    // presses, moves and releases, the viewport for resizes and wheel turns.
    m_area = new DrawingArea(m_image, m_scroll);
    m_area->installEventFilter(this);
    m_scroll->setWidget(m_area);
    m_scroll->viewport()->installEventFilter(this);
    layout->addWidget(m_scroll, 1);

    // A child of the viewport, not of the drawing, so it stays at a fixed place in the visible box
    // while the drawing scrolls beneath it; eventFilter moves it on each viewport resize.
    m_information = new QLabel(m_scroll->viewport());
    m_information->setAutoFillBackground(true);
    m_information->setFixedSize(kInformationWidth, kInformationHeight);
    m_information->hide();
    InterfaceTexts::keepText(m_information);
    m_pointer = new QLabel(QStringLiteral("X et Y en 1/1000"), this);
    m_pointer->hide();
    InterfaceTexts::keepText(m_pointer);

    auto* side = new QWidget(this);
    m_side = new QVBoxLayout(side);
    m_side->setContentsMargins(0, 0, 0, 0);
    m_commands = new QVBoxLayout;
    // Every frame button is built the same way, parented to the side column and connected to its
    // command through a lambda.
    auto addButton = [this, side](const QString& caption, auto action) {
        auto* button = new QPushButton(caption, side);
        button->setFocusPolicy(Qt::NoFocus); // the keys stay with the window
        connect(button, &QPushButton::clicked, this, action);
        return button;
    };
    m_validate = addButton(QStringLiteral("Valider"), [this] { validate(); });
    m_zoomIn = addButton(QStringLiteral("+"), [this] { zoomIn(); });
    m_zoomOut = addButton(QStringLiteral("-"), [this] { zoomOut(); });
    m_print = addButton(QStringLiteral("Imprimer"), [this] { print(); });
    m_saveImage = addButton(QStringLiteral("Enregistrer l'image"), [this] { openExport('F'); });
    m_clipboard = addButton(QStringLiteral("Presse papier"), [this] { openExport('C'); });
    m_table = addButton(QStringLiteral("Tableau"), [this] { backToTable(); });
    m_quit = addButton(QStringLiteral("Quitter"), [this] { emit quitRequested(); });
    auto* zoomRow = new QHBoxLayout;
    zoomRow->addWidget(m_zoomOut);
    zoomRow->addWidget(m_zoomIn);
    m_commands->addWidget(m_validate);
    m_commands->addLayout(zoomRow);
    m_commands->addWidget(m_print);
    m_commands->addWidget(m_saveImage);
    m_commands->addWidget(m_clipboard);
    m_status = new QLabel(side);
    m_status->setWordWrap(true);
    InterfaceTexts::keepText(m_status);
    m_commands->addWidget(m_status);
    // The three help lines start empty, sit below the status line, and are filled by showHelp when
    // the pointer enters a control registered with setControlHelp.
    for (QLabel*& line : m_help) {
        line = new QLabel(side);
        line->setWordWrap(true);
        InterfaceTexts::keepText(line);
        m_commands->addWidget(line);
    }
    // The side column is ordered stretch, commands, "Tableau", "Quitter". The stretch must be item
    // 0, because setOptionsPanel looks for it there; it pushes the buttons to the bottom until a
    // panel takes its place.
    m_side->addStretch(1);
    m_side->addLayout(m_commands);
    m_side->addWidget(m_table);
    m_side->addWidget(m_quit);
    layout->addWidget(side);
    setFocusPolicy(Qt::StrongFocus);
}

DiagramWindow::~DiagramWindow() = default;

void DiagramWindow::setOptionsPanel(QWidget* panel)
{
    // The panel sits in its own scroll box, so a screen too short for it scrolls the panel rather
    // than squeezing the buttons.
    m_optionsScroll = new QScrollArea(this);
    m_optionsScroll->setWidgetResizable(true);
    m_optionsScroll->setFrameShape(QFrame::NoFrame);
    m_optionsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_optionsScroll->setWidget(panel);
    // The panel's own width, the scroll bar beside it when it is needed.
    m_optionsScroll->setMinimumWidth(panel->sizeHint().width() +
                                     m_optionsScroll->verticalScrollBar()->sizeHint().width());
    // The panel takes the height the buttons leave, in place of the empty stretch.
    if (QLayoutItem* stretch = m_side->itemAt(0); stretch && stretch->spacerItem())
        delete m_side->takeAt(0);
    // Stretch factor 1 hands the panel all the height the buttons below it leave. Item 0 is
    // removed only when it is a spacer, so the panel goes in at the top either way.
    m_side->insertWidget(0, m_optionsScroll, 1);
}

// Works on a copy of the button's font. The dialog's chosen point size is overridden by
// kFontButtonPoints, so the button stays readable; only the family reaches `family`, and the
// redraw then uses it.
bool DiagramWindow::chooseFont(QPushButton* button, std::string& family)
{
    QFont font = button->font();
    if (!fontChooser(font))
        return false;
    font.setPointSize(kFontButtonPoints);
    button->setFont(font);
    button->setText(font.family());
    family = font.family().toStdString();
    redraw();
    return true;
}

// Button ids equal caption indices, and only the first starts checked. A change of tool fires
// toggled on both the button left and the button chosen, and both reset the cursor from
// toolCursor(). `after(i)` runs right after button i is added, so a control it adds sits directly
// below that button.
QButtonGroup* DiagramWindow::makeToolChoice(QWidget* parent, QBoxLayout* layout,
                                            const QStringList& captions,
                                            const std::function<void(int id)>& after)
{
    auto* tools = new QButtonGroup(parent);
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions[i], parent);
        button->setChecked(i == 0);
        tools->addButton(button, i);
        connect(button, &QRadioButton::toggled, this, [this] { m_area->setCursor(toolCursor()); });
        layout->addWidget(button);
        if (after)
            after(i);
    }
    return tools;
}

// An invalid colour from the chooser means cancel: `colour` and the button are left as they were.
bool DiagramWindow::chooseButtonColour(QPushButton* button, platform::Rgb& colour)
{
    const QColor chosen = colourChooser(QColor(colour.red, colour.green, colour.blue));
    if (!chosen.isValid())
        return false;
    colour = platform::Rgb{chosen.red(), chosen.green(), chosen.blue()};
    OptionGrid::paint(button, colour);
    return true;
}

QPushButton* DiagramWindow::makeFontButton(QWidget* parent, const std::string& family)
{
    auto* button = new QPushButton(QStringLiteral("Fonte"), parent);
    button->setFont(QFont(QString::fromStdString(family), kFontButtonPoints));
    return button;
}

// Only the file's name part is shown. For example, prefix "Diagramme (" with file "/data/a.vsq"
// gives "Diagramme (a.vsq)".
void DiagramWindow::setFileTitle(const QString& prefix, const QString& untitled)
{
    const std::string& file = m_session.document.fileName;
    setWindowTitle(file.empty() ? untitled
                                : prefix + QFileInfo(QString::fromStdString(file)).fileName() +
                                      QStringLiteral(")"));
}

// A second call for the same control replaces its first text number. The filter delivers the
// control's Enter events to eventFilter, which calls showHelp.
void DiagramWindow::setControlHelp(QWidget* control, int first)
{
    m_controlHelp[control] = first;
    control->installEventFilter(this);
}

// Shows texts first, first + 1 and first + 2. For example, first 500 fills the lines with texts
// 500, 501 and 502. Unchanged lines are not set again, so moving between controls that share help
// leaves the labels alone.
void DiagramWindow::showHelp(int first)
{
    for (int i = 0; i < 3; ++i) {
        const QString text = m_texts.text(first + i);
        QLabel* line = m_help[static_cast<size_t>(i)];
        if (line->text() != text)
            line->setText(text);
    }
}

// The frame has no tools of its own; diagrams with tools override this.
Qt::CursorShape DiagramWindow::toolCursor() const
{
    return Qt::ArrowCursor;
}

// The scroll bars are read before the redraw, so rebuild can put them back where the user left
// them at "Valider".
void DiagramWindow::validate()
{
    if (m_keepsScroll)
        m_validatedScroll = QPoint(m_scroll->horizontalScrollBar()->value(),
                                   m_scroll->verticalScrollBar()->value());
    redraw();
}

// The ordinary screen drawing, in output mode 'E'.
void DiagramWindow::redraw()
{
    rebuild('E');
}

// The size is copied once, so the image, its widget size and drawOn all use the same numbers. The
// wait cursor covers only the rendering.
void DiagramWindow::rebuild(char mode)
{
    const diagrams::DrawingSize size = drawingSize();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_image = platform::renderImage(size.width, size.height, [&](platform::Canvas& canvas) {
        drawOn(canvas, mode, size.height, size.width);
    });
    QApplication::restoreOverrideCursor();
    // The area takes the image's exact size, so the scroll range follows the zoom. The remembered
    // scroll position is applied after this resize, because the range it must fit depends on the
    // new size.
    m_area->setFixedSize(m_image.size());
    m_area->setCursor(toolCursor());
    if (m_keepsScroll && m_validatedScroll) {
        m_scroll->horizontalScrollBar()->setValue(m_validatedScroll->x());
        m_scroll->verticalScrollBar()->setValue(m_validatedScroll->y());
    }
    // The picked sample panel is hidden, since it may not match the new drawing.
    m_information->hide();
    m_area->update();
}

// Repaints the current image without drawing it again, for marks a diagram has drawn into
// screenImage().
void DiagramWindow::refreshImage()
{
    m_area->update();
}

// zoomedIn gives no value at the zoom limit; the size is then left unchanged and the user gets a
// beep. A successful step changes the size shared by every window.
bool DiagramWindow::zoomIn()
{
    const auto bigger = diagrams::zoomedIn(drawingSize());
    if (!bigger) {
        QApplication::beep();
        emit zoomRefused();
        return false;
    }
    drawingSize() = *bigger;
    redraw();
    return true;
}

bool DiagramWindow::zoomOut()
{
    const auto smaller = diagrams::zoomedOut(drawingSize());
    if (!smaller) {
        QApplication::beep();
        emit zoomRefused();
        return false;
    }
    drawingSize() = *smaller;
    redraw();
    return true;
}

// By default no press goes to a tool, so the left button always drags the drawing.
bool DiagramWindow::leftPressedOnDrawing(QPoint, Qt::KeyboardModifiers)
{
    return false;
}

void DiagramWindow::movedOnDrawing(QPoint, Qt::MouseButtons) {}

void DiagramWindow::releasedOnDrawing(QPoint, Qt::MouseButton) {}

void DiagramWindow::resetTools() {}

// Any drag in progress is ended and the tools reset before the table is asked for, so the window
// is idle when shown again.
void DiagramWindow::backToTable()
{
    m_dragging = false;
    resetTools();
    m_area->setCursor(toolCursor());
    emit tableRequested();
}

// One dialog is created on first use and reused after that. It draws through this window's drawOn
// with its own mode, height and width, and the requested mode, 'F' or 'C', is passed straight on.
void DiagramWindow::openExport(char mode)
{
    if (!m_export) {
        m_export = new ImageExportDialog(m_session, m_texts, this);
        // The export drew the diagram at its own size: the screen's points are drawn again.
        connect(m_export, &ImageExportDialog::pictureDrawn, this, [this] { redraw(); });
    }
    m_export->openFor([this](platform::Canvas& canvas, char drawMode, int height,
                             int width) { drawOn(canvas, drawMode, height, width); },
                      mode, exportWidthBase());
}

int DiagramWindow::exportWidthBase() const
{
    return diagrams::kSquareWidthBase;
}

// The shared size is set to the print layout only long enough to render the preview, and is
// restored before any dialog opens. A cancelled print therefore never leaves drawingSize() at the
// print size, and the final redraw brings the screen drawing back.
bool DiagramWindow::print()
{
    m_status->clear();
    // While the printer and the page are chosen, the screen shows the page: the drawing on an
    // A4 portrait of 420 x 594 pixels with the print margin.
    const diagrams::DrawingSize held = drawingSize();
    drawingSize() = diagrams::kPrintLayoutSize;
    rebuild('P');
    drawingSize() = held;
    const bool printed = printPage();
    redraw(); // the drawing again at the screen's size
    return printed;
}

// In PDF mode the page is written to target + ".~tmp" and renamed over the target only once the
// painter ends, so a failed write never leaves a partial file under the chosen name.
bool DiagramWindow::printPage()
{
    QPrinter printer(QPrinter::HighResolution);
    QString target; // the PDF file when there is no printer
    if (printerCount() == 0) {
        // No printer installed: the page goes to a PDF file rather than nowhere.
        const QString chosen = choosePdfFile(
            m_texts.text(1237), QString::fromStdString(m_session.settings.lastImageDirectory),
            QStringLiteral("PDF (*.pdf)"));
        if (chosen.isEmpty())
            return false;
        target = ImageExportDialog::withExtension(chosen, QStringLiteral(".pdf"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Written beside the target and renamed over it once whole.
        printer.setOutputFileName(target + QStringLiteral(".~tmp"));
    } else {
        if (!choosePrinter(printer))
            return false;
        const MessageDialog::Question question(QStringLiteral("Vasquels"),
                                               m_texts.text(350) + QStringLiteral("\n\n") +
                                                   printer.printerName(),
                                               QStringLiteral("ON"));
        if (MessageDialog::askOnce(m_texts, this, question) != engine::Answer::Yes)
            return false;
    }
    QPainter painter;
    // When the painter cannot start, the status names the folder of the PDF target or, for a
    // printer, the folder of the printer's output file name.
    if (!painter.begin(&printer)) {
        const QString folder =
            QFileInfo(target.isEmpty() ? printer.outputFileName() : target).absolutePath();
        m_status->setText(m_texts.text(979) + QStringLiteral(" : ") + folder);
        return false;
    }
    // The page is drawn at the printer's full size in device pixels, not at the screen drawing
    // size.
    const int width = printer.width();   // device pixels
    const int height = printer.height(); // device pixels
    {
        platform::PainterCanvas canvas(painter, width, height);
        drawOn(canvas, 'P', height, width);
    }
    const bool ended = painter.end();
    // An empty target means a real printer was used: there is no file to rename, and the result of
    // end() is the result of the print.
    if (target.isEmpty())
        return ended;
    // The error_code overloads report failure in `error` instead of throwing; rename replaces any
    // existing file at the target.
    std::error_code error;
    const std::filesystem::path temporary = printer.outputFileName().toStdString();
    if (ended)
        std::filesystem::rename(temporary, target.toStdString(), error);
    // When the end or the rename fails, the temporary file is removed and the status names the
    // target's folder.
    if (!ended || error) {
        std::filesystem::remove(temporary, error);
        m_status->setText(m_texts.text(979) + QStringLiteral(" : ") +
                          QFileInfo(target).absolutePath());
        return false;
    }
    // On success the folder is remembered both in the session settings and in the stored
    // parameters; the result of the parameter write is ignored.
    m_status->setText(m_texts.text(1238) + QLatin1Char(' ') + target);
    m_session.settings.lastImageDirectory = QFileInfo(target).absolutePath().toStdString();
    (void)m_session.parameters.set(io::settings_key::kLastImageDirectory,
                                   m_session.settings.lastImageDirectory);
    return true;
}

void DiagramWindow::pressedOnDrawing(QPoint, Qt::MouseButton) {}

// The checks run in order. An Enter event shows help and then carries on to the other checks. A
// viewport resize moves the information panel and returns false, so the viewport still handles the
// resize. A wheel turn is taken only while wheelZooms exists and returns true. Every press, move
// and release on the drawing area is consumed.
bool DiagramWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        if (const auto help = m_controlHelp.find(watched); help != m_controlHelp.end())
            showHelp(help->second);
    }
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        // The information panel keeps its place from the box's lower right corner.
        const QSize box = m_scroll->viewport()->size();
        // The panel keeps its place from the lower right corner and is clamped at 0. For example,
        // a 800 x 600 box puts it at (500, 560), and a box 250 pixels wide puts it at x 0.
        m_information->move(std::max(0, box.width() - kInformationRight),
                            std::max(0, box.height() - kInformationBottom));
        return false;
    }
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel && wheelZooms &&
        wheelZooms()) {
        // Wheel down zooms in, wheel up zooms out.
        const int turn = static_cast<QWheelEvent*>(event)->angleDelta().y();
        // A turn of 0, as from a horizontal wheel, zooms neither way but is still consumed.
        if (turn < 0)
            zoomIn();
        else if (turn > 0)
            zoomOut();
        return true;
    }
    if (watched != m_area)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The press point becomes the starting point, so the first drag move is measured from it.
        m_last = mouse->globalPosition().toPoint();
        // The left press is offered to the diagram's tool first; only a refused press starts a
        // drag. Other buttons go to pressedOnDrawing.
        if (mouse->button() == Qt::LeftButton &&
            leftPressedOnDrawing(mouse->position().toPoint(), mouse->modifiers())) {
            m_toolHeld = true;
        } else if (mouse->button() == Qt::LeftButton) {
            m_dragging = true;
            m_area->setCursor(Qt::PointingHandCursor);
        } else {
            pressedOnDrawing(mouse->position().toPoint(), mouse->button());
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int width = drawingSize().width; // pixels
        const QPoint at = mouse->position().toPoint();
        // Both coordinates are converted with the drawing's width as the scale.
        m_pointer->setText(QString::number(diagrams::toThousandths(at.x(), width)) +
                           QLatin1Char(' ') +
                           QString::number(diagrams::toThousandths(at.y(), width)));
        const QPoint now = mouse->globalPosition().toPoint();
        // A width of 0 would make the division below fail, so no scrolling happens then.
        if (m_dragging && now != m_last && width > 0) {
            // The drawing follows the hand at two thirds of its move, taken in thousandths.
            const QPoint moved = now - m_last; // pixels
            QScrollBar* horizontal = m_scroll->horizontalScrollBar();
            QScrollBar* vertical = m_scroll->verticalScrollBar();
            // Integer arithmetic, from left to right. For example, width 900 and a 30-pixel move
            // give 30 * 1000 / 900 = 33, then 33 * 2 / 3 = 22, so the scroll value falls by 22.
            // The scroll value drops as the hand moves right, so the drawing follows the hand.
            horizontal->setValue(horizontal->value() - moved.x() * 1000 / width * 2 / 3);
            vertical->setValue(vertical->value() - moved.y() * 1000 / width * 2 / 3);
        }
        m_last = now;
        // Called on every move, whether the drawing is being dragged or a tool is held.
        movedOnDrawing(at, mouse->buttons());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A left release ends whichever of tool or drag the press began. Releases of other buttons
        // are consumed with no action.
        if (mouse->button() == Qt::LeftButton && m_toolHeld) {
            m_toolHeld = false;
            releasedOnDrawing(mouse->position().toPoint(), mouse->button());
        } else if (mouse->button() == Qt::LeftButton) {
            m_dragging = false;
            m_area->setCursor(toolCursor());
        }
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// Alt with an arrow scrolls by kArrowStep pixels; Alt with any other key falls through to the
// plain key handling below.
void DiagramWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::AltModifier) {
        QScrollBar* horizontal = m_scroll->horizontalScrollBar();
        QScrollBar* vertical = m_scroll->verticalScrollBar();
        switch (event->key()) {
        case Qt::Key_Left:
            horizontal->setValue(horizontal->value() - kArrowStep);
            return;
        case Qt::Key_Right:
            horizontal->setValue(horizontal->value() + kArrowStep);
            return;
        case Qt::Key_Up:
            vertical->setValue(vertical->value() - kArrowStep);
            return;
        case Qt::Key_Down:
            vertical->setValue(vertical->value() + kArrowStep);
            return;
        default:
            break;
        }
    }
    switch (event->key()) {
    case Qt::Key_F4:
        validate();
        return;
    case Qt::Key_PageDown:
        zoomIn();
        return;
    case Qt::Key_PageUp:
        zoomOut();
        return;
    case Qt::Key_Escape:
        backToTable();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// Accepting hides the window after the table is requested; it can be shown again later.
void DiagramWindow::closeEvent(QCloseEvent* event)
{
    // Closing gives the table back, as "Tableau" does.
    emit tableRequested();
    event->accept();
}

// Only the first show places the window, so later shows keep whatever geometry the user gave it.
// For example, an available area of 1920 x 1040 at (0, 0) gives a 1920 x 1020 window.
void DiagramWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // The whole screen but 20 pixels of its height, from its top left corner.
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        setGeometry(area.left(), area.top(), area.width(), area.height() - 20);
    }
}

} // namespace vsq::app
