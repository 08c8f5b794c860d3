// The Riverside / Wilcox window ("Graph_divers"): the options panel of the irrigation diagrams
// beside the drawing; every change of an option redraws it. A right click picks an analysis,
// "Affectation par lot" paints a batch of them, and the legend is dragged into place.
#pragma once

#include "diagram_window.h"
#include "point_picking.h"

#include "diagrams/irrigation/irrigation_diagram.h"

#include <QPoint>
#include <QRgb>

#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vsq::app {

struct AppSession;
class GroupStyleGrid;

// What a left drag on the drawing does.
enum class IrrigationTool { Drawing, Legend, Batch };

class IrrigationWindow : public DiagramWindow {
    Q_OBJECT
public:
    IrrigationWindow(AppSession& session, InterfaceTexts& texts, QWidget* parent = nullptr);
    ~IrrigationWindow() override;

    diagrams::IrrigationDiagram& diagram() { return *m_diagram; }
    // " Graph_divers (" + the data file's name + ")".
    void refreshTitle();
    // A data file was read: this window's style flags from the XY styles, the grid, the title.
    void refreshFromDocument();
    // The options panel's controls into the diagram's options.
    void readOptions();

    // "Titre 2": "Riverside", "Wilcox log", "Wilcox" (ids in that order). Choosing one sets the
    // sodium measure as the variant wants it and shows the quality table for Wilcox only.
    QButtonGroup* variantChoice() const { return m_variant; }
    void chooseVariant(diagrams::IrrigationVariant variant);
    // "[meq/L]": SAR, Na %, ESP (ids in that order); SAR falls back to Na % on Wilcox.
    QButtonGroup* measureChoice() const { return m_measure; }
    QButtonGroup* conductivityChoice() const { return m_conductivity; }
    QButtonGroup* colourChoice() const { return m_colour; }
    QCheckBox* legendBox() const { return m_legend; }
    QCheckBox* gridBox() const { return m_grid; }
    QComboBox* labelChoice() const { return m_labels; }
    QTableWidget* qualityTable() const { return m_qualities; }
    QCheckBox* qualityNamesBox() const { return m_qualityNames; }
    QPushButton* classLineColourButton() const { return m_classLineColour; }
    QPushButton* textColourButton() const { return m_textColour; }
    QPushButton* fontButton() const { return m_font; }
    // "Options...": shows or hides the group style grid.
    QPushButton* groupOptionsButton() const { return m_groupOptions; }
    GroupStyleGrid* styleGrid() const { return m_styleGrid; }

    // The tools: "Déplacement du dessin", "Déplacement de la légende", "Affectation par lot",
    // ids in IrrigationTool order.
    QButtonGroup* toolChoice() const { return m_tools; }
    IrrigationTool tool() const;

    // The right button: the analysis drawn nearest to `at` (image pixels, any distance) is
    // picked; the table selects it, the sample information panel shows it, and the group window
    // opens on it. False when nothing is drawn.
    bool pick(QPoint at);
    int pickedRow() const { return m_pickedRow; }
    // The analyses drawn under the batch colour on the screen image.
    std::vector<int> batchRows() const;

    // Set by the main window: selects an analysis row in the table; opens the group window on
    // an analysis (origin "R", form "Riverside"), or in batch mode on the rows painted over.
    std::function<void(int row)> selectAnalysis;
    std::function<void(int row)> openGroupWindow;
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

private:
    QWidget* buildOptions();
    QWidget* buildQualityTable(QWidget* parent);
    QWidget* buildTools(QWidget* parent);
    QWidget* buildStyleGrid(QWidget* parent);
    // The measure radios and the quality table as the variant wants them.
    void showVariantRules();
    void stylesEdited();
    void paintBatchDot(QPoint at);
    bool chooseColour(QPushButton* button, platform::Rgb& colour);

    AppSession& m_session;
    std::unique_ptr<diagrams::IrrigationDiagram> m_diagram;
    QCheckBox* m_title = nullptr;
    QLineEdit* m_titleText = nullptr;
    QSpinBox* m_titleSize = nullptr;
    QCheckBox* m_titleBold = nullptr;
    QCheckBox* m_variantName = nullptr;
    QButtonGroup* m_variant = nullptr;
    QButtonGroup* m_measure = nullptr;
    QButtonGroup* m_conductivity = nullptr;
    QLineEdit* m_conductivityTitle = nullptr;
    QComboBox* m_labels = nullptr;
    QSpinBox* m_labelSize = nullptr;
    QSpinBox* m_labelAngle = nullptr;
    QPushButton* m_textColour = nullptr;
    QCheckBox* m_legend = nullptr;
    QSpinBox* m_lineWidth = nullptr;
    QPushButton* m_classLineColour = nullptr;
    QButtonGroup* m_colour = nullptr;
    QCheckBox* m_grid = nullptr;
    QWidget* m_qualityBox = nullptr;
    QTableWidget* m_qualities = nullptr;
    QCheckBox* m_qualityNames = nullptr;
    QPushButton* m_qualityColour = nullptr;
    QPushButton* m_font = nullptr;
    QPushButton* m_groupOptions = nullptr;
    GroupStyleGrid* m_styleGrid = nullptr;
    QButtonGroup* m_tools = nullptr;
    int m_pickedRow = 0;
    BatchBrush m_batch;
};

} // namespace vsq::app
