// The correlation window: the matrix of linear correlation between the table's columns from
// "TDS" on, its options, filtering, export, and the XY diagram of a pair.
#pragma once

#include "app/export/text_delivery.h"

#include "engine/statistics/correlation.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vsq::app {

struct AppSession;
class InterfaceTexts;

class CorrelationWindow : public QWidget {
    Q_OBJECT
public:
    CorrelationWindow(AppSession& session, InterfaceTexts& texts, QWidget* parent = nullptr);

    // Shown maximised, the headers rebuilt from the table (the marks of columns that are still
    // there kept).
    void openWindow();
    // Shown, enabled and focused again (back from the XY window).
    void showAgain();

    // "Calcul": below a minimum of 2 the matrix is computed; from 2 on the shown numbers below
    // it are blanked. False (the reason on the status line) when nothing could be computed.
    bool calculate();
    // "Diagonale à 1".
    void setDiagonalToOne();
    // "Presse papier": after the confirmation, the matrix (or the marked columns) into
    // presse_papier.txt of the program directory and onto the clipboard, then the editor.
    // False when refused or not written.
    bool exportMatrix();
    // The export marks, one per matrix column: a click on a column header toggles its mark.
    void toggleMark(int column);
    const std::vector<bool>& marks() const { return m_marks; }
    // "X/Y-> D. binaire" and a double click: the current cell's column and row in the XY
    // window. False without a current cell off the matrix.
    bool openPair();
    // The arrow buttons: 3 columns and 3 rows forward (or back).
    void scrollBy(int step);

    std::filesystem::path exportFile() const;
    const engine::CorrelationMatrix& matrix() const { return m_matrix; }
    bool computed() const { return m_computed; }

    QLineEdit* minimumField() const { return m_minimum; }
    QLineEdit* balanceField() const { return m_balance; }
    QLineEdit* groupField() const { return m_group; }
    QComboBox* typeChoice() const { return m_type; }
    QCheckBox* triangularBox() const { return m_triangular; }
    QPushButton* calculateButton() const { return m_calculate; }
    QPushButton* helpButton() const { return m_helpButton; }
    QLabel* helpText() const { return m_help; }
    QLabel* xReadout() const { return m_x; }
    QLabel* yReadout() const { return m_y; }
    QLabel* status() const { return m_status; }
    QTableWidget* grid() const { return m_grid; }

    // Set by the main window: the XY window on a pair (headers of X and Y).
    std::function<void(const QString& x, const QString& y)> openXy;
    // Replaceable for tests: the Yes/No confirmation of the export, and the text editor.
    std::function<bool(const QString& text)> confirm;
    EditorOpener openEditor;

signals:
    // "Retour", "Tableau" and Esc.
    void tableRequested();
    // "Quitter".
    void quitRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildHeaders();
    void showMatrix();
    void paintColours();
    void showCurrent(int row, int column);
    void say(const QString& text);

    AppSession& m_session;
    InterfaceTexts& m_texts;
    engine::CorrelationMatrix m_matrix;
    std::vector<QString> m_headers;
    std::vector<bool> m_marks;
    bool m_computed = false;

    QLineEdit* m_minimum = nullptr;
    QLineEdit* m_balance = nullptr;
    QLineEdit* m_group = nullptr;
    QComboBox* m_type = nullptr;
    QCheckBox* m_triangular = nullptr;
    QPushButton* m_calculate = nullptr;
    QPushButton* m_helpButton = nullptr;
    QLabel* m_help = nullptr;
    QLabel* m_x = nullptr;
    QLabel* m_y = nullptr;
    QLabel* m_status = nullptr;
    QTableWidget* m_grid = nullptr;
};

} // namespace vsq::app
