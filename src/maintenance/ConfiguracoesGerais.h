#pragma once

// The installation-wide settings rows of the general settings screens: casas_decimais and
// configuracoes_tela_principal. Reads and writes on the shared connection (writes inside the
// transaction open on it); the limits of what may be stored are here, in one place.

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm::manutencao {

struct CasasDecimais {
    int valor = 2;       // money values: 2, 3 or 4
    int quantidade = 2;  // quantities: 0, 1, 2 or 3
};

CasasDecimais LeCasasDecimais();
void GravaCasasDecimais(const CasasDecimais& casas);
bool ValorCasasValido(int casas);
bool QuantidadeCasasValida(int casas);

struct ConfiguracaoTelaPrincipal {
    bool mostrarImagem = false;
    QByteArray imagem;  // the picture file as chosen (JPEG)
    int largura = 0;
    int altura = 0;
    int margemEsquerda = 0;
    int margemSuperior = 0;
    bool mostrarVisaoGeral = false;  // the overview window opens at start
};

// Every workstation loads the picture at start: a picture above this is refused.
inline constexpr qint64 kMaiorImagemBytes = 1024 * 1024;
// No screen needs a picture or a margin larger than this.
inline constexpr int kMaiorMedidaPixels = 4000;

ConfiguracaoTelaPrincipal LeConfiguracaoTelaPrincipal();
// With mostrarImagem false only the flags are written: the stored picture stays for later.
void GravaConfiguracaoTelaPrincipal(const ConfiguracaoTelaPrincipal& config);
// Why a picture of `bytes` bytes cannot be kept; nothing when it can.
std::optional<QString> RecusaTamanhoImagem(qint64 bytes);
// Why the size and margins cannot be kept; nothing when they can.
std::optional<QString> RecusaMedidas(int largura, int altura, int margemSuperior, int margemEsquerda);

} // namespace qm::manutencao
