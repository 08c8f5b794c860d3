// The constants window: the grids over the engine tables, "Modifiable", "--> Calcul", the
// capped log K on the status line, "Enregistrer" and the species edits taking effect.
#include "support/app_test_support.h"

#include "app/constants/constants_window.h"

#include "app/dialogs/message_dialog.h"
#include "app/texts/interface_texts.h"
#include "engine/constants_table.h"
#include "engine/species_table.h"
#include "io/constants/constants_files.h"
#include "io/text_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <optional>
#include <string>

using vsq::app::ConstantsWindow;
using vsq::app::InterfaceTexts;
using vsq::app::MessageDialog;
using vsq::engine::ConstantsTable;
using vsq::engine::SpeciesTable;

namespace {

// 25 degrees C in kelvin. At this temperature the engine's log K must give back the Log(K(25))
// cell.
constexpr long double kKelvin25 = 298.15L; // K

// Selects which lines loadTable reads: the built-in table or the wateq4f.dat data file.
enum class Source { BuiltIn, Database };

// The built-in table is requested with an empty path. A load failure stops the whole run through
// qFatal, because no test can go on without a table.
ConstantsTable loadTable(Source source, char separator)
{
    const std::filesystem::path database = source == Source::Database
                                               ? std::filesystem::path(VSQ_DATA_DIR "/wateq4f.dat")
                                               : std::filesystem::path();
    auto table = vsq::io::loadConstantsFrom(database, separator);
    if (!table)
        qFatal("constants table not loaded: %s", table.error().message.c_str());
    // Moves the table out of the result, so it is not copied.
    return std::move(table).value();
}

// Turns the one-character separator column of the data rows into the char that loadConstantsFrom
// takes.
char separatorOf(const QString& text)
{
    return text.at(0).toLatin1();
}

// The view row (0 for the first equilibrium) of the constant named `name`, or -1.
int viewRow(const QTableView* view, const QString& name)
{
    // Scans the Name column from the top; the first match wins.
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, ConstantsTable::Name).data().toString() == name)
            return row;
    }
    return -1;
}

QString cellText(const QTableView* view, int row, int column)
{
    // Reads the cell's display text, which is the text the user sees.
    return view->model()->index(row, column).data().toString();
}

// Opens the editor of a cell as the user would and types `text` over its content; the
// editor, or null when the cell is not editable.
QLineEdit* typeInto(QTableView* view, const QModelIndex& index, const QString& text)
{
    // The view needs focus and a current index for edit() to open an editor and for the typed keys
    // to reach it.
    view->setFocus();
    view->setCurrentIndex(index);
    view->edit(index);
    // indexWidget gives the open editor. When the cell is not editable, edit() opens none and the
    // keys go to the view instead, just as a user's keystrokes would; those keys must change
    // nothing.
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(index));
    if (editor == nullptr) {
        QTest::keyClicks(view, text);
        return nullptr;
    }
    // Selecting everything first makes the typed text replace the cell's content instead of being
    // added to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    return editor;
}

// Return in a cell editor: the delegate lets the editor see the key, then commits and closes
// it through a queued call, which runs here.
void pressReturn(QLineEdit* editor)
{
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// What the next modal message dialog showed before it was answered.
struct Asked {
    // Stays false when no dialog appeared; the save test checks it.
    bool shown = false;
    QString title;
    QString message;
};

// Answers the next modal message dialog with the button of `letter` ('O', 'N' or 'E').
void answerNextDialog(char letter, Asked* asked)
{
    // A zero-delay timer runs the lambda from the event loop. That matters because the click that
    // opens the dialog blocks inside the dialog's own loop until it is answered. The lambda
    // re-queues itself at each turn until a MessageDialog is the active modal widget.
    QTimer::singleShot(0, qApp, [letter, asked] {
        auto* dialog = qobject_cast<MessageDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            answerNextDialog(letter, asked); // not shown yet: try at the next turn
            return;
        }
        asked->shown = true;
        asked->title = dialog->titleLabel()->text();
        asked->message = dialog->messageLabel()->text();
        // 'O' picks yes and 'N' picks no; any other letter picks cancel.
        QPushButton* button = letter == 'O'   ? dialog->yesButton()
                              : letter == 'N' ? dialog->noButton()
                                              : dialog->cancelButton();
        QTest::mouseClick(button, Qt::LeftButton);
    });
}

} // namespace

