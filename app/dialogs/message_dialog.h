// The program's own question window: up to four answers, a borderless rounded window with a
// gradient that can be dragged, and an optional input field.
#pragma once

#include "engine/feedback.h"

#include <QDialog>
#include <QString>

#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vsq::app {

class InterfaceTexts;

class MessageDialog : public QDialog {
    Q_OBJECT
public:
    struct Question {
        Question() = default;
        Question(QString title_, QString message_, QString letters_ = QStringLiteral("O"),
                 QString yes = {}, QString no = {})
            : title(std::move(title_)), message(std::move(message_)), letters(std::move(letters_)),
              noCaption(std::move(no)), yesCaption(std::move(yes))
        {
        }
        QString title;
        QString message;
        QString letters = QStringLiteral("O"); // "O" Oui, "N" Non, "E" Annuler, "K" OK
        QString noCaption;                     // empty: language text 287
        QString yesCaption;                    // empty: language text 286
        bool withInput = false;                // the input field and its caption
        QString inputCaption;
        QString inputText;
    };

    explicit MessageDialog(const InterfaceTexts& texts, QWidget* parent = nullptr);

    // Shows the question modally and returns the answer: Yes, No or Cancel (Annuler, OK, Esc
    // and any other key).
    engine::Answer ask(const Question& question);
    // The input field's text, readable after the dialog has closed.
    QString inputText() const;

    // One question in a dialog of its own.
    static engine::Answer askOnce(const InterfaceTexts& texts, QWidget* parent,
                                  const Question& question);

    // The buttons, for the captions test and the tests that answer.
    QPushButton* yesButton() const { return m_yes; }
    QPushButton* noButton() const { return m_no; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* okButton() const { return m_ok; }
    QLabel* messageLabel() const { return m_message; }
    QLabel* titleLabel() const { return m_title; }
    void setVisible(bool visible) override;
    bool showsPicture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void finishWith(engine::Answer answer);
    void layOut();

    const InterfaceTexts& m_texts;
    QLabel* m_title;
    QLabel* m_message;
    QLabel* m_inputCaption;
    QLineEdit* m_input;
    QPushButton* m_yes;
    QPushButton* m_no;
    QPushButton* m_cancel;
    QPushButton* m_ok;
    engine::Answer m_answer = engine::Answer::Cancel;
    bool m_picture = false;
    QWidget* m_focus = nullptr; // the control that takes the focus when the dialog shows
    QPoint m_dragOffset;
};

} // namespace vsq::app
