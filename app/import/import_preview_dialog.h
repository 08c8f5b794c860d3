// The import preview: the plan of a text table shown column by column before any row is taken,
// where the user says which table column and which unit each source column has.
#pragma once

#include <QDialog>
#include <QString>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vsq::io {
struct ImportPlan;
}

namespace vsq::app {

class InterfaceTexts;

class ImportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // The columns of the preview table.
    enum Column { SourceHeader, Target, Unit, Status, Note, Values, ColumnCount };

    // Shows `plan` (not owned; changed in place by each choice). On import, with the box
    // checked, the targets chosen here are added as aliases to `correspondenceFile` (an empty
    // path disables the box).
    // With `texts`, the captions are those of the loaded language.
    ImportPreviewDialog(io::ImportPlan& plan, std::filesystem::path correspondenceFile,
                        QWidget* parent = nullptr, InterfaceTexts* texts = nullptr);

    // The widgets, for the tests that drive the dialog.
    QTableWidget* table() const { return m_table; }
    // The combo boxes of a source field (0-based), or null when the plan has no such field.
    QComboBox* targetBox(int field) const;
    QComboBox* unitBox(int field) const;
    QPushButton* importButton() const { return m_import; }
    QPushButton* cancelButton() const { return m_cancel; }
    QCheckBox* saveCheckBox() const { return m_save; }
    QLabel* summaryLabel() const { return m_summary; }
    QLabel* errorLabel() const { return m_error; }

    // The (canonical column, source header) pairs of the targets chosen here that the
    // correspondence file can teach.
    std::vector<std::pair<std::string, std::string>> chosenAliases() const;

public slots:
    // Saves the chosen aliases when asked; a failure to save keeps the dialog open with the
    // reason, so that the user can untick the box or cancel.
    void accept() override;

private:
    struct Row {
        int field = -1;
        QComboBox* target = nullptr;
        QComboBox* unit = nullptr;
        QString shownUnit; // the unit text of the last refresh, to tell a typed change
    };

    void buildRows();
    void chooseTarget(int row, bool onlyWhenNew);
    void chooseUnit(int row, const std::string& unit);
    void unitEdited(int row);
    void apply(int field);
    void refresh();
    void refreshRow(int row);
    QString summaryText() const;

    io::ImportPlan& m_plan;
    std::filesystem::path m_correspondenceFile;
    // The user's choices in this dialog by source field: the target ("" leaves the column
    // out) and the unit text ("" keeps the header's).
    std::map<int, std::string> m_targets;
    std::map<int, std::string> m_units;
    std::vector<Row> m_rows; // one per plan column, in the plan's order
    QLabel* m_summary = nullptr;
    QTableWidget* m_table = nullptr;
    QCheckBox* m_save = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_cancel = nullptr;
    // The captions of a column left out and of the unit taken from the header.
    QString m_leftOut;
    QString m_headerUnit;
    // The message of a failed save of the correspondences, before and after its reason.
    std::pair<QString, QString> m_failedSave{
        QStringLiteral("Les correspondances n'ont pas été enregistrées :"),
        QStringLiteral("Décochez la case pour importer sans elles.")};
};

// Shows the preview modally; true when the user imports (the plan then holds the choices).
bool reviewImportPlan(io::ImportPlan& plan, const std::filesystem::path& correspondenceFile,
                      QWidget* parent, InterfaceTexts* texts = nullptr);

} // namespace vsq::app