// Each test builds its own SpeciesTable and ConstantsTable and a ConstantsWindow over them. It
// then checks both the views and the tables, because the window's edits show up in these same
// table objects.
class ConstantsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Each _data slot supplies the QFETCH rows of the test slot with the same name.
    void showsTheTables_data();
    void showsTheTables();
    void modifiableSwitchesEditing_data();
    void modifiableSwitchesEditing();
    void calculateRefreshesKT_data();
    void calculateRefreshesKT();
    void setTemperatureFillsTheFieldAndRefreshes_data();
    void setTemperatureFillsTheFieldAndRefreshes();
    void cappedLogKShowsOnTheStatusLine_data();
    void cappedLogKShowsOnTheStatusLine();
    void saveAsksThenWritesTheCommaFile_data();
    void saveAsksThenWritesTheCommaFile();
    void leavingTheSpeciesGridRefreshesTheRecords_data();
    void leavingTheSpeciesGridRefreshesTheRecords();
    void hidingTheWindowRefreshesTheRecords();
    void escapeClosesTheWindow();
    void screenshot();

private:
    // The temporary directory given to each window as its program directory. It exists only
    // between init and cleanup.
    std::filesystem::path programDirectory() const { return m_directory->path().toStdString(); }

    // The French interface texts, loaded once for all tests and shared by every window.
    InterfaceTexts m_texts;
    std::optional<QTemporaryDir> m_directory;     // the program directory
    std::optional<QTemporaryDir> m_workDirectory; // the current directory, elsewhere
    // The current directory before init, restored in cleanup.
    QString m_previousDirectory;
};

void ConstantsWindowTest::initTestCase()
{
    const auto loaded = m_texts.load(VSQ_DATA_DIR, "Vasquel_lng.fr.txt", false);
    QVERIFY2(loaded.has_value(), "French language file not loaded");
    // Text 514 is compared later against the capped log K status line, so it must not start with
    // "ww(".
    QVERIFY(!m_texts.text(514).startsWith(QStringLiteral("ww(")));
}

// Every test has an empty program directory, where "Enregistrer" writes, and runs in another
// empty current directory, where nothing must be written.
void ConstantsWindowTest::init()
{
    // emplace makes new empty directories for each test; cleanup's reset deletes them.
    m_directory.emplace();
    m_workDirectory.emplace();
    QVERIFY(m_directory->isValid());
    QVERIFY(m_workDirectory->isValid());
    m_previousDirectory = QDir::currentPath();
    // Running in a separate current directory means any save to a relative path would land here.
    // The save test checks that nothing does.
    QVERIFY(QDir::setCurrent(m_workDirectory->path()));
}

void ConstantsWindowTest::cleanup()
{
    // The current directory is restored before the work directory is removed, because until then
    // it is the directory being deleted.
    QDir::setCurrent(m_previousDirectory);
    m_workDirectory.reset();
    m_directory.reset();
}

