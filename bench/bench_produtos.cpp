// The product register with 100 000 products (one stock) on a new embedded database: the list
// screen as the user meets it.
//
//   produtos_lista_abre_100k <ms> ms               show the list screen until its first rows are on
//                                                  the grid (load all, sort by "Cód.Barras") (target < 1000)
//   produtos_lista_ordena_descricao_100k <ms> ms   a click on the title "Descrição do Produto" (target < 150)
//   produtos_lista_ordena_codigo_100k <ms> ms      a click on the title "Código"
//   produtos_lista_filtra_descricao_100k <ms> ms   "Filtrar" by a part of the description (target < 300)
//   produtos_lista_filtra_linhas <n> rows          rows the filter above found
//   produtos_lista_mostra_todos_100k <ms> ms       "Mostrar Todos" after the filter
//   produtos_busca_abre_100k <ms> ms               the search dialog of the stock, shown with its first rows
//   produtos_consulta_100k <ms> ms                 for reference: the list's statement alone, every row read
//   produtos_lista_carga_100k <ms> ms              for reference: the list loaded by the data module, no screen
//
// Each time figure is the median of a few runs; each has a twin "<name>_cpu", the processor time of
// the process (the embedded engine runs in it) over the same runs, which a busy machine inflates far
// less than the wall-clock figure.

#include "DBGrid.h"
#include "DataModuleConexao.h"
#include "DataModuleProdutos.h"
#include "DatabaseCreation.h"
#include "EditQ.h"
#include "BitBtnQ.h"
#include "uBuscaProdutos.h"
#include "uManutProdutos.h"

#include <QApplication>
#include <QElapsedTimer>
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

constexpr int kProdutos = 100000;
constexpr int kRodadas = 5;

void imprime(const char* nome, double valor, const char* unidade)
{
    std::printf("%s %.1f %s\n", nome, valor, unidade);
    std::fflush(stdout);
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Processor time of the process so far, in milliseconds.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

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
    void imprime(const char* nome) const
    {
        ::imprime(nome, mediana(parede), "ms");
        const std::string twin = std::string(nome) + "_cpu";
        ::imprime(twin.c_str(), mediana(cpu), "ms");
    }
};

