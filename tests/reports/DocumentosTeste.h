#pragma once

// One small stock room for the requisition, order and late-return reports, written with SQL:
//
// Stocks 1 ALMOXARIFADO CENTRAL and 2 DEPOSITO NORTE; suppliers 10 ACME LTDA and 20 BETA COMERCIO;
// requesters 7 JOAO DA SILVA (department MANUTENCAO) and 8 MARIA SOUZA; products 1 MARTELO, 2
// PARAFUSO (kept in lots, lot L-2024 in stock 1) and 3 FURADEIRA (non-consumable).
//
// Orders of February 2024, one per situation, and one of March:
//   code 1 A stock 1 ACME  05/02  total 100   2 MARTELO × 50, observations "ENTREGAR PELA MANHA"
//   code 2 P stock 1 BETA  06/02  total  40   4 PARAFUSO × 10 in lot L-2024; approved 07/02
//   code 3 E stock 2 ACME  08/02  total 250   approved 09/02, received 10/02
//   code 4 R stock 2 BETA  11/02  total  30   reproved 12/02
//   code 5 C stock 1 ACME  13/02  total  70   cancelled 14/02
//   code 6 A stock 1 ACME  01/03  total 999
// Requisitions of February 2024:
//   code 1 A stock 1 JOAO   05/02  total 20   2 MARTELO × 10
//   code 2 P stock 1 MARIA  06/02  total 15   approved 07/02
//   code 3 E stock 2 JOAO   08/02  total 10   3 FURADEIRA × 0 to return 20/02, 1 PARAFUSO × 10 in
//                                             lot L-2024; approved 09/02, delivered 10/02
//   code 4 R stock 2 MARIA  11/02  total  5   reproved 12/02
//   code 5 C stock 1 JOAO   13/02  total  7   cancelled 14/02
//   code 6 A stock 2 MARIA  15/02  total  3   2 PARAFUSO × 1,5
// Loans of FURADEIRA: due yesterday, 1 of 3 back (JOAO, from stock 2); due today (MARIA, stock
// 1); all back (MARIA, stock 1, long overdue); due ten days ago, none back (MARIA, stock 1).

#include "Database.h"

#include <QDate>
#include <QString>

