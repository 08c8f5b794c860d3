// The Piper window as a hydrogeologist uses it on the Kwale example: opened from the main
// window, its options redrawing the diagram, zoom to both limits, dragging the drawing and the
// way back to the table.
#include "support/app_test_support.h"

#include "app/app_session.h"
#include "app/diagrams/image_export_dialog.h"
#include "app/grid/analysis_grid.h"
#include "app/groups/group_style_grid.h"
#include "app/groups/group_window.h"
#include "app/groups/legend_panel.h"
#include "app/widgets/colours.h"

#include "engine/canonical_columns.h"
#include "engine/groups/group_style.h"
#include "app/diagrams/piper_window.h"
#include "app/texts/interface_texts.h"
#include "app/main_window.h"
#include "app/start_up.h"

#include "diagrams/frame/drawing_size.h"

#include "engine/document.h"
#include "io/data_file/data_file_reader.h"
#include "io/data_file/data_file_writer.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QTableView>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QXmlStreamReader>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using vsq::app::DiagramWindow;
using vsq::app::ImageExportDialog;
using vsq::app::MainWindow;
using vsq::app::PiperWindow;
using vsq::app::StartUp;
using vsq::test::DialogAnswerer;
using vsq::test::kExample;
using vsq::test::ProgramDirectory;

namespace {

// Pixels of the picture that are not white.
int inkedPixels(const QImage& image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                ++inked;
    return inked;
}

// Pixels whose red, green and blue are not all equal.
int colouredPixels(const QImage& image)
{
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                ++coloured;
        }
    return coloured;
}

