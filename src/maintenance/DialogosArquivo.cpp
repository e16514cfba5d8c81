#include "DialogosArquivo.h"

#include <QFileDialog>

DialogosArquivo& dialogosArquivo()
{
    static DialogosArquivo dialogos;
    return dialogos;
}

QString EscolheArquivoParaSalvar(QWidget* pai, const QString& titulo, const QString& filtro, const QString& sugestao)
{
    if (const auto& salvar = dialogosArquivo().salvar)
        return salvar(pai, titulo, filtro, sugestao);
    return QFileDialog::getSaveFileName(pai, titulo, sugestao, filtro);
}

QString EscolheArquivoParaAbrir(QWidget* pai, const QString& titulo, const QString& filtro)
{
    if (const auto& abrir = dialogosArquivo().abrir)
        return abrir(pai, titulo, filtro);
    return QFileDialog::getOpenFileName(pai, titulo, QString(), filtro);
}
