// The message dialog: buttons by letters, captions, answers by click and by key, the exit
// picture, the input field, and the gradient it is painted with.
#include "support/app_test_support.h"

#include "app/texts/interface_texts.h"
#include "app/widgets/gradient_background.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <fstream>

using vsq::app::InterfaceTexts;
using vsq::app::MessageDialog;

class MessageDialogTest : public QObject {
    Q_OBJECT

private:
    // Asks `question` and, once the dialog is up, runs `act` on it.
    char askWith(const MessageDialog::Question& question,
                 const std::function<void(MessageDialog&)>& act)
    {
        MessageDialog dialog(m_texts);
        QTimer::singleShot(0, &dialog, [&] { act(dialog); });
        return dialog.ask(question);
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

    void answersByButton()
    {
        MessageDialog::Question question{QStringLiteral("T"), QStringLiteral("M"),
                                         QStringLiteral("ONEK"), QStringLiteral("Remplacer"),
                                         QStringLiteral("Ajouter")};
        QCOMPARE(askWith(question, [](MessageDialog& d) { d.yesButton()->click(); }), 'O');
        QCOMPARE(askWith(question, [](MessageDialog& d) { d.noButton()->click(); }), 'N');
        QCOMPARE(askWith(question, [](MessageDialog& d) { d.cancelButton()->click(); }), 'E');
        QCOMPARE(askWith(question, [](MessageDialog& d) { d.okButton()->click(); }), 'E');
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
        QTest::addColumn<char>("answer");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << QString() << 'E';
        QTest::newRow("Enter") << int(Qt::Key_Return) << QString() << 'O';
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << QString() << 'O';
        QTest::newRow("a letter") << int(Qt::Key_Q) << QStringLiteral("q") << 'E';
    }
    void answersByKey()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(char, answer);
        MessageDialog::Question question{QStringLiteral("T"), QStringLiteral("M"),
                                         QStringLiteral("ON")};
        const char got = askWith(question, [&](MessageDialog& d) {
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
                     'O');
        }
    }

    // The message "Quitter" (text 9) hides the labels; a message holding it shows the picture
    // with the focus on Yes; any other message is a plain one in cyan.
    void theExitQuestionShowsThePicture()
    {
        bool titleShown = true, pictureShown = false, yesFocused = false;
        askWith(MessageDialog::Question(QStringLiteral("Quitter Vasquels"), m_texts.text(9),
                                        QStringLiteral("ON")),
                [&](MessageDialog& d) {
                    titleShown = d.titleLabel()->isVisible() || d.messageLabel()->isVisible();
                    pictureShown = d.showsPicture();
                    yesFocused = d.focusWidget() == d.yesButton();
                    vsq::test::saveScreenshot(&d, QStringLiteral("message_dialog_exit"));
                    d.reject();
                });
        QVERIFY(!titleShown);
        QVERIFY(pictureShown);
        QVERIFY(yesFocused);

        bool plainPicture = true;
        QString style;
        askWith(MessageDialog::Question(
                    QStringLiteral("Tableau modifié"),
                    QStringLiteral("\r\rLe tableau a été modifié. Faut-il l'enregistrer ?"),
                    QStringLiteral("ONE"), m_texts.text(100), m_texts.text(101)),
                [&](MessageDialog& d) {
                    plainPicture = d.showsPicture();
                    style = d.messageLabel()->styleSheet();
                    QVERIFY(vsq::test::saveScreenshot(&d, QStringLiteral("message_dialog")));
                    d.reject();
                });
        QVERIFY(!plainPicture);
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
        QCOMPARE(dialog.ask(question), 'O');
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
