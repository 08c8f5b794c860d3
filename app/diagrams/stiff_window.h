// The Stiff window: the options of the Stiff diagram beside its drawing; every change of an
// option redraws it. The drawing takes the shape of the chosen format.
#pragma once

#include "diagram_window.h"

#include "diagrams/stiff/graph_paper.h"
#include "diagrams/stiff/stiff_diagram.h"

#include <QColor>

#include <array>
#include <functional>
#include <memory>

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

class StiffWindow : public DiagramWindow {
    Q_OBJECT
public:
    StiffWindow(AppSession& session, InterfaceTexts& texts, QWidget* parent = nullptr);
    ~StiffWindow() override;

    diagrams::StiffDiagram& diagram() { return *m_diagram; }
    // " S t i f f   (" + the data file's name + ")".
    void refreshTitle();
    // The data file's settings (title, colours) into the panel; the format's drawing size.
    void refreshFromDocument();
    void readOptions();
    // "Zoom tout": the scale from the largest value read, then a redraw; false when there is
    // no value to take it from.
    bool zoomAll();
    // A right click on colour panel 1 to 4: the colour chooser, then the document's colour.
    bool chooseColour(int panel);

    QLineEdit* maxField() const { return m_max; }
    QLineEdit* stepField() const { return m_step; }
    QLabel* readValue() const { return m_read; }
    QPushButton* zoomAllButton() const { return m_zoomAll; }
    QCheckBox* titleBox() const { return m_title; }
    QLineEdit* titleField() const { return m_titleText; }
    QCheckBox* compactBox() const { return m_compact; }
    QCheckBox* transparentBox() const { return m_transparent; }
    QCheckBox* polygonsOnlyBox() const { return m_polygonsOnly; }
    QButtonGroup* colourChoice() const { return m_colour; }
    QButtonGroup* formatChoice() const { return m_format; }
    QComboBox* legendChoice() const { return m_legend; }
    QPushButton* colourPanel(int panel) const { return m_panels[static_cast<size_t>(panel - 1)]; }
    // "Grilles": shows or hides the graph-paper panel; while it is shown the drawing is the
    // graph paper it describes.
    QPushButton* gridsButton() const { return m_grids; }
    QWidget* paperPanel() const { return m_paperPanel; }
    QButtonGroup* paperChoice() const { return m_paperType; }
    const diagrams::GraphPaperOptions& paper() const { return m_paper; }

protected:
    void drawOn(platform::Canvas& canvas, char mode, int height, int width) override;
    void resetTools() override;
    int exportWidthBase() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildOptions();
    QWidget* buildPaperPanel(QWidget* parent);
    // The format's drawing: "carré" W0 x W0, "A4 " W0 x 210 / 297 wide.
    void applyFormat();
    void paintPanels();

    AppSession& m_session;
    std::unique_ptr<diagrams::StiffDiagram> m_diagram;
    QLineEdit* m_max = nullptr;
    QLineEdit* m_step = nullptr;
    QLabel* m_read = nullptr;
    QSpinBox* m_pitch = nullptr;
    QPushButton* m_zoomAll = nullptr;
    QCheckBox* m_title = nullptr;
    QLineEdit* m_titleText = nullptr;
    QSpinBox* m_titleSize = nullptr;
    QCheckBox* m_titleBold = nullptr;
    QButtonGroup* m_placement = nullptr;
    QCheckBox* m_name = nullptr;
    QComboBox* m_legend = nullptr;
    QSpinBox* m_nameSize = nullptr;
    QSpinBox* m_ionTextSize = nullptr;
    std::array<QPushButton*, 4> m_panels{};
    QButtonGroup* m_colour = nullptr;
    QCheckBox* m_transparent = nullptr;
    QCheckBox* m_polygonsOnly = nullptr;
    QCheckBox* m_compact = nullptr;
    QSpinBox* m_compactWidth = nullptr;
    QSpinBox* m_nameSpacing = nullptr;
    QSpinBox* m_firstColumnMost = nullptr;
    QButtonGroup* m_format = nullptr;
    QPushButton* m_font = nullptr;
    QPushButton* m_grids = nullptr;
    QWidget* m_paperPanel = nullptr;
    QButtonGroup* m_paperType = nullptr;
    QSpinBox* m_paperWidth = nullptr;
    QSpinBox* m_paperSpacing = nullptr;
    QSpinBox* m_paperMultiple = nullptr;
    QSpinBox* m_paperDivisor = nullptr;
    QPushButton* m_paperColour = nullptr;
    QPushButton* m_paperBold = nullptr;
    diagrams::GraphPaperOptions m_paper;
};

} // namespace vsq::app
