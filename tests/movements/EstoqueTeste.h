#pragma once

// Helpers shared by the movement-engine tests: registers made with plain SQL (the engine needs
// only their rows), a transaction runner that reports the refusal text, and a dump of every
// table the engine writes, to show that a refused operation left nothing behind.

#include "Database.h"
#include "Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <ostream>
#include <stdexcept>

#include "ImpressaoTeste.h"

// Readable values in the failure messages of GoogleTest.

namespace qm {
inline void PrintTo(const Decimal& d, std::ostream* os) { *os << d.toString().toStdString(); }
} // namespace qm

namespace qm::test {

// A decimal written the way users type it: "1.234,5".
inline Decimal dec(const char* texto)
{
    const auto valor = Decimal::parse(QString::fromUtf8(texto));
    if (!valor)
        throw std::invalid_argument(texto);
    return *valor;
}

inline QVariant v(Decimal valor) { return QVariant::fromValue(valor); }

// Runs `operacao` inside a transaction of its own on `conexao`: commits when it passes, rolls
// back when it raises qm::DbError. Returns the refusal text, or an empty text on success.
inline QString executaNaTransacao(Connection& conexao, const std::function<void()>& operacao)
{
    conexao.startTransaction();
    try {
        operacao();
        conexao.commit();
        return {};
    } catch (const DbError& e) {
        conexao.rollback();
        return e.message().isEmpty() ? QStringLiteral("(erro sem mensagem)") : e.message();
    }
}

// The registers the engine reads, with the columns it looks at.
class Cadastro {
public:
    explicit Cadastro(Connection& conexao) : c_(conexao) {}

    void estoque(int id)
    {
        c_.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (:id, :nome)"),
                   {{"id", id}, {"nome", QStringLiteral("ESTOQUE %1").arg(id)}});
    }

    // `validade` "S" keeps the product in lots; `aplicacao` "S" makes exits name an application.
    void produto(int id, Decimal quantidade = {}, Decimal custo = {}, const QString& validade = "N",
                 const QString& aplicacao = "N", const QString& ativo = "A", const QString& consumivel = "S")
    {
        c_.execute(QStringLiteral(
                       "INSERT INTO produtos (id_produto, codigo, descricao, unidade, quantidade, custo_medio, "
                       "consumivel, aplicacao, validade, ativo_inativo) VALUES (:id, :codigo, :descricao, 'UN', "
                       ":quantidade, :custo, :consumivel, :aplicacao, :validade, :ativo)"),
                   {{"id", id},
                    {"codigo", QStringLiteral("%1").arg(id, 15)},
                    {"descricao", QStringLiteral("PRODUTO %1").arg(id)},
                    {"quantidade", v(quantidade)},
                    {"custo", v(custo)},
                    {"consumivel", consumivel},
                    {"aplicacao", aplicacao},
                    {"validade", validade},
                    {"ativo", ativo}});
    }

    void estoqueProduto(int idEstoque, int idProduto, Decimal quantidade = {}, Decimal custo = {})
    {
        c_.execute(QStringLiteral(
                       "INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, quantidade, "
                       "custo_medio, estoque_minimo, estoque_maximo, localizacao) VALUES (:id, :estoque, :produto, "
                       ":quantidade, :custo, 0, 0, '')"),
                   {{"id", ++ultimoEstoqueProduto_},
                    {"estoque", idEstoque},
                    {"produto", idProduto},
                    {"quantidade", v(quantidade)},
                    {"custo", v(custo)}});
    }

    // Lots made here take identifiers the engine's counter does not reach in a test (1000 up).
    void lote(int id, int idEstoque, int idProduto, const QString& descricao, const QDate& validade,
              Decimal quantidade)
    {
        c_.execute(QStringLiteral(
                       "INSERT INTO lotes (id_lote, id_estoque, id_produto, descricao, validade, quantidade) "
                       "VALUES (:id, :estoque, :produto, :descricao, :validade, :quantidade)"),
                   {{"id", id},
                    {"estoque", idEstoque},
                    {"produto", idProduto},
                    {"descricao", descricao},
                    {"validade", validade},
                    {"quantidade", v(quantidade)}});
    }

    void fornecedor(int id, const QString& ativo = "A")
    {
        c_.execute(QStringLiteral("INSERT INTO fornecedores (id_fornecedor, codigo, razao, ativo_inativo) "
                                  "VALUES (:id, :id, :razao, :ativo)"),
                   {{"id", id}, {"razao", QStringLiteral("FORNECEDOR %1").arg(id)}, {"ativo", ativo}});
    }

    void requisitante(int id, int idDepartamento, const QString& ativo = "A")
    {
        c_.execute(QStringLiteral("INSERT INTO requisitantes (id_requisitante, codigo, nome, id_departamento, "
                                  "ativo_inativo) VALUES (:id, :id, :nome, :departamento, :ativo)"),
                   {{"id", id},
                    {"nome", QStringLiteral("REQUISITANTE %1").arg(id)},
                    {"departamento", idDepartamento},
                    {"ativo", ativo}});
    }

    void permissao(int idRequisitante, int idEstoque)
    {
        c_.execute(QStringLiteral("INSERT INTO estoques_requisitantes (id_estoque_requisitante, id_requisitante, "
                                  "id_estoque) VALUES (:id, :requisitante, :estoque)"),
                   {{"id", ++ultimaPermissao_}, {"requisitante", idRequisitante}, {"estoque", idEstoque}});
    }

    void aplicacao(int id)
    {
        c_.execute(QStringLiteral("INSERT INTO aplicacoes (id_aplicacao, descricao) VALUES (:id, :descricao)"),
                   {{"id", id}, {"descricao", QStringLiteral("APLICACAO %1").arg(id)}});
    }

private:
    Connection& c_;
    int ultimoEstoqueProduto_ = 0;
    int ultimaPermissao_ = 0;
};

// Every row of the tables the engine writes, as text in key order: equal before and after an
// operation means the operation left nothing behind.
inline QString estadoDoEstoque(Connection& conexao)
{
    static const QStringList consultas = {
        QStringLiteral("SELECT id_produto, quantidade, custo_medio FROM produtos ORDER BY id_produto"),
        QStringLiteral("SELECT id_estoque, id_produto, quantidade, custo_medio FROM estoques_produtos "
                       "ORDER BY id_estoque, id_produto"),
        QStringLiteral("SELECT id_lote, id_estoque, id_produto, descricao, validade, quantidade FROM lotes ORDER BY id_lote"),
        QStringLiteral("SELECT * FROM movimentacoes_estoques ORDER BY id_movimentacao_estoque"),
        QStringLiteral("SELECT * FROM movimentacoes_nao_consumiveis ORDER BY id_mov_nao_consumivel"),
        QStringLiteral("SELECT * FROM devolucoes ORDER BY id_devolucao"),
    };
    QString estado;
    for (const QString& sql : consultas) {
        Query q(conexao, sql);
        q.open();
        while (q.next()) {
            for (int i = 0; i < int(q.columns().size()); ++i) {
                const QVariant valor = q.value(i);
                if (!valor.isValid())
                    estado += QStringLiteral("null");
                else if (valor.userType() == qMetaTypeId<Decimal>())
                    estado += valor.value<Decimal>().toString();
                else
                    estado += valor.toString();
                estado += QLatin1Char('|');
            }
            estado += QLatin1Char('\n');
        }
        estado += QStringLiteral("--\n");
    }
    return estado;
}

} // namespace qm::test
