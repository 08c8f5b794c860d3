// The export window of the main window: parts of the table as tab text for spreadsheets and R
// ("presse_papier.txt", the clipboard and the editor), the lists of marked columns (".dls"),
// the launch of R on the program's scripts or the user's own launcher, the clusters brought back
// as groups, and the extraction of one column group by group.
#pragma once

#include "app/export/text_delivery.h"

#include "io/export/table_export.h"

#include <QDialog>
#include <QString>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vsq::app {

struct AppSession;
class ColumnMarksGrid;

class ExportPanel : public QDialog {
    Q_OBJECT
public:
    explicit ExportPanel(AppSession& session, QWidget* parent = nullptr);

    // Shows the window with the table's current columns, or hides it when shown.
    void toggle();
    // The marks grid follows the table's columns (after a load).
    void refreshColumns();

    // "Fichier pour les tableurs" and "Fichier pour R": the export written, put on the
    // clipboard and opened. False when nothing was written (the reason shown).
    bool exportFor(io::ExportTarget target);
    // "Extraire ->": one column of values per legended group.
    bool extract();
    // "Enregistrer  la liste des colonnes cochées" / "Lecture de listes enregistrées".
    bool saveList();
    bool readList();
    // "run R": the user's launcher ("rep_nom_R_script.txt") when there is one, otherwise the
    // program's script of the chosen format run on "presse_papier.txt".
    bool runR();
    // "clusters -> Groupes".
    bool clustersToGroups();
    // Menu "Répertoire de R et scripts": the launcher's layout, then the file in the editor.
    void editRLauncher();

    // The folder of "presse_papier.txt" and "acp_res_clusters.txt".
    std::filesystem::path exportFolder() const;
    std::filesystem::path exportFile() const;

    // Controls the tests reach.
    QButtonGroup* contentChoice() const { return m_content; }
    QComboBox* valueChoice() const { return m_value; }
    ColumnMarksGrid* marks() const { return m_marks; }
    QLineEdit* missingField() const { return m_missing; }
    QButtonGroup* rFormatChoice() const { return m_rFormat; }
    QComboBox* indexChoice() const { return m_index; }
    QCheckBox* legendForGroup() const { return m_legendForGroup; }
    QCheckBox* withoutHeader() const { return m_withoutHeader; }
    QComboBox* extractColumn() const { return m_extractColumn; }
    QComboBox* extractValue() const { return m_extractValue; }
    QCheckBox* precision() const { return m_precision; }
    QLabel* folderLabel() const { return m_folderLabel; }
    QString lastMessage() const { return m_lastMessage; }

    // Replaceable for tests: messages, questions (true for the first button), the editor, the
    // file and folder dialogs, the grid selection (table rows and columns).
    std::function<void(const QString& title, const QString& text)> inform;
    std::function<bool(const QString& title, const QString& text, const QString& first,
                       const QString& second)>
        confirm;
    EditorOpener openInEditor;
    std::function<QString(const QString& title, const QString& directory, const QString& filter)>
        chooseSaveFile;
    std::function<QString(const QString& title, const QString& directory, const QString& filter)>
        chooseOpenFile;
    std::function<QString(const QString& title, const QString& directory)> chooseDirectory;
    std::function<std::optional<io::CellRange>()> selection;
    std::chrono::milliseconds rTimeLimit{std::chrono::minutes(5)};

signals:
    // The table or the legends changed (clusters brought back): the grid and legends reload.
    void tableChanged();

private:
    void build();
    io::TableExportRequest request(io::ExportTarget target) const;
    void say(const QString& title, const QString& text);
    void showFolder();
    void chooseFolder();
    // Runs a script of the program on the export file, on a worker thread with Cancel.
    bool runProjectScript(io::RFormat format);

    AppSession& m_session;
    QButtonGroup* m_content = nullptr;
    QComboBox* m_value = nullptr;
    ColumnMarksGrid* m_marks = nullptr;
    QLabel* m_folderLabel = nullptr;
    QLineEdit* m_missing = nullptr;
    QButtonGroup* m_rFormat = nullptr;
    QComboBox* m_index = nullptr;
    QLineEdit* m_joiner = nullptr;
    QCheckBox* m_legendForGroup = nullptr;
    QCheckBox* m_withoutHeader = nullptr;
    QComboBox* m_extractColumn = nullptr;
    QComboBox* m_extractValue = nullptr;
    QCheckBox* m_precision = nullptr;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_decimals = nullptr;
    QString m_lastMessage;
    std::atomic<bool> m_cancelled{false};
};

} // namespace vsq::app
