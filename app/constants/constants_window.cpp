// The constants window: the species and constants grids, K(T) at the window's temperature, and
// the saving of the constants table.
#include "constants_window.h"

#include "app/constants/text_grid_model.h"
#include "app/dialogs/message_dialog.h"
#include "app/texts/interface_texts.h"
#include "engine/constants_table.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "io/constants/constants_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <filesystem>
#include <string>
#include <vector>

namespace vsq::app {

namespace {

constexpr int kWidth = 1180;                  // pixels
constexpr int kHeight = 760;                  // pixels: the 31 species rows without scrolling
constexpr int kSpeciesWidth = 430;            // pixels, the species grid's share of the splitter
constexpr int kRowHeight = 20;                // pixels
constexpr int kMaxColumnWidth = 260;          // pixels: long reactions do not push the numbers away
constexpr int kTemperatureDigits = 10;        // significant digits of the temperature field
const char* const kDefaultTemperature = "25"; // degrees C

QTableView* makeView(TextGridModel* model, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setAlternatingRowColors(true);
    view->resizeColumnsToContents();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (view->columnWidth(column) > kMaxColumnWidth)
            view->setColumnWidth(column, kMaxColumnWidth);
    }
    return view;
}

} // namespace

ConstantsWindow::~ConstantsWindow()
{
    // The focus moves while the widgets go: the watcher must not see a half-destroyed window.
    disconnect(qApp, nullptr, this, nullptr);
}

ConstantsWindow::ConstantsWindow(engine::SpeciesTable& species, engine::ConstantsTable& constants,
                                 InterfaceTexts& texts, std::filesystem::path directory,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window), m_species(species), m_constants(constants), m_texts(texts),
      m_directory(std::move(directory)),
      m_speciesModel(new TextGridModel(species.grid(), engine::SpeciesTable::kColumnCount, this)),
      m_constantsModel(
          new TextGridModel(constants.grid(), engine::ConstantsTable::ColumnCount, this)),
      m_speciesView(makeView(m_speciesModel, this)),
      m_constantsView(makeView(m_constantsModel, this)),
      m_modifiable(new QCheckBox(QStringLiteral("Modifiable"), this)),
      m_temperature(new QLineEdit(QString::fromLatin1(kDefaultTemperature), this)),
      m_calculate(new QPushButton(QStringLiteral("--> Calcul"), this)),
      m_save(new QPushButton(QStringLiteral("Enregistrer"), this)), m_status(new QLabel(this)),
      m_count(new QLabel(this))
{
    // None of the language texts names a control of this window: the captions stay French.
    setWindowTitle(QStringLiteral("Constantes et équations"));
    resize(kWidth, kHeight);

    m_constantsModel->setEditable(false);
    m_constantsView->verticalHeader()->hide(); // the "n°" column numbers the rows
    m_modifiable->setChecked(false);
    m_temperature->setMaximumWidth(80);
    m_temperature->setAlignment(Qt::AlignRight);
    m_count->setMinimumWidth(50);
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_speciesView);
    splitter->addWidget(m_constantsView);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({kSpeciesWidth, kWidth - kSpeciesWidth});

    auto* controls = new QHBoxLayout;
    controls->addWidget(m_modifiable);
    controls->addSpacing(20);
    controls->addWidget(new QLabel(QStringLiteral("T°C"), this));
    controls->addWidget(m_temperature);
    controls->addWidget(m_calculate);
    controls->addStretch(1);
    controls->addWidget(m_save);

    auto* statusLine = new QHBoxLayout;
    statusLine->addWidget(m_status, 1);
    statusLine->addWidget(m_count);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(splitter, 1);
    layout->addLayout(statusLine);

    connect(m_modifiable, &QCheckBox::toggled, this,
            [this](bool on) { m_constantsModel->setEditable(on); });
    connect(m_calculate, &QPushButton::clicked, this, [this] { refreshKT(); });
    connect(m_temperature, &QLineEdit::editingFinished, this, [this] { refreshKT(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    // Species edits take effect when the focus leaves the grid (its editors included) for
    // another control; a window merely losing activation is not leaving the grid.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        auto inSpecies = [this](QWidget* w) {
            return w != nullptr && (w == m_speciesView || m_speciesView->isAncestorOf(w));
        };
        if (inSpecies(old) && now != nullptr && !inSpecies(now))
            leaveSpeciesGrid();
    });

    m_species.refreshRecords(m_constants.decimalSeparator());
    m_status->setText(QString::fromStdString(m_constants.status()));
    showCount();
    refreshKT();
}

long double ConstantsWindow::temperature() const
{
    return engine::parseNumber(m_temperature->text().toStdString(), m_constants.decimalSeparator());
}

void ConstantsWindow::setTemperature(long double celsius)
{
    m_temperature->setText(QString::fromStdString(
        engine::formatGeneral(celsius, kTemperatureDigits, m_constants.decimalSeparator())));
    refreshKT();
}

void ConstantsWindow::refreshKT()
{
    const std::vector<engine::Message> capped = m_constants.refreshKT(temperature());
    m_constantsModel->cellsChanged();
    if (capped.empty()) {
        m_status->setText(QString::fromStdString(m_constants.status()));
        return;
    }
    // Every capped row is named, not only the last one.
    const engine::TextLookup lookup = m_texts.table().lookup();
    QStringList texts;
    for (const engine::Message& message : capped)
        texts << QString::fromStdString(message.render(lookup));
    m_status->setText(texts.join(QStringLiteral("; ")));
}

bool ConstantsWindow::save()
{
    MessageDialog::Question question;
    question.title = m_texts.text(524);
    // The three lines as paragraphs: a blank line between them ("\r" alone is no line break
    // in a Qt label).
    const QString blankLine = QStringLiteral("\n\n");
    question.message =
        m_texts.text(525) + blankLine + m_texts.text(526) + blankLine + m_texts.text(527);
    question.letters = QStringLiteral("ONE");
    if (MessageDialog::askOnce(m_texts, this, question) != engine::Answer::Yes)
        return false;
    const auto written = io::saveCommaConstants(m_constants, savedFile());
    if (!written) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(written.error().message));
        return false;
    }
    return true;
}

std::filesystem::path ConstantsWindow::savedFile() const
{
    // The start-up reads the saved table from the program directory: it is written there,
    // whatever the working directory.
    return m_directory / io::kCommaConstantsFile;
}

void ConstantsWindow::reloadTables()
{
    m_speciesModel->reload();
    m_constantsModel->reload();
    m_species.refreshRecords(m_constants.decimalSeparator());
    m_status->setText(QString::fromStdString(m_constants.status()));
    showCount();
}

void ConstantsWindow::hideEvent(QHideEvent* event)
{
    // A window closed with the focus still in the species grid has not left it: its edits
    // must not wait for the next visit to take effect.
    m_species.refreshRecords(m_constants.decimalSeparator());
    QWidget::hideEvent(event);
}

void ConstantsWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the window (an open cell editor takes its own Esc first).
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ConstantsWindow::leaveSpeciesGrid()
{
    m_status->setText(QStringLiteral("les modifications éventuelles sont prises en compte"));
    m_species.refreshRecords(m_constants.decimalSeparator());
}

void ConstantsWindow::showCount()
{
    m_count->setText(QString::number(m_constants.equilibriumCount()));
}

} // namespace vsq::app
