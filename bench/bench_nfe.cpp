// NF-e import: reading an invoice of 990 items (the most the layout allows) and importing it into
// a database of 100 000 products. Of the 990 lines, 330 find their product by barcode, 330 by
// description and 330 are new products (the mix a supplier's first invoices bring). Embedded
// database, synchronous writes off (the figures measure work, not the disk); each round imports
// an invoice of its own (another number, new descriptions of its own), medians of the rounds.
//
//   nfe_leitura_990_itens <ms> ms      (LeNFe: the XML read and checked)
//   nfe_plano_990_itens <ms> ms        (the preview: supplier and every line's product found)
//   nfe_gravacao_990_itens <ms> ms     (supplier, 330 products, the order and its items, committed)
//   nfe_importacao_990_itens <ms> ms   (the three above: what the user waits for in all)
//   nfe_tamanho_990_itens <KB> KB

#include "Ambiente.h"
#include "DataModuleConexao.h"
#include "Database.h"
#include "DatabaseCreation.h"
#include "ImportacaoNFe.h"
#include "Medidas.h"
#include "NFe.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <vector>

namespace {

using medidas::gtin;
using medidas::imprime;
using medidas::kMil;
using medidas::mediana;
using medidas::ms;
using medidas::naTransacao;

constexpr int kProdutos = 100000;
constexpr int kItens = 990;
constexpr int kRodadas = 3;

// Products 1..100 000: code = key, description "PRODUTO <key>", barcode 789 + key.
void povoa(qm::Connection& c)
{
    naTransacao(c, [&] {
        c.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (1, 'ESTOQUE 1')"));
        c.execute(QStringLiteral("INSERT INTO controle (campo, valor) VALUES ('ID_ESTOQUE', 1)"));
        c.execute(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, quantidade, custo_medio, "
                                 "consumivel, aplicacao, validade, ativo_inativo) ")
                  + kMil
                  + QStringLiteral("SELECT a.i * 1000 + b.i + 1, LPAD(CAST(a.i * 1000 + b.i + 1 AS VARCHAR(15)), 15, "
                                   "' '), 'PRODUTO ' || (a.i * 1000 + b.i + 1), 'UN', 0, 0, 'S', 'N', 'N', 'A' FROM n a "
                                   "CROSS JOIN n b WHERE a.i < %1")
                        .arg(kProdutos / 1000));
        c.execute(QStringLiteral(
            "INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, quantidade, custo_medio, "
            "estoque_minimo, estoque_maximo, localizacao) SELECT id_produto, 1, id_produto, 0, 0, 0, 0, '' FROM produtos"));
        c.execute(QStringLiteral("INSERT INTO controle (campo, valor) VALUES ('ID_PRODUTO', %1)").arg(kProdutos));
        c.execute(QStringLiteral("INSERT INTO controle (campo, valor) VALUES ('ID_ESTOQUE_PRODUTO', %1)").arg(kProdutos));
    });
    // Barcodes computed here (their check digits), one statement per thousand.
    naTransacao(c, [&] {
        qm::Query q(c, QStringLiteral("UPDATE produtos SET codigo_barras = :b WHERE id_produto = :id"));
        for (int id = 1; id <= kProdutos; id += 3) {
            q.bind(QStringLiteral("b"), gtin(789000000000LL + id));
            q.bind(QStringLiteral("id"), id);
            q.exec();
        }
    });
}