void ConstantsWindowTest::showsTheTables_data()
{
    QTest::addColumn<Source>("source");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("calcite");    // Log(K(25)) of Kc
    QTest::addColumn<QString>("dolomite25"); // Log(K(T)) of Kd at the default 25 degrees C
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("calciumMass"); // g/mol

    QTest::newRow("built-in, point") << Source::BuiltIn << "."
                                     << "-8.48"
                                     << "-16.54"
                                     << ""
                                     << "40.08";
    // The built-in lines are kept as written; computed cells take the table's separator.
    QTest::newRow("built-in, comma") << Source::BuiltIn << ","
                                     << "-8.48"
                                     << "-16,54"
                                     << ""
                                     << "40.08";
    // For the database, every shown number takes the table's separator. Even Log(K(25)) of calcite
    // becomes "-8,48" in the comma row, unlike the built-in rows.
    QTest::newRow("database, point") << Source::Database << "."
                                     << "-8.48"
                                     << "-17.09"
                                     << "de wateq4f.dat"
                                     << "40.08";
    QTest::newRow("database, comma") << Source::Database << ","
                                     << "-8,48"
                                     << "-17,09"
                                     << "de wateq4f.dat"
                                     << "40.08";
}

void ConstantsWindowTest::showsTheTables()
{
    QFETCH(Source, source);
    QFETCH(QString, separator);
    QFETCH(QString, calcite);
    QFETCH(QString, dolomite25);
    QFETCH(QString, status);
    QFETCH(QString, calciumMass);

    SpeciesTable species;
    ConstantsTable constants = loadTable(source, separatorOf(separator));
    ConstantsWindow window(species, constants, m_texts, programDirectory());

    const QTableView* view = window.constantsView();
    // The view has one row per equilibrium.
    QCOMPARE(view->model()->rowCount(), constants.equilibriumCount());
    QCOMPARE(view->model()->columnCount(), int(ConstantsTable::ColumnCount));
    QCOMPARE(view->model()->headerData(ConstantsTable::Name, Qt::Horizontal).toString(),
             QStringLiteral("cste"));
    QCOMPARE(view->model()->headerData(ConstantsTable::Enthalpy, Qt::Horizontal).toString(),
             QStringLiteral("dH[kcal/Mol]"));
    // The built-in table has exactly 8 equilibria; the database has more.
    if (source == Source::Database)
        QVERIFY(constants.equilibriumCount() > 8);
    else
        QCOMPARE(constants.equilibriumCount(), 8);
    QCOMPARE(window.countLabel()->text(), QString::number(constants.equilibriumCount()));

    const int calciteRow = viewRow(view, QStringLiteral("Kc"));
    QVERIFY(calciteRow >= 0);
    // The mineral name is compared in lower case, so any capitalisation passes.
    QCOMPARE(cellText(view, calciteRow, ConstantsTable::Mineral).toLower(),
             QStringLiteral("calcite"));
    QCOMPARE(cellText(view, calciteRow, ConstantsTable::LogK25), calcite);
    // The window refreshes K(T) for its field ("25") when it is created.
    QCOMPARE(window.temperatureField()->text(), QStringLiteral("25"));
    const int dolomiteRow = viewRow(view, QStringLiteral("Kd"));
    QVERIFY(dolomiteRow >= 0);
    QCOMPARE(cellText(view, dolomiteRow, ConstantsTable::LogKT), dolomite25);
    QCOMPARE(window.statusLabel()->text(), status);

    const QTableView* speciesView = window.speciesView();
    QCOMPARE(speciesView->model()->rowCount(), SpeciesTable::kSpeciesCount);
    QCOMPARE(speciesView->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("g/Mol"));
    // species.index counts from 1 while view rows count from 0, so Ca's view row is its index
    // minus one.
    const int calcium = species.index("Ca") - 1;
    QCOMPARE(cellText(speciesView, calcium, 0), QStringLiteral("Ca"));
    QCOMPARE(cellText(speciesView, calcium, 1), calciumMass);
}

void ConstantsWindowTest::modifiableSwitchesEditing_data()
{
    // Each entry is a state to reach; the box is clicked only when its state differs.
    QTest::addColumn<QList<bool>>("switches"); // the check box states, in order
    QTest::addColumn<bool>("editable");

    QTest::newRow("never switched on") << QList<bool>{} << false;
    QTest::newRow("switched on") << QList<bool>{true} << true;
    QTest::newRow("switched on then off") << QList<bool>{true, false} << false;
}

