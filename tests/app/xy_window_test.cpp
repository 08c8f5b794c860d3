// The XY window on the bundled Kwale example, as a hydrogeologist uses it: opened from the main
// window on conductivity against TDS, other columns chosen, a logarithmic axis, a line of the
// line table, the regression of one group, a label dragged and found again in the data file, a
// point picked and given another group, the isotope preset, the Durov and Chadha plots, and the
// axis table's bad values.
#include "support/app_test_support.h"

#include "app/app_session.h"
#include "app/diagrams/xy_line_table.h"
#include "app/diagrams/xy_window.h"
#include "app/groups/group_window.h"
#include "app/grid/analysis_grid.h"
#include "app/main_window.h"
#include "app/start_up.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include "io/data_file/data_file_reader.h"
#include "io/data_file/data_file_writer.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <map>

using vsq::app::MainWindow;
using vsq::app::StartUp;
using vsq::app::XyTool;
using vsq::app::XyWindow;
using vsq::test::kExample;
using vsq::test::ProgramDirectory;

namespace {

std::string cell(const vsq::engine::TextGrid& grid, size_t row, size_t column)
{
    return std::string(vsq::engine::gridCell(grid, row, column));
}

double number(const std::string& text)
{
    return static_cast<double>(vsq::engine::parseNumber(text, '.'));
}

} // namespace

class XyWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ProgramDirectory> m_directory;
    std::unique_ptr<StartUp> m_startUp;
    MainWindow* m_window = nullptr;

    vsq::engine::Document& document() { return m_startUp->session()->document; }

    XyWindow* openXy()
    {
        m_window->xyButton()->click();
        XyWindow* xy = m_window->xyWindow();
        if (xy && !QTest::qWaitForWindowExposed(xy))
            return nullptr;
        return xy;
    }

    QString text(int row, std::string_view column)
    {
        const int c = document().table.findColumn(column);
        return c < 0 ? QString()
                     : QString::fromStdString(vsq::engine::trim(document().table.cell(row, c)));
    }

    // Every drawn point inside the plot box, thousandths of the drawing width.
    static bool pointsInsideBox(const XyWindow* xy)
    {
        for (const vsq::diagrams::XyPoint& p : const_cast<XyWindow*>(xy)->diagram().points())
            if (p.drawn && (p.thousandths.x < 100 || p.thousandths.x > 900 ||
                            p.thousandths.y < 100 || p.thousandths.y > 900))
                return false;
        return true;
    }

    // The first drawn point with no other point within 12 pixels.
    static const vsq::diagrams::XyPoint* isolatedPoint(XyWindow* xy)
    {
        const auto& points = xy->diagram().points();
        for (const auto& point : points) {
            if (!point.drawn)
                continue;
            bool alone = true;
            for (const auto& other : points)
                if (&other != &point && std::abs(other.position.x - point.position.x) < 12 &&
                    std::abs(other.position.y - point.position.y) < 12)
                    alone = false;
            if (alone)
                return &point;
        }
        return nullptr;
    }

