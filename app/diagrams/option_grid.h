// The controls of a diagram's options panel, each redrawing the diagram when it changes: a
// small builder over a grid layout, so that every window makes its check boxes, size fields,
// number fields, choices and colour buttons alike.
#pragma once

#include "platform/canvas/canvas.h"

#include "engine/computation/option_catalogue.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <string>
#include <initializer_list>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace vsq::app {

class OptionGrid {
public:
    // Controls go into `panel` (which takes a grid layout); `changed` runs after every change.
    // The builder may go once the panel is built: the controls keep their own copy of `changed`.
    OptionGrid(QWidget* panel, std::function<void()> changed);

    QGridLayout* layout() const { return m_layout; }
    // The next free line, and moving to the one after.
    int line() const { return m_line; }
    void nextLine() { ++m_line; }

    QCheckBox* check(const QString& caption, bool on);
    // A whole number, thousandths or pixels, from 0 to `maximum`.
    QSpinBox* size(int value, int maximum = 1000);
    // A decimal number typed with the system separator; read with engine::parseNumber.
    QLineEdit* number(double value, char separator);
    QLineEdit* text(const QString& value);
    // A text the data file keeps (a title): leaving the field writes it into `stored`, marks
    // the document `modified` when it changed, then runs `changed`.
    static QLineEdit* storedText(QWidget* parent, std::string& stored, bool& modified,
                                 std::function<void()> changed);
    QLineEdit* storedText(std::string& stored, bool& modified);
    // One radio button per caption, the first checked, ids 0, 1 ...; on a line of their own.
    QButtonGroup* radios(const QStringList& captions, int checked = 0);
    QComboBox* choice(const QStringList& captions, int current = 0);
    // A flat button painted in `colour`.
    QPushButton* colourButton(platform::Rgb colour);

    // A caption in column 0 and the widgets after it, on one line.
    void addRow(const QString& caption, std::initializer_list<QWidget*> widgets);
    // Widgets on one line from column 0.
    void addRow(std::initializer_list<QWidget*> widgets);

    static void paint(QPushButton* button, platform::Rgb colour);

    // The captions of a choice list, in order.
    template <typename Value, size_t N>
    static QStringList captions(const std::array<engine::OptionChoice<Value>, N>& choices)
    {
        QStringList list;
        for (const auto& choice : choices)
            list << QString::fromUtf8(choice.caption.data(),
                                      static_cast<qsizetype>(choice.caption.size()));
        return list;
    }

private:
    QWidget* m_panel;
    QGridLayout* m_layout;
    std::function<void()> m_changed;
    int m_line = 0;
};

} // namespace vsq::app
