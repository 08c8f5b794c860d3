// The About box ("A propos ... "): the temporary directory and what the program does.
#pragma once

#include <QDialog>

namespace vsq::app {

class InterfaceTexts;

class AboutBox : public QDialog {
    Q_OBJECT
public:
    // With `texts`, the description is that of the loaded language.
    explicit AboutBox(QWidget* parent = nullptr, InterfaceTexts* texts = nullptr);

protected:
    void changeEvent(QEvent* event) override;
};

} // namespace vsq::app
