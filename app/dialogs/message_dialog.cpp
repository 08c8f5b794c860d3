// The message dialog.
#include "message_dialog.h"

#include "app/texts/interface_texts.h"
#include "app/widgets/gradient_background.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QScreen>

namespace vsq::app {

namespace {

// The dialog's starting size only; layOut places every control from width() and height(), so a
// resize moves them all.
constexpr int kWidth = 520;  // pixels
constexpr int kHeight = 230; // pixels
// Each button gets this fixed size; layOut uses kButtonWidth to centre the row and multiples of
// kButtonHeight for vertical positions.
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 30;
// resizeEvent halves this into both radii of the rounded rectangle, so 40 gives 20-pixel corners.
constexpr int kCornerEllipse = 40; // the rounded corners' ellipse size

// Buttons start hidden; ask shows only the ones its letters ask for, and layOut lines up only the
// visible ones.
QPushButton* makeButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setStyleSheet(QStringLiteral("QPushButton { background: rgb(28,28,115); color: "
                                         "yellow; border: 1px solid rgb(60,60,160); }"));
    button->setFixedSize(kButtonWidth, kButtonHeight);
    button->hide();
    return button;
}

void setCaption(QPushButton* button, const QString& caption)
{
    button->setText(caption);
    QFont font = button->font();
    // Captions shorter than 8 characters get 11 points and longer ones 9: "OK" is drawn at 11, a
    // 9-character caption at 9.
    font.setPointSize(caption.size() < 8 ? 11 : 9);
    button->setFont(font);
}

} // namespace

MessageDialog::MessageDialog(const InterfaceTexts& texts, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), m_texts(texts),
      m_title(new QLabel(this)), m_message(new QLabel(this)), m_inputCaption(new QLabel(this)),
      m_input(new QLineEdit(this)), m_yes(makeButton(this)), m_no(makeButton(this)),
      m_cancel(makeButton(this)), m_ok(makeButton(this))
{
    setModal(true);
    resize(kWidth, kHeight);
    m_title->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_inputCaption->setStyleSheet(QStringLiteral("color: white;"));
    m_inputCaption->hide();
    m_input->hide();
    m_input->setStyleSheet(QStringLiteral("background: rgb(184,252,240);"));
    // "Annuler" in the language of the texts (the built-in caption when none is loaded).
    const int cancel = texts.frenchNumber(QStringLiteral("Annuler"));
    setCaption(m_cancel, cancel > 0 ? texts.text(cancel) : QStringLiteral("Annuler"));
    setCaption(m_ok, QStringLiteral("OK"));
    connect(m_yes, &QPushButton::clicked, this, [this] { finishWith(engine::Answer::Yes); });
    connect(m_no, &QPushButton::clicked, this, [this] { finishWith(engine::Answer::No); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { finishWith(engine::Answer::Cancel); });
    // OK returns Cancel, the same answer as the Cancel button and Esc.
    connect(m_ok, &QPushButton::clicked, this, [this] { finishWith(engine::Answer::Cancel); });
}

engine::Answer MessageDialog::ask(const Question& question)
{
    // Reset on each call so a dialog closed by any path other than finishWith returns Cancel, not
    // the previous call's answer.
    m_answer = engine::Answer::Cancel;
    m_title->setText(question.title);
    // Messages break their lines with "\r" as often as with "\n".
    QString shown = question.message;
    // "\r\n" is replaced first so the pair becomes a single break; replacing '\r' first would
    // leave "\n\n", a blank line.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    m_message->setText(shown);
    setWindowTitle(question.title);
    // An empty caption falls back to texts 286 and 287.
    setCaption(m_yes, question.yesCaption.isEmpty() ? m_texts.text(286) : question.yesCaption);
    setCaption(m_no, question.noCaption.isEmpty() ? m_texts.text(287) : question.noCaption);
    // Each letter shows one button (O Yes, N No, E Cancel, K OK), in any combination; "ON" shows
    // Yes and No only.
    m_yes->setVisible(question.letters.contains('O'));
    m_no->setVisible(question.letters.contains('N'));
    m_cancel->setVisible(question.letters.contains('E'));
    m_ok->setVisible(question.letters.contains('K'));

    // The exit question (the message is or holds text 9): the picture, the labels as they are.
    const QString quit = m_texts.text(9);
    QString quitPlain = quit;
    quitPlain.remove('&');
    // The exact text 9, '&' included, hides title and message so only the picture shows; the
    // picture appears whenever the message contains text 9 with its '&' removed.
    const bool onlyQuit = question.message == quit;
    m_title->setVisible(!onlyQuit);
    m_message->setVisible(!onlyQuit);
    m_picture = !quitPlain.isEmpty() && question.message.contains(quitPlain);
    m_message->setStyleSheet(m_picture ? QStringLiteral("color: white;")
                                       : QStringLiteral("color: rgb(0,255,255);"));

    m_inputCaption->setVisible(question.withInput);
    m_input->setVisible(question.withInput);
    m_inputCaption->setText(question.inputCaption);
    m_input->setText(question.inputText);
    // Must come after the visibility changes above, because layOut counts only the visible
    // buttons.
    layOut();

    // Centred on the primary screen; without one the dialog keeps its position.
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // Chosen before exec because setVisible applies it once the dialog is shown: Yes under the
    // exit picture, otherwise the input field when there is one, otherwise nothing.
    m_focus = m_picture && m_yes->isVisibleTo(this) ? static_cast<QWidget*>(m_yes)
              : question.withInput                  ? static_cast<QWidget*>(m_input)
                                                    : nullptr;
    // Blocks until finishWith accepts, which stores m_answer first.
    exec();
    return m_answer;
}

QString MessageDialog::inputText() const
{
    return m_input->text();
}

engine::Answer MessageDialog::askOnce(const InterfaceTexts& texts, QWidget* parent,
                                      const Question& question)
{
    // The dialog lives only for this one question and is destroyed once the answer is returned.
    MessageDialog dialog(texts, parent);
    return dialog.ask(question);
}

void MessageDialog::finishWith(engine::Answer answer)
{
    m_answer = answer;
    accept();
}

void MessageDialog::layOut()
{
    m_title->setGeometry(24, 10, width() - 48, 24);
    // The message area stops three button heights above the bottom: at 230 pixels that gives 230 -
    // 38 - 90 = 102 pixels of height.
    m_message->setGeometry(24, 38, width() - 48, height() - 38 - 3 * kButtonHeight);
    m_inputCaption->setGeometry(24, height() - 3 * kButtonHeight - 26, 160, 22);
    m_input->setGeometry(190, height() - 3 * kButtonHeight - 26, width() - 214, 22);
    // The visible buttons side by side, centred, at the height minus twice a button's height.
    int visible = 0;
    for (QPushButton* b : {m_yes, m_no, m_cancel, m_ok})
        visible += b->isVisibleTo(this) ? 1 : 0;
    const int gap = 12;
    // Worked case: two visible buttons at width 520 start at (520 - 220 - 12) / 2 = 144, so they
    // sit at x 144 and 266.
    int x = (width() - visible * kButtonWidth - (visible - 1) * gap) / 2;
    for (QPushButton* b : {m_yes, m_no, m_cancel, m_ok}) {
        if (!b->isVisibleTo(this))
            continue;
        // At the default height the row's top is 230 - 60 = 170.
        b->move(x, height() - 2 * kButtonHeight);
        x += kButtonWidth + gap;
    }
}

void MessageDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintGradient(painter, rect(), kDialogTop, kDialogBottom);
    if (m_picture) {
        // The exit picture: a drop of water over rings on the water.
        painter.setRenderHint(QPainter::Antialiasing);
        // At 82% of the width and 38% of the height: (426.4, 87.4) for 520 by 230.
        const QPointF centre(width() * 0.82, height() * 0.38);
        painter.setPen(QPen(QColor(180, 240, 255, 160), 2));
        // Three ellipses centred 34 pixels below the drop's centre, 22/44/66 pixels wide by
        // 6/12/18 high.
        for (int r = 1; r <= 3; ++r)
            painter.drawEllipse(centre + QPointF(0, 34), 22.0 * r, 6.0 * r);
        QPainterPath drop;
        drop.moveTo(centre + QPointF(0, -40));
        // Two mirrored cubic curves run from the tip, 40 above the centre, down to the bottom
        // point 26 below it.
        drop.cubicTo(centre + QPointF(26, 0), centre + QPointF(22, 26), centre + QPointF(0, 26));
        drop.cubicTo(centre + QPointF(-22, 26), centre + QPointF(-26, 0), centre + QPointF(0, -40));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(120, 220, 255, 220));
        painter.drawPath(drop);
    }
}

