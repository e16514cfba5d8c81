/*
 * Builds the filter band that the header describes from a Configuracao: each group box is created
 * with its inner row, each field or button is placed under its caption with ColunaRotulada, and
 * every widget made is stored in the struct's members, in configuration order for the vectors. The
 * three groups go into `linha` left to right. Each quick search also gets a single-shot timer,
 * restarted by typing and stopped by its button, that clicks the button itself after a pause.
 */
#include "FiltrosLista.h"

#include <QTimer>

#include "BitBtnQ.h"
#include "CheckBoxQ.h"
#include "EditQ.h"
#include "uFuncoes.h"
#include "LabelQ.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>

namespace {

// Hands back both the box and its inner row, through `dentro`: the caller puts the box into
// `linha` and the captioned columns into the row.
QGroupBox* grupo(QWidget* tela, const QString& nome, const QString& titulo, QHBoxLayout*& dentro)
{
    auto* g = new QGroupBox(titulo, tela);
    g->setObjectName(nome);
    dentro = new QHBoxLayout(g);
    return g;
}

TEditQ* campoData(QWidget* tela, const QString& nome)
{
    // Ten characters hold a full "dd/mm/yyyy".
    TEditQ* data = NovoEditQ(tela, nome, 10);
    data->setData(true);
    data->setFixedWidth(110);
    return data;
}

TBitBtnQ* filtrar(QWidget* tela, const QString& nome)
{
    auto* b = new TBitBtnQ(QStringLiteral("Filtrar"), tela);
    b->setObjectName(nome);
    return b;
}

} // namespace

TFiltrosLista::TFiltrosLista(QWidget* tela, const Configuracao& configuracao) : linha(new QHBoxLayout)
{
    gbMostrar = new QGroupBox(QStringLiteral("Mostrar"), tela);
    gbMostrar->setObjectName(QStringLiteral("gbMostrar"));
    // Two boxes a row: the five situations in one row would make the list wider than a
    // 1366-pixel screen beside the filter and the quick search.
    auto* mostrar = new QGridLayout(gbMostrar);
    for (const Caixa& c : configuracao.caixas) {
        auto* caixa = new TCheckBoxQ(c.caption, tela);
        caixa->setObjectName(c.nome);
        caixa->setChecked(true);
        // The index is taken before push_back, so boxes fill two columns row by row: 0 goes to
        // (0,0), 1 to (0,1), 2 to (1,0), 4 to (2,0).
        const int n = int(caixas.size());
        mostrar->addWidget(caixa, n / 2, n % 2);
        caixas.push_back(caixa);
    }
    linha->addWidget(gbMostrar);

    // Filled in by grupo before the first column is added to it.
    QHBoxLayout* filtro = nullptr;
    gbFiltro = grupo(tela, QStringLiteral("gbFiltro"), QStringLiteral("Filtro"), filtro);
    edDataInicial = campoData(tela, QStringLiteral("edDataInicial"));
    ColunaRotulada(tela, filtro, QStringLiteral("Data Inicial"), edDataInicial);
    edDataFinal = campoData(tela, QStringLiteral("edDataFinal"));
    ColunaRotulada(tela, filtro, QStringLiteral("Data Final"), edDataFinal);
    Cadastro = new TCampoCodigoCadastro(configuracao.cadastro, tela);
    ColunaRotulada(tela, filtro, configuracao.captionCadastro, Cadastro);
    btnFiltrar = filtrar(tela, QStringLiteral("btnFiltrar"));
    ColunaRotulada(tela, filtro, QString(), btnFiltrar);
    // Stretch factor 1 gives the Filtro group all spare width; the other two groups keep their
    // natural size.
    linha->addWidget(gbFiltro, 1);

    QHBoxLayout* busca = nullptr;
    gbBuscaRapida = grupo(tela, QStringLiteral("gbBuscaRapida"), QStringLiteral("Busca Rápida"), busca);
    for (const Busca& b : configuracao.buscas) {
        TEditQ* campo = NovoEditQ(tela, b.nomeCampo, b.tamanho);
        // A digits-only field takes numbers; any other quick search turns what is typed into upper
        // case.
        if (b.numero)
            campo->setNumero(true);
        else
            campo->setUpperCase(true);
        // Ten pixels per character: the default tamanho of 9 gives a 90-pixel field.
        campo->setFixedWidth(10 * b.tamanho);
        ColunaRotulada(tela, busca, b.caption, campo);
        TBitBtnQ* botao = filtrar(tela, b.nomeBotao);
        ColunaRotulada(tela, busca, QString(), botao);
        buscas.push_back(campo);
        botoesBusca.push_back(botao);

        // Runs the search as its button does, once the typing pauses on a value worth searching
        // (an empty field or a number 0 would only be refused); the button, clicked meanwhile,
        // makes the pending run unnecessary.
        auto* pausa = new QTimer(campo);
        // Single-shot and restarted by every user edit, so it fires only once kPausaFiltroLista ms
        // pass with no edit; textEdited is not emitted when the program sets the text.
        pausa->setSingleShot(true);
        pausa->setInterval(kPausaFiltroLista);
        // Copied, because the lambda must not hold a reference into the Configuracao, which only
        // lives during construction.
        const bool numero = b.numero;
        QObject::connect(campo, &QLineEdit::textEdited, pausa, qOverload<>(&QTimer::start));
        QObject::connect(botao, &QAbstractButton::clicked, pausa, &QTimer::stop);
        // With botao as the context object, the connection ends when the button is destroyed; the
        // timer itself belongs to the field.
        QObject::connect(pausa, &QTimer::timeout, botao, [campo, botao, numero] {
            const QString texto = campo->text().trimmed();
            // For a numeric search the kept digits must read as a number above 0: "000" reads as 0
            // and does not run, and neither does a digit string too long for toLongLong, which
            // then yields 0.
            const bool completo = numero ? SomenteNumeros(texto).toLongLong() > 0 : !texto.isEmpty();
            // A field on a hidden screen never starts a search.
            if (completo && campo->isVisible())
                botao->click();
        });
    }
    linha->addWidget(gbBuscaRapida);
}

void PeriodoPadrao(TEditQ* dataInicial, TEditQ* dataFinal)
{
    // Whitespace alone counts as empty, so only a period date the user has not typed is replaced.
    for (TEditQ* data : {dataInicial, dataFinal})
        if (data->text().trimmed().isEmpty())
            data->setDate(QDate::currentDate());
}

TBitBtnQ* BotaoNaLinha(QWidget* dono, QHBoxLayout* linha, const QString& nome, const QString& caption)
{
    auto* b = new TBitBtnQ(caption, dono);
    b->setObjectName(nome);
    linha->addWidget(b);
    return b;
}
