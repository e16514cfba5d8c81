/*
 * Builds the report definitions for lists of purchase orders and of requisitions over a date
 * range: one SQL query, its columns, totals by situation, an optional group per stock, and the
 * titles and empty-result texts. All that differs between the two subjects sits in an Assunto,
 * built once on first use. ListaDocumentos combines it with a recorte (by date, grouped by stock,
 * one stock, or one supplier or requester) and a situation letter, empty for every situation.
 * RegistraListasDocumentos registers one catalogue key per recorte and situation, 24 per subject,
 * each producing its report from the choices it receives.
 */
#include "ListasDocumentos.h"

#include "ColunasRelatorios.h"
#include "DataModuleConexao.h"
#include "FormularioDocumento.h"
#include "MotorRelatorio.h"

#include <array>

namespace qm::relatorios {

namespace {

// The situations in the order of the catalogue: open, approved, delivered/received, reproved,
// cancelled.
const std::array<QString, 5> kLetras = {QStringLiteral("A"), QStringLiteral("P"), QStringLiteral("E"),
                                        QStringLiteral("R"), QStringLiteral("C")};

// Gives the letter's position in kLetras, which indexes every per-situation array of Assunto. An
// empty or unknown letter gives -1, which ListaDocumentos takes as no situation filter.
int indiceSituacao(const QString& situacao)
{
    for (size_t i = 0; i < kLetras.size(); ++i)
        if (kLetras[i] == situacao)
            return int(i);
    return -1;
}

// A date column shown only in a one-situation list. campo is the upper-case name used as the
// column field and is lower-cased for the SELECT; titulo is UTF-8 text.
struct DataSituacao {
    const char* campo;
    const char* titulo;
};

// What tells the lists of orders and of requisitions apart: their table, columns and texts.
struct Assunto {
    const char* prefixoChave;      // "Pedidos"
    const char* palavraParticipante;  // "UmFornecedor"
    QString situacaoExtenso;       // the CASE giving SITUACAO_EXTENSO
    QString participante;          // the supplier's or requester's code and name columns
    QString origem;                // FROM and the supplier's or requester's join
    QString juncaoEstoque;         // the stock's join
    QString alias;                 // "ped."
    QString colunaCodigo;          // "Cód.Pedido"
    bool documento;                // the "Documento" column
    QString tituloParticipante;    // "Fornecedor"
    QString campoIdParticipante;   // "id_fornecedor"
    QString ordemParticipante;     // "f.razao, ped.id_fornecedor, "
    std::array<std::vector<DataSituacao>, 5> datas;  // by situation
    // Titles.
    QString titulo;                // "Pedidos"
    // Indexed by size_t(recorte), as are palavrasTitulo, totaisSituacao, vazios and fimVazio, so
    // their order must match RecorteLista's.
    std::array<QString, 4> sufixosTitulo;  // by recorte: "", "", " de um Estoque", " de um Fornecedor"
    std::array<std::array<QString, 5>, 4> palavrasTitulo;  // by recorte and situation: "em Aberto"
    // Totals: every situation's and the overall one, and the per-stock insertion.
    std::array<QString, 6> totais;
    QString porEstoque;            // " desse Estoque"
    // The total of a one-situation list, by recorte and situation (without ": ").
    std::array<std::array<QString, 5>, 4> totaisSituacao;
    // Empty results: every situation by recorte; one situation's stem + end by recorte.
    std::array<QString, 4> vazios;
    std::array<QString, 5> vaziosSituacao;
    std::array<QString, 4> fimVazio;
};

// %1 is the alias with its dot and %2 to %6 are the texts for A, P, E, R and C. The texts both
// subjects pass are padded to nine characters, the length of the longest.
const QString kCaseSituacao = QStringLiteral(
    "CASE %1situacao WHEN 'A' THEN '%2' WHEN 'P' THEN '%3' WHEN 'E' THEN '%4' WHEN 'R' THEN '%5' WHEN 'C' THEN '%6' END "
    "AS situacao_extenso");

// Built once, on the first call, by the lambda; every later call returns the same object.
const Assunto& assuntoPedidos()
{
    static const Assunto a = [] {
        Assunto p;
        p.prefixoChave = "Pedidos";
        p.palavraParticipante = "UmFornecedor";
        p.situacaoExtenso = kCaseSituacao.arg(QStringLiteral("ped."), QStringLiteral("Aberto   "), QStringLiteral("Aprovado "),
                                              QStringLiteral("Recebido "), QStringLiteral("Reprovado"),
                                              QStringLiteral("Cancelado"));
        p.participante = QStringLiteral("f.codigo AS codigo_participante, f.razao AS nome_participante");
        p.origem = QStringLiteral("FROM pedidos ped "
                                  "LEFT OUTER JOIN fornecedores f ON (ped.id_fornecedor = f.id_fornecedor) ");
        p.juncaoEstoque = QStringLiteral("LEFT OUTER JOIN estoques e ON (ped.id_estoque = e.id_estoque) ");
        p.alias = QStringLiteral("ped.");
        p.colunaCodigo = QStringLiteral("Cód.Pedido");
        p.documento = true;
        p.tituloParticipante = QStringLiteral("Fornecedor");
        p.campoIdParticipante = QStringLiteral("id_fornecedor");
        p.ordemParticipante = QStringLiteral("f.razao, ped.id_fornecedor, ");
        // One list per situation in kLetras order: open lists show no step date, and the received
        // list shows the approval date as well as its own.
        p.datas = {std::vector<DataSituacao>{},
                   {{"DATA_APROVACAO", "D.Aprovação"}},
                   {{"DATA_APROVACAO", "D.Aprovação"}, {"DATA_RECEBIMENTO", "D.Recebimento"}},
                   {{"DATA_REPROVACAO", "D.Reprovação"}},
                   {{"DATA_CANCELAMENTO", "D.Cancelamento"}}};
        p.titulo = QStringLiteral("Pedidos");
        p.sufixosTitulo = {QString(), QString(), QStringLiteral(" de um Estoque"), QStringLiteral(" de um Fornecedor")};
        const std::array<QString, 5> palavras = {QStringLiteral("em Aberto"), QStringLiteral("Aprovados"),
                                                 QStringLiteral("Recebidos"), QStringLiteral("Reprovados"),
                                                 QStringLiteral("Cancelados")};
        // Orders use the same situation words in every recorte.
        p.palavrasTitulo = {palavras, palavras, palavras, palavras};
        p.totais = {QStringLiteral("Valor Total dos Pedidos de Compra em Aberto"),
                    QStringLiteral("Valor Total dos Pedidos Aprovados"),
                    QStringLiteral("Valor Total dos Pedidos Recebidos"),
                    QStringLiteral("Valor Total dos Pedidos Reprovados"),
                    QStringLiteral("Valor Total dos Pedidos Cancelados"),
                    QStringLiteral("Valor Total dos Pedidos")};
        p.porEstoque = QStringLiteral(" desse Estoque");
        const std::array<QString, 5> porData = {QStringLiteral("Valor Total dos Pedidos em Aberto"),
                                                QStringLiteral("Valor Total dos Pedidos Aprovados"),
                                                QStringLiteral("Valor Total dos Pedidos Recebidos"),
                                                QStringLiteral("Valor Total dos Pedidos Reprovados"),
                                                QStringLiteral("Valor Total dos Pedidos Cancelados")};
        const std::array<QString, 5> deCompra = {QStringLiteral("Valor Total dos Pedidos de Compra em Aberto"),
                                                 QStringLiteral("Valor Total dos Pedidos de Compra Aprovados"),
                                                 QStringLiteral("Valor Total dos Pedidos de Compra Recebidos"),
                                                 QStringLiteral("Valor Total dos Pedidos de Compra Reprovados"),
                                                 QStringLiteral("Valor Total dos Pedidos de Compra Cancelados")};
        // Only the by-date recorte leaves "de Compra" out of its one-situation total.
        p.totaisSituacao = {porData, deCompra, deCompra, deCompra};
        p.vazios = {QStringLiteral("Nenhum pedido de compra nesse período."),
                    QStringLiteral("Nenhum pedido de compra nesse período."),
                    QStringLiteral("Nenhum pedido de compra nesse período nesse estoque."),
                    QStringLiteral("Nenhum pedido de compra nesse período com esse fornecedor.")};
        p.vaziosSituacao = {QStringLiteral("Nenhum pedido de compra em aberto"),
                            QStringLiteral("Nenhum pedido de compra aprovado"),
                            QStringLiteral("Nenhum pedido de compra recebido"),
                            QStringLiteral("Nenhuma pedido de compra reprovado"),
                            QStringLiteral("Nenhuma pedido de compra cancelado")};
        p.fimVazio = {QStringLiteral(" nesse período."), QStringLiteral(" nesse período."),
                      QStringLiteral(" nesse período desse estoque."), QStringLiteral(" nesse período desse fornecedor.")};
        return p;
    }();
    return a;
}

const Assunto& assuntoRequisicoes()
{
    static const Assunto a = [] {
        Assunto r;
        r.prefixoChave = "Requisicoes";
        r.palavraParticipante = "UmRequisitante";
        r.situacaoExtenso = kCaseSituacao.arg(QStringLiteral("r."), QStringLiteral("Aberta   "), QStringLiteral("Aprovada "),
                                              QStringLiteral("Entregue "), QStringLiteral("Reprovada"),
                                              QStringLiteral("Cancelada"));
        r.participante = QStringLiteral("req.codigo AS codigo_participante, req.nome AS nome_participante");
        r.origem = QStringLiteral("FROM requisicoes r "
                                  "LEFT OUTER JOIN requisitantes req ON (r.id_requisitante = req.id_requisitante) ");
        r.juncaoEstoque = QStringLiteral("LEFT OUTER JOIN estoques e ON (r.id_estoque = e.id_estoque) ");
        r.alias = QStringLiteral("r.");
        r.colunaCodigo = QStringLiteral("Cód.Requisição");
        r.documento = false;
        r.tituloParticipante = QStringLiteral("Requisitante");
        r.campoIdParticipante = QStringLiteral("id_requisitante");
        r.ordemParticipante = QStringLiteral("req.nome, r.id_requisitante, ");
        r.datas = {std::vector<DataSituacao>{},
                   {{"DATA_APROVACAO", "D.Aprovação"}},
                   {{"DATA_APROVACAO", "D.Aprovação"}, {"DATA_ENTREGA", "D.Entrega"}},
                   {{"DATA_REPROVACAO", "D.Reprovação"}},
                   {{"DATA_CANCELAMENTO", "D.Cancelamento"}}};
        r.titulo = QStringLiteral("Requisições");
        r.sufixosTitulo = {QString(), QString(), QStringLiteral(" de um Estoque"), QStringLiteral(" de um Requisitante")};
        const std::array<QString, 5> palavras = {QStringLiteral("em Aberto"), QStringLiteral("Aprovadas"),
                                                 QStringLiteral("Entregues"), QStringLiteral("Reprovadas"),
                                                 QStringLiteral("Canceladas")};
        // Requisitions capitalise "Em Aberto" in the by-date and one-requester titles, slots 0 and
        // 3 of palavrasTitulo.
        std::array<QString, 5> maiuscula = palavras;
        maiuscula[0] = QStringLiteral("Em Aberto");
        r.palavrasTitulo = {maiuscula, palavras, palavras, maiuscula};
        r.totais = {QStringLiteral("Valor Total das Requisições em Aberto"),
                    QStringLiteral("Valor Total das Requisições Aprovadas"),
                    QStringLiteral("Valor Total das Requisições Entregues"),
                    QStringLiteral("Valor Total das Requisições Reprovadas"),
                    QStringLiteral("Valor Total das Requisições Canceladas"),
                    QStringLiteral("Valor Total das Requisições")};
        r.porEstoque = QStringLiteral(" nesse Estoque");
        std::array<QString, 5> daSituacao;
        // The five per-situation totals also serve as the one-situation totals in every recorte.
        std::copy_n(r.totais.begin(), 5, daSituacao.begin());
        r.totaisSituacao = {daSituacao, daSituacao, daSituacao, daSituacao};
        r.vazios = {QStringLiteral("Nenhuma requisição nesse período."), QStringLiteral("Nenhuma requisição nesse período."),
                    QStringLiteral("Nenhuma requisição nesse período nesse estoque."),
                    QStringLiteral("Nenhuma requisição nesse período desse requisitante.")};
        r.vaziosSituacao = {QStringLiteral("Nenhuma requisição em aberto"), QStringLiteral("Nenhuma requisição aprovada"),
                            QStringLiteral("Nenhuma requisição entregue"), QStringLiteral("Nenhuma requisição reprovada"),
                            QStringLiteral("Nenhuma requisição cancelada")};
        r.fimVazio = {QStringLiteral(" nesse período."), QStringLiteral(" nesse período."),
                      QStringLiteral(" nesse período nesse estoque."), QStringLiteral(" nesse período desse requisitante.")};
        return r;
    }();
    return a;
}

const Assunto& assunto(AssuntoLista a) { return a == AssuntoLista::Pedidos ? assuntoPedidos() : assuntoRequisicoes(); }

// The first row of `sql` bound to `id`; empty values when there is none.
std::vector<QVariant> primeiraLinha(const QString& sql, int id)
{
    Query q(dmConexao()->SQLCHA, sql);
    q.bind(QStringLiteral("id"), id);
    // Always two slots: extra columns are ignored and missing ones stay null, so callers can read
    // [0] and [1] even when no row matches.
    std::vector<QVariant> r(2);
    if (q.first())
        for (int i = 0; i < int(r.size()) && i < int(q.columns().size()); ++i)
            r[size_t(i)] = q.value(i);
    q.close();
    return r;
}

// Names the chosen stock, supplier or requester; the by-date and by-stocks lists get an empty
// subtitle. A stock id with no row gives the label alone, since the null name converts to empty
// text.
QString subtitulo(AssuntoLista a, RecorteLista recorte, const EscolhasRelatorio& e)
{
    const bool pedidos = a == AssuntoLista::Pedidos;
    if (recorte == RecorteLista::UmEstoque) {
        const auto nome = primeiraLinha(QStringLiteral("SELECT nome FROM estoques WHERE id_estoque = :id"), e.idEstoque);
        return (pedidos ? QStringLiteral("Estoque: ") : QStringLiteral("Estoque:")) + nome[0].toString().trimmed();
    }
    if (recorte == RecorteLista::UmParticipante) {
        if (pedidos) {
            const auto f = primeiraLinha(QStringLiteral("SELECT codigo, razao FROM fornecedores WHERE id_fornecedor = :id"),
                                         e.idFornecedor);
            return QStringLiteral("Fornecedor: ") + CodigoENome(f[0], f[1]);
        }
        const auto r = primeiraLinha(QStringLiteral("SELECT codigo, nome FROM requisitantes WHERE id_requisitante = :id"),
                                     e.idRequisitante);
        return QStringLiteral("Requisitante:") + CodigoENome(r[0], r[1], QStringLiteral("/"));
    }
    return {};
}

} // namespace

DefinicaoRelatorio ListaDocumentos(AssuntoLista assuntoLista, RecorteLista recorte, const QString& situacao,
                                   const EscolhasRelatorio& e)
{
    const Assunto& a = assunto(assuntoLista);
    const int s = indiceSituacao(situacao);  // -1: every situation
    // r indexes the per-recorte arrays of Assunto.
    const auto r = size_t(recorte);
    const QString& p = a.alias;
    DefinicaoRelatorio d;
    d.paisagem = false;

    // Rows and order.
    QString where = QStringLiteral("WHERE ") + p + QStringLiteral("data BETWEEN :data_inicial AND :data_final ");
    // The date range is always bound. The situation and the chosen stock, supplier or requester
    // add their conditions and parameters below.
    d.parametros = {{QStringLiteral("data_inicial"), e.dataInicial}, {QStringLiteral("data_final"), e.dataFinal}};
    // A single situation narrows the rows in SQL, so its totals need no filter of their own.
    if (s >= 0) {
        where += QStringLiteral("AND ") + p + QStringLiteral("situacao = :situacao ");
        d.parametros.insert(QStringLiteral("situacao"), situacao);
    }
    QString ordem = p + QStringLiteral("data, ") + p + QStringLiteral("codigo");
    // Ordering by stock name then id keeps each stock's rows together for the group on ID_ESTOQUE,
    // even when two stocks share a name.
    if (recorte == RecorteLista::Estoques) {
        ordem = QStringLiteral("e.nome, ") + p + QStringLiteral("id_estoque, ") + ordem;
    } else if (recorte == RecorteLista::UmEstoque) {
        where += QStringLiteral("AND ") + p + QStringLiteral("id_estoque = :id_estoque ");
        d.parametros.insert(QStringLiteral("id_estoque"), e.idEstoque);
    } else if (recorte == RecorteLista::UmParticipante) {
        where += QStringLiteral("AND ") + p + a.campoIdParticipante + QStringLiteral(" = :") + a.campoIdParticipante
                 + QStringLiteral(" ");
        // The parameter takes the column's own name, id_fornecedor or id_requisitante, and the
        // supplier's or requester's id according to the subject.
        d.parametros.insert(a.campoIdParticipante,
                            assuntoLista == AssuntoLista::Pedidos ? e.idFornecedor : e.idRequisitante);
        // Rows are ordered by supplier or requester name first.
        ordem = a.ordemParticipante + ordem;
    }
    // Only the columns this variant prints or sums: a list of 100 000 rows reads each of them.
    QStringList campos = {p + QStringLiteral("codigo"), p + QStringLiteral("situacao"), p + QStringLiteral("data"),
                          p + QStringLiteral("total")};
    // The situation column is always read because the totals filter on it. The readable situation
    // text is added only when every situation is listed, and the step dates only when one is.
    if (s < 0)
        campos << a.situacaoExtenso;
    else
        for (const DataSituacao& ds : a.datas[size_t(s)])
            campos << p + QString::fromLatin1(ds.campo).toLower();
    if (a.documento)
        campos << p + QStringLiteral("documento");
    // In the one-supplier or one-requester list the participant is fixed, so the stock's name is
    // shown instead.
    if (recorte == RecorteLista::UmParticipante)
        campos << QStringLiteral("e.nome AS nome_estoque");
    else
        campos << a.participante;
    if (recorte == RecorteLista::Estoques)
        campos << p + QStringLiteral("id_estoque") << QStringLiteral("e.nome AS nome_estoque");
    // Only these two recortes select e.nome, so only they join estoques; the one-stock list names
    // its stock in the subtitle. For orders by stocks of every situation this gives SELECT
    // ped.codigo, ped.situacao, ped.data, ped.total, the CASE, ped.documento, the supplier's code
    // and name, ped.id_estoque, e.nome AS nome_estoque FROM pedidos with both joins WHERE the date
    // range ORDER BY e.nome, ped.id_estoque, ped.data, ped.codigo.
    const bool estoque = recorte == RecorteLista::Estoques || recorte == RecorteLista::UmParticipante;
    d.sql = QStringLiteral("SELECT ") + campos.join(QStringLiteral(", ")) + QLatin1Char(' ') + a.origem
            + (estoque ? a.juncaoEstoque : QString()) + where + QStringLiteral("ORDER BY ") + ordem;

    // Columns: code, date, the situation's dates, document, situation (every situation), the
    // supplier or requester (the stock in the one-supplier and one-requester lists), the total.
    constexpr double kCodigo = 22, kData = 20, kDataSituacao = 22, kDocumento = 22, kSituacao = 20, kValor = 30;
    // Template for date columns, centred and formatted as dates; the issue date and the step dates
    // copy it and set field, title and width.
    const ColunaRelatorio data{{}, {}, kData, Qt::AlignHCenter, FormatoColuna::Data};
    d.colunas.push_back({QStringLiteral("CODIGO"), a.colunaCodigo, kCodigo, Qt::AlignRight, FormatoColuna::Texto});
    ColunaRelatorio emissao = data;
    emissao.campo = QStringLiteral("DATA");
    emissao.titulo = QStringLiteral("Data");
    d.colunas.push_back(emissao);
    // Step dates appear only in one-situation lists, in the order of Assunto::datas.
    if (s >= 0)
        for (const DataSituacao& ds : a.datas[size_t(s)]) {
            ColunaRelatorio c = data;
            c.campo = QString::fromLatin1(ds.campo);
            c.titulo = QString::fromUtf8(ds.titulo);
            c.largura = kDataSituacao;
            d.colunas.push_back(c);
        }
    if (a.documento)
        d.colunas.push_back(colunas::Texto(QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), kDocumento));
    if (s < 0)
        d.colunas.push_back(colunas::Texto(QStringLiteral("SITUACAO_EXTENSO"), QStringLiteral("Situação"), kSituacao));
    // The participant or stock column takes whatever width the page leaves. For orders of every
    // situation the fixed columns are 22 + 20 + 22 + 20 = 84; with the value's 30, it gets
    // kLarguraPapel minus two margins minus 114. For received-only orders, 22 + 20 + 22 + 22 + 22
    // + 30 = 138 is taken. The value column is subtracted here before it is added.
    double livre = MedidasRelatorio::kLarguraPapel - 2 * MedidasRelatorio::kMargem - kValor;
    for (const ColunaRelatorio& c : d.colunas)
        livre -= c.largura;
    if (recorte == RecorteLista::UmParticipante) {
        d.colunas.push_back(colunas::Texto(QStringLiteral("NOME_ESTOQUE"), QStringLiteral("Estoque"), livre));
    } else {
        d.colunas.push_back(colunas::Texto(QStringLiteral("PARTICIPANTE"), a.tituloParticipante, livre));
        // PARTICIPANTE is not a query column; it is computed from CODIGO_PARTICIPANTE and
        // NOME_PARTICIPANTE.
        d.calculados.push_back(CampoCodigoENome(QStringLiteral("PARTICIPANTE"), QStringLiteral("CODIGO_PARTICIPANTE"),
                                                QStringLiteral("NOME_PARTICIPANTE")));
    }
    ColunaRelatorio valor = colunas::Valor(QStringLiteral("TOTAL"), QStringLiteral("Valor Total"), kValor);
    // Formats the stored total as reais with thousands separators and two decimals.
    valor.mascara = QStringLiteral("R$ ,###,###,##0.00");
    d.colunas.push_back(valor);

