// The sheet choice of a workbook import: the sheets of the workbook, the name filter, the range
// of analysis numbers and the unit of the values, then "Traiter " to import the chosen sheet.
#pragma once

#include "io/import_options.h"

#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace vsq::app {

class InterfaceTexts;

class SheetChoiceDialog : public QDialog {
    Q_OBJECT
public:
    // The window of the workbook `path` (its caption) listing `sheets`; sheet 1 is current.
    // With `texts`, the captions are those of the loaded language and the memo says what to do
    // (language text 950).
    SheetChoiceDialog(const QString& path, const std::vector<std::string>& sheets,
                      QWidget* parent = nullptr, InterfaceTexts* texts = nullptr);

    // The memo cleared, then `text` in it.
    void setMemo(const QString& text);

    // The choice once "Traiter " was pressed: the sheet (1-based) and its name, the filter and
    // the "du n°" / "au n°" limits as typed. The rest of WorkbookChoice is the caller's.
    io::WorkbookChoice choice() const;
    io::SourceUnit unit() const;
    int sheet() const { return m_sheet; }

    // The controls, for the tests that drive the window.
    QPlainTextEdit* memo() const { return m_memo; }
    QListWidget* sheetList() const { return m_sheets; }
    QLabel* currentSheetLabel() const { return m_currentSheet; }
    QLineEdit* filterField() const { return m_filter; }
    QLineEdit* fromField() const { return m_from; }
    QLineEdit* toField() const { return m_to; }
    QButtonGroup* unitChoice() const { return m_units; }
    QPushButton* processButton() const { return m_process; }
    QPushButton* quitButton() const { return m_quit; }

signals:
    // "Quitter": the program is to end. The window is closed (rejected) first; ending the
    // program is the owner's.
    void quitRequested();

private:
    void chooseSheet(int row);

    std::vector<std::string> m_names;
    int m_sheet = 1;
    QPlainTextEdit* m_memo = nullptr;
    QListWidget* m_sheets = nullptr;
    QLabel* m_currentSheet = nullptr;
    QLineEdit* m_filter = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QButtonGroup* m_units = nullptr;
    QPushButton* m_process = nullptr;
    QPushButton* m_quit = nullptr;
};

} // namespace vsq::app
