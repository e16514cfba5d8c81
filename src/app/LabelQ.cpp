#include "LabelQ.h"

#include "EditQ.h"

TLabelQ::TLabelQ(QWidget* parent) : TLabelQ(QString(), parent) {}

TLabelQ::TLabelQ(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    QFont fonte(QStringLiteral("Arial"), 9);
    fonte.setBold(true);
    setFont(fonte);
    resize(width(), qm::controles::kAltura);
}
