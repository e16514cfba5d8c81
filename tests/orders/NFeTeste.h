#pragma once

// What the NF-e tests share: the fixture files (tests/fixtures/nfe), invoices written on the spot
// for the odd and hostile cases, the file chooser answered from a queue, two stocks, and a
// snapshot of every table an import writes (so a refusal is seen to write nothing).

#include "DataModulePedidos.h"
#include "MotorRelatorio.h"
#include "TelaTeste.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QQueue>
#include <QStringList>

#include <map>

namespace qm::test {

inline QString fixtureNFe(const QString& nome) { return QStringLiteral(QM_SOURCE_DIR "/tests/fixtures/nfe/") + nome; }

// One det of a written invoice; the parts left empty are left out of the XML.
struct DetNFe {
    QString cProd = QStringLiteral("P1");
    QString cEAN = QStringLiteral("SEM GTIN");
    QString xProd = QStringLiteral("Produto Um");
    QString uCom = QStringLiteral("UN");
    QString qCom = QStringLiteral("1.0000");
    QString vUnCom = QStringLiteral("1.00");
    QString vFrete;
    QString vDesc;
    int nItem = 0;  // 0: its position
};

inline QString xmlDet(const DetNFe& d, int posicao)
{
    QString prod = QStringLiteral("<cProd>%1</cProd><cEAN>%2</cEAN><xProd>%3</xProd><uCom>%4</uCom><qCom>%5</qCom>"
                                  "<vUnCom>%6</vUnCom>")
                       .arg(d.cProd, d.cEAN, d.xProd, d.uCom, d.qCom, d.vUnCom);
    if (!d.vFrete.isEmpty())
        prod += QStringLiteral("<vFrete>%1</vFrete>").arg(d.vFrete);
    if (!d.vDesc.isEmpty())
        prod += QStringLiteral("<vDesc>%1</vDesc>").arg(d.vDesc);
    return QStringLiteral("<det nItem=\"%1\"><prod>%2</prod></det>").arg(d.nItem > 0 ? d.nItem : posicao).arg(prod);
}

// A bare NFe of layout 4.00, number `nNF`, issued by the company `cnpj` named `xNome`.
inline QByteArray notaNFe(const QList<DetNFe>& itens, const QString& xNome = QStringLiteral("Fornecedor de Teste"),
                          const QString& cnpj = QStringLiteral("11444777000161"),
                          const QString& nNF = QStringLiteral("500"))
{
    QString dets;
    for (int i = 0; i < itens.size(); ++i)
        dets += xmlDet(itens[i], i + 1);
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe1\">"
               "<ide><nNF>%1</nNF><dhEmi>2024-03-05T09:00:00-03:00</dhEmi></ide>"
               "<emit><CNPJ>%2</CNPJ><xNome>%3</xNome><enderEmit><xLgr>Rua Um</xLgr><nro>1</nro><xBairro>Centro</xBairro>"
               "<xMun>Campinas</xMun><UF>SP</UF><CEP>13000000</CEP></enderEmit><IE>123</IE></emit>"
               "%4<total><ICMSTot><vNF>0.00</vNF></ICMSTot></total></infNFe></NFe>\n")
        .arg(nNF, cnpj, xNome, dets)
        .toUtf8();
}

inline QString gravaArquivo(const QString& pasta, const QString& nome, const QByteArray& conteudo)
{
    const QString caminho = pasta + u'/' + nome;
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot write " << caminho.toStdString();
    f.write(conteudo);
    return caminho;
}

// The file chooser of the program answered from a queue (empty: the user cancelled).
class ArquivosEscolhidos : public relatorios::ApresentacaoRelatorios {
public:
    ArquivosEscolhidos() { relatorios::setApresentacaoRelatorios(this); }
    ~ArquivosEscolhidos() override { relatorios::setApresentacaoRelatorios(nullptr); }

    void mostra(std::shared_ptr<relatorios::DocumentoRelatorio>) override {}
    QString arquivoParaAbrir(QWidget*, const QString&, const QString& filtro) override
    {
        ++perguntas;
        filtros << filtro;
        return arquivos.isEmpty() ? QString() : arquivos.dequeue();
    }
    QString arquivoParaSalvar(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    bool imprime(QWidget*, const relatorios::DocumentoRelatorio&) override { return false; }
    std::unique_ptr<relatorios::ProgressoRelatorio> progresso(QWidget*, const QString&) override { return nullptr; }

    QQueue<QString> arquivos;
    QStringList filtros;
    int perguntas = 0;
};

class ImportacaoNFeTeste : public TelaTeste {
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        auto& c = db.connection();
        c.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (1, 'ESTOQUE CENTRAL')"));
        c.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (2, 'ALMOXARIFADO B')"));
        c.execute(QStringLiteral("INSERT INTO controle (campo, valor) VALUES ('ID_ESTOQUE', 2)"));
    }

    // A product registered in both stocks, with key and code `id`.
    void produto(int id, const QString& descricao, const QString& codigoBarras = {})
    {
        auto& c = db.connection();
        c.execute(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, codigo_barras, "
                                 "consumivel, aplicacao, validade, ativo_inativo) VALUES (:id, :codigo, :descricao, "
                                 "'UN', :barras, 'S', 'N', 'N', 'A')"),
                  {{"id", id}, {"codigo", QString::number(id).rightJustified(15)}, {"descricao", descricao},
                   {"barras", codigoBarras}});
        for (int estoque : {1, 2})
            c.execute(QStringLiteral("INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto) "
                                     "VALUES (:id, :estoque, :produto)"),
                      {{"id", id * 10 + estoque}, {"estoque", estoque}, {"produto", id}});
    }

    void fornecedor(int id, int codigo, const QString& cnpj, const QString& razao = QStringLiteral("JA CADASTRADO"))
    {
        db.connection().execute(QStringLiteral("INSERT INTO fornecedores (id_fornecedor, codigo, razao, cnpj, "
                                               "ativo_inativo) VALUES (:id, :codigo, :razao, :cnpj, 'A')"),
                                {{"id", id}, {"codigo", codigo}, {"razao", razao}, {"cnpj", cnpj}});
    }

    // How many rows each table an import writes holds, and the highest counters: equal before and
    // after a refused import.
    std::map<QString, int> contagens()
    {
        std::map<QString, int> r;
        for (const char* t : {"fornecedores", "produtos", "estoques_produtos", "pedidos", "produtos_pedidos",
                              "produtos_fornecedores", "log_usuarios"})
            r[QString::fromLatin1(t)] = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))).toInt();
        return r;
    }

    // The items of the order `codigo`: "code|description|unit|barcode|quantity|unit value", in
    // the order they were added.
    QStringList itensDoPedido(int codigo)
    {
        QStringList r;
        qm::Query q(db.connection(), QStringLiteral(
            "SELECT p.codigo, p.descricao, p.unidade, p.codigo_barras, pp.quantidade, pp.valor FROM produtos_pedidos pp "
            "JOIN pedidos pe ON (pe.id_pedido = pp.id_pedido) JOIN produtos p ON (p.id_produto = pp.id_produto) WHERE "
            "pe.codigo = :codigo ORDER BY pp.id_produto_pedido"));
        q.bind(QStringLiteral("codigo"), codigo);
        q.open();
        while (q.next())
            r << QStringList{q.value(0).toString().trimmed(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString(), q.value(4).value<Decimal>().toString(),
                             q.value(5).value<Decimal>().toString()}
                     .join(u'|');
        return r;
    }
};

} // namespace qm::test
