// The correlation window on the bundled Kwale example, opened from the main window's menu: a
// matrix computed and one coefficient checked against a plain two-pass computation, the
// filtering, the export of the marked columns (the file equals the clipboard), a pair opened in
// the XY window and "-> Statistiques" back, and Esc back to the table.
#include "support/app_test_support.h"

#include "app/app_session.h"
#include "app/diagrams/xy_window.h"
#include "app/main_window.h"
#include "app/start_up.h"
#include "app/tools/correlation_window.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include "io/text_file.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <cmath>

using vsq::app::CorrelationWindow;
using vsq::app::MainWindow;
using vsq::app::StartUp;
using vsq::app::XyWindow;
using vsq::test::kExample;
using vsq::test::ProgramDirectory;

// A Qt Test fixture that drives the correlation window through its real widgets. Before each test
// slot, init builds a fresh program directory and StartUp, loads the example file and sets every
// analysis's stat cell, so every row counts. The helpers find things by their visible text (the
// menu action, button captions) or by header name, and return null or -1 when nothing matches. The
// QVERIFY after each call turns that into a failure. pearson supplies the reference value that a
// displayed coefficient is compared with.
class CorrelationWindowTest : public QObject {
    Q_OBJECT

private:
    // Recreated for every test in init and destroyed in cleanup, only after m_startUp.
    std::unique_ptr<ProgramDirectory> m_directory;
    std::unique_ptr<StartUp> m_startUp;
    // Not owned here; it is read from m_startUp in init and is used only while m_startUp exists.
    MainWindow* m_window = nullptr;

    vsq::engine::Document& document() { return m_startUp->session()->document; }

    CorrelationWindow* openCorrelation()
    {
        // Scans every QAction under the main window for the exact menu caption; the first match is
        // triggered and the search ends there, whether or not a window then appears.
        for (QAction* action : m_window->findChildren<QAction*>())
            if (action->text() == QStringLiteral("Statistiques, coef. corrélation linéaire")) {
                action->trigger();
                // The window is looked up as a child of the main window, so it has to be parented
                // there once the action is triggered; null comes back if it is never exposed.
                auto* window = m_window->findChild<CorrelationWindow*>();
                if (window && QTest::qWaitForWindowExposed(window))
                    return window;
                return nullptr;
            }
        return nullptr;
    }

    // r of two columns over the analyses where both hold a number: the textbook two-pass
    // formula, independent of the engine's.
    double pearson(std::string_view a, std::string_view b)
    {
        const vsq::engine::AnalysisTable& table = document().table;
        const int ca = table.findColumn(a), cb = table.findColumn(b);
        std::vector<double> x, y;
        // Analysis rows run from 1 to analysisCount inclusive. A row is skipped when either first
        // field is empty, so x and y always keep the same length.
        for (int row = 1; row <= table.analysisCount(); ++row) {
            const std::string_view ta = vsq::engine::firstField(table.cell(row, ca));
            const std::string_view tb = vsq::engine::firstField(table.cell(row, cb));
            if (ta.empty() || tb.empty())
                continue;
            x.push_back(static_cast<double>(vsq::engine::parseNumber(ta, '.')));
            y.push_back(static_cast<double>(vsq::engine::parseNumber(tb, '.')));
        }
        // Each term is divided by n as it is added. With no common row both loops do nothing,
        // giving 0/0, which is NaN.
        double mx = 0, my = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            mx += x[i] / static_cast<double>(x.size());
            my += y[i] / static_cast<double>(y.size());
        }
        // Second pass over centred values. Example: x={1,2,3}, y={2,4,7} give mx=2 and my=13/3, so
        // sxy=5, sxx=2, syy=114/9, and r=5/sqrt(25.33)≈0.993.
        double sxy = 0, sxx = 0, syy = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            sxy += (x[i] - mx) * (y[i] - my);
            sxx += (x[i] - mx) * (x[i] - mx);
            syy += (y[i] - my) * (y[i] - my);
        }
        return sxy / std::sqrt(sxx * syy);
    }

    // The same index serves as both row and column of the grid, because the matrix is square over
    // one header list.
    static int indexOf(const CorrelationWindow* window, std::string_view header)
    {
        const auto& headers = window->matrix().headers;
        for (size_t i = 0; i < headers.size(); ++i)
            if (headers[i] == header)
                return static_cast<int>(i);
        return -1;
    }

    // Returns the first push button whose caption matches exactly, or null.
    static QPushButton* button(QWidget* window, const QString& caption)
    {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }

