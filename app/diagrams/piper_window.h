// The Piper window: the options panel of the Piper diagram beside its drawing; every change of
// an option redraws it.
#pragma once

#include "diagram_window.h"

#include "diagrams/piper/piper_diagram.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFont;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vsq::app {

struct AppSession;

class PiperWindow : public DiagramWindow {
    Q_OBJECT
public:
    PiperWindow(AppSession& session, InterfaceTexts& texts, QWidget* parent = nullptr);
    ~PiperWindow() override;

    diagrams::PiperDiagram& diagram() { return *m_diagram; }
    // " P i p e r  (" + the data file's name + ")".
    void refreshTitle();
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
    // "Fonte": the font dialog, then the chosen face on the button and in the drawing.
    void chooseFont();
    // Replaceable for tests: the font dialog (false cancels).
    std::function<bool(QFont& font)> fontChooser;

    // The right button on the drawing: the analysis whose point (cation, anion or diamond) lies
    // nearest to `at` (image pixels) is picked; its row in the table is selected, the sample
    // information panel shows it, in "Global" a triangle joins its three points, and the group
    // window opens on it. False when no point lies near enough.
    bool pick(QPoint at);
    // The last pick: the analysis row (0 for none) and its point's letter ('C', 'A', 'B').
    int pickedRow() const { return m_pickedRow; }
    char pickedLetter() const { return m_pickedLetter; }

    // Set by the main window: selects an analysis row in the table; opens the group window on
    // an analysis for one of its points ('C', 'A', 'B').
    std::function<void(int row)> selectAnalysis;
    std::function<void(int row, char letter)> openGroupWindow;

protected:
    void drawOn(platform::Canvas& canvas, char mode, int height, int width) override;
    void pressedOnDrawing(QPoint at, Qt::MouseButton button) override;

private:
    QWidget* buildOptions();
    QSpinBox* sizeField(QWidget* parent, int value, int maximum);

    AppSession& m_session;
    std::unique_ptr<diagrams::PiperDiagram> m_diagram;
    QButtonGroup* m_view = nullptr;
    QComboBox* m_cations = nullptr;
    QComboBox* m_anions = nullptr;
    QCheckBox* m_withoutNitrate = nullptr;
    QCheckBox* m_title = nullptr;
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
    int m_pickedRow = 0;
    char m_pickedLetter = 'C';
};

} // namespace vsq::app
