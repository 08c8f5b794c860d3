// The saturation indices PHREEQC computed: one row per solution, one column per mineral.
#pragma once

#include "io/export/phreeqc_output.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace vsq::app {

class SaturationWindow : public QDialog {
    Q_OBJECT
public:
    explicit SaturationWindow(QWidget* parent = nullptr);

    // Shows `table`; `note` under it (where the files are, what went to the clipboard).
    void showTable(const io::SaturationTable& table, const QString& note);

    QTableWidget* table() const { return m_table; }
    QLabel* note() const { return m_note; }

private:
    QTableWidget* m_table = nullptr;
    QLabel* m_note = nullptr;
};

} // namespace vsq::app
