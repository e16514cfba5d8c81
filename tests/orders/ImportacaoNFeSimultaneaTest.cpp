// NF-e imported on several workstations at the same moment: each workstation a `qm-nfe importa`
// process of its own, all started together against one program folder whose Config.INI names
// the database on a Firebird server started here on 127.0.0.1. However their imports interleave,
// each invoice becomes one order, its supplier and each of its new products are created once,
// and every other import of an invoice already imported is refused with the program's message
// rather than reported as a success.

#include "NFeTeste.h"
#include "ServidorFirebird.h"

#include "DataModuleConexao.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using namespace qm::test;

// Two invoices of one issuer the database does not know yet. The first has five lines, the
// fifth the second's product again; the second shares one new product (the paper) with the first.
const QList<DetNFe> kLinhasNota500 = {
    {"P1", "SEM GTIN", "Parafuso 1/4", "UN", "10.0000", "0.55"},
    {"P2", "7891000000014", "Caneta Azul", "CX", "2.0000", "10.00"},
    {"P3", "SEM GTIN", "Papel A4", "PCT", "3.0000", "21.00"},
    {"P4", "SEM GTIN", "Fita Isolante", "UN", "5.0000", "4.20"},
    {"P2", "7891000000014", "Caneta Azul", "CX", "1.0000", "10.00"},
};
const QList<DetNFe> kLinhasNota501 = {
    {"P3", "SEM GTIN", "Papel A4", "PCT", "6.0000", "20.00"},
    {"P9", "SEM GTIN", "Grampeador", "UN", "1.0000", "35.00"},
};

struct Caso {
    const char* nome;
    std::vector<QString> notas;  // the invoice number each workstation imports, in the order they start
    QStringList produtos;        // the products the database holds afterwards
};

void PrintTo(const Caso& caso, std::ostream* os) { *os << caso.nome; }

const Caso kCasos[] = {
    {"UmaNotaEmQuatroEstacoes",
     {"500", "500", "500", "500"},
     {"CANETA AZUL", "FITA ISOLANTE", "PAPEL A4", "PARAFUSO 1/4"}},
    {"DuasNotasComUmProdutoEmComum",
     {"500", "501", "500", "501"},
     {"CANETA AZUL", "FITA ISOLANTE", "GRAMPEADOR", "PAPEL A4", "PARAFUSO 1/4"}},
};

class ImportacaoNFeSimultanea : public ImportacaoNFeTeste, public ::testing::WithParamInterface<Caso> {
protected:
    ~ImportacaoNFeSimultanea() override
    {
        dmConexao()->SQLCHA.close();
        servidor.para();
    }

    // The program folder of the workstations: a Config.INI naming the database on the server,
    // with the server's SYSDBA password, as an installation of several workstations has it.
    void configuraPasta()
    {
        ASSERT_TRUE(servidor.configuraEstacao(pastaPrograma.path(), db.folder()));
    }

    ServidorFirebird servidor;
    QTemporaryDir pastaPrograma;
    QTemporaryDir pastaNotas;
};

TEST_P(ImportacaoNFeSimultanea, CadaNotaViraUmPedidoEUmProdutoPorLinhaDistinta)
{
    const Caso& caso = GetParam();
    const std::map<QString, QList<DetNFe>> linhas = {{"500", kLinhasNota500}, {"501", kLinhasNota501}};
    std::map<QString, QString> arquivos;
    for (const auto& [numero, dets] : linhas)
        arquivos[numero] = gravaArquivo(pastaNotas.path(), numero + ".xml",
                                        notaNFe(dets, QStringLiteral("Distribuidora Simultanea"),
                                                QStringLiteral("11444777000161"), numero));

    db.connection().close();  // the server takes the file over
    QString erro;
    ASSERT_TRUE(servidor.inicia(&erro)) << erro.toStdString();
    configuraPasta();

    const QString programa = QStringLiteral(QM_BIN_DIR "/qm-nfe");
    std::vector<std::unique_ptr<QProcess>> estacoes;
    for (const QString& numero : caso.notas) {
        auto p = std::make_unique<QProcess>();
        p->setChildProcessModifier(ServidorFirebird::morreComOPai);
        p->start(programa, {"importa", arquivos.at(numero), "--estoque", "1", pastaPrograma.path()});
        estacoes.push_back(std::move(p));
    }

    // Per invoice: exactly one workstation imported it, the others were told it already was.
    std::map<QString, int> importadas;
    for (std::size_t i = 0; i < estacoes.size(); ++i) {
        QProcess& p = *estacoes[i];
        const QString numero = caso.notas[i];
        ASSERT_TRUE(p.waitForFinished(120000)) << "estação " << i << " não terminou";
        const QString saida = QString::fromUtf8(p.readAllStandardOutput());
        const QString mensagem = QString::fromUtf8(p.readAllStandardError());
        SCOPED_TRACE(QStringLiteral("estação %1, NF-e %2:\n%3%4").arg(i).arg(numero, saida, mensagem).toStdString());
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
        if (p.exitCode() == 0) {
            ++importadas[numero];
            EXPECT_TRUE(saida.startsWith(QStringLiteral("NF-e importada com sucesso, observações:")));
            EXPECT_TRUE(mensagem.isEmpty());
        } else {
            EXPECT_EQ(p.exitCode(), 1);
            EXPECT_TRUE(saida.isEmpty());
            EXPECT_TRUE(mensagem.startsWith(QStringLiteral("Não foi possível importar a NF-e. Mensagem:A NF-e número %1 "
                                                           "deste fornecedor já foi importada")
                                                .arg(numero)));
        }
    }
    for (const auto& [numero, dets] : linhas) {
        if (std::find(caso.notas.begin(), caso.notas.end(), numero) != caso.notas.end())
            EXPECT_EQ(importadas[numero], 1) << "NF-e " << numero.toStdString();
    }

    db.connection().open({servidor.endereco(db.path()), QStringLiteral("SYSDBA"), ServidorFirebird::senha()});
    EXPECT_EQ(coluna("SELECT cnpj FROM fornecedores"), QStringList{"11.444.777/0001-61"});
    EXPECT_EQ(coluna("SELECT descricao FROM produtos ORDER BY descricao"), caso.produtos);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM estoques_produtos").toInt(), 2 * int(caso.produtos.size()));
    // One order per invoice, with every line of it, each on its own number.
    int itens = 0;
    for (const auto& [numero, quantas] : importadas) {
        SCOPED_TRACE(numero.toStdString());
        const QStringList codigos = coluna("SELECT codigo FROM pedidos WHERE documento = :documento",
                                           {{"documento", numero}});
        ASSERT_EQ(codigos.size(), 1);
        EXPECT_EQ(itensDoPedido(codigos[0].toInt()).size(), linhas.at(numero).size());
        itens += int(linhas.at(numero).size());
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM pedidos").toInt(), int(importadas.size()));
    EXPECT_EQ(db.scalar("SELECT COUNT(DISTINCT codigo) FROM pedidos").toInt(), int(importadas.size()));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM produtos_pedidos").toInt(), itens);
    EXPECT_EQ(int(logs().size()), int(importadas.size()));
}

INSTANTIATE_TEST_SUITE_P(Estacoes, ImportacaoNFeSimultanea, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
