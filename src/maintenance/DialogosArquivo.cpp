#include "DialogosArquivo.h"

#include "Mensagens.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

DialogosArquivo& dialogosArquivo()
{
    static DialogosArquivo dialogos;
    return dialogos;
}

QString EscolheArquivoParaSalvar(QWidget* pai, const QString& titulo, const QString& filtro, const QString& sugestao)
{
    static const QRegularExpression extensaoFiltro(QStringLiteral("\\*\\.(\\w+)"));
    const QString extensao = extensaoFiltro.match(filtro).captured(1);
    QString arquivo;
    if (const auto& salvar = dialogosArquivo().salvar) {
        arquivo = salvar(pai, titulo, filtro, sugestao);
    } else {
        // The dialog adds the extension to a name typed without one before it asks whether an
        // existing file may be replaced.
        QFileDialog dialogo(pai, titulo, sugestao, filtro);
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setDefaultSuffix(extensao);
        if (dialogo.exec() == QDialog::Accepted)
            arquivo = dialogo.selectedFiles().value(0);
    }
    if (arquivo.isEmpty() || extensao.isEmpty() || !QFileInfo(arquivo).suffix().isEmpty())
        return arquivo;
    // A dialog that did not add it (some native ones): the name with its extension is another
    // file, which nobody was asked about yet.
    arquivo += QLatin1Char('.') + extensao;
    if (QFileInfo::exists(arquivo)
        && MensagemConfirmacao(QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?")
                                   .arg(QDir::toNativeSeparators(arquivo)))
               != QMessageBox::Yes)
        return {};
    return arquivo;
}

QString EscolheArquivoParaAbrir(QWidget* pai, const QString& titulo, const QString& filtro)
{
    if (const auto& abrir = dialogosArquivo().abrir)
        return abrir(pai, titulo, filtro);
    return QFileDialog::getOpenFileName(pai, titulo, QString(), filtro);
}
