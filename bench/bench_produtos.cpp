// The product register on a new embedded database in a private temporary folder (so another
// copy of the program or of the benchmark never shares it): the list screen and the search dialog
// as a user meets them, measured in a fresh process that has read nothing yet.
//
//   bench_produtos [N]   N products in one stock (default 100 000; the large case is 1 000 000)
//
// Figures, <n> being N in thousands ("100k", "1000k"):
//   produtos_preenche_<n> <ms> ms                 filling the tables (for reference)
//   produtos_lista_abre_<n> <ms> ms               show the list screen until its first rows are on the
//                                                 grid, first time in the process (target < 1000)
//   produtos_lista_ordena_descricao_<n> <ms> ms   a click on the title "Descrição do Produto" (target < 1000)
//   produtos_lista_ordena_codigo_<n> <ms> ms      a click on the title "Código"
//   produtos_lista_filtra_descricao_<n> <ms> ms   "Filtrar" by a part of the description (target < 1000)
//   produtos_lista_filtra_linhas <n> rows         rows the filter above shows at first
//   produtos_lista_mostra_todos_<n> <ms> ms       "Mostrar Todos" after the filter
//   produtos_lista_rola_<n> <ms> ms               scrolling down ten packets of the list
//   produtos_busca_abre_<n> <ms> ms               the search dialog of the stock, shown with its first rows,
//                                                 first time in the process (target < 1000)
//   produtos_busca_filtra_<n> <ms> ms             the search filtered by a part of the description
//   produtos_memoria_fechadas_<n> <MB> MB         resident memory once the list and the search were
//                                                 opened, used and closed (target < 150)
// Every time figure is followed by <name>_pico <MB> MB, the process's peak resident memory so far,
// and the sorts and filters by <name>_cpu, the processor time of the process (the embedded
// engine runs in it), which a busy machine inflates far less than the wall-clock figure. Sorts,
// filters and scrolling are the median of three rounds.

#include "DBGrid.h"
#include "Medidas.h"
#include "ProdutosDeBancada.h"
#include "DataModuleConexao.h"
#include "DataModuleProdutos.h"
#include "DatabaseCreation.h"
#include "EditQ.h"
#include "BitBtnQ.h"
#include "uBuscaProdutos.h"
#include "uManutProdutos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <exception>
#include <functional>
#include <random>
#include <vector>

namespace {

int kProdutos = 100000;
constexpr int kRodadas = 3;

using medidas::cpuMs;
using medidas::imprime;
using medidas::mediana;

// The peak resident memory of the process so far, beside the figure `nome`.
void imprimePico(const std::string& nome) { imprime((nome + "_pico").c_str(), bancada::memoriaMb("VmHWM"), "MB"); }

// Processor milliseconds of the last mede(), per figure name.
std::vector<double>* cpuDestino = nullptr;

// Milliseconds of `acao` followed by the events it left (painting the grid included); the
// processor time goes to cpuDestino when set.
double mede(QApplication& app, const std::function<void()>& acao)
{
    const double cpu = cpuMs();
    QElapsedTimer t;
    t.start();
    acao();
    app.processEvents();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (cpuDestino)
        cpuDestino->push_back(cpuMs() - cpu);
    return ms;
}

// A wall-clock figure and its processor-time twin.
struct Figura {
    std::vector<double> parede, cpu;
    double operator()(QApplication& app, const std::function<void()>& acao)
    {
        cpuDestino = &cpu;
        const double ms = mede(app, acao);
        cpuDestino = nullptr;
        parede.push_back(ms);
        return ms;
    }
    void imprime(const std::string& nome) const
    {
        ::imprime(nome.c_str(), mediana(parede), "ms");
        imprimePico(nome);
        ::imprime((nome + "_cpu").c_str(), mediana(cpu), "ms");
    }
};

std::string comTamanho(const char* nome) { return std::string(nome) + "_" + std::to_string(kProdutos / 1000) + "k"; }

// The screens, in the fresh process started by main on the database it filled.
int medeTelas(QApplication& app, const QString& banco)
{
    qm::ConnectionParams parametros;
    parametros.database = banco;
    qm::Connection& conexao = dmConexao()->SQLCHA;
    conexao.open(parametros);

    TfManutProdutos* f = fManutProdutos();
    f->resize(1000, 600);
    DBGrid* grade = f->dbgProdutos;
    f->Operacao = QStringLiteral("Manutencao");
    Figura abertura;
    abertura(app, [&] { f->show(); });
    if (grade->model()->rowCount() == 0 || !grade->model()->index(0, 0).data().isValid()) {
        std::fprintf(stderr, "a lista abriu vazia\n");
        return 1;
    }
    ::imprime(comTamanho("produtos_lista_abre").c_str(), abertura.parede.front(), "ms");
    imprimePico(comTamanho("produtos_lista_abre"));

    Figura ordenaDescricao, ordenaCodigo, filtros, todos, rolagens;
    int linhasFiltro = 0;
    const int descricao = grade->dataSetModel()->columnOf(QStringLiteral("DESCRICAO"));
    const int codigo = grade->dataSetModel()->columnOf(QStringLiteral("CODIGO"));
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        ordenaDescricao(app, [&] { f->dbgTitleClick(descricao); });
        ordenaCodigo(app, [&] { f->dbgTitleClick(codigo); });
        f->gbFiltraPor->rbDescricao->setChecked(true);
        f->edFiltro->setText(QStringLiteral("LUVA PROTEÇÃO"));
        filtros(app, [&] { f->btnFiltrar->click(); });
        linhasFiltro = grade->model()->rowCount();
        todos(app, [&] { f->btnMostrarTodos->click(); });
        rolagens(app, [&] {
            for (int i = 0; i < 10; ++i) {
                grade->scrollToBottom();
                app.processEvents();
            }
        });
    }
    ordenaDescricao.imprime(comTamanho("produtos_lista_ordena_descricao"));
    ordenaCodigo.imprime(comTamanho("produtos_lista_ordena_codigo"));
    filtros.imprime(comTamanho("produtos_lista_filtra_descricao"));
    imprime("produtos_lista_filtra_linhas", linhasFiltro, "rows");
    todos.imprime(comTamanho("produtos_lista_mostra_todos"));
    rolagens.imprime(comTamanho("produtos_lista_rola"));
    f->hide();
    app.processEvents();

