// The Stiff and Stabler windows on the bundled example: opened from the main window on the
// analyses of the "Stiff" column, in the shape of their format, their options redrawing, the
// colour panels, "Zoom tout", the message when no analysis is chosen, export and the way back.
#include "support/app_test_support.h"

#include "app/app_session.h"
#include "app/diagrams/image_export_dialog.h"
#include "app/diagrams/stabler_window.h"
#include "app/diagrams/stiff_window.h"
#include "app/main_window.h"
#include "app/start_up.h"
#include "app/texts/interface_texts.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/grid/selection_columns.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using vsq::app::DiagramWindow;
using vsq::app::ImageExportDialog;
using vsq::app::MainWindow;
using vsq::app::StablerWindow;
using vsq::app::StartUp;
using vsq::app::StiffWindow;
using vsq::test::kExample;
using vsq::test::ProgramDirectory;

namespace {

int inkedPixels(const QImage& image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                ++inked;
    return inked;
}

int pixelsOf(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
    return count;
}

} // namespace

class StiffStablerWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ProgramDirectory> m_directory;
    std::unique_ptr<StartUp> m_startUp;
    MainWindow* m_window = nullptr;

    vsq::engine::Document& document() { return m_startUp->session()->document; }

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
        // Twelve analyses from row 2 on take the Stiff positions 1 to 12.
        QVERIFY(vsq::engine::clearSelectionColumn(document(), vsq::engine::header::stiff) >= 0);
        for (int row = 2; row <= 13; ++row)
            QVERIFY(vsq::engine::toggleStiffPosition(document(), row));
    }

    void cleanup()
    {
        m_startUp.reset();
        m_directory.reset();
    }

    // The Stiff window opens A4 (W0 x 210 / 297 by W0), one polygon per position; "carré" makes
    // the drawing square; Tableau gives the reference size back.
    void stiffOpensInTheShapeOfItsFormat()
    {
        m_window->stiffButton()->click();
        StiffWindow* stiff = m_window->stiffWindow();
        QVERIFY(stiff);
        QVERIFY(QTest::qWaitForWindowExposed(stiff));
        QCOMPARE(stiff->windowTitle(), QStringLiteral(" S t i f f   (exemple.vsq)"));
        const int w0 = DiagramWindow::referenceSize().width;
        QCOMPARE(stiff->image().size(), QSize(w0 * 210 / 297, w0));
        QCOMPARE(stiff->diagram().drawnPolygons().size(), size_t{12});
        QVERIFY(!stiff->readValue()->text().isEmpty());
        QVERIFY(inkedPixels(stiff->image()) > 10000);
        QVERIFY(stiff->status()->text().isEmpty());

        // Zoom keeps the format's shape; printing without a printer writes a PDF page.
        stiff->zoomInButton()->click();
        QCOMPARE(stiff->image().size(), QSize(w0 * 210 / 297 * 12 / 10, w0 * 12 / 10));
        QTemporaryDir folder;
        stiff->printerCount = [] { return 0; };
        stiff->choosePdfFile = [&](const QString&, const QString&, const QString&) {
            return folder.filePath(QStringLiteral("stiff.pdf"));
        };
        QVERIFY(stiff->print());
        QFile pdf(folder.filePath(QStringLiteral("stiff.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF"));

        stiff->formatChoice()->button(0)->click(); // "carré"
        QCOMPARE(stiff->image().size(), QSize(w0, w0));
        stiff->tableButton()->click();
        QVERIFY(m_window->centralWidget()->isEnabled());
        QCOMPARE(DiagramWindow::drawingSize().width, w0);
    }

    // "Zoom tout" takes the scale from the largest value read; a scale that makes none is said.
    void stiffZoomAllAndRefusedScale()
    {
        m_window->stiffButton()->click();
        StiffWindow* stiff = m_window->stiffWindow();
        QVERIFY(stiff);
        const QImage before = stiff->image();
        QVERIFY(stiff->zoomAll());
        QVERIFY(stiff->maxField()->text() != QStringLiteral("3"));
        const double max = stiff->diagram().options().scale.max;
        QCOMPARE(stiff->diagram().options().scale.step, max / 10);
        QVERIFY(stiff->image() != before);

        stiff->stepField()->setText(QStringLiteral("0"));
        QMetaObject::invokeMethod(stiff->stepField(), "editingFinished");
        QCOMPARE(stiff->status()->text(), m_startUp->texts()->text(1244));
    }

    // The colour panels: a right click chooses the document's colour and the polygons take it.
    void stiffColourPanels()
    {
        m_window->stiffButton()->click();
        StiffWindow* stiff = m_window->stiffWindow();
        QVERIFY(stiff);
        const QRgb green = qRgb(0, 190, 20);
        QCOMPARE(pixelsOf(stiff->image(), green), 0);
        stiff->colourChooser = [green](const QColor&) { return QColor(green); };
        stiff->transparentBox()->setChecked(false); // the fill drawn as it is
        QTest::mouseClick(stiff->colourPanel(2), Qt::RightButton);
        QCOMPARE(document().stiff.colours[1], vsq::engine::rgb(0, 190, 20));
        QVERIFY(document().modified);
        QVERIFY(pixelsOf(stiff->image(), green) > 500);
    }

    // "Grilles": while the panel is shown the drawing is the graph paper, each type its own;
    // hidden again, the polygons come back.
    void stiffGraphPapers()
    {
        m_window->stiffButton()->click();
        StiffWindow* stiff = m_window->stiffWindow();
        QVERIFY(stiff);
        const QImage polygons = stiff->image();
        QVERIFY(stiff->paperPanel()->isHidden());
        stiff->gridsButton()->click();
        QVERIFY(!stiff->paperPanel()->isHidden());
        std::vector<QImage> papers;
        for (int type = 0; type < 5; ++type) {
            stiff->paperChoice()->button(type)->click();
            QCOMPARE(static_cast<int>(stiff->paper().type), type);
            const QImage paper = stiff->image();
            QVERIFY(paper != polygons);
            QVERIFY2(inkedPixels(paper) > 1000, qPrintable(QString::number(type)));
            for (const QImage& other : papers)
                QVERIFY(paper != other);
            papers.push_back(paper);
        }
        stiff->gridsButton()->click();
        QCOMPARE(stiff->image(), polygons);
    }

    // No analysis in the "Stiff" column: message 819, nothing drawn but the titles.
    void stiffWithoutPositionsSaysSo()
    {
        vsq::engine::clearSelectionColumn(document(), vsq::engine::header::stiff);
        m_window->stiffButton()->click();
        StiffWindow* stiff = m_window->stiffWindow();
        QVERIFY(stiff);
        QCOMPARE(stiff->status()->text(), m_startUp->texts()->text(819));
        QVERIFY(stiff->diagram().drawnPolygons().empty());
    }

    // The Stabler window: one bar pair per position, the alkalinity column chosen from the
    // table, text inside or outside, message 816 without positions, an A4 picture exported.
    void stablerDrawsTheBars()
    {
        QAction* item = nullptr;
        for (QAction* action : m_window->diagramsMenu()->actions())
            if (action->text() == QStringLiteral("Stabler"))
                item = action;
        QVERIFY(item);
        item->trigger();
        StablerWindow* stabler = m_window->stablerWindow();
        QVERIFY(stabler);
        QVERIFY(QTest::qWaitForWindowExposed(stabler));
        QCOMPARE(stabler->diagram().drawnBars().size(), size_t{12});
        QCOMPARE(stabler->alkalinityColumn()->currentText(), QStringLiteral("HCO3"));
        QVERIFY(stabler->alkalinityColumn()->findText(QStringLiteral("TDS")) >= 0);
        QVERIFY(stabler->status()->text().isEmpty());
        const QImage outside = stabler->image();
        stabler->outsideBox()->click();
        QVERIFY(stabler->image() != outside);

        // A chosen fill paints its segments.
        const QRgb fill = qRgb(10, 200, 30);
        stabler->colourChooser = [fill](const QColor&) { return QColor(fill); };
        QVERIFY(stabler->chooseIonColour(0, false)); // Ca
        QVERIFY(pixelsOf(stabler->image(), fill) > 200);

        stabler->saveImageButton()->click();
        ImageExportDialog* dialog = stabler->exportDialog();
        QVERIFY(dialog);
        QTemporaryDir folder;
        dialog->chooseSaveFile = [&](const QString&, const QString&, const QString&) {
            return folder.filePath(QStringLiteral("stabler"));
        };
        dialog->extensionChoice()->button(2)->click(); // *.png
        dialog->okButton()->click();
        QImage picture;
        QVERIFY(picture.load(folder.filePath(QStringLiteral("stabler.png"))));
        // The A4 drawing's shape: narrower than high.
        QCOMPARE(picture.height(), 1502);
        QVERIFY(picture.width() < 1100 && picture.width() > 1000);
        QVERIFY(vsq::test::saveScreenshot(stabler, QStringLiteral("stabler_window")));

        stabler->tableButton()->click();
        vsq::engine::clearSelectionColumn(document(), vsq::engine::header::stiff);
        m_window->stablerButton()->click();
        QCOMPARE(stabler->status()->text(), m_startUp->texts()->text(816));
        QVERIFY(stabler->diagram().drawnBars().empty());
    }
};

QTEST_MAIN(StiffStablerWindowTest)
#include "stiff_stabler_window_test.moc"