private slots:
    void init()
    {
        m_directory = std::make_unique<ProgramDirectory>();
        m_startUp = std::make_unique<StartUp>();
        QVERIFY(m_startUp->start(m_directory->path()));
        m_startUp->processCommandLine(QString::fromStdString(kExample.string()));
        m_window = m_startUp->mainWindow();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanup()
    {
        m_startUp.reset();
        m_directory.reset();
    }

    // The first opening plots "c25°C" against "TDS" with no labels, the axes fitted to the 30
    // analyses (fewer than 50: "Zoom tout" follows the choice) so that every point is inside.
    void opensOnConductivityAgainstTds()
    {
        XyWindow* xy = openXy();
        QVERIFY(xy);
        QCOMPARE(xy->windowTitle(), QStringLiteral(" Vasquels X Y (exemple.vsq)"));
        QCOMPARE(xy->xList()->currentText(), QStringLiteral("c25°C"));
        QCOMPARE(xy->yList()->currentText(), QStringLiteral("TDS"));
        QCOMPARE(xy->xTitle()->text(), QStringLiteral("c25°C"));
        QCOMPARE(xy->labelChoice()->currentText(), QStringLiteral("rien"));
        QCOMPARE(xy->xUnitLabel()->currentText(), QStringLiteral("(µS/cm)"));
        QCOMPARE(xy->yUnitLabel()->currentText(), QStringLiteral("(mg/L)"));
        const auto& points = xy->diagram().points();
        QCOMPARE(static_cast<int>(points.size()), document().table.analysisCount());
        QVERIFY(xy->diagram().drawing().counters.drawn > 20);
        QVERIFY(pointsInsideBox(xy));
        // "Zoom tout" wrote the scales from the values drawn ("minLU" / "maxLU").
        const auto& axes = document().xy.axes;
        QVERIFY(number(cell(axes, 1, 1)) <= number(cell(axes, 1, 5)));
        QVERIFY(number(cell(axes, 1, 2)) >= number(cell(axes, 1, 6)));
        QVERIFY(!xy->pointsCaption()->text().isEmpty());
        QVERIFY(!document().modified);
        QVERIFY(vsq::test::saveScreenshot(xy, QStringLiteral("xy_window")));
    }

    // Another pair of columns from the lists: the titles and the diagram title follow; a
    // logarithmic X axis keeps every point inside; a minimum of 0 on a logarithmic axis is
    // corrected to maxi / 100 with the message.
    void columnsAndLogarithmicAxis()
    {
        XyWindow* xy = openXy();
        QVERIFY(xy);
        const int cl = xy->xList()->findText(QStringLiteral("Cl"));
        const int na = xy->yList()->findText(QStringLiteral("Na"));
        QVERIFY(cl >= 0 && na >= 0);
        xy->xList()->setCurrentIndex(cl);
        emit xy->xList()->activated(cl);
        xy->yList()->setCurrentIndex(na);
        emit xy->yList()->activated(na);
        QCOMPARE(document().xy.xTitle, std::string("Cl"));
        QCOMPARE(document().xy.yChoice, na);
        QVERIFY(document().modified);
        QVERIFY(xy->diagram().drawing().counters.drawn > 20);
        QVERIFY(pointsInsideBox(xy));

        xy->logBox(true)->setChecked(true);
        xy->zoomAll();
        QVERIFY(number(cell(document().xy.axes, 1, 1)) > 0);
        QVERIFY(pointsInsideBox(xy));

        // mini 0 on the log axis: corrected and drawn again, the reason shown.
        auto& axes = document().xy.axes;
        axes[1][1] = "0";
        axes[1][2] = "500";
        xy->redraw();
        QCOMPARE(number(cell(document().xy.axes, 1, 1)), 5.0);
        QCOMPARE(number(cell(document().xy.axes, 1, 2)), 500.0);
        QVERIFY(!xy->status()->text().isEmpty());
    }

    // "Fact. Conc." explains itself on the status line, and the drawing that follows (through
    // "Zoom tout") does not wipe the explanation.
    void concentrationFactorSaysHowToUseIt()
    {
        XyWindow* xy = openXy();
        QVERIFY(xy);
        xy->setUnit(2);
        QVERIFY(xy->status()->text().contains(QStringLiteral("Facteur de Concentration")));
        QCOMPARE(xy->diagram().options().unit, vsq::diagrams::XyUnit::ConcentrationFactor);
        xy->redraw();
        QVERIFY(!xy->status()->text().contains(QStringLiteral("Facteur de Concentration")));
        xy->setUnit(1);
        QCOMPARE(xy->xUnitLabel()->currentText(), QStringLiteral("(mg/L)"));
        QCOMPARE(xy->yUnitLabel()->currentText(), QStringLiteral("(mg/L)"));
    }

    // "Y/n" plots TDS against the row number with the table sorted on TDS; "Y/X" goes back to
    // conductivity against TDS, the table sorted on "n" again.
    void yAgainstRowsAndBack()
    {
        XyWindow* xy = openXy();
        QVERIFY(xy);
        xy->plotYAgainstRows();
        QCOMPARE(xy->xList()->currentText(), QStringLiteral("n"));
        QCOMPARE(xy->yList()->currentText(), QStringLiteral("TDS"));
        const auto& table = document().table;
        const int tds = table.findColumn(vsq::engine::header::tds);
        for (int row = 2; row <= table.analysisCount(); ++row)
            QVERIFY(vsq::engine::parseNumber(table.cell(row - 1, tds), '.') <=
                    vsq::engine::parseNumber(table.cell(row, tds), '.'));
        xy->plotYAgainstX();
        QCOMPARE(xy->xList()->currentText(), QStringLiteral("c25°C"));
        QCOMPARE(xy->yList()->currentText(), QStringLiteral("TDS"));
        for (int row = 1; row <= table.analysisCount(); ++row)
            QCOMPARE(text(row, vsq::engine::header::number), QString::number(row));
        QVERIFY(pointsInsideBox(xy));
    }

    // A step of 0 or below, and a minimum at or above the maximum: the drawing says why and
    // stops, it does not hang; a new "maxi" brings the step back to 2..10 ticks.
    void badAxisValuesAreRefused()
    {
        XyWindow* xy = openXy();
        QVERIFY(xy);
        auto* model = xy->axisTable()->model();
        QVERIFY(model->setData(model->index(0, 3), QStringLiteral("0")));
        QVERIFY(!xy->status()->text().isEmpty());
        QVERIFY(xy->diagram().drawing().stop != vsq::diagrams::XyStop::None);
        QVERIFY(model->setData(model->index(0, 3), QStringLiteral("-5")));
        QVERIFY(xy->diagram().drawing().stop != vsq::diagrams::XyStop::None);

        QVERIFY(model->setData(model->index(0, 1), QStringLiteral("0")));
        QVERIFY(model->setData(model->index(0, 3), QStringLiteral("1")));
        // 1000 ticks would be drawn: "maxi" typed brings the step to a tenth of the range.
        QVERIFY(model->setData(model->index(0, 2), QStringLiteral("1000")));
        QCOMPARE(number(cell(document().xy.axes, 1, 3)), 100.0);
        QCOMPARE(xy->diagram().drawing().stop, vsq::diagrams::XyStop::None);

        QVERIFY(model->setData(model->index(1, 1), QStringLiteral("50")));
        QVERIFY(model->setData(model->index(1, 2), QStringLiteral("50")));
        QVERIFY(xy->diagram().drawing().stop != vsq::diagrams::XyStop::None);
        QVERIFY(!xy->status()->text().isEmpty());
    }

    // The regression of one group: the line of row 5 has the least-squares slope computed here
    // independently (two-pass) from the table's cells, its text, and the results' labels.
    void regressionOfOneGroup()
    {
        XyWindow* xy = openXy();
        QVERIFY(xy);
        // The group with the most analyses.
        std::map<QString, int> counts;
        for (int row = 1; row <= document().table.analysisCount(); ++row)
            ++counts[text(row, vsq::engine::header::group)];
        counts.erase(QString());
        QVERIFY(!counts.empty());
        const QString group =
            std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
            })->first;
        xy->regressionToggle()->click();
        QVERIFY(xy->regressionPanel()->isVisible());
        xy->regressionGroup()->setText(group);
        xy->regressionGroupBox()->click();
        QVERIFY(xy->regressionGroupBox()->isChecked());
        QVERIFY(!xy->regressionAllBox()->isChecked());

        // The same regression by hand.
        const auto& table = document().table;
        const int ec = table.findColumn(vsq::engine::header::conductivity);
        const int tds = table.findColumn(vsq::engine::header::tds);
        std::vector<std::pair<long double, long double>> pairs;
        for (int row = 1; row <= table.analysisCount(); ++row) {
            if (text(row, vsq::engine::header::group) != group)
                continue;
            const std::string x(vsq::engine::firstField(table.cell(row, ec)));
            const std::string y(vsq::engine::firstField(table.cell(row, tds)));
            if (vsq::engine::isNumeric(x, '.') && vsq::engine::isNumeric(y, '.'))
                pairs.emplace_back(vsq::engine::parseNumber(x, '.'),
                                   vsq::engine::parseNumber(y, '.'));
        }
        QVERIFY(pairs.size() >= 3);
        long double mx = 0, my = 0;
        for (const auto& [x, y] : pairs) {
            mx += x;
            my += y;
        }
        mx /= pairs.size();
        my /= pairs.size();
        long double sxy = 0, sxx = 0;
        for (const auto& [x, y] : pairs) {
            sxy += (x - mx) * (y - my);
            sxx += (x - mx) * (x - mx);
        }
        const double slope = static_cast<double>(sxy / sxx);

        QCOMPARE(xy->regressionCount()->text(),
                 QStringLiteral("n = ") + QString::number(pairs.size()));
        QVERIFY(xy->regressionEquation()->text().startsWith(QStringLiteral("Y = ")));
        QVERIFY(xy->regressionR2()->text().startsWith(QStringLiteral("R² = ")));
        const auto& lines = document().xy.lines;
        QCOMPARE(cell(lines, 5, 3), std::string("x"));
        QCOMPARE(cell(lines, 5, 4), std::string("y = a . x + b"));
        const double x1 = number(cell(lines, 5, 6)), y1 = number(cell(lines, 5, 7));
        const double x2 = number(cell(lines, 5, 8)), y2 = number(cell(lines, 5, 9));
        QVERIFY(x2 > x1);
        QVERIFY(std::abs((y2 - y1) / (x2 - x1) - slope) <= 1e-6 * std::abs(slope));
        QVERIFY(xy->showRegressionBox()->isChecked());
        QVERIFY(xy->placeTextsBox()->isChecked());
        QCOMPARE(xy->lineTable()->currentLine(), 5);
        QVERIFY(xy->diagram().drawing().lineAngles[5].has_value());

        // A group that no analysis has: undefined, said so, no line written.
        xy->regressionGroup()->setText(QStringLiteral("zz"));
        QVERIFY(!xy->computeRegression());
        QVERIFY(xy->status()->text().contains(QStringLiteral("Régression")));
    }

    // A line of the line table: "?" switched by a click, its colour chosen by a right click, its
    // ends placed with Shift+clicks on the drawing in data units.
    void lineTableAndShiftClicks()
    {
        XyWindow* xy = openXy();
        QVERIFY(xy);
        xy->linesToggle()->click();
        QVERIFY(xy->segmentPanel()->isVisible());
        vsq::app::XyLineTable* table = xy->lineTable();
        table->colourChooser = [](const QColor&) { return QColor(10, 200, 30); };
        const QRect colour = table->visualRect(table->model()->index(1, vsq::app::xyLine::kColour));
        QTest::mouseClick(table->viewport(), Qt::RightButton, {}, colour.center());
        QCOMPARE(cell(document().xy.lines, 2, 1), std::to_string(10 + 256 * 200 + 65536 * 30));
        QCOMPARE(table->currentLine(), 2);

        xy->placeLineBox()->setChecked(true);
        const int width = xy->image().width();
        const QPoint first(width * 200 / 1000, width * 700 / 1000);
        const QPoint second(width * 800 / 1000, width * 300 / 1000);
        QTest::mousePress(xy->drawingArea(), Qt::LeftButton, Qt::ShiftModifier, first);
        QTest::mouseRelease(xy->drawingArea(), Qt::LeftButton, Qt::ShiftModifier, first);
        QTest::mousePress(xy->drawingArea(), Qt::RightButton, Qt::ShiftModifier, second);
        QTest::mouseRelease(xy->drawingArea(), Qt::RightButton, Qt::ShiftModifier, second);
        const auto& lines = document().xy.lines;
        QCOMPARE(cell(lines, 2, 3), std::string("x"));
        const auto at = [xy](QPoint p) { return xy->diagram().valuesAt({p.x(), p.y()}); };
        QCOMPARE(number(cell(lines, 2, 6)), at(first).x);
        QCOMPARE(number(cell(lines, 2, 7)), at(first).y);
        QCOMPARE(number(cell(lines, 2, 8)), at(second).x);
        QCOMPARE(number(cell(lines, 2, 9)), at(second).y);
        // The line is drawn in its colour.
        int green = 0;
        const QImage image = xy->image();
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                green += (image.pixel(x, y) & 0xFFFFFF) == (qRgb(10, 200, 30) & 0xFFFFFF);
        QVERIFY(green > 20);
    }

    // A label dragged with "Déplacement des étiquettes" stays where it was put, and the data
    // file keeps it.
    void draggedLabelIsKeptInTheDataFile()
    {
        XyWindow* xy = openXy();
        QVERIFY(xy);
        xy->labelChoice()->setCurrentIndex(3); // "n°"
        const auto* chosen = isolatedPoint(xy);
        QVERIFY(chosen);
        const int row = chosen->row;
        const QPoint point(chosen->position.x, chosen->position.y);
        const int width = xy->image().width();
        const QPoint target(width * 820 / 1000, width * 170 / 1000);
        xy->toolChoice()->button(static_cast<int>(XyTool::Labels))->click();
        QTest::mousePress(xy->drawingArea(), Qt::LeftButton, {}, point);
        QTest::mouseRelease(xy->drawingArea(), Qt::LeftButton, {}, target);
        bool moved = false;
        for (const auto& p : xy->diagram().points())
            moved = moved || (p.row == row && p.labelMoved);
        QVERIFY(moved);

        const auto path = m_directory->path() / "labels.vsq";
        QVERIFY(vsq::io::writeDataFile(document(), path).has_value());
        vsq::engine::Document read;
        QVERIFY(vsq::io::DataFileReader().read(path, read, {}).has_value());
        QCOMPARE(read.labels.xy.size(), size_t{1});
        QCOMPARE(read.labels.xy[0].row, row);
        QCOMPARE(read.labels.xy[0].labelX, target.x() * 1000 / width);
        QVERIFY(std::abs(read.labels.xy[0].labelY - (target.y() - 4) * 1000 / width) <= 1);
    }

    // A right click picks the nearest point: the table goes to its row, the information panel
    // shows it, and the group window opened on it gives it another group.
    void pickedPointChangesGroup()
    {
        XyWindow* xy = openXy();
        QVERIFY(xy);
        const auto* chosen = isolatedPoint(xy);
        QVERIFY(chosen);
        const int row = chosen->row;
        QTest::mousePress(xy->drawingArea(), Qt::RightButton, {},
                          QPoint(chosen->position.x + 2, chosen->position.y - 1));
        QCOMPARE(xy->pickedRow(), row);
        QCOMPARE(m_window->grid()->currentAnalysis(), row);
        QVERIFY(xy->sampleInformation()->text().startsWith(QString::number(row) +
                                                           QStringLiteral(" : ")));
        vsq::app::GroupWindow* groups = m_window->groupWindow();
        QVERIFY(groups->isVisible());
        const QString oldGroup = text(row, vsq::engine::header::group);
        int target = 0;
        for (int r = 1; r <= groups->styles()->model()->rowCount() && !target; ++r) {
            const QString group = groups->styles()->model()->index(r - 1, 0).data().toString();
            if (!group.isEmpty() && group != oldGroup)
                target = r;
        }
        QVERIFY(target);
        groups->selectStyleRow(target);
        groups->validate();
        QVERIFY(text(row, vsq::engine::header::group) != oldGroup);
        QVERIFY(document().modified);
    }

    // "18O / 2H": the isotope columns and titles, the preset's scales, and row 6 the world
    // meteoric water line clipped to the box, from (-13.75, -100) to (10, 90).
    void isotopePresetDrawsTheMeteoricLine()
    {
        XyWindow* xy = openXy();
        QVERIFY(xy);
        xy->applyPreset(vsq::diagrams::IsotopePreset::O18H2);
        QCOMPARE(xy->xTitle()->text(), QStringLiteral("d18O% V-SMOW"));
        QCOMPARE(xy->yTitle()->text(), QStringLiteral("d2H% V-SMOW"));
        QVERIFY(xy->linePanel()->isVisible());
        const auto& lines = document().xy.lines;
        QCOMPARE(cell(lines, 6, 3), std::string("x"));
        QCOMPARE(number(cell(lines, 6, 6)), -13.75);
        QCOMPARE(number(cell(lines, 6, 7)), -100.0);
        QCOMPARE(number(cell(lines, 6, 8)), 10.0);
        QCOMPARE(number(cell(lines, 6, 9)), 90.0);
        QCOMPARE(number(cell(document().xy.axes, 1, 1)), -15.0);
        QCOMPARE(number(cell(document().xy.axes, 2, 2)), 100.0);
        // The Kwale analyses have no isotopes: nothing is plotted at 0.
        QCOMPARE(xy->diagram().drawing().counters.drawn, 0);
        // Unticking the meteoric line switches row 6 off.
        xy->setMeteoric(false);
        QCOMPARE(cell(document().xy.lines, 6, 3), std::string());
    }

    // "y = a.x + b": the slope from the computation's TDS per conductivity coefficient, the line
    // text from the columns, row 6 on; unticked, the meteoric defaults come back.
    void userLineStartsFromTheTdsCoefficient()
    {
        XyWindow* xy = openXy();
        QVERIFY(xy);
        xy->setUserLine(true);
        QVERIFY(xy->linePanel()->isVisible());
        QCOMPARE(xy->meteoricBox()->text(), QStringLiteral("afficher la droite"));
        QCOMPARE(cell(document().xy.lines, 6, 3), std::string("x"));
        const double x1 = number(cell(document().xy.lines, 6, 6));
        const double y1 = number(cell(document().xy.lines, 6, 7));
        const double x2 = number(cell(document().xy.lines, 6, 8));
        const double y2 = number(cell(document().xy.lines, 6, 9));
        const double coefficient =
            static_cast<double>(m_startUp->session()->settings.tdsPerConductivity);
        QVERIFY(std::abs((y2 - y1) / (x2 - x1) - coefficient) < 0.006);
        xy->setUserLine(false);
        QVERIFY(!xy->linePanel()->isVisible());
        QCOMPARE(xy->meteoricBox()->text(), QStringLiteral("droite météorique mondiale "));
    }

    // The frequency curve of the X column: the classes' scales, the result line, the points.
    void frequenciesOfTheXColumn()
    {
        XyWindow* xy = openXy();
        QVERIFY(xy);
        xy->classCount()->setValue(5);
        xy->computeFrequencies();
        QVERIFY(xy->frequencyPanel()->isVisible());
        QCOMPARE(number(cell(document().xy.axes, 2, 2)), 100.0);
        QCOMPARE(document().xy.yTitle, std::string("Fréq. cumulée"));
        QVERIFY(xy->frequencyResult()->text().startsWith(QStringLiteral("5 classes [")));
        const auto& frequencies = xy->diagram().drawing().frequencies;
        QVERIFY(frequencies.has_value());
        QCOMPARE(frequencies->classes.size(), size_t{5});
        QCOMPARE(frequencies->classes.back().percent <= 100.0, true);
    }

    // The Durov and Chadha buttons: their computed columns on fixed scales, every point inside.
    void durovAndChadha()
    {
        m_window->durovButton()->click();
        XyWindow* xy = m_window->xyWindow();
        QVERIFY(xy);
        QVERIFY(QTest::qWaitForWindowExposed(xy));
        QCOMPARE(xy->xList()->currentText(), QStringLiteral("Durov_X_SO4_HCO3"));
        QCOMPARE(xy->yList()->currentText(), QStringLiteral("Durov_Y_NaK_Ca"));
        const auto& axes = document().xy.axes;
        for (size_t axis : {size_t{1}, size_t{2}}) {
            QCOMPARE(number(cell(axes, axis, 1)), 0.0);
            QCOMPARE(number(cell(axes, axis, 2)), 100.0);
            QCOMPARE(number(cell(axes, axis, 3)), 10.0);
        }
        QVERIFY(xy->diagram().drawing().counters.drawn > 20);
        QVERIFY(pointsInsideBox(xy));
        QVERIFY(vsq::test::saveScreenshot(xy, QStringLiteral("xy_window_durov")));

        xy->tableButton()->click();
        m_window->chadhaButton()->click();
        QCOMPARE(xy->xList()->currentText(), QStringLiteral("Ca+Mg-Na-K"));
        QCOMPARE(xy->yList()->currentText(), QStringLiteral("HCO3+CO3-Cl-SO4"));
        // Differences of shares: as often negative as positive, both axes -100 to 100.
        for (size_t axis : {size_t{1}, size_t{2}}) {
            QCOMPARE(number(cell(axes, axis, 1)), -100.0);
            QCOMPARE(number(cell(axes, axis, 2)), 100.0);
        }
        QVERIFY(xy->diagram().drawing().counters.drawn > 20);
        QVERIFY(pointsInsideBox(xy));
    }
};

QTEST_MAIN(XyWindowTest)
#include "xy_window_test.moc"