void ConstantsWindowTest::modifiableSwitchesEditing()
{
    QFETCH(QList<bool>, switches);
    QFETCH(bool, editable);

    SpeciesTable species;
    ConstantsTable constants = loadTable(Source::BuiltIn, '.');
    ConstantsWindow window(species, constants, m_texts, programDirectory());
    window.show();
    // The window must be active for the mouse clicks and the focus changes to reach its widgets.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(!window.modifiableBox()->isChecked());
    for (bool on : switches) {
        if (window.modifiableBox()->isChecked() != on)
            QTest::mouseClick(window.modifiableBox(), Qt::LeftButton);
        QCOMPARE(window.modifiableBox()->isChecked(), on);
    }

    // Log(K(25)) of dolomite, evaluated by van 't Hoff: at 25 degrees C log K is that cell.
    QTableView* view = window.constantsView();
    const int row = viewRow(view, QStringLiteral("Kd"));
    QVERIFY(row >= 0);
    const QModelIndex index = view->model()->index(row, ConstantsTable::LogK25);
    // typeInto gives an editor only for an editable cell, so whether one opened must match the
    // expected editing state.
    QLineEdit* editor = typeInto(view, index, QStringLiteral("-17"));
    QCOMPARE(editor != nullptr, editable);
    if (editor != nullptr)
        pressReturn(editor);

    // View row r is grid row r + 1, because grid row 0 comes before the equilibria.
    const auto& cell = constants.grid()[static_cast<size_t>(row + 1)][ConstantsTable::LogK25];
    if (editable) {
        // The engine reads the cell at once, without "--> Calcul".
        QCOMPARE(cell, std::string("-17"));
        // At 25 degrees C the engine's log K is the edited cell itself.
        QCOMPARE(double(constants.logK("Kd", kKelvin25)), -17.0);
    } else {
        QCOMPARE(cell, std::string("-16.54"));
        // Editing is refused by the model as well as by the view: a direct setData also fails and
        // leaves the cell as it was.
        QVERIFY(!view->model()->setData(index, QStringLiteral("-17")));
        QCOMPARE(cell, std::string("-16.54"));
        QCOMPARE(double(constants.logK("Kd", kKelvin25)), -16.54);
    }
}

void ConstantsWindowTest::calculateRefreshesKT_data()
{
    QTest::addColumn<Source>("source");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("typed");   // the temperature field, degrees C
    QTest::addColumn<bool>("withReturn"); // Return in the field instead of the button
    QTest::addColumn<QString>("constant");
    QTest::addColumn<QString>("logKT"); // its Log(K(T)) cell afterwards
    QTest::addColumn<QString>("kt");    // its K(T) cell afterwards

    // Dolomite by van 't Hoff: the database's from -17.09 with dH -9.436 kcal/mol, the
    // built-in one from -16.54 with -11.09; calcite of the database by the analytical
    // expression.
    QTest::newRow("dolomite at 10, point") << Source::Database << "."
                                           << "10" << false << "Kd"
                                           << "-16.7239"
                                           << "0";
    // The Log(K(T)) cells take the table's separator, while K(T) is "0" either way.
    QTest::newRow("dolomite at 10, comma") << Source::Database << ","
                                           << "10" << false << "Kd"
                                           << "-16,7239"
                                           << "0";
    // The typed separator need not match the table: "10.0" on a comma table and "10,0" on a point
    // table both read as 10 degrees.
    QTest::newRow("point typed, comma table") << Source::Database << ","
                                              << "10.0" << false << "Kd"
                                              << "-16,7239"
                                              << "0";
    QTest::newRow("comma typed, point table") << Source::Database << "."
                                              << "10,0" << false << "Kd"
                                              << "-16.7239"
                                              << "0";
    QTest::newRow("Return in the field") << Source::Database << "."
                                         << "10" << true << "Kd"
                                         << "-16.7239"
                                         << "0";
    // K(T) is 10^log K with at most 10 decimals, so 10^-8.4105, about 3.89e-9, shows as
    // "0.0000000039". Dolomite's K, about 1.9e-17, rounds to "0".
    QTest::newRow("database calcite at 10") << Source::Database << "."
                                            << "10" << false << "Kc"
                                            << "-8.4105"
                                            << "0.0000000039";
    // Worked by van 't Hoff with R about 1.987 cal/(mol K): dH/(2.303 R) is about -2423 K, and
    // 1/283.15 - 1/298.15 is about 0.000178 per K. Log K therefore rises by about 0.43, from
    // -16.54 to about -16.11.
    QTest::newRow("built-in dolomite at 10") << Source::BuiltIn << "."
                                             << "10" << false << "Kd"
                                             << "-16.1098"
                                             << "0";
    // Going above 25 degrees moves the exothermic dolomite the other way, below -16.54.
    QTest::newRow("built-in dolomite at 40") << Source::BuiltIn << "."
                                             << "40" << false << "Kd"
                                             << "-16.929"
                                             << "0";
}

