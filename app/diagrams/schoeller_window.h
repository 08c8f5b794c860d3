// The Schoeller-Berkaloff window: the options and the slot table of the diagram beside its
// drawing; every change of an option redraws it.
#pragma once

#include "diagram_window.h"

#include "diagrams/schoeller/schoeller_diagram.h"

#include <QColor>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFont;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableView;

namespace vsq::app {

struct AppSession;
class TextGridModel;

class SchoellerWindow : public DiagramWindow {
    Q_OBJECT
public:
    SchoellerWindow(AppSession& session, InterfaceTexts& texts, QWidget* parent = nullptr);
    ~SchoellerWindow() override;

    diagrams::SchoellerDiagram& diagram() { return *m_diagram; }
    // " Schoeller-Berkaloff  (" + the data file's name + ")".
    void refreshTitle();
    // The data file's settings (title, slot table) into the panel, and the title.
    void refreshFromDocument();
    // The options panel's controls into the diagram's options.
    void readOptions();

    QLineEdit* maxField() const { return m_max; }
    QLineEdit* minField() const { return m_min; }
    // "Max." and "Min." "valeurs lues": the meq/L sums plotted at the last drawing.
    QLabel* readMax() const { return m_readMax; }
    QLabel* readMin() const { return m_readMin; }
    QCheckBox* emptyCellBox() const { return m_emptyCell; }
    QLineEdit* emptyCellValue() const { return m_emptyValue; }
    QCheckBox* titleBox() const { return m_title; }
    QLineEdit* titleField() const { return m_titleText; }
    QCheckBox* nameBox() const { return m_name; }
    QComboBox* legendChoice() const { return m_legend; }
    QCheckBox* styledBox() const { return m_styled; }
    QButtonGroup* colourChoice() const { return m_colour; }
    QPushButton* fontButton() const { return m_font; }
    QTableView* slotTable() const { return m_slots; }
    // "Style Tirets": the styles 1 to 14 drawn as samples, shown by a right click on a
    // "style tirets" cell.
    QListWidget* styleChooser() const { return m_styles; }

    // The right button on the drawing: the slot of the legend row or of the nearest point is
    // picked; the sample information panel shows its analysis, its line is retraced in XOR and
    // its row selected in the table. False when nothing was picked.
    bool pick(QPoint at);
    int pickedSlot() const { return m_pickedSlot; }

    // A right click on a slot's colour cell: the colour chooser, then the slot's colour.
    bool chooseSlotColour(int slot);
    // F9 on the slot table cell (slot, column) after the question; false when not copied.
    bool copySlotCellDown(int slot, int column);

    // Replaceable for tests: the F9 question (false: No).
    std::function<bool(const QString& question)> confirmCopy;
    // Set by the main window: selects an analysis row in the table.
    std::function<void(int row)> selectAnalysis;

protected:
    void drawOn(platform::Canvas& canvas, char mode, int height, int width) override;
    void pressedOnDrawing(QPoint at, Qt::MouseButton button) override;
    void resetTools() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildOptions();
    QWidget* buildSlotTable(QWidget* parent);
    // The slots' analysis rows into the "n" column of the slot table, after a drawing.
    void showSlotRows();

    AppSession& m_session;
    std::unique_ptr<diagrams::SchoellerDiagram> m_diagram;
    QLineEdit* m_max = nullptr;
    QLineEdit* m_min = nullptr;
    QLabel* m_readMax = nullptr;
    QLabel* m_readMin = nullptr;
    QCheckBox* m_emptyCell = nullptr;
    QLineEdit* m_emptyValue = nullptr;
    QCheckBox* m_title = nullptr;
    QLineEdit* m_titleText = nullptr;
    QCheckBox* m_name = nullptr;
    QSpinBox* m_legendSize = nullptr;
    QCheckBox* m_bold = nullptr;
    QComboBox* m_legend = nullptr;
    QCheckBox* m_styled = nullptr;
    QSpinBox* m_spacing = nullptr;
    QButtonGroup* m_colour = nullptr;
    QPushButton* m_font = nullptr;
    TextGridModel* m_slotModel = nullptr;
    QTableView* m_slots = nullptr;
    QListWidget* m_styles = nullptr;
    int m_pickedSlot = 0;
};

} // namespace vsq::app
