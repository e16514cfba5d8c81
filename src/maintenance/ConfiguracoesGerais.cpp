/*
 * Reads and writes the installation-wide settings tables casas_decimais and
 * configuracoes_tela_principal on the shared connection SQLCHA, and holds the checks a screen runs
 * before storing. Each reader takes only the first row, and when the table has no row it returns
 * the struct's defaults. Each writer updates every row, with no WHERE. The checks write nothing:
 * they return the message to show, or nothing when the values may be kept.
 */
#include "ConfiguracoesGerais.h"

#include "DataModuleConexao.h"

namespace qm::manutencao {

// With no row, casas keeps its defaults, 2 and 2.
CasasDecimais LeCasasDecimais()
{
    Query q(dmConexao()->SQLCHA, QStringLiteral("SELECT valor, quantidade FROM casas_decimais"));
    CasasDecimais casas;
    if (q.first()) {
        casas.valor = q.value(0).toInt();
        casas.quantidade = q.value(1).toInt();
    }
    return casas;
}

// No WHERE, so every row gets the values. Ranges are not checked here: the caller runs
// ValorCasasValido and QuantidadeCasasValida first.
void GravaCasasDecimais(const CasasDecimais& casas)
{
    dmConexao()->SQLCHA.execute(QStringLiteral("UPDATE casas_decimais SET valor = :valor, quantidade = :quantidade"),
                                {{QStringLiteral("valor"), casas.valor}, {QStringLiteral("quantidade"), casas.quantidade}});
}

// Inclusive bounds: 2, 3 and 4 pass, 1 and 5 do not.
bool ValorCasasValido(int casas) { return casas >= 2 && casas <= 4; }

bool QuantidadeCasasValida(int casas) { return casas >= 0 && casas <= 3; }

ConfiguracaoTelaPrincipal LeConfiguracaoTelaPrincipal()
{
    Query q(dmConexao()->SQLCHA, QStringLiteral("SELECT * FROM configuracoes_tela_principal"));
    ConfiguracaoTelaPrincipal c;
    if (q.first()) {
        // Flags are stored as 'S'/'N' text. Anything but exactly "S", null included, reads as
        // false.
        c.mostrarImagem = q.value(QStringLiteral("MOSTRAR_IMAGEM")).toString() == QLatin1String("S");
        c.imagem = q.value(QStringLiteral("IMAGEM")).toByteArray();
        c.largura = q.value(QStringLiteral("LARGURA_IMAGEM")).toInt();
        c.altura = q.value(QStringLiteral("ALTURA_IMAGEM")).toInt();
        c.margemEsquerda = q.value(QStringLiteral("MARGEM_ESQUERDA")).toInt();
        c.margemSuperior = q.value(QStringLiteral("MARGEM_SUPERIOR")).toInt();
        c.mostrarVisaoGeral = q.value(QStringLiteral("MOSTRAR_VISAO_GERAL")).toString() == QLatin1String("S");
    }
    return c;
}

void GravaConfiguracaoTelaPrincipal(const ConfiguracaoTelaPrincipal& c)
{
    Connection& con = dmConexao()->SQLCHA;
    // The overview flag is written in both cases, before the picture branch.
    con.execute(QStringLiteral("UPDATE configuracoes_tela_principal SET mostrar_visao_geral = :mostrar"),
                {{QStringLiteral("mostrar"), c.mostrarVisaoGeral ? QStringLiteral("S") : QStringLiteral("N")}});
    // Without a picture only mostrar_imagem changes, so imagem and its measures stay as they were
    // stored.
    if (!c.mostrarImagem) {
        con.execute(QStringLiteral("UPDATE configuracoes_tela_principal SET mostrar_imagem = 'N'"));
        return;
    }
    // Prepared as a Query rather than run through execute, so the picture can be bound as a binary
    // blob before exec.
    Query q(con, QStringLiteral("UPDATE configuracoes_tela_principal SET mostrar_imagem = 'S', imagem = :imagem, "
                                "largura_imagem = :largura, altura_imagem = :altura, margem_esquerda = :esquerda, "
                                "margem_superior = :superior"));
    q.bindBinaryBlob(QStringLiteral("imagem"), c.imagem);
    q.bind(QStringLiteral("largura"), c.largura);
    q.bind(QStringLiteral("altura"), c.altura);
    q.bind(QStringLiteral("esquerda"), c.margemEsquerda);
    q.bind(QStringLiteral("superior"), c.margemSuperior);
    q.exec();
}

std::optional<QString> RecusaTamanhoImagem(qint64 bytes)
{
    if (bytes <= kMaiorImagemBytes)
        return std::nullopt;
    // Sizes are rounded up to whole KB. For example, 1,048,577 bytes gives (1048577 + 1023) / 1024
    // = 1025 KB against the 1024 KB limit.
    return QStringLiteral("A imagem escolhida tem %1 KB e o limite é de %2 KB, pois todas as estações a carregam ao "
                          "iniciar o sistema. Escolha uma imagem menor.")
        .arg((bytes + 1023) / 1024)
        .arg(kMaiorImagemBytes / 1024);
}

// The checks run in order and the first failure wins: non-positive sizes, then negative margins,
// then anything above kMaiorMedidaPixels. A width of 0 with a margin of -5 reports only the size
// message.
std::optional<QString> RecusaMedidas(int largura, int altura, int margemSuperior, int margemEsquerda)
{
    if (largura <= 0 || altura <= 0)
        return QStringLiteral("A largura e a altura da imagem devem ser maiores que zero.");
    if (margemSuperior < 0 || margemEsquerda < 0)
        return QStringLiteral("As margens da imagem não podem ser negativas.");
    if (largura > kMaiorMedidaPixels || altura > kMaiorMedidaPixels || margemSuperior > kMaiorMedidaPixels
        || margemEsquerda > kMaiorMedidaPixels)
        return QStringLiteral("A largura, a altura e as margens da imagem devem ser de no máximo %1 pixels.")
            .arg(kMaiorMedidaPixels);
    return std::nullopt;
}

} // namespace qm::manutencao