void ConstantsWindowTest::calculateRefreshesKT()
{
    QFETCH(Source, source);
    QFETCH(QString, separator);
    QFETCH(QString, typed);
    QFETCH(bool, withReturn);
    QFETCH(QString, constant);
    QFETCH(QString, logKT);
    QFETCH(QString, kt);

    SpeciesTable species;
    ConstantsTable constants = loadTable(source, separatorOf(separator));
    ConstantsWindow window(species, constants, m_texts, programDirectory());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QTableView* view = window.constantsView();
    const int row = viewRow(view, constant);
    QVERIFY(row >= 0);
    const QString before = cellText(view, row, ConstantsTable::LogKT);
    // The cell must start with a different value, so that a match afterwards proves the refresh.
    QVERIFY(before != logKT);

    QLineEdit* field = window.temperatureField();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, typed);
    QCOMPARE(cellText(view, row, ConstantsTable::LogKT), before); // typing alone computes nothing
    // The spy starts after the typing, so it sees only the refresh made by Return or the button.
    QSignalSpy shown(view->model(), &QAbstractItemModel::dataChanged);
    if (withReturn)
        QTest::keyClick(field, Qt::Key_Return);
    else
        QTest::mouseClick(window.calculateButton(), Qt::LeftButton);

    QCOMPARE(cellText(view, row, ConstantsTable::LogKT), logKT);
    // The view is told, so that it paints the new cells.
    QVERIFY(!shown.isEmpty());
    // The last dataChanged range must cover this row and reach from the K(T) column to the
    // Log(K(T)) column.
    const QModelIndex first = shown.last().at(0).toModelIndex();
    const QModelIndex last = shown.last().at(1).toModelIndex();
    QVERIFY(first.row() <= row && row <= last.row());
    QVERIFY(first.column() <= ConstantsTable::KT && ConstantsTable::LogKT <= last.column());
    // The view shows the engine's cells; K(T) is 10^log K with at most 10 decimals.
    const auto& cells = constants.grid()[static_cast<size_t>(row + 1)];
    QCOMPARE(QString::fromStdString(cells[ConstantsTable::LogKT]), logKT);
    QCOMPARE(QString::fromStdString(cells[ConstantsTable::KT]), kt);
}

void ConstantsWindowTest::setTemperatureFillsTheFieldAndRefreshes_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<double>("celsius");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("dolomite"); // Log(K(T)) of Kd

    QTest::newRow("10, point") << "." << 10.0 << "10"
                               << "-16.1098";
    QTest::newRow("10, comma") << "," << 10.0 << "10"
                               << "-16,1098";
    // At 25 degrees C Log(K(T)) equals the Log(K(25)) cell.
    QTest::newRow("25, point") << "." << 25.0 << "25"
                               << "-16.54";
    // The field shows the table's separator, so 12.5 on a comma table reads "12,5".
    QTest::newRow("12.5, comma") << "," << 12.5 << "12,5"
                                 << "-16,1846";
}

