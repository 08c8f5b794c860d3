// The interface texts of the loaded language and the captions that come from them: every
// window registers its controls with their text numbers, and a language change re-captions
// every control still alive.
#pragma once

#include "engine/language_table.h"
#include "engine/result.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QWidget;

namespace vsq::app {

class InterfaceTexts : public QObject {
    Q_OBJECT
public:
    explicit InterfaceTexts(QObject* parent = nullptr);

    // Text n of the loaded table ("ww(n)=?" beyond it).
    QString text(int number) const;
    const engine::LanguageTable& table() const { return m_table; }

    // Loads the language `file` of `directory` (French alone, otherwise English first, then the
    // file) and applies the captions. A missing file leaves the texts as they were and comes
    // back as the error.
    engine::Result<void> load(const std::filesystem::path& directory, const std::string& file,
                              bool withNumbers);
    const std::string& file() const { return m_file; }
    bool withNumbers() const { return m_withNumbers; }

    // Registration. A caption is the text of a button, label, check box, group box, menu,
    // action or, for a window, its title; `padded` puts a space before and after it.
    void caption(QWidget* widget, int number, bool padded = false);
    void caption(QAction* action, int number);
    // A hint: the tool tip of a control.
    void hint(QWidget* widget, int number);
    // A caption that depends on more than a number (the spreadsheet panels): run at each apply.
    void rule(QObject* owner, std::function<void()> apply);

    // Registers every caption, title, menu item and hint under `root` (its child widgets, the
    // actions of its menus) whose built-in French text is a text of the French language file,
    // with that text's number; spaces around the built-in text are kept. Controls registered
    // before keep their number; a control marked with keepText() is left alone (its text is
    // data: a count, a path, a group name). Call it once the window is built, while its
    // captions are still the built-in French ones.
    void captionTree(QWidget* root);
    // Keeps the text of `widget` out of captionTree().
    static void keepText(QWidget* widget);
    // The number of a built-in French text ("&" kept, spaces around ignored), 0 for none.
    int frenchNumber(const QString& text) const;

    // Sets every registered caption from the current table.
    void apply();

signals:
    void applied();

private:
    struct Entry {
        QPointer<QObject> target;
        int number = 0;
        enum class Kind { Caption, Hint, Rule, Item } kind = Kind::Caption;
        QString before; // spaces put before the text
        QString after;  // and after it
        std::function<void()> rule;
        bool trimmed = false; // the text's own spaces dropped before `before` and `after`
        int item = -1;        // Item: the index of the item in its combo box
    };
    bool registered(QObject* target, Entry::Kind kind, int item = -1) const;
    void captionByText(QObject* target, const QString& text, Entry::Kind kind, int item = -1);
    void loadFrenchCatalogue(const std::filesystem::path& directory);

    engine::LanguageTable m_table;
    // The French texts by text: the built-in captions are French, so a control finds its
    // number by its caption.
    QHash<QString, int> m_frenchNumbers;
    std::string m_file;
    bool m_withNumbers = false;
    std::vector<Entry> m_entries;
};

} // namespace vsq::app
