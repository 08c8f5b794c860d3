// Interface texts and captions.
#include "interface_texts.h"

#include "io/language/language_file.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace vsq::app {

namespace {

// The dynamic property that keepText() sets and captionTree() reads; a widget carrying it as true
// is skipped whole, its tool tip and window title included.
constexpr const char* kKeepText = "vsqKeepText";

// A text as the catalogue compares it: no-break spaces (how the language files keep a space
// at the end of a text) as spaces, spaces around it removed.
QString comparable(QString text)
{
    // For example a language-file text "Calcul" followed by a no-break space becomes "Calcul", so
    // it matches a built-in caption written with a plain trailing space or with none.
    text.replace(QChar(0xA0), QChar(' '));
    return text.trimmed();
}

// The spaces around `text`, which a caption keeps in every language.
std::pair<QString, QString> surroundingSpaces(const QString& text)
{
    // For "  Calcul " (9 characters) `first` stops at 2 and `last` at 8, giving "  " before and "
    // " after; a text of spaces only puts everything in the first part.
    qsizetype first = 0;
    while (first < text.size() && text[first].isSpace())
        ++first;
    qsizetype last = text.size();
    while (last > first && text[last - 1].isSpace())
        --last;
    return {text.left(first), text.mid(last)};
}

} // namespace

InterfaceTexts::InterfaceTexts(QObject* parent) : QObject(parent) {}

QString InterfaceTexts::text(int number) const
{
    return QString::fromStdString(m_table.text(number));
}

engine::Result<void> InterfaceTexts::load(const std::filesystem::path& directory,
                                          const std::string& file, bool withNumbers)
{
    // The French catalogue is read before the chosen language so that captionTree() can match
    // built-in captions whatever language is loaded.
    loadFrenchCatalogue(directory);
    // Loading into a copy lets a failed load leave m_table unchanged.
    engine::LanguageTable table = m_table;
    auto loaded = io::loadLanguage(directory, file, table, withNumbers);
    // A missing added file still leaves English loaded: keep what was read.
    if (loaded || table.size() > 1) {
        m_table = std::move(table);
        // The file name and the numbers flag are recorded only together with the table they
        // produced.
        m_file = file;
        m_withNumbers = withNumbers;
    }
    // Runs even when the load failed, so the captions are redrawn from the table that was kept.
    apply();
    return loaded;
}

void InterfaceTexts::loadFrenchCatalogue(const std::filesystem::path& directory)
{
    // A non-empty hash means the catalogue was read; a missing or empty French file leaves it
    // empty, so it is tried again at the next load and captionTree() does nothing meanwhile.
    if (!m_frenchNumbers.isEmpty())
        return;
    engine::LanguageTable french;
    if (!io::loadLanguageFile(directory, io::kFrenchLanguageFile, french, false))
        return; // the captions then stay as built
    // The first number of a text wins: a text used in several places has one translation.
    for (int n = french.size() - 1; n >= 1; --n) {
        const QString text = comparable(QString::fromStdString(french.text(n)));
        if (!text.isEmpty())
            m_frenchNumbers.insert(text, n);
    }
}

int InterfaceTexts::frenchNumber(const QString& text) const
{
    // The lookup goes through comparable(), so spaces around the text and no-break spaces do not
    // matter; "&" is compared as it is.
    return m_frenchNumbers.value(comparable(text), 0);
}

void InterfaceTexts::caption(QWidget* widget, int number, bool padded)
{
    // `trimmed` stays false here, so the translation's own spaces are kept and the pad is added
    // around them.
    const QString pad = padded ? QStringLiteral(" ") : QString();
    m_entries.push_back({widget, number, Entry::Kind::Caption, pad, pad, {}});
}

void InterfaceTexts::caption(QAction* action, int number)
{
    m_entries.push_back({action, number, Entry::Kind::Caption, {}, {}, {}});
}

void InterfaceTexts::hint(QWidget* widget, int number)
{
    m_entries.push_back({widget, number, Entry::Kind::Hint, {}, {}, {}});
}

void InterfaceTexts::rule(QObject* owner, std::function<void()> apply)
{
    // A rule has no number; apply() only calls it, and the owner only decides when the entry is
    // dropped.
    m_entries.push_back({owner, 0, Entry::Kind::Rule, {}, {}, std::move(apply)});
}