void ConstantsWindowTest::setTemperatureFillsTheFieldAndRefreshes()
{
    QFETCH(QString, separator);
    QFETCH(double, celsius);
    QFETCH(QString, field);
    QFETCH(QString, dolomite);

    SpeciesTable species;
    ConstantsTable constants = loadTable(Source::BuiltIn, separatorOf(separator));
    ConstantsWindow window(species, constants, m_texts, programDirectory());
    // 25 is the value the window starts with, so the test first moves away from it; otherwise no
    // refresh would be seen.
    if (celsius == 25.0)
        window.setTemperature(40); // away from the start value, so the refresh shows

    window.setTemperature(celsius);
    QCOMPARE(window.temperatureField()->text(), field);
    QCOMPARE(double(window.temperature()), celsius);
    const int row = viewRow(window.constantsView(), QStringLiteral("Kd"));
    QCOMPARE(cellText(window.constantsView(), row, ConstantsTable::LogKT), dolomite);
}

void ConstantsWindowTest::cappedLogKShowsOnTheStatusLine_data()
{
    QTest::addColumn<QString>("logK25");
    QTest::addColumn<QString>("shown"); // Log(K(T)) afterwards

    // A log K outside plus or minus 4000 is shown at that limit.
    QTest::newRow("above 4000") << "5000"
                                << "4000";
    QTest::newRow("below -4000") << "-5000"
                                 << "-4000";
}

void ConstantsWindowTest::cappedLogKShowsOnTheStatusLine()
{
    QFETCH(QString, logK25);
    QFETCH(QString, shown);

    SpeciesTable species;
    ConstantsTable constants = loadTable(Source::Database, '.');
    ConstantsWindow window(species, constants, m_texts, programDirectory());
    QCOMPARE(window.statusLabel()->text(), QStringLiteral("de wateq4f.dat"));
    // Switching "Modifiable" on lets the model's setData accept the edits below.
    window.modifiableBox()->setChecked(true);

    // Without A and dH the row's log K is its Log(K(25)) at every temperature.
    QAbstractItemModel* model = window.constantsView()->model();
    const int row = viewRow(window.constantsView(), QStringLiteral("Kd"));
    QVERIFY(row >= 0);
    const QString enthalpy = cellText(window.constantsView(), row, ConstantsTable::Enthalpy);
    const QString saved25 = cellText(window.constantsView(), row, ConstantsTable::LogK25);
    QVERIFY(model->setData(model->index(row, ConstantsTable::Enthalpy), QString()));
    QVERIFY(model->setData(model->index(row, ConstantsTable::A), QString()));
    QVERIFY(model->setData(model->index(row, ConstantsTable::LogK25), logK25));

    QTest::mouseClick(window.calculateButton(), Qt::LeftButton);
    // The status line is text 514, then the row number counted from 1, then text 515.
    const QString expected = m_texts.text(514) + QString::number(row + 1) + m_texts.text(515);
    QCOMPARE(window.statusLabel()->text(), expected);
    QVERIFY(window.statusLabel()->text().contains(QStringLiteral("4000")));
    QCOMPARE(cellText(window.constantsView(), row, ConstantsTable::LogKT), shown);

    // Once the row is sound again the status line tells the source again.
    QVERIFY(model->setData(model->index(row, ConstantsTable::LogK25), saved25));
    QVERIFY(model->setData(model->index(row, ConstantsTable::Enthalpy), enthalpy));
    QTest::mouseClick(window.calculateButton(), Qt::LeftButton);
    QCOMPARE(window.statusLabel()->text(), QStringLiteral("de wateq4f.dat"));
}

