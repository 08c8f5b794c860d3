// The titration window ("Simulation de dosage"): the simulation's inputs and the drawing styles
// beside the titration diagram; "Redessiner" and every option redraw it, "par dessus" draws the
// new curves over the picture, and the pointer over the plot reads the volume, the simulated pH
// and the species percentages.
#pragma once

#include "app/diagrams/diagram_window.h"

#include "diagrams/titration/titration_diagram.h"

#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vsq::app {

struct AppSession;

class TitrationWindow : public DiagramWindow {
    Q_OBJECT
public:
    TitrationWindow(AppSession& session, InterfaceTexts& texts, QWidget* parent = nullptr);
    ~TitrationWindow() override;

    diagrams::TitrationDiagram& diagram() { return m_diagram; }
    // The panel's fields into the diagram's options; false (the reason on the status line) when
    // a field does not hold a number.
    bool readOptions();

    // "réactif": "acide", "basique" (ids 0, 1).
    QButtonGroup* reagentChoice() const { return m_reagent; }
    QLineEdit* c0Field() const { return m_c0; }
    QLineEdit* crField() const { return m_cr; }
    QLineEdit* v0Field() const { return m_v0; }
    QCheckBox* acidityBox(int i) const { return m_acidityOn[static_cast<size_t>(i)]; }
    QLineEdit* pKaField(int i) const { return m_pKa[static_cast<size_t>(i)]; }
    QCheckBox* initialPhBox() const { return m_initialOn; }
    QCheckBox* secondDerivativeBox() const { return m_secondDerivative; }
    QCheckBox* granBox() const { return m_gran; }
    QTableWidget* axisTable() const { return m_axes; }
    QPushButton* redrawButton() const { return m_redraw; }
    QPushButton* overlayButton() const { return m_overlay; }
    // The half-decade buttons: C0 and Cr divided, or multiplied, by sqrt(10).
    QPushButton* divideButton() const { return m_divide; }
    QPushButton* multiplyButton() const { return m_multiply; }

    // The first point's pH: "pH(0.000)=7.850".
    QLabel* firstPointLabel() const { return m_first; }
    // The read-outs: "(v ; pH)", " pH(v)=... ", "%A" to "%D", and the three "pHeq".
    QLabel* positionLabel() const { return m_position; }
    QLabel* simulatedLabel() const { return m_simulated; }
    QLabel* percentLabel(int i) const { return m_percent[static_cast<size_t>(i)]; }
    QLabel* equivalenceLabel(int i) const { return m_equivalence[static_cast<size_t>(i)]; }

    // The pointer at `at` (image pixels): the read-outs when it is over the plot.
    void readAt(QPoint at);
    // "par dessus": the curves of the current options over the last picture.
    void drawOver();
    // A half-decade button: both concentrations times `factor`, then a redraw.
    void scaleConcentrations(double factor);

protected:
    void drawOn(platform::Canvas& canvas, char mode, int height, int width) override;
    void movedOnDrawing(QPoint at, Qt::MouseButtons buttons) override;

private:
    QWidget* buildOptions();
    void showEquivalences();
    double number(QLineEdit* field, const QString& caption, QString& problem) const;

    AppSession& m_session;
    diagrams::TitrationDiagram m_diagram;

    QLineEdit* m_c0 = nullptr;
    QLineEdit* m_cr = nullptr;
    QLineEdit* m_v0 = nullptr;
    QSpinBox* m_steps = nullptr;
    std::array<QCheckBox*, 3> m_acidityOn{};
    std::array<QLineEdit*, 3> m_pKa{};
    QCheckBox* m_activity = nullptr;
    std::array<QLineEdit*, 4> m_gammas{};
    QCheckBox* m_initialOn = nullptr;
    QLineEdit* m_initialPh = nullptr;
    QButtonGroup* m_reagent = nullptr;
    std::array<QLineEdit*, 2> m_turning{};
    QTableWidget* m_axes = nullptr;
    QButtonGroup* m_curveStyle = nullptr;
    QSpinBox* m_curveSize = nullptr;
    QButtonGroup* m_speciesStyle = nullptr;
    QSpinBox* m_speciesSize = nullptr;
    std::array<QPushButton*, 4> m_speciesColours{};
    QCheckBox* m_secondDerivative = nullptr;
    QCheckBox* m_gran = nullptr;
    QCheckBox* m_title = nullptr;
    QLineEdit* m_titleText = nullptr;
    QSpinBox* m_titleSize = nullptr;
    QCheckBox* m_titleBold = nullptr;
    QPushButton* m_redraw = nullptr;
    QPushButton* m_overlay = nullptr;
    QPushButton* m_divide = nullptr;
    QPushButton* m_multiply = nullptr;
    QLabel* m_first = nullptr;
    QLabel* m_position = nullptr;
    QLabel* m_simulated = nullptr;
    std::array<QLabel*, 4> m_percent{};
    std::array<QLabel*, 3> m_equivalence{};
};

} // namespace vsq::app
