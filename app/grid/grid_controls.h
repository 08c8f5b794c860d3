// The controls around the grid: the two editing modes with their fields, the navigation and
// search panels, inserting and deleting analyses, the four sorts, the conductivity copy and the
// column list.
#pragma once

#include "engine/feedback.h"
#include "engine/grid/row_sort.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vsq::app {

struct AppSession;
class AnalysisGrid;
class AnalysisTableModel;
class InterfaceTexts;

class GridControls : public QWidget {
    Q_OBJECT
public:
    GridControls(AppSession& session, InterfaceTexts& texts, AnalysisGrid* grid,
                 AnalysisTableModel* model, QWidget* parent = nullptr);

    // Editing modes: the grid editable in place, or read-only with "Nouvelle valeur".
    void setGlobalEntry(bool global);
    bool globalEntry() const;
    // Enter in "Nouvelle valeur": the value written into the current cell.
    void confirmNewValue();
    // A cell became current: its text in "Valeur courante", the third field emptied.
    void showCurrentValue();
    // "minimum" hides the navigation, editing, modification and search panels; "maximum"
    // shows them again.
    void setMinimum(bool minimum);

    void insertAnalysis();
    void deleteAnalyses(bool upward);
    // A text or number sort of the current column (number kinds become date kinds on "Date").
    void sort(engine::SortKind kind);
    void find(bool next);
    // "<< Début", "<", ">", "Fin >>", "Cations", "Anions".
    void navigate(const QString& where);
    // The "Copie" panel's OK.
    void copyConductivity();
    // "Colonnes supplémentaires": the list file, the clipboard, the editor.
    void listColumns();

    QLineEdit* currentValue() const { return m_currentValue; }
    QLineEdit* newValue() const { return m_newValue; }
    QLineEdit* thirdValue() const { return m_third; }
    QLineEdit* searchField() const { return m_search; }
    QRadioButton* cellModeButton() const { return m_cellMode; }
    QRadioButton* globalModeButton() const { return m_globalMode; }
    QWidget* copyPanel() const { return m_copyPanel; }
    QComboBox* copyChoice() const { return m_copyChoice; }
    QComboBox* copyCondition() const { return m_copyCondition; }
    QLabel* helpLabel(int i) const { return m_help[i]; }

    // The editor that opens a file (replaceable for tests).
    std::function<void(const std::string& path)> openInEditor;

signals:
    // Rows were added, removed, sorted or edited: the window recounts, recomputes as needed
    // and sets the modified flag.
    void tableChanged(bool recompute);

private:
    // The current cell's text as "Valeur courante" shows it (the number as it reads from "Ca"
    // to "SiO2").
    QString shownValue() const;
    engine::Answer ask(const QString& title, const QString& message, const QString& letters,
                       const QString& yes = {}, const QString& no = {});

    AppSession& m_session;
    InterfaceTexts& m_texts;
    AnalysisGrid* m_grid;
    AnalysisTableModel* m_model;
    QRadioButton* m_cellMode = nullptr;
    QRadioButton* m_globalMode = nullptr;
    QLineEdit* m_currentValue = nullptr;
    QLineEdit* m_newValue = nullptr;
    QLineEdit* m_third = nullptr;
    QLineEdit* m_search = nullptr;
    QWidget* m_copyPanel = nullptr;
    QComboBox* m_copyChoice = nullptr;
    QComboBox* m_copyCondition = nullptr;
    QLabel* m_help[3] = {};
    QList<QWidget*> m_advanced; // what the minimum mode hides
};

} // namespace vsq::app
