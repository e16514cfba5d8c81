// Spreadsheet import: a CSV file of 100 000 products (code, barcode, description, unit, group,
// subgroup, minimum, consumable flag) into a database with 2 stocks, 10 groups of 10 subgroups
// and 10 000 products already registered, so 90 000 rows are new and 10 000 change a product.
// Embedded database, synchronous writes off (the figures measure work, not the disk); one round
// (the import itself is what a user does once).
//
//   planilha_leitura_100000 <ms> ms   (the file read and split into fields)
//   planilha_plano_100000 <ms> ms     (the preview: the file read, every row checked and planned)
//   planilha_gravacao_100000 <ms> ms  (90 000 products with 2 stock rows each, 10 000 changed,
//                                      committed)
//   planilha_importacao_100000 <ms> ms (plan and writing: what the user waits for in all)
// and the process's CPU time of the plan and of the writing (<name>_cpu), which a loaded machine
// does not inflate as it does the wall time.

#include "Ambiente.h"
#include "DataModuleConexao.h"
#include "Database.h"
#include "DatabaseCreation.h"
#include "ImportacaoPlanilhas.h"
#include "Medidas.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

namespace {

using medidas::gtin;
using medidas::cpuMs;
using medidas::imprime;
using medidas::ms;
using medidas::naTransacao;

constexpr int kLinhas = 100000;
constexpr int kExistentes = 10000;

void povoa(qm::Connection& c)
{
    naTransacao(c, [&] {
        c.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (1, 'ALMOXARIFADO')"));
        c.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (2, 'DEPOSITO')"));
        qm::Query g(c, QStringLiteral("INSERT INTO grupos_produtos (id_grupo_produtos, descricao) VALUES (:id, :d)"));
        qm::Query s(c, QStringLiteral("INSERT INTO subgrupos_produtos (id_subgrupo_produtos, id_grupo_produtos, "
                                      "descricao) VALUES (:id, :g, :d)"));
        for (int i = 1; i <= 10; ++i) {
            g.bind(QStringLiteral("id"), i).bind(QStringLiteral("d"), QStringLiteral("GRUPO %1").arg(i)).exec();
            for (int j = 1; j <= 10; ++j)
                s.bind(QStringLiteral("id"), i * 100 + j)
                    .bind(QStringLiteral("g"), i)
                    .bind(QStringLiteral("d"), QStringLiteral("SUBGRUPO %1").arg(j))
                    .exec();
        }
        qm::Query p(c, QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, consumivel, "
                                      "aplicacao, validade, ativo_inativo) VALUES (:id, :codigo, :d, 'UN', 'S', 'N', "
                                      "'N', 'A')"));
        qm::Query e(c, QStringLiteral("INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto) "
                                      "VALUES (:id, :e, :p)"));
        for (int i = 1; i <= kExistentes; ++i) {
            p.bind(QStringLiteral("id"), i)
                .bind(QStringLiteral("codigo"), QString::number(i).rightJustified(15, u' '))
                .bind(QStringLiteral("d"), QStringLiteral("PRODUTO ANTIGO %1").arg(i))
                .exec();
            for (int est = 1; est <= 2; ++est)
                e.bind(QStringLiteral("id"), i * 2 + est).bind(QStringLiteral("e"), est).bind(QStringLiteral("p"), i).exec();
        }
        c.execute(QStringLiteral("INSERT INTO controle (campo, valor) VALUES ('ID_PRODUTO', %1)").arg(kExistentes));
        c.execute(QStringLiteral("INSERT INTO controle (campo, valor) VALUES ('ID_ESTOQUE_PRODUTO', %1)")
                      .arg(kExistentes * 2 + 2));
    });
}

QByteArray planilha()
{
    QByteArray csv = "Código;Código de Barras;Descrição;Unidade;Grupo;Subgrupo;Estoque Mínimo;Consumível\r\n";
    csv.reserve(kLinhas * 90);
    for (int i = 1; i <= kLinhas; ++i) {
        csv += QStringLiteral("%1;%2;PRODUTO IMPORTADO NÚMERO %1;UN;Grupo %3;Subgrupo %4;%5,5;S\r\n")
                   .arg(i)
                   .arg(gtin(789000000000LL + i))
                   .arg(1 + i % 10)
                   .arg(1 + (i / 10) % 10)
                   .arg(i % 50)
                   .toUtf8();
    }
    return csv;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ambiente().AMB_Login = QStringLiteral("N");
    try {
        QTemporaryDir pasta;
        qm::Connection& c = medidas::abreBancoDeBancada(pasta);
        povoa(c);
        const QString arquivo = pasta.path() + QStringLiteral("/produtos.csv");
        {
            QFile f(arquivo);
            if (!f.open(QIODevice::WriteOnly) || f.write(planilha()) < 0)
                throw std::runtime_error("planilha não gravada");
        }

        const double leitura = ms([&] {
            QFile f(arquivo);
            f.open(QIODevice::ReadOnly);
            if (LePlanilhaCsv(f.readAll()).Registros.size() != size_t(kLinhas))
                throw std::runtime_error("linhas lidas");
        });
        TPlanoPlanilha plano;
        const double cpu0 = cpuMs();
        const double plan = ms([&] { plano = PlanejaImportacaoPlanilha(TTipoPlanilha::Produtos, arquivo); });
        const double cpuPlano = cpuMs() - cpu0;
        if (plano.Conta(TAcaoLinha::Novo) != kLinhas - kExistentes || plano.Conta(TAcaoLinha::Alterado) != kExistentes) {
            std::fprintf(stderr, "plano inesperado: %d novos, %d alterados, %d recusados\n", plano.Conta(TAcaoLinha::Novo),
                         plano.Conta(TAcaoLinha::Alterado), plano.Conta(TAcaoLinha::Recusado));
            return 1;
        }
        std::optional<QString> falha;
        const double cpu1 = cpuMs();
        const double gravacao = ms([&] { falha = ImportaPlanilha(plano); });
        const double cpuGravacao = cpuMs() - cpu1;
        if (falha) {
            std::fprintf(stderr, "%s\n", falha->toUtf8().constData());
            return 1;
        }
        imprime("planilha_leitura_100000", leitura, "ms");
        imprime("planilha_plano_100000", plan, "ms");
        imprime("planilha_plano_100000_cpu", cpuPlano, "ms");
        imprime("planilha_gravacao_100000", gravacao, "ms");
        imprime("planilha_gravacao_100000_cpu", cpuGravacao, "ms");
        imprime("planilha_importacao_100000", plan + gravacao, "ms");
        c.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