void ConstantsWindowTest::saveAsksThenWritesTheCommaFile_data()
{
    // The letter given to answerNextDialog.
    QTest::addColumn<char>("answer");
    QTest::addColumn<bool>("fileBefore"); // a previous wateq4f_comma.dat in the directory
    QTest::addColumn<bool>("written");

    QTest::newRow("Oui") << 'O' << false << true;
    QTest::newRow("Oui over a previous file") << 'O' << true << true;
    QTest::newRow("Non") << 'N' << false << false;
    QTest::newRow("Non keeps the previous file") << 'N' << true << false;
    QTest::newRow("Annuler keeps the previous file") << 'E' << true << false;
}

void ConstantsWindowTest::saveAsksThenWritesTheCommaFile()
{
    QFETCH(char, answer);
    QFETCH(bool, fileBefore);
    QFETCH(bool, written);

    const QString path = QDir(m_directory->path()).filePath(QStringLiteral("wateq4f_comma.dat"));
    // When nothing is written, the earlier file must keep these exact bytes.
    const QByteArray previous = "n°,old\r\n";
    if (fileBefore) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(previous);
    }

    SpeciesTable species;
    ConstantsTable constants = loadTable(Source::BuiltIn, '.');
    ConstantsWindow window(species, constants, m_texts, programDirectory());
    window.show();
    window.setTemperature(10); // the K(T) cells saved are the window's

    Asked asked;
    // The answer is armed before the click, because the click blocks in the dialog's loop until
    // the dialog is answered.
    answerNextDialog(answer, &asked);
    QTest::mouseClick(window.saveButton(), Qt::LeftButton);

    QVERIFY(asked.shown);
    QCOMPARE(asked.title, m_texts.text(524));
    QCOMPARE(asked.message,
             m_texts.text(525) + "\n\n" + m_texts.text(526) + "\n\n" + m_texts.text(527));
    // The file exists when it was written or was already there; "Non" and "Annuler" leave any
    // earlier file untouched.
    QCOMPARE(QFile::exists(path), written || fileBefore);
    // savedFile gives the path in the program directory for every answer, written or not.
    QCOMPARE(window.savedFile(), std::filesystem::path(path.toStdString()));
    // Nothing is written to the current directory.
    QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("wateq4f_comma.dat"))));
    if (written) {
        const auto lines = vsq::io::readTextLines(path.toStdString());
        QVERIFY(lines.has_value());
        QCOMPARE(*lines, constants.toCommaLines());
        // One line per equilibrium plus one more.
        QCOMPARE(lines->size(), size_t(constants.equilibriumCount() + 1));
        QVERIFY(lines->at(6).find("-16.1098") != std::string::npos); // dolomite at 10 degrees
    } else if (fileBefore) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), previous);
    }
}

void ConstantsWindowTest::leavingTheSpeciesGridRefreshesTheRecords_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("withReturn"); // the edit closed before the focus leaves
    QTest::addColumn<double>("mass");     // g/mol

    QTest::newRow("point") << "."
                           << "41.5" << true << 41.5;
    QTest::newRow("comma table, comma typed") << ","
                                              << "41,5" << true << 41.5;
    QTest::newRow("comma table, point typed") << ","
                                              << "41.5" << true << 41.5;
    // With the editor still open, moving the focus away must commit the typed value before the
    // records are refreshed.
    QTest::newRow("editor still open") << "."
                                       << "41.5" << false << 41.5;
}

