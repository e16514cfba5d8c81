/*
 * Turns the qm-relatorio command line into a report run. LeArgumentos parses and checks the
 * arguments into a PedidoLinhaComando. ResolvePedido maps that onto a catalogue key and fills
 * EscolhasRelatorio the way the report's parameter dialog would. UsoQmRelatorio and
 * ListaRelatorios write the usage text and the list of keys. All of them share the function-local
 * static tables formatos, opcoes and opcoesDasTelas, built on first call: each dialog name maps to
 * the option names it asks for, and each option name to the function that fills its field. Bad
 * usage throws UsoIncorreto, while a value that names no register comes back as a refusal message
 * in ExecucaoRelatorio.
 */
#include "LinhaComandoRelatorios.h"

#include "CatalogoRelatorios.h"
#include "DataModuleConexao.h"
#include "ImpressaoPorCodigo.h"
#include "uFuncoes.h"
#include "uTelaRelatorioPecas.h"

#include <QSet>

#include <functional>
#include <map>

namespace qm::relatorios {

namespace {

// Named once because the dates appear in many dialog lists, in the optional set and in the date
// check of LeArgumentos.
const QString kDe = QStringLiteral("--de");
const QString kAte = QStringLiteral("--ate");

// The options that name the file written, and its kind.
const std::map<QString, FormatoArquivo>& formatos()
{
    // Any key here is taken by LeArgumentos as the output-file option; only one of them may be
    // given per run.
    static const std::map<QString, FormatoArquivo> f = {{QStringLiteral("--pdf"), FormatoArquivo::Pdf},
                                                         {QStringLiteral("--csv"), FormatoArquivo::Csv},
                                                         {QStringLiteral("--xlsx"), FormatoArquivo::Xlsx}};
    return f;
}

// The id a query finds for `valor` (bound as :valor), 0 when none.
int procura(const QString& sql, const QVariant& valor)
{
    // Runs on the SQLCHA connection and reads the first column of the first row. Callers treat an
    // id above 0 as found, so a register whose id is 0 would count as missing.
    Query q(dmConexao()->SQLCHA, sql);
    q.bind(QStringLiteral("valor"), valor);
    const int id = q.first() ? q.value(0).toInt() : 0;
    q.close();
    return id;
}

// An option that stands for a dialog's field: it fills the choices from its value, or answers
// the refusal of a value that names nothing.
struct Opcao {
    // Placeholder printed after the option name, e.g. "--estoque CODIGO".
    QString valor;  // in the usage text
    std::function<QString(const QString& valor, EscolhasRelatorio& escolhas)> aplica;
};

// A number-coded register looked up by `sql`: its id goes to `destino`.
Opcao porCodigo(const QString& valor, const QString& sql, const QString& naoEncontrado, int EscolhasRelatorio::*destino)
{
    // Captures the SQL, message and member pointer by value, since the lambda outlives this call.
    // A value that is not a whole number is never queried: "12a" fails toInt, so the field becomes
    // 0 and naoEncontrado is returned.
    return {valor, [=](const QString& v, EscolhasRelatorio& e) {
                bool numero = false;
                const int codigo = v.toInt(&numero);
                e.*destino = numero ? procura(sql, codigo) : 0;
                return e.*destino > 0 ? QString() : naoEncontrado;
            }};
}

// Every option of a dialog's field, by name.
const std::map<QString, Opcao>& opcoes()
{
    // Immediately invoked lambda, so the map is filled once and then shared read-only.
    static const std::map<QString, Opcao> o = [] {
        std::map<QString, Opcao> m;
        // Dates are never refused here; QDate::fromString yields an invalid date on a mismatch.
        // The format must stay the same as the one LeArgumentos checks.
        auto data = [](QDate EscolhasRelatorio::*destino) {
            return Opcao{QStringLiteral("dd/mm/aaaa"), [destino](const QString& v, EscolhasRelatorio& e) {
                             e.*destino = QDate::fromString(v, QStringLiteral("dd/MM/yyyy"));
                             return QString();  // checked when read
                         }};
        };
        m[kDe] = data(&EscolhasRelatorio::dataInicial);
        m[kAte] = data(&EscolhasRelatorio::dataFinal);
        m[QStringLiteral("--estoque")] =
            porCodigo(QStringLiteral("CODIGO"), QStringLiteral("SELECT id_estoque FROM estoques WHERE id_estoque = :valor"),
                      QStringLiteral("Estoque não cadastrado, tente outro código"), &EscolhasRelatorio::idEstoque);
        m[QStringLiteral("--grupo")] = porCodigo(
            QStringLiteral("CODIGO"),
            QStringLiteral("SELECT id_grupo_produtos FROM grupos_produtos WHERE id_grupo_produtos = :valor"),
            QStringLiteral("Grupo de produtos não cadastrado, tente outro código"), &EscolhasRelatorio::idGrupo);
        m[QStringLiteral("--aplicacao")] =
            porCodigo(QStringLiteral("CODIGO"), QStringLiteral("SELECT id_aplicacao FROM aplicacoes WHERE id_aplicacao = :valor"),
                      QStringLiteral("Aplicação não cadastrada, tente outro código"), &EscolhasRelatorio::idAplicacao);
        // Fills both the department and its local from one row. A value of 0 or less (or a
        // non-number, which toInt turns into 0) is refused without reading the result, because the
        // && short-circuits before q.first().
        m[QStringLiteral("--departamento")] = {QStringLiteral("CODIGO"), [](const QString& v, EscolhasRelatorio& e) {
                                                   Query q(dmConexao()->SQLCHA,
                                                           QStringLiteral("SELECT id_departamento, id_local FROM "
                                                                          "departamentos WHERE id_departamento = :id"));
                                                   q.bind(QStringLiteral("id"), v.toInt());
                                                   if (v.toInt() > 0 && q.first()) {
                                                       e.idDepartamento = q.value(0).toInt();
                                                       e.idLocal = q.value(1).toInt();
                                                       return QString();
                                                   }
                                                   return QStringLiteral("Departamento não cadastrado, tente outro código");
                                               }};
        // The option name is "--" plus the lower-cased prefix, and opcoesDasTelas and the lookups
        // with at() rely on these coming out as "--fornecedor" and "--requisitante". The
        // register's :codigo placeholder is renamed because procura binds "valor".
        for (const auto& cadastro : {PecaCodigoCadastro::Fornecedor(), PecaCodigoCadastro::Requisitante()})
            m[QStringLiteral("--") + cadastro.prefixo.toLower()] =
                porCodigo(QStringLiteral("CODIGO"),
                          QString(cadastro.sql).replace(QLatin1String(":codigo"), QLatin1String(":valor")),
                          cadastro.naoEncontrado, cadastro.destino);
        // Looked up by the produtos.codigo column, not by id, after the typed value goes through
        // FormataCodigoProduto.
        m[QStringLiteral("--produto")] = {QStringLiteral("CODIGO"), [](const QString& v, EscolhasRelatorio& e) {
                                              e.idProduto = procura(QStringLiteral("SELECT id_produto FROM produtos WHERE "
                                                                                   "codigo = :valor"),
                                                                    FormataCodigoProduto(v));
                                              return e.idProduto > 0 ? QString()
                                                                     : QStringLiteral("Produto não cadastrado, tente outro código.");
                                          }};
        // Never refused: the text is only trimmed and upper-cased, so "  nf12 " becomes "NF12".
        m[QStringLiteral("--documento")] = {QStringLiteral("DOCUMENTO"), [](const QString& v, EscolhasRelatorio& e) {
                                                e.documento = v.trimmed().toUpper();
                                                return QString();
                                            }};
        m[QStringLiteral("--inventario")] = porCodigo(
            QStringLiteral("NUMERO"), QStringLiteral("SELECT id_inventario FROM inventarios WHERE id_inventario = :valor"),
            QStringLiteral("Inventário não encontrado, tente outro número."), &EscolhasRelatorio::idInventario);
        // Never refused: a non-number becomes 0 through toInt.
        m[QStringLiteral("--dias")] = {QStringLiteral("N"), [](const QString& v, EscolhasRelatorio& e) {
                                           e.dias = v.toInt();
                                           return QString();
                                       }};
        // Stored as given; LeArgumentos has already limited it to codigo or descricao.
        m[QStringLiteral("--ordem")] = {QStringLiteral("codigo|descricao"), [](const QString& v, EscolhasRelatorio& e) {
                                            e.ordem = v;
                                            return QString();
                                        }};
        return m;
    }();
    return o;
}

// The options each parameter dialog stands for, in the order the dialog asks them. Dates are
// today when not given, as the dialogs open.
const std::map<QString, QStringList>& opcoesDasTelas()
{
    // The order matters, because ResolvePedido applies the options in it and stops at the first
    // refusal. A dialog name missing from this table makes at() throw std::out_of_range in
    // opcoesDoRelatorio.
    static const std::map<QString, QStringList> t = {
        {QStringLiteral("TfTelaDatas"), {kDe, kAte}},
        {QStringLiteral("TfTelaDias"), {QStringLiteral("--dias")}},
        {QStringLiteral("TfTelaEstoque"), {QStringLiteral("--estoque")}},
        {QStringLiteral("TfTelaGrupoProdutos"), {QStringLiteral("--grupo")}},
        {QStringLiteral("TfTelaDatasEstoque"), {QStringLiteral("--estoque"), kDe, kAte}},
        {QStringLiteral("TfTelaDatasGrupoProdutos"), {QStringLiteral("--grupo"), kDe, kAte}},
        {QStringLiteral("TfTelaDatasAplicacao"), {QStringLiteral("--aplicacao"), kDe, kAte}},
        {QStringLiteral("TfTelaDatasDepartamento"), {QStringLiteral("--departamento"), kDe, kAte}},
        {QStringLiteral("TfTelaDatasEstoqueDepartamento"),
         {QStringLiteral("--departamento"), QStringLiteral("--estoque"), kDe, kAte}},
        {QStringLiteral("TfTelaDatasFornecedor"), {QStringLiteral("--fornecedor"), kDe, kAte}},
        {QStringLiteral("TfTelaDatasEstoqueFornecedor"), {QStringLiteral("--estoque"), QStringLiteral("--fornecedor"), kDe, kAte}},
        {QStringLiteral("TfTelaDatasRequisitante"), {QStringLiteral("--requisitante"), kDe, kAte}},
        {QStringLiteral("TfTelaDatasEstoqueRequisitante"),
         {QStringLiteral("--estoque"), QStringLiteral("--requisitante"), kDe, kAte}},
        {QStringLiteral("TfTelaDatasProduto"), {QStringLiteral("--produto"), kDe, kAte}},
        {QStringLiteral("TfTelaDatasEstoqueProduto"), {QStringLiteral("--estoque"), QStringLiteral("--produto"), kDe, kAte}},
        {QStringLiteral("TfTelaDocumentoFornecedor"), {QStringLiteral("--fornecedor"), QStringLiteral("--documento")}},
        {QStringLiteral("TfTelaInventario"), {QStringLiteral("--inventario")}},
    };
    return t;
}

// The catalogue's entries of `chave`: one for a dialog key, one or two (by code, by description)
// for a direct report.
QList<EntradaRelatorio> entradas(const QString& chave)
{
    // Linear scan in catalogue order, so front() is the first entry of the key; callers use it as
    // the representative.
    QList<EntradaRelatorio> r;
    for (const EntradaRelatorio& e : catalogoMenuRelatorios())
        if (e.chave == chave)
            r << e;
    return r;
}

// The order and requisition dialogs print one document by code. They are reached only through
// --pedido or --requisicao, so they are left out of the listing and refused as a key.
bool imprimeDocumento(const EntradaRelatorio& entrada)
{
    return entrada.tela == QLatin1String("TfTelaPedido") || entrada.tela == QLatin1String("TfTelaRequisicao");
}

// The options that may be left out: the dates are today's, the sort and the document have
// defaults, as the dialogs open.
bool opcional(const QString& nome)
{
    // Any name not listed here is required when its report's dialog asks for it.
    return nome == kDe || nome == kAte || nome == QLatin1String("--ordem") || nome == QLatin1String("--dias")
           || nome == QLatin1String("--documento");
}

// The options of the key's dialog; a direct report takes only its sort.
struct OpcoesDoRelatorio {
    // Option names in the dialog's order, with --ordem added last when the report is sortable.
    QStringList permitidas;
    // Only entries with no dialog can make this true, so a dialog report never takes --ordem.
    bool ordenavel = false;
};
// Needs a non-empty list, since front() is read unchecked. For example, a key with two direct
// entries, one with a sort, gives no dialog options plus "--ordem".
OpcoesDoRelatorio opcoesDoRelatorio(const QList<EntradaRelatorio>& doCatalogo)
{
    const EntradaRelatorio& entrada = doCatalogo.front();
    OpcoesDoRelatorio r;
    r.permitidas = entrada.tela.isEmpty() ? QStringList{} : opcoesDasTelas().at(entrada.tela);
    for (const EntradaRelatorio& e : doCatalogo)
        r.ordenavel = r.ordenavel || (e.tela.isEmpty() && !e.ordem.isEmpty());
    if (r.ordenavel)
        r.permitidas << QStringLiteral("--ordem");
    return r;
}

} // namespace

// The options are listed in std::map order, i.e. sorted by name, not in any dialog's order.
QString UsoQmRelatorio()
{
    QStringList nomes;
    for (const auto& [nome, opcao] : opcoes())
        nomes << QStringLiteral("[%1 %2]").arg(nome, opcao.valor);
    return QStringLiteral("Uso: qm-relatorio --lista\n"
                          "     qm-relatorio --pedido CODIGO (--pdf | --csv | --xlsx) ARQUIVO [PASTA]\n"
                          "     qm-relatorio --requisicao CODIGO [--sem-valor] (--pdf | --csv | --xlsx) ARQUIVO [PASTA]\n"
                          "     qm-relatorio CHAVE [opções do relatório] [--inativos] (--pdf | --csv | --xlsx) ARQUIVO [PASTA]\n"
                          "Gera o relatório em PDF (ou numa planilha CSV ou do Excel) no ARQUIVO, com o banco de dados da PASTA "
                          "do programa (a pasta do qm.fdb ou do Config.INI; sem ela, a pasta do próprio comando). CHAVE é "
                          "a do catálogo de relatórios (--lista mostra todas, com as suas opções); as opções são as da "
                          "tela do relatório, e as datas que faltarem são a de hoje:\n     ")
           + nomes.join(QLatin1Char(' '));
}

// Writes one tab-separated line per key: key, title and options. The same key under several
// catalogue entries is listed once, at its first occurrence.
QStringList ListaRelatorios(const CatalogoRelatorios& catalogo)
{
    QStringList linhas;
    QSet<QString> vistas;
    for (const EntradaRelatorio& entrada : catalogoMenuRelatorios()) {
        if (vistas.contains(entrada.chave) || imprimeDocumento(entrada))
            continue;
        vistas.insert(entrada.chave);
        // Starts true, so an entry whose ChavesDaEntrada is empty is still listed; a single
        // unregistered key hides the entry.
        bool registrada = true;
        for (const QString& chave : ChavesDaEntrada(entrada))
            registrada = registrada && catalogo.existe(chave);
        if (!registrada)
            continue;
        QStringList partes;
        for (const QString& nome : opcoesDoRelatorio(entradas(entrada.chave)).permitidas) {
            const QString opcao = nome + QLatin1Char(' ') + opcoes().at(nome).valor;
            // Optional options are bracketed, so TfTelaDatasEstoque gives "--estoque CODIGO [--de
            // dd/mm/aaaa] [--ate dd/mm/aaaa]".
            partes << (opcional(nome) ? QLatin1Char('[') + opcao + QLatin1Char(']') : opcao);
        }
        if (!entrada.chaveInativos.isEmpty() || VariantesProdutosDoGrupo(entrada.chave))
            partes << QStringLiteral("[--inativos]");
        // A direct report with a sort is listed once, under its first caption.
        linhas << entrada.chave + QLatin1Char('\t') + entrada.titulo + QLatin1Char('\t') + partes.join(QLatin1Char(' '));
    }
    // The two document commands have no catalogue key, so they are added by hand at the end.
    linhas << QStringLiteral("--pedido CODIGO\tUm pedido de compra\t")
           << QStringLiteral("--requisicao CODIGO\tUma requisição\t[--sem-valor]");
    return linhas;
}

// Arguments without "--" are collected as loose words, and their position decides their role
// later. The three flags take no value; every other known option takes the next argument.
PedidoLinhaComando LeArgumentos(const QStringList& argumentos)
{
    PedidoLinhaComando p;
    QStringList soltos;
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        if (!a.startsWith(QLatin1String("--"))) {
            soltos << a;
            continue;
        }
        if (a == QLatin1String("--sem-valor")) {
            p.semValor = true;
            continue;
        }
        if (a == QLatin1String("--inativos")) {
            p.inativos = true;
            continue;
        }
        if (a == QLatin1String("--lista")) {
            p.lista = true;
            continue;
        }
        const auto formato = formatos().find(a);
        const bool conhecida = formato != formatos().end() || a == QLatin1String("--pedido")
                               || a == QLatin1String("--requisicao") || opcoes().count(a);
        if (!conhecida)
            throw UsoIncorreto{QStringLiteral("Opção desconhecida: %1").arg(a)};
        // A value may not itself start with "--", so "--de --ate" reports that --de has no value
        // instead of taking "--ate" as a date.
        if (i + 1 >= argumentos.size() || argumentos[i + 1].startsWith(QLatin1String("--")))
            throw UsoIncorreto{QStringLiteral("Falta o valor da opção %1.").arg(a)};
        const QString valor = argumentos[++i];
        if (formato != formatos().end()) {
            if (!p.arquivo.isEmpty())
                throw UsoIncorreto{QStringLiteral("Escolha um arquivo só: --pdf, --csv ou --xlsx.")};
            p.arquivo = valor;
            p.formato = formato->second;
        } else if (a == QLatin1String("--pedido"))
            p.pedido = valor;
        else if (a == QLatin1String("--requisicao"))
            p.requisicao = valor;
        else
            p.opcoes.insert(a, valor);
    }
    // Counts every argument, loose ones included, so "--lista pasta" is refused.
    if (p.lista) {
        if (argumentos.size() > 1)
            throw UsoIncorreto{QStringLiteral("A opção --lista vem sozinha.")};
        return p;
    }
    // With a document, no report key is expected, and the only loose word allowed is the folder.
    const bool documento = !p.pedido.isEmpty() || !p.requisicao.isEmpty();
    if (!p.pedido.isEmpty() && !p.requisicao.isEmpty())
        throw UsoIncorreto{QStringLiteral("Escolha --pedido ou --requisicao, não os dois.")};
    // A report key first (unless a document is asked for), then the folder.
    if (!documento) {
        if (soltos.isEmpty())
            throw UsoIncorreto{QStringLiteral("Falta a chave do relatório.")};
        // For example, "estoque /dados --pdf a.pdf" gives the key "estoque" and the folder
        // "/dados".
        p.chave = soltos.takeFirst();
    }
    if (soltos.size() > 1)
        throw UsoIncorreto{QStringLiteral("Argumento a mais: %1").arg(soltos.at(1))};
    // value(0) gives an empty string when no folder was given.
    p.pasta = soltos.value(0);
    if (p.arquivo.isEmpty())
        throw UsoIncorreto{QStringLiteral("Falta o arquivo do relatório: --pdf, --csv ou --xlsx ARQUIVO.")};
    if (p.semValor && p.requisicao.isEmpty())
        throw UsoIncorreto{QStringLiteral("A opção --sem-valor é só da requisição.")};
    if (documento && (!p.opcoes.isEmpty() || p.inativos))
        throw UsoIncorreto{QStringLiteral("O pedido e a requisição são impressos só pelo código.")};
    // Defaults to codigo, so leaving out --ordem passes this check.
    const QString ordem = p.opcoes.value(QStringLiteral("--ordem"), QStringLiteral("codigo"));
    if (ordem != QLatin1String("codigo") && ordem != QLatin1String("descricao"))
        throw UsoIncorreto{QStringLiteral("A ordem é codigo ou descricao, não %1.").arg(ordem)};
    // Same format as the date setter in opcoes, which relies on this check having rejected bad
    // dates.
    for (const QString& data : {kDe, kAte})
        if (p.opcoes.contains(data) && !QDate::fromString(p.opcoes.value(data), QStringLiteral("dd/MM/yyyy")).isValid())
            throw UsoIncorreto{QStringLiteral("Data inválida em %1: %2 (use dd/mm/aaaa).").arg(data, p.opcoes.value(data))};
    return p;
}

