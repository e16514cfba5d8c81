#pragma once

// A catalogue to measure on: products as the register writes them, each with its row in one
// stock, filled with the indexes switched off (one sort each when they come back instead of a
// million insertions into each); and the process's memory as /proc reports it.

#include "Database.h"
#include "Decimal.h"

#include <QFile>
#include <QStringList>

#include <random>

namespace bancada {

// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM").
inline double memoriaMb(const char* campo)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray chave = QByteArray(campo) + ':';
    for (const QByteArray& linha : status.readAll().split('\n'))
        if (linha.startsWith(chave))
            return linha.mid(chave.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// A product description of Portuguese words, accents included, and a number: 30 to 50 characters.
inline QString descricaoDeBancada(std::mt19937& aleatorio)
{
    static const QStringList palavras = {
        QStringLiteral("PARAFUSO"), QStringLiteral("SEXTAVADO"), QStringLiteral("ARRUELA"), QStringLiteral("LISA"),
        QStringLiteral("ÁGUA"), QStringLiteral("SANITÁRIA"), QStringLiteral("CABO"), QStringLiteral("FLEXÍVEL"),
        QStringLiteral("AÇO"), QStringLiteral("INOX"), QStringLiteral("GALVANIZADO"), QStringLiteral("LUVA"),
        QStringLiteral("PROTEÇÃO"), QStringLiteral("ÓLEO"), QStringLiteral("LUBRIFICANTE"), QStringLiteral("PAPEL"),
        QStringLiteral("SULFITE"), QStringLiteral("CANETA"), QStringLiteral("ESFEROGRÁFICA"), QStringLiteral("AZUL"),
        QStringLiteral("BROCA"), QStringLiteral("MADEIRA"), QStringLiteral("CONEXÃO"), QStringLiteral("PVC"),
        QStringLiteral("DETERGENTE"), QStringLiteral("NEUTRO"), QStringLiteral("LÂMPADA"), QStringLiteral("LED"),
        QStringLiteral("FITA"), QStringLiteral("ISOLANTE"), QStringLiteral("TINTA"), QStringLiteral("ACRÍLICA"),
    };
    QString descricao;
    while (descricao.size() < 30)
        descricao += palavras.at(int(aleatorio() % palavras.size())) + u' ';
    descricao += QString::number(aleatorio() % 1000);
    descricao.truncate(50);
    return descricao;
}

// Products as the register writes them, with their row in the one stock: right-aligned codes,
// descriptions of Portuguese words with accents, a barcode and a reference for most, one in ten
// inactive. One transaction, one prepared statement per table.
inline void preencheProdutos(qm::Connection& conexao, int produtos, int estoque)
{
    const QStringList unidades = {QStringLiteral("UN"), QStringLiteral("CX"), QStringLiteral("KG"),
                                  QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("PCT")};
    std::mt19937 aleatorio(42);

    conexao.startTransaction();
    qm::Query produto(conexao, QStringLiteral(
        "INSERT INTO produtos (id_produto, codigo, descricao, unidade, codigo_barras, referencia, quantidade, "
        "custo_medio, consumivel, aplicacao, validade, ativo_inativo) VALUES (:id_produto, :codigo, :descricao, "
        ":unidade, :codigo_barras, :referencia, :quantidade, :custo_medio, 'S', 'N', 'N', :ativo_inativo)"));
    qm::Query linha(conexao, QStringLiteral(
        "INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, quantidade, custo_medio, "
        "estoque_minimo, estoque_maximo, localizacao) VALUES (:id, :id_estoque, :id_produto, :quantidade, "
        ":custo_medio, 0, 0, '')"));
    for (int id = 1; id <= produtos; ++id) {
        const QString descricao = descricaoDeBancada(aleatorio);
        const auto quantidade = QVariant::fromValue(qm::Decimal::fromScaled(aleatorio() % 10000000, 3));
        const auto custo = QVariant::fromValue(qm::Decimal::fromScaled(aleatorio() % 100000000, 4));
        produto.bind(QStringLiteral("id_produto"), id);
        produto.bind(QStringLiteral("codigo"), QString::number(id).rightJustified(15, u' '));
        produto.bind(QStringLiteral("descricao"), descricao);
        produto.bind(QStringLiteral("unidade"), unidades.at(int(aleatorio() % unidades.size())));
        produto.bind(QStringLiteral("codigo_barras"),
                     aleatorio() % 5 == 0 ? QVariant() : QVariant(QStringLiteral("2%1").arg(aleatorio() % 1000000000000ull, 12, 10, QLatin1Char('0'))));
        produto.bind(QStringLiteral("referencia"), QStringLiteral("REF-%1").arg(aleatorio() % 100000));
        produto.bind(QStringLiteral("quantidade"), quantidade);
        produto.bind(QStringLiteral("custo_medio"), custo);
        produto.bind(QStringLiteral("ativo_inativo"), aleatorio() % 10 == 0 ? QStringLiteral("I") : QStringLiteral("A"));
        produto.exec();
        linha.bind(QStringLiteral("id"), id);
        linha.bind(QStringLiteral("id_estoque"), estoque);
        linha.bind(QStringLiteral("id_produto"), id);
        linha.bind(QStringLiteral("quantidade"), quantidade);
        linha.bind(QStringLiteral("custo_medio"), custo);
        linha.exec();
    }
    conexao.commit();
}

// The indexes of the two tables other than their primary keys, switched off while filling
// (one sort each when they come back instead of a million insertions into each).
inline void indicesProdutosAtivos(qm::Connection& conexao, bool ativos)
{
    QStringList nomes;
    {
        qm::Query q(conexao, QStringLiteral(
            "SELECT TRIM(rdb$index_name) FROM rdb$indices WHERE rdb$relation_name IN ('PRODUTOS', 'ESTOQUES_PRODUTOS') "
            "AND rdb$index_name NOT IN (SELECT rdb$index_name FROM rdb$relation_constraints WHERE rdb$index_name IS "
            "NOT NULL)"));
        q.open();
        while (q.next())
            nomes << q.value(0).toString();
        q.close();
    }
    for (const QString& nome : nomes)
        conexao.execute(QStringLiteral("ALTER INDEX %1 %2").arg(nome, ativos ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")));
}

} // namespace bancada
