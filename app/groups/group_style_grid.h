// The editable group style grid of a diagram window: the ten columns of a style table, its
// "Gr." and "Bord" cells painted in the group colours. A right click on "Gr." or "Bord" chooses
// the group's fill or border colour, a double click on "Affiche", "Penché", "Plein" or "Croix"
// sets or clears the flag, and F9 copies the current cell (or colour) into every row below
// after a question.
#pragma once

#include "engine/text_grid.h"

#include <QColor>
#include <QTableView>

#include <functional>

namespace vsq::engine {
struct Document;
}

namespace vsq::app {

class InterfaceTexts;
class StyleTableModel;

class GroupStyleGrid : public QTableView {
    Q_OBJECT
public:
    // `styles` is the window's style table inside `document`; both outlive the grid.
    GroupStyleGrid(engine::Document& document, engine::TextGrid& styles, InterfaceTexts& texts,
                   QWidget* parent = nullptr);

    // The table or the colours changed behind the grid (a file was read).
    void reload();

    // The commands, as the mouse and the keyboard run them (style rows 1 to 30).
    bool toggleFlag(int row, int column);
    bool chooseColour(int row, bool border);
    // F9 on (row, column): false when the question was answered No or nothing was copied.
    bool copyDown(int row, int column);

    // Replaceable for tests: the colour chooser (an invalid colour cancels) and the F9 question
    // (false: No).
    std::function<QColor(const QColor& initial)> colourChooser;
    std::function<bool(const QString& question)> confirmCopy;

signals:
    // A style cell or a group colour changed.
    void stylesEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    engine::Document& m_document;
    engine::TextGrid& m_styles;
    InterfaceTexts& m_texts;
    StyleTableModel* m_model = nullptr;
};

} // namespace vsq::app
