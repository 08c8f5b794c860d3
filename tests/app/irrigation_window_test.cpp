// The Riverside / Wilcox window on the bundled example: the three variants, the sodium measure
// each allows, picking with the right button, the batch painting, dragging the legend, the stop
// message of a bad conductivity on the status line, and a screenshot.
#include "support/app_test_support.h"

#include "app/app_session.h"
#include "app/diagrams/irrigation_window.h"
#include "app/groups/group_window.h"
#include "app/main_window.h"
#include "app/start_up.h"
#include "app/texts/interface_texts.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>
#include <QtTest>

using vsq::app::IrrigationTool;
using vsq::app::IrrigationWindow;
using vsq::app::MainWindow;
using vsq::app::StartUp;
using vsq::diagrams::IrrigationVariant;
using vsq::diagrams::SodiumMeasure;
using vsq::test::kExample;
using vsq::test::ProgramDirectory;

Q_DECLARE_METATYPE(IrrigationVariant)
Q_DECLARE_METATYPE(SodiumMeasure)

namespace {

int inkedPixels(const QImage& image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            inked += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return inked;
}

} // namespace

class IrrigationWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ProgramDirectory> m_directory;
    std::unique_ptr<StartUp> m_startUp;
    std::unique_ptr<IrrigationWindow> m_irrigation;

    vsq::engine::Document& document() { return m_startUp->session()->document; }

    IrrigationWindow* open()
    {
        m_irrigation =
            std::make_unique<IrrigationWindow>(*m_startUp->session(), *m_startUp->texts());
        m_irrigation->resize(1200, 900);
        m_irrigation->show();
        if (!QTest::qWaitForWindowExposed(m_irrigation.get()))
            return nullptr;
        m_irrigation->redraw();
        return m_irrigation.get();
    }

    void clickVariant(IrrigationWindow* w, IrrigationVariant variant)
    {
        w->variantChoice()
            ->button(vsq::engine::optionIndex(vsq::diagrams::kIrrigationVariants, variant))
            ->click();
    }
    void clickMeasure(IrrigationWindow* w, SodiumMeasure measure)
    {
        w->measureChoice()
            ->button(vsq::engine::optionIndex(vsq::diagrams::kSodiumMeasures, measure))
            ->click();
    }

