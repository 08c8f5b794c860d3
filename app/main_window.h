// The main window: the analysis table in a grid, the file and computation commands, the
// Options and Langue menus, the About box and the exit procedure.
#pragma once

#include <QMainWindow>
#include <QGroupBox>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "io/import_options.h"
#include "io/settings/app_settings.h"
#include "io/workbook/templates.h"

#include "engine/computation/computation.h"
#include "engine/feedback.h"

class QAction;
class QActionGroup;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QShortcut;
class QTableView;
class QDragEnterEvent;
class QDropEvent;

namespace vsq::app {

struct AppSession;
class AnalysisGrid;
class AnalysisTableModel;
class GridControls;
class GroupWindow;
class LegendPanel;
class ComputationOptionsPanel;
class ConstantsWindow;
class PiperWindow;
class SchoellerWindow;
class StablerWindow;
class StiffWindow;
class XyWindow;
class IrrigationWindow;
class DiagramWindow;
class GuiFeedback;
class InterfaceTexts;
class PhreeqcExchange;
class ObservatoryPanel;
class ExportPanel;
class PrnPanel;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(AppSession& session, InterfaceTexts& texts, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The title: the program's name spread out, then the file label once a file is loaded.
    static QString baseTitle();

    // Start-up, after the captions: the file of the command line, or the backup question.
    void processCommandLine(const QString& fileName);
    // Reads a data file or a text table, replacing the table (or appending to it), then runs
    // the computation. False (with the message shown) when the file could not be read.
    bool readFile(const std::filesystem::path& path, bool append = false);
    // The computation over the whole table ("Recalculer"), in the H+ mode given, which stays
    // the mode of the later loads; nothing while other work runs.
    void recompute(bool withHydrogen = true);
    // True when Esc stopped the last computation before its end.
    bool lastRunStopped() const { return m_lastRunStopped; }
    bool busy() const { return m_busy > 0; }
    // The save command: the save dialog, then the data file.
    bool saveAs();
    // The exit procedure behind "Quitter", F12 and the close box. True when the program ends.
    bool exitProgram();
    // Loads a language file (a name in the program directory) and re-captions every window.
    void chooseLanguage(const std::string& file);
    // "Importer" of the unit panel: the text table that had no "#unit=" line, read in the unit
    // chosen there.
    void importWithChosenUnit();
    QWidget* unitPanel() const { return m_unitPanel; }
    QButtonGroup* unitChoice() const { return m_unitChoice; }
    // The window loses or regains the activation: the grid's place is kept and given back.
    void activationChanged(bool active);
    // A click on the file label: the current file read again.
    void reloadCurrentFile();
    // Reopens entry k (1..5) of the recent-files list.
    void reopen(int entry);
    // Backup modes: the restore question at start, the write before a diagram opens, the
    // deletion at the end.
    void backupOnEntry();
    void backupSave();
    void backupOnExit();
    // The Piper launcher: the drawing made square, the table set aside, the backup written,
    // then the Piper window shown and drawn.
    void openPiper();
    void openSchoeller();
    void openStiff();
    void openStabler();
    // "graphes binaires XY", "Durov" and "Chadah": the XY window on the chosen columns, or on
    // the Durov or Chadha coordinates with fixed 0-100 scales.
    enum class XyPlot { Xy, Durov, Chadha };
    void openXy(XyPlot plot = XyPlot::Xy);
    // "Riverside / Wilcox": the irrigation diagrams.
    void openIrrigation();
    // The correlation matrix ("Statistique") and the titration simulation ("Simulation pH").
    void openCorrelation();
    void openTitration();
    // "Tableau" of a diagram window: the table is given back.
    void backFromDiagram();

    // "Traiter des fichiers Excel " and "&Ouvrir un fichier Excel": the workbooks chosen in the
    // open dialog, read by readWorkbooks().
    void openWorkbookCommand();
    // Reads workbooks (and data files or text tables among them) in alphabetical order: one
    // workbook alone through the sheet choice window (unless "Chercher "Nom" automatically dans
    // la feuille n°1" is ticked), several at once from their first sheet; the first fills the
    // table or, when the user says so, is appended after it, each later one is appended with
    // group k mod 31; then one computation, the problem log, the small-table selections.
    // False when nothing was read.
    bool readWorkbooks(const std::vector<std::filesystem::path>& files);
    // Dropped files: workbooks (or several files) as readWorkbooks() reads them, a single data
    // file or text table as the open command reads it.
    void openDropped(const std::vector<std::filesystem::path>& files);
    // "Voir Excel ": the last workbook read, opened in the desktop's program for it.
    void viewSpreadsheet();
    // A template workbook written into the program directory (or the user's data directory when
    // that cannot be written), after asking before replacing one, then opened.
    void createTemplate(io::WorkbookTemplate which);
    const std::filesystem::path& currentSpreadsheet() const { return m_currentSpreadsheet; }
    QPushButton* workbookButton() const { return m_workbookButton; }
    QPushButton* viewWorkbookButton() const { return m_viewWorkbookButton; }
    QPushButton* standardWorkbookButton() const { return m_standardWorkbookButton; }

    // What the tests and the start sequence reach.
    AnalysisGrid* grid() const { return m_grid; }
    GridControls* controls() const { return m_controls; }
    LegendPanel* legend() const { return m_legend; }
    GroupWindow* groupWindow() const { return m_groupWindow; }
    AnalysisTableModel* model() const { return m_model; }
    ConstantsWindow* constantsWindow() const { return m_constants.get(); }
    PiperWindow* piperWindow() const { return m_piper.get(); }
    QPushButton* piperButton() const { return m_piperButton; }
    SchoellerWindow* schoellerWindow() const { return m_schoeller.get(); }
    QPushButton* schoellerButton() const { return m_schoellerButton; }
    StiffWindow* stiffWindow() const { return m_stiff.get(); }
    QPushButton* stiffButton() const { return m_stiffButton; }
    StablerWindow* stablerWindow() const { return m_stabler.get(); }
    QPushButton* stablerButton() const { return m_stablerButton; }
    XyWindow* xyWindow() const { return m_xy.get(); }
    QPushButton* xyButton() const { return m_xyButton; }
    QPushButton* durovButton() const { return m_durovButton; }
    QPushButton* chadhaButton() const { return m_chadhaButton; }
    IrrigationWindow* irrigationWindow() const { return m_irrigation.get(); }
    QPushButton* irrigationButton() const { return m_irrigationButton; }
    QPushButton* correlationButton() const { return m_correlationButton; }
    QPushButton* titrationButton() const { return m_titrationButton; }
    QMenu* diagramsMenu() const { return m_diagramsMenu; }
    QLabel* countLabel() const { return m_count; }
    QLabel* fileLabel() const { return m_fileLabel; }
    QLabel* summaryLabel() const { return m_summary; }
    QLabel* dedicationLabel() const { return m_dedication; }
    ComputationOptionsPanel* options() const { return m_options; }
    QGroupBox* workbookPanel() const { return m_workbookPanel; }
    QGroupBox* standardWorkbookPanel() const { return m_standardWorkbookPanel; }
    QAction* withNumbersAction() const { return m_withNumbers; }
    QAction* tdsWithoutSiO2Action() const { return m_tdsWithoutSiO2; }
    QAction* emptyGroupsAction() const { return m_emptyGroups; }
    QAction* sheetOneAction() const { return m_sheetOne; }
    QPushButton* recomputeButton() const { return m_recompute; }
    QLineEdit* temperatureField() const { return m_temperature; }
    QPushButton* quitButton() const { return m_quit; }
    QMenu* fileMenu() const { return m_fileMenu; }
    QMenu* reopenMenu() const { return m_reopenMenu; }
    QMenu* languageMenu() const { return m_languageMenu; }
    QMenu* optionsMenu() const { return m_optionsMenu; }
    bool ended() const { return m_ended; }
    QAction* bigGridAction() const { return m_bigGrid; }
    QAction* scrollBarsAction() const { return m_scrollBars; }
    QLabel* floatingHelpPanel() const { return m_floatingHelpPanel; }
    PhreeqcExchange* phreeqc() const { return m_phreeqc; }
    // The observatory delivery window ("Export BDH+" of the Fichier menu).
    ObservatoryPanel* observatoryPanel() const { return m_observatory; }
    // The export window for spreadsheets and R ("Fichier pour les tableurs et R...").
    ExportPanel* exportPanel() const { return m_export; }
    // The laboratory PRN import window, shown when a ".PRN" file is opened or reopened.
    PrnPanel* prnPanel() const { return m_prn; }
    void setModified(bool modified);

    // Replaceable for tests: the file chosen in the open and save dialogs ("" for none), and
    // the text editor that opens a file.
    std::function<QString(const QString& title, const QString& directory, const QString& filter)>
        chooseOpenFile;
    std::function<QString(const QString& title, const QString& directory, const QString& filter)>
        chooseSaveFile;
    std::function<void(const std::filesystem::path&)> openInEditor;
    // The files chosen in the workbook open dialog (several may be chosen).
    std::function<QStringList(const QString& title, const QString& directory,
                              const QString& filter)>
        chooseOpenFiles;
    // Shows the plan of a text import before its rows are taken (the preview dialog); false
    // cancels the import. Null imports without asking.
    std::function<bool(io::ImportPlan&)> reviewImport;

signals:
    // The program ends (after the exit procedure).
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The first show: the window fits the screen, also where no window manager maximises it.
    void showEvent(QShowEvent* event) override;
    // Files dropped from the desktop's file manager.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // A diagram window's connections to the main window, made once.
    void attachDiagram(DiagramWindow* window);
    // The launch: the drawing made square when asked, the table set aside, the backup
    // written, the window shown and drawn.
    void showDiagram(DiagramWindow* window, bool square);
    void selectAnalysisRow(int row);
    void buildPanels();
    void buildMenus();
    void registerCaptions();
    void refreshRecentMenus();
    void refreshFileLabel();
    void refreshCount();
    void afterLoad(const std::filesystem::path& path);
    void openCommand();
    // The open command once the file is chosen: the replace/append question over a table that
    // holds analyses, then the read.
    void openChosen(const std::filesystem::path& path);
    // The options every read of the window shares (feedback, species, groups, unit, review).
    io::ImportOptions importOptions(const io::CorrespondenceFile* correspondence);
    io::WorkbookChoice workbookChoice() const;
    // The sheet choice window of `path`, with `memo` when not empty; nothing when the user
    // leaves it (and the program is then ended by its "Quitter").
    std::optional<std::pair<io::WorkbookChoice, io::SourceUnit>>
    chooseSheet(const std::filesystem::path& path, const QString& memo);
    // Shows the text of a refused spreadsheet command in text-files mode; true in that mode.
    bool refusedInTextMode();
    void applySettingsToControls();
    void setMinimumMode(bool minimum);
    void setSpreadsheetMode(io::SpreadsheetMode mode);
    void editParameters();
    // Opens a list file of the program directory in the editor, made first when missing.
    void openListFile(const char* name, const char* firstLine);
    void showAbout();
    engine::Answer ask(const QString& title, const QString& message, const QString& letters,
                       const QString& yesCaption = {}, const QString& noCaption = {});
    void finish();
    void computeTable(bool withHydrogen);
    // The options of the computation panel, the reference temperature of its field.
    engine::ComputationOptions computationOptions(bool withHydrogen);
    // The run's summary in the labels and the options panel.
    void showRun(const engine::RunSummary& run);
    // The legend's group names and texts into the diagrams' style tables.
    void legendToStyles();
    class Busy;

    AppSession& m_session;
    InterfaceTexts& m_texts;
    PhreeqcExchange* m_phreeqc = nullptr;
    ObservatoryPanel* m_observatory = nullptr;
    ExportPanel* m_export = nullptr;
    PrnPanel* m_prn = nullptr;
    std::unique_ptr<GuiFeedback> m_feedback;
    std::unique_ptr<ConstantsWindow> m_constants;
    // A window of its own, not a child: it stays enabled while the table is set aside.
    std::unique_ptr<PiperWindow> m_piper;
    std::unique_ptr<SchoellerWindow> m_schoeller;
    std::unique_ptr<StiffWindow> m_stiff;
    std::unique_ptr<StablerWindow> m_stabler;
    std::unique_ptr<XyWindow> m_xy;
    std::unique_ptr<IrrigationWindow> m_irrigation;

    QWidget* m_panels = nullptr;
    AnalysisGrid* m_grid = nullptr;
    GridControls* m_controls = nullptr;
    LegendPanel* m_legend = nullptr;
    GroupWindow* m_groupWindow = nullptr;
    AnalysisTableModel* m_model = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_countCaption = nullptr;
    QLabel* m_fileLabel = nullptr;
    QLabel* m_fileCaption = nullptr;
    QLabel* m_progress = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_dedication = nullptr;
    ComputationOptionsPanel* m_options = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_recompute = nullptr;
    QPushButton* m_quit = nullptr;
    QPushButton* m_constantsButton = nullptr;
    QPushButton* m_piperButton = nullptr;
    QPushButton* m_schoellerButton = nullptr;
    QPushButton* m_stiffButton = nullptr;
    QPushButton* m_stablerButton = nullptr;
    QPushButton* m_xyButton = nullptr;
    QPushButton* m_durovButton = nullptr;
    QPushButton* m_chadhaButton = nullptr;
    QPushButton* m_irrigationButton = nullptr;
    QPushButton* m_correlationButton = nullptr;
    QPushButton* m_titrationButton = nullptr;
    QGroupBox* m_workbookPanel = nullptr;         // "Traiter des fichiers Excel "
    QGroupBox* m_standardWorkbookPanel = nullptr; // "Fichier Excel normé "
    QPushButton* m_workbookButton = nullptr;
    QPushButton* m_viewWorkbookButton = nullptr;
    QPushButton* m_standardWorkbookButton = nullptr;
    std::filesystem::path m_currentSpreadsheet; // the last workbook read, for "Voir Excel "
    QWidget* m_fileReadPanel = nullptr;
    QWidget* m_fileSavePanel = nullptr;
    QWidget* m_computePanel = nullptr;
    QWidget* m_quitPanel = nullptr;
    QLineEdit* m_temperature = nullptr; // Tc of cCALC, degrees C

    QMenu* m_fileMenu = nullptr;
    QMenu* m_reopenMenu = nullptr;
    QMenu* m_optionsMenu = nullptr;
    QMenu* m_languageMenu = nullptr;
    QMenu* m_diagramsMenu = nullptr;
    QAction* m_recentSeparator = nullptr;
    QAction* m_fileRecent[5] = {};
    QAction* m_reopenRecent[5] = {};
    QAction* m_minimum = nullptr;
    QAction* m_maximum = nullptr;
    QAction* m_floatingHelp = nullptr;
    QAction* m_sheetOne = nullptr;
    QAction* m_emptyGroups = nullptr; // ticked: "ne_pas_vider_groupe" off
    QAction* m_quitDirect = nullptr;
    QAction* m_concentration = nullptr;
    QAction* m_tdsWithoutSiO2 = nullptr;
    QAction* m_modes[3] = {};     // Excel, OpenOffice/LibreOffice, text files
    QAction* m_languages[5] = {}; // Français, Anglais, Allemand, Espagnol, Autres...
    QAction* m_withNumbers = nullptr;
    QLabel* m_floatingHelpPanel = nullptr;
    QAction* m_bigGrid = nullptr;    // "Grand / petit Tableau" (F1)
    QAction* m_scrollBars = nullptr; // "Barres de défilement"
    QAction* m_wheelZoom = nullptr;  // "Zoom par molette", read by the diagram windows
    QGroupBox* m_unitPanel = nullptr;
    QButtonGroup* m_unitChoice = nullptr;
    std::filesystem::path m_pendingImport;      // a text table waiting for its unit
    std::optional<io::SourceUnit> m_chosenUnit; // the unit of the read in progress
    std::pair<int, int> m_savedCell{0, 0};      // analysis, column
    std::pair<int, int> m_savedScroll{0, 0};    // horizontal, vertical scroll positions
    bool m_ended = false;
    bool m_placed = false; // fitted to the screen at its first show
    int m_busy = 0;        // work in progress (a read, a computation)
    bool m_lastRunStopped = false;
    QShortcut* m_stop = nullptr; // Esc while busy
};

} // namespace vsq::app
