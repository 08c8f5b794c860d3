// The frame of every diagram window: a scrolling drawing area beside an options panel, the
// drawing size shared by all windows and its zoom, dragging the drawing, and the commands that
// redraw it or go back to the table. Each diagram draws itself through drawOn().
#pragma once

#include "diagrams/frame/drawing_size.h"

#include "platform/canvas/canvas.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

class QBoxLayout;
class QButtonGroup;
class QFont;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace vsq::app {

struct AppSession;
class ImageExportDialog;
class InterfaceTexts;

class DiagramWindow : public QWidget {
    Q_OBJECT
public:
    DiagramWindow(AppSession& session, InterfaceTexts& texts, QWidget* parent = nullptr);
    ~DiagramWindow() override;

    // The one drawing size of the program, pixels: first a square of 27/30 of the screen.
    static diagrams::DrawingSize& drawingSize();
    // The size the drawing starts at (W0, H0): 27/30 of the screen's height, square.
    static diagrams::DrawingSize referenceSize();

    // "Valider" and F4: the scroll position remembered (when the window keeps it), then redraw().
    void validate();
    // The screen image drawn again at the current size.
    void redraw();
    // "+" (Page Down) and "-" (Page Up): one zoom step and a redraw; beyond the limits a beep
    // and nothing else. False when refused.
    bool zoomIn();
    bool zoomOut();
    // "Tableau" and Esc: the window stays open behind the table.
    void backToTable();
    // "Enregistrer l'image" ('F') and "Presse papier" ('C'): the image export dialog.
    void openExport(char mode);
    // "Imprimer": the diagram on a page of the chosen printer or, with no printer installed, in
    // a PDF file. False when nothing was printed (the reason on the status line).
    bool print();

