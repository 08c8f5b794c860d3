// The message dialog: buttons by letters, captions, answers by click and by key, the exit
// picture, the input field, and the gradient it is painted with.
#include "support/app_test_support.h"

#include "app/texts/interface_texts.h"
#include "app/widgets/gradient_background.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cstdlib>
#include <fstream>

using vsq::app::InterfaceTexts;
using vsq::app::MessageDialog;
using vsq::engine::Answer;

class MessageDialogTest : public QObject {
    Q_OBJECT

private:
    // Asks `question` and, once the dialog is up, runs `act` on it.
    Answer askWith(const MessageDialog::Question& question,
                   const std::function<void(MessageDialog&)>& act)
    {
        MessageDialog dialog(m_texts);
        QTimer::singleShot(0, &dialog, [&] { act(dialog); });
        return dialog.ask(question);
    }

    // The colour of the dialog's gradient band at row `y` of a dialog `height` pixels high.
    static QColor bandAt(int height, int y)
    {
        for (const auto& band :
             vsq::app::gradientBands(height, vsq::app::kDialogTop, vsq::app::kDialogBottom))
            if (y >= band.top && y < band.bottom)
                return band.colour;
        return {};
    }

    // The gradient's first colour along the top edge and its last along the bottom edge.
    static void checkGradientEdges(const QImage& picture)
    {
        QVERIFY(!picture.isNull());
        for (const int x : {picture.width() / 4, picture.width() / 2, picture.width() * 3 / 4}) {
            QCOMPARE(picture.pixelColor(x, 0), QColor(0, 0, 140));
            QCOMPARE(picture.pixelColor(x, picture.height() - 1), QColor(28, 205, 208));
        }
    }

    InterfaceTexts m_texts;
    vsq::test::ProgramDirectory m_directory;

private slots:
    void initTestCase()
    {
        QVERIFY(m_texts.load(m_directory.path(), "Vasquel_lng.fr.txt", false).has_value());
    }