    // Totals of the stored order or requisition totals, by situation.
    d.campoTotal = QStringLiteral("TOTAL");
    // Totals sum the TOTAL field of the rows. With every situation listed, each total but the last
    // keeps only the rows whose SITUACAO is its letter.
    const QString situacaoCampo = QStringLiteral("SITUACAO");
    const QString doisPontos = QStringLiteral(": ");
    std::vector<TotalRelatorio> doGrupo;
    if (s < 0) {
        // Six totals: i from 0 to 4 takes kLetras[i] as its filter, and i = 5 has none and sums
        // every row. The group copy inserts porEstoque before the colon, as in "Valor Total dos
        // Pedidos Aprovados desse Estoque: ".
        for (size_t i = 0; i < a.totais.size(); ++i) {
            const QString letra = i < kLetras.size() ? kLetras[i] : QString();
            d.totais.push_back({a.totais[i] + doisPontos, letra.isEmpty() ? QString() : situacaoCampo, letra});
            doGrupo.push_back({a.totais[i] + a.porEstoque + doisPontos, letra.isEmpty() ? QString() : situacaoCampo, letra});
        }
    } else {
        // The one-situation total takes this recorte's text. The group total always takes the
        // by-stocks text, since that is the only recorte with a group.
        const QString& total = a.totaisSituacao[r][size_t(s)];
        d.totais.push_back({total + doisPontos, {}, {}});
        doGrupo.push_back({a.totaisSituacao[size_t(RecorteLista::Estoques)][size_t(s)] + a.porEstoque + doisPontos, {}, {}});
    }
    // Only the by-stocks list groups; in the other recortes doGrupo is left unused.
    if (recorte == RecorteLista::Estoques) {
        GrupoRelatorio g{QStringLiteral("ID_ESTOQUE"), QStringLiteral("NOME_ESTOQUE"), QStringLiteral("Estoque: "), {}, {}};
        g.totais = doGrupo;
        d.grupos.push_back(g);
    }

