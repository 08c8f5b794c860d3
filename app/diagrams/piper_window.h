// The Piper window: the options panel of the Piper diagram beside its drawing; every change of
// an option redraws it.
#pragma once

#include "diagram_window.h"
#include "point_picking.h"

#include "diagrams/piper/piper_diagram.h"

#include <QPoint>
#include <QColor>
#include <QRgb>

#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFont;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vsq::app {

struct AppSession;
class GroupStyleGrid;

// What a left drag on the drawing does.
enum class PiperTool { Drawing, Legend, Labels, Batch };

class PiperWindow : public DiagramWindow {
    Q_OBJECT
public:
    PiperWindow(AppSession& session, InterfaceTexts& texts, QWidget* parent = nullptr);
    ~PiperWindow() override;

    diagrams::PiperDiagram& diagram() { return *m_diagram; }
    // " P i p e r  (" + the data file's name + ")".
    void refreshTitle();
    // The settings that the data file keeps (the second title) into the panel, and the title.
    void refreshFromDocument();
    QLineEdit* secondTitleField() const { return m_secondTitleText; }
    // The title of the chosen view ("Global", "Cations" or "Anions"), kept in the document.
    QLineEdit* titleField() const { return m_titleText; }
    // The options panel's controls into the diagram's options.
    void readOptions();

    QButtonGroup* viewChoice() const { return m_view; }
    QComboBox* cationChoice() const { return m_cations; }
    QComboBox* anionChoice() const { return m_anions; }
    QCheckBox* withoutNitrate() const { return m_withoutNitrate; }
    QButtonGroup* colourChoice() const { return m_colour; }
    QCheckBox* legendBox() const { return m_legend; }
    QComboBox* labelChoice() const { return m_labels; }
    QCheckBox* circlesBox() const { return m_circles; }
    QPushButton* fontButton() const { return m_font; }
    QCheckBox* labelColourBox() const { return m_labelColourOn; }
    QPushButton* labelColourButton() const { return m_labelColour; }
    QPushButton* circleColourButton() const { return m_circleColour; }
    // "Options de formes et de couleurs des groupes": shows or hides the group style grid.
    QPushButton* groupOptionsButton() const { return m_groupOptions; }
    GroupStyleGrid* styleGrid() const { return m_styleGrid; }
    // "Fonte": the font dialog, then the chosen face on the button and in the drawing.
    void chooseFont();

    // The right button on the drawing: the analysis whose point (cation, anion or diamond) lies
    // nearest to `at` (image pixels) is picked; its row in the table is selected, the sample
    // information panel shows it, in "Global" a triangle joins its three points, and the group
    // window opens on it. False when no point lies near enough.
    bool pick(QPoint at);
    // The last pick: the analysis row (0 for none) and its point's letter ('C', 'A', 'B').
    int pickedRow() const { return m_pickedRow; }
    char pickedLetter() const { return m_pickedLetter; }

    // The tools: "Déplacement du dessin", "Déplacement de la légende", "Déplacement des
    // étiquettes" and "Affectation par lot", ids in PiperTool order; the second "Déplacement des
    // étiquettes" button puts the moved labels back.
    QButtonGroup* toolChoice() const { return m_tools; }
    PiperTool tool() const;
    QPushButton* resetLabelsButton() const { return m_resetLabels; }
    // After the question (language text 752), every moved label goes back beside its point.
    void resetLabels();
    // Replaceable for tests: the label reset question (false: No).
    std::function<bool()> confirmLabelReset;
    // The analyses that the batch colour covers on the screen image: any of the three points
    // of an analysis under a pixel of that colour puts it in the batch.
    std::vector<int> batchRows() const;
    // The batch colour, read back from the image after each dot.
    QRgb batchColour() const { return m_batch.colour(); }

