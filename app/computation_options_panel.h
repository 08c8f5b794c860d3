// The computation options beside the grid: the activity model, and the four boxes that steer
// the computation ("Facteurs correctifs ", "Calcul de HCO3-", "Calcul de Al 3+", "Calcul
// précipitation BCa"), at most one of them ticked, each showing its own controls.
#pragma once

#include "engine/computation/computation_options.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace vsq::io {
struct AppSettings;
}

namespace vsq::app {

class InterfaceTexts;

class ComputationOptionsPanel : public QWidget {
    Q_OBJECT
public:
    ComputationOptionsPanel(io::AppSettings& settings, InterfaceTexts& texts, char separator,
                            QWidget* parent = nullptr);

    // The options of the next run (the settings' parameters included).
    engine::ComputationOptions options() const;
    // The five BCa fields into the settings (Enter in one of them does it too).
    void readFields();
    // The fields and labels from the settings (at start, after the parameter file was edited).
    void showSettings();
    // "Calcul précipitation BCa" unticked (its controls hidden): a table read into an empty
    // window starts without the precipitation correction.
    void untickBca();
    // The TDS label follows "TDS sans SiO2".
    void refreshTdsLabel();
    // The run summary, shown with the correction factors.
    void showSummary(const QString& balance, const QString& deviation, const QString& balanceRange,
                     const QString& deviationRange);

    QCheckBox* factorsBox() const { return m_boxes[0]; }
    QCheckBox* hco3Box() const { return m_boxes[1]; }
    QCheckBox* aluminiumBox() const { return m_boxes[2]; }
    QCheckBox* bcaBox() const { return m_boxes[3]; }
    QWidget* factorsControls() const { return m_controls[0]; }
    QWidget* hco3Controls() const { return m_controls[1]; }
    QWidget* aluminiumControls() const { return m_controls[2]; }
    QWidget* bcaControls() const { return m_controls[3]; }
    QButtonGroup* hco3Items() const { return m_hco3; }
    QButtonGroup* aluminiumItems() const { return m_aluminium; }
    QTableWidget* factors() const { return m_factors; }
    QLabel* tdsLabel() const { return m_tdsLabel; }
    QComboBox* model() const { return m_model; }

    // "minimum" unticks the four boxes and hides them with their controls; "maximum" shows the
    // boxes again with the states they had. The activity model stays.
    void setMinimum(bool minimum);
    bool minimum() const { return m_minimum; }
    QButtonGroup* bcaGroups() const { return m_bcaGroups; }
    QCheckBox* reassignBox() const { return m_reassign; }

    // The H+ mode of the runs: "avec H+" (true) at start, after a left click on "Recalculer" and
    // after a choice in these lists; "sans H+" after a right click. Loads run in it too.
    bool withHydrogen() const { return m_withHydrogen; }
    void setWithHydrogen(bool on) { m_withHydrogen = on; }

signals:
    // A run at once in mode "avec H+" (the mode is set already): an item of "calcul de
    // HCO3=,,," clicked (the run itself is made twice for "HCO3 tel que Bal=0%"), another
    // activity model chosen, or Enter in the correction factors.
    void computeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void boxClicked(int box);
    void requestRun();
    void refreshControls();

    io::AppSettings& m_settings;
    InterfaceTexts& m_texts;
    char m_separator;
    QCheckBox* m_boxes[4] = {};
    QWidget* m_controls[4] = {};
    bool m_states[4] = {}; // the boxes' states kept over "minimum"
    bool m_minimum = false;
    bool m_withHydrogen = true;
    QComboBox* m_model = nullptr;
    QTableWidget* m_factors = nullptr;
    QLabel* m_summary[4] = {};
    QButtonGroup* m_hco3 = nullptr;
    QButtonGroup* m_aluminium = nullptr;
    QButtonGroup* m_bcaGroups = nullptr;
    QCheckBox* m_reassign = nullptr;
    QLineEdit* m_fields[5] = {};
    QLabel* m_tdsLabel = nullptr;
};

} // namespace vsq::app