namespace qm::test {

inline const QDate kDe(2024, 2, 1);
inline const QDate kAte(2024, 2, 29);

inline void preparaDocumentos(Connection& c)
{
    const QDate hoje = QDate::currentDate();
    auto x = [&c](const QString& sql, const QVariantHash& p = {}) { c.execute(sql, p); };
    c.startTransaction();
    x(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (1, 'ALMOXARIFADO CENTRAL')"));
    x(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (2, 'DEPOSITO NORTE')"));
    x(QStringLiteral("INSERT INTO fornecedores (id_fornecedor, codigo, razao, ativo_inativo) VALUES (10, 10, 'ACME LTDA', 'A')"));
    x(QStringLiteral("INSERT INTO fornecedores (id_fornecedor, codigo, razao, ativo_inativo) VALUES (20, 20, 'BETA COMERCIO', 'A')"));
    x(QStringLiteral("INSERT INTO departamentos (id_departamento, nome) VALUES (3, 'MANUTENCAO')"));
    x(QStringLiteral("INSERT INTO requisitantes (id_requisitante, codigo, nome, id_departamento, ativo_inativo) "
                     "VALUES (7, 7, 'JOAO DA SILVA', 3, 'A')"));
    x(QStringLiteral("INSERT INTO requisitantes (id_requisitante, codigo, nome, id_departamento, ativo_inativo) "
                     "VALUES (8, 8, 'MARIA SOUZA', 3, 'A')"));
    const char* produtos[] = {"1, '              1', 'MARTELO', 'UN', 'S', 'N'",
                              "2, '              2', 'PARAFUSO', 'CX', 'S', 'S'",
                              "3, '              3', 'FURADEIRA', 'UN', 'N', 'N'"};
    for (const char* p : produtos)
        x(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, consumivel, validade, ativo_inativo, "
                         "quantidade, custo_medio) VALUES (%1, 'A', 0, 0)")
              .arg(QString::fromLatin1(p)));
    x(QStringLiteral("INSERT INTO lotes (id_lote, id_estoque, id_produto, descricao, validade, quantidade) "
                     "VALUES (100, 1, 2, 'L-2024', '2030-12-31', 50)"));

    // id, code, situation, stock, supplier, date, approval, receipt, reproval, cancellation, document, total
    const char* pedidos[] = {
        "101, 1, 'A', 1, 10, '2024-02-05', NULL, NULL, NULL, NULL, 'NF100', 100",
        "102, 2, 'P', 1, 20, '2024-02-06', '2024-02-07', NULL, NULL, NULL, 'NF200', 40",
        "103, 3, 'E', 2, 10, '2024-02-08', '2024-02-09', '2024-02-10', NULL, NULL, 'NF300', 250",
        "104, 4, 'R', 2, 20, '2024-02-11', NULL, NULL, '2024-02-12', NULL, 'NF400', 30",
        "105, 5, 'C', 1, 10, '2024-02-13', NULL, NULL, NULL, '2024-02-14', 'NF500', 70",
        "106, 6, 'A', 1, 10, '2024-03-01', NULL, NULL, NULL, NULL, 'NF600', 999",
    };
    for (const char* p : pedidos)
        x(QStringLiteral("INSERT INTO pedidos (id_pedido, codigo, situacao, id_estoque, id_fornecedor, data, data_aprovacao, "
                         "data_recebimento, data_reprovacao, data_cancelamento, documento, total, prazo_recebimento) "
                         "VALUES (%1, '2024-02-28')")
              .arg(QString::fromLatin1(p)));
    x(QStringLiteral("UPDATE pedidos SET observacoes = 'ENTREGAR PELA MANHA' WHERE id_pedido = 101"));
    x(QStringLiteral("INSERT INTO produtos_pedidos (id_produto_pedido, id_pedido, id_produto, id_lote, quantidade, valor) "
                     "VALUES (1001, 101, 1, NULL, 2, 50)"));
    x(QStringLiteral("INSERT INTO produtos_pedidos (id_produto_pedido, id_pedido, id_produto, id_lote, quantidade, valor) "
                     "VALUES (1002, 102, 2, 100, 4, 10)"));

    // id, code, situation, stock, requester, date, approval, delivery, reproval, cancellation, total
    const char* requisicoes[] = {
        "201, 1, 'A', 1, 7, '2024-02-05', NULL, NULL, NULL, NULL, 20",
        "202, 2, 'P', 1, 8, '2024-02-06', '2024-02-07', NULL, NULL, NULL, 15",
        "203, 3, 'E', 2, 7, '2024-02-08', '2024-02-09', '2024-02-10', NULL, NULL, 10",
        "204, 4, 'R', 2, 8, '2024-02-11', NULL, NULL, '2024-02-12', NULL, 5",
        "205, 5, 'C', 1, 7, '2024-02-13', NULL, NULL, NULL, '2024-02-14', 7",
        "206, 6, 'A', 2, 8, '2024-02-15', NULL, NULL, NULL, NULL, 3",
    };
    for (const char* r : requisicoes)
        x(QStringLiteral("INSERT INTO requisicoes (id_requisicao, codigo, situacao, id_estoque, id_requisitante, data, "
                         "data_aprovacao, data_entrega, data_reprovacao, data_cancelamento, total, id_departamento) "
                         "VALUES (%1, 3)")
              .arg(QString::fromLatin1(r)));
    // id, requisition, product, lot, quantity, value, return date
    const char* itens[] = {
        "2001, 201, 1, NULL, 2, 10, NULL",       "2002, 203, 3, NULL, 3, 0, '2024-02-20'",
        "2003, 203, 2, 100, 1, 10, NULL",        "2004, 206, 2, 100, 2, 1.5, NULL",
    };
    for (const char* i : itens)
        x(QStringLiteral("INSERT INTO produtos_requisicoes (id_produto_requisicao, id_requisicao, id_produto, id_lote, "
                         "quantidade, valor, data_devolucao, baixado) VALUES (%1, 'N')")
              .arg(QString::fromLatin1(i)));

    // Loans: journal exit, then the loan with its due date and what came back.
    const struct {
        int id, estoque, requisitante;
        int dias;  // due date from today
        int quantidade, devolvida;
    } emprestimos[] = {{1, 2, 7, -1, 3, 1}, {2, 1, 8, 0, 1, 0}, {3, 1, 8, -30, 2, 2}, {4, 1, 8, -10, 1, 0}};
    for (const auto& e : emprestimos) {
        x(QStringLiteral("INSERT INTO movimentacoes_estoques (id_movimentacao_estoque, operacao, data, valor, quantidade, "
                         "id_estoque, id_produto, id_requisitante, modulo) VALUES (:id, 'SS', :data, 0, :q, :e, 3, :r, 'SAI')"),
          {{QStringLiteral("id"), 300 + e.id},
           {QStringLiteral("data"), hoje.addDays(-40)},
           {QStringLiteral("q"), e.quantidade},
           {QStringLiteral("e"), e.estoque},
           {QStringLiteral("r"), e.requisitante}});
        x(QStringLiteral("INSERT INTO movimentacoes_nao_consumiveis (id_mov_nao_consumivel, id_produto, id_requisitante, "
                         "id_departamento, data, data_devolucao, id_movimentacao_estoque, quantidade, quantidade_devolvida, "
                         "devolvido) VALUES (:id, 3, :r, 3, :data, :devolucao, :mov, :q, :d, :feito)"),
          {{QStringLiteral("id"), 400 + e.id},
           {QStringLiteral("r"), e.requisitante},
           {QStringLiteral("data"), hoje.addDays(-40)},
           {QStringLiteral("devolucao"), hoje.addDays(e.dias)},
           {QStringLiteral("mov"), 300 + e.id},
           {QStringLiteral("q"), e.quantidade},
           {QStringLiteral("d"), e.devolvida},
           {QStringLiteral("feito"), e.quantidade == e.devolvida ? QStringLiteral("S") : QStringLiteral("N")}});
    }
    c.commit();
}

} // namespace qm::test
