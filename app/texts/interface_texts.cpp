// Interface texts and captions.
#include "interface_texts.h"

#include "io/language/language_file.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QWidget>

namespace vsq::app {

InterfaceTexts::InterfaceTexts(QObject* parent) : QObject(parent) {}

QString InterfaceTexts::text(int number) const
{
    return QString::fromStdString(m_table.text(number));
}

engine::Result<void> InterfaceTexts::load(const std::filesystem::path& directory,
                                          const std::string& file, bool withNumbers)
{
    engine::LanguageTable table = m_table;
    auto loaded = io::loadLanguage(directory, file, table, withNumbers);
    // A missing added file still leaves English loaded: keep what was read.
    if (loaded || table.size() > 1) {
        m_table = std::move(table);
        m_file = file;
        m_withNumbers = withNumbers;
    }
    apply();
    return loaded;
}

void InterfaceTexts::caption(QWidget* widget, int number, bool padded)
{
    m_entries.push_back({widget, number, Entry::Kind::Caption, padded, {}});
}

void InterfaceTexts::caption(QAction* action, int number)
{
    m_entries.push_back({action, number, Entry::Kind::Caption, false, {}});
}

void InterfaceTexts::hint(QWidget* widget, int number)
{
    m_entries.push_back({widget, number, Entry::Kind::Hint, false, {}});
}

void InterfaceTexts::rule(QObject* owner, std::function<void()> apply)
{
    m_entries.push_back({owner, 0, Entry::Kind::Rule, false, std::move(apply)});
}

void InterfaceTexts::apply()
{
    // Controls that were destroyed since they registered are forgotten.
    std::erase_if(m_entries, [](const Entry& e) { return e.target.isNull(); });
    for (const Entry& e : m_entries) {
        if (e.kind == Entry::Kind::Rule) {
            e.rule();
            continue;
        }
        QString text = this->text(e.number);
        if (e.padded)
            text = ' ' + text + ' ';
        QObject* target = e.target.data();
        if (e.kind == Entry::Kind::Hint) {
            if (auto* widget = qobject_cast<QWidget*>(target))
                widget->setToolTip(text);
        } else if (auto* action = qobject_cast<QAction*>(target)) {
            action->setText(text);
        } else if (auto* menu = qobject_cast<QMenu*>(target)) {
            menu->setTitle(text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(target)) {
            button->setText(text);
        } else if (auto* label = qobject_cast<QLabel*>(target)) {
            label->setText(text);
        } else if (auto* box = qobject_cast<QGroupBox*>(target)) {
            box->setTitle(text);
        } else if (auto* widget = qobject_cast<QWidget*>(target)) {
            widget->setWindowTitle(text);
        }
    }
    emit applied();
}

} // namespace vsq::app
