#pragma once

// The filter band over a workflow list (requisitions, purchase orders), three groups side by
// side: "Mostrar", one box per situation, all ticked at first; "Filtro", the period (Data
// Inicial, Data Final) and a record of another register named by its code (its search button
// and F5 included), with its "Filtrar"; "Busca Rápida", one field and one "Filtrar" per quick
// search. The screen puts `linha` where the band goes, keeps the widgets under its own names
// and connects the buttons: what a filter means is the screen's. A quick search also runs by
// itself when the user stops typing a complete value (a number above 0, a text) for a moment.

#include "CampoCodigoCadastro.h"

#include <QString>

#include <vector>

class QGroupBox;
class QHBoxLayout;
class TBitBtnQ;
class TCheckBoxQ;
class TEditQ;

// The pause in typing after which a list's filter runs by itself (ms).
constexpr int kPausaFiltroLista = 400;

struct TFiltrosLista {
    struct Caixa {
        QString nome, caption;
    };
    struct Busca {
        QString nomeCampo, caption, nomeBotao;
        int tamanho = 9;
        bool numero = true;  // digits only; otherwise upper-case text
    };
    struct Configuracao {
        std::vector<Caixa> caixas;
        QString captionCadastro;  // "Requisitante"
        TCampoCodigoCadastro::Configuracao cadastro;
        std::vector<Busca> buscas;
    };

    TFiltrosLista(QWidget* tela, const Configuracao& configuracao);

    QHBoxLayout* linha;
    QGroupBox* gbMostrar;
    std::vector<TCheckBoxQ*> caixas;  // in the order configured
    QGroupBox* gbFiltro;
    TEditQ* edDataInicial;
    TEditQ* edDataFinal;
    TCampoCodigoCadastro* Cadastro;
    TBitBtnQ* btnFiltrar;
    QGroupBox* gbBuscaRapida;
    std::vector<TEditQ*> buscas;       // in the order configured
    std::vector<TBitBtnQ*> botoesBusca;
};

// On showing a list: an empty date of the period becomes today; dates typed earlier stay
// between openings.
void PeriodoPadrao(TEditQ* dataInicial, TEditQ* dataFinal);

// A button named `nome` at the end of `linha` (the rows of action buttons under a list).
TBitBtnQ* BotaoNaLinha(QWidget* dono, QHBoxLayout* linha, const QString& nome, const QString& caption);
