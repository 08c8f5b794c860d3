/*
 * Shows PHREEQC's saturation table read-only. showTable replaces all headers, cells and the note,
 * and "Copier" puts the shown table on the clipboard as tab-separated text. Closing only hides the
 * window, so runConsole can reuse it.
 */
#include "saturation_window.h"

#include "app/export/text_delivery.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vsq::app {

SaturationWindow::SaturationWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Indices de saturation (PHREEQC)"));
    m_table = new QTableWidget(this);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(false);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    m_note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::RejectRole);
    QPushButton* copy =
        buttons->addButton(QStringLiteral("Copier"), QDialogButtonBox::ActionRole);
    // Fermer only closes the window; the parent still owns it, so the next run refills the same
    // window.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(copy, &QPushButton::clicked, this, [this] {
        QString text;
        // Each header and each cell is followed by a tab, the last included, and each line ends
        // with a newline; a missing item becomes an empty cell. Two columns and one row give
        // "Sol\tCalcite\t\n1\t0.12\t\n".
        for (int c = 0; c < m_table->columnCount(); ++c)
            text += m_table->horizontalHeaderItem(c)->text() + QLatin1Char('\t');
        text += QLatin1Char('\n');
        for (int r = 0; r < m_table->rowCount(); ++r) {
            for (int c = 0; c < m_table->columnCount(); ++c)
                text += (m_table->item(r, c) ? m_table->item(r, c)->text() : QString()) +
                        QLatin1Char('\t');
            text += QLatin1Char('\n');
        }
        copyToClipboard(text);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(m_note);
    layout->addWidget(buttons);
    resize(900, 360);
}

void SaturationWindow::showTable(const io::SaturationTable& table, const QString& note)
{
    // clear() drops the old items and headers; a row shorter than the header list leaves its last
    // cells empty.
    m_table->clear();
    m_table->setColumnCount(static_cast<int>(table.headers.size()));
    m_table->setRowCount(static_cast<int>(table.rows.size()));
    QStringList headers;
    for (const std::string& header : table.headers)
        headers << QString::fromStdString(header);
    m_table->setHorizontalHeaderLabels(headers);
    for (size_t r = 0; r < table.rows.size(); ++r)
        for (size_t c = 0; c < table.rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(table.rows[r][c]));
            // Every column after the first is right-aligned, so the numbers line up.
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    m_table->resizeColumnsToContents();
    m_note->setText(note);
}

} // namespace vsq::app
