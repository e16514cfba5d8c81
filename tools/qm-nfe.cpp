// qm-nfe mostra ARQUIVO
// qm-nfe importa ARQUIVO --estoque CODIGO [--repete] [PASTA]
//
// The NF-e import without the screen, for support and batch work, built from the same code as
// the import screen (NFe.h, ImportacaoNFe.h).
//
//  mostra   reads the file and prints it, one tab-separated line per record, numbers with "." as
//           the decimal separator; writes nothing:
//             NFE   layout, nNF, emission date dd/mm/yyyy, issuer CNPJ or CPF (digits), issuer
//                   name, number of items
//             ITEM  nItem, cProd, barcode (empty unless a valid GTIN), xProd, uCom, qCom (4
//                   places), vUnCom (4 places), vFrete, vDesc (2 places), the order's unit value
//                   (4 places)
//  importa  imports it into the stock of key CODIGO (id_estoque) as the screen would: supplier,
//           products, the open order, the user-log line, in one transaction. The database is
//           the one of PASTA (default: the program's folder): its Config.INI (PASTA/PATH) when it
//           names one and no marker "single" is there, else its qm.fdb. An invoice this
//           supplier's orders already name (not cancelled) is refused unless --repete is given.
//
// Exit status: 0 done; 1 refused or failed (the screen's Portuguese message on standard error);
// 2 wrong use.

#include "ConfigIni.h"
#include "DataModuleConexao.h"
#include "ImportacaoNFe.h"
#include "Mensagens.h"
#include "ProgramFolder.h"
#include "RotinasCadastro.h"
#include "Seguranca.h"
#include "Terminal.h"
#include "uAtualizacoesDB.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <exception>

namespace {

int usoErrado()
{
    escreve(stderr, QStringLiteral("Uso: qm-nfe mostra ARQUIVO\n"
                                   "     qm-nfe importa ARQUIVO --estoque CODIGO [--repete] [PASTA]\n"
                                   "mostra lista a NF-e do ARQUIVO XML sem gravar nada; importa cria o pedido de "
                                   "compra em aberto no estoque CODIGO, no banco de dados da PASTA (a pasta do "
                                   "programa quando omitida)."));
    return 2;
}

// A text on one field of a tab-separated line.
QString campo(const QString& texto)
{
    QString r = texto;
    for (QChar& c : r) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return r;
}

QString numero(const qm::Decimal& valor, int casas)
{
    return valor.format(casas, false).replace(u',', u'.');
}

int mostra(const QString& arquivo)
{
    const TNFe nota = LeArquivoNFe(arquivo);
    escreve(stdout, QStringList{QStringLiteral("NFE"), campo(nota.Versao), campo(nota.Numero),
                                nota.Emissao.isValid() ? nota.Emissao.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                                nota.Emitente.Documento(), campo(nota.Emitente.Razao), QString::number(nota.Itens.size())}
                        .join(u'\t'));
    for (const TItemNFe& item : nota.Itens) {
        escreve(stdout, QStringList{QStringLiteral("ITEM"), QString::number(item.NumeroItem), campo(item.CodigoProduto),
                                    item.CodigoBarras, campo(item.Descricao), campo(item.Unidade),
                                    numero(item.Quantidade, 4), numero(item.ValorUnitario, 4), numero(item.Frete, 2),
                                    numero(item.Desconto, 2), numero(item.ValorPedido(), 4)}
                            .join(u'\t'));
    }
    return 0;
}

// Opens the database of `pasta` the way the program opens its own folder's.
void conecta(const QString& pasta)
{
    if (!QFileInfo(pasta).isDir())
        throw qm::DbError(QStringLiteral("A pasta %1 não existe.").arg(pasta));
    setProgramFolder(QFileInfo(pasta).absoluteFilePath());
    const bool single = QFileInfo::exists(programFile(QStringLiteral("single")));
    if (!single && existePathDados())
        dmConexao()->ConectaConfigurado(lerPathDados());
    else if (QFileInfo::exists(programFile(QStringLiteral("qm.fdb"))))
        dmConexao()->ConectaSingle();
    else
        throw qm::DbError(QStringLiteral("A pasta %1 não tem o banco de dados qm.fdb nem um Config.INI que diga onde "
                                         "ele está.")
                              .arg(QDir::toNativeSeparators(pasta)));
}

int importa(const QString& arquivo, int idEstoque, bool repete, const QString& pasta)
{
    conecta(pasta);
    RegistraRotinasSeguranca();  // the user-log line
    AplicaAjustesEsquema();

    bool estoqueExiste = false;
    {
        qm::Query q(dmConexao()->SQLCHA, QStringLiteral("SELECT id_estoque FROM estoques WHERE id_estoque = :id"));
        q.bind(QStringLiteral("id"), idEstoque);
        estoqueExiste = q.first();
    }
    if (!estoqueExiste)
        throw qm::DbError(QStringLiteral("O estoque de código %1 não está cadastrado.").arg(idEstoque));

    const TPlanoImportacao plano = PlanejaImportacaoNFe(LeArquivoNFe(arquivo), idEstoque);
    const QString repetida = PerguntaNotaRepetida(plano);
    if (!repetida.isEmpty() && !repete) {
        escreve(stderr, kFalhaImportacaoNFe + repetida + QStringLiteral(" (use --repete para importar de novo)"));
        return 1;
    }
    TImportacaoNFe resultado;
    if (const auto falha = ImportaNFe(plano, resultado)) {
        escreve(stderr, *falha);
        return 1;
    }
    escreve(stdout, MensagemSucessoNFe(resultado));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    MensagensNoTerminal mensagens;
    setMessagePresenter(&mensagens);

    QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usoErrado();
    const QString comando = args.takeFirst();
    const QString arquivo = args.takeFirst();
    try {
        if (comando == QLatin1String("mostra")) {
            if (!args.isEmpty())
                return usoErrado();
            return mostra(arquivo);
        }
        if (comando != QLatin1String("importa"))
            return usoErrado();
        int idEstoque = 0;
        bool temEstoque = false;
        bool repete = false;
        QString pasta;
        while (!args.isEmpty()) {
            const QString a = args.takeFirst();
            if (a == QLatin1String("--estoque") && !args.isEmpty()) {
                idEstoque = args.takeFirst().toInt(&temEstoque);
                if (!temEstoque)
                    return usoErrado();
            } else if (a == QLatin1String("--repete")) {
                repete = true;
            } else if (!a.startsWith(QLatin1String("--")) && pasta.isEmpty()) {
                pasta = a;
            } else {
                return usoErrado();
            }
        }
        if (!temEstoque)
            return usoErrado();
        return importa(arquivo, idEstoque, repete, pasta.isEmpty() ? QCoreApplication::applicationDirPath() : pasta);
    } catch (const std::exception& e) {
        const QString prefixo = comando == QLatin1String("mostra") ? kFalhaLeituraNFe : kFalhaImportacaoNFe;
        escreve(stderr, prefixo + qm::cadastros::MensagemDe(e));
        return 1;
    }
}