    // Texts.
    d.titulo = (s < 0 ? a.titulo : a.titulo + QLatin1Char(' ') + a.palavrasTitulo[r][size_t(s)]) + a.sufixosTitulo[r];
    // The title above is composed from the subject and words: requisitions for one requester in
    // situation A give "Requisições Em Aberto de um Requisitante", and orders by date of every
    // situation give just "Pedidos".
    d.periodo = TextoPeriodo(e.dataInicial, e.dataFinal);
    d.subtitulo = subtitulo(assuntoLista, recorte, e);
    // With every situation listed, the recorte's own sentence is used. With one situation, stem
    // plus ending: orders in one stock, situation A, give "Nenhum pedido de compra em aberto nesse
    // período desse estoque."
    if (s < 0) {
        d.mensagemVazio = a.vazios[r];
    } else {
        d.mensagemVazio = a.vaziosSituacao[size_t(s)] + a.fimVazio[r];
        // Requisitions for one requester, delivered only, take a sentence of their own in place of
        // the composed one.
        if (assuntoLista == AssuntoLista::Requisicoes && recorte == RecorteLista::UmParticipante && situacao == QLatin1String("E"))
            d.mensagemVazio = QStringLiteral("Nenhuma requisição entregue nesse período desse requisitnte.");
    }
    return d;
}

