// The main window.
#include "main_window.h"

#include "about_box.h"
#include "computation_options_panel.h"
#include "app_session.h"
#include "constants/constants_window.h"
#include "diagrams/piper_window.h"
#include "diagrams/schoeller_window.h"
#include "diagrams/stabler_window.h"
#include "diagrams/irrigation_window.h"
#include "diagrams/xy_window.h"
#include "diagrams/stiff_window.h"
#include "dialogs/message_dialog.h"
#include "grid/analysis_grid.h"
#include "grid/analysis_table_model.h"
#include "grid/column_widths.h"
#include "grid/grid_controls.h"
#include "groups/group_style_grid.h"
#include "groups/group_window.h"
#include "groups/legend_panel.h"
#include "gui_feedback.h"
#include "texts/interface_texts.h"
#include "widgets/flow_layout.h"
#include "widgets/gradient_background.h"
#include "widgets/screen_fit.h"

#include "import/import_preview_dialog.h"
#include "import/sheet_choice_dialog.h"
#include "export/statistics_panel.h"
#include "tools/titration_window.h"
#include "tools/correlation_window.h"
#include "observatory/observatory_panel.h"
#include "export/export_panel.h"
#include "import/prn_panel.h"
#include "phreeqc/phreeqc_exchange.h"
#include "phreeqc/phreeqc_settings_dialog.h"

#include "io/data_file/data_file_reader.h"
#include "io/data_file/data_file_writer.h"
#include "io/export/phreeqc_input.h"
#include "io/export/phreeqc_run.h"
#include "io/text_file.h"
#include "io/headers/correspondence_file.h"
#include "io/import/import_service.h"
#include "io/language/language_file.h"
#include "io/open_file.h"
#include "io/settings/dedication.h"
#include "io/workbook/libreoffice.h"
#include "io/workbook/problem_log.h"
#include "io/workbook/workbook_batch.h"
#include "io/workbook/workbook_reader.h"

#include "engine/canonical_columns.h"
#include "engine/grid/row_sort.h"
#include "engine/computation/computation.h"
#include "engine/groups/group_style.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include <QActionGroup>

#include <climits>
#include <QApplication>
#include <QButtonGroup>
#include <QRadioButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QMessageBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace vsq::app {

namespace {

// The property of a unit button that holds its unit.
constexpr char kUnitValue[] = "unitValue";

// Converts through the path's native narrow string. toPath below does the reverse from the text's
// UTF-8 bytes (toStdString).
QString fromPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}
std::filesystem::path toPath(const QString& text)
{
    return std::filesystem::path(text.toStdString());
}

// Makes a group box painted with `colour`. The palette's Window role only shows because
// autoFillBackground is on; without it the box would keep its parent's background.
QGroupBox* panel(QWidget* parent, const QColor& colour)
{
    auto* box = new QGroupBox(parent);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, colour);
    box->setPalette(palette);
    return box;
}

// The files the open command reads: data files, and text tables of any of the usual names
// (the reader goes by the content, so a laboratory's .dat or an instrument's .prn is read as
// any text table), in both letter cases.
QString readableFilePatterns()
{
    QStringList patterns;
    // Each extension gives a lower-case and an upper-case pattern, so "vsq" gives "*.vsq *.VSQ".
    // The seven extensions make fourteen patterns, joined by spaces into one dialog filter.
    for (const char* extension : {"vsq", "txt", "csv", "tsv", "tab", "dat", "prn"})
        patterns << QStringLiteral("*.") + QString::fromLatin1(extension)
                 << QStringLiteral("*.") + QString::fromLatin1(extension).toUpper();
    return patterns.join(' ');
}

// Background of the file panels: read, save, the two workbook panels and quit.
const QColor kFilePanel{253, 213, 208};
// Pixels: the counts, file and summary labels of the panel row.
constexpr int kCountsWidth = 240;
// Background of the computing, constants and diagram panels.
const QColor kToolPanel{243, 227, 195};
const QColor kGridColour{184, 252, 240};

} // namespace