    // Each letter shows its button; the Yes and No captions default to texts 286 and 287.
    void buttonsFollowTheLetters_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("no");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("ok");
        QTest::newRow("O") << "O" << true << false << false << false;
        QTest::newRow("ON") << "ON" << true << true << false << false;
        QTest::newRow("ONE") << "ONE" << true << true << true << false;
        QTest::newRow("K") << "K" << false << false << false << true;
        QTest::newRow("unknown letters ignored") << "XKZ" << false << false << false << true;
    }
    void buttonsFollowTheLetters()
    {
        QFETCH(QString, letters);
        MessageDialog::Question question{QStringLiteral("Titre"), QStringLiteral("Message"),
                                         letters};
        bool shown[4] = {};
        QString yesCaption, noCaption;
        askWith(question, [&](MessageDialog& d) {
            shown[0] = d.yesButton()->isVisible();
            shown[1] = d.noButton()->isVisible();
            shown[2] = d.cancelButton()->isVisible();
            shown[3] = d.okButton()->isVisible();
            yesCaption = d.yesButton()->text();
            noCaption = d.noButton()->text();
            d.reject();
        });
        QFETCH(bool, yes);
        QFETCH(bool, no);
        QFETCH(bool, cancel);
        QFETCH(bool, ok);
        QCOMPARE(shown[0], yes);
        QCOMPARE(shown[1], no);
        QCOMPARE(shown[2], cancel);
        QCOMPARE(shown[3], ok);
        QCOMPARE(yesCaption, QStringLiteral("Oui"));
        QCOMPARE(noCaption, QStringLiteral("Non"));
    }

    // Each button's answer, with all four shown and with only its own.
    void answersByButton_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<int>("button"); // 0 Yes, 1 No, 2 Annuler, 3 OK
        QTest::addColumn<Answer>("answer");
        QTest::newRow("Oui") << "ONEK" << 0 << Answer::Yes;
        QTest::newRow("Non") << "ONEK" << 1 << Answer::No;
        QTest::newRow("Annuler") << "ONEK" << 2 << Answer::Cancel;
        QTest::newRow("OK") << "ONEK" << 3 << Answer::Cancel;
        QTest::newRow("Oui alone") << "O" << 0 << Answer::Yes;
        QTest::newRow("Non beside Oui") << "ON" << 1 << Answer::No;
        QTest::newRow("OK alone") << "K" << 3 << Answer::Cancel;
    }
    void answersByButton()
    {
        QFETCH(QString, letters);
        QFETCH(int, button);
        QFETCH(Answer, answer);
        const MessageDialog::Question question{QStringLiteral("T"), QStringLiteral("M"), letters};
        bool clicked = false;
        const Answer got = askWith(question, [&](MessageDialog& d) {
            QPushButton* buttons[4] = {d.yesButton(), d.noButton(), d.cancelButton(), d.okButton()};
            QPushButton* target = buttons[button];
            // Only a shown button can be clicked by the user.
            clicked = target->isVisible();
            if (clicked)
                target->click();
            else
                d.reject();
        });
        QVERIFY(clicked);
        QCOMPARE(got, answer);
    }

    // The callers' own captions replace "Oui" and "Non".
    void captionsOfYesAndNo()
    {
        MessageDialog::Question question{QStringLiteral("T"), QStringLiteral("M"),
                                         QStringLiteral("ONEK"), QStringLiteral("Remplacer"),
                                         QStringLiteral("Ajouter")};
        QString yes, no;
        askWith(question, [&](MessageDialog& d) {
            yes = d.yesButton()->text();
            no = d.noButton()->text();
            d.reject();
        });
        QCOMPARE(yes, QStringLiteral("Remplacer"));
        QCOMPARE(no, QStringLiteral("Ajouter"));
    }

    // Esc cancels, Enter answers Yes, and any other character cancels when text 9 has no "&".
    void answersByKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Answer>("answer");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << QString() << Answer::Cancel;
        QTest::newRow("Enter") << int(Qt::Key_Return) << QString() << Answer::Yes;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << QString() << Answer::Yes;
        QTest::newRow("a letter") << int(Qt::Key_Q) << QStringLiteral("q") << Answer::Cancel;
    }
    void answersByKey()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(Answer, answer);
        MessageDialog::Question question{QStringLiteral("T"), QStringLiteral("M"),
                                         QStringLiteral("ON")};
        const Answer got = askWith(question, [&](MessageDialog& d) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            QApplication::sendEvent(&d, &press);
        });
        QCOMPARE(got, answer);
    }

    // With a text 9 of "Q&uitter", the letter before the "&" answers Yes in either case.
    void theLetterBeforeTheAmpersandOfText9AnswersYes()
    {
        std::ofstream(m_directory.path() / "Vasquel_lng.qq.txt") << "9 Q&uitter\r\n";
        InterfaceTexts texts;
        QVERIFY(!texts.load(m_directory.path(), "Vasquel_lng.qq.txt", false).has_value() ||
                texts.text(9) == QStringLiteral("Q&uitter"));
        QCOMPARE(texts.text(9), QStringLiteral("Q&uitter"));
        for (const QString& letter : {QStringLiteral("Q"), QStringLiteral("q")}) {
            MessageDialog dialog(texts);
            QTimer::singleShot(0, &dialog, [&] {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, letter);
                QApplication::sendEvent(&dialog, &press);
            });
            QCOMPARE(dialog.ask(MessageDialog::Question(QStringLiteral("T"), QStringLiteral("M"),
                                                        QStringLiteral("ON"))),
                     Answer::Yes);
        }
    }

    // The message "Quitter" (text 9) hides the labels; a message holding it shows the picture
    // with the focus on Yes; any other message is a plain one in cyan.
    void theExitQuestionShowsThePicture()
    {
        bool titleShown = true, pictureShown = false, yesFocused = false, saved = false;
        bool buttonsWhole = false;
        QImage picture;
        askWith(MessageDialog::Question(QStringLiteral("Quitter Vasquels"), m_texts.text(9),
                                        QStringLiteral("ON")),
                [&](MessageDialog& d) {
                    titleShown = d.titleLabel()->isVisible() || d.messageLabel()->isVisible();
                    pictureShown = d.showsPicture();
                    yesFocused = d.focusWidget() == d.yesButton();
                    picture = vsq::test::windowPicture(&d);
                    buttonsWhole =
                        vsq::test::shownWhole(d.yesButton()) && vsq::test::shownWhole(d.noButton());
                    saved = vsq::test::saveScreenshot(&d, QStringLiteral("message_dialog_exit"));
                    d.reject();
                });
        QVERIFY(!titleShown);
        QVERIFY(pictureShown);
        QVERIFY(yesFocused);
        QVERIFY(saved);
        QVERIFY(buttonsWhole);
        checkGradientEdges(picture);
        // The drop of water: its colour (120,220,255) at opacity 220/255 over the band at its
        // centre.
        const QPoint drop(qRound(picture.width() * 0.82), qRound(picture.height() * 0.38));
        const QColor band = bandAt(picture.height(), drop.y());
        const QColor shown = picture.pixelColor(drop);
        const auto blend = [](int over, int under) { return (over * 220 + under * 35) / 255; };
        QVERIFY2(std::abs(shown.red() - blend(120, band.red())) <= 3 &&
                     std::abs(shown.green() - blend(220, band.green())) <= 3 &&
                     std::abs(shown.blue() - blend(255, band.blue())) <= 3,
                 qPrintable(shown.name()));

        bool plainPicture = true;
        QString style;
        QImage plain;
        bool plainButtonsWhole = false;
        askWith(MessageDialog::Question(
                    QStringLiteral("Tableau modifié"),
                    QStringLiteral("\r\rLe tableau a été modifié. Faut-il l'enregistrer ?"),
                    QStringLiteral("ONE"), m_texts.text(100), m_texts.text(101)),
                [&](MessageDialog& d) {
                    plainPicture = d.showsPicture();
                    style = d.messageLabel()->styleSheet();
                    plain = vsq::test::windowPicture(&d);
                    plainButtonsWhole = vsq::test::shownWhole(d.yesButton()) &&
                                        vsq::test::shownWhole(d.noButton()) &&
                                        vsq::test::shownWhole(d.cancelButton());
                    QVERIFY(vsq::test::saveScreenshot(&d, QStringLiteral("message_dialog")));
                    d.reject();
                });
        QVERIFY(!plainPicture);
        QVERIFY(plainButtonsWhole);
        checkGradientEdges(plain);
        // No drop: the band's own colour where the exit picture has it (right of the text).
        const QPoint bare(qRound(plain.width() * 0.82), qRound(plain.height() * 0.38) - 30);
        QCOMPARE(plain.pixelColor(bare), bandAt(plain.height(), bare.y()));
        QVERIFY(style.contains(QStringLiteral("rgb(0,255,255)")));
    }

    // The input field shows only when asked for, and its text stays after the dialog closed.
    void inputFieldKeepsItsText()
    {
        MessageDialog dialog(m_texts);
        MessageDialog::Question question{QStringLiteral("Groupe"), QStringLiteral("Nom ?"),
                                         QStringLiteral("OE")};
        question.withInput = true;
        question.inputCaption = QStringLiteral("Légende");
        question.inputText = QStringLiteral("Forage");
        QTimer::singleShot(0, &dialog, [&] {
            auto* field = dialog.findChild<QLineEdit*>();
            QVERIFY(field && field->isVisible());
            field->setText(QStringLiteral("Source karstique"));
            dialog.yesButton()->click();
        });
        QCOMPARE(dialog.ask(question), Answer::Yes);
        QCOMPARE(dialog.inputText(), QStringLiteral("Source karstique"));

        question.withInput = false;
        bool fieldShown = true;
        QTimer::singleShot(0, &dialog, [&] {
            fieldShown = dialog.findChild<QLineEdit*>()->isVisible();
            dialog.reject();
        });
        dialog.ask(question);
        QVERIFY(!fieldShown);
    }

    // 256 bands from the top colour to the bottom one, rows and channels rounded.
    void gradientBands()
    {
        const QColor top(133, 242, 248), bottom(21, 95, 185);
        const auto bands = vsq::app::gradientBands(100, top, bottom);
        QCOMPARE(bands.size(), size_t(256));
        QCOMPARE(bands.front().top, 0);
        QCOMPARE(bands.back().bottom, 100);
        QCOMPARE(bands.front().colour, top);
        QCOMPARE(bands.back().colour, bottom);
        // Band 128: rows 128*100/256 = 50 to 129*100/256 = 50.39 -> 50; red 133 - 112*128/255
        // = 76.78 -> 77, green 242 - 147*128/255 = 168.21 -> 168, blue 248 - 63*128/255 =
        // 216.38 -> 216.
        QCOMPARE(bands[128].top, 50);
        QCOMPARE(bands[128].bottom, 50);
        QCOMPARE(bands[128].colour, QColor(77, 168, 216));
        // Band 3: rows 3*100/256 = 1.17 -> 1 to 4*100/256 = 1.56 -> 2.
        QCOMPARE(bands[3].top, 1);
        QCOMPARE(bands[3].bottom, 2);
        for (size_t i = 1; i < bands.size(); ++i)
            QCOMPARE(bands[i].top, bands[i - 1].bottom); // no row left out or painted twice
        QVERIFY(vsq::app::gradientBands(0, top, bottom).empty());
    }
};

QTEST_MAIN(MessageDialogTest)
#include "message_dialog_test.moc"
