// The titration window: its captions, the reagent choice redrawing the curve and its "pHeq"
// read-outs, the read-outs under the pointer against the engine, the half-decade buttons, the
// messages of bad fields, "par dessus", and a screenshot.
#include "support/app_test_support.h"

#include "app/app_session.h"
#include "app/main_window.h"
#include "app/start_up.h"
#include "app/texts/interface_texts.h"
#include "app/tools/titration_window.h"

#include "diagrams/frame/frame_units.h"

#include "engine/tools/titration.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

#include <cmath>

using vsq::app::StartUp;
using vsq::app::TitrationWindow;
using vsq::test::ProgramDirectory;

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

int inkedPixels(const QImage& image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            inked += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return inked;
}

} // namespace

class TitrationWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ProgramDirectory> m_directory;
    std::unique_ptr<StartUp> m_startUp;
    std::unique_ptr<TitrationWindow> m_window;

    TitrationWindow* open()
    {
        m_window = std::make_unique<TitrationWindow>(*m_startUp->session(), *m_startUp->texts());
        m_window->resize(1300, 950);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        m_window->redraw();
        return m_window.get();
    }

    // A pointer move over the drawing at image pixel `at`, as the mouse sends it.
    static void moveTo(TitrationWindow* w, QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->drawingArea()->mapToGlobal(at)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w->drawingArea(), &move);
    }

    static void setField(QLineEdit* field, const QString& text)
    {
        field->setText(text);
        emit field->editingFinished();
    }

