/*
 * Builds and runs the sheet-choice window of a workbook import: a read-only memo on top, the sheet
 * list beside the current sheet's name, the name filter, the "du n°" / "au n°" fields and three
 * unit buttons, then "Traiter " and "Quitter". Selecting a row goes through chooseSheet, which
 * keeps the 1-based sheet number and shows that sheet's name. Once the dialog is accepted, the
 * caller reads choice() and unit(). "Traiter " and Enter in "au n°" accept; "Quitter" rejects,
 * then emits quitRequested.
 */
#include "sheet_choice_dialog.h"

#include "app/texts/interface_texts.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vsq::app {

namespace {

// The unit buttons' ids are the units' values.
constexpr io::SourceUnit kUnits[3] = {io::SourceUnit::MgPerL, io::SourceUnit::MeqPerL,
                                      io::SourceUnit::MmolPerL};

} // namespace

SheetChoiceDialog::SheetChoiceDialog(const QString& path, const std::vector<std::string>& sheets,
                                     QWidget* parent, InterfaceTexts* texts)
    : QDialog(parent), m_names(sheets)
{
    setObjectName(QStringLiteral("Form_choix_xls"));
    setWindowTitle(path);
    auto* layout = new QVBoxLayout(this);

    m_memo = new QPlainTextEdit(this);
    m_memo->setReadOnly(true);
    m_memo->setMaximumHeight(70);
    layout->addWidget(m_memo);

    auto* middle = new QHBoxLayout;
    m_sheets = new QListWidget(this);
    for (const std::string& name : sheets)
        m_sheets->addItem(QString::fromStdString(name));
    middle->addWidget(m_sheets, 1);

    auto* right = new QVBoxLayout;
    auto* current = new QHBoxLayout;
    current->addWidget(new QLabel(QStringLiteral("feuille courante"), this));
    m_currentSheet = new QLabel(this);
    m_currentSheet->setObjectName(QStringLiteral("currentSheet"));
    InterfaceTexts::keepText(m_currentSheet); // a sheet's name, not a caption
    current->addWidget(m_currentSheet, 1);
    right->addLayout(current);

    auto* fields = new QFormLayout;
    m_filter = new QLineEdit(this);
    m_from = new QLineEdit(this);
    m_to = new QLineEdit(this);
    fields->addRow(QStringLiteral("Filtrer les Noms ( -FV exclu FV)"), m_filter);
    fields->addRow(QStringLiteral("du n°"), m_from);
    fields->addRow(QStringLiteral("au n°"), m_to);
    right->addLayout(fields);

    auto* unitBox = new QGroupBox(QStringLiteral("unités"), this);
    auto* unitLayout = new QHBoxLayout(unitBox);
    m_units = new QButtonGroup(unitBox);
    const char* unitNames[3] = {"mg/L", "meq/L", "mmol/L"};
    // Each button's id is its index in kUnits, so unit() maps id 1 to meq/L. The first button,
    // mg/L, starts checked, so the dialog never opens without a unit.
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(unitNames[i]), unitBox);
        button->setChecked(i == 0);
        m_units->addButton(button, i);
        unitLayout->addWidget(button);
    }
    right->addWidget(unitBox);
    right->addStretch();
    middle->addLayout(right, 1);
    layout->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    m_process = new QPushButton(QStringLiteral("Traiter "), this);
    m_quit = new QPushButton(QStringLiteral("Quitter"), this);
    m_process->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_process);
    buttons->addWidget(m_quit);
    layout->addLayout(buttons);

    // currentRowChanged also fires for the setCurrentRow(0) at the end of the constructor, which
    // is how the first sheet's name reaches the label. With no sheets it never fires, so m_sheet
    // stays 1 and the label stays empty.
    connect(m_sheets, &QListWidget::currentRowChanged, this, [this](int row) { chooseSheet(row); });
    connect(m_process, &QPushButton::clicked, this, &QDialog::accept);
    // Enter in "au n°" is the last step of the form: it imports.
    connect(m_to, &QLineEdit::returnPressed, this, &QDialog::accept);
    // The result is set to Rejected before the signal, so an owner that looks at the dialog's
    // result sees a rejected dialog.
    connect(m_quit, &QPushButton::clicked, this, [this] {
        reject();
        emit quitRequested();
    });

    if (texts) {
        texts->captionTree(this);
        texts->apply();
    }
    // Without texts the memo starts empty; with them it holds language text 950, after the
    // captions have been registered and applied.
    setMemo(texts ? texts->text(950) : QString());
    if (!sheets.empty())
        m_sheets->setCurrentRow(0);
    resize(620, 320);
}

void SheetChoiceDialog::setMemo(const QString& text)
{
    m_memo->clear();
    m_memo->setPlainText(text);
}

void SheetChoiceDialog::chooseSheet(int row)
{
    // Rows outside the list, such as the -1 sent when the list is emptied, leave the previous
    // choice in place; row 0 gives sheet 1.
    if (row < 0 || row >= static_cast<int>(m_names.size()))
        return;
    m_sheet = row + 1;
    m_currentSheet->setText(QString::fromStdString(m_names[static_cast<size_t>(row)]));
}

io::WorkbookChoice SheetChoiceDialog::choice() const
{
    io::WorkbookChoice choice;
    choice.sheet = m_sheet;
    // Each field is trimmed but kept as text: " 12 " gives "12", and an empty field gives an empty
    // string.
    choice.nameFilter = m_filter->text().trimmed().toStdString();
    choice.from = m_from->text().trimmed().toStdString();
    choice.to = m_to->text().trimmed().toStdString();
    return choice;
}

io::SourceUnit SheetChoiceDialog::unit() const
{
    const int id = m_units->checkedId();
    // With no button checked (id -1), or with an id outside the three, the unit falls back to
    // mg/L.
    return id >= 0 && id < 3 ? kUnits[id] : io::SourceUnit::MgPerL;
}

} // namespace vsq::app
