// The About box.
#include "about_box.h"

#include "texts/interface_texts.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vsq::app {

// Builds a modal dialog on a green background with three labels stacked above a close button: the
// system temporary directory, the fixed text "version.dll", and the program description. The
// description starts as the French text below; when `texts` is given, it is replaced by texts
// 1199, 1200 and 1201 of the loaded language.
AboutBox::AboutBox(QWidget* parent, InterfaceTexts* texts) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("A propos ... "));
    setModal(true);
    move(300, 50);
    // Without automatic filling, the Window colour set in the palette just below would not be
    // painted behind the labels.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(100, 206, 164));
    setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    // The path is read once, when the box is built; the object name lets the label be found with
    // findChild.
    auto* temporary = new QLabel(QDir::tempPath(), this);
    InterfaceTexts::keepText(temporary);
    temporary->setObjectName(QStringLiteral("temporaryDirectory"));
    layout->addWidget(temporary);
    layout->addWidget(new QLabel(QStringLiteral("version.dll"), this));
    // Three paragraphs, which the language file gives apart (a text holds no line break).
    auto* text = new QLabel(
        QStringLiteral("Vasquels : analyses d'eaux.") + QStringLiteral("\n\n") +
            QStringLiteral(
                "Importation de fichiers de données (.vsq), de tableaux texte et de classeurs ; "
                "contrôle (balance ionique, conductivité), calcul des activités, des indices de "
                "saturation, du système carbonaté, des rapports et des âges ; diagrammes de Piper, "
                "Schoeller-Berkaloff, Stiff, Stabler, XY, Korjinski, Riverside/Wilcox ; échanges "
                "avec PHREEQC et R.") +
            QStringLiteral("\n\n") +
            QStringLiteral("Fichiers du répertoire du programme : ~vasquels.~prm (paramètres), "
                           "~vasquels.~rvr (fichiers récents), ~vasquels.vsq (sauvegarde), "
                           "Vasquel_lng.*.txt (langues), wateq4f.dat (constantes)."),
        this);
    // With wrapping and a 520-pixel minimum width, the long paragraphs wrap instead of stretching
    // the dialog sideways.
    text->setWordWrap(true);
    text->setMinimumWidth(520);
    // A null `texts` keeps the French description.
    if (texts) {
        text->setText(texts->text(1199) + QStringLiteral("\n\n") + texts->text(1200) +
                      QStringLiteral("\n\n") + texts->text(1201));
        InterfaceTexts::keepText(text);
    }
    layout->addWidget(text);
    auto* close = new QPushButton(QStringLiteral("Fermer"), this);
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// Closes the box with reject as soon as another window becomes active. The visibility test means a
// deactivation that arrives after the box is hidden does not reject it a second time.
void AboutBox::changeEvent(QEvent* event)
{
    // The box goes away when it loses the focus.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        reject();
    // The base handler still runs for every change, including the ones that closed the box.
    QDialog::changeEvent(event);
}

} // namespace vsq::app
