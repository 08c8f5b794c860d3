// The About box ("A propos ... "): the temporary directory and what the program does.
#pragma once

#include <QDialog>

namespace vsq::app {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
};

} // namespace vsq::app
