// The Stabler window: the options of the Stabler diagram beside its drawing (the analyses of
// the "Stiff" column); every change of an option redraws it.
#pragma once

#include "diagram_window.h"

#include "diagrams/stabler/stabler_diagram.h"

#include <QColor>

#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFont;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vsq::app {

struct AppSession;

class StablerWindow : public DiagramWindow {
    Q_OBJECT
public:
    StablerWindow(AppSession& session, InterfaceTexts& texts, QWidget* parent = nullptr);
    ~StablerWindow() override;

    diagrams::StablerDiagram& diagram() { return *m_diagram; }
    void refreshTitle();
    // The data file's title and the table's columns into the panel; the format's drawing size.
    void refreshFromDocument();
    void readOptions();
    // An ion panel (bar order 0 to 9): the left button chooses its fill, the right button its
    // inner text colour. False when cancelled.
    bool chooseIonColour(int ion, bool text);
    bool chooseNamesColour();

    QButtonGroup* formatChoice() const { return m_format; }
    QCheckBox* outsideBox() const { return m_outside; }
    QLineEdit* alkalinityText() const { return m_alkalinityText; }
    QComboBox* alkalinityColumn() const { return m_alkalinityColumn; }
    QComboBox* legendChoice() const { return m_legend; }
    QPushButton* ionPanel(int ion) const { return m_ions[static_cast<size_t>(ion)]; }

protected:
    void drawOn(platform::Canvas& canvas, char mode, int height, int width) override;
    void resetTools() override;
    int exportWidthBase() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildOptions();
    void applyFormat();
    void paintPanels();

    AppSession& m_session;
    std::unique_ptr<diagrams::StablerDiagram> m_diagram;
    QSpinBox* m_pitch = nullptr;
    QButtonGroup* m_format = nullptr;
    QCheckBox* m_title = nullptr;
    QLineEdit* m_titleText = nullptr;
    QSpinBox* m_titleSize = nullptr;
    QCheckBox* m_titleBold = nullptr;
    QButtonGroup* m_placement = nullptr;
    QCheckBox* m_name = nullptr;
    QComboBox* m_legend = nullptr;
    QPushButton* m_namesColour = nullptr;
    QSpinBox* m_nameSize = nullptr;
    std::array<QPushButton*, diagrams::kStablerIonCount> m_ions{};
    QLineEdit* m_alkalinityText = nullptr;
    QComboBox* m_alkalinityColumn = nullptr;
    QCheckBox* m_outside = nullptr;
    QPushButton* m_font = nullptr;
};

} // namespace vsq::app
