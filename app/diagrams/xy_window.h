// The XY window: any column of the table against any other (and the Durov and Chadha plots),
// with its axis table, its straight lines, the regression, the meteoric line, the frequency
// curve of the X column, picking and labels; every change of an option redraws it.
#pragma once

#include "diagram_window.h"
#include "point_picking.h"

#include "diagrams/xy/xy_diagram.h"

#include <QPoint>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableView;

namespace vsq::app {

struct AppSession;
class GroupStyleGrid;
class TextGridModel;
class XyLineTable;

// What a left drag on the drawing does.
enum class XyTool { Drawing, Legend, Labels, LabelsCursor, Batch };

class XyWindow : public DiagramWindow {
    Q_OBJECT
public:
    XyWindow(AppSession& session, InterfaceTexts& texts, QWidget* parent = nullptr);
    ~XyWindow() override;

    diagrams::XyDiagram& diagram() { return *m_diagram; }
    // " Vasquels X Y (" + the data file's name + ")".
    void refreshTitle();
    // The column lists rebuilt from the table, and the data file's settings (titles, list
    // positions, axis and line tables, styles) into the panel.
    void refreshFromDocument();
    // The panel's controls into the diagram's options.
    void readOptions();

    // The main window's three ways in: "graphes binaires XY" (X "c25°C" and Y "TDS" the first
    // time), "Durov" and "Chadah" (their computed columns, both axes 0 to 100 step 10).
    void prepareXy();
    void prepareDurov();
    void prepareChadha();

    // A column chosen for an axis by its header text (the list, the pop-up list or a preset):
    // the title follows, the list position is remembered, and with fewer than 50 analyses
    // "Zoom tout" follows. False when the lists hold no such column.
    bool chooseX(const QString& header);
    bool chooseY(const QString& header);
    // "Zoom tout": both axes fitted to the values drawn.
    void zoomAll();
    // "Y/n", "X/n" and "Y/X".
    void plotYAgainstRows();
    void plotXAgainstRows();
    void plotYAgainstX();
    // "unités": 0 meq/L, 1 mg/L, 2 Fact. Conc.
    void setUnit(int unit);
    void applyPreset(diagrams::IsotopePreset preset);
    // "droite météorique mondiale " and "y = a.x + b".
    void setMeteoric(bool on);
    void setUserLine(bool on);
    // "Valider les choix" of the regression panel: the regression into row 5 and its texts.
    // False (the reason on the status line) when it is undefined.
    bool computeRegression();
    // "Calcul" of the frequency panel.
    void computeFrequencies();
    // The pop-up column list opened beside the "X" (or "Y") button; a click on item `item`
    // chooses it for that axis and sets the axis' unit label by its position.
    void togglePopupList(bool forX);
    void choosePopupItem(int item);

    // The right button on the drawing: the nearest analysis is picked, its row selected, the
    // sample information panel shows it and the group window opens on it. False without
    // points.
    bool pick(QPoint at);
    int pickedRow() const { return m_pickedRow; }
    // Shift+left and Shift+right: the ends of the free segment (and of the current line table
    // row with "Positionner la ligne courante"); Ctrl+left: a text position.
    void placeFirstEnd(QPoint at);
    void placeSecondEnd(QPoint at);
    void placeText(QPoint at);
    // The label of analysis `row` moved to `to` (thousandths), kept in the data file.
    void moveLabel(int row, platform::Point point, platform::Point to);
    std::vector<int> batchRows() const;

    QComboBox* xList() const { return m_xList; }
    QComboBox* yList() const { return m_yList; }
    QLineEdit* xTitle() const { return m_xTitle; }
    QLineEdit* yTitle() const { return m_yTitle; }
    QComboBox* xUnitLabel() const { return m_xUnit; }
    QComboBox* yUnitLabel() const { return m_yUnit; }
    QCheckBox* logBox(bool x) const { return x ? m_xLog : m_yLog; }
    QCheckBox* absBox(bool x) const { return x ? m_xAbs : m_yAbs; }
    QTableView* axisTable() const { return m_axisTable; }
    XyLineTable* lineTable() const { return m_lineTable; }
    QComboBox* unitChoice() const { return m_unit; }
    QComboBox* labelChoice() const { return m_labels; }
    QComboBox* presetChoice() const { return m_preset; }
    QCheckBox* legendBox() const { return m_legend; }
    QCheckBox* avoidMissingBox() const { return m_avoidMissing; }
    QCheckBox* userLineBox() const { return m_userLine; }
    QCheckBox* meteoricBox() const { return m_meteoric; }
    QCheckBox* regressionGroupBox() const { return m_regressionOneGroup; }
    QLineEdit* regressionGroup() const { return m_regressionGroup; }
    QCheckBox* regressionAllBox() const { return m_regressionAll; }
    QCheckBox* showRegressionBox() const { return m_showRegression; }
    QLabel* regressionCount() const { return m_regressionCount; }
    QLabel* regressionEquation() const { return m_regressionEquation; }
    QLabel* regressionR2() const { return m_regressionR2; }
    QSpinBox* classCount() const { return m_classes; }
    QLabel* frequencyResult() const { return m_frequencyResult; }
    QLabel* pointsCaption() const { return m_pointsCaption; }
    QLabel* emptyXCaption() const { return m_emptyX; }
    QLabel* emptyYCaption() const { return m_emptyY; }
    QListWidget* popupList() const { return m_popup; }
    QPushButton* regressionToggle() const { return m_regressionToggle; }
    QPushButton* frequencyToggle() const { return m_frequencyToggle; }
    QPushButton* linesToggle() const { return m_linesToggle; }
    QPushButton* groupOptionsButton() const { return m_groupOptions; }
    GroupStyleGrid* styleGrid() const { return m_styleGrid; }
    QWidget* regressionPanel() const { return m_regressionPanel; }
    QWidget* frequencyPanel() const { return m_frequencyPanel; }
    QWidget* linePanel() const { return m_linePanel; }
    QWidget* segmentPanel() const { return m_segmentPanel; }
    QCheckBox* segmentBox() const { return m_segment; }
    QCheckBox* placeTextsBox() const { return m_placeTexts; }
    QCheckBox* placeLineBox() const { return m_placeLine; }
    QButtonGroup* toolChoice() const { return m_tools; }
    XyTool tool() const;