// True when `bytes` are a whole XML document whose root element is <svg>.
bool isSvg(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    QString root;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && root.isEmpty())
            root = xml.name().toString();
    return !xml.hasError() && root == QStringLiteral("svg");
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class PiperWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ProgramDirectory> m_directory;
    std::unique_ptr<StartUp> m_startUp;
    MainWindow* m_window = nullptr;

    // The fill colour of the group of analysis `row`, as its style and colour table give it.
    QColor groupFill(int row)
    {
        const auto& document = m_startUp->session()->document;
        const auto style =
            vsq::engine::styleOfAnalysis(document.table, row, document.table.groupColumn(),
                                         document.piper.styles, document.legend);
        return style ? vsq::app::toQColor(document.colours[static_cast<size_t>(style->colourEntry)].fill)
                     : QColor();
    }

    // The fill colour analysis `row` would take in `group`.
    QColor groupFillIf(int row, const QString& group)
    {
        auto& table = m_startUp->session()->document.table;
        const std::string held(table.cell(row, table.groupColumn()));
        table.setCell(row, table.groupColumn(), group.toStdString());
        const QColor fill = groupFill(row);
        table.setCell(row, table.groupColumn(), held);
        return fill;
    }

    QString cellText(int row, std::string_view column)
    {
        const auto& table = m_startUp->session()->document.table;
        return QString::fromStdString(std::string(table.cell(row, table.findColumn(column))));
    }

    PiperWindow* openPiper()
    {
        m_window->piperButton()->click();
        PiperWindow* piper = m_window->piperWindow();
        if (piper)
            [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(piper);
        return piper;
    }

    // A cation point with no point of another analysis within `reach` pixels on both axes,
    // drawn in its group's fill colour; nullptr when there is none.
    const vsq::diagrams::PiperPoint* isolatedCationPoint(PiperWindow* piper, int reach)
    {
        const auto& diagram = piper->diagram();
        std::vector<vsq::diagrams::PiperPoint> all;
        for (const auto* list :
             {&diagram.cationPoints(), &diagram.anionPoints(), &diagram.diamondPoints()})
            all.insert(all.end(), list->begin(), list->end());
        for (const auto& point : diagram.cationPoints()) {
            bool alone = true;
            for (const auto& other : all)
                if (other.row != point.row &&
                    std::abs(other.position.x - point.position.x) < reach &&
                    std::abs(other.position.y - point.position.y) < reach)
                    alone = false;
            if (alone && piper->image().pixelColor(point.position.x, point.position.y) ==
                             groupFill(point.row))
                return &point;
        }
        return nullptr;
    }

    // Ink in the box of `size` pixels whose top left corner is `corner`.
    static int inkIn(const QImage& image, QPoint corner, QSize size)
    {
        return inkedPixels(image.copy(QRect(corner, size)));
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
        // Every test starts from the drawing of a 1080-pixel screen.
        DiagramWindow::drawingSize() = {972, 972};
    }

    void cleanup()
    {
        m_startUp.reset();
        m_directory.reset();
    }

    // The "Piper" button and the menu item both open the window on the file's analyses, with
    // the table set aside and the backup written.
    void opensFromTheMainWindow_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("button") << false;
        QTest::newRow("menu") << true;
    }
    void opensFromTheMainWindow()
    {
        QFETCH(bool, fromMenu);
        const auto backup = m_startUp->session()->backupPath();
        std::filesystem::remove(backup);
        // A drawing left oblong by another diagram comes back square.
        DiagramWindow::drawingSize() = {800, 900};
        if (fromMenu) {
            QAction* item = nullptr;
            for (QAction* action : m_window->diagramsMenu()->actions())
                if (action->text() == QStringLiteral("Piper"))
                    item = action;
            QVERIFY(item);
            item->trigger();
        } else {
            m_window->piperButton()->click();
        }
        PiperWindow* piper = m_window->piperWindow();
        QVERIFY(piper);
        QVERIFY(QTest::qWaitForWindowExposed(piper));
        QCOMPARE(piper->windowTitle(), QStringLiteral(" P i p e r  (exemple.vsq)"));
        QVERIFY(!m_window->centralWidget()->isEnabled());
        QVERIFY(!m_window->menuBar()->isEnabled());
        QVERIFY(std::filesystem::exists(backup));
        QCOMPARE(piper->image().size(), QSize(900, 900));
        // Thirty analyses in three figures: far more ink than the bare frame.
        QVERIFY(inkedPixels(piper->image()) > 20000);
        QCOMPARE(piper->diagram().cationPoints().size(), size_t{30});
        QCOMPARE(piper->diagram().diamondPoints().size(), size_t{30});
    }

    // "Tableau" and Esc give the table back and leave the window open behind it.
    void tableComesBack_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Tableau") << false;
        QTest::newRow("Esc") << true;
    }
    void tableComesBack()
    {
        QFETCH(bool, escape);
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        if (escape)
            QTest::keyClick(piper, Qt::Key_Escape);
        else
            piper->tableButton()->click();
        QVERIFY(m_window->centralWidget()->isEnabled());
        QVERIFY(m_window->menuBar()->isEnabled());
        QVERIFY(piper->isVisible());
        // And it opens again.
        m_window->piperButton()->click();
        QVERIFY(!m_window->centralWidget()->isEnabled());
    }

    // Zoom by the buttons and by Page Down / Page Up, 12/10 a step, until each limit refuses.
    void zoomsToBothLimits()
    {
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        QSignalSpy refused(piper, &DiagramWindow::zoomRefused);
        int width = 972;
        int steps = 0;
        for (;;) {
            const int expected = width * 12 / 10;
            if (steps % 2)
                piper->zoomInButton()->click();
            else
                QTest::keyClick(piper, Qt::Key_PageDown);
            if (expected > 2500)
                break;
            QCOMPARE(piper->image().width(), expected);
            QCOMPARE(piper->image().height(), expected);
            width = expected;
            ++steps;
        }
        QCOMPARE(refused.count(), 1);
        QCOMPARE(width, 2415); // 972, 1166, 1399, 1678, 2013, 2415: truncated at each step
        QCOMPARE(piper->image().width(), width); // refused: no redraw, no change
        QVERIFY(steps >= 5);
        // Down to the smallest width.
        for (steps = 0;; ++steps) {
            const int expected = width * 10 / 12;
            if (steps % 2)
                piper->zoomOutButton()->click();
            else
                QTest::keyClick(piper, Qt::Key_PageUp);
            if (width <= 150)
                break;
            QCOMPARE(piper->image().width(), expected);
            width = expected;
        }
        QCOMPARE(refused.count(), 2);
        QVERIFY(width <= 150 && width > 150 * 10 / 12);
        QCOMPARE(piper->image().width(), width);
        QVERIFY(inkedPixels(piper->image()) > 0);
    }

    // "Quitter" is the program's exit: after its confirmation the program ends, and the
    // folder of the last exported picture is kept in the parameter file.
    void quitEndsTheProgramAndKeepsTheImageFolder()
    {
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        QTemporaryDir folder;
        piper->saveImageButton()->click();
        piper->exportDialog()->chooseSaveFile = [&](const QString&, const QString&,
                                                    const QString&) {
            return folder.filePath(QStringLiteral("piper"));
        };
        piper->exportDialog()->sizeField()->setValue(10);
        QVERIFY(piper->exportDialog()->exportPicture());
        m_startUp->session()->document.modified = false;
        DialogAnswerer answers({'O'});
        piper->quitButton()->click();
        QCOMPARE(answers.answered(), 1);
        QVERIFY(m_window->ended());
        QVERIFY(!piper->isVisible());
        const QByteArray parameters =
            contentOf(m_directory->qpath() + QStringLiteral("/~vasquels.~prm"));
        QVERIFY(parameters.contains("rep_image"));
        QVERIFY(parameters.contains(folder.path().toUtf8()));
    }

    // The wheel zooms only with the main window's "Zoom par molette": down in, up out.
    void wheelZoomsWithTheOption()
    {
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        QAction* wheelZoom = nullptr;
        for (QAction* menu : m_window->menuBar()->actions())
            if (menu->menu())
                for (QAction* action : menu->menu()->actions())
                    if (action->text() == QStringLiteral("Zoom par molette"))
                        wheelZoom = action;
        QVERIFY(wheelZoom && !wheelZoom->isChecked());
        QWidget* viewport = piper->scrollArea()->viewport();
        const auto turn = [viewport](int delta) {
            const QPointF at(50, 50);
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        };
        turn(-120);
        QCOMPARE(piper->image().width(), 972);
        wheelZoom->setChecked(true);
        turn(-120);
        QCOMPARE(piper->image().width(), 1166);
        turn(120);
        QCOMPARE(piper->image().width(), 971);
    }

    // "Fonte": the chosen face draws the texts and names the button; a cancelled dialog keeps
    // the drawing as it was.
    void fontChangesTheTexts()
    {
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        const QImage before = piper->image();
        piper->fontChooser = [](QFont&) { return false; };
        piper->fontButton()->click();
        QCOMPARE(piper->image(), before);
        piper->fontChooser = [](QFont& font) {
            font = QFont(QStringLiteral("DejaVu Serif"));
            return true;
        };
        piper->fontButton()->click();
        QCOMPARE(piper->fontButton()->text(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(piper->fontButton()->font().pointSize(), 12);
        QCOMPARE(piper->diagram().options().font, std::string("DejaVu Serif"));
        // Serifs change the titles' and labels' pixels, not the points.
        QVERIFY(piper->image() != before);
        QCOMPARE(piper->image().size(), before.size());
    }

    // The left button drags the drawing: the box scrolls against the hand, two thirds of the
    // move taken in thousandths of the drawing width.
    void dragsTheDrawing()
    {
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        for (int i = 0; i < 3; ++i)
            QVERIFY(piper->zoomIn());
        const int width = piper->image().width(); // pixels
        QScrollBar* horizontal = piper->scrollArea()->horizontalScrollBar();
        QScrollBar* vertical = piper->scrollArea()->verticalScrollBar();
        QVERIFY(horizontal->maximum() > 200 && vertical->maximum() > 200);
        horizontal->setValue(horizontal->maximum() / 2);
        vertical->setValue(vertical->maximum() / 2);
        const int left = horizontal->value();
        const int top = vertical->value();
        QWidget* area = piper->drawingArea();
        const QPoint start = area->mapFrom(piper->scrollArea()->viewport(), QPoint(200, 200));
        QTest::mousePress(area, Qt::LeftButton, {}, start);
        QVERIFY(piper->dragging());
        QCOMPARE(area->cursor().shape(), Qt::PointingHandCursor);
        // The area moves under the hand as it scrolls: positions are taken on the screen.
        const QPoint moved(-90, -60); // pixels
        QMouseEvent move(QEvent::MouseMove, QPointF(start + moved),
                         QPointF(area->mapToGlobal(start + moved)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &move);
        QCOMPARE(horizontal->value(), left - moved.x() * 1000 / width * 2 / 3);
        QCOMPARE(vertical->value(), top - moved.y() * 1000 / width * 2 / 3);
        QTest::mouseRelease(area, Qt::LeftButton, {}, start + moved);
        QVERIFY(!piper->dragging());
        QCOMPARE(area->cursor().shape(), Qt::ArrowCursor);
        // Alt + arrows scroll by 10 pixels.
        const int after = horizontal->value();
        QTest::keyClick(piper, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(horizontal->value(), after - 10);
        // The pointer's place in thousandths.
        const QPoint pointer(width / 2, width / 4);
        QMouseEvent hover(QEvent::MouseMove, QPointF(pointer), QPointF(area->mapToGlobal(pointer)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(area, &hover);
        QCOMPARE(piper->pointerPosition()->text(),
                 QString::number(width / 2 * 1000 / width) + QStringLiteral(" ") +
                     QString::number(width / 4 * 1000 / width));
    }

    // Every option redraws: the colour filter decides what colours the picture holds.
    void colourChoiceRedraws_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("coloured");
        QTest::newRow("couleur") << 0 << true;
        QTest::newRow("n && b") << 1 << false;
        QTest::newRow("gris") << 2 << false;
        QTest::newRow("transparent") << 3 << true;
    }
    void colourChoiceRedraws()
    {
        QFETCH(int, choice);
        QFETCH(bool, coloured);
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        // Leaving the choice and coming back to it redraws each time.
        piper->colourChoice()->button(choice == 0 ? 2 : 0)->click();
        piper->colourChoice()->button(choice)->click();
        QCOMPARE(colouredPixels(piper->image()) > 0, coloured);
        QVERIFY(inkedPixels(piper->image()) > 20000);
    }

    // The legend tick takes the legend off the picture and puts it back.
    void legendTickRedraws()
    {
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        const QImage with = piper->image();
        piper->legendBox()->click();
        QVERIFY(!piper->legendBox()->isChecked());
        const QImage without = piper->image();
        QVERIFY(inkedPixels(without) < inkedPixels(with));
        piper->legendBox()->click();
        QCOMPARE(piper->image(), with);
    }

    // The right button picks the nearest analysis: its row in the table, the sample
    // information, a cyan XOR triangle over its three points and the group window on it; a new
    // group there repaints its points in the new group's colour.
    void picksAPointAndChangesItsGroup()
    {
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        const auto& diagram = piper->diagram();
        std::vector<vsq::diagrams::PiperPoint> all;
        for (const auto* list :
             {&diagram.cationPoints(), &diagram.anionPoints(), &diagram.diamondPoints()})
            all.insert(all.end(), list->begin(), list->end());
        // A cation point alone in its neighbourhood, drawn in its group's fill colour.
        const QImage before = piper->image();
        const vsq::diagrams::PiperPoint* chosen = nullptr;
        for (const auto& point : diagram.cationPoints()) {
            bool alone = true;
            for (const auto& other : all)
                if (&other != &point && other.row != point.row &&
                    std::abs(other.position.x - point.position.x) < 12 &&
                    std::abs(other.position.y - point.position.y) < 12)
                    alone = false;
            if (alone && before.pixelColor(point.position.x, point.position.y) ==
                             groupFill(point.row)) {
                chosen = &point;
                break;
            }
        }
        QVERIFY(chosen);
        const int row = chosen->row;
        const QPoint at(chosen->position.x + 2, chosen->position.y - 1);
        const QPoint centre(chosen->position.x, chosen->position.y);

        QTest::mousePress(piper->drawingArea(), Qt::RightButton, {}, at);
        QCOMPARE(piper->pickedRow(), row);
        QCOMPARE(piper->pickedLetter(), 'C');
        QVERIFY(piper->sampleInformation()->isVisible());
        QCOMPARE(piper->sampleInformation()->text(),
                 QString::number(row) + QStringLiteral(" : ") +
                     cellText(row, vsq::engine::header::name) + QStringLiteral(" ") +
                     cellText(row, vsq::engine::header::balance));
        QCOMPARE(m_window->grid()->currentAnalysis(), row);
        // The triangle: every changed pixel is the old one XOR cyan, and there are many.
        const QImage marked = piper->image();
        int changed = 0;
        for (int y = 0; y < marked.height(); ++y)
            for (int x = 0; x < marked.width(); ++x)
                if (marked.pixel(x, y) != before.pixel(x, y)) {
                    ++changed;
                    QCOMPARE(marked.pixel(x, y) & 0xFFFFFF, (before.pixel(x, y) ^ 0x00FFFF) & 0xFFFFFF);
                }
        QVERIFY(changed > 50);

        vsq::app::GroupWindow* groups = m_window->groupWindow();
        QVERIFY(groups->isVisible());
        QVERIFY(groups->isEnabled());
        QCOMPARE(groups->area()->currentText(), QStringLiteral("C"));
        // Another group of another fill colour.
        const QString oldGroup = cellText(row, "Groupe");
        const QColor oldFill = groupFill(row);
        int target = 0;
        for (int r = 1; r <= groups->styles()->model()->rowCount() && !target; ++r) {
            const QString group = groups->styles()->model()->index(r - 1, 0).data().toString();
            const QColor fill = groupFillIf(row, group);
            if (group != oldGroup && fill.isValid() && fill != oldFill)
                target = r;
        }
        QVERIFY(target);
        groups->selectStyleRow(target);
        groups->validate();
        QVERIFY(!groups->isVisible());
        QVERIFY(cellText(row, "Groupe") != oldGroup);
        const QColor newFill = groupFill(row);
        QVERIFY(newFill != oldFill);
        QCOMPARE(piper->image().pixelColor(centre), newFill);
        QVERIFY(m_startUp->session()->document.modified);
    }

    // "Déplacement des étiquettes": a label dragged to an empty place is drawn there, with its
    // place kept in thousandths through redraws and zooms, until the reset puts it back beside
    // its point (only once the user says Yes).
    void movesALabelAndResetsIt()
    {
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        const auto* chosen = isolatedCationPoint(piper, 15);
        QVERIFY(chosen);
        const int row = chosen->row;
        const QPoint point(chosen->position.x, chosen->position.y);
        auto& document = m_startUp->session()->document;
        auto& table = document.table;
        table.setCell(row, table.findColumn("Piper"), "C");
        QVERIFY(!cellText(row, vsq::engine::header::name).trimmed().isEmpty());
        document.modified = false;
        piper->redraw();

        const int width = piper->image().width(); // pixels
        // Right of the diamond's top, under the title: blank paper.
        const QPoint target(width * 800 / 1000, width * 150 / 1000);
        const QSize box(60, 20); // pixels, the start of the label text
        QCOMPARE(inkIn(piper->image(), target, box), 0);

        piper->toolChoice()->button(static_cast<int>(vsq::app::PiperTool::Labels))->click();
        QTest::mousePress(piper->drawingArea(), Qt::LeftButton, {}, point + QPoint(3, 2));
        QVERIFY(!piper->dragging());
        QTest::mouseRelease(piper->drawingArea(), Qt::LeftButton, {}, target);

        const vsq::platform::Point expected{target.x() * 1000 / width, target.y() * 1000 / width};
        QCOMPARE(document.labels.cation.size(), size_t{1});
        QCOMPARE(document.labels.cation[0].row, row);
        QCOMPARE(document.labels.cation[0].letter, std::string("C"));
        QCOMPARE(document.labels.cation[0].labelX, expected.x);
        QCOMPARE(document.labels.cation[0].labelY, expected.y);
        QVERIFY(document.modified);
        QVERIFY(inkIn(piper->image(), target, box) > 20);

        // Another drawing, at another size, keeps the label where it was put.
        QVERIFY(piper->zoomIn());
        const auto& points = piper->diagram().cationPoints();
        const auto moved = std::find_if(points.begin(), points.end(),
                                        [row](const auto& p) { return p.row == row; });
        QVERIFY(moved != points.end());
        QVERIFY(moved->labelMoved);
        QCOMPARE(moved->label.x, expected.x);
        QCOMPARE(moved->label.y, expected.y);
        const int zoomed = piper->image().width(); // pixels
        QVERIFY(inkIn(piper->image(), QPoint(expected.x * zoomed / 1000, expected.y * zoomed / 1000),
                      box) > 20);
        QVERIFY(piper->zoomOut());

        // No keeps the label; Yes puts it back beside its point.
        for (const bool yes : {false, true}) {
            piper->confirmLabelReset = [yes] { return yes; };
            piper->resetLabelsButton()->click();
            QCOMPARE(document.labels.cation.empty(), yes);
            QCOMPARE(inkIn(piper->image(), target, box) == 0, yes);
        }
        QVERIFY(!piper->diagram().cationPoints().empty());
        for (const auto& p : piper->diagram().cationPoints())
            QVERIFY(!p.labelMoved);
    }

    // "Déplacement de la légende": a release inside the drawing moves the legend there; one
    // outside leaves it.
    void movesTheLegend_data()
    {
        QTest::addColumn<int>("x"); // thousandths
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("moves");
        QTest::newRow("inside") << 600 << 450 << true;
        QTest::newRow("left of the drawing") << -20 << 450 << false;
        QTest::newRow("below the drawing") << 600 << 1010 << false;
    }
    void movesTheLegend()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, moves);
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        const QImage before = piper->image();
        const int width = before.width(); // pixels
        piper->toolChoice()->button(static_cast<int>(vsq::app::PiperTool::Legend))->click();
        QTest::mousePress(piper->drawingArea(), Qt::LeftButton, {}, QPoint(width / 2, width / 2));
        QVERIFY(!piper->dragging());
        const QPoint release(x * width / 1000, y * width / 1000); // pixels
        QTest::mouseRelease(piper->drawingArea(), Qt::LeftButton, {}, release);
        const auto position = piper->diagram().options().legendPosition;
        if (moves) {
            // The release pixel taken back to thousandths, rounded down.
            QCOMPARE(position.x, release.x() * 1000 / width);
            QCOMPARE(position.y, release.y() * 1000 / width);
            QVERIFY(std::abs(position.x - x) <= 1 && std::abs(position.y - y) <= 1);
            // The legend's old corner is blank now.
            QVERIFY(inkIn(piper->image(), QPoint(width * 40 / 1000, width * 80 / 1000),
                          QSize(40, 20)) <
                    inkIn(before, QPoint(width * 40 / 1000, width * 80 / 1000), QSize(40, 20)));
        } else {
            QCOMPARE(position.x, 50);
            QCOMPARE(position.y, 85);
            QCOMPARE(piper->image(), before);
        }
    }

    // "Affectation par lot": the dot painted over one analysis' point puts it, and only it, in
    // the batch; the right click opens the group window in batch mode, whose group goes to
    // that analysis alone. "Tableau" gives the drawing tool back.
    void assignsAGroupByBatch()
    {
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        const auto* chosen = isolatedCationPoint(piper, 25);
        QVERIFY(chosen);
        const int row = chosen->row;
        const QPoint point(chosen->position.x, chosen->position.y);
        piper->toolChoice()->button(static_cast<int>(vsq::app::PiperTool::Batch))->click();
        QTest::mousePress(piper->drawingArea(), Qt::LeftButton, {}, point);
        QVERIFY(!piper->dragging());
        QTest::mouseRelease(piper->drawingArea(), Qt::LeftButton, {}, point);
        QCOMPARE(piper->image().pixel(point), piper->batchColour());
        QCOMPARE(piper->batchRows(), std::vector<int>{row});

        // The group of every other analysis, to see that none changes.
        QStringList others;
        const int count = m_startUp->session()->document.table.analysisCount();
        for (int r = 1; r <= count; ++r)
            others << (r == row ? QString() : cellText(r, "Groupe"));

        QTest::mousePress(piper->drawingArea(), Qt::RightButton, {}, point + QPoint(40, 40));
        vsq::app::GroupWindow* groups = m_window->groupWindow();
        QVERIFY(groups->isVisible());
        QVERIFY(groups->batchMode());
        const QString oldGroup = cellText(row, "Groupe");
        int target = 0;
        for (int r = 1; r <= groups->styles()->model()->rowCount() && !target; ++r) {
            const QString group = groups->styles()->model()->index(r - 1, 0).data().toString();
            if (group.trimmed() != oldGroup.trimmed() && groupFillIf(row, group).isValid())
                target = r;
        }
        QVERIFY(target);
        const QString newGroup = groups->styles()->model()->index(target - 1, 0).data().toString();
        groups->selectStyleRow(target);
        groups->validate();
        QVERIFY(!groups->batchMode());
        QCOMPARE(cellText(row, "Groupe"), newGroup);
        for (int r = 1; r <= count; ++r)
            if (r != row)
                QCOMPARE(cellText(r, "Groupe"), others[r - 1]);

        piper->tableButton()->click();
        QCOMPARE(piper->tool(), vsq::app::PiperTool::Drawing);
    }

    // A moved label and the second title go into the data file and come back from it; the
    // panel shows the second title the document holds each time the window opens.
    void keepsMovedLabelsAndTheSecondTitleInTheDataFile()
    {
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        auto& document = m_startUp->session()->document;
        QCOMPARE(piper->secondTitleField()->text(),
                 QString::fromStdString(document.piper.secondTitle));
        piper->secondTitleField()->setFocus();
        // Typed text with an accent: the test's keyboard knows ASCII only.
        piper->secondTitleField()->setText(QStringLiteral("Campagne été 2016"));
        QTest::keyClick(piper->secondTitleField(), Qt::Key_Return);
        QCOMPARE(document.piper.secondTitle, std::string("Campagne été 2016"));

        const auto* chosen = isolatedCationPoint(piper, 15);
        QVERIFY(chosen);
        const int row = chosen->row;
        const QPoint point(chosen->position.x, chosen->position.y);
        const int width = piper->image().width(); // pixels
        const QPoint target(width * 820 / 1000, width * 170 / 1000);
        piper->toolChoice()->button(static_cast<int>(vsq::app::PiperTool::Labels))->click();
        QTest::mousePress(piper->drawingArea(), Qt::LeftButton, {}, point);
        QTest::mouseRelease(piper->drawingArea(), Qt::LeftButton, {}, target);

        const auto path = m_directory->path() / "labels.vsq";
        QVERIFY(vsq::io::writeDataFile(document, path).has_value());
        vsq::engine::Document read;
        QVERIFY(vsq::io::DataFileReader().read(path, read, {}).has_value());
        QCOMPARE(read.piper.secondTitle, std::string("Campagne été 2016"));
        QCOMPARE(read.labels.cation.size(), size_t{1});
        QCOMPARE(read.labels.cation[0].row, row);
        QCOMPARE(read.labels.cation[0].labelX, target.x() * 1000 / width);
        QCOMPARE(read.labels.cation[0].labelY, target.y() * 1000 / width);

        // Another title in the document is in the panel when the window opens again.
        piper->tableButton()->click();
        document.piper.secondTitle = "Forages";
        m_window->piperButton()->click();
        QCOMPARE(piper->secondTitleField()->text(), QStringLiteral("Forages"));
    }

    // The window as the user sees it (saved for a person to look at): the drawing in the box,
    // the options and commands whole beside it, the groups' colours on the picture.
    void screenshotShowsTheDiagram()
    {
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        QVERIFY(vsq::test::saveScreenshot(piper, QStringLiteral("piper_window")));
        const QImage picture = vsq::test::windowPicture(piper);
        // The window shows its own drawing: the visible part of the box is the image.
        QWidget* viewport = piper->scrollArea()->viewport();
        QWidget* area = piper->drawingArea();
        int same = 0, compared = 0;
        for (int y = 0; y < viewport->height(); y += 7)
            for (int x = 0; x < viewport->width(); x += 7) {
                const QPoint inArea = area->mapFrom(viewport, QPoint(x, y));
                if (!area->rect().contains(inArea))
                    continue;
                ++compared;
                if (vsq::test::shownColour(picture, viewport, QPoint(x, y)) ==
                    piper->image().pixelColor(inArea))
                    ++same;
            }
        QVERIFY(compared > 1000);
        QCOMPARE(same, compared);
        // Every command whole, none covered or cut.
        for (QWidget* button : {static_cast<QWidget*>(piper->validateButton()),
                                static_cast<QWidget*>(piper->zoomInButton()),
                                static_cast<QWidget*>(piper->zoomOutButton()),
                                static_cast<QWidget*>(piper->printButton()),
                                static_cast<QWidget*>(piper->saveImageButton()),
                                static_cast<QWidget*>(piper->clipboardButton()),
                                static_cast<QWidget*>(piper->tableButton()),
                                static_cast<QWidget*>(piper->quitButton())})
            QVERIFY2(vsq::test::shownWhole(button, 2), qPrintable(button->objectName()));
        // The options panel's last line inside the window.
        QWidget* legend = piper->legendBox();
        QVERIFY(legend->isVisible());
        QVERIFY(piper->rect().contains(QRect(legend->mapTo(piper, QPoint(0, 0)), legend->size())));
        // The drawing shows the fill colour of every group that has analyses on it.
        QSet<QRgb> fills;
        for (const auto& point : piper->diagram().cationPoints())
            fills.insert(groupFill(point.row).rgb());
        QVERIFY(fills.size() >= 2);
        QSet<QRgb> shown;
        const QImage& image = piper->image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                shown.insert(image.pixel(x, y));
        for (QRgb fill : fills)
            QVERIFY2(shown.contains(fill), qPrintable(QColor(fill).name()));
        // The ion labels and titles are black on white: far more white than anything else.
        QVERIFY(inkedPixels(image) < image.width() * image.height() / 2);
    }

    // "Enregistrer l'image" in each format: a typed foreign extension is replaced by the chosen
    // one, the picture has the size asked in per cent, and only the file is left in the folder.
    void exportsToEachFormat_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("side"); // pixels
        QTest::addColumn<int>("status"); // text number
        QTest::newRow("svg") << 0 << QStringLiteral(".svg") << 40 << 600 << 641;
        QTest::newRow("pdf") << 1 << QStringLiteral(".pdf") << 40 << 600 << 641;
        QTest::newRow("png") << 2 << QStringLiteral(".png") << 40 << 600 << 717;
        QTest::newRow("bmp") << 3 << QStringLiteral(".bmp") << 10 << 150 << 717;
        QTest::newRow("jpg at 0 %") << 4 << QStringLiteral(".jpg") << 0 << 150 << 717;
    }
    void exportsToEachFormat()
    {
        QFETCH(int, choice);
        QFETCH(QString, suffix);
        QFETCH(int, percent);
        QFETCH(int, side);
        QFETCH(int, status);
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        piper->saveImageButton()->click();
        ImageExportDialog* dialog = piper->exportDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->mode(), 'F');
        QVERIFY(dialog->preview()->isVisible());
        QVERIFY(!dialog->preview()->pixmap().isNull());
        QTemporaryDir folder;
        QString offered;
        dialog->chooseSaveFile = [&](const QString& title, const QString&, const QString&) {
            offered = title;
            return folder.filePath(QStringLiteral("kwale.txt"));
        };
        dialog->sizeField()->setValue(percent);
        dialog->extensionChoice()->button(choice)->click();
        dialog->okButton()->click();
        QVERIFY(offered.endsWith(QStringLiteral("*") + suffix));
        QVERIFY2(!dialog->isVisible(), qPrintable(dialog->status()->text()));
        const QString file = folder.filePath(QStringLiteral("kwale") + suffix);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"kwale" + suffix});
        QCOMPARE(dialog->status()->text(), m_startUp->texts()->text(status));
        QCOMPARE(dialog->fileStatus()->text(), file);
        QCOMPARE(QString::fromStdString(m_startUp->session()->settings.lastImageDirectory),
                 folder.path());
        const QByteArray bytes = contentOf(file);
        if (suffix == QStringLiteral(".svg")) {
            QVERIFY(isSvg(bytes));
            QVERIFY(bytes.contains("width=\"" + QByteArray::number(side)));
        } else if (suffix == QStringLiteral(".pdf")) {
            QVERIFY(bytes.startsWith("%PDF"));
            QVERIFY(bytes.trimmed().endsWith("%%EOF"));
        } else {
            QImage image;
            QVERIFY(image.loadFromData(bytes));
            QCOMPARE(image.size(), QSize(side, side));
            // Far from a blank page: the grids, points and texts.
            QVERIFY(inkedPixels(image.convertToFormat(QImage::Format_RGB32)) > side * side / 50);
        }
        // The screen's points are those of the screen's drawing again.
        for (const auto& point : piper->diagram().cationPoints())
            QVERIFY(point.position.x < piper->image().width());
    }

    // A cancelled save writes nothing; a missing folder is said and leaves no file behind.
    void badExportPathsWriteNothing()
    {
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        piper->saveImageButton()->click();
        ImageExportDialog* dialog = piper->exportDialog();
        QVERIFY(dialog);
        QTemporaryDir folder;
        dialog->chooseSaveFile = [](const QString&, const QString&, const QString&) {
            return QString();
        };
        QVERIFY(!dialog->exportPicture());
        QVERIFY(dialog->status()->text().isEmpty());
        const QString missing = folder.filePath(QStringLiteral("missing/piper.png"));
        dialog->chooseSaveFile = [&](const QString&, const QString&, const QString&) {
            return missing;
        };
        dialog->extensionChoice()->button(2)->click();
        QVERIFY(!dialog->exportPicture());
        QVERIFY(dialog->isVisible());
        // The message names the file it could not write.
        QVERIFY2(dialog->status()->text().contains(missing), qPrintable(dialog->status()->text()));
        QVERIFY(dialog->fileStatus()->text().isEmpty());
        QVERIFY(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    // "Presse papier": the picture as an image and as SVG.
    void copiesToTheClipboard()
    {
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        QApplication::clipboard()->clear();
        piper->clipboardButton()->click();
        ImageExportDialog* dialog = piper->exportDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->mode(), 'C');
        QVERIFY(!dialog->extensionChoice()->button(0)->isVisible());
        dialog->sizeField()->setValue(10);
        QVERIFY(dialog->exportPicture());
        QCOMPARE(dialog->status()->text(), m_startUp->texts()->text(638));
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data && data->hasImage());
        const QImage image = qvariant_cast<QImage>(data->imageData());
        QCOMPARE(image.size(), QSize(150, 150));
        QVERIFY(inkedPixels(image.convertToFormat(QImage::Format_RGB32)) > 150 * 150 / 50);
        QVERIFY(isSvg(data->data(QStringLiteral("image/svg+xml"))));
    }

    // "Imprimer" with no printer installed prints to a PDF file through a temporary file; a
    // missing folder is said.
    void printsToAPdfFileWithoutAPrinter()
    {
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        piper->printerCount = [] { return 0; };
        QTemporaryDir folder;
        QString asked;
        QSize shown; // the screen image while the file is chosen
        piper->choosePdfFile = [&](const QString& title, const QString&, const QString&) {
            asked = title;
            shown = piper->image().size();
            return folder.filePath(QStringLiteral("page"));
        };
        piper->printButton()->click();
        QCOMPARE(asked, m_startUp->texts()->text(1237));
        // The page layout while choosing, the screen's drawing after.
        QCOMPARE(shown, QSize(420, 594));
        QCOMPARE(piper->image().size(), QSize(972, 972));
        const QString file = folder.filePath(QStringLiteral("page.pdf"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"page.pdf"});
        const QByteArray bytes = contentOf(file);
        QVERIFY(bytes.startsWith("%PDF"));
        QVERIFY(bytes.size() > 5000); // the grids, points and texts, not an empty page
        QVERIFY(piper->status()->text().endsWith(file));

        piper->choosePdfFile = [&](const QString&, const QString&, const QString&) {
            return folder.filePath(QStringLiteral("missing/page.pdf"));
        };
        QVERIFY(!piper->print());
        QVERIFY(piper->status()->text().startsWith(m_startUp->texts()->text(979)));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"page.pdf"});
    }

    // The group style grid of the window: shown by its button, a double click on "Affiche"
    // hides the group's points, a right click on "Gr." gives its fill colour, F9 copies a cell
    // down after the question, and a new legend text reaches the legend and the XY styles.
    void editsTheGroupStylesInTheWindow()
    {
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        auto& document = m_startUp->session()->document;
        vsq::app::GroupStyleGrid* grid = piper->styleGrid();
        QVERIFY(!grid->isVisible());
        const int narrow = piper->optionsScroll()->minimumWidth();
        piper->groupOptionsButton()->click();
        QVERIFY(grid->isVisible());
        QVERIFY(piper->optionsScroll()->minimumWidth() >= 500);
        QCOMPARE(grid->model()->columnCount(), 10);

        const vsq::diagrams::PiperPoint* point = isolatedCationPoint(piper, 12);
        QVERIFY(point);
        const int row = point->row;
        const QPoint centre(point->position.x, point->position.y);
        const int styleRow = vsq::engine::styleRowOfGroup(
            document.piper.styles, document.table.cell(row, document.table.groupColumn()));
        QVERIFY(styleRow > 0);
        const auto pointsOf = [piper](int analysis) {
            int count = 0;
            for (const auto& p : piper->diagram().cationPoints())
                count += p.row == analysis ? 1 : 0;
            return count;
        };

        // Double click on "Affiche": the group leaves the drawing, and comes back.
        document.modified = false;
        const auto cellRect = [grid](int r, int column) {
            return grid->visualRect(grid->model()->index(r - 1, column));
        };
        grid->scrollTo(grid->model()->index(styleRow - 1, vsq::engine::styleColumn::kShown));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                           cellRect(styleRow, vsq::engine::styleColumn::kShown).center());
        QCOMPARE(pointsOf(row), 0);
        QVERIFY(document.modified);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                           cellRect(styleRow, vsq::engine::styleColumn::kShown).center());
        QCOMPARE(pointsOf(row), 1);

        // Right click on "Gr.": the chosen fill paints the point.
        const QColor green(0, 200, 0);
        grid->colourChooser = [&](const QColor&) { return green; };
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {},
                          cellRect(styleRow, vsq::engine::styleColumn::kGroup).center());
        QCOMPARE(vsq::app::toQColor(document.colours[static_cast<size_t>(styleRow)].fill), green);
        QCOMPARE(piper->image().pixelColor(centre), groupFill(row));
        QCOMPARE(groupFill(row), green);

        // F9 on a "Taille" cell: No leaves the rows below, Yes fills them.
        const int size = vsq::engine::styleColumn::kSize;
        auto& styles = document.piper.styles;
        styles[1][static_cast<size_t>(size)] = "31";
        QString asked;
        bool answer = false;
        grid->confirmCopy = [&](const QString& question) {
            asked = question;
            return answer;
        };
        grid->setCurrentIndex(grid->model()->index(0, size));
        QTest::keyClick(grid, Qt::Key_F9);
        QCOMPARE(asked, QStringLiteral("31") + m_startUp->texts()->text(303));
        QVERIFY(styles[2][static_cast<size_t>(size)] != "31");
        answer = true;
        QTest::keyClick(grid, Qt::Key_F9);
        for (size_t r = 2; r <= 30; ++r)
            QCOMPARE(QString::fromStdString(styles[r][static_cast<size_t>(size)]),
                     QStringLiteral("31"));

        // A legend text typed in the grid is the legend's and the XY window's.
        QVERIFY(grid->model()->setData(
            grid->model()->index(styleRow - 1, vsq::engine::styleColumn::kLegend),
            QStringLiteral("Forages profonds")));
        QCOMPARE(QString::fromStdString(
                     document.legend[static_cast<size_t>(styleRow)][vsq::engine::legendColumn::kLegend]),
                 QStringLiteral("Forages profonds"));
        QCOMPARE(QString::fromStdString(document.xy.styles[static_cast<size_t>(styleRow)]
                                                          [vsq::engine::styleColumn::kLegend]),
                 QStringLiteral("Forages profonds"));
        QCOMPARE(m_window->legend()->table()->model()->index(styleRow - 1, 1).data().toString(),
                 QStringLiteral("Forages profonds"));

        piper->groupOptionsButton()->click();
        QVERIFY(!grid->isVisible());
        QCOMPARE(piper->optionsScroll()->minimumWidth(), narrow);
    }

    // The title field edits the chosen view's title; other triangles than the usual ones mark
    // the title " (modifié)" once, and the usual ones take the mark off; the cation view takes
    // the language's cation triangle title.
    void titlesFollowTheChoices()
    {
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        auto& piperSettings = m_startUp->session()->document.piper;
        const QString title = QString::fromStdString(piperSettings.title);
        QCOMPARE(piper->titleField()->text(), title);
        piper->cationChoice()->setCurrentIndex(1);
        piper->anionChoice()->setCurrentIndex(2);
        QCOMPARE(QString::fromStdString(piperSettings.title), title + QStringLiteral(" (modifié)"));
        QCOMPARE(piper->titleField()->text(), title + QStringLiteral(" (modifié)"));
        piper->cationChoice()->setCurrentIndex(0);
        QVERIFY(QString::fromStdString(piperSettings.title).endsWith(QStringLiteral(" (modifié)")));
        piper->anionChoice()->setCurrentIndex(0);
        QCOMPARE(QString::fromStdString(piperSettings.title), title);

        piper->viewChoice()->button(1)->click();
        const QString cationTitle = m_startUp->texts()->text(348);
        QCOMPARE(piper->titleField()->text(), cationTitle);
        QCOMPARE(QString::fromStdString(piperSettings.cationCaption), cationTitle);

        // A title typed for the view is the document's, and is drawn.
        const QImage before = piper->image();
        piper->titleField()->setText(QStringLiteral("Kwale, puits"));
        QMetaObject::invokeMethod(piper->titleField(), "editingFinished");
        QCOMPARE(QString::fromStdString(piperSettings.cationCaption),
                 QStringLiteral("Kwale, puits"));
        QVERIFY(m_startUp->session()->document.modified);
        QVERIFY(piper->image() != before);
        piper->viewChoice()->button(0)->click();
        QCOMPARE(piper->titleField()->text(), title);
    }

    // "Valider" remembers where the drawing was scrolled; every later redraw comes back there.
    void redrawsScrollBackToTheValidatedPlace()
    {
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        DiagramWindow::drawingSize() = {2000, 2000};
        piper->redraw();
        QScrollBar* horizontal = piper->scrollArea()->horizontalScrollBar();
        QScrollBar* vertical = piper->scrollArea()->verticalScrollBar();
        QVERIFY(horizontal->maximum() > 300);
        horizontal->setValue(250);
        vertical->setValue(180);
        piper->validateButton()->click();
        horizontal->setValue(10);
        vertical->setValue(20);
        piper->legendBox()->click();
        QCOMPARE(horizontal->value(), 250);
        QCOMPARE(vertical->value(), 180);
    }

    // The drawing's cursor tells the tool; the help box tells what the pointer can do.
    void cursorAndHelpFollowThePointer()
    {
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        const auto cursorOf = [piper] { return piper->drawingArea()->cursor().shape(); };
        QCOMPARE(cursorOf(), Qt::ArrowCursor);
        piper->toolChoice()->button(static_cast<int>(vsq::app::PiperTool::Legend))->click();
        QCOMPARE(cursorOf(), Qt::SizeAllCursor);
        piper->toolChoice()->button(static_cast<int>(vsq::app::PiperTool::Batch))->click();
        QCOMPARE(cursorOf(), Qt::CrossCursor);
        piper->tableButton()->click();
        QCOMPARE(cursorOf(), Qt::ArrowCursor);

        const auto* texts = m_startUp->texts();
        QWidget* area = piper->drawingArea();
        const QPoint pointer(300, 300);
        QMouseEvent hover(QEvent::MouseMove, QPointF(pointer), QPointF(area->mapToGlobal(pointer)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(area, &hover);
        for (int line = 0; line < 3; ++line)
            QCOMPARE(piper->helpLine(line)->text(), texts->text(351 + line));
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(piper->groupOptionsButton(), &enter);
        for (int line = 0; line < 3; ++line)
            QCOMPARE(piper->helpLine(line)->text(), texts->text(355 + line));
    }

    // One colour for every label and legend text, chosen in the panel.
    void labelsTakeOneChosenColour()
    {
        PiperWindow* piper = openPiper();
        QVERIFY(piper);
        const QRgb chosen = qRgb(0, 170, 60);
        const auto pixelsOf = [piper, chosen] {
            const QImage image = piper->image().convertToFormat(QImage::Format_RGB32);
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    count += (image.pixel(x, y) & 0xFFFFFF) == (chosen & 0xFFFFFF) ? 1 : 0;
            return count;
        };
        QCOMPARE(pixelsOf(), 0);
        piper->colourChooser = [chosen](const QColor&) { return QColor(chosen); };
        piper->labelColourButton()->click();
        piper->labelColourBox()->click();
        QVERIFY(pixelsOf() > 100);
        piper->labelColourBox()->click();
        QCOMPARE(pixelsOf(), 0);
    }
};

QTEST_MAIN(PiperWindowTest)
#include "piper_window_test.moc"