// Products as the register writes them, with their row in the one stock: right-aligned codes,
// descriptions of Portuguese words with accents, a barcode and a reference for most, one in ten
// inactive. One transaction, one prepared statement per table.
void preenche(qm::Connection& conexao, int estoque)
{
    const QStringList palavras = {
        QStringLiteral("PARAFUSO"), QStringLiteral("SEXTAVADO"), QStringLiteral("ARRUELA"), QStringLiteral("LISA"),
        QStringLiteral("ÁGUA"), QStringLiteral("SANITÁRIA"), QStringLiteral("CABO"), QStringLiteral("FLEXÍVEL"),
        QStringLiteral("AÇO"), QStringLiteral("INOX"), QStringLiteral("GALVANIZADO"), QStringLiteral("LUVA"),
        QStringLiteral("PROTEÇÃO"), QStringLiteral("ÓLEO"), QStringLiteral("LUBRIFICANTE"), QStringLiteral("PAPEL"),
        QStringLiteral("SULFITE"), QStringLiteral("CANETA"), QStringLiteral("ESFEROGRÁFICA"), QStringLiteral("AZUL"),
        QStringLiteral("BROCA"), QStringLiteral("MADEIRA"), QStringLiteral("CONEXÃO"), QStringLiteral("PVC"),
        QStringLiteral("DETERGENTE"), QStringLiteral("NEUTRO"), QStringLiteral("LÂMPADA"), QStringLiteral("LED"),
        QStringLiteral("FITA"), QStringLiteral("ISOLANTE"), QStringLiteral("TINTA"), QStringLiteral("ACRÍLICA"),
    };
    const QStringList unidades = {QStringLiteral("UN"), QStringLiteral("CX"), QStringLiteral("KG"),
                                  QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("PCT")};
    std::mt19937 aleatorio(42);

    conexao.startTransaction();
    qm::Query produto(conexao, QStringLiteral(
        "INSERT INTO produtos (id_produto, codigo, descricao, unidade, codigo_barras, referencia, quantidade, "
        "custo_medio, consumivel, aplicacao, validade, ativo_inativo) VALUES (:id_produto, :codigo, :descricao, "
        ":unidade, :codigo_barras, :referencia, :quantidade, :custo_medio, 'S', 'N', 'N', :ativo_inativo)"));
    qm::Query linha(conexao, QStringLiteral(
        "INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, quantidade, custo_medio, "
        "estoque_minimo, estoque_maximo, localizacao) VALUES (:id, :id_estoque, :id_produto, :quantidade, "
        ":custo_medio, 0, 0, '')"));
    for (int id = 1; id <= kProdutos; ++id) {
        QString descricao;
        while (descricao.size() < 30)
            descricao += palavras.at(int(aleatorio() % palavras.size())) + u' ';
        descricao += QString::number(aleatorio() % 1000);
        descricao.truncate(50);
        const auto quantidade = QVariant::fromValue(qm::Decimal::fromScaled(aleatorio() % 10000000, 3));
        const auto custo = QVariant::fromValue(qm::Decimal::fromScaled(aleatorio() % 100000000, 4));
        produto.bind(QStringLiteral("id_produto"), id);
        produto.bind(QStringLiteral("codigo"), QString::number(id).rightJustified(15, u' '));
        produto.bind(QStringLiteral("descricao"), descricao);
        produto.bind(QStringLiteral("unidade"), unidades.at(int(aleatorio() % unidades.size())));
        produto.bind(QStringLiteral("codigo_barras"),
                     aleatorio() % 5 == 0 ? QVariant() : QVariant(QStringLiteral("2%1").arg(aleatorio() % 1000000000000ull, 12, 10, QLatin1Char('0'))));
        produto.bind(QStringLiteral("referencia"), QStringLiteral("REF-%1").arg(aleatorio() % 100000));
        produto.bind(QStringLiteral("quantidade"), quantidade);
        produto.bind(QStringLiteral("custo_medio"), custo);
        produto.bind(QStringLiteral("ativo_inativo"), aleatorio() % 10 == 0 ? QStringLiteral("I") : QStringLiteral("A"));
        produto.exec();
        linha.bind(QStringLiteral("id"), id);
        linha.bind(QStringLiteral("id_estoque"), estoque);
        linha.bind(QStringLiteral("id_produto"), id);
        linha.bind(QStringLiteral("quantidade"), quantidade);
        linha.bind(QStringLiteral("custo_medio"), custo);
        linha.exec();
    }
    conexao.commit();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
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
            preenche(conexao, 1);
            imprime("produtos_preenche_100k", double(t.nsecsElapsed()) / 1e6, "ms");
        }

        // What the screens below cost beyond reading the rows.
        Figura consultas, cargas;
        for (int rodada = 0; rodada < kRodadas; ++rodada) {
            consultas(app, [&] {
                qm::Query q(conexao, QStringLiteral("SELECT id_produto,  codigo, codigo_barras, referencia, descricao, "
                                                    "unidade, quantidade, ativo_inativo FROM produtos "));
                q.open();
                int linhas = 0;
                while (q.next())
                    for (int c = 0; c < 8; ++c)
                        linhas += q.value(c).isValid() ? 0 : 1;
                q.close();
            });
            cargas(app, [&] { dmProdutos()->Filtrar(true); });
        }
        dmProdutos()->CdsProdutos.close();
        consultas.imprime("produtos_consulta_100k");
        cargas.imprime("produtos_lista_carga_100k");

        TfManutProdutos* f = fManutProdutos();
        f->resize(1000, 600);
        DBGrid* grade = f->dbgProdutos;
        Figura aberturas, ordenaDescricao, ordenaCodigo, filtros, todos;
        int linhasFiltro = 0;
        for (int rodada = 0; rodada < kRodadas; ++rodada) {
            f->Operacao = QStringLiteral("Manutencao");
            aberturas(app, [&] { f->show(); });
            if (grade->model()->rowCount() != kProdutos || !grade->model()->index(0, 0).data().isValid()) {
                std::fprintf(stderr, "linhas na lista: %d\n", grade->model()->rowCount());
                return 1;
            }
            const int descricao = grade->dataSetModel()->columnOf(QStringLiteral("DESCRICAO"));
            const int codigo = grade->dataSetModel()->columnOf(QStringLiteral("CODIGO"));
            ordenaDescricao(app, [&] { f->dbgTitleClick(descricao); });
            ordenaCodigo(app, [&] { f->dbgTitleClick(codigo); });

            f->gbFiltraPor->rbDescricao->setChecked(true);
            f->edFiltro->setText(QStringLiteral("LUVA PROTEÇÃO"));
            filtros(app, [&] { f->btnFiltrar->click(); });
            linhasFiltro = grade->model()->rowCount();
            todos(app, [&] { f->btnMostrarTodos->click(); });
            f->hide();
            app.processEvents();
        }
        aberturas.imprime("produtos_lista_abre_100k");
        ordenaDescricao.imprime("produtos_lista_ordena_descricao_100k");
        ordenaCodigo.imprime("produtos_lista_ordena_codigo_100k");
        filtros.imprime("produtos_lista_filtra_descricao_100k");
        imprime("produtos_lista_filtra_linhas", linhasFiltro, "rows");
        todos.imprime("produtos_lista_mostra_todos_100k");

        TfBuscaProdutos* b = fBuscaProdutos();
        b->resize(1000, 600);
        b->IdEstoque = 1;
        Figura buscas;
        for (int rodada = 0; rodada < kRodadas; ++rodada) {
            buscas(app, [&] { b->show(); });
            if (b->dbgProdutos->model()->rowCount() == 0) {
                std::fprintf(stderr, "a busca não listou nada\n");
                return 1;
            }
            b->hide();
            app.processEvents();
        }
        buscas.imprime("produtos_busca_abre_100k");
        conexao.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
