// The About box.
#include "about_box.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vsq::app {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("A propos ... "));
    setModal(true);
    move(300, 50);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(100, 206, 164));
    setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    auto* temporary = new QLabel(QDir::tempPath(), this);
    temporary->setObjectName(QStringLiteral("temporaryDirectory"));
    layout->addWidget(temporary);
    layout->addWidget(new QLabel(QStringLiteral("version.dll"), this));
    auto* text = new QLabel(
        QStringLiteral(
            "Vasquels : analyses d'eaux.\n"
            "Importation de fichiers de données (.vsq), de tableaux texte et de classeurs ;\n"
            "contrôle (balance ionique, conductivité), calcul des activités, des indices de\n"
            "saturation, du système carbonaté, des rapports et des âges ;\n"
            "diagrammes de Piper, Schoeller-Berkaloff, Stiff, Stabler, XY, Korjinski,\n"
            "Riverside/Wilcox ; échanges avec PHREEQC et R.\n\n"
            "Fichiers du répertoire du programme : ~vasquels.~prm (paramètres),\n"
            "~vasquels.~rvr (fichiers récents), ~vasquels.vsq (sauvegarde),\n"
            "Vasquel_lng.*.txt (langues), wateq4f.dat (constantes)."),
        this);
    layout->addWidget(text);
    auto* close = new QPushButton(QStringLiteral("Fermer"), this);
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::changeEvent(QEvent* event)
{
    // The box goes away when it loses the focus.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        reject();
    QDialog::changeEvent(event);
}

} // namespace vsq::app
