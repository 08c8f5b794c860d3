// The column marks grid: clicks toggle a mark, marks follow their headers when the columns
// change, and "tout décocher" clears them, each change announced once.
#include "app/export/column_marks_grid.h"

#include <QSignalSpy>
#include <QtTest>

using vsq::app::ColumnMarksGrid;

// Tests ColumnMarksGrid both through real mouse clicks on its cells and through setColumns,
// setMarked and clearMarks. A QSignalSpy on marksChanged counts how often each change is
// announced.
class ColumnMarksGridTest : public QObject {
    Q_OBJECT

private:
    // Mouse events go to the viewport, so the click lands at the centre of row 0's cell in the
    // viewport's coordinates. A failing QVERIFY returns from this helper only: the test is marked
    // failed, but the caller goes on.
    static void click(ColumnMarksGrid& grid, int column)
    {
        const QRect cell = grid.visualItemRect(grid.item(0, column));
        QVERIFY(cell.isValid());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Reads the header texts in column order. It dereferences each header item, so every column
    // must have one; setColumns provides them here.
    static QStringList headersShown(const ColumnMarksGrid& grid)
    {
        QStringList headers;
        for (int column = 0; column < grid.columnCount(); ++column)
            headers << grid.horizontalHeaderItem(column)->text();
        return headers;
    }

private slots:
    void oneCellPerColumnHeadedByItsHeader()
    {
        ColumnMarksGrid grid;
        const QStringList headers{"n", "Nom", "Ca", "Mg", "TDS"};
        grid.setColumns(headers);
        // The grid has a single row of mark cells under the headers.
        QCOMPARE(grid.rowCount(), 1);
        QCOMPARE(headersShown(grid), headers);
        QVERIFY(grid.marks().isEmpty());
        QCOMPARE(grid.toolTip(),
                 QString("Un clik pour activer, un deuxième pour déactiver chaque colonne"));
    }

    void aClickMarksASecondClears()
    {
        ColumnMarksGrid grid;
        // The grid is sized and shown so that the cells have on-screen rectangles for the clicks
        // to land on.
        grid.resize(600, 120);
        grid.setColumns({"n", "Nom", "Ca", "Mg"});
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The spy starts after setColumns, so it counts only the three clicks.
        QSignalSpy changed(&grid, &ColumnMarksGrid::marksChanged);

        click(grid, 2);
        QCOMPARE(grid.item(0, 2)->text(), QString("x"));
        QCOMPARE(grid.marks(), QStringList{"Ca"});
        click(grid, 0);
        // Marks come back in column order, not click order: "n" was clicked after "Ca" yet is
        // listed first.
        QCOMPARE(grid.marks(), (QStringList{"n", "Ca"}));
        QCOMPARE(grid.markedIndexes(), (QVector<int>{0, 2}));
        click(grid, 2);
        QCOMPARE(grid.item(0, 2)->text(), QString());
        QCOMPARE(grid.marks(), QStringList{"n"});
        // Three toggles give three signals, one per change.
        QCOMPARE(changed.count(), 3);
    }

    void newColumnsKeepTheMarksOfTheirHeaders()
    {
        ColumnMarksGrid grid;
        grid.setColumns({"n", "Nom", "Ca", "Mg", "Na"});
        QVERIFY(grid.setMarked("Ca", true));
        QVERIFY(grid.setMarked("Na", true));
        // "Mg" goes, "K" comes, "Na" moves in front of "Ca".
        grid.setColumns({"n", "Nom", "Na", "K", "Ca"});
        // Marks follow their headers: "Na" is now at index 2 and "Ca" at 4.
        QCOMPARE(grid.marks(), (QStringList{"Na", "Ca"}));
        QCOMPARE(grid.markedIndexes(), (QVector<int>{2, 4}));
        // "K" is new at index 3 and starts unmarked.
        QCOMPARE(grid.item(0, 3)->text(), QString());
    }

    void setMarkedByHeaderAndClearMarks()
    {
        ColumnMarksGrid grid;
        grid.setColumns({"n", "Nom", "Ca", "SiO2"});
        QSignalSpy changed(&grid, &ColumnMarksGrid::marksChanged);
        // An unknown header returns false and emits nothing.
        QVERIFY(!grid.setMarked("Zn", true));
        QVERIFY(grid.setMarked("SiO2", true));
        QVERIFY(grid.setMarked("SiO2", true)); // already marked: no second signal
        QVERIFY(grid.setMarked("Nom", true));
        QCOMPARE(grid.marks(), (QStringList{"Nom", "SiO2"}));
        QVERIFY(grid.setMarked("Nom", false));
        QCOMPARE(grid.marks(), QStringList{"SiO2"});
        // The three signals are "SiO2" on, "Nom" on and "Nom" off; the repeated "SiO2" is not
        // counted.
        QCOMPARE(changed.count(), 3);

        grid.clearMarks();
        QVERIFY(grid.marks().isEmpty());
        QVERIFY(grid.markedIndexes().isEmpty());
        QCOMPARE(changed.count(), 4);
        grid.clearMarks(); // nothing left to clear
        QCOMPARE(changed.count(), 4);
    }

    void aMarkWrittenWithBlanksCounts()
    {
        // Mark lists saved by earlier versions hold "  x".
        ColumnMarksGrid grid;
        grid.setColumns({"n", "Nom"});
        // The text is written straight into the cell, bypassing clicks and signals. marks() must
        // still count a cell holding x with leading blanks as marked.
        grid.item(0, 1)->setText("  x");
        QCOMPARE(grid.marks(), QStringList{"Nom"});
    }
};

QTEST_MAIN(ColumnMarksGridTest)
#include "column_marks_grid_test.moc"
