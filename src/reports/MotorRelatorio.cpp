#include "MotorRelatorio.h"

#include "DataModuleCabecalho.h"
#include "DataModuleConexao.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "uFuncoes.h"
#include "uPreviewRelatorio.h"

namespace qm::relatorios {

namespace {

ApresentacaoRelatorios* g_apresentacao = nullptr;

// Rows read between two progress reports (and chances to cancel).
constexpr int kLinhasPorAviso = 2000;

} // namespace

void setApresentacaoRelatorios(ApresentacaoRelatorios* apresentacao) { g_apresentacao = apresentacao; }

ApresentacaoRelatorios& apresentacaoRelatorios()
{
    return g_apresentacao ? *g_apresentacao : apresentacaoPadraoRelatorios();
}

std::shared_ptr<DocumentoRelatorio> MontaDocumento(Connection& conexao, const DefinicaoRelatorio& definicao,
                                                   ProgressoRelatorio* progresso)
{
    auto documento = std::make_shared<DocumentoRelatorio>(definicao);

    Query q(conexao, definicao.sql);
    const QStringList nomes = q.parameterNames();
    for (auto it = definicao.parametros.begin(); it != definicao.parametros.end(); ++it)
        if (nomes.contains(it.key(), Qt::CaseInsensitive))
            q.bind(it.key(), it.value());
    q.open();

    // Where each field of the document comes from: a column of the query, or a computation over
    // some of them.
    struct Fonte {
        int coluna = -1;
        const CampoCalculado* calculado = nullptr;
        std::vector<int> origens;
    };
    auto coluna = [&q](const QString& campo) {
        const int c = q.columnIndex(campo);
        if (c < 0)
            throw DbError(QStringLiteral("O relatório pede o campo %1, que a consulta não traz.").arg(campo));
        return c;
    };
    const QStringList& campos = documento->campos();
    std::vector<Fonte> fontes;
    fontes.reserve(size_t(campos.size()));
    for (const QString& campo : campos) {
        Fonte f;
        for (const CampoCalculado& c : definicao.calculados)
            if (c.campo.compare(campo, Qt::CaseInsensitive) == 0)
                f.calculado = &c;
        if (f.calculado) {
            for (const QString& origem : f.calculado->origens)
                f.origens.push_back(coluna(origem));
        } else {
            f.coluna = coluna(campo);
        }
        fontes.push_back(std::move(f));
    }

    int lidas = 0;
    std::vector<QVariant> origens;
    while (q.next()) {
        std::vector<QVariant> valores;
        valores.reserve(fontes.size());
        for (const Fonte& f : fontes) {
            if (!f.calculado) {
                valores.push_back(q.value(f.coluna));
                continue;
            }
            origens.clear();
            for (const int c : f.origens)
                origens.push_back(q.value(c));
            valores.push_back(f.calculado->calcula(origens));
        }
        documento->adicionaLinha(std::move(valores));
        if (++lidas % kLinhasPorAviso == 0 && progresso && !progresso->avanca(lidas, 0))
            return nullptr;
    }
    q.close();
    if (lidas == 0 && !definicao.imprimeSemLinhas)
        return documento;

    // The data module of a report family applies the masks of the decimal places when it makes
    // its dataset; ours is made for each run, so it follows the current setting.
    QString mascaraQuantidade = QStringLiteral(",###,###,##0.00");
    QString mascaraValor = QStringLiteral("R$ ,###,###,##0.00");
    MascaraQuantidade(mascaraQuantidade);
    MascaraValor(mascaraValor);
    documento->setMascaras(mascaraQuantidade, mascaraValor);
    // Quantity totals printed in texts follow FormatoQuantidade ("%2.3n": three decimals).
    QString formatoQuantidade = QStringLiteral("%2.2n");
    FormatoQuantidade(formatoQuantidade);
    const qsizetype ponto = formatoQuantidade.indexOf(QLatin1Char('.'));
    documento->setCasasQuantidade(ponto < 0 ? 2 : formatoQuantidade.mid(ponto + 1, 1).toInt());

    CarregaCabecalhoRelatorio(*documento);
    documento->diagrama();
    return documento;
}

std::shared_ptr<DocumentoRelatorio> ProduzRelatorio(const DefinicaoRelatorio& definicao)
{
    std::shared_ptr<DocumentoRelatorio> documento;
    try {
        auto progresso = apresentacaoRelatorios().progresso(nullptr, QStringLiteral("Gerando o relatório..."));
        documento = MontaDocumento(dmConexao()->SQLCHA, definicao, progresso.get());
    } catch (const std::exception& e) {
        MensagemErro(cadastros::MensagemDe(e));
        return nullptr;
    }
    if (!documento)
        return nullptr;  // cancelled
    if (documento->linhas() == 0 && !definicao.imprimeSemLinhas) {
        MensagemInformacao(definicao.mensagemVazio);
        return nullptr;
    }
    apresentacaoRelatorios().mostra(documento);
    return documento;
}

} // namespace qm::relatorios