// Registers prefix + recorte word + situation letter + "I" for four recortes and six situations.
// For example, "PedidosEstoquesAI" lists open orders grouped by stock, and "RequisicoesDataI"
// lists every requisition by date.
void RegistraListasDocumentos(CatalogoRelatorios& catalogo, AssuntoLista assuntoLista)
{
    const Assunto& a = assunto(assuntoLista);
    const std::pair<QString, RecorteLista> recortes[] = {
        {QStringLiteral("Data"), RecorteLista::Data},
        {QStringLiteral("Estoques"), RecorteLista::Estoques},
        {QStringLiteral("UmEstoque"), RecorteLista::UmEstoque},
        {QString::fromLatin1(a.palavraParticipante), RecorteLista::UmParticipante},
    };
    for (const auto& [palavra, recorte] : recortes) {
        // The empty string comes first and makes the key with no letter, the list of every
        // situation.
        for (const QString& situacao : {QString(), kLetras[0], kLetras[1], kLetras[2], kLetras[3], kLetras[4]}) {
            // A copy is needed because a structured binding cannot be captured by a lambda before
            // C++20.
            const RecorteLista rc = recorte;
            catalogo.registra(QString::fromLatin1(a.prefixoChave) + palavra + situacao + QStringLiteral("I"),
                              [assuntoLista, rc, situacao](const EscolhasRelatorio& e) {
                                  ProduzRelatorio(ListaDocumentos(assuntoLista, rc, situacao, e));
                              });
        }
    }
}

} // namespace qm::relatorios