private slots:
    void init()
    {
        m_directory = std::make_unique<ProgramDirectory>();
        m_startUp = std::make_unique<StartUp>();
        QVERIFY(m_startUp->start(m_directory->path()));
    }

    void cleanup()
    {
        m_window.reset();
        m_startUp.reset();
        m_directory.reset();
    }

    void opensWithTheDefaultAcidCurve()
    {
        TitrationWindow* w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Simulation de dosage"));
        QCOMPARE(w->reagentChoice()->button(0)->text(), QStringLiteral("acide"));
        QCOMPARE(w->reagentChoice()->button(1)->text(), QStringLiteral("basique"));
        QVERIFY(w->reagentChoice()->button(0)->isChecked());
        QCOMPARE(w->acidityBox(0)->text(), QStringLiteral("A <=> B + H  pKa1= "));
        QVERIFY(w->diagram().curve().has_value());
        QVERIFY(inkedPixels(w->image()) > 1000);
        const auto curve = vsq::engine::titrationCurve(vsq::engine::TitrationOptions{});
        QVERIFY(curve.has_value());
        QCOMPARE(curve->equivalences.size(), size_t{1});
        const vsq::engine::EquivalencePoint& e = curve->equivalences[0];
        QCOMPARE(w->equivalenceLabel(0)->text(),
                 QStringLiteral("pHeq ") + q(vsq::engine::phReadOut(e.added, e.pH)));
        QCOMPARE(w->equivalenceLabel(1)->text(), QStringLiteral("pHeq"));
        QCOMPARE(w->firstPointLabel()->text(), QStringLiteral("pH(0.000)=7.850"));
        QVERIFY(vsq::test::saveScreenshot(w, QStringLiteral("titration_window")));
    }

    // "basique" redraws the rising curve; the pointer over the plot reads what the engine
    // computes at that volume.
    void theReagentChoiceAndTheReadingUnderThePointer()
    {
        TitrationWindow* w = open();
        QVERIFY(w);
        w->reagentChoice()->button(1)->click();
        vsq::engine::TitrationOptions o;
        o.reagent = vsq::engine::Reagent::Base;
        QCOMPARE(w->diagram().options().simulation.reagent, vsq::engine::Reagent::Base);
        const auto curve = vsq::engine::titrationCurve(o);
        QVERIFY(curve.has_value());
        QCOMPARE(curve->equivalences.size(), size_t{2});
        for (int i = 0; i < 2; ++i) {
            const auto& e = curve->equivalences[static_cast<size_t>(i)];
            QCOMPARE(w->equivalenceLabel(i)->text(),
                     QStringLiteral("pHeq ") + q(vsq::engine::phReadOut(e.added, e.pH)));
        }

        // 25 mL and pH 9 on the default axes: x 500, y 900 - 9 x 800 / 14.
        const int width = w->image().width();
        const QPoint at(500 * width / 1000,
                        static_cast<int>((900 - 9 * 800.0 / 14) * width / 1000));
        moveTo(w, at);
        const double v = 50 * ((at.x() * 1000.0 / width) - 100) / 800;
        const double pH = 14 * (900 - at.y() * 1000.0 / width) / 800;
        const double added = v - curve->start.content.base;
        const double simulated = vsq::engine::cellPh(
            o, curve->constants, vsq::engine::contentAfter(o, curve->start, added));
        QCOMPARE(w->positionLabel()->text(),
                 QStringLiteral("(%1 ; %2)").arg(v, 0, 'f', 3).arg(pH, 0, 'f', 3));
        QCOMPARE(w->simulatedLabel()->text(),
                 QStringLiteral(" pH(%1)=%2 ").arg(added, 0, 'f', 3).arg(simulated, 0, 'f', 3));
        const auto f = vsq::engine::speciesFractions(curve->constants, pH);
        QCOMPARE(w->percentLabel(1)->text(), QStringLiteral("%B %1").arg(100 * f[1], 0, 'f', 1));
        QCOMPARE(w->percentLabel(2)->text(), QStringLiteral("%C %1").arg(100 * f[2], 0, 'f', 1));
        // Near 25 mL of base in all the sample is HCO3-, past pH 9 some CO3--.
        QVERIFY(simulated > 8.4 && simulated < 10.35);
    }

    void halfDecadeButtonsScaleBothConcentrations()
    {
        TitrationWindow* w = open();
        QVERIFY(w);
        w->divideButton()->click();
        const auto& s = w->diagram().options().simulation;
        QVERIFY(std::fabs(s.c0 - 1 / std::sqrt(10.0)) < 1e-12);
        QVERIFY(std::fabs(s.cr - 3 / std::sqrt(10.0)) < 1e-12);
        w->multiplyButton()->click();
        w->multiplyButton()->click();
        QVERIFY(std::fabs(s.c0 - std::sqrt(10.0)) < 1e-12);
        QVERIFY(std::fabs(s.cr - 3 * std::sqrt(10.0)) < 1e-12);
    }

    void badFieldsSayWhyAndDrawNoCurve()
    {
        TitrationWindow* w = open();
        QVERIFY(w);
        setField(w->c0Field(), QStringLiteral("abc"));
        QVERIFY(w->status()->text().contains(QStringLiteral("<abc> n'est pas un nombre (C0)")));
        setField(w->c0Field(), QStringLiteral("0"));
        w->redrawButton()->click();
        QVERIFY(w->status()->text().contains(
            QStringLiteral("La concentration de l'échantillon doit être positive")));
        QVERIFY(!w->diagram().curve().has_value());
        QCOMPARE(inkedPixels(w->image()) < 1000, true);
        setField(w->c0Field(), QStringLiteral("1"));
        QVERIFY(w->status()->text().isEmpty());
        QVERIFY(w->diagram().curve().has_value());
    }

    // "Simulation pH" in the diagrams menu opens the window drawn, the table behind it disabled.
    void theMenuItemOpensTheWindow()
    {
        vsq::app::MainWindow* main = m_startUp->mainWindow();
        QVERIFY(main);
        QAction* item = nullptr;
        for (QAction* a : main->diagramsMenu()->actions())
            if (a->text() == QStringLiteral("Simulation pH"))
                item = a;
        QVERIFY(item);
        item->trigger();
        auto* w = main->findChild<TitrationWindow*>();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(w->diagram().curve().has_value());
        QVERIFY(!main->centralWidget()->isEnabled());
        w->backToTable();
        QVERIFY(main->centralWidget()->isEnabled());
        // The launcher button under "Constantes et équations" brings the same window back.
        QVERIFY(main->titrationButton());
        main->titrationButton()->click();
        QCOMPARE(main->findChildren<TitrationWindow*>().size(), qsizetype(1));
        QVERIFY(w->isVisible());
        QVERIFY(!main->centralWidget()->isEnabled());
        w->backToTable();
    }

    // "par dessus" keeps the picture and adds the curve of the new options.
    void overlayKeepsTheLastPicture()
    {
        TitrationWindow* w = open();
        QVERIFY(w);
        const QImage before = w->image();
        w->reagentChoice()->button(1)->setChecked(true);
        w->overlayButton()->click();
        const QImage& after = w->image();
        QCOMPARE(after.size(), before.size());
        int kept = 0, added = 0;
        for (int y = 0; y < after.height(); y += 2)
            for (int x = 0; x < after.width(); x += 2) {
                const bool wasInked = (before.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
                const bool isInked = (after.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
                kept += wasInked && isInked;
                added += !wasInked && isInked;
            }
        QCOMPARE(kept, inkedPixels(before));
        QVERIFY(added > 100);
    }
};

QTEST_MAIN(TitrationWindowTest)
#include "titration_window_test.moc"
