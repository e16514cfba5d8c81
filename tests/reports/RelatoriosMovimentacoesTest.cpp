// The movement reports, run by their keys on one small journal written by the movement engine
// (entries of two suppliers, exits with and without requester, a transfer, a loan and its
// return, a reversed entry): titles, lines under the title, group headers, every total line and
// the page count as the printed pages show them, and the empty-result messages. The same report
// written by qm-relatorio is compared with the program's own.

#include "CatalogoRelatorios.h"
#include "DataModuleConexao.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "Relatorios.h"
#include "RelatoriosMovimentacoes.h"
#include "RelatoriosTeste.h"
#include "uFuncoes.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace qm::test {
namespace {

// First and last day of the journal's month; periodo() uses them as its defaults.
const QDate kInicio(2024, 2, 1);
const QDate kFim(2024, 2, 29);

// One report run: the key, its choices, whether the page is landscape, texts that must follow one
// another in this order, and texts that must appear nowhere.
struct Caso {
    const char* chave;
    EscolhasRelatorio escolhas;
    bool paisagem;
    QStringList esperado;  // in this order on the pages
    QStringList ausentes;  // nowhere on the pages
};

// gtest looks this up by argument-dependent lookup when it prints a Caso, so a case shows up by
// its key alone.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.chave; }

// Only the two dates are set; every other choice keeps EscolhasRelatorio's default.
EscolhasRelatorio periodo(QDate de = kInicio, QDate ate = kFim)
{
    EscolhasRelatorio e;
    e.dataInicial = de;
    e.dataFinal = ate;
    return e;
}

// `e` is taken by value, so `muda` changes a copy and the caller's choices, such as the shared
// `mes`, stay as they were.
EscolhasRelatorio com(EscolhasRelatorio e, const std::function<void(EscolhasRelatorio&)>& muda)
{
    muda(e);
    return e;
}

// The texts here use a comma as the decimal separator ("2,5" gives R$ 10,00 for 4 litres); the
// parse result is dereferenced, so every text passed must parse.
Decimal d(const char* texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

class RelatoriosMovimentacoesTest : public RelatoriosTeste {
protected:
    // Order matters: the base gives the fresh database, the reports must be registered before
    // catalogoRelatorios().gera can find a key, and the journal is written last, into that
    // database.
    void SetUp() override
    {
        RelatoriosTeste::SetUp();
        RegistraRelatorios();
        diario();
    }

    // Two stocks; MARTELO and FURADEIRA (lent, not consumed) in FERRAMENTAS, DETERGENTE (litres)
    // in LIMPEZA, PARAFUSO in no group; suppliers ACME (10) and BETA (20); JOAO (7), who moved
    // from MANUTENCAO to COMPRAS after his exit, and MARIA (8), in MANUTENCAO.
    void diario()
    {
        // Every SQL step and every call to the movement engine below goes through this one
        // connection.
        Connection& c = dmConexao()->SQLCHA;
        // The reference rows go in as one transaction, committed before any movement is written.
        c.startTransaction();
        // Rows are inserted before the rows that name them: stocks, groups and locals before
        // products, departments and requesters, and requesters before their stock links.
        for (const char* sql : {
                 "UPDATE casas_decimais SET quantidade = 3",  // quantities and their totals with three places
                 "INSERT INTO estoques (id_estoque, nome) VALUES (1, 'CENTRAL')",
                 "INSERT INTO estoques (id_estoque, nome) VALUES (2, 'NORTE')",
                 "INSERT INTO grupos_produtos (id_grupo_produtos, descricao) VALUES (1, 'FERRAMENTAS')",
                 "INSERT INTO grupos_produtos (id_grupo_produtos, descricao) VALUES (2, 'LIMPEZA')",
                 "INSERT INTO fornecedores (id_fornecedor, codigo, razao, ativo_inativo) VALUES (10, 10, 'ACME LTDA', 'A')",
                 "INSERT INTO fornecedores (id_fornecedor, codigo, razao, ativo_inativo) VALUES (20, 20, 'BETA SA', 'A')",
                 "INSERT INTO locais (id_local, nome) VALUES (1, 'OFICINA')",
                 "INSERT INTO locais (id_local, nome) VALUES (2, 'ADMINISTRACAO')",
                 "INSERT INTO departamentos (id_departamento, nome, id_local) VALUES (1, 'MANUTENCAO', 1)",
                 "INSERT INTO departamentos (id_departamento, nome, id_local) VALUES (2, 'COMPRAS', 2)",
                 "INSERT INTO requisitantes (id_requisitante, codigo, nome, id_departamento, ativo_inativo) "
                 "VALUES (7, 7, 'JOAO', 1, 'A')",
                 "INSERT INTO requisitantes (id_requisitante, codigo, nome, id_departamento, ativo_inativo) "
                 "VALUES (8, 8, 'MARIA', 1, 'A')",
                 "INSERT INTO aplicacoes (id_aplicacao, descricao) VALUES (1, 'OBRA')",
                 "INSERT INTO estoques_requisitantes (id_estoque_requisitante, id_requisitante, id_estoque) VALUES (1, 7, 1)",
                 "INSERT INTO estoques_requisitantes (id_estoque_requisitante, id_requisitante, id_estoque) VALUES (2, 8, 1)",
             })
            c.execute(QString::fromUtf8(sql));
        // `grupo` is spliced into the SQL unquoted, so the text "NULL" leaves PARAFUSO without a
        // group; `consumivel` "N" marks FURADEIRA as the one not consumed.
        const struct {
            int id;
            const char* codigo;
            const char* descricao;
            const char* unidade;
            const char* grupo;
            const char* consumivel;
        } produtos[] = {
            {1, "1", "MARTELO", "UN", "1", "S"},
            {2, "2", "DETERGENTE", "L", "2", "S"},
            {3, "3", "PARAFUSO", "CX", "NULL", "S"},
            {4, "4", "FURADEIRA", "UN", "1", "N"},
        };
        // Numbers each product-in-stock row: product 1 gets ids 1 (CENTRAL) and 2 (NORTE), product
        // 2 gets 3 and 4, and so on up to 8.
        int estoqueProduto = 0;
        for (const auto& p : produtos) {
            // arg(p.id) fills %1 first; the next arg call, given five strings, fills %2 to %6 in
            // one pass, so a product text that holds "%" is not read again as a marker.
            c.execute(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, id_grupo_produtos, "
                                     "quantidade, custo_medio, consumivel, aplicacao, validade, ativo_inativo) "
                                     "VALUES (%1, '%2', '%3', '%4', %5, 0, 0, '%6', 'N', 'N', 'A')")
                          .arg(p.id)
                          .arg(FormataCodigoProduto(QString::fromLatin1(p.codigo)), QString::fromLatin1(p.descricao),
                               QString::fromLatin1(p.unidade), QString::fromLatin1(p.grupo),
                               QString::fromLatin1(p.consumivel)));
            // Each product starts at zero quantity and zero cost in both stocks, so stock levels
            // and average costs come only from the movements below.
            for (int estoque : {1, 2})
                c.execute(QStringLiteral("INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, "
                                         "quantidade, custo_medio, estoque_minimo, estoque_maximo, localizacao) "
                                         "VALUES (%1, %2, %3, 0, 0, 0, 0, '')")
                              .arg(++estoqueProduto)
                              .arg(estoque)
                              .arg(p.id));
        }
        // The reference rows must be committed before the engine, which writes through the same
        // connection in its own steps.
        c.commit();

        // Entries and exits go through the engine rather than plain INSERTs, so the journal rows,
        // stock quantities and loan records are the ones the program itself writes.
        auto& motor = *dmMovimentacoesEstoques();
        // A supplier of 0 stands for none (the transfer's entry); `transferencia` defaults to "N",
        // an ordinary entry.
        auto entrada = [&](int dia, int estoque, int produto, const char* qtd, const char* unitario, const char* doc,
                           int fornecedor, const char* transferencia = "N") {
            TVOEntrada e;
            e.IdEstoque = estoque;
            e.IdProduto = produto;
            e.Quantidade = d(qtd);
            e.ValorUnitario = d(unitario);
            e.Data = QDate(2024, 2, dia);
            e.Documento = QString::fromLatin1(doc);
            e.IdFornecedor = fornecedor;
            e.Modulo = QStringLiteral("ENT");
            e.Transferencia = QString::fromLatin1(transferencia);
            motor.Entrada(e);
        };
        // Requester and application 0 mean none; every exit carries the return date 20/02 and
        // GeraMovimentacao "S", and only the loan sets `emprestimo` to "S".
        auto saida = [&](int dia, int estoque, int produto, const char* qtd, const char* unitario, const char* doc,
                         int requisitante, int aplicacao, const char* transferencia = "N", const char* emprestimo = "N") {
            TVOSaida s;
            s.IdEstoque = estoque;
            s.IdProduto = produto;
            s.Quantidade = d(qtd);
            s.ValorUnitario = d(unitario);
            s.Data = QDate(2024, 2, dia);
            s.Documento = QString::fromLatin1(doc);
            s.IdRequisitante = requisitante;
            s.IdAplicacao = aplicacao;
            s.Modulo = QStringLiteral("SAI");
            s.Transferencia = QString::fromLatin1(transferencia);
            s.DevolucaoEmprestimo = QString::fromLatin1(emprestimo);
            s.DataDevolucao = QDate(2024, 2, 20);
            s.GeraMovimentacao = QStringLiteral("S");
            s.Baixado = QStringLiteral("N");
            motor.Saida(s);
        };
        // Each step runs in its own committed transaction, so a later step can read what an
        // earlier one wrote: step two looks up the loan that step one made.
        auto passo = [&](const std::function<void()>& f) {
            c.startTransaction();
            f();
            c.commit();
        };
        // Day by day: three supplier entries on the 1st and 2nd, FURADEIRA on the 3rd, then the
        // exits, a transfer on the 7th, the loan on the 8th and the entry that step three
        // reverses.
        passo([&] {
            entrada(1, 1, 1, "10", "5", "NF100", 10);    // R$ 50,00
            entrada(1, 1, 2, "4", "2,5", "NF100", 10);   // R$ 10,00: the same document, litres
            entrada(2, 2, 3, "3", "7", "NF100", 20);     // R$ 21,00: another supplier's NF100
            entrada(3, 1, 4, "2", "100", "NF200", 10);   // R$ 200,00
            saida(5, 1, 1, "2", "5", "REQ1", 7, 1);      // R$ 10,00 to JOAO, application OBRA
            saida(6, 1, 2, "1", "2,5", "AVULSA", 0, 0);  // R$ 2,50 without requester
            // A transfer is two movements with the same document, 3 units at 5: an exit from
            // CENTRAL here and an entry into NORTE on the next line, both marked "S".
            saida(7, 1, 1, "3", "5", "TRANSF", 0, 0, "S");   // transfer CENTRAL -> NORTE, R$ 15,00
            entrada(7, 2, 1, "3", "5", "TRANSF", 0, "S");
            saida(8, 1, 4, "1", "100", "EMP", 8, 0, "N", "S");  // R$ 100,00 lent to MARIA
            entrada(9, 1, 1, "1", "5", "ERRO", 20);      // reversed below
        });
        passo([&] {
            // The loan of FURADEIRA is the only exit with `emprestimo` "S", so its record is
            // expected to be the first row here.
            Query q(c, QStringLiteral("SELECT id_mov_nao_consumivel FROM movimentacoes_nao_consumiveis"));
            // An ASSERT inside this lambda returns only from the lambda: on failure the return is
            // skipped, yet passo still commits and SetUp goes on.
            ASSERT_TRUE(q.first());
            const int emprestimo = q.value(0).toInt();
            q.close();
            // The one lent unit comes back on the 10th; the return adds an entry of R$ 0,00, which
            // is why entry totals include "+ 0".
            motor.Devolucao(emprestimo, d("1"), QDate(2024, 2, 10));  // back into CENTRAL, without value
        });
        passo([&] {
            // The entry with document ERRO is found by that document, since no other movement uses
            // it.
            Query q(c, QStringLiteral("SELECT id_movimentacao_estoque FROM movimentacoes_estoques WHERE documento = 'ERRO'"));
            ASSERT_TRUE(q.first());
            const int errada = q.value(0).toInt();
            q.close();
            // After this reversal "ERRO" must appear in no report, which several cases check
            // through `ausentes`.
            motor.Excluir(errada);
        });
        // Done after the exits, so JOAO's exit of the 5th was written while he was in MANUTENCAO;
        // the department reports then list his R$ 10,00 under COMPRAS, the department he has now.
        passo([&] { c.execute(QStringLiteral("UPDATE requisitantes SET id_departamento = 2 WHERE id_requisitante = 7")); });
    }

    // Runs one key, records a failure for a missing key, a message box or nothing shown, and hands
    // back the last document shown; the list is cleared so the next call sees only its own
    // document.
    std::shared_ptr<relatorios::DocumentoRelatorio> documento(const char* chave, const EscolhasRelatorio& e)
    {
        EXPECT_TRUE(catalogoRelatorios().gera(QString::fromLatin1(chave), e)) << "not registered";
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(QLatin1Char('|')).toStdString();
        if (apresentacao.mostrados.empty()) {
            ADD_FAILURE() << "nothing shown";
            // After the failure is recorded the caller gets null and skips its checks on the page.
            return nullptr;
        }
        auto doc = apresentacao.mostrados.back();
        apresentacao.mostrados.clear();
        return doc;
    }
};

// Entries of the month: 50 + 10 + 21 + 200 (suppliers) + 0 (a loan's return carries no value) =
// 281, and the transfer's 15 into NORTE; exits: 10 + 2,50 + 100 (the loan) = 112,50, and the transfer's 15 out
// of CENTRAL. The reversed entry is nowhere.
TEST_F(RelatoriosMovimentacoesTest, ReportShapesOnTheJournal)
{
    // The whole of February 2024 (kInicio to kFim, a leap year so the 29th), with every filter
    // left at its default; each case below copies it through com() instead of changing it.
    const EscolhasRelatorio mes = periodo();
    // Per-stock sums traced from diario(): CENTRAL takes in 50 + 10 + 200 + 0 (the loan's return)
    // = 260 and sends out 10 + 2,50 + 15 (transfer) + 100 = 127,50; NORTE takes in 21 + 15
    // (transfer) = 36. FERRAMENTAS (MARTELO, FURADEIRA) takes in 50 + 200 = 250 and sends out 10 +
    // 100 = 110. MARTELO's summarized entries are 10 + 3 = 13 units at 5 = R$ 65,00. The "desse
    // Fornecedor" total of 0,00 under the empty supplier holds the transfer entry and the return,
    // both without a supplier.
    const Caso casos[] = {
        {"MovEstoqueGeralI", mes, true,
         {"Relatório de Movimentações de Estoques", "Período:01/02/2024 a 29/02/2024",
          "Cód.Produto Descrição do Produto Unid. Data Oper. Documento Quantidade Valor Total",
          "1 MARTELO UN 01/02/2024 Entr. NF100 10,000 R$ 50,00", "1 MARTELO UN 07/02/2024 Saída TRANSF 3,000 R$ 15,00",
          "1 MARTELO UN 07/02/2024 Entr. TRANSF 3,000 R$ 15,00", "Valor Total de Entradas:R$ 281,00",
          "Valor Total de Saídas:R$ 112,50", "Transferências: R$ 15,00", "Página: 1 de 1"},
         {"ERRO", "Lote"}},
        {"MovEstoqueGeralII", mes, true, {"Oper. Documento Lote Validade Quantidade"}, {}},
        {"MovEstoqueSI", mes, true,
         {"Movimentações de Estoque(Somente Saídas)", "Valor Total de Saídas:R$ 112,50", "Transferências: R$ 15,00"},
         {"NF100", "Oper."}},
        {"MovEstoqueSII", mes, true, {"Documento Requisitante Quantidade", "7 / JOAO", "Valor Total de Saídas nos Estoques: R$ 112,50"}, {}},
        // A period without a transfer has no transfer line.
        {"MovEstoqueEIII", periodo(kInicio, QDate(2024, 2, 3)), true,
         {"Relatório de Movimentações de Estoques(Somente Entradas)", "Fornecedor Lote Validade",
          "10 / ACME LTDA", "Valor Total de Entradas nos Estoques: R$ 281,00"},
         {"Transferências"}},
        {"MovEstoqueResumidoDataI", mes, false,
         {"Resumo de Movimentações de Estoques", "DETERGENTE L Entr. 4,000 R$ 10,00", "MARTELO UN Entr. 13,000 R$ 65,00",
          "Valor Total de Entradas nos Estoques: R$ 281,00", "Valor Total de Saídas nos Estoques: R$ 112,50",
          "Transferências: R$ 15,00"},
         {}},
        {"MovEstoqueResumidoDataSI", mes, false,
         {"Resumo de Movimentações de Estoques(Somente Saídas)", "MARTELO UN 5,000 R$ 25,00",
          "Valor Total de Saídas nos Estoques: R$ 112,50", "Transferências: R$ 15,00"},
         {"Entr."}},
        // By stock: each stock's totals keep its half of the transfer; the report's do not.
        {"MovEstoqueEstoquesI", mes, true,
         {"Estoque: CENTRAL", "Valor Total de Entradas nesse Estoque: R$ 260,00",
          "Valor Total de Saídas nesse Estoque: R$ 127,50", "Estoque: NORTE",
          "Valor Total de Entradas nesse Estoque: R$ 36,00", "Valor Total de Saídas nesse Estoque: R$ 0,00",
          "Valor Total de Entradas: R$ 281,00", "Valor Total de Saídas: R$ 112,50", "Transferências: R$ 15,00"},
         {}},
        {"MovEstoqueUmEstoqueI", com(mes, [](auto& e) { e.idEstoque = 1; }), true,
         {"Relatório de Movimentações de um Estoque", "Período:01/02/2024 a 29/02/2024", "Estoque: CENTRAL",
          "Valor Total de Entradas: R$ 260,00", "Valor Total de Saídas: R$ 127,50"},
         {"NORTE", "Transferências"}},
        {"MovEstoqueUmEstoqueEI", com(mes, [](auto& e) { e.idEstoque = 2; }), true,
         {"Movimentações de um Estoque(Somente Entradas)", "Estoque: NORTE", "Valor Total de Entradas:R$ 36,00"},
         {"Transferências"}},
        // By product group: a product without a group is listed under an empty name.
        {"MovEstoqueGruposI", mes, true,
         {"Grupo de Produtos:\n", "PARAFUSO", "Grupo de Produtos: FERRAMENTAS",
          "Valor Total de Entradas nesse Grupo de Produtos: R$ 250,00",
          "Valor Total de Saídas nesse Grupo de Produtos: R$ 110,00", "Transferências: R$ 15,00",
          "Grupo de Produtos: LIMPEZA", "Valor Total de Entradas nesse Grupo de Produtos: R$ 10,00",
          "Valor Total de Entradas: R$ 281,00"},
         {}},
        {"MovEstoqueUmGrupoSIII", com(mes, [](auto& e) { e.idGrupo = 2; }), true,
         {"Relatório de Movimentações de Estoque de Um Grupo de Produtos(Somente Saídas)", "Grupo de Produtos: LIMPEZA",
          "AVULSA", "Valor Total de Saídas dos Estoques: R$ 2,50"},
         {"MARTELO"}},
        {"MovEstoqueAplicacoesI", mes, true,
         {"Relatório de Movimentações de Estoques por Aplicações", "Aplicação:\n", "Aplicação: OBRA",
          "Valor Total de Saídas com essa Aplicação: R$ 10,00", "Valor Total de Saídas: R$ 112,50"},
         {}},
        {"MovEstoqueUmaAplicacaoI", com(mes, [](auto& e) { e.idAplicacao = 1; }), true,
         {"Relatório de Movimentações de Estoques de uma Aplicação", "Aplicação: OBRA",
          "Valor Total de Saídas com essa Aplicação: R$ 10,00"},
         {"Transferências"}},
        {"MovEstoqueFornecedoresII", mes, true,
         {"Relatório de Movimentações de Estoques(Somente Entradas)", "Fornecedor:\n",
          "Valor Total de Entradas desse Fornecedor: R$ 0,00", "Transferências: R$ 15,00", "Fornecedor: 10 / ACME LTDA",
          "Valor Total de Entradas desse Fornecedor: R$ 260,00", "Fornecedor: 20 / BETA SA",
          "Valor Total de Entradas desse Fornecedor: R$ 21,00", "Valor Total de Entradas: R$ 281,00",
          "Transferências: R$ 15,00"},
         {}},
        {"MovEstoqueUmEstoqueUmFornecedorI", com(mes, [](auto& e) { e.idEstoque = 1; e.idFornecedor = 10; }), true,
         {"Relatório de Movimentações de um Estoque e de um Fornecedor(Somente Entradas)", "Estoque: CENTRAL",
          "Fornecedor: 10 / ACME LTDA", "Valor Total de Entradas: R$ 260,00"},
         {"BETA"}},
        // By requester: an exit without one is under an empty requester.
        {"MovEstoqueRequisitantesIII", mes, true,
         {"Requisitante:\n", "AVULSA", "Valor Total de Saídas desse Requisitante: R$ 2,50", "Transferências: R$ 15,00",
          "Requisitante: 7 / JOAO", "OBRA", "Valor Total de Saídas desse Requisitante: R$ 10,00",
          "Requisitante: 8 / MARIA", "Valor Total de Saídas desse Requisitante: R$ 100,00",
          "Valor Total de Saídas: R$ 112,50", "Transferências: R$ 15,00"},
         {}},
        {"MovEstoqueUmRequisitanteII", com(mes, [](auto& e) { e.idRequisitante = 7; }), true,
         {"Relatório de Movimentações de Estoques de um Requisitante(Somente Saídas)", "Requisitante: 7 / JOAO",
          "Valor Total de Saídas de um Requisitante: R$ 10,00"},
         {"MARIA"}},
        // By department: the requester's department of today; no requester, no department.
        {"MovEstoqueDepartamentosI", mes, true,
         {"Local: - Departamento:\n", "AVULSA", "Local: ADMINISTRACAO - Departamento: COMPRAS", "7 / JOAO",
          "Valor Total de Saídas desse Departamento: R$ 10,00", "Local: OFICINA - Departamento: MANUTENCAO", "8 / MARIA",
          "Valor Total de Saídas desse Departamento: R$ 100,00", "Valor Total de Saídas: R$ 112,50"},
         {}},
        {"MovEstoqueUmDepartamentoI", com(mes, [](auto& e) { e.idDepartamento = 1; }), true,
         {"Local: OFICINA - Departamento: MANUTENCAO", "8 / MARIA", "Valor Total de Saídas desse Departamento: R$ 100,00"},
         {"JOAO"}},
        {"MovEstoqueUmEstoqueDepartamentosI", com(mes, [](auto& e) { e.idEstoque = 1; }), true,
         {"Relatório de Movimentações de um Estoque(Somente Saídas)", "Estoque:CENTRAL",
          "Valor Total de Saídas: R$ 127,50"},
         {"Transferências"}},
        // One product: quantity totals in the quantity format.
        {"MovEstoqueUmProdutoI", com(mes, [](auto& e) { e.idProduto = 1; }), false,
         {"Relatório de Movimentações de Estoques de um Produto", "Produto:1/MARTELO",
          "Data Estoque Operação Documento Quantidade Valor Total", "01/02/2024 CENTRAL Entrada NF100 10,000 R$ 50,00",
          "Quantidade Total de Entradas: 10,000", "Valor Total de Entradas: R$ 50,00", "Quantidade Total de Saídas: 2,000",
          "Valor Total de Saídas: R$ 10,00", "Transferências: R$ 15,00"},
         {"ERRO"}},
        {"MovEstoqueUmProdutoEstoquesI", com(mes, [](auto& e) { e.idProduto = 1; }), false,
         {"Estoque: CENTRAL", "Quantidade Total de Entradas nesse Estoque: 10,000",
          "Valor Total de Entradas nesse Estoque: R$ 50,00", "Quantidade Total de Saídas nesse Estoque: 5,000",
          "Valor Total de Saídas nesse Estoque: R$ 25,00", "Estoque: NORTE",
          "Quantidade Total de Entradas nesse Estoque: 3,000", "Quantidade Total de Saídas nesse Estoque: 0,000",
          "Quantidade Total de Entradas: 10,000", "Valor Total de Entradas desse Produto: R$ 50,00"},
         {}},
        {"MovEstoqueUmProdutoUmEstoqueSaidasI", com(mes, [](auto& e) { e.idProduto = 1; e.idEstoque = 1; }), false,
         {"Relatório de Movimentações de um Estoque e de um Produto(Somente Saídas)", "Produto:1/MARTELO", "Estoque: CENTRAL",
          "Data Estoque Requisitante Documento", "7 /JOAO", "Quantidade Total de Saídas: 5,000",
          "Valor Total de Saídas: R$ 25,00"},
         {"Transferências"}},
        // One supplier's document, whatever its dates; another supplier's NF100 is not in it, and
        // its two units leave the quantity total out.
        {"MovEstoqueDocumentoEI", com({}, [](auto& e) { e.idFornecedor = 10; e.documento = QStringLiteral("NF100"); }), false,
         {"Relatório de Movimentações de Estoques de um Documento", "Fornecedor:10/ACME LTDA", "Documento:NF100",
          "Data: 01/02/2024", "2 DETERGENTE L 4,000 R$ 10,00", "1 MARTELO UN 10,000 R$ 50,00",
          "Valor Total de Entradas: R$ 60,00"},
         {"PARAFUSO", "Quantidade Total", "Período"}},
        {"MovEstoqueDocumentoEI", com({}, [](auto& e) { e.idFornecedor = 10; e.documento = QStringLiteral("NF200"); }), false,
         {"Data: 03/02/2024", "Valor Total de Entradas: R$ 200,00", "Quantidade Total de Entradas: 2,000"}, {}},
    };
    // Each case runs on the same journal; reports only read it, so the cases do not depend on one
    // another.
    for (const Caso& caso : casos) {
        // Tags every failure below with the case's key.
        SCOPED_TRACE(caso.chave);
        const auto doc = documento(caso.chave, caso.escolhas);
        // documento() has already recorded why there is no document.
        if (!doc)
            continue;
        EXPECT_EQ(doc->paisagem(), caso.paisagem);
        // Compared line by line with blanks squeezed, so column layout does not matter, but line
        // breaks do: "Grupo de Produtos:\n" is a header with an empty name.
        const QString texto = Simplifica(TextoPdf(*doc));
        // NaOrdem searches each text after the end of the previous match, so repeated lines such
        // as the two "Transferências: R$ 15,00" of a grouped report must both be present.
        EXPECT_TRUE(NaOrdem(texto, caso.esperado));
        for (const QString& a : caso.ausentes)
            EXPECT_FALSE(texto.contains(a)) << a.toStdString() << " in:\n" << texto.toStdString();
        // Every report of this small journal fits on one page.
        EXPECT_TRUE(texto.contains(QStringLiteral("Página: 1 de 1")));
    }
}

// Every key of the family runs on the journal: it shows its report or its empty-result message,
// never a database error.
TEST_F(RelatoriosMovimentacoesTest, EveryKeyRuns)
{
    // The family serves exactly the keys of the menu's "Movimentações de Estoque" entries.
    QStringList doMenu, daFamilia;
    // Keys are collected from every entry of the menu group mRelMovimentacaoEstoque;
    // ChavesDaEntrada gives the keys of one entry.
    for (const EntradaRelatorio& entrada : catalogoMenuRelatorios())
        if (entrada.grupo == QLatin1String("mRelMovimentacaoEstoque"))
            doMenu << ChavesDaEntrada(entrada);
    for (const auto& v : relatorios::VariantesMovimentacoes())
        daFamilia << QString::fromLatin1(v.chave);
    // Both lists are sorted, so the comparison ignores order but still needs the same keys with
    // the same number of repeats.
    doMenu.sort();
    daFamilia.sort();
    EXPECT_EQ(daFamilia, doMenu);
    // ASSERT stops the test here, so the loop below never runs over a family of another size.
    ASSERT_EQ(daFamilia.size(), 88);
    // One set of choices fills every filter with rows of diario(): stock CENTRAL (1), FERRAMENTAS
    // (1), OBRA (1), ACME (10), JOAO (7), local ADMINISTRACAO (2), department COMPRAS (2), MARTELO
    // (1) and document NF100.
    EscolhasRelatorio e = periodo();
    e.idEstoque = 1;
    e.idGrupo = 1;
    e.idAplicacao = 1;
    e.idFornecedor = 10;
    e.idRequisitante = 7;
    e.idLocal = 2;
    e.idDepartamento = 2;
    e.idProduto = 1;
    e.documento = QStringLiteral("NF100");
    for (const auto& v : relatorios::VariantesMovimentacoes()) {
        SCOPED_TRACE(v.chave);
        // Cleared for each key, so the messages and documents checked next belong to that key
        // alone.
        mensagens.clear();
        apresentacao.mostrados.clear();
        ASSERT_TRUE(catalogoRelatorios().gera(QString::fromLatin1(v.chave), e));
        // Nothing shown means the empty result: exactly one box, with the text the variant
        // declares in `vazio`.
        if (apresentacao.mostrados.empty()) {
            ASSERT_EQ(mensagens.texts().size(), 1);
            EXPECT_EQ(mensagens.texts().front(), QString::fromUtf8(v.vazio));
            continue;
        }
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(QLatin1Char('|')).toStdString();
        // After the clear above, the only document shown is this key's.
        const auto& doc = *apresentacao.mostrados.front();
        EXPECT_EQ(doc.titulo(), QString::fromUtf8(v.titulo));
        EXPECT_GT(doc.linhas(), 0);
        EXPECT_GT(doc.paginas(), 0);
    }
}

// Nothing in the period, or a final date before the initial one: the key's message, no preview.
TEST_F(RelatoriosMovimentacoesTest, EmptyResultsShowTheirMessage)
{
    // Each case has no rows: dates reversed; March, with no movement; NORTE on 1 February only,
    // while its first entry is on the 2nd; NORTE with MANUTENCAO, while NORTE has no exit; NF200
    // of BETA, while NF200 is ACME's.
    const struct {
        const char* chave;
        EscolhasRelatorio escolhas;
        const char* mensagem;
    } casos[] = {
        {"MovEstoqueGeralI", periodo(kFim, kInicio), "Nenhuma movimentação de estoque nesse período."},
        {"MovEstoqueSII", periodo(QDate(2024, 3, 1), QDate(2024, 3, 31)), "Nenhuma saída do estoque nesse período."},
        {"MovEstoqueUmEstoqueII", com(periodo(kInicio, QDate(2024, 2, 1)), [](auto& e) { e.idEstoque = 2; }),
         "Nenhuma movimentação de estoque nesse período nesse esoque."},
        {"MovEstoqueUmEstoqueUmDepartamentoIII", com(periodo(), [](auto& e) { e.idEstoque = 2; e.idDepartamento = 1; }),
         "Nenhuma movimentação nesse estoque, nesse departamento e nesse período."},
        {"MovEstoqueDocumentoEI", com({}, [](auto& e) { e.idFornecedor = 20; e.documento = QStringLiteral("NF200"); }),
         "Nenhuma movimentação de estoque nesse período com esse documento."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        mensagens.clear();
        apresentacao.mostrados.clear();
        // gera still returns true when the result is empty; only the message and the missing
        // preview tell the empty case apart.
        ASSERT_TRUE(catalogoRelatorios().gera(QString::fromLatin1(c.chave), c.escolhas));
        EXPECT_TRUE(apresentacao.mostrados.empty());
        // Exactly one box, whose text must match the key's message word for word.
        EXPECT_EQ(mensagens.texts(), QStringList{QString::fromUtf8(c.mensagem)});
    }
}

// The footer's moment differs between two runs; everything else must not.
QString semMomento(QString texto)
{
    // Matches "dd/mm/yyyy - hh:mm:ss" only; a period such as "01/02/2024 a 29/02/2024" has no " -
    // " and a time after its date, so it stays. The pattern is static, so it is compiled once.
    static const QRegularExpression momento(QStringLiteral("\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d"));
    return texto.replace(momento, QStringLiteral("<momento>"));
}

// qm-relatorio writes the pages the program shows for the same key and choices.
TEST_F(RelatoriosMovimentacoesTest, CommandWritesTheProgramsReport)
{
    // The program's own pages come first, while the connection is still open.
    const auto doc = documento("MovEstoqueGeralI", periodo());
    ASSERT_TRUE(doc);
    // The moment is replaced after the blanks are squeezed, so the pattern's single blanks around
    // "-" match.
    const QString esperado = semMomento(Simplifica(TextoPdf(*doc)));
    // The command opens the file embedded, which one process at a time may do.
    dmConexao()->SQLCHA.close();

    // QM_BIN_DIR is a string literal joined to "/qm-relatorio" at compile time.
    const QString programa = QStringLiteral(QM_BIN_DIR "/qm-relatorio");
    ASSERT_TRUE(QFileInfo(programa).isExecutable()) << programa.toStdString();
    // The directory and the PDF in it are removed when `saida` goes out of scope at the end of the
    // test.
    QTemporaryDir saida;
    const QString pdf = saida.filePath(QStringLiteral("mov.pdf"));
    QProcess p;
    // Arguments: the key, the period in dd/MM/yyyy form, the PDF to write and, last, the database
    // folder of this test.
    p.start(programa, {QStringLiteral("MovEstoqueGeralI"), QStringLiteral("--de"), QStringLiteral("01/02/2024"),
                       QStringLiteral("--ate"), QStringLiteral("29/02/2024"), QStringLiteral("--pdf"), pdf, db.folder()});
    // waitForFinished returns false when the process has not finished within the two minutes
    // given.
    ASSERT_TRUE(p.waitForFinished(120000));
    // On failure, the command's standard error is printed with the exit code.
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    QProcess texto;
    // The same pdftotext call as TextoPdf, so both reports go through the same conversion before
    // they are compared.
    texto.start(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(60000));
    // Equal text, apart from the footer's moment, means the command and the program wrote the same
    // pages.
    EXPECT_EQ(semMomento(Simplifica(QString::fromUtf8(texto.readAllStandardOutput()))), esperado);
}

} // namespace
} // namespace qm::test