    // Set by the main window: selects an analysis row in the table; opens the group window on
    // an analysis, or in batch mode on the rows painted over; sorts the table on a column (the
    // "Y/n", "X/n" and "Y/X" buttons); the TDS per conductivity coefficient of the
    // computation (the slope "y = a.x + b" starts from).
    std::function<void(int row)> selectAnalysis;
    std::function<void(int row)> openGroupWindow;
    std::function<void(const std::vector<int>& rows)> openBatchGroupWindow;
    std::function<void(int column)> sortTable;
    std::function<double()> tdsCoefficient;

    // Where "-> Statistiques" and Esc lead: "Stat" when the correlation window opened the
    // window (back there through `backToStatistics`, the word becoming "0"); any other word
    // goes back to the table (the word becoming "1"). A main-window opening sets "Diag_eaux"
    // unless the word is "Stat".
    void setContextWord(const QString& word) { m_contextWord = word; }
    const QString& contextWord() const { return m_contextWord; }
    std::function<void()> backToStatistics;
    void leave();

signals:
    // The style grid changed a style or a group colour; the Piper styles and the legend texts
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
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildOptions();
    QWidget* buildColumns(QWidget* parent);
    QWidget* buildMainOptions(QWidget* parent);
    QWidget* buildLinePanel(QWidget* parent);
    QWidget* buildRegressionPanel(QWidget* parent);
    QWidget* buildSegmentPanel(QWidget* parent);
    QWidget* buildFrequencyPanel(QWidget* parent);
    QWidget* buildStylePanel(QWidget* parent);
    QWidget* buildTools(QWidget* parent);
    // A panel in `colour` shown and hidden by a toggle button of the same colour.
    QPushButton* makeToggle(QWidget* parent, const QString& caption, QWidget* panel,
                            const QColor& colour);
    // The column lists filled from the table, the current choices kept when they still exist.
    void fillColumnLists();
    // The options' columns, titles and unit labels (set by a preset or a fixed plot) into the
    // lists and fields.
    void showChosenColumns();
    // The axis' title (and the diagram's) after a column choice.
    void columnChosen(bool forX);
    // Row 6 of the line table from the slope and intercept boxes, when the meteoric or user
    // line is on.
    void fillRow6();
    // The "y = a.x + b" line's text from the column names, slope, intercept (and band).
    void buildUserLineText(bool withBand);
    // The last drawing's results into the panel and the document.
    void showResults();
    // A line for the status line under the next screen drawing's own message (a command that
    // ends with a redraw would otherwise see its word wiped by it).
    void noteAfterDrawing(const QString& text);
    void stylesEdited();
    // "Zoom tout" runs on its own below this many analyses (column choices, unit changes).
    bool smallTable() const;
    // The thousandths under image pixel `at`.
    platform::Point thousandthsAt(QPoint at) const;
    const diagrams::XyPoint* nearestLabel(QPoint at) const;

    AppSession& m_session;
    std::unique_ptr<diagrams::XyDiagram> m_diagram;
    QStringList m_columns;  // the lists' items
    bool m_filling = false; // the lists are being refilled: their signals choose nothing
    int m_rememberedX = -1; // the last X and Y list positions chosen, -1 before any
    int m_rememberedY = -1;
    bool m_popupForX = true;
    QString m_note;        // said under the next drawing's message
    bool m_opened = false; // the first opening chooses "c25°C" against "TDS"
    QString m_contextWord;

    QComboBox* m_xList = nullptr;
    QComboBox* m_yList = nullptr;
    QPushButton* m_xButton = nullptr;
    QPushButton* m_yButton = nullptr;
    QLineEdit* m_xTitle = nullptr;
    QLineEdit* m_yTitle = nullptr;
    QComboBox* m_xUnit = nullptr;
    QComboBox* m_yUnit = nullptr;
    QCheckBox* m_xLog = nullptr;
    QCheckBox* m_yLog = nullptr;
    QCheckBox* m_xAbs = nullptr;
    QCheckBox* m_yAbs = nullptr;
    QListWidget* m_popup = nullptr;
    QTableView* m_axisTable = nullptr;
    TextGridModel* m_axisModel = nullptr;