    // The screen image of the last drawing, W x H pixels.
    const QImage& image() const { return m_image; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The options panel's scroll box.
    QScrollArea* optionsScroll() const { return m_optionsScroll; }
    QWidget* drawingArea() const { return m_area; }
    // The panel of the picked analysis, hidden until a pick.
    QLabel* sampleInformation() const { return m_information; }
    // The pointer's place in thousandths ("X et Y en 1/1000"), kept hidden.
    QLabel* pointerPosition() const { return m_pointer; }
    QPushButton* validateButton() const { return m_validate; }
    QPushButton* zoomInButton() const { return m_zoomIn; }
    QPushButton* zoomOutButton() const { return m_zoomOut; }
    QPushButton* tableButton() const { return m_table; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* saveImageButton() const { return m_saveImage; }
    QPushButton* clipboardButton() const { return m_clipboard; }
    ImageExportDialog* exportDialog() const { return m_export; }
    QLabel* status() const { return m_status; }
    // The help box: three lines that tell what the control under the pointer does.
    QLabel* helpLine(int line) const { return m_help[static_cast<size_t>(line)]; }
    // Language texts first, first + 1 and first + 2 into the three lines; a line is rewritten
    // only when its text changes.
    void showHelp(int first);
    QPushButton* quitButton() const { return m_quit; }
    bool dragging() const { return m_dragging; }

    // Replaceable for tests: the colour chooser (an invalid colour cancels) and the font dialog
    // (false cancels).
    std::function<QColor(const QColor& initial)> colourChooser;
    std::function<bool(QFont& font)> fontChooser;

    // Read at each wheel turn: the main window's "Zoom par molette".
    std::function<bool()> wheelZooms;
    // Replaceable for tests: the print dialog (false cancels), the installed printers' count,
    // and the PDF file chosen when there is no printer ("" cancels).
    std::function<bool(QPrinter&)> choosePrinter;
    std::function<int()> printerCount;
    std::function<QString(const QString& title, const QString& directory, const QString& filter)>
        choosePdfFile;

signals:
    void tableRequested();
    void quitRequested();
    // A zoom refused at a limit.
    void zoomRefused();

protected:
    // Draws the whole diagram on `canvas`, `width` x `height` pixels, in output mode `mode`.
    virtual void drawOn(platform::Canvas& canvas, char mode, int height, int width) = 0;
    // A button other than the left one pressed on the drawing at `at` (image pixels).
    virtual void pressedOnDrawing(QPoint at, Qt::MouseButton button);
    // The left button pressed on the drawing (with the keyboard's modifiers): true when the
    // diagram's tool takes the press, false to drag the drawing.
    virtual bool leftPressedOnDrawing(QPoint at, Qt::KeyboardModifiers modifiers);
    // The pointer moved over the drawing, or a button taken by the diagram released.
    virtual void movedOnDrawing(QPoint at, Qt::MouseButtons buttons);
    virtual void releasedOnDrawing(QPoint at, Qt::MouseButton button);
    // "Tableau" and Esc: a diagram's tools go back to their first state.
    virtual void resetTools();
    // The options panel of the diagram, above the frame's buttons; it scrolls when the screen is
    // too small for it.
    void setOptionsPanel(QWidget* panel);
    // The pointer over `control` shows language texts first to first + 2 in the help box.
    void setControlHelp(QWidget* control, int first);
    // Each rebuilt image scrolls back to the place remembered by the last "Valider".
    void setKeepsScrollPosition(bool keeps) { m_keepsScroll = keeps; }
    // The width base of exported pictures: square unless the diagram says otherwise.
    virtual int exportWidthBase() const;
    // The drawing's cursor when no button is held (the diagram's current tool).
    virtual Qt::CursorShape toolCursor() const;
    // The screen image itself, for marks drawn over the last drawing (a picked triangle).
    QImage& screenImage() { return m_image; }
    void refreshImage();
    // "Fonte": the font dialog from `button`'s face; the chosen face goes on the button (at a
    // readable size, its name as caption) and into `family`, then the diagram is redrawn. False
    // when cancelled.
    bool chooseFont(QPushButton* button, std::string& family);
    // A colour button: the chooser from `colour`, then the chosen colour into `colour` and on
    // the button. False when cancelled.
    bool chooseButtonColour(QPushButton* button, platform::Rgb& colour);
    // The drawing tools: a radio button per caption added to `layout` (ids 0, 1 ..., the first
    // checked), each choice setting the drawing's cursor; `after` runs after each button is
    // added (for a control of the diagram's own beside it).
    QButtonGroup* makeToolChoice(QWidget* parent, QBoxLayout* layout, const QStringList& captions,
                                 const std::function<void(int id)>& after = {});
    // The "Fonte" button of a diagram whose face is `family`.
    QPushButton* makeFontButton(QWidget* parent, const std::string& family);
    // The window's title: `prefix` + the data file's name + ")", or `untitled` before any file.
    void setFileTitle(const QString& prefix, const QString& untitled);
    // The buttons' column, for a diagram's own commands.
    QVBoxLayout* commandColumn() const { return m_commands; }
    InterfaceTexts& texts() const { return m_texts; }
    AppSession& session() const { return m_session; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class DrawingArea;
    // The screen image drawn in output mode `mode` at the current size.
    void rebuild(char mode);
    // The page on the chosen printer, or in a PDF file when none is installed.
    bool printPage();

    AppSession& m_session;
    InterfaceTexts& m_texts;
    QImage m_image;
    ImageExportDialog* m_export = nullptr;
    QLabel* m_status = nullptr;
    std::array<QLabel*, 3> m_help{};
    std::unordered_map<const QObject*, int> m_controlHelp; // control -> its first help text
    QScrollArea* m_optionsScroll = nullptr;
    bool m_keepsScroll = false;
    std::optional<QPoint> m_validatedScroll; // scroll bar values at the last "Valider"
    QPushButton* m_print = nullptr;
    QPushButton* m_saveImage = nullptr;
    QPushButton* m_clipboard = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_area = nullptr; // a DrawingArea
    QLabel* m_information = nullptr;
    QLabel* m_pointer = nullptr;
    QVBoxLayout* m_side = nullptr;
    QVBoxLayout* m_commands = nullptr;
    QPushButton* m_validate = nullptr;
    QPushButton* m_zoomIn = nullptr;
    QPushButton* m_zoomOut = nullptr;
    QPushButton* m_table = nullptr;
    QPushButton* m_quit = nullptr;
    bool m_dragging = false;
    bool m_toolHeld = false; // the left button went to the diagram's tool
    bool m_placed = false;
    QPoint m_last; // global pixels of the last mouse move
};

} // namespace vsq::app
