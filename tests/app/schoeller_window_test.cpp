// The Schoeller-Berkaloff window on the bundled example: opened from the main window on the
// analyses the "Schoeller" column names, its options and slot table redrawing the diagram,
// picking a line, zoom, export and printing, and the way back to the table.
#include "support/app_test_support.h"

#include "app/app_session.h"
#include "app/diagrams/image_export_dialog.h"
#include "app/diagrams/schoeller_window.h"
#include "app/grid/analysis_grid.h"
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
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using vsq::app::DiagramWindow;
using vsq::app::ImageExportDialog;
using vsq::app::MainWindow;
using vsq::app::SchoellerWindow;
using vsq::app::StartUp;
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

} // namespace

class SchoellerWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ProgramDirectory> m_directory;
    std::unique_ptr<StartUp> m_startUp;
    MainWindow* m_window = nullptr;

    vsq::engine::Document& document() { return m_startUp->session()->document; }

    SchoellerWindow* openSchoeller()
    {
        m_window->schoellerButton()->click();
        SchoellerWindow* window = m_window->schoellerWindow();
        if (window) [[maybe_unused]]
            bool exposed = QTest::qWaitForWindowExposed(window);
        return window;
    }

    QString slotCell(SchoellerWindow* window, int slot, int column)
    {
        return window->slotTable()->model()->index(slot - 1, column).data().toString();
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
        DiagramWindow::drawingSize() = {800, 900};
        // The analyses from row 4 on take slots 1 to 25.
        QCOMPARE(vsq::engine::numberSelectionFrom(document(), vsq::engine::header::schoeller, 4),
                 std::min(25, document().table.analysisCount() - 3));
    }

    void cleanup()
    {
        m_startUp.reset();
        m_directory.reset();
    }

    // The button and the menu item open the window, square, on the slots of the column; the
    // slot table shows each slot's row and the values read are written.
    void opensOnTheColumnsSlots()
    {
        SchoellerWindow* window = openSchoeller();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral(" Schoeller-Berkaloff  (exemple.vsq)"));
        QVERIFY(!m_window->centralWidget()->isEnabled());
        QCOMPARE(window->image().size(), QSize(900, 900));
        const auto& drawn = window->diagram().drawnSlots();
        QCOMPARE(static_cast<int>(drawn.size()),
                 std::min(25, document().table.analysisCount() - 3));
        QCOMPARE(slotCell(window, 1, 1), QStringLiteral("4"));
        QCOMPARE(slotCell(window, 2, 1), QStringLiteral("5"));
        QVERIFY(!window->readMax()->text().isEmpty());
        QVERIFY(!window->readMin()->text().isEmpty());
        QVERIFY(inkedPixels(window->image()) > 20000);

        window->tableButton()->click();
        QVERIFY(m_window->centralWidget()->isEnabled());
        // Back to the table the drawing takes its reference size again.
        QCOMPARE(DiagramWindow::drawingSize().width, DiagramWindow::referenceSize().width);
        QAction* item = nullptr;
        for (QAction* action : m_window->diagramsMenu()->actions())
            if (action->text() == QStringLiteral("Schöeller Berkaloff"))
                item = action;
        QVERIFY(item);
        item->trigger();
        QVERIFY(!m_window->centralWidget()->isEnabled());
    }

    // Options redraw at once; limits that make no scale are said and drawn with the defaults.
    void optionsRedraw()
    {
        SchoellerWindow* window = openSchoeller();
        QVERIFY(window);
        const QImage plain = window->image();
        window->styledBox()->click();
        QVERIFY(window->image() != plain);
        window->styledBox()->click();
        QCOMPARE(window->image(), plain);
        window->legendChoice()->setCurrentIndex(0); // "rien"
        QVERIFY(inkedPixels(window->image()) < inkedPixels(plain));
        window->legendChoice()->setCurrentIndex(2);
        QCOMPARE(window->image(), plain);

        QVERIFY(window->status()->text().isEmpty());
        window->minField()->setText(QStringLiteral("0"));
        QMetaObject::invokeMethod(window->minField(), "editingFinished");
        QCOMPARE(window->status()->text(), m_startUp->texts()->text(1243));
        QCOMPARE(window->image(), plain);

        // The title is the document's.
        window->titleField()->setText(QStringLiteral("Kwale, 2016"));
        QMetaObject::invokeMethod(window->titleField(), "editingFinished");
        QCOMPARE(document().schoeller.placeTitle, std::string("Kwale, 2016"));
        QVERIFY(document().modified);
    }

    // The slot table: a right click on the colour cell chooses the slot's colour, a right click
    // on "style tirets" opens the style chooser whose items write the style, F9 copies down.
    void slotTableEditsTheLines()
    {
        SchoellerWindow* window = openSchoeller();
        QVERIFY(window);
        QTableView* table = window->slotTable();
        const auto cellCentre = [table](int slot, int column) {
            const QModelIndex index = table->model()->index(slot - 1, column);
            table->scrollTo(index);
            return table->visualRect(index).center();
        };
        const QImage before = window->image();
        window->colourChooser = [](const QColor&) { return QColor(0, 200, 0); };
        QTest::mouseClick(table->viewport(), Qt::RightButton, {}, cellCentre(2, 0));
        QCOMPARE(slotCell(window, 2, 0), QString::number(0x00C800));
        QCOMPARE(table->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(0, 200, 0));
        QVERIFY(window->image() != before);

        QVERIFY(window->styleChooser()->isHidden());
        QTest::mouseClick(table->viewport(), Qt::RightButton, {}, cellCentre(3, 2));
        QVERIFY(!window->styleChooser()->isHidden());
        QListWidget* styles = window->styleChooser();
        QCOMPARE(styles->count(), 14);
        const QRect item = styles->visualItemRect(styles->item(6));
        QTest::mouseClick(styles->viewport(), Qt::LeftButton, {}, item.center());
        QCOMPARE(slotCell(window, 3, 2), QStringLiteral("7"));
        QTest::mouseClick(table->viewport(), Qt::RightButton, {}, cellCentre(3, 3));
        QVERIFY(window->styleChooser()->isHidden());

        QString asked;
        bool answer = false;
        window->confirmCopy = [&](const QString& question) {
            asked = question;
            return answer;
        };
        table->setCurrentIndex(table->model()->index(0, 3));
        QTest::keyClick(table, Qt::Key_F9);
        QCOMPARE(asked, QStringLiteral("3") + m_startUp->texts()->text(303));
        table->model()->setData(table->model()->index(0, 3), QStringLiteral("6"));
        answer = true;
        QTest::keyClick(table, Qt::Key_F9);
        for (int slot = 1; slot <= 25; ++slot)
            QCOMPARE(slotCell(window, slot, 3), QStringLiteral("6"));
    }

    // A right click on a legend row picks its slot: the analysis is selected, shown, and its
    // line retraced in XOR; a click where nothing is drawn picks nothing.
    void picksALine()
    {
        SchoellerWindow* window = openSchoeller();
        QVERIFY(window);
        const QImage before = window->image();
        const int width = window->image().width();
        // Slot 3's legend row: y = 3 x 30 + 200 thousandths.
        const QPoint legend(760 * width / 1000, 290 * width / 1000);
        // The press reaches the drawing where the box shows it.
        window->scrollArea()->ensureVisible(legend.x(), legend.y());
        QTest::mousePress(window->drawingArea(), Qt::RightButton, {}, legend);
        QCOMPARE(window->pickedSlot(), 3);
        const int row = 6;
        QCOMPARE(m_window->grid()->currentAnalysis(), row);
        QVERIFY(window->sampleInformation()->isVisible());
        QVERIFY(window->sampleInformation()->text().startsWith(QStringLiteral("6 : ")));
        QVERIFY(window->image() != before);
        const QPoint blank(760 * width / 1000, 995 * width / 1000); // below slot 25's row
        window->scrollArea()->ensureVisible(blank.x(), blank.y());
        QTest::mousePress(window->drawingArea(), Qt::RightButton, {}, blank);
        QCOMPARE(window->pickedSlot(), 3); // nothing new
    }

    // Zoom to the next step and back, export to PNG, print to a PDF file without a printer.
    void zoomsExportsAndPrints()
    {
        SchoellerWindow* window = openSchoeller();
        QVERIFY(window);
        QVERIFY(window->zoomInButton());
        window->zoomInButton()->click();
        QCOMPARE(window->image().width(), 900 * 12 / 10);
        window->zoomOutButton()->click();
        QCOMPARE(window->image().width(), 1080 * 10 / 12);

        window->saveImageButton()->click();
        ImageExportDialog* dialog = window->exportDialog();
        QVERIFY(dialog && dialog->isVisible());
        QTemporaryDir folder;
        dialog->chooseSaveFile = [&](const QString&, const QString&, const QString&) {
            return folder.filePath(QStringLiteral("schoeller"));
        };
        dialog->extensionChoice()->button(2)->click(); // *.png
        dialog->okButton()->click();
        QImage picture;
        QVERIFY(picture.load(folder.filePath(QStringLiteral("schoeller.png"))));
        QCOMPARE(picture.size(), QSize(1502, 1502));
        QVERIFY(inkedPixels(picture.convertToFormat(QImage::Format_RGB32)) > 1502 * 1502 / 100);

        window->printerCount = [] { return 0; };
        window->choosePdfFile = [&](const QString&, const QString&, const QString&) {
            return folder.filePath(QStringLiteral("page.pdf"));
        };
        QVERIFY(window->print());
        QFile pdf(folder.filePath(QStringLiteral("page.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF"));
        QVERIFY(vsq::test::saveScreenshot(window, QStringLiteral("schoeller_window")));
    }
};

QTEST_MAIN(SchoellerWindowTest)
#include "schoeller_window_test.moc"