private slots:
    void init()
    {
        m_directory = std::make_unique<ProgramDirectory>();
        m_startUp = std::make_unique<StartUp>();
        QVERIFY(m_startUp->start(m_directory->path()));
        m_startUp->processCommandLine(QString::fromStdString(kExample.string()));
    }

    void cleanup()
    {
        m_irrigation.reset();
        m_startUp.reset();
        m_directory.reset();
    }

    // Each variant draws every analysis of the example, with its own measure, and shows the
    // quality table for Wilcox only.
    void opensEachVariant_data()
    {
        QTest::addColumn<IrrigationVariant>("variant");
        QTest::addColumn<SodiumMeasure>("measure");
        QTest::addColumn<bool>("qualities");
        QTest::newRow("Riverside") << IrrigationVariant::Riverside << SodiumMeasure::Sar << false;
        QTest::newRow("Wilcox log") << IrrigationVariant::WilcoxLog << SodiumMeasure::Sar << false;
        QTest::newRow("Wilcox") << IrrigationVariant::Wilcox << SodiumMeasure::SodiumPercent
                                << true;
    }
    void opensEachVariant()
    {
        QFETCH(IrrigationVariant, variant);
        QFETCH(SodiumMeasure, measure);
        QFETCH(bool, qualities);
        IrrigationWindow* w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral(" Graph_divers (exemple.vsq)"));
        // Away first, so that the click is a change.
        clickVariant(w, variant == IrrigationVariant::Wilcox ? IrrigationVariant::Riverside
                                                             : IrrigationVariant::Wilcox);
        clickVariant(w, variant);
        QCOMPARE(w->diagram().options().variant, variant);
        QCOMPARE(w->diagram().options().measure, measure);
        QCOMPARE(w->measureChoice()->checkedId(),
                 vsq::engine::optionIndex(vsq::diagrams::kSodiumMeasures, measure));
        QCOMPARE(w->qualityTable()->isVisibleTo(w), qualities);
        QCOMPARE(w->qualityNamesBox()->isVisibleTo(w), qualities);
        QCOMPARE(static_cast<int>(w->diagram().points().size()),
                 document().table.analysisCount() -
                     static_cast<int>(w->diagram().hiddenRows().size()));
        QVERIFY(w->diagram().points().size() > 20);
        // No stop; the status line counts the analyses beyond a logarithmic axis, if any.
        QCOMPARE(w->diagram().stopRow(), 0);
        const size_t outside = w->diagram().outsideRows().size();
        QCOMPARE(w->status()->text().isEmpty(), outside == 0);
        if (outside > 0)
            QVERIFY(w->status()->text().startsWith(QString::number(outside) +
                                                   QStringLiteral(" analyse")));
        QVERIFY(inkedPixels(w->image()) > 5000);
    }

    // Wilcox forces sodium per cent: SAR clicked there falls back; ESP stays; the log variants
    // take any measure and start with SAR.
    void measureFollowsTheVariantRules()
    {
        IrrigationWindow* w = open();
        QVERIFY(w);
        QCOMPARE(w->diagram().options().variant, IrrigationVariant::Wilcox);
        clickMeasure(w, SodiumMeasure::Sar);
        QCOMPARE(w->diagram().options().measure, SodiumMeasure::SodiumPercent);
        QCOMPARE(w->measureChoice()->checkedId(), 1);
        clickMeasure(w, SodiumMeasure::Esp);
        QCOMPARE(w->diagram().options().measure, SodiumMeasure::Esp);
        clickVariant(w, IrrigationVariant::Riverside);
        QCOMPARE(w->diagram().options().measure, SodiumMeasure::Sar);
        clickMeasure(w, SodiumMeasure::SodiumPercent);
        QCOMPARE(w->diagram().options().measure, SodiumMeasure::SodiumPercent);
        const QImage percent = w->image();
        clickMeasure(w, SodiumMeasure::Sar);
        QVERIFY(w->image() != percent);
        clickVariant(w, IrrigationVariant::Wilcox);
        QCOMPARE(w->diagram().options().measure, SodiumMeasure::SodiumPercent);
    }

    // The right button picks the nearest analysis and calls the main window's hooks with its
    // row; the information panel names it.
    void rightClickPicksTheNearestAnalysis()
    {
        IrrigationWindow* w = open();
        QVERIFY(w);
        int selected = 0, grouped = 0;
        w->selectAnalysis = [&](int row) { selected = row; };
        w->openGroupWindow = [&](int row) { grouped = row; };
        // A point with no other point within 12 pixels.
        const auto& points = w->diagram().points();
        const vsq::diagrams::IrrigationPoint* chosen = nullptr;
        for (const auto& p : points) {
            bool alone = true;
            for (const auto& q : points)
                if (q.row != p.row && std::abs(q.position.x - p.position.x) < 12 &&
                    std::abs(q.position.y - p.position.y) < 12)
                    alone = false;
            if (alone && p.row > 1) {
                chosen = &p;
                break;
            }
        }
        QVERIFY(chosen);
        const QPoint at(chosen->position.x + 3, chosen->position.y - 2);
        QTest::mousePress(w->drawingArea(), Qt::RightButton, {}, at);
        QCOMPARE(w->pickedRow(), chosen->row);
        QCOMPARE(selected, chosen->row);
        QCOMPARE(grouped, chosen->row);
        QVERIFY(w->sampleInformation()->isVisible());
        QVERIFY(w->sampleInformation()->text().startsWith(QString::number(chosen->row) +
                                                          QStringLiteral(" : ")));
    }

    // From the main window: "Riverside / Wilcox" sets the table aside and opens the window on
    // the example; a right click opens the group window on the picked analysis, and "Tableau"
    // gives the table back.
    void opensFromTheMainWindow()
    {
        MainWindow* main = m_startUp->mainWindow();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        main->irrigationButton()->click();
        IrrigationWindow* w = main->irrigationWindow();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowTitle(), QStringLiteral(" Graph_divers (exemple.vsq)"));
        QVERIFY(!main->centralWidget()->isEnabled());
        QVERIFY(!w->diagram().points().empty());
        const auto& point = w->diagram().points().front();
        QTest::mousePress(w->drawingArea(), Qt::RightButton, {},
                          QPoint(point.position.x, point.position.y));
        QVERIFY(w->pickedRow() > 0);
        QVERIFY(main->groupWindow()->isVisible());
        main->groupWindow()->hide();
        w->tableButton()->click();
        QVERIFY(main->centralWidget()->isEnabled());
    }

    // "Affectation par lot": the dot over one point puts that analysis in the batch, and the
    // right button opens the batch group window on it.
    void paintsABatch()
    {
        IrrigationWindow* w = open();
        QVERIFY(w);
        std::vector<int> batch;
        w->openBatchGroupWindow = [&](const std::vector<int>& rows) { batch = rows; };
        const auto& p = w->diagram().points().front();
        const QPoint at(p.position.x, p.position.y);
        w->toolChoice()->button(static_cast<int>(IrrigationTool::Batch))->click();
        QTest::mousePress(w->drawingArea(), Qt::LeftButton, {}, at);
        QVERIFY(!w->dragging());
        QTest::mouseRelease(w->drawingArea(), Qt::LeftButton, {}, at);
        const std::vector<int> rows = w->batchRows();
        QVERIFY(std::find(rows.begin(), rows.end(), p.row) != rows.end());
        QTest::mousePress(w->drawingArea(), Qt::RightButton, {}, at + QPoint(50, 50));
        QCOMPARE(batch, rows);
        w->tableButton()->click();
        QCOMPARE(w->tool(), IrrigationTool::Drawing);
    }

    // "Déplacement de la légende": the release sets the legend's place in thousandths and the
    // legend is drawn there; outside the drawing nothing moves.
    void movesTheLegend()
    {
        IrrigationWindow* w = open();
        QVERIFY(w);
        const int width = w->image().width(); // pixels
        w->toolChoice()->button(static_cast<int>(IrrigationTool::Legend))->click();
        const QImage before = w->image();
        QTest::mousePress(w->drawingArea(), Qt::LeftButton, {}, QPoint(width / 2, width / 2));
        QVERIFY(!w->dragging());
        QTest::mouseRelease(w->drawingArea(), Qt::LeftButton, {},
                            QPoint(300 * width / 1000, 150 * width / 1000));
        const auto position = w->diagram().options().legendPosition;
        QVERIFY(std::abs(position.x - 300) <= 1);
        QVERIFY(std::abs(position.y - 150) <= 1);
        QVERIFY(w->image() != before);
        QVERIFY(vsq::test::saveScreenshot(w, QStringLiteral("irrigation_window")));
        // The legend's first symbol is now left of the plot's middle, at (x + 20, y + size / 2).
        const int sx = (position.x + 20) * width / 1000;
        const int sy = (position.y + 25 / 2) * width / 1000;
        int inked = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                inked += (w->image().pixel(sx + dx, sy + dy) & 0xFFFFFF) != 0xFFFFFF;
        QVERIFY(inked > 10);
    }

    // An empty conductivity stops the drawing there, with the message on the status line; the
    // calculated conductivity draws every analysis again.
    void aBadConductivityStopsTheDrawingWithItsMessage()
    {
        vsq::engine::AnalysisTable& table = document().table;
        table.setCell(4, table.findColumn(vsq::engine::header::conductivity), "");
        IrrigationWindow* w = open();
        QVERIFY(w);
        QCOMPARE(w->diagram().stopRow(), 4);
        QVERIFY(w->status()->text().contains(
            QStringLiteral("de conductivité à 25°C n'est pas exploitable")));
        QVERIFY(w->diagram().points().size() <= 3);
        w->conductivityChoice()->button(1)->click();
        QCOMPARE(w->diagram().stopRow(), 0);
        QVERIFY(!w->status()->text().contains(QStringLiteral("exploitable")));
        QVERIFY(w->diagram().points().size() > 20);
    }
};

QTEST_MAIN(IrrigationWindowTest)
#include "irrigation_window_test.moc"