    TfBuscaProdutos* b = fBuscaProdutos();
    b->resize(1000, 600);
    b->IdEstoque = 1;
    Figura busca, buscaFiltro;
    busca(app, [&] { b->show(); });
    if (b->dbgProdutos->model()->rowCount() == 0) {
        std::fprintf(stderr, "a busca não listou nada\n");
        return 1;
    }
    ::imprime(comTamanho("produtos_busca_abre").c_str(), busca.parede.front(), "ms");
    imprimePico(comTamanho("produtos_busca_abre"));
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        b->edFiltro->setText(QStringLiteral("LUVA PROTEÇÃO"));
        buscaFiltro(app, [&] { b->btnFiltrar->click(); });
        b->btnMostrarTodos->click();
    }
    buscaFiltro.imprime(comTamanho("produtos_busca_filtra"));
    b->hide();
    app.processEvents();
    imprime(comTamanho("produtos_memoria_fechadas").c_str(), bancada::memoriaMb("VmRSS"), "MB");
    conexao.close();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList argumentos = app.arguments();
    const int medida = int(argumentos.indexOf(QStringLiteral("--mede")));
    for (const QString& a : argumentos.mid(1))
        if (a.toInt() > 0)
            kProdutos = a.toInt();
    try {
        if (medida > 0)
            return medeTelas(app, argumentos.value(medida + 1));

        QTemporaryDir pasta;
        if (!pasta.isValid()) {
            std::fprintf(stderr, "não foi possível criar a pasta temporária\n");
            return 1;
        }
        qm::createDatabase(pasta.path());
        qm::ConnectionParams parametros;
        parametros.database = pasta.path() + QStringLiteral("/qm.fdb");
        parametros.forcedWrites = 0;  // the figures are of reading; the filling needs no flushes
        qm::Connection& conexao = dmConexao()->SQLCHA;
        conexao.open(parametros);
        conexao.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (1, 'CENTRAL')"));
        {
            QElapsedTimer t;
            t.start();
            bancada::indicesProdutosAtivos(conexao, false);
            bancada::preencheProdutos(conexao, kProdutos, 1);
            bancada::indicesProdutosAtivos(conexao, true);
            imprime(comTamanho("produtos_preenche").c_str(), double(t.nsecsElapsed()) / 1e6, "ms");
        }
        conexao.close();

        // A fresh process on the filled database: nothing of it read yet, as a user starting the program.
        medidas::emProcessoNovo({QStringLiteral("--mede"), parametros.database, QString::number(kProdutos)});
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