void InterfaceTexts::keepText(QWidget* widget)
{
    widget->setProperty(kKeepText, true);
}

bool InterfaceTexts::registered(QObject* target, Entry::Kind kind, int item) const
{
    // A rule on the same target also counts, so a control whose caption comes from a rule is never
    // registered again by its text.
    return std::any_of(m_entries.begin(), m_entries.end(), [target, kind, item](const Entry& e) {
        return e.target == target &&
               ((e.kind == kind && e.item == item) || e.kind == Entry::Kind::Rule);
    });
}

void InterfaceTexts::captionByText(QObject* target, const QString& text, Entry::Kind kind,
                                   int item)
{
    if (text.trimmed().isEmpty() || registered(target, kind, item))
        return;
    const int number = frenchNumber(text);
    if (number == 0)
        return;
    auto [before, after] = surroundingSpaces(text);
    // `trimmed` is true: apply() drops the translation's own spaces and puts back the built-in
    // ones, so " Colonnes" stays indented in every language.
    m_entries.push_back({target, number, kind, before, after, {}, true, item});
}

void InterfaceTexts::captionTree(QWidget* root)
{
    if (m_frenchNumbers.isEmpty())
        return;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // The root itself is added so that a window's own title and tool tip are matched too.
    widgets.prepend(root);
    QList<QAction*> actions;
    for (QWidget* widget : widgets) {
        if (widget->property(kKeepText).toBool())
            continue;
        captionByText(widget, widget->toolTip(), Entry::Kind::Hint);
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            captionByText(menu, menu->title(), Entry::Kind::Caption);
            // Menu and menu-bar actions are gathered and matched after every widget; a menu bar
            // contributes nothing but its actions.
            actions += menu->actions();
        } else if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
            actions += bar->actions();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            captionByText(button, button->text(), Entry::Kind::Caption);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            captionByText(label, label->text(), Entry::Kind::Caption);
        } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            captionByText(box, box->title(), Entry::Kind::Caption);
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // Each combo item becomes its own Item entry keyed by its index.
            for (int i = 0; i < combo->count(); ++i)
                captionByText(combo, combo->itemText(i), Entry::Kind::Item, i);
        }
        // A menu is a window as well, but its title was taken above as its caption.
        if (widget->isWindow() && !qobject_cast<QMenu*>(widget)) {
            captionByText(widget, widget->windowTitle(), Entry::Kind::Caption);
        }
    }
    for (QAction* action : actions) {
        // A submenu's action carries the menu's title, which the menu itself registers.
        if (action->isSeparator() || action->menu())
            continue;
        captionByText(action, action->text(), Entry::Kind::Caption);
        // A tool tip equal to the text is passed as empty, which captionByText() ignores, so no
        // separate hint is registered for it.
        captionByText(action, action->toolTip() == action->text() ? QString() : action->toolTip(),
                      Entry::Kind::Hint);
    }
}

void InterfaceTexts::apply()
{
    // Controls that were destroyed since they registered are forgotten.
    std::erase_if(m_entries, [](const Entry& e) { return e.target.isNull(); });
    for (const Entry& e : m_entries) {
        if (e.kind == Entry::Kind::Rule) {
            // Rules run in registration order, mixed with the plain entries.
            e.rule();
            continue;
        }
        const QString own = this->text(e.number);
        // For example number 5 translated as "Help " with `before` " " and `trimmed` set gives "
        // Help".
        const QString text = e.before + (e.trimmed ? comparable(own) : own) + e.after;
        QObject* target = e.target.data();
        if (e.kind == Entry::Kind::Item) {
            // The index is checked because items may have been removed from the combo box since it
            // registered.
            if (auto* combo = qobject_cast<QComboBox*>(target); combo && e.item < combo->count())
                combo->setItemText(e.item, text);
        } else if (e.kind == Entry::Kind::Hint) {
            if (auto* widget = qobject_cast<QWidget*>(target))
                widget->setToolTip(text);
            else if (auto* action = qobject_cast<QAction*>(target))
                action->setToolTip(text);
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
    // Emitted after every entry is set, so listeners see the finished captions.
    emit applied();
}

} // namespace vsq::app
