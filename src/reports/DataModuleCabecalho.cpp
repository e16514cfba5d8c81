/*
 * Reads and writes the single report header row over the shared connection and turns it into a
 * CabecalhoRelatorio. CarregaCabecalhoRelatorio opens the table anew, passes the current row's
 * texts, picture bytes and picture size to MontaCabecalhoRelatorio, stores the result in the
 * report and closes the dataset. A table with no row gives a text header with every line empty, so
 * the band has no height.
 */
#include "DataModuleCabecalho.h"

#include "DataModuleConexao.h"

#include <algorithm>

void TdmCabecalho::AbreCabecalho()
{
    // Closed first, so each call reads the table again instead of keeping an earlier result.
    CdsCabecalho.close();
    CdsCabecalho.open(dmConexao()->SQLCHA, QStringLiteral("SELECT * FROM cabecalho_relatorios"));
}

int TdmCabecalho::AplicaCabecalho()
{
    return CdsCabecalho.applyUpdates(dmConexao()->SQLCHA, QStringLiteral("cabecalho_relatorios"),
                                     qm::UpdateMode::AllOldValues);
}

TdmCabecalho* dmCabecalho()
{
    static TdmCabecalho instancia;
    return &instancia;
}

qm::relatorios::CabecalhoRelatorio MontaCabecalhoRelatorio(const QString& textoImagem, const QByteArray& imagem,
                                                           const std::array<QString, 5>& textos, double largura,
                                                           double altura)
{
    qm::relatorios::CabecalhoRelatorio c;
    c.textos = textos;
    // Only "I", after trimming, selects the picture; any other value, empty included, selects the
    // texts.
    if (textoImagem.trimmed() == QLatin1String("I")) {
        c.logoVisivel = true;
        c.textosVisiveis = false;
        // Negative sizes become 0, which also keeps the band at least 5 mm tall.
        c.larguraLogo = std::max(largura, 0.0);
        c.alturaLogo = std::max(altura, 0.0);
        if (!imagem.isEmpty())
            c.logo = QImage::fromData(imagem);  // null when it is not a picture Qt can read
        c.altura = c.alturaLogo + 5;
        return c;
    }
    c.logoVisivel = false;
    c.textosVisiveis = true;
    int ultima = 0;  // last filled line, 1-based
    for (int i = 5; i >= 1; --i) {
        if (!textos[size_t(i - 1)].trimmed().isEmpty()) {
            ultima = i;
            break;
        }
    }
    c.altura = ultima == 0 ? 0 : 5.0 + 5.0 * ultima;
    return c;
}

void CarregaCabecalhoRelatorio(qm::relatorios::DocumentoRelatorio& relatorio)
{
    TdmCabecalho* dm = dmCabecalho();
    dm->AbreCabecalho();
    qm::ClientDataSet& cds = dm->CdsCabecalho;
    if (cds.isEmpty()) {
        // The text branch with all five lines empty, so the band height is 0.
        relatorio.cabecalho() = MontaCabecalhoRelatorio({}, {}, {}, 0, 0);
    } else {
        std::array<QString, 5> textos;
        for (int i = 0; i < 5; ++i)
            textos[size_t(i)] = cds.asString(QStringLiteral("TEXTO%1").arg(i + 1));
        relatorio.cabecalho() = MontaCabecalhoRelatorio(
            cds.asString(QStringLiteral("TEXTOIMAGEM")), cds.value(QStringLiteral("IMAGEM")).toByteArray(), textos,
            cds.asDecimal(QStringLiteral("LARGURAI")).toDouble(), cds.asDecimal(QStringLiteral("ALTURAI")).toDouble());
    }
    cds.close();
}
