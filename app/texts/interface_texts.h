// The interface texts of the loaded language and the captions that come from them: every
// window registers its controls with their text numbers, and a language change re-captions
// every control still alive.
#pragma once

#include "engine/language_table.h"
#include "engine/result.h"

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

    // Sets every registered caption from the current table.
    void apply();

signals:
    void applied();

private:
    struct Entry {
        QPointer<QObject> target;
        int number = 0;
        enum class Kind { Caption, Hint, Rule } kind = Kind::Caption;
        bool padded = false;
        std::function<void()> rule;
    };
    engine::LanguageTable m_table;
    std::string m_file;
    bool m_withNumbers = false;
    std::vector<Entry> m_entries;
};

} // namespace vsq::app
