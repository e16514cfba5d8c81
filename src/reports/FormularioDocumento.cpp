/*
 * Builds the report definition for a single-document print, along with the helpers its header
 * block uses. FormularioDocumento fills a DefinicaoRelatorio with the title, the query, the
 * parameters and a header block that ends in a "Produtos" line. It then lays out the item columns:
 * code and description first, then unit, the optional lot/validity and return-date columns,
 * quantity and, when values show, unit value and a computed VALOR_TOTAL that is also the summary's
 * total field. The description's width is whatever the page leaves after the other columns.
 * TextoData, CodigoENome, AdicionaSePreenchido and CampoCodigoENome turn query values into the
 * block's texts.
 */
#include "FormularioDocumento.h"

#include "ColunasRelatorios.h"
#include "DocumentoRelatorio.h"
#include "uFuncoes.h"

namespace qm::relatorios {

namespace {

constexpr double kLarguraCodigo = 25;

// Money with `casas` decimals, as the masks of MascaraValor write it.
QString mascaraMoeda(int casas) { return QStringLiteral("R$ ,###,###,##0.") + QString(casas, QLatin1Char('0')); }

// A null or invalid value gives a default Decimal. A Decimal is taken as it is, and any other
// value passes through double.
Decimal decimalDe(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    return v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>() : Decimal::fromDouble(v.toDouble());
}

} // namespace

QString TextoData(const QVariant& data)
{
    const QDate d = data.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString CodigoENome(const QVariant& codigo, const QVariant& nome, const QString& separador)
{
    // A null code counts as empty, but the separator is kept whenever one side has text: code "12"
    // with an empty name gives "12 / ", and a null code with the name "FORNECEDOR" gives " /
    // FORNECEDOR".
    const QString c = codigo.isNull() ? QString() : codigo.toString().trimmed();
    const QString n = nome.toString().trimmed();
    if (c.isEmpty() && n.isEmpty())
        return {};
    return c + separador + n;
}

void AdicionaSePreenchido(LinhaBloco& linha, const QString& rotulo, const QString& valor, double x)
{
    if (!valor.isEmpty())
        linha.push_back({rotulo, valor, x});
}

CampoCalculado CampoCodigoENome(const QString& campo, const QString& codigo, const QString& nome, const QString& separador)
{
    // The computed field gets its inputs in the listed order, so v[0] is the code and v[1] the
    // name; separador is copied into the lambda.
    return {campo, {codigo, nome}, [separador](const std::vector<QVariant>& v) -> QVariant {
                return CodigoENome(v[0], v[1], separador);
            }};
}

DefinicaoRelatorio FormularioDocumento(const QString& titulo, const QString& sqlItens, const QVariantHash& parametros,
                                       std::vector<LinhaBloco> bloco, const ColunasDocumento& colunas,
                                       const LargurasDocumento& l, const QString& observacoes, int casas)
{
    DefinicaoRelatorio d;
    d.titulo = titulo;
    d.sql = sqlItens;
    d.parametros = parametros;
    d.paisagem = false;
    d.imprimeSemLinhas = true;
    d.observacoes = observacoes;
    d.casasTotais = casas;
    // The "Produtos" caption is added after the caller's lines, so it always sits directly above
    // the item grid.
    bloco.push_back({{QStringLiteral("Produtos"), {}, 0}});
    d.bloco = std::move(bloco);

    // Template for the date columns (centred, date-formatted), copied below and given a field,
    // caption and width.
    const ColunaRelatorio data{{}, {}, 0, Qt::AlignHCenter, FormatoColuna::Data};
    std::vector<ColunaRelatorio> depois;  // the columns right of the description
    depois.push_back({QStringLiteral("UNIDADE_PRODUTO"), QStringLiteral("Unid."), l.unidade, Qt::AlignHCenter,
                      FormatoColuna::Texto});
    if (colunas.lotes) {
        depois.push_back(colunas::Texto(QStringLiteral("LOTE"), QStringLiteral("Lote"), l.lote));
        ColunaRelatorio validade = data;
        validade.campo = QStringLiteral("VALIDADE");
        validade.titulo = QStringLiteral("Validade");
        validade.largura = l.validade;
        depois.push_back(validade);
    }
    if (colunas.devolucoes) {
        ColunaRelatorio devolucao = data;
        devolucao.campo = QStringLiteral("DATA_DEVOLUCAO");
        devolucao.titulo = QStringLiteral("D.Devolução");
        devolucao.largura = l.devolucao;
        depois.push_back(devolucao);
    }
    ColunaRelatorio quantidade = colunas::Quantidade(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), l.quantidade);
    // Quantities always show 3 decimals, whatever `casas` is.
    quantidade.mascara = QStringLiteral(",###,###,##0.000");
    depois.push_back(quantidade);
    if (colunas.valores) {
        depois.push_back(colunas::Valor(QStringLiteral("VALOR_UNITARIO"), QStringLiteral("Valor Unitário"), l.valorUnitario));
        ColunaRelatorio total = colunas::Valor(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"), l.valorTotal);
        // Only the item total follows `casas`: with 2 it shows "R$ ,###,###,##0.00", while the
        // unit value keeps what colunas::Valor gives it.
        total.mascara = mascaraMoeda(casas);
        depois.push_back(total);
        // v[0] is QUANTIDADE and v[1] is VALOR_UNITARIO, in the order listed, and each row's
        // VALOR_TOTAL is replaced by their rounded product.
        d.calculados.push_back({QStringLiteral("VALOR_TOTAL"), {QStringLiteral("QUANTIDADE"), QStringLiteral("VALOR_UNITARIO")},
                                [casas](const std::vector<QVariant>& v) -> QVariant {
                                    return QVariant::fromValue(ValorTotalItem(decimalDe(v[0]), decimalDe(v[1]), casas));
                                }});
        d.campoTotal = QStringLiteral("VALOR_TOTAL");
        d.textoTotal = QStringLiteral("Valor Total: ");
    }

    // The description's width is the page width minus both margins, the code column and every
    // column in `depois`. With values shown and no lots or returns, the default widths take 10 +
    // 22 + 23 + 22 = 77 mm of it.
    double livre = MedidasRelatorio::kLarguraPapel - 2 * MedidasRelatorio::kMargem - kLarguraCodigo;
    for (const ColunaRelatorio& c : depois)
        livre -= c.largura;
    // The code and description are built last, because the description's width depends on the
    // others, but they are placed first.
    d.colunas = {colunas::Codigo(QStringLiteral("CODIGO_PRODUTO"), kLarguraCodigo),
                 colunas::Descricao(livre, QStringLiteral("DESCRICAO_PRODUTO"))};
    d.colunas.insert(d.colunas.end(), depois.begin(), depois.end());
    return d;
}

} // namespace qm::relatorios