// Resolves in two ways: a document by its code, or a catalogue key with its options. A refusal
// leaves r.recusa non-empty and returns at once, with the choices filled only up to that point.
ExecucaoRelatorio ResolvePedido(const PedidoLinhaComando& p, const QDate& hoje)
{
    ExecucaoRelatorio r;
    // One order or requisition: the print-by-code dialog's checks.
    if (!p.pedido.isEmpty() || !p.requisicao.isEmpty()) {
        const bool pedido = !p.pedido.isEmpty();
        const ImpressaoPorCodigo& impressao = pedido ? ImpressaoPorCodigo::Pedido() : ImpressaoPorCodigo::Requisicao();
        const ConferenciaCodigo c = ConfereCodigo(impressao, pedido ? p.pedido : p.requisicao);
        r.chave = pedido ? QStringLiteral("Pedido")
                         : (p.semValor ? QStringLiteral("RequisicaoSemValor") : QStringLiteral("RequisicaoComValor"));
        // The conference's id goes into whichever member the ImpressaoPorCodigo names. The key is
        // returned even when c.recusa is set.
        r.escolhas.*impressao.destino = c.id;
        r.recusa = c.recusa;
        return r;
    }

    const QList<EntradaRelatorio> doCatalogo = entradas(p.chave);
    if (doCatalogo.isEmpty())
        throw UsoIncorreto{QStringLiteral("Relatório desconhecido: %1").arg(p.chave)};
    const EntradaRelatorio& entrada = doCatalogo.front();
    if (imprimeDocumento(entrada))
        throw UsoIncorreto{QStringLiteral("O relatório %1 imprime um documento: use --pedido CODIGO ou --requisicao CODIGO.")
                               .arg(p.chave)};

    // Options given but not asked by this report throw, so, for example, --estoque on a
    // TfTelaDatas report is refused.
    const auto [permitidas, ordenavel] = opcoesDoRelatorio(doCatalogo);
    for (auto it = p.opcoes.begin(); it != p.opcoes.end(); ++it)
        if (!permitidas.contains(it.key()))
            throw UsoIncorreto{QStringLiteral("A opção %1 não é do relatório %2.").arg(it.key(), p.chave)};

    // Product lists: the variant with or without the inactive products.
    r.chave = p.chave;
    // Product lists with a dialog choose between the active and inactive variants and take the
    // variant's sort. Other keys with chaveInativos swap the key. Every other report refuses
    // --inativos and takes OrdemDaChave.
    if (const auto variantes = VariantesProdutosDoGrupo(p.chave); variantes && !entrada.tela.isEmpty()) {
        r.chave = p.inativos ? variantes->comInativos : variantes->ativos;
        r.escolhas.ordem = variantes->ordem;
    } else if (!entrada.chaveInativos.isEmpty()) {
        r.chave = p.inativos ? entrada.chaveInativos : entrada.chave;
    } else if (p.inativos) {
        throw UsoIncorreto{QStringLiteral("A opção --inativos é só das listas de produtos.")};
    } else {
        r.escolhas.ordem = OrdemDaChave(p.chave);
    }

    // Set before the options are applied, so a missing --de or --ate leaves today, as the dialog
    // opens.
    r.escolhas.dataInicial = hoje;
    r.escolhas.dataFinal = hoje;
    // Applied in the dialog's order. A missing required option throws, and the first refusal
    // returns, with later fields left unset.
    for (const QString& nome : permitidas) {
        if (!p.opcoes.contains(nome)) {
            if (opcional(nome))
                continue;
            throw UsoIncorreto{QStringLiteral("O relatório %1 precisa da opção %2 %3.")
                                   .arg(p.chave, nome, opcoes().at(nome).valor)};
        }
        r.recusa = opcoes().at(nome).aplica(p.opcoes.value(nome), r.escolhas);
        if (!r.recusa.isEmpty())
            return r;
    }
    // Only when nothing earlier set a sort, neither --ordem, a variant nor OrdemDaChave; then the
    // first catalogue entry's sort is used.
    if (ordenavel && r.escolhas.ordem.isEmpty())
        r.escolhas.ordem = doCatalogo.front().ordem;
    return r;
}

} // namespace qm::relatorios