void MessageDialog::setVisible(bool visible)
{
    // After the dialog's own choice of a first control.
    QDialog::setVisible(visible);
    // The window is activated before the focus is set, so the chosen control takes keyboard input
    // as soon as the dialog appears.
    if (visible && m_focus) {
        activateWindow();
        m_focus->setFocus(Qt::OtherFocusReason);
    }
}

void MessageDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The rounded corners; a platform without window shapes (the offscreen one of the tests)
    // shows the square window.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
        QPainterPath rounded;
        rounded.addRoundedRect(rect(), kCornerEllipse / 2.0, kCornerEllipse / 2.0);
        // The mask is the rounded path flattened to a polygon, which clips the frameless window to
        // rounded corners.
        setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    }
    // The buttons and fields are re-placed for the new size.
    layOut();
}

void MessageDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        finishWith(engine::Answer::Cancel);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        finishWith(engine::Answer::Yes);
        return;
    default:
        break;
    }
    // While the input field shows, every key except Esc, Return and Enter goes to normal dialog
    // handling, and so do keys that produce no text, such as arrows.
    if (m_input->isVisible() || event->text().isEmpty()) {
        QDialog::keyPressEvent(event);
        return;
    }
    // The letter before the first "&" of text 9 answers Yes; any other character cancels.
    const QString quit = m_texts.text(9);
    // amp > 0 means a '&' at the very start, with no character before it, never answers Yes; the
    // comparison ignores case.
    const qsizetype amp = quit.indexOf('&');
    const bool yes =
        amp > 0 && event->text().compare(quit.mid(amp - 1, 1), Qt::CaseInsensitive) == 0;
    finishWith(yes ? engine::Answer::Yes : engine::Answer::Cancel);
}

void MessageDialog::mousePressEvent(QMouseEvent* event)
{
    // The pointer's offset from the frame's top-left corner is kept so a drag can move the
    // frameless window, which has no title bar.
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void MessageDialog::mouseMoveEvent(QMouseEvent* event)
{
    // The window moves only while a button is held, keeping the offset recorded at the press.
    if (event->buttons() != Qt::NoButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
}

} // namespace vsq::app