    QComboBox* m_unit = nullptr;
    QLabel* m_unitCaption = nullptr;
    QComboBox* m_labels = nullptr;
    QSpinBox* m_labelSize = nullptr;
    QSpinBox* m_labelAngle = nullptr;
    QPushButton* m_labelColour = nullptr;
    QCheckBox* m_labelColourOn = nullptr;
    QCheckBox* m_title = nullptr;
    QLineEdit* m_titleText = nullptr;
    QSpinBox* m_textSize = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_legend = nullptr;
    QSpinBox* m_legendSize = nullptr;
    QCheckBox* m_legendGroupColour = nullptr;
    QPushButton* m_textColour = nullptr;
    QCheckBox* m_units = nullptr;
    QCheckBox* m_avoidMissing = nullptr;
    QSpinBox* m_axisWidth = nullptr;
    std::array<QPushButton*, 4> m_gridColours{}; // axis, ticks, tick labels, grid lines
    QCheckBox* m_histogram = nullptr;
    QCheckBox* m_join = nullptr;
    QSpinBox* m_joinWidth = nullptr;
    QCheckBox* m_rings = nullptr;
    QCheckBox* m_bisector = nullptr;
    QComboBox* m_colourMode = nullptr;
    QComboBox* m_preset = nullptr;
    QCheckBox* m_userLine = nullptr;
    QPushButton* m_font = nullptr;
    QLabel* m_pointsCaption = nullptr;
    QLabel* m_emptyX = nullptr;
    QLabel* m_emptyY = nullptr;

    // The meteoric / user line panel.
    QWidget* m_linePanel = nullptr;
    QLineEdit* m_slope = nullptr;
    QLineEdit* m_intercept = nullptr;
    QLineEdit* m_band = nullptr;
    QPushButton* m_bandColour = nullptr;
    QSpinBox* m_lineWidth = nullptr;
    QPushButton* m_lineColour = nullptr;
    QCheckBox* m_meteoric = nullptr;
    QLineEdit* m_lineText = nullptr;
    QCheckBox* m_lineTextOn = nullptr;
    QSpinBox* m_lineAngle = nullptr;

    // The regression panel.
    QWidget* m_regressionPanel = nullptr;
    QPushButton* m_regressionToggle = nullptr;
    QCheckBox* m_regressionOneGroup = nullptr;
    QLineEdit* m_regressionGroup = nullptr;
    QCheckBox* m_regressionAll = nullptr;
    QCheckBox* m_regressionTitleOn = nullptr;
    QLineEdit* m_regressionTitle = nullptr;
    QCheckBox* m_showRegression = nullptr;
    QLineEdit* m_regressionText = nullptr;
    QLabel* m_regressionCount = nullptr;
    QLabel* m_regressionPair = nullptr;
    QLabel* m_regressionEquation = nullptr;
    QLabel* m_regressionR2 = nullptr;

    // The supplementary-lines panel.
    QWidget* m_segmentPanel = nullptr;
    QPushButton* m_linesToggle = nullptr;
    XyLineTable* m_lineTable = nullptr;
    QCheckBox* m_segment = nullptr;
    QSpinBox* m_segmentAngle = nullptr;
    QSpinBox* m_segmentWidth = nullptr;
    QPushButton* m_segmentColour = nullptr;
    QLineEdit* m_segmentText = nullptr;
    QLabel* m_segmentEquation = nullptr;
    QCheckBox* m_placeTexts = nullptr;
    QCheckBox* m_placeLine = nullptr;

    // The frequency panel.
    QWidget* m_frequencyPanel = nullptr;
    QPushButton* m_frequencyToggle = nullptr;
    QSpinBox* m_classes = nullptr;
    QComboBox* m_frequencyMode = nullptr;
    QSpinBox* m_frequencySides = nullptr;
    QSpinBox* m_frequencySize = nullptr;
    QPushButton* m_frequencyFill = nullptr;
    QPushButton* m_frequencyBorder = nullptr;
    QCheckBox* m_frequencyOneGroup = nullptr;
    QLineEdit* m_frequencyGroup = nullptr;
    QCheckBox* m_frequencyAll = nullptr;
    QLabel* m_frequencyResult = nullptr;

    QPushButton* m_groupOptions = nullptr;
    GroupStyleGrid* m_styleGrid = nullptr;
    QButtonGroup* m_tools = nullptr;
    QLabel* m_heldLabel = nullptr; // the yellow panel of a label being moved

    int m_pickedRow = 0;
    int m_heldRow = 0;           // the analysis row of the label being moved, 0 for none
    platform::Point m_heldPoint; // its point, pixels
    QPoint m_pressedAt;
    BatchBrush m_batch;
};

} // namespace vsq::app
