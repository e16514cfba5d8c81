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

    const QStringList& campos = documento->campos();
    std::vector<int> colunas;
    colunas.reserve(size_t(campos.size()));
    for (const QString& campo : campos) {
        const int c = q.columnIndex(campo);
        if (c < 0)
            throw DbError(QStringLiteral("O relatório pede o campo %1, que a consulta não traz.").arg(campo));
        colunas.push_back(c);
    }

    int lidas = 0;
    while (q.next()) {
        std::vector<QVariant> valores;
        valores.reserve(colunas.size());
        for (const int c : colunas)
            valores.push_back(q.value(c));
        documento->adicionaLinha(std::move(valores));
        if (++lidas % kLinhasPorAviso == 0 && progresso && !progresso->avanca(lidas, 0))
            return nullptr;
    }
    q.close();
    if (lidas == 0)
        return documento;

    // The data module of a report family applies the masks of the decimal places when it makes
    // its dataset; ours is made for each run, so it follows the current setting.
    QString mascaraQuantidade = QStringLiteral(",###,###,##0.00");
    QString mascaraValor = QStringLiteral("R$ ,###,###,##0.00");
    MascaraQuantidade(mascaraQuantidade);
    MascaraValor(mascaraValor);
    documento->setMascaras(mascaraQuantidade, mascaraValor);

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
    if (documento->linhas() == 0) {
        MensagemInformacao(definicao.mensagemVazio);
        return nullptr;
    }
    apresentacaoRelatorios().mostra(documento);
    return documento;
}

} // namespace qm::relatorios
