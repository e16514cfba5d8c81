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

namespace {

// The definition's query, open, handing its rows to the document as it asks for them. Where each
// field of the document comes from: a column of the query, or a computation over some of them.
class CargaConsulta : public CargaRelatorio {
public:
    CargaConsulta(Connection& conexao, const DefinicaoRelatorio& definicao, const QStringList& campos)
        : consulta_(conexao, definicao.sql)
    {
        const QStringList nomes = consulta_.parameterNames();
        for (auto it = definicao.parametros.begin(); it != definicao.parametros.end(); ++it)
            if (nomes.contains(it.key(), Qt::CaseInsensitive))
                consulta_.bind(it.key(), it.value());
        consulta_.open();
        auto coluna = [this](const QString& campo) {
            const int c = consulta_.columnIndex(campo);
            if (c < 0)
                throw DbError(QStringLiteral("O relatório pede o campo %1, que a consulta não traz.").arg(campo));
            return c;
        };
        fontes_.reserve(size_t(campos.size()));
        for (const QString& campo : campos) {
            Fonte f;
            for (const CampoCalculado& c : definicao.calculados)
                if (c.campo.compare(campo, Qt::CaseInsensitive) == 0)
                    f.calculado = c;
            if (f.calculado.calcula) {
                for (const QString& origem : f.calculado.origens)
                    f.origens.push_back(coluna(origem));
            } else {
                f.coluna = coluna(campo);
            }
            fontes_.push_back(std::move(f));
        }
    }

    bool le(DocumentoRelatorio& documento, int linhas) override
    {
        std::vector<QVariant> valores(fontes_.size());
        std::vector<QVariant> origens;
        for (int lidas = 0; lidas < linhas; ++lidas) {
            if (!consulta_.next()) {
                consulta_.close();
                return false;
            }
            for (size_t k = 0; k < fontes_.size(); ++k) {
                const Fonte& f = fontes_[k];
                if (!f.calculado.calcula) {
                    valores[k] = consulta_.value(f.coluna);
                    continue;
                }
                origens.clear();
                for (const int c : f.origens)
                    origens.push_back(consulta_.value(c));
                valores[k] = f.calculado.calcula(origens);
            }
            documento.adicionaLinha(valores);
        }
        return true;
    }

private:
    struct Fonte {
        int coluna = -1;
        CampoCalculado calculado;  // copied: the definition may be gone before the last row
        std::vector<int> origens;
    };
    Query consulta_;
    std::vector<Fonte> fontes_;
};

} // namespace

std::shared_ptr<DocumentoRelatorio> AbreDocumento(Connection& conexao, const DefinicaoRelatorio& definicao)
{
    auto documento = std::make_shared<DocumentoRelatorio>(definicao);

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

    documento->setCarga(std::make_unique<CargaConsulta>(conexao, definicao, documento->campos()));
    documento->iniciaDiagrama();
    return documento;
}

std::shared_ptr<DocumentoRelatorio> MontaDocumento(Connection& conexao, const DefinicaoRelatorio& definicao,
                                                   ProgressoRelatorio* progresso)
{
    auto documento = AbreDocumento(conexao, definicao);
    const bool inteiro = documento->carregaTudo([progresso](int lidas) { return !progresso || progresso->avanca(lidas, 0); });
    return inteiro ? documento : nullptr;
}

std::shared_ptr<DocumentoRelatorio> ProduzRelatorio(const DefinicaoRelatorio& definicao)
{
    std::shared_ptr<DocumentoRelatorio> documento;
    try {
        auto progresso = apresentacaoRelatorios().progresso(nullptr, QStringLiteral("Gerando o relatório..."));
        documento = AbreDocumento(dmConexao()->SQLCHA, definicao);
        // The preview opens once its first page is laid out; it reads the rest while shown.
        const bool aosPoucos = apresentacaoRelatorios().mostraEnquantoLe();
        while ((!aosPoucos || documento->paginasProntas() == 0) && documento->carregaMais(kLinhasPorAviso))
            if (progresso && !progresso->avanca(documento->linhas(), 0))
                return nullptr;  // cancelled
    } catch (const std::exception& e) {
        MensagemErro(cadastros::MensagemDe(e));
        return nullptr;
    }
    if (documento->completo() && documento->linhas() == 0 && !definicao.imprimeSemLinhas) {
        MensagemInformacao(definicao.mensagemVazio);
        return nullptr;
    }
    apresentacaoRelatorios().mostra(documento);
    // What the caller gets is whole (unless the preview was closed before the last row came: it
    // drops the rest).
    try {
        documento->carregaTudo();
    } catch (const std::exception& e) {
        MensagemErro(cadastros::MensagemDe(e));
        return nullptr;
    }
    return documento;
}

} // namespace qm::relatorios
