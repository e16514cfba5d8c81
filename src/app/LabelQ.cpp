/*
 * Builds TLabelQ and the helpers that stack a caption over its field or create an empty status
 * line.
 */
#include "LabelQ.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QVBoxLayout>

#include "EditQ.h"

TLabelQ::TLabelQ(QWidget* parent) : TLabelQ(QString(), parent) {}

TLabelQ::TLabelQ(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    QFont fonte(QStringLiteral("Arial"), 9);
    fonte.setBold(true);
    setFont(fonte);
    // Keeps the current width and sets only the height shared by all controls.
    resize(width(), qm::controles::kAltura);
}

TLabelQ* NovaLinhaStatus(QWidget* parent)
{
    auto* status = new TLabelQ(parent);
    status->setObjectName(QStringLiteral("lbStatus"));
    status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette p = status->palette();
    p.setColor(QPalette::WindowText, Qt::darkGreen);
    status->setPalette(p);
    return status;
}

TLabelQ* ColunaRotulada(QWidget* dono, QHBoxLayout* linha, const QString& caption, QWidget* widget,
                        const QString& nomeLabel)
{
    auto* coluna = new QVBoxLayout;
    // Two pixels between a caption and its field.
    coluna->setSpacing(2);
    auto* rotulo = new TLabelQ(caption, dono);
    if (!nomeLabel.isEmpty())
        rotulo->setObjectName(nomeLabel);
    // The buddy lets a mnemonic in the caption move the focus to the field.
    rotulo->setBuddy(widget);
    coluna->addWidget(rotulo);
    coluna->addWidget(widget);
    linha->addLayout(coluna);
    return rotulo;
}