void ConstantsWindowTest::leavingTheSpeciesGridRefreshesTheRecords()
{
    QFETCH(QString, separator);
    QFETCH(QString, typed);
    QFETCH(bool, withReturn);
    QFETCH(double, mass);

    SpeciesTable species;
    ConstantsTable constants = loadTable(Source::BuiltIn, separatorOf(separator));
    ConstantsWindow window(species, constants, m_texts, programDirectory());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QTableView* view = window.speciesView();
    const int calcium = species.index("Ca");
    QLineEdit* editor = typeInto(view, view->model()->index(calcium - 1, 1), typed);
    QVERIFY(editor != nullptr);
    if (withReturn) {
        pressReturn(editor);
        // The grid keeps the text exactly as typed, including a comma.
        QCOMPARE(species.grid()[static_cast<size_t>(calcium)][1], typed.toStdString());
    }
    // Still in the grid: the records keep their values.
    QCOMPARE(double(species.value('M', "Ca")), 40.08);
    QVERIFY(window.statusLabel()->text().isEmpty());

    // Moving the focus out of the species grid refreshes the records and sets the status line.
    window.temperatureField()->setFocus();
    QCOMPARE(QApplication::focusWidget(), window.temperatureField());
    QCOMPARE(species.grid()[static_cast<size_t>(calcium)][1], typed.toStdString());
    // "41,5" and "41.5" both read as 41.5 g/mol.
    QCOMPARE(double(species.value('M', "Ca")), mass);
    // The record also keeps the molar mass text as it was typed.
    QCOMPARE(species.record(calcium).molarMassText, typed.toStdString());
    QCOMPARE(window.statusLabel()->text(),
             QStringLiteral("les modifications éventuelles sont prises en compte"));
}

void ConstantsWindowTest::hidingTheWindowRefreshesTheRecords()
{
    SpeciesTable species;
    ConstantsTable constants = loadTable(Source::BuiltIn, '.');
    ConstantsWindow window(species, constants, m_texts, programDirectory());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QTableView* view = window.speciesView();
    const int magnesium = species.index("Mg");
    QLineEdit* editor = typeInto(view, view->model()->index(magnesium - 1, 2), "3");
    QVERIFY(editor != nullptr);
    pressReturn(editor);
    // The charge edit sits in the grid, but the record still holds the old value 2.
    QCOMPARE(species.record(magnesium).charge, 2);

    // Closing the window hides it, and hiding refreshes the records.
    window.close();
    QCOMPARE(species.record(magnesium).charge, 3);
}

// Esc closes the window; an open cell editor takes its Esc first and the window stays.
void ConstantsWindowTest::escapeClosesTheWindow()
{
    SpeciesTable species;
    ConstantsTable constants = loadTable(Source::BuiltIn, '.');
    ConstantsWindow window(species, constants, m_texts, programDirectory());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QTableView* view = window.speciesView();
    QLineEdit* editor = typeInto(view, view->model()->index(0, 1), "7");
    QVERIFY(editor != nullptr);
    // Esc in an open editor cancels only the edit, and the window stays shown.
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(window.isVisible());

    // Esc closes the window whichever of these three widgets has the focus. The window is shown
    // again at each turn because the previous turn closed it.
    for (QWidget* focus :
         {static_cast<QWidget*>(view), static_cast<QWidget*>(window.constantsView()),
          static_cast<QWidget*>(window.temperatureField())}) {
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        // On failure, the message names the class of the widget that had the focus.
        QVERIFY2(!window.isVisible(), qPrintable(focus->metaObject()->className()));
    }
}

void ConstantsWindowTest::screenshot()
{
    SpeciesTable species;
    ConstantsTable constants = loadTable(Source::Database, '.');
    ConstantsWindow window(species, constants, m_texts, programDirectory());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The temperature is set after showing the window, so the picture shows K(T) at 10 degrees.
    window.setTemperature(10);
    // The picture holds the two tables and the two buttons whole.
    QVERIFY(vsq::test::shownWhole(window.speciesView()));
    QVERIFY(vsq::test::shownWhole(window.constantsView()));
    QVERIFY(vsq::test::shownWhole(window.calculateButton()));
    QVERIFY(vsq::test::shownWhole(window.saveButton()));

    // mkpath creates the screenshot directory when it is missing.
    QVERIFY(QDir().mkpath(VSQ_SCREENSHOT_DIR));
    const QString file = QStringLiteral(VSQ_SCREENSHOT_DIR "/constants_window.png");
    QVERIFY(window.grab().save(file));
    QVERIFY(QFile::exists(file));
}

QTEST_MAIN(ConstantsWindowTest)
#include "constants_window_test.moc"