// While a file is read or the table computed, the window takes no command (the events are
// processed between rows, and a click must not change the table under the work); Esc asks the
// work to stop.
class MainWindow::Busy {
public:
    // m_busy counts the Busy objects alive, so they nest: readWorkbooks holds one while
    // computeTable runs under another. m_stop must already exist, because it is enabled here. Each
    // constructor pushes one override cursor and each destructor pops one, so the cursors stay
    // balanced.
    explicit Busy(MainWindow& window) : m_window(window)
    {
        ++m_window.m_busy;
        m_window.centralWidget()->setEnabled(false);
        m_window.menuBar()->setEnabled(false);
        m_window.m_stop->setEnabled(true);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Busy()
    {
        QApplication::restoreOverrideCursor();
        // Only the last Busy to end gives the controls back. An inner one ending leaves the window
        // disabled and Esc active.
        if (--m_window.m_busy == 0) {
            m_window.m_stop->setEnabled(false);
            m_window.menuBar()->setEnabled(true);
            m_window.centralWidget()->setEnabled(true);
        }
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    MainWindow& m_window;
};

QString MainWindow::baseTitle()
{
    return QStringLiteral("   V  a  s  q  u  e  l  s     ( v 8.44 )    ");
}

MainWindow::MainWindow(AppSession& session, InterfaceTexts& texts, QWidget* parent)
    : QMainWindow(parent), m_session(session), m_texts(texts)
{
    // "[*]" marks where Qt shows the modified mark once setWindowModified(true) is called;
    // refreshFileLabel keeps it when it rebuilds the title.
    setWindowTitle(baseTitle() + QStringLiteral("[*]"));
    // The order matters. buildPanels creates m_progress and m_grid, which the feedback object and
    // the lines below use. buildMenus connects to m_grid's size button, so the grid must exist
    // first.
    buildPanels();
    buildMenus();
    m_feedback = std::make_unique<GuiFeedback>(texts, this, m_progress);
    m_grid->feedback = m_feedback.get();
    m_constants = std::make_unique<ConstantsWindow>(session.species, session.constants, texts,
                                                    session.programDirectory);

    // The file dialogs and the editor are members that tests can replace. These defaults open the
    // Qt dialogs with this window as parent; a cancelled dialog gives an empty string or list,
    // which the callers take as "nothing chosen".
    chooseOpenFile = [this](const QString& title, const QString& directory, const QString& filter) {
        return QFileDialog::getOpenFileName(this, title, directory, filter);
    };
    chooseSaveFile = [this](const QString& title, const QString& directory, const QString& filter) {
        return QFileDialog::getSaveFileName(this, title, directory, filter);
    };
    chooseOpenFiles = [this](const QString& title, const QString& directory,
                             const QString& filter) {
        return QFileDialog::getOpenFileNames(this, title, directory, filter);
    };
    openInEditor = [](const std::filesystem::path& path) {
        // Opens the file with the desktop's default program for its type.
        QDesktopServices::openUrl(QUrl::fromLocalFile(fromPath(path)));
    };
    m_phreeqc = new PhreeqcExchange(session, texts, this);
    // The panels call this window's openInEditor when they need it, not a copy made now, so a
    // replacement set later on the window also reaches them.
    m_phreeqc->openInEditor = [this](const std::filesystem::path& path) { openInEditor(path); };
    connect(m_grid, &AnalysisGrid::phreeqcRequested, m_phreeqc,
            [this](int row) { m_phreeqc->offer(row); });
    m_observatory = new ObservatoryPanel(session, texts, this);
    m_observatory->openInEditor = [this](const std::filesystem::path& path) { openInEditor(path); };
    m_observatory->workbookChoice = [this] { return workbookChoice(); };
    m_export = new ExportPanel(session, this);
    m_export->openInEditor = [this](const std::filesystem::path& path) { openInEditor(path); };
    // Gives the bounding box of every selected cell, with rows shifted by one and columns kept.
    // For cells (row 0, column 2) and (row 3, column 5) the range is top 1, bottom 4, left 2,
    // right 5. INT_MAX and -1 are start values that any index replaces; with no selection the
    // result is nullopt.
    m_export->selection = [this]() -> std::optional<io::CellRange> {
        const QModelIndexList chosen = m_grid->selectionModel()->selectedIndexes();
        if (chosen.isEmpty())
            return std::nullopt;
        io::CellRange range{INT_MAX, INT_MAX, -1, -1};
        for (const QModelIndex& index : chosen) {
            // The grid shows the table's rows from row 1.
            range.top = std::min(range.top, index.row() + 1);
            range.bottom = std::max(range.bottom, index.row() + 1);
            range.left = std::min(range.left, index.column());
            range.right = std::max(range.right, index.column());
        }
        return range;
    };
    // An export that changed the table: the model is reset, the legend reloads from the document,
    // and the document is marked modified.
    connect(m_export, &ExportPanel::tableChanged, this, [this] {
        m_model->reset();
        m_legend->reload();
        setModified(true);
    });
    m_prn = new PrnPanel(session, this);
    m_prn->openInEditor = [this](const std::filesystem::path& path) { openInEditor(path); };
    // After a PRN import, the columns are fitted to the new table, the file label (and the diagram
    // titles) and the count are refreshed, and the document is marked modified.
    connect(m_prn, &PrnPanel::tableReplaced, this, [this] {
        m_model->reset();
        fitColumnsToContents(*m_grid, m_session.document.table);
        refreshFileLabel();
        refreshCount();
        setModified(true);
    });
    // After a PRN import, "presse_papier.txt" of "Nom" and the metals read, for a spreadsheet.
    connect(m_prn, &PrnPanel::exportRequested, m_export,
            [this](const QStringList& columns) { m_export->exportColumns(columns); });
    setAcceptDrops(true);
    // Shows an import plan for review, with the correspondence file of the program directory.
    // importOptions calls this through options.review; when reviewImport is empty, the plan is
    // accepted as it is.
    reviewImport = [this](io::ImportPlan& plan) {
        return reviewImportPlan(
            plan, m_session.programDirectory / io::CorrespondenceFile::kFileName, this, &m_texts);
    };

    // The dedication, when its file says so.
    if (auto dedication = io::readDedication(session.programDirectory)) {
        // The text of the dedication file is shown in the label under the panels; without the file
        // the label stays hidden.
        m_dedication->setText(QString::fromStdString(*dedication));
        m_dedication->show();
    }
    // A database that could not be used is said once the window is up.
    if (!session.constantsProblem.empty())
        QTimer::singleShot(
            0, this, [this] { m_feedback->notify(engine::Message(m_session.constantsProblem)); });
    // Needs the menus and panels built above: it sets their check marks and visibility from the
    // stored settings.
    applySettingsToControls();
    refreshRecentMenus();
    // registerCaptions gives numbered language texts to the controls named there. The keepText
    // list and the captionTree calls that follow deal with every other control.
    registerCaptions();
    // Every other caption by its French text; labels that show data keep theirs.
    for (QWidget* data :
         {static_cast<QWidget*>(m_count), static_cast<QWidget*>(m_fileLabel),
          static_cast<QWidget*>(m_summary), static_cast<QWidget*>(m_progress),
          static_cast<QWidget*>(m_dedication), static_cast<QWidget*>(m_floatingHelpPanel),
          static_cast<QWidget*>(m_standardWorkbookPanel), static_cast<QWidget*>(m_workbookButton),
          static_cast<QWidget*>(m_standardWorkbookButton)})
        InterfaceTexts::keepText(data);
    m_texts.captionTree(this);
    m_texts.captionTree(m_constants.get());
    refreshCount();
    // The filter is installed on the whole application, not on this window. eventFilter can then
    // swallow the tooltip events of every widget, the dialogs included, while floating help is
    // off.
    qApp->installEventFilter(this);
    // The Busy constructor enables this shortcut, so no Busy may be made before this point.
    m_stop = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_stop->setEnabled(false); // only while busy: Esc belongs to the grid and dialogs otherwise
    connect(m_stop, &QShortcut::activated, this, [this] { m_feedback->requestStop(); });
    // F12 runs the exit procedure from anywhere in the window; the menu's F12 is limited to its
    // own widget.
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(f12, &QShortcut::activated, this, [this] { exitProgram(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::buildPanels()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);
    m_panels = new QWidget(central);
    // The panels wrap onto a second row on a narrow screen rather than widen the window.
    auto* row = new FlowLayout(m_panels);

    auto* read = panel(m_panels, kFilePanel);
    m_fileReadPanel = read;
    auto* readLayout = new QVBoxLayout(read);
    m_open = new QPushButton(QStringLiteral("Ouvrir..."), read);
    readLayout->addWidget(m_open);
    // The unit of a text table without a "#unit=" line: chosen here, then imported.
    m_unitPanel = new QGroupBox(QStringLiteral("unités"), read);
    auto* unitLayout = new QHBoxLayout(m_unitPanel);
    m_unitChoice = new QButtonGroup(m_unitPanel);
    // Each button holds its unit.
    const std::pair<const char*, io::SourceUnit> units[3] = {{"mg/L", io::SourceUnit::MgPerL},
                                                             {"meq/L", io::SourceUnit::MeqPerL},
                                                             {"mmol/L", io::SourceUnit::MmolPerL}};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(units[i].first), m_unitPanel);
        // The unit is stored on the button as a property, and importWithChosenUnit reads it back
        // from the checked button; the button ids only give the order.
        button->setProperty(kUnitValue, QVariant::fromValue(units[i].second));
        button->setChecked(i == 0);
        m_unitChoice->addButton(button, i);
        unitLayout->addWidget(button);
    }
    auto* importButton = new QPushButton(QStringLiteral("Importer"), m_unitPanel);
    auto* closeUnits = new QPushButton(QStringLiteral("Fermer"), m_unitPanel);
    unitLayout->addWidget(importButton);
    unitLayout->addWidget(closeUnits);
    // Hidden until readFile meets ion columns without a unit; "Fermer" hides it again without
    // reading.
    m_unitPanel->hide();
    readLayout->addWidget(m_unitPanel);
    connect(importButton, &QPushButton::clicked, this, [this] { importWithChosenUnit(); });
    connect(closeUnits, &QPushButton::clicked, m_unitPanel, &QWidget::hide);
    connect(m_open, &QPushButton::clicked, this, [this] { openCommand(); });
    row->addWidget(read);

    // A coloured panel in the row holding one button.
    auto buttonPanel = [this, row](const QColor& colour, const QString& caption,
                                   QPushButton*& button, auto action) {
        QGroupBox* box = panel(m_panels, colour);
        auto* boxLayout = new QVBoxLayout(box);
        button = new QPushButton(caption, box);
        boxLayout->addWidget(button);
        connect(button, &QPushButton::clicked, this, action);
        row->addWidget(box);
        return box;
    };
    m_fileSavePanel = buttonPanel(kFilePanel, QStringLiteral("Enregistrer sous..."), m_save,
                                  [this] { saveAs(); });

    // The workbook panels: their captions follow the spreadsheet mode; text-files mode hides
    // them.
    m_workbookPanel = panel(m_panels, kFilePanel);
    m_standardWorkbookPanel = panel(m_panels, kFilePanel);
    auto* workbookLayout = new QVBoxLayout(m_workbookPanel);
    m_workbookButton =
        new QPushButton(QStringLiteral("Traiter des fichiers Excel "), m_workbookPanel);
    m_viewWorkbookButton = new QPushButton(QStringLiteral("Voir Excel "), m_workbookPanel);
    workbookLayout->addWidget(m_workbookButton);
    workbookLayout->addWidget(m_viewWorkbookButton);
    auto* standardLayout = new QVBoxLayout(m_standardWorkbookPanel);
    m_standardWorkbookButton =
        new QPushButton(QStringLiteral("Fichier Excel normé "), m_standardWorkbookPanel);
    standardLayout->addWidget(m_standardWorkbookButton);
    row->addWidget(m_workbookPanel);
    row->addWidget(m_standardWorkbookPanel);
    connect(m_workbookButton, &QPushButton::clicked, this, [this] { openWorkbookCommand(); });
    // "Voir Excel " opens the last workbook read, through viewSpreadsheet.
    connect(m_viewWorkbookButton, &QPushButton::clicked, this, [this] { viewSpreadsheet(); });
    connect(m_standardWorkbookButton, &QPushButton::clicked, this,
            [this] { createTemplate(io::WorkbookTemplate::Standard); });

    auto* compute = panel(m_panels, kToolPanel);
    m_computePanel = compute;
    auto* computeLayout = new QVBoxLayout(compute);
    m_recompute = new QPushButton(QStringLiteral("Recalculer"), compute);
    computeLayout->addWidget(m_recompute);
    auto* tcRow = new QHBoxLayout();
    tcRow->addWidget(new QLabel(QStringLiteral("cCALC=f(Tc)  Tc ="), compute));
    m_temperature = new QLineEdit(QStringLiteral("25"), compute);
    m_temperature->setMaximumWidth(60);
    tcRow->addWidget(m_temperature);
    tcRow->addWidget(new QLabel(QStringLiteral("°C"), compute));
    computeLayout->addLayout(tcRow);
    // Left click "avec H+", right click "sans H+"; Enter in Tc runs "avec H+".
    connect(m_recompute, &QPushButton::clicked, this, [this] { recompute(true); });
    // CustomContextMenu makes a right click emit customContextMenuRequested instead of showing a
    // menu; that signal runs the computation without H+.
    m_recompute->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_recompute, &QPushButton::customContextMenuRequested, this,
            [this] { recompute(false); });
    connect(m_temperature, &QLineEdit::returnPressed, this, [this] { recompute(true); });
    row->addWidget(compute);

    // The options panel works on the session's settings, and uses the session's decimal separator
    // for its fields.
    m_options =
        new ComputationOptionsPanel(m_session.settings, m_texts, m_session.separator, m_panels);
    row->addWidget(m_options);
    connect(m_options, &ComputationOptionsPanel::computeRequested, this,
            [this] { recompute(true); });

    auto* counts = new QWidget(m_panels);
    auto* countsLayout = new QVBoxLayout(counts);
    m_countCaption = new QLabel(counts);
    m_count = new QLabel(QStringLiteral("0"), counts);
    m_fileCaption = new QLabel(counts);
    m_fileLabel = new QLabel(counts);
    // eventFilter turns a mouse release on this label into a reload of the current file.
    m_fileLabel->installEventFilter(this); // a click reloads the file
    m_summary = new QLabel(counts);
    m_progress = new QLabel(counts);
    for (QLabel* label :
         {m_countCaption, m_count, m_fileCaption, m_fileLabel, m_summary, m_progress})
        countsLayout->addWidget(label);
    // The file label shows a shortened path; the whole one is its tooltip.
    counts->setFixedWidth(kCountsWidth);
    // With an Ignored horizontal policy, long text is cut instead of widening the fixed-width
    // column. refreshFileLabel also elides the path to kCountsWidth − 12 pixels.
    m_fileLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_summary->setWordWrap(true);
    m_progress->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(counts);

    // The analysis tools stand under the constants, in the height of the diagram panel, so
    // that the row of panels keeps its width.
    QGroupBox* tools = buttonPanel(kToolPanel, QStringLiteral("Constantes et équations"),
                                   m_constantsButton, [this] {
                                       // The constants window is placed on the screen by
                                       // keepOnScreen, then shown and raised above the other
                                       // windows.
                                       keepOnScreen(m_constants.get());
                                       m_constants->show();
                                       m_constants->raise();
                                   });
    // Adds the button to the QVBoxLayout that buttonPanel made for `tools`, so the buttons stack
    // under "Constantes et équations".
    const auto tool = [&](const QString& caption, QPushButton*& button, auto action) {
        button = new QPushButton(caption, tools);
        connect(button, &QPushButton::clicked, this, action);
        tools->layout()->addWidget(button);
    };
    tool(QStringLiteral("Statistique"), m_correlationButton, [this] { openCorrelation(); });
    tool(QStringLiteral("Simulation pH"), m_titrationButton, [this] { openTitration(); });
    // The diagram launchers share one panel, four rows of two: the short captions in the first
    // column, the long ones in the second, so that the row of panels keeps its width.
    QGroupBox* diagramPanel = panel(m_panels, kToolPanel);
    auto* diagramLayout = new QGridLayout(diagramPanel);
    diagramLayout->setContentsMargins(4, 2, 4, 2);
    diagramLayout->setSpacing(2);
    // Places a button at (line, column) of the diagram panel's grid. Durov and Chadha both open
    // the XY window, in their own plot mode.
    const auto launcher = [&](const QString& caption, QPushButton*& button, int line, int column,
                              auto action) {
        button = new QPushButton(caption, diagramPanel);
        connect(button, &QPushButton::clicked, this, action);
        diagramLayout->addWidget(button, line, column);
    };
    launcher(QStringLiteral("Piper"), m_piperButton, 0, 0, [this] { openPiper(); });
    launcher(QStringLiteral("Schöeller Berkaloff"), m_schoellerButton, 0, 1,
             [this] { openSchoeller(); });
    launcher(QStringLiteral("Stiff"), m_stiffButton, 1, 0, [this] { openStiff(); });
    launcher(QStringLiteral("Stabler"), m_stablerButton, 2, 0, [this] { openStabler(); });
    launcher(QStringLiteral("graphes binaires XY"), m_xyButton, 1, 1, [this] { openXy(); });
    launcher(QStringLiteral("Riverside / Wilcox"), m_irrigationButton, 2, 1,
             [this] { openIrrigation(); });
    launcher(QStringLiteral("Durov"), m_durovButton, 3, 0, [this] { openXy(XyPlot::Durov); });
    launcher(QStringLiteral("Chadah"), m_chadhaButton, 3, 1, [this] { openXy(XyPlot::Chadha); });
    row->addWidget(diagramPanel);
    m_quitPanel =
        buttonPanel(kFilePanel, QStringLiteral("Quitter"), m_quit, [this] { exitProgram(); });

    m_dedication = new QLabel(central);
    m_dedication->hide();

    layout->addWidget(m_panels);
    layout->addWidget(m_dedication);
    // The model, grid, legend and controls all work on m_session.document. The grid and the legend
    // ask each other for the current row through the two callbacks below.
    m_model = new AnalysisTableModel(m_session.document, this);
    m_grid = new AnalysisGrid(m_session, m_texts, m_model, central);
    m_legend = new LegendPanel(m_session.document, m_texts, central);
    m_controls = new GridControls(m_session, m_texts, m_grid, m_model, central);
    m_grid->legendRow = [this] { return m_legend->currentRow(); };
    // A current analysis below 1 (none chosen) is raised to 1, so the legend always gets a valid
    // analysis number.
    m_legend->currentAnalysis = [this] { return std::max(1, m_grid->currentAnalysis()); };
    m_controls->openInEditor = [this](const std::string& path) { openInEditor(path); };
    m_groupWindow = new GroupWindow(m_session.document, m_texts, this);
    auto* groupButton = new QPushButton(QStringLiteral("Choix du groupe..."), central);
    connect(groupButton, &QPushButton::clicked, this, [this] {
        // The group window opens only with an analysis chosen; it edits the Piper's style table.
        if (m_grid->currentAnalysis() >= 1)
            m_groupWindow->openFor(m_grid->currentAnalysis(), m_session.document.piper.styles);
    });
    layout->addWidget(m_controls);
    auto* split = new QHBoxLayout;
    split->addWidget(m_grid, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(m_legend, 1);
    side->addWidget(groupButton);
    split->addLayout(side);
    layout->addLayout(split, 1);
    // Tells the view that every row changed, so the group colours repaint, and marks the document
    // modified.
    auto repaintGroups = [this] {
        m_model->rowsChanged(0, m_model->rowCount() - 1);
        setModified(true);
    };
    connect(m_grid, &AnalysisGrid::cellsEdited, this, [this] { setModified(true); });
    connect(m_model, &AnalysisTableModel::edited, this, [this] { setModified(true); });
    // legendToStyles runs first, so the diagrams' style tables hold the new names before the rows
    // repaint.
    connect(m_legend, &LegendPanel::groupsChanged, this, [this, repaintGroups] {
        legendToStyles();
        repaintGroups();
    });
    // The style grids of the Piper and XY windows reload whenever those windows exist, but only
    // visible windows are redrawn. The irrigation window is only redrawn when visible.
    connect(m_groupWindow, &GroupWindow::changed, this, [this, repaintGroups] {
        repaintGroups();
        m_legend->reload();
        if (m_piper)
            m_piper->styleGrid()->reload();
        if (m_piper && m_piper->isVisible())
            m_piper->redraw();
        if (m_xy)
            m_xy->styleGrid()->reload();
        if (m_xy && m_xy->isVisible())
            m_xy->redraw();
        if (m_irrigation && m_irrigation->isVisible())
            m_irrigation->redraw();
    });
    // The floating help: the non-empty help lines in a panel 20 pixels above the pointer.
    m_floatingHelpPanel = new QLabel(this, Qt::ToolTip);
    m_floatingHelpPanel->setStyleSheet(
        QStringLiteral("background: rgb(255,255,225); border: 1px solid gray; padding: 4px;"));
    m_floatingHelpPanel->hide();
    connect(m_grid, &AnalysisGrid::helpLinesChanged, this, [this](const QStringList& lines) {
        QStringList shown;
        for (const QString& line : lines)
            if (!line.isEmpty())
                shown << line;
        // Both the setting and the content decide: with floating help off, or with only empty
        // lines, the panel hides.
        if (!m_session.settings.floatingHelp || shown.isEmpty()) {
            m_floatingHelpPanel->hide();
            return;
        }
        m_floatingHelpPanel->setText(shown.join('\n'));
        m_floatingHelpPanel->adjustSize();
        // The panel's bottom stands 20 pixels above the pointer. With the pointer at y = 500 and a
        // panel 40 pixels high, the top is at 500 − 20 − 40 = 440.
        QPoint at = QCursor::pos() - QPoint(0, 20 + m_floatingHelpPanel->height());
        if (QScreen* screen = this->screen()) { // kept inside the screen
            const QRect area = screen->geometry();
            // Clamping keeps the whole panel on the screen. Near the top edge the panel moves down
            // to the screen's top, even if it then covers the pointer.
            at.setX(std::clamp(at.x(), area.left(), area.right() - m_floatingHelpPanel->width()));
            at.setY(std::clamp(at.y(), area.top(), area.bottom() - m_floatingHelpPanel->height()));
        }
        m_floatingHelpPanel->move(at);
        m_floatingHelpPanel->show();
    });
    // Edits from the controls mark the document modified and refresh the count. When `again` is
    // set, the table is computed with the current H+ mode.
    connect(m_controls, &GridControls::tableChanged, this, [this](bool again) {
        setModified(true);
        refreshCount();
        if (again)
            recompute(m_options->withHydrogen());
    });
    setCentralWidget(central);
}

// Opens a list file of the program directory in the editor. When the file is absent it is first
// created with `firstLine` alone; a file that exists is left untouched. If the write fails, a
// warning shows and nothing opens. When exists() itself fails, ec is set and the file counts as
// absent, so a write is tried.
void MainWindow::openListFile(const char* name, const char* firstLine)
{
    const std::filesystem::path file = m_session.programDirectory / name;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // A new list file begins with a line that says what it holds.
        if (auto written = io::writeTextLines(file, {firstLine}); !written) {
            QMessageBox::warning(this, QString::fromLatin1(name),
                                 QString::fromStdString(written.error().message));
            return;
        }
    }
    openInEditor(file);
}

void MainWindow::buildMenus()
{
    m_fileMenu = menuBar()->addMenu(QStringLiteral("&Fichier"));
    m_fileMenu->addAction(QStringLiteral("Ouvrir..."), this, [this] { openCommand(); });
    m_fileMenu->addAction(QStringLiteral("&Ouvrir un fichier Excel"), this,
                          [this] { openWorkbookCommand(); });
    m_fileMenu->addAction(QStringLiteral("Voir Excel "), this, [this] { viewSpreadsheet(); });
    m_fileMenu->addAction(QStringLiteral("&Création d'un fichier Excel normalisé vide"), this,
                          [this] { createTemplate(io::WorkbookTemplate::Standard); });
    QMenu* templates = m_fileMenu->addMenu(QStringLiteral("Modèles de classeurs"));
    templates->addAction(QStringLiteral("Modèle Balance.xls "), this,
                         [this] { createTemplate(io::WorkbookTemplate::Balance); });
    templates->addAction(QStringLiteral("InterPolation entre 2 Points  "), this,
                         [this] { createTemplate(io::WorkbookTemplate::DriftCorrection); });
    m_fileMenu->addAction(QStringLiteral("Enregistrer sous..."), this, [this] { saveAs(); });
    // Sends to PHREEQC with no row given; the grid's own request passes the row through
    // offer(row).
    m_fileMenu->addAction(QStringLiteral("envoi vers Phreeq"), this, [this] { m_phreeqc->offer(); });
    m_fileMenu->addAction(QStringLiteral("Export BDH+"), this, [this] { m_observatory->toggle(); });
    m_fileMenu->addAction(QStringLiteral("Fichier pour les tableurs et R..."), this,
                          [this] { m_export->toggle(); });
    m_fileMenu->addAction(
        QStringLiteral("Statistiques par groupe (mini-maxi, moyenne-écart type)..."), this, [this] {
            // findChild reuses the panel made on the first use. The panel is a child of this
            // window, so it is kept until the window goes.
            auto* panel = findChild<StatisticsPanel*>();
            if (!panel)
                panel = new StatisticsPanel(
                    m_session.document, [this] { return m_session.settings.lastDataDirectory; },
                    m_session.programDirectory,
                    [this](const std::filesystem::path& path) { openInEditor(path); }, this);
            panel->showPanel();
        });
    // "Statistique": the correlation matrix; a pair opens in the XY window, which comes back.
    m_fileMenu->addAction(QStringLiteral("Statistiques, coef. corrélation linéaire"), this,
                          [this] { openCorrelation(); });
    QAction* quit =
        m_fileMenu->addAction(QStringLiteral("Quitter"), this, [this] { exitProgram(); });
    quit->setShortcut(QKeySequence(Qt::Key_F12));
    quit->setShortcutContext(Qt::WidgetShortcut); // F12 has its own window-wide shortcut
    m_recentSeparator = m_fileMenu->addSeparator();
    // Five actions, each reopening entry k + 1 of the recent list (entries count from 1). Their
    // captions and visibility come from refreshRecentMenus.
    for (int k = 0; k < 5; ++k)
        m_fileRecent[k] = m_fileMenu->addAction(QString(), this, [this, k] { reopen(k + 1); });

    m_reopenMenu = menuBar()->addMenu(QStringLiteral("&Rouvrir"));
    for (int k = 0; k < 5; ++k)
        m_reopenRecent[k] = m_reopenMenu->addAction(QString(), this, [this, k] { reopen(k + 1); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edition"));
    edit->addAction(QStringLiteral("Edition de certains paramètres (TDS/EC, tritium....)"), this,
                    [this] { editParameters(); });
    // Suppr itself belongs to the grid (a window shortcut would take it from the fields).
    edit->addAction(QStringLiteral("Effacer le contenu des cellules sélectionnées  Suppr"), this,
                    [this] { m_grid->clearSelection(); });
    edit->addAction(QStringLiteral("Colonnes supplémentaires"), this,
                    [this] { m_controls->listColumns(); });
    edit->addSeparator();
    edit->addAction(QStringLiteral("Répertoire de R et scripts"), this,
                    [this] { m_export->editRLauncher(); });
    edit->addAction(QStringLiteral("Répertoire de WinPreeqc"), this, [this] {
        QMessageBox::information(
            this, QStringLiteral("WinPhreeq"),
            QStringLiteral("  le fichier <rep_nom_winphreeqc.txt>\n  présent dans le répertoire ") +
                fromPath(m_session.programDirectory) +
                QStringLiteral("\ndevrait contenir le répertoire de WinPreeqc en 2ème ligne\n"
                               "                 et le nom de l'exécutable en 3ème ligne"));
        openListFile(io::kInteractivePhreeqcLocationFile,
                     "PHREEQC interactif : ligne 2 son répertoire, ligne 3 son nom");
    });
    edit->addAction(QStringLiteral("Listes des indices de saturation à extraire de Phreeqc"), this,
                    [this] {
                        openListFile(io::kPhreeqcMineralsFile,
                                     "' un minéral par ligne (Calcite, Gypsum ...) ; les lignes "
                                     "commençant par ' sont ignorées");
                    });
    edit->addAction(QStringLiteral("Liste des élements supplémentaires à envoyer  vers Phreeqc"),
                    this, [this] {
                        openListFile(io::kPhreeqcElementsFile,
                                     "' une colonne du tableau par ligne (Ba, Li ...) ; les lignes "
                                     "commençant par ' sont ignorées");
                    });

    m_optionsMenu = menuBar()->addMenu(QStringLiteral("&Options"));
    auto* size = new QActionGroup(this);
    m_minimum = m_optionsMenu->addAction(QStringLiteral("minimum"));
    m_maximum = m_optionsMenu->addAction(QStringLiteral("maximum"));
    // The QActionGroup makes the two sizes exclusive; maximum is checked until
    // applySettingsToControls reads the stored mode.
    for (QAction* a : {m_minimum, m_maximum}) {
        a->setCheckable(true);
        size->addAction(a);
    }
    m_maximum->setChecked(true);
    connect(m_minimum, &QAction::triggered, this, [this] { setMinimumMode(true); });
    connect(m_maximum, &QAction::triggered, this, [this] { setMinimumMode(false); });
    m_optionsMenu->addSeparator();
    // Adds a checkable item to the Options menu. Its toggled signal is connected to a setting
    // further down.
    auto toggle = [this](const QString& caption) {
        QAction* a = m_optionsMenu->addAction(caption);
        a->setCheckable(true);
        return a;
    };
    m_floatingHelp = toggle(QStringLiteral("Aide flottante"));
    m_sheetOne = toggle(QStringLiteral("Chercher \"Nom\" automatiquement dans la feuille  n°1"));
    // Ticked: the groups of incomplete analyses are emptied, which is the stored option
    // "ne_pas_vider_groupe" (do not empty them) off.
    m_emptyGroups =
        toggle(QStringLiteral("laisser vide la colonne Groupe si l'un des ions suivants "
                              "est vide (HCO3,Cl,SO4,Ca,Mg,Na,K)"));
    m_quitDirect = toggle(QStringLiteral("Quitter sans confirmation"));
    m_concentration = toggle(QStringLiteral("calcul du facteur de concentration"));
    m_optionsMenu->addSeparator();
    auto* modes = new QActionGroup(this);
    // Each mode item stores its SpreadsheetMode as data; applySettingsToControls checks an item by
    // comparing that data with the setting.
    const std::pair<QString, io::SpreadsheetMode> modeItems[3] = {
        {QStringLiteral("Excel"), io::SpreadsheetMode::Excel},
        {QStringLiteral("OpenOffice/LibreOffice"), io::SpreadsheetMode::OpenLibreOffice},
        {QStringLiteral("Fichiers texte ( séparateur : tabulation )"),
         io::SpreadsheetMode::TextFiles}};
    for (int i = 0; i < 3; ++i) {
        const auto& [name, mode] = modeItems[i];
        m_modes[i] = m_optionsMenu->addAction(name);
        m_modes[i]->setCheckable(true);
        m_modes[i]->setData(QVariant::fromValue(mode));
        modes->addAction(m_modes[i]);
        // `mode = mode` copies the structured binding into the lambda, which cannot capture the
        // binding itself before C++20.
        connect(m_modes[i], &QAction::triggered, this,
                [this, mode = mode] { setSpreadsheetMode(mode); });
    }
    m_optionsMenu->addSeparator();
    m_tdsWithoutSiO2 = toggle(QStringLiteral("TDS sans SiO2"));
    m_optionsMenu->addSeparator();
    m_optionsMenu->addAction(QStringLiteral("Programme PHREEQC..."), this, [this] {
        PhreeqcSettingsDialog dialog(m_session.programDirectory, m_phreeqc->phreeqcProgram(),
                                     m_phreeqc->defaultDatabase(), this);
        dialog.exec();
    });

    // setChecked in applySettingsToControls also fires these toggled signals, writing the same
    // values back to the settings.
    connect(m_floatingHelp, &QAction::toggled, this,
            [this](bool on) { m_session.settings.floatingHelp = on; });
    connect(m_sheetOne, &QAction::toggled, this,
            [this](bool on) { m_session.settings.nameInFirstSheetOnly = on; });
    // The setting is the reverse of the check mark: ticked means keepGroupOfIncomplete is false.
    connect(m_emptyGroups, &QAction::toggled, this,
            [this](bool on) { m_session.settings.keepGroupOfIncomplete = !on; });
    connect(m_quitDirect, &QAction::toggled, this,
            [this](bool on) { m_session.settings.quitWithoutConfirmation = on; });
    connect(m_concentration, &QAction::toggled, this,
            [this](bool on) { m_session.settings.concentrationFactor = on; });
    // The TDS label of the options panel depends on this setting, so it is refreshed at once.
    connect(m_tdsWithoutSiO2, &QAction::toggled, this, [this](bool on) {
        m_session.settings.tdsWithoutSilica = on;
        m_options->refreshTdsLabel();
    });

    m_languageMenu = menuBar()->addMenu(QStringLiteral("&Langue"));
    auto* languages = new QActionGroup(this);
    const QString languageNames[5] = {QStringLiteral("Français"), QStringLiteral("Anglais"),
                                      QStringLiteral("Allemand"), QStringLiteral("Espagnol"),
                                      QStringLiteral("Autres...")};
    // Files for the first four language items only; the fifth, "Autres...", asks for its file
    // below.
    const std::string_view files[4] = {io::kFrenchLanguageFile, io::kEnglishLanguageFile,
                                       io::kGermanLanguageFile, io::kSpanishLanguageFile};
    for (int i = 0; i < 5; ++i) {
        m_languages[i] = m_languageMenu->addAction(languageNames[i]);
        m_languages[i]->setCheckable(true);
        languages->addAction(m_languages[i]);
    }
    for (int i = 0; i < 4; ++i)
        connect(m_languages[i], &QAction::triggered, this,
                [this, file = std::string(files[i])] { chooseLanguage(file); });
    connect(m_languages[4], &QAction::triggered, this, [this] {
        const QString chosen = chooseOpenFile(
            m_texts.text(684), fromPath(m_session.programDirectory),
            QStringLiteral("Vasquel_lng*.??.txt (Vasquel_lng*.??.txt);;Tous les fichiers (*)"));
        if (chosen.isEmpty())
            return;
        // Only the file name is kept, because chooseLanguage loads it from the program directory;
        // a file picked in another folder is looked for there.
        chooseLanguage(toPath(chosen).filename().string());
    });
    m_languageMenu->addSeparator();
    m_withNumbers = m_languageMenu->addAction(QStringLiteral("avec n°"));
    m_withNumbers->setCheckable(true);
    // Reloads the current language, which makes chooseLanguage read the "avec n°" mark that was
    // just toggled. When no file is loaded, the stored language is used.
    connect(m_withNumbers, &QAction::triggered, this, [this] {
        chooseLanguage(m_texts.file().empty() ? m_session.settings.language : m_texts.file());
    });
    m_languageMenu->addAction(QStringLiteral("Editer le fichier texte "), this, [this] {
        openInEditor(m_session.programDirectory / m_texts.file());
    });

    // Affichage: the grid alone or in its place, the window's frame and size, scroll bars.
    QMenu* view = menuBar()->addMenu(QStringLiteral("&Affichage"));
    m_bigGrid = view->addAction(QStringLiteral("Grand / petit Tableau"));
    m_bigGrid->setShortcut(QKeySequence(Qt::Key_F1));
    m_bigGrid->setCheckable(true);
    // F1 or the grid's corner button hides the panels row and the controls, leaving the grid, the
    // legend and the group button.
    connect(m_bigGrid, &QAction::toggled, this, [this](bool big) {
        m_panels->setVisible(!big);
        m_controls->setVisible(!big);
    });
    QAction* fullScreen = view->addAction(QStringLiteral("Plein écran"));
    fullScreen->setCheckable(true);
    // Changing window flags hides a visible window, so show() brings it back with or without its
    // frame.
    connect(fullScreen, &QAction::toggled, this, [this](bool on) {
        setWindowFlag(Qt::FramelessWindowHint, on);
        show();
    });
    view->addAction(QStringLiteral("Grand écran"), this, [this] {
        if (QScreen* screen = this->screen())
            setGeometry(screen->availableGeometry());
    });
    m_scrollBars = view->addAction(QStringLiteral("Barres de défilement"));
    m_scrollBars->setCheckable(true);
    m_scrollBars->setChecked(true);
    // Off hides both scroll bars for good; on shows them only when the grid overflows.
    connect(m_scrollBars, &QAction::toggled, this, [this](bool on) {
        const auto policy = on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
        m_grid->setHorizontalScrollBarPolicy(policy);
        m_grid->setVerticalScrollBarPolicy(policy);
    });
    m_wheelZoom = view->addAction(QStringLiteral("Zoom par molette"));
    m_wheelZoom->setCheckable(true);
    m_diagramsMenu = menuBar()->addMenu(QStringLiteral("&Diagrammes"));
    m_diagramsMenu->addAction(QStringLiteral("Piper"), this, [this] { openPiper(); });
    m_diagramsMenu->addAction(QStringLiteral("Schöeller Berkaloff"), this,
                              [this] { openSchoeller(); });
    m_diagramsMenu->addAction(QStringLiteral("Stiff"), this, [this] { openStiff(); });
    m_diagramsMenu->addAction(QStringLiteral("Stabler"), this, [this] { openStabler(); });
    m_diagramsMenu->addAction(QStringLiteral("graphes binaires XY"), this, [this] { openXy(); });
    m_diagramsMenu->addAction(QStringLiteral("Durov"), this, [this] { openXy(XyPlot::Durov); });
    m_diagramsMenu->addAction(QStringLiteral("Chadah"), this, [this] { openXy(XyPlot::Chadha); });
    m_diagramsMenu->addAction(QStringLiteral("Simulation pH"), this, [this] { openTitration(); });
    // The small button over the grid's corner toggles as F1 does.
    connect(m_grid->sizeButton(), &QToolButton::clicked, m_bigGrid, &QAction::toggle);

    menuBar()->addAction(QStringLiteral("A &propos"), this, [this] { showAbout(); });
}

void MainWindow::registerCaptions()
{
    // Each control is tied to a language text by its number, so loading another language file
    // replaces these captions and hints.
    m_texts.caption(m_countCaption, 1);
    m_texts.caption(m_fileCaption, 2);
    m_texts.caption(static_cast<QGroupBox*>(m_quitPanel), 9);
    m_texts.caption(static_cast<QGroupBox*>(m_fileReadPanel), 19);
    m_texts.caption(static_cast<QGroupBox*>(m_fileSavePanel), 20);
    m_texts.hint(m_fileSavePanel, 685);
    m_texts.hint(m_fileReadPanel, 934);
    m_texts.hint(m_recompute, 21);
    m_texts.caption(m_piperButton, 11);
    m_texts.hint(m_piperButton, 10);
    m_texts.caption(m_schoellerButton, 13);
    m_texts.hint(m_schoellerButton, 12);
    m_texts.caption(m_stiffButton, 15);
    m_texts.hint(m_stiffButton, 14);
    m_texts.caption(m_recompute, 22);
    // Two captions follow the spreadsheet mode: Excel's texts, or those of Calc.
    m_texts.rule(m_workbookPanel, [this] {
        const bool excel = m_session.settings.spreadsheet == io::SpreadsheetMode::Excel;
        m_workbookPanel->setTitle(m_texts.text(excel ? 17 : 777));
        m_standardWorkbookPanel->setTitle(m_texts.text(excel ? 23 : 778));
        m_workbookButton->setText(m_texts.text(excel ? 17 : 777));
        m_standardWorkbookButton->setText(m_texts.text(excel ? 23 : 778));
    });
}

// Copies the settings into the menus' check marks and the panels' visibility. It runs at start,
// after a language change and after the parameters file is edited.
void MainWindow::applySettingsToControls()
{
    const io::AppSettings& s = m_session.settings;
    m_minimum->setChecked(s.minimumMode);
    m_maximum->setChecked(!s.minimumMode);
    m_floatingHelp->setChecked(s.floatingHelp);
    m_sheetOne->setChecked(s.nameInFirstSheetOnly);
    m_emptyGroups->setChecked(!s.keepGroupOfIncomplete);
    m_quitDirect->setChecked(s.quitWithoutConfirmation);
    m_concentration->setChecked(s.concentrationFactor);
    m_tdsWithoutSiO2->setChecked(s.tdsWithoutSilica);
    for (QAction* mode : m_modes)
        mode->setChecked(mode->data().value<io::SpreadsheetMode>() == s.spreadsheet);
    const bool textMode = s.spreadsheet == io::SpreadsheetMode::TextFiles;
    m_workbookPanel->setVisible(!textMode);
    m_standardWorkbookPanel->setVisible(!textMode);
    m_options->showSettings();
    // The language menu checks the current file's item.
    const std::string& language = m_texts.file().empty() ? s.language : m_texts.file();
    int item = 4;
    if (language == io::kFrenchLanguageFile)
        item = 0;
    else if (language == io::kEnglishLanguageFile)
        item = 1;
    else if (language == io::kGermanLanguageFile)
        item = 2;
    else if (language == io::kSpanishLanguageFile)
        item = 3;
    m_languages[item]->setChecked(true);
    m_withNumbers->setChecked(m_texts.withNumbers());
    // Applied last, since it also shows or hides the compute panel and passes the size to the
    // options and controls.
    setMinimumMode(s.minimumMode);
}

void MainWindow::setMinimumMode(bool minimum)
{
    m_session.settings.minimumMode = minimum;
    m_computePanel->setVisible(!minimum);
    m_options->setMinimum(minimum);
    m_controls->setMinimum(minimum);
}

void MainWindow::setSpreadsheetMode(io::SpreadsheetMode mode)
{
    m_session.settings.spreadsheet = mode;
    const bool text = mode == io::SpreadsheetMode::TextFiles;
    m_workbookPanel->setVisible(!text);
    m_standardWorkbookPanel->setVisible(!text);
    m_texts.apply();
}

void MainWindow::setModified(bool modified)
{
    // The document's flag drives the exit question; the window's flag drives the "[*]" mark in the
    // title.
    m_session.document.modified = modified;
    setWindowModified(modified);
}

void MainWindow::refreshCount()
{
    m_count->setText(QString::number(m_session.document.table.analysisCount()));
}

void MainWindow::refreshFileLabel()
{
    // Every diagram window that exists retitles itself from the document before the main window's
    // own label changes.
    if (m_piper)
        m_piper->refreshTitle();
    if (m_schoeller)
        m_schoeller->refreshTitle();
    if (m_stiff)
        m_stiff->refreshTitle();
    if (m_stabler)
        m_stabler->refreshTitle();
    if (m_xy)
        m_xy->refreshTitle();
    if (m_irrigation)
        m_irrigation->refreshTitle();
    // With no file name the label is cleared and the title goes back to the program name alone.
    if (m_session.document.fileName.empty()) {
        m_fileLabel->clear();
        setWindowTitle(baseTitle() + QStringLiteral("[*]"));
        setWindowModified(m_session.document.modified);
        return;
    }
    // The limit: a quarter of the width right of the label, at least 100 characters.
    const int right = width() - m_fileLabel->geometry().left();
    const int limit = std::max(100, right / 4);
    const QString shown =
        QString::fromStdString(io::RecentFiles::shortened(m_session.document.fileName, limit));
    m_fileLabel->setText(
        m_fileLabel->fontMetrics().elidedText(shown, Qt::ElideMiddle, kCountsWidth - 12));
    setWindowTitle(baseTitle() + shown + QStringLiteral("[*]"));
    setWindowModified(m_session.document.modified);
}

void MainWindow::refreshRecentMenus()
{
    // When entry 1 is empty, the separator and all five items hide. Otherwise each item shows when
    // its shortened caption is not empty.
    const bool any = !m_session.recent.entry(1).empty();
    m_recentSeparator->setVisible(any);
    for (int k = 0; k < 5; ++k) {
        const std::string path = m_session.recent.entry(k + 1);
        const QString caption = QString::fromStdString(io::RecentFiles::shortened(path, 100));
        m_fileRecent[k]->setText(caption);
        m_reopenRecent[k]->setText(caption);
        m_fileRecent[k]->setVisible(any && !caption.isEmpty());
        m_reopenRecent[k]->setVisible(any && !caption.isEmpty());
    }
}

// Gathers the parts of a question for MessageDialog::askOnce and returns its answer. The callers
// pass the letters and, when needed, the captions of the first two buttons.
engine::Answer MainWindow::ask(const QString& title, const QString& message, const QString& letters,
                               const QString& yesCaption, const QString& noCaption)
{
    MessageDialog::Question question;
    question.title = title;
    question.message = message;
    question.letters = letters;
    question.yesCaption = yesCaption;
    question.noCaption = noCaption;
    return MessageDialog::askOnce(m_texts, this, question);
}

// Loads `path` into the document through the ImportService, or appends it when `append` is set. It
// refuses while busy. Three failures are handled apart: a missing unit (the unit panel waits), a
// cancelled import (silent) and any other error (a message). On success it records the file, sets
// the label's tooltip and shows the run. It never clears the modified flag; its callers do.
bool MainWindow::readFile(const std::filesystem::path& path, bool append)
{
    if (m_busy > 0)
        return false;
    const Busy busy(*this);
    m_feedback->reset();
    // The correspondence file is optional: when it cannot be loaded, the import gets a null
    // pointer and goes on without it.
    auto correspondence = io::CorrespondenceFile::load(m_session.programDirectory /
                                                       io::CorrespondenceFile::kFileName);
    io::ImportOptions options = importOptions(correspondence ? &*correspondence : nullptr);
    engine::AnalysisTable& table = m_session.document.table;
    // Only a data file may create columns it does not know; other files map onto existing ones.
    table.setAutoCreate(io::fileKind(path) == io::FileKind::DataFile);
    // The model is reset before and after the load, since the load changes the table's rows and
    // columns beneath the view.
    m_model->reset();
    const io::ImportService service(m_session.species, m_session.constants);
    auto outcome = service.load(path, m_session.document, options,
                                computationOptions(m_options->withHydrogen()), append);
    m_model->reset();
    m_legend->reload();
    // A load may change the legend, so the diagrams' style tables take its names again before any
    // result shows.
    legendToStyles();
    if (!outcome && outcome.error().cause == engine::ErrorCause::UnknownUnit) {
        // Ion columns without a unit: the unit panel asks for it, and its "Importer" reads the
        // file.
        m_pendingImport = path;
        // The count is refreshed even though the read is left pending, because the load may
        // already have changed the table.
        m_unitPanel->show();
        refreshCount();
        return false;
    }
    if (!outcome && outcome.error().cause == engine::ErrorCause::ImportCancelled) {
        refreshCount();
        return false;
    }
    if (!outcome) {
        MessageDialog::Question question;
        question.title = QStringLiteral("Vasquels");
        question.message = QString::fromStdString(outcome.error().message);
        question.letters = QStringLiteral("K");
        MessageDialog::askOnce(m_texts, this, question);
        refreshCount();
        return false;
    }
    if (outcome->keepGroupsChosen) {
        // "Non" to emptying the groups keeps them from now on.
        m_session.settings.keepGroupOfIncomplete = true;
        m_emptyGroups->setChecked(false);
    }
    afterLoad(path);
    // What a text import read, converted and left out stays at hand on the file label.
    QString report;
    if (outcome->report)
        for (const std::string& line : outcome->report->lines())
            report += QString::fromStdString(line) + QLatin1Char('\n');
    // A data file has no report: the tooltip then gives the whole path.
    m_fileLabel->setToolTip(report.isEmpty() ? QString::fromStdString(path.string())
                                             : report.trimmed());
    if (outcome->computeError)
        m_feedback->notify(engine::Message(outcome->computeError->message));
    else
        showRun(outcome->run);
    return true;
}

// Builds the import options from the session's settings. m_chosenUnit is set only inside
// importWithChosenUnit, so every other import takes its unit from the file. The review step
// accepts the plan when reviewImport is empty.
io::ImportOptions MainWindow::importOptions(const io::CorrespondenceFile* correspondence)
{
    io::ImportOptions options;
    options.feedback = m_feedback.get();
    options.species = &m_session.species;
    options.keepGroupsOfIncomplete = m_session.settings.keepGroupOfIncomplete;
    if (m_chosenUnit) {
        options.unitGiven = true;
        options.unit = *m_chosenUnit;
    }
    options.correspondence = correspondence;
    options.review = [this](io::ImportPlan& plan) { return !reviewImport || reviewImport(plan); };
    return options;
}

// Runs when "Importer" is pressed on the unit panel. It does nothing without a pending file.
void MainWindow::importWithChosenUnit()
{
    if (m_pendingImport.empty())
        return;
    const QAbstractButton* unit = m_unitChoice->checkedButton();
    m_chosenUnit =
        unit ? unit->property(kUnitValue).value<io::SourceUnit>() : io::SourceUnit::MgPerL;
    // std::exchange empties m_pendingImport before the read, so if the file again lacks a unit,
    // readFile can set it afresh and show the panel.
    const std::filesystem::path path = std::exchange(m_pendingImport, {});
    m_unitPanel->hide();
    if (readFile(path))
        setModified(false);
    // The chosen unit applies to this one read only; later imports go back to the file's own unit.
    m_chosenUnit.reset();
}

// Records a file that was read: its name goes into the document, the recent list and the last data
// directory. The menus, the label, the count and the column widths then follow it.
void MainWindow::afterLoad(const std::filesystem::path& path)
{
    m_session.document.fileName = path.string();
    (void)m_session.recent.add(path.string()); // the list in memory is right even so
    (void)io::storeLoadDirectory(m_session.parameters, m_session.settings, path);
    refreshRecentMenus();
    refreshFileLabel();
    refreshCount();
    fitColumnsToContents(*m_grid, m_session.document.table);
}

// Ignored while busy. The H+ mode is stored in the options panel before the run, so later loads
// and runs use it too.
void MainWindow::recompute(bool withHydrogen)
{
    if (m_busy > 0)
        return;
    m_options->setWithHydrogen(withHydrogen); // the mode of the later runs and loads
    const Busy busy(*this);
    m_feedback->reset();
    computeTable(withHydrogen);
}

engine::ComputationOptions MainWindow::computationOptions(bool withHydrogen)
{
    // readFields first, so that options() returns what is typed now. Tc is parsed with the
    // session's decimal separator and also set as the constants window's temperature.
    m_options->readFields();
    const long double tc =
        engine::parseNumber(m_temperature->text().toStdString(), m_session.separator);
    m_constants->setTemperature(tc);
    engine::ComputationOptions options = m_options->options();
    options.referenceTemperature = tc;
    options.withHydrogen = withHydrogen;
    return options;
}

// Has no Busy of its own: its callers (recompute, readWorkbooks and backupOnEntry) each hold one
// while it runs.
void MainWindow::computeTable(bool withHydrogen)
{
    // A table with PRN companions gets the warning before every run.
    if (m_session.document.prnCompanions)
        m_feedback->notify(engine::Message(io::prnCompanionWarning()));
    const io::ImportService service(m_session.species, m_session.constants);
    auto run =
        service.compute(m_session.document, computationOptions(withHydrogen), m_feedback.get());
    m_model->reset();
    m_legend->reload();
    legendToStyles(); // a run may have written the BCa case labels
    refreshCount();
    // A failed run is only reported; the model, legend and count were already refreshed, since the
    // run may have changed part of the table.
    if (!run) {
        m_feedback->notify(engine::Message(run.error().message));
        return;
    }
    showRun(*run);
}

void MainWindow::legendToStyles()
{
    // The diagrams' style tables take the legend's names and texts.
    engine::copyLegendToStyles(m_session.document.legend, m_session.document.piper.styles);
    engine::copyLegendToStyles(m_session.document.legend, m_session.document.xy.styles);
}

// Shows a finished run: refitted columns, the count, the balance and deviation texts in the
// summary label and in the options panel, and the number of analyses followed by language text 97.
void MainWindow::showRun(const engine::RunSummary& run)
{
    m_model->reset();
    fitColumnsToContents(*m_grid, m_session.document.table);
    refreshCount();
    m_summary->setText(QString::fromStdString(run.balanceText + run.balanceRangeText + "\n" +
                                              run.deviationText + run.deviationRangeText));
    m_options->showSummary(QString::fromStdString(run.balanceText),
                           QString::fromStdString(run.deviationText),
                           QString::fromStdString(run.balanceRangeText),
                           QString::fromStdString(run.deviationRangeText));
    m_progress->setText(QString::number(run.analyses) + m_texts.text(97));
    // Kept so the window knows whether the last run was cut short by Esc.
    m_lastRunStopped = run.stopped;
}

// Starts in the last data directory and offers the readable patterns first, then every file. An
// empty answer reads nothing.
void MainWindow::openCommand()
{
    const QString chosen = chooseOpenFile(
        m_texts.text(108), QString::fromStdString(m_session.settings.lastDataDirectory),
        m_texts.text(109) + QStringLiteral(" (") + readableFilePatterns() + QStringLiteral(");;") +
            m_texts.text(682) + QStringLiteral(" (*)"));
    if (chosen.isEmpty())
        return;
    openChosen(toPath(chosen));
}

void MainWindow::openChosen(const std::filesystem::path& path)
{
    // Any path holding ".PRN" in any letter case goes to the PRN window: "essai.prn" becomes
    // "ESSAI.PRN", which contains it.
    if (engine::contains(engine::toUpper(path.string()), ".PRN")) {
        m_prn->showFile(path); // a laboratory file: its import window, nothing read yet
        return;
    }
    // An empty table is simply replaced, with no question.
    if (m_session.document.table.analysisCount() == 0) {
        if (readFile(path))
            setModified(false);
        return;
    }
    const engine::Answer answer =
        ask(m_texts.text(178),
            QString::fromStdString(path.filename().string()) + m_texts.text(180) +
                QStringLiteral("\r\r") + m_texts.text(181),
            QStringLiteral("ONE"));
    const bool textMode = m_session.settings.spreadsheet == io::SpreadsheetMode::TextFiles;
    // Over a table with analyses, Yes replaces it. No appends, except in text-files mode, where No
    // replaces too. Any other answer reads nothing. A replaced table is left unmodified, an
    // appended one modified.
    if (answer == engine::Answer::Yes || (answer == engine::Answer::No && textMode)) {
        if (readFile(path))
            setModified(false);
    } else if (answer == engine::Answer::No) {
        if (readFile(path, true))
            setModified(true);
    }
}

// In text-files mode the workbook commands show language text 897 and return true; otherwise they
// go on.
bool MainWindow::refusedInTextMode()
{
    if (m_session.settings.spreadsheet != io::SpreadsheetMode::TextFiles)
        return false;
    ask(QStringLiteral("Vasquels"), m_texts.text(897), QStringLiteral("K"));
    return true;
}

// Gives only the parts of a workbook choice that come from the settings: the far-column limit,
// whether Calc is used and the program directory. The sheet and the filters stay at their
// defaults.
io::WorkbookChoice MainWindow::workbookChoice() const
{
    io::WorkbookChoice choice;
    choice.farColumn = m_session.settings.farColumnLimit;
    choice.viaLibreOffice = m_session.settings.spreadsheet == io::SpreadsheetMode::OpenLibreOffice;
    choice.programDirectory = m_session.programDirectory;
    return choice;
}

void MainWindow::openWorkbookCommand()
{
    if (refusedInTextMode())
        return;
    const io::AppSettings& s = m_session.settings;
    // Starts in the last spreadsheet directory, or in the last data directory when none is stored.
    const std::string& directory =
        s.lastSpreadsheetDirectory.empty() ? s.lastDataDirectory : s.lastSpreadsheetDirectory;
    const QStringList chosen = chooseOpenFiles(
        m_texts.text(108), QString::fromStdString(directory),
        m_texts.text(109) + QStringLiteral(" (*.xlsx *.xlsm *.ods *.xls *.xlsb *.vsq);;") +
            m_texts.text(682) + QStringLiteral(" (*)"));
    std::vector<std::filesystem::path> files;
    for (const QString& file : chosen)
        files.push_back(toPath(file));
    if (!files.empty())
        readWorkbooks(files);
}

// Opens the workbook under Busy only to list its sheet names, and closes it before the modal
// dialog opens. The result is nullopt when the workbook cannot be opened, the dialog is rejected,
// or its "Quitter" is pressed.
std::optional<std::pair<io::WorkbookChoice, io::SourceUnit>>
MainWindow::chooseSheet(const std::filesystem::path& path, const QString& memo)
{
    std::vector<std::string> sheets;
    {
        const Busy busy(*this);
        auto workbook = io::openWorkbook(path, workbookChoice());
        if (!workbook) {
            ask(QStringLiteral("Vasquels"), QString::fromStdString(workbook.error().message),
                QStringLiteral("K"));
            return std::nullopt;
        }
        sheets = (*workbook)->sheetNames();
        (*workbook)->close();
    }
    SheetChoiceDialog dialog(fromPath(path), sheets, this, &m_texts);
    if (!memo.isEmpty())
        dialog.setMemo(memo);
    bool quit = false;
    connect(&dialog, &SheetChoiceDialog::quitRequested, this, [&quit] { quit = true; });
    const int result = dialog.exec();
    if (quit) {
        // The window's "Quitter" is the program's: the exit procedure, which may be declined.
        QTimer::singleShot(0, this, [this] { exitProgram(); });
        return std::nullopt;
    }
    if (result != QDialog::Accepted)
        return std::nullopt;
    return std::make_pair(dialog.choice(), dialog.unit());
}

// Reads one or more files in sorted path order. Each file after the first is appended as its own
// group and named after its file when there are several; the first one replaces the table or is
// appended, as the user chose. Files that fail are skipped. When anything was appended, the whole
// table is computed again. The incomplete analyses are written to the problem log, which opens
// when it is not empty.
bool MainWindow::readWorkbooks(const std::vector<std::filesystem::path>& chosen)
{
    if (m_busy > 0 || chosen.empty() || refusedInTextMode())
        return false;
    std::vector<std::filesystem::path> files = chosen;
    // Sorting makes file k's group follow the path order, not the order of picking. A.xlsx comes
    // before B.xlsx whatever the dialog returned.
    std::sort(files.begin(), files.end());
    const bool several = files.size() > 1;
    engine::Document& document = m_session.document;

    // Over a table that holds analyses, the first file replaces it or is appended after it.
    std::optional<int> firstGroup;
    if (document.table.analysisCount() > 0) {
        const engine::Answer answer =
            ask(m_texts.text(103) + QString::fromStdString(files.front().filename().string()) +
                    QStringLiteral(">"),
                m_texts.text(104) + QStringLiteral("\r\r\r") + m_texts.text(105) +
                    QStringLiteral("\r\r\r"),
                QStringLiteral("ONE"), m_texts.text(106), m_texts.text(107));
        if (answer == engine::Answer::Cancel)
            return false;
        // No keeps the table: the first file goes into the group after the last one in use.
        if (answer == engine::Answer::No)
            firstGroup = io::groupAfterLast(document.table);
    } else {
        // Only an empty table gets the BCa box unticked.
        m_options->untickBca();
    }

    auto correspondence = io::CorrespondenceFile::load(m_session.programDirectory /
                                                       io::CorrespondenceFile::kFileName);
    io::ProblemLog problems;
    std::optional<io::LoadOutcome> last;
    std::filesystem::path firstRead;
    bool appended = false;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::filesystem::path& path = files[i];
        const int k = static_cast<int>(i) + 1;
        // Every file after the first is appended, and the first one too when the user chose to
        // keep the table.
        const bool append = k > 1 || firstGroup.has_value();
        const io::FileKind kind = io::fileKind(path);
        io::ImportOptions options = importOptions(correspondence ? &*correspondence : nullptr);
        options.workbook = workbookChoice();
        // One workbook alone: its sheet is chosen; otherwise each is read from its first sheet.
        const bool choose = kind == io::FileKind::Workbook && !several && !m_sheetOne->isChecked();
        QString memo;
        std::optional<io::LoadOutcome> outcome;
        std::unique_ptr<engine::Document> part;
        // Loops only when a chosen sheet has no header line: the window then opens again with
        // language text 673 in its memo. Every other outcome leaves the loop once.
        while (true) {
            if (choose) {
                auto sheet = chooseSheet(path, memo);
                if (!sheet)
                    break;
                // The dialog's choice replaces the workbook options, but the three fields that
                // come from the settings are restored from the base.
                const io::WorkbookChoice base = options.workbook;
                options.workbook = sheet->first;
                options.workbook.farColumn = base.farColumn;
                options.workbook.viaLibreOffice = base.viaLibreOffice;
                options.workbook.programDirectory = base.programDirectory;
                options.unitGiven = true;
                options.unit = sheet->second;
            } else {
                options.workbook.sheet = 1;
            }
            // An appended file is read into a fresh Document that has the table's extra columns
            // and decimal separator; appendFile merges it afterwards. A replacing file is read
            // straight into the document.
            engine::Document* into = &document;
            if (append) {
                part = std::make_unique<engine::Document>(document.table.extraColumns());
                part->table.setDecimalSeparator(document.table.decimalSeparator());
                into = part.get();
            }
            // This Busy lasts for one pass of the loop, so it ends before the sheet window can
            // open again.
            const Busy busy(*this);
            m_feedback->reset();
            into->table.setAutoCreate(kind == io::FileKind::DataFile);
            // The model is reset around the load only when the document itself is loaded; an
            // appended part is not shown until it is merged.
            if (!append)
                m_model->reset();
            const io::ImportService service(m_session.species, m_session.constants);
            auto read =
                service.load(path, *into, options, computationOptions(m_options->withHydrogen()));
            if (!append)
                m_model->reset();
            if (read) {
                outcome = std::move(*read);
                break;
            }
            // A sheet without a header row: the window again, saying why.
            if (choose && read.error().cause == engine::ErrorCause::NoHeaderLine) {
                memo = m_texts.text(673);
                continue;
            }
            if (read.error().cause != engine::ErrorCause::ImportCancelled)
                ask(QStringLiteral("Vasquels"), QString::fromStdString(read.error().message),
                    QStringLiteral("K"));
            break;
        }
        // A failed file is skipped, and the files after it are still read.
        if (!outcome)
            continue;
        if (outcome->keepGroupsChosen) {
            m_session.settings.keepGroupOfIncomplete = true;
            m_emptyGroups->setChecked(false);
        }
        int firstRow = 1;
        if (append) {
            // The first appended file takes the group after the table's last one, chosen before
            // the loop; each later file takes io::groupOfFile(k).
            const int group = k > 1 ? io::groupOfFile(k) : *firstGroup;
            firstRow = io::appendFile(document, *part, group, outcome->incomplete);
            appended = true;
        }
        // firstRow lets the log give the table rows of the incomplete analyses: an appended file's
        // rows start where appendFile put them.
        problems.addIncomplete(outcome->incomplete, firstRow);
        if (several)
            io::nameGroupAfterFile(document, k, path);
        if (kind == io::FileKind::Workbook)
            m_currentSpreadsheet = path;
        if (firstRead.empty())
            firstRead = path;
        last = std::move(outcome);
    }

    m_model->reset();
    m_legend->reload();
    legendToStyles();
    // When no file could be read, only the count is refreshed; the recent list and the label stay
    // as they were.
    if (!last) {
        refreshCount();
        return false;
    }
    afterLoad(firstRead);
    if (appended) {
        // The appended analyses were computed alone: once more with the whole table.
        const Busy busy(*this);
        // The appended parts were computed alone when read, so the whole table is computed once
        // more with the current H+ mode.
        computeTable(m_options->withHydrogen());
    } else if (last->computeError) {
        m_feedback->notify(engine::Message(last->computeError->message));
    } else {
        showRun(last->run);
    }
    // The model is reset after selectSmallTable, so the view shows the table it leaves.
    io::selectSmallTable(document);
    m_model->reset();

    const std::filesystem::path logPath = m_session.programDirectory / io::kProblemLogFile;
    // The log is written on every import. It opens in the editor only when it was written and
    // holds problems.
    if (problems.write(logPath) && !problems.empty())
        openInEditor(logPath);
    setModified(appended);
    return true;
}

// A single file that is not a workbook goes the way of the open command. Anything else, several
// files of any kind included, goes to readWorkbooks, which refuses in text-files mode.
void MainWindow::openDropped(const std::vector<std::filesystem::path>& files)
{
    if (files.empty())
        return;
    if (files.size() == 1 && io::fileKind(files.front()) != io::FileKind::Workbook) {
        openChosen(files.front());
        return;
    }
    readWorkbooks(files);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data->hasUrls())
        return;
    // A drag is accepted only when every URL is a local file; one remote URL refuses the whole
    // drag.
    for (const QUrl& url : data->urls())
        if (!url.isLocalFile())
            return;
    event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    std::vector<std::filesystem::path> files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.push_back(toPath(url.toLocalFile()));
    if (files.empty())
        return;
    event->acceptProposedAction();
    // Read once the drop is over: the file manager waits for the drop's end, and the reading
    // may ask questions.
    QTimer::singleShot(0, this, [this, files] { openDropped(files); });
}

// In Calc mode without a Calc program found, the user may edit the file that should locate it;
// nothing else opens then. Otherwise the last workbook read opens, and nothing happens when none
// was read.
void MainWindow::viewSpreadsheet()
{
    if (refusedInTextMode())
        return;
    if (m_session.settings.spreadsheet == io::SpreadsheetMode::OpenLibreOffice &&
        io::findSoffice({}, m_session.programDirectory).empty()) {
        const engine::Answer answer =
            ask(QStringLiteral(" Problème de lancement de Open/LibreOffice "),
                QStringLiteral("le fichier <") + QString::fromLatin1(io::kCalcLocationFile) +
                    QStringLiteral("> \n\rcontient des renseignements erronés\r\r Voulez-vous "
                                   "éditer ce fichier ? \r\r"),
                QStringLiteral("ON"));
        if (answer == engine::Answer::Yes)
            openInEditor(m_session.programDirectory / io::kCalcLocationFile);
        return;
    }
    if (!m_currentSpreadsheet.empty())
        openInEditor(m_currentSpreadsheet);
}

void MainWindow::createTemplate(io::WorkbookTemplate which)
{
    if (refusedInTextMode())
        return;
    std::filesystem::path directory = m_session.programDirectory;
    // When the program directory is not writable, the template goes to the per-user application
    // data directory, which is created when needed.
    if (!QFileInfo(fromPath(directory)).isWritable()) {
        directory = toPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        std::error_code ignored; // a failure shows as the write's
        std::filesystem::create_directories(directory, ignored);
    }
    const std::filesystem::path target = io::templatePath(which, directory);
    bool write = true;
    // An existing template raises a question: Yes writes it again, No opens the existing file
    // unchanged, Cancel does nothing.
    if (std::filesystem::exists(target)) {
        const engine::Answer answer =
            ask(m_texts.text(852) + QStringLiteral(" ") + fromPath(target),
                m_texts.text(853) + QStringLiteral("\r\r") + m_texts.text(854),
                QStringLiteral("ON"), m_texts.text(855));
        if (answer == engine::Answer::Cancel)
            return;
        write = answer == engine::Answer::Yes;
    }
    if (write) {
        auto written = io::writeTemplate(which, directory, m_session.species);
        if (!written) {
            ask(QStringLiteral("Vasquels"), QString::fromStdString(written.error().message),
                QStringLiteral("K"));
            return;
        }
    }
    openInEditor(target);
}

bool MainWindow::saveAs()
{
    // An empty table is not saved: language text 177 shows and false is returned.
    if (m_session.document.table.analysisCount() == 0) {
        ask(QStringLiteral("Vasquels"), m_texts.text(177), QStringLiteral("K"));
        return false;
    }
    // The proposed name is the current file's stem in the last data directory: "C:/eaux/lot.txt"
    // proposes "lot". The extension is left to the filter.
    QString proposed = fromPath(std::filesystem::path(m_session.document.fileName).stem());
    const QString chosen = chooseSaveFile(
        m_texts.text(175),
        QString::fromStdString(m_session.settings.lastDataDirectory) + '/' + proposed,
        m_texts.text(176) + QStringLiteral(" (*.vsq);;") + m_texts.text(682) +
            QStringLiteral(" (*)"));
    if (chosen.isEmpty())
        return false;
    auto saved = io::saveDataFile(m_session.document, toPath(chosen));
    if (!saved) {
        ask(QStringLiteral("Vasquels"), QString::fromStdString(saved.error().message),
            QStringLiteral("K"));
        return false;
    }
    (void)m_session.recent.add(saved->string());
    // The saved file's directory becomes the last data directory, both in the settings and in the
    // stored parameters.
    m_session.settings.lastDataDirectory = saved->parent_path().string();
    (void)m_session.parameters.set(io::settings_key::kLastDataDirectory,
                                   m_session.settings.lastDataDirectory);
    refreshRecentMenus();
    refreshFileLabel();
    setModified(false);
    return true;
}

// The document starts unmodified. The name "z_exe.vsq" opens nothing and asks nothing; no name
// runs backupOnEntry; any other name is read.
void MainWindow::processCommandLine(const QString& fileName)
{
    setModified(false);
    if (fileName == QStringLiteral("z_exe.vsq"))
        return;
    if (fileName.isEmpty()) {
        backupOnEntry();
        return;
    }
    if (readFile(toPath(fileName)))
        setModified(false);
}

void MainWindow::reopen(int entry)
{
    const std::string path = m_session.recent.entry(entry);
    if (path.empty())
        return;
    // The same ".PRN" test as openChosen sends laboratory files to the PRN window.
    const std::string upper = engine::toUpper(path);
    if (engine::contains(upper, ".PRN")) {
        m_prn->showFile(path);
        return;
    }
    if (m_session.document.table.analysisCount() == 0) {
        if (readFile(path))
            setModified(false);
        return;
    }
    // In text-files mode, or for a ".TXT" path, the question has other letters and leaves out
    // language text 181. Yes replaces and No appends in both forms.
    const bool textOnly = m_session.settings.spreadsheet == io::SpreadsheetMode::TextFiles ||
                          engine::contains(upper, ".TXT");
    const QString title = m_texts.text(103) +
                          QString::fromStdString(std::filesystem::path(path).filename().string()) +
                          QStringLiteral(">");
    const engine::Answer answer =
        textOnly ? ask(title, m_texts.text(180) + QStringLiteral("\r\r"), QStringLiteral("OE"),
                       m_texts.text(182))
                 : ask(title, m_texts.text(180) + QStringLiteral("\r\r") + m_texts.text(181),
                       QStringLiteral("ONE"), m_texts.text(182), m_texts.text(183));
    if (answer == engine::Answer::Yes) {
        if (readFile(path))
            setModified(false);
    } else if (answer == engine::Answer::No) {
        if (readFile(path, true))
            setModified(true);
    }
}

// When a backup file exists, Yes reads it as a data file, computes it when the read succeeded, and
// marks the document modified, which makes the exit procedure ask before it is dropped. Any other
// answer deletes the backup.
void MainWindow::backupOnEntry()
{
    const std::filesystem::path backup = m_session.backupPath();
    std::error_code ec;
    if (!std::filesystem::exists(backup, ec))
        return;
    const engine::Answer answer = ask(QStringLiteral("Vasquels"),
                                      m_texts.text(864) + QStringLiteral("  ") + fromPath(backup) +
                                          QStringLiteral("\n") + m_texts.text(865),
                                      QStringLiteral("ON"));
    if (answer == engine::Answer::Yes) {
        io::ImportOptions options;
        options.feedback = m_feedback.get();
        {
            const Busy busy(*this);
            m_feedback->reset();
            auto read = io::DataFileReader().read(backup, m_session.document, options);
            m_model->reset();
            refreshCount();
            if (read)
                computeTable(m_options->withHydrogen());
        }
        setModified(true);
    } else {
        std::filesystem::remove(backup, ec);
    }
}

// An empty table writes no backup. showDiagram calls this each time a diagram opens.
void MainWindow::backupSave()
{
    if (m_session.document.table.analysisCount() < 1)
        return;
    // A backup that cannot be written protects nothing: the user is told.
    if (auto written = io::writeDataFile(m_session.document, m_session.backupPath()); !written)
        m_feedback->notify(engine::Message(written.error().message));
}

// Every diagram asks the "Zoom par molette" item when its wheel turns; its "table" and "quit"
// requests come back to this window.
void MainWindow::attachDiagram(DiagramWindow* window)
{
    window->wheelZooms = [this] { return m_wheelZoom->isChecked(); };
    connect(window, &DiagramWindow::tableRequested, this, [this] { backFromDiagram(); });
    connect(window, &DiagramWindow::quitRequested, this, [this] { exitProgram(); });
}

// Shows a diagram with the main window's panels and menus disabled until backFromDiagram. When
// `square` is set, the shared drawing size becomes square on its larger side: 800 × 600 becomes
// 800 × 800. A backup is written before the diagram shows.
void MainWindow::showDiagram(DiagramWindow* window, bool square)
{
    if (m_session.document.prnCompanions)
        m_feedback->notify(engine::Message(io::prnCompanionWarning()));
    if (square) {
        diagrams::DrawingSize& size = DiagramWindow::drawingSize();
        size.width = size.height = std::max(size.width, size.height);
    }
    centralWidget()->setEnabled(false);
    menuBar()->setEnabled(false);
    backupSave();
    window->show();
    window->raise();
    window->activateWindow();
    window->setFocus();
    window->redraw();
}

void MainWindow::selectAnalysisRow(int row)
{
    const int name = m_session.document.table.findColumn(engine::header::name);
    // Moves the grid to the analysis's "Nom" cell, or to column 0 when the table has no such
    // column (findColumn then gives a negative index).
    m_grid->setCurrentCell(row, std::max(0, name));
}

void MainWindow::openPiper()
{
    // The Piper window is created and wired on first use only; later calls only refresh it from
    // the document.
    if (!m_piper) {
        m_piper = std::make_unique<PiperWindow>(m_session, m_texts);
        attachDiagram(m_piper.get());
        m_piper->selectAnalysis = [this](int row) { selectAnalysisRow(row); };
        m_piper->openGroupWindow = [this](int row, char letter) {
            m_groupWindow->openFor(row, m_session.document.piper.styles);
            // The area of the picked point: C, A or L (the diamond).
            m_groupWindow->area()->setCurrentIndex(letter == 'C' ? 0 : letter == 'A' ? 1 : 2);
        };
        m_piper->openBatchGroupWindow = [this](const std::vector<int>& rows) {
            m_groupWindow->openForBatch(rows, m_session.document.piper.styles);
        };
        // The Piper's style grid writes the legend texts and the group colours.
        connect(m_piper.get(), &PiperWindow::groupStylesChanged, this, [this] {
            if (m_xy)
                m_xy->styleGrid()->reload();
            if (m_irrigation)
                m_irrigation->refreshFromDocument();
            m_legend->reload();
            m_model->rowsChanged(0, m_model->rowCount() - 1);
            setModified(true);
        });
    }
    m_piper->refreshFromDocument();
    showDiagram(m_piper.get(), true); // the Piper is drawn square
}

void MainWindow::openXy(XyPlot plot)
{
    engine::Document& document = m_session.document;
    if (!m_xy) {
        m_xy = std::make_unique<XyWindow>(m_session, m_texts);
        attachDiagram(m_xy.get());
        m_xy->selectAnalysis = [this](int row) { selectAnalysisRow(row); };
        // The XY and irrigation windows edit the XY style table, while the Piper edits its own.
        m_xy->openGroupWindow = [this, &document](int row) {
            m_groupWindow->openFor(row, document.xy.styles);
        };
        m_xy->openBatchGroupWindow = [this, &document](const std::vector<int>& rows) {
            m_groupWindow->openForBatch(rows, document.xy.styles);
        };
        // "Y/n", "X/n" and "Y/X" sort the table on the plotted column.
        m_xy->sortTable = [this, &document](int column) {
            if (column < 0 || document.table.analysisCount() == 0)
                return;
            engine::sortRows(document.table, column, engine::SortKind::NumberAscending,
                             m_grid->feedback);
            m_model->reset();
            setModified(true);
        };
        m_xy->tdsCoefficient = [this] {
            return static_cast<double>(m_session.settings.tdsPerConductivity);
        };
        connect(m_xy.get(), &XyWindow::groupStylesChanged, this, [this] {
            if (m_irrigation)
                m_irrigation->refreshFromDocument();
            m_legend->reload();
            m_model->rowsChanged(0, m_model->rowCount() - 1);
            if (m_piper)
                m_piper->styleGrid()->reload();
            setModified(true);
        });
    }
    // The same window serves three plots; each prepare call sets it up before it is shown.
    switch (plot) {
    case XyPlot::Xy:
        m_xy->prepareXy();
        break;
    case XyPlot::Durov:
        m_xy->prepareDurov();
        break;
    case XyPlot::Chadha:
        m_xy->prepareChadha();
        break;
    }
    showDiagram(m_xy.get(), true);
}

void MainWindow::openCorrelation()
{
    // A pair of the matrix opens in the XY window, whose "-> Statistiques" comes back here.
    auto* window = findChild<CorrelationWindow*>();
    if (!window) {
        window = new CorrelationWindow(m_session, m_texts, this);
        window->openEditor = [this](const std::filesystem::path& path) { openInEditor(path); };
        connect(window, &CorrelationWindow::tableRequested, this, [this] { backFromDiagram(); });
        connect(window, &CorrelationWindow::quitRequested, this, [this] { exitProgram(); });
        // Opens the XY window on the chosen pair, with both axes fitted, and gives it a way back
        // to this matrix.
        window->openXy = [this, window](const QString& x, const QString& y) {
            openXy();
            m_xy->setContextWord(QStringLiteral("Stat"));
            m_xy->backToStatistics = [window] { window->showAgain(); };
            m_xy->chooseX(x);
            m_xy->chooseY(y);
            m_xy->zoomAll();
            m_xy->redraw();
        };
    }
    // The correlation window is not a DiagramWindow: it disables the main window itself, and no
    // backup is written.
    centralWidget()->setEnabled(false);
    menuBar()->setEnabled(false);
    window->openWindow();
}

void MainWindow::openTitration()
{
    auto* window = findChild<TitrationWindow*>();
    if (!window) {
        window = new TitrationWindow(m_session, m_texts, this);
        // Qt::Window makes this child a separate top-level window instead of a widget drawn inside
        // the main window.
        window->setWindowFlag(Qt::Window);
        attachDiagram(window);
    }
    showDiagram(window, true);
}

void MainWindow::openIrrigation()
{
    engine::Document& document = m_session.document;
    if (!m_irrigation) {
        m_irrigation = std::make_unique<IrrigationWindow>(m_session, m_texts);
        attachDiagram(m_irrigation.get());
        m_irrigation->selectAnalysis = [this](int row) { selectAnalysisRow(row); };
        m_irrigation->openGroupWindow = [this, &document](int row) {
            m_groupWindow->openFor(row, document.xy.styles);
        };
        m_irrigation->openBatchGroupWindow = [this, &document](const std::vector<int>& rows) {
            m_groupWindow->openForBatch(rows, document.xy.styles);
        };
        connect(m_irrigation.get(), &IrrigationWindow::groupStylesChanged, this, [this] {
            m_legend->reload();
            m_model->rowsChanged(0, m_model->rowCount() - 1);
            if (m_piper)
                m_piper->styleGrid()->reload();
            if (m_xy)
                m_xy->styleGrid()->reload();
            setModified(true);
        });
    }
    m_irrigation->refreshFromDocument();
    showDiagram(m_irrigation.get(), true);
}

void MainWindow::openSchoeller()
{
    if (!m_schoeller) {
        m_schoeller = std::make_unique<SchoellerWindow>(m_session, m_texts);
        attachDiagram(m_schoeller.get());
        m_schoeller->selectAnalysis = [this](int row) { selectAnalysisRow(row); };
    }
    m_schoeller->refreshFromDocument();
    showDiagram(m_schoeller.get(), true); // the Schoeller-Berkaloff too
}

void MainWindow::openStiff()
{
    if (!m_stiff) {
        m_stiff = std::make_unique<StiffWindow>(m_session, m_texts);
        attachDiagram(m_stiff.get());
    }
    // Its format gives the drawing's shape.
    m_stiff->refreshFromDocument();
    showDiagram(m_stiff.get(), false);
}

void MainWindow::openStabler()
{
    if (!m_stabler) {
        m_stabler = std::make_unique<StablerWindow>(m_session, m_texts);
        attachDiagram(m_stabler.get());
    }
    m_stabler->refreshFromDocument();
    showDiagram(m_stabler.get(), false);
}

// Undoes showDiagram's disabling and gives the focus back to the grid.
void MainWindow::backFromDiagram()
{
    centralWidget()->setEnabled(true);
    menuBar()->setEnabled(true);
    raise();
    activateWindow();
    m_grid->setFocus();
}

// Removes the backup; if it is still there afterwards, the user is told, with the result of remove
// as 1 or 0.
void MainWindow::backupOnExit()
{
    const std::filesystem::path backup = m_session.backupPath();
    std::error_code ec;
    const bool removed = std::filesystem::remove(backup, ec);
    if (std::filesystem::exists(backup, ec))
        ask(QStringLiteral("Vasquels"),
            m_texts.text(866) + QStringLiteral(" (") + fromPath(backup) + QStringLiteral(") res=") +
                QString::number(removed ? 1 : 0),
            QStringLiteral("K"));
}

// Refuses while busy. A modified table with analyses raises a question unless direct quit is set.
// Yes saves and then goes on; No removes the backup and ends without saving the settings; any
// other answer goes on. The settings are then saved, and a last question is asked unless direct
// quit is set. True means the program is ending.
bool MainWindow::exitProgram()
{
    if (m_busy > 0)
        return false; // F12 or the close box while a file is read or the table computed
    io::AppSettings& settings = m_session.settings;
    if (m_session.document.modified && m_session.document.table.analysisCount() >= 1 &&
        !settings.quitWithoutConfirmation) {
        const engine::Answer answer =
            ask(m_texts.text(98), QStringLiteral("\r\r") + m_texts.text(99), QStringLiteral("ONE"),
                m_texts.text(100), m_texts.text(101));
        if (answer == engine::Answer::Yes) {
            saveAs();
        } else if (answer == engine::Answer::No) {
            backupOnExit();
            finish();
            return true;
        }
    }
    m_options->readFields();
    settings.language = m_texts.file().empty() ? settings.language : m_texts.file();
    if (auto saved = io::saveSettings(m_session.parameters, settings); !saved)
        ask(QStringLiteral("Vasquels"), QString::fromStdString(saved.error().message),
            QStringLiteral("K"));
    if (settings.quitWithoutConfirmation) {
        finish();
        return true;
    }
    if (ask(m_texts.text(102), m_texts.text(101), QStringLiteral("ON"), m_texts.text(101)) ==
        engine::Answer::Yes) {
        backupOnExit();
        finish();
        return true;
    }
    return false;
}

void MainWindow::finish()
{
    // m_ended lets closeEvent accept the close that follows. finished is what main connects to the
    // application's quit.
    m_ended = true;
    m_constants->close();
    if (m_piper)
        m_piper->hide();
    for (DiagramWindow* window :
         {static_cast<DiagramWindow*>(m_schoeller.get()),
          static_cast<DiagramWindow*>(m_stiff.get()), static_cast<DiagramWindow*>(m_stabler.get()),
          static_cast<DiagramWindow*>(m_xy.get())})
        if (window)
            window->hide();
    emit finished();
    hide();
}

void MainWindow::chooseLanguage(const std::string& file)
{
    // On failure the missing file is named and the stored language stays. Either way the menu is
    // checked again from the file actually loaded.
    auto loaded = m_texts.load(m_session.programDirectory, file, m_withNumbers->isChecked());
    if (!loaded) {
        const std::filesystem::path path = m_session.programDirectory / file;
        ask(QString::fromStdString(io::languageFileMissingTitle(path)), fromPath(path),
            QStringLiteral("ONE"));
    } else {
        m_session.settings.language = file;
    }
    applySettingsToControls();
}

void MainWindow::reloadCurrentFile()
{
    // Runs on a click on the file label: the current file is read again and the document is left
    // unmodified.
    if (!m_session.document.fileName.empty() && readFile(m_session.document.fileName))
        setModified(false);
}

void MainWindow::editParameters()
{
    // Opens the parameters file, then reads the settings back from the parameters and shows them
    // on the controls.
    openInEditor(m_session.parameters.path());
    m_session.settings =
        io::loadSettings(m_session.parameters, m_session.separator, m_session.programDirectory);
    applySettingsToControls();
}

void MainWindow::showAbout()
{
    AboutBox about(this, &m_texts);
    m_texts.captionTree(&about);
    m_texts.apply();
    about.exec();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The release is consumed only when a file is named; otherwise the label behaves as usual.
    if (watched == m_fileLabel && event->type() == QEvent::MouseButtonRelease &&
        !m_session.document.fileName.empty()) {
        reloadCurrentFile();
        return true;
    }
    // The hints show only with the floating help on.
    if (event->type() == QEvent::ToolTip && !m_session.settings.floatingHelp)
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        activationChanged(isActiveWindow());
}

void MainWindow::activationChanged(bool active)
{
    // On leaving the window, the current cell and both scroll positions are saved for the return.
    if (!active) {
        // Where the user was: the current cell, the left column and the top row.
        m_savedCell = {m_grid->currentAnalysis(), m_grid->currentColumnIndex()};
        m_savedScroll = {m_grid->horizontalScrollBar()->value(),
                         m_grid->verticalScrollBar()->value()};
        return;
    }
    // Back again: the fixed columns of the editing mode ("n" and "Nom" in cell modification),
    // and the place left, when the table has more than one analysis.
    m_grid->setFixedColumns(m_controls->globalEntry() ? 0 : 2);
    // The place is restored only when the table has more than one analysis and the saved analysis
    // still exists.
    if (m_session.document.table.analysisCount() > 1 && m_savedCell.first >= 1 &&
        m_savedCell.first <= m_session.document.table.analysisCount()) {
        m_grid->setCurrentCell(m_savedCell.first, m_savedCell.second);
        m_grid->horizontalScrollBar()->setValue(m_savedScroll.first);
        m_grid->verticalScrollBar()->setValue(m_savedScroll.second);
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The close box runs the exit procedure and never closes the window by itself.
    if (m_ended || exitProgram()) {
        event->accept();
        return;
    }
    event->ignore();
}

void MainWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The window's background is a vertical gradient from kWindowTop to kWindowBottom.
    paintGradient(painter, rect(), kWindowTop, kWindowBottom);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show is kept on the screen; later shows keep the position the user gave.
    if (!m_placed) {
        m_placed = true;
        keepOnScreen(this);
    }
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The file label's length limit depends on the window's width, so it is recomputed on every
    // resize.
    refreshFileLabel();
}

} // namespace vsq::app