    // Set by the main window: selects an analysis row in the table; opens the group window on
    // an analysis for one of its points ('C', 'A', 'B').
    std::function<void(int row)> selectAnalysis;
    std::function<void(int row, char letter)> openGroupWindow;
    // Opens the group window in batch mode on the rows painted over.
    std::function<void(const std::vector<int>& rows)> openBatchGroupWindow;

signals:
    // The style grid changed a style or a group colour; the XY styles and the legend texts
    // already follow it.
    void groupStylesChanged();

protected:
    void drawOn(platform::Canvas& canvas, char mode, int height, int width) override;
    void pressedOnDrawing(QPoint at, Qt::MouseButton button) override;
    bool leftPressedOnDrawing(QPoint at, Qt::KeyboardModifiers modifiers) override;
    void movedOnDrawing(QPoint at, Qt::MouseButtons buttons) override;
    void releasedOnDrawing(QPoint at, Qt::MouseButton button) override;
    void resetTools() override;
    Qt::CursorShape toolCursor() const override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildOptions();
    QWidget* buildTools(QWidget* parent);
    // A dot of the batch colour at `at`, image pixels.
    void paintBatchDot(QPoint at);
    // The nearest point whose label lies within reach of `at` (image pixels); none: nullptr.
    const diagrams::PiperPoint* nearestLabel(QPoint at) const;
    // Stores the label of (row, letter) as moved to `to`, thousandths.
    void moveLabel(int row, char letter, platform::Point point, platform::Point to);
    QSpinBox* sizeField(QWidget* parent, int value, int maximum);
    QWidget* buildStyleGrid(QWidget* parent);
    // The chosen view's title from the document into the title field.
    void showViewTitle();
    // A triangle or view choice changed: the titles follow it, then the drawing.
    void choicesChanged();
    // The style grid's edits into the XY styles and the legend.
    void stylesEdited();

    AppSession& m_session;
    std::unique_ptr<diagrams::PiperDiagram> m_diagram;
    QButtonGroup* m_view = nullptr;
    QComboBox* m_cations = nullptr;
    QComboBox* m_anions = nullptr;
    QCheckBox* m_withoutNitrate = nullptr;
    QCheckBox* m_title = nullptr;
    QLineEdit* m_titleText = nullptr;
    QSpinBox* m_titleSize = nullptr;
    QCheckBox* m_titleBold = nullptr;
    QCheckBox* m_secondTitle = nullptr;
    QLineEdit* m_secondTitleText = nullptr;
    QCheckBox* m_legend = nullptr;
    QSpinBox* m_legendSize = nullptr;
    QButtonGroup* m_colour = nullptr;
    QSpinBox* m_ionLabelSize = nullptr;
    QSpinBox* m_scaleFigureSize = nullptr;
    QCheckBox* m_hideIonLabels = nullptr;
    QComboBox* m_labels = nullptr;
    QSpinBox* m_labelSize = nullptr;
    QSpinBox* m_labelAngle = nullptr;
    QCheckBox* m_transparentLabels = nullptr;
    QCheckBox* m_circles = nullptr;
    QLineEdit* m_tdsFactor = nullptr;
    QSpinBox* m_circleWidth = nullptr;
    QCheckBox* m_circleGroupColour = nullptr;
    QCheckBox* m_proportionalArea = nullptr;
    QCheckBox* m_waterTypesBefore = nullptr;
    QCheckBox* m_waterTypesAfter = nullptr;
    QPushButton* m_font = nullptr;
    QCheckBox* m_labelColourOn = nullptr;
    QPushButton* m_labelColour = nullptr;
    platform::Rgb m_labelRgb = diagrams::kNavy;
    QPushButton* m_circleColour = nullptr;
    QPushButton* m_groupOptions = nullptr;
    GroupStyleGrid* m_styleGrid = nullptr;
    QButtonGroup* m_tools = nullptr;
    QPushButton* m_resetLabels = nullptr;
    QLabel* m_heldLabel = nullptr; // the yellow panel of a label being moved
    int m_pickedRow = 0;
    char m_pickedLetter = 'C';
    int m_heldRow = 0; // analysis row of the label being moved, 0 for none
    char m_heldLetter = 'C';
    platform::Point m_heldPoint; // its point, pixels
    QPoint m_pressedAt;          // where it was taken, pixels
    BatchBrush m_batch;          // the left button paints the batch colour
};

} // namespace vsq::app