QByteArray nota(int rodada)
{
    QString dets;
    dets.reserve(kItens * 400);
    for (int i = 0; i < kItens; ++i) {
        const int produto = 1 + (i * 97 + rodada * 7) % (kProdutos - 3);
        QString cean = QStringLiteral("SEM GTIN");
        QString xprod;
        switch (i % 3) {
        case 0: {  // by barcode: a product whose key is 1 modulo 3 has one
            const int comBarras = produto - (produto - 1) % 3;
            cean = gtin(789000000000LL + comBarras);
            xprod = QStringLiteral("Item com codigo de barras %1").arg(i);
            break;
        }
        case 1:
            xprod = QStringLiteral("Produto %1").arg(produto);
            break;
        default:
            xprod = QStringLiteral("Novo produto da rodada %1 numero %2").arg(rodada).arg(i);
        }
        dets += QStringLiteral("<det nItem=\"%1\"><prod><cProd>R%2-%1</cProd><cEAN>%3</cEAN><xProd>%4</xProd>"
                               "<NCM>73181500</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>%5.0000</qCom>"
                               "<vUnCom>12.3456789000</vUnCom><vProd>0.00</vProd><cEANTrib>%3</cEANTrib><uTrib>UN</uTrib>"
                               "<qTrib>1.0000</qTrib><vUnTrib>12.3456789000</vUnTrib><vFrete>1.10</vFrete>"
                               "<vDesc>0.35</vDesc><indTot>1</indTot></prod><imposto><vTotTrib>0.00</vTotTrib>"
                               "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>0.00</vBC><pICMS>18.00</pICMS>"
                               "<vICMS>0.00</vICMS></ICMS00></ICMS></imposto></det>")
                    .arg(i + 1)
                    .arg(rodada)
                    .arg(cean, xprod)
                    .arg(1 + i % 9);
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                          "versao=\"4.00\"><NFe><infNFe versao=\"4.00\" Id=\"NFe1\"><ide><nNF>%1</nNF>"
                          "<dhEmi>2024-06-01T10:00:00-03:00</dhEmi></ide><emit><CNPJ>11444777000161</CNPJ>"
                          "<xNome>Fornecedor de Bancada Ltda</xNome><enderEmit><xLgr>Rua Um</xLgr><nro>1</nro>"
                          "<xBairro>Centro</xBairro><xMun>Campinas</xMun><UF>SP</UF><CEP>13000000</CEP></enderEmit>"
                          "<IE>123</IE></emit>%2<total><ICMSTot><vNF>0.00</vNF></ICMSTot></total></infNFe></NFe>"
                          "</nfeProc>")
        .arg(1000 + rodada)
        .arg(dets)
        .toUtf8();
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

        std::vector<double> leituras, planos, gravacoes, totais;
        qsizetype tamanho = 0;
        for (int rodada = 0; rodada < kRodadas; ++rodada) {
            const QByteArray xml = nota(rodada);
            tamanho = xml.size();
            TNFe lida;
            TPlanoImportacao plano;
            TImportacaoNFe resultado;
            std::optional<QString> falha;
            const double leitura = ms([&] { lida = LeNFe(xml); });
            const double plan = ms([&] { plano = PlanejaImportacaoNFe(lida, 1); });
            const double gravacao = ms([&] { falha = ImportaNFe(plano, resultado); });
            if (falha) {
                std::fprintf(stderr, "%s\n", falha->toUtf8().constData());
                return 1;
            }
            int porOrigem[5] = {};
            for (const TLinhaImportacao& l : plano.Linhas)
                ++porOrigem[int(l.Origem)];
            if (porOrigem[int(TOrigemProduto::CodigoBarras)] != kItens / 3
                || porOrigem[int(TOrigemProduto::Descricao)] != kItens / 3) {
                std::fprintf(stderr, "unexpected matches: barcode %d, description %d, new %d\n",
                             porOrigem[int(TOrigemProduto::CodigoBarras)], porOrigem[int(TOrigemProduto::Descricao)],
                             porOrigem[int(TOrigemProduto::Novo)]);
                return 1;
            }
            leituras.push_back(leitura);
            planos.push_back(plan);
            gravacoes.push_back(gravacao);
            totais.push_back(leitura + plan + gravacao);
        }
        imprime("nfe_leitura_990_itens", mediana(leituras), "ms");
        imprime("nfe_plano_990_itens", mediana(planos), "ms");
        imprime("nfe_gravacao_990_itens", mediana(gravacoes), "ms");
        imprime("nfe_importacao_990_itens", mediana(totais), "ms");
        // The first import of the process: nothing of it in any cache yet, what a user meets.
        imprime("nfe_importacao_990_itens_primeira", totais.front(), "ms");
        imprime("nfe_tamanho_990_itens", double(tamanho) / 1024.0, "KB");
        c.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