private slots:
    void init()
    {
        m_directory = std::make_unique<ProgramDirectory>();
        m_startUp = std::make_unique<StartUp>();
        // start has to succeed before the example path is passed as the command line.
        QVERIFY(m_startUp->start(m_directory->path()));
        m_startUp->processCommandLine(QString::fromStdString(kExample.string()));
        m_window = m_startUp->mainWindow();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // Every analysis taken into the statistics.
        vsq::engine::AnalysisTable& table = document().table;
        // unmarkedTableSaysWhy later clears these same cells to test the opposite case.
        for (int row = 1; row <= table.analysisCount(); ++row)
            table.setCell(row, table.findColumn(vsq::engine::header::stat), "oui");
    }

    void cleanup()
    {
        // The session is released before the directory it was started in.
        m_startUp.reset();
        m_directory.reset();
    }

    void computesFiltersAndExports()
    {
        CorrelationWindow* window = openCorrelation();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Coefficients de corrélation linéaire "));
        // While the correlation window is open the table stays disabled; the Esc at the end checks
        // that it is enabled again.
        QVERIFY(!m_window->centralWidget()->isEnabled());

        // With a minimum of 0, no coefficient is filtered out.
        window->minimumField()->setText(QStringLiteral("0"));
        QTest::keyClick(window->minimumField(), Qt::Key_Return); // Enter computes
        QVERIFY(window->computed());
        const int n = document().table.analysisCount();
        // %2 appears twice, so the analysis count fills both places.
        QCOMPARE(window->status()->text(), QStringLiteral("%1 sur %2 (%2 analyses)")
                                               .arg(window->matrix().firstPairCount)
                                               .arg(n));
        const int ph = indexOf(window, vsq::engine::header::ph);
        const int conductivity = indexOf(window, vsq::engine::header::conductivity);
        QVERIFY(ph >= 0 && conductivity >= 0);
        const QString shown = window->grid()->item(ph, conductivity)->text();
        // r is symmetric, so the argument order does not matter. The tolerance of 0.005 allows for
        // the rounding in the displayed text.
        const double expected = pearson(vsq::engine::header::conductivity, vsq::engine::header::ph);
        QVERIFY2(std::abs(shown.toDouble() - expected) <= 0.005,
                 qPrintable(shown + QStringLiteral(" / ") + QString::number(expected)));
        QCOMPARE(window->grid()->item(conductivity, ph)->text(), shown);
        // The diagonal is shown padded as "   1".
        QCOMPARE(window->grid()->item(ph, ph)->text(), QStringLiteral("   1"));

        // The read-out follows the current cell.
        window->grid()->setCurrentCell(ph, conductivity);
        // X follows the current column and Y the current row; the current row's first cell turns
        // green.
        QCOMPARE(window->xReadout()->text(), QStringLiteral("X=c25°C"));
        QCOMPARE(window->yReadout()->text(), QStringLiteral("Y=pH"));
        QCOMPARE(window->grid()->item(ph, 0)->background().color(), QColor(0, 255, 0));

        // A minimum of 3 only filters: every coefficient becomes "_".
        window->minimumField()->setText(QStringLiteral("3"));
        window->calculateButton()->click();
        QCOMPARE(window->grid()->item(ph, conductivity)->text(), QStringLiteral("_"));
        QCOMPARE(window->grid()->item(ph, ph)->text(), QStringLiteral("_"));
        // Going back to 0 brings back the same text, so filtering changes only what is shown.
        window->minimumField()->setText(QStringLiteral("0"));
        window->calculateButton()->click();
        QCOMPARE(window->grid()->item(ph, conductivity)->text(), shown);

        // Export of two marked columns (clicks on their headers).
        window->toggleMark(ph);
        window->toggleMark(conductivity);
        // Marking a column prefixes its header with "x ".
        QVERIFY(window->grid()->horizontalHeaderItem(ph)->text().startsWith(QStringLiteral("x ")));
        QString question;
        // Both hooks are replaced so that no dialog or editor opens; the prompt text is captured
        // to check the file name.
        window->confirm = [&question](const QString& text) {
            question = text;
            return true;
        };
        std::filesystem::path opened;
        window->openEditor = [&opened](const std::filesystem::path& path) { opened = path; };
        QVERIFY(window->exportMatrix());
        QVERIFY(question.endsWith(QStringLiteral("presse_papier.txt")));
        QCOMPARE(opened, window->exportFile());
        const auto bytes = vsq::io::readFileBytes(window->exportFile());
        QVERIFY(bytes.has_value());
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(*bytes));
        const QStringList lines = QString::fromStdString(*bytes).split(QStringLiteral("\r\n"));
        // Split on CRLF. Each line starts with the row header, which is empty on the first line,
        // and ends every cell with a tab.
        QCOMPARE(lines.size(), 4); // header, two rows, the empty text after the last line end
        QCOMPARE(lines[0], QStringLiteral("\tpH\tc25°C\t"));
        QCOMPARE(lines[1], QStringLiteral("pH\t   1\t") + shown + QStringLiteral("\t"));

        // Refused: nothing is written.
        std::filesystem::remove(window->exportFile());
        window->confirm = [](const QString&) { return false; };
        QVERIFY(!window->exportMatrix());
        QVERIFY(!std::filesystem::exists(window->exportFile()));

        // Esc: back to the table.
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(m_window->centralWidget()->isEnabled());
    }

    void pairOpensInTheXyWindowAndComesBack()
    {
        CorrelationWindow* window = openCorrelation();
        QVERIFY(window);
        // calculate is called directly, with whatever minimum the field holds by default.
        QVERIFY(window->calculate());
        const int ph = indexOf(window, vsq::engine::header::ph);
        const int tds = indexOf(window, vsq::engine::header::tds);
        // Column tds becomes X and row ph becomes Y, matching the read-out rule.
        window->grid()->setCurrentCell(ph, tds);
        QPushButton* toXy = button(window, QStringLiteral("X/Y-> D. binaire"));
        QVERIFY(toXy);
        toXy->click();
        XyWindow* xy = m_window->xyWindow();
        QVERIFY(xy);
        QVERIFY(QTest::qWaitForWindowExposed(xy));
        // The context word records where the XY window was opened from; "Stat" means from the
        // statistics.
        QCOMPARE(xy->contextWord(), QStringLiteral("Stat"));
        QCOMPARE(xy->xList()->currentText(), QStringLiteral("TDS"));
        QCOMPARE(xy->yList()->currentText(), QStringLiteral("pH"));

        QPushButton* back = button(xy, QStringLiteral("-> Statistiques"));
        QVERIFY(back);
        back->click();
        // Going back sets "0" and shows the correlation window again, while the table stays
        // disabled.
        QCOMPARE(xy->contextWord(), QStringLiteral("0"));
        QVERIFY(window->isVisible());
        QVERIFY(window->isEnabled());
        QVERIFY(!m_window->centralWidget()->isEnabled()); // still in the statistics

        // Opened again on another pair, then Esc: back to the statistics as well.
        // A double click: the press that comes first chooses the cell.
        const QPoint cell = window->grid()->visualItemRect(window->grid()->item(tds, ph)).center();
        QTest::mousePress(window->grid()->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseRelease(window->grid()->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(window->grid()->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(xy->contextWord(), QStringLiteral("Stat"));
        QCOMPARE(xy->xList()->currentText(), QStringLiteral("pH"));
        // Esc in the XY window has the same effect as the back button.
        QTest::keyClick(xy, Qt::Key_Escape);
        QCOMPARE(xy->contextWord(), QStringLiteral("0"));

        // Opened from the main window, "-> Statistiques" goes back to the table.
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(m_window->centralWidget()->isEnabled());
        // Opened from the main window, the context is "Diag_eaux", and going back gives "1" with
        // the table enabled.
        m_window->openXy();
        QCOMPARE(xy->contextWord(), QStringLiteral("Diag_eaux"));
        back->click();
        QCOMPARE(xy->contextWord(), QStringLiteral("1"));
        QVERIFY(m_window->centralWidget()->isEnabled());
    }

    // A table whose analyses are all unmarked: the reason on the status line, nothing shown.
    void unmarkedTableSaysWhy()
    {
        vsq::engine::AnalysisTable& table = document().table;
        // Every stat cell is emptied, so no analysis qualifies.
        for (int row = 1; row <= table.analysisCount(); ++row)
            table.setCell(row, table.findColumn(vsq::engine::header::stat), "");
        CorrelationWindow* window = openCorrelation();
        QVERIFY(window);
        // calculate fails, the status line names the Stat column, and the grid keeps empty cells.
        QVERIFY(!window->calculate());
        QVERIFY(window->status()->text().contains(QStringLiteral("Stat")));
        QVERIFY(window->grid()->item(1, 0)->text().isEmpty());
    }
};

QTEST_MAIN(CorrelationWindowTest)
#include "correlation_window_test.moc"
