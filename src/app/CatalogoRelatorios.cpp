/*
 * Builds, once, the flat table of every "Relatórios" menu entry in menu order, and answers
 * questions about its report keys. Montagem remembers the current group and submenu and stamps
 * them on each entry it appends. The free helpers turn the repeated key and caption patterns into
 * runs of dialogo calls. monta drives them, and catalogoMenuRelatorios keeps its result for the
 * life of the program. The remaining functions derive an entry's action name, the keys it may run,
 * the product variant to print, and the sort named by a key's suffix.
 */
#include "CatalogoRelatorios.h"

#include "Mensagens.h"

#include <QRegularExpression>

namespace {

// kDescricao and kCodigo are the only values ordem takes; nome(), VariantesProdutosDoGrupo and
// OrdemDaChave all compare against or return these two constants, so their spellings must stay in
// step.
const QString kDescricao = QStringLiteral("descricao");
const QString kCodigo = QStringLiteral("codigo");

// Builds the table group by group, submenu by submenu, in menu order.
class Montagem {
public:
    // Keeps a reference to the caller's list and appends to it in call order, so the list must
    // outlive the Montagem; monta keeps both in one scope.
    explicit Montagem(QList<EntradaRelatorio>& destino) : destino_(destino) {}

    // Clearing the submenu here means the entries that follow a grupo call sit directly in the
    // group until submenu is called, as with the two requisition printouts at the top of
    // mRelRequisicoes.
    Montagem& grupo(const char* nome)
    {
        grupo_ = QString::fromUtf8(nome);
        submenu_.clear();
        return *this;
    }
    // Following entries go into this submenu of the group (nullptr: into the group itself).
    Montagem& submenu(const char* titulo)
    {
        submenu_ = titulo ? QString::fromUtf8(titulo) : QString();
        return *this;
    }
    // The brace list follows the field order of EntradaRelatorio (grupo, submenu, titulo, tela,
    // chave, ordem, chaveInativos); a dialog entry leaves ordem and chaveInativos empty.
    Montagem& dialogo(const char* tela, const char* titulo, const QString& chave)
    {
        destino_.append({grupo_, submenu_, QString::fromUtf8(titulo), QString::fromUtf8(tela), chave, {}, {}});
        return *this;
    }
    // An empty tela makes the entry run its report at once; without an ordem, nome() adds no sort
    // suffix.
    Montagem& direto(const char* titulo, const QString& chave, const QString& ordem = {})
    {
        destino_.append({grupo_, submenu_, QString::fromUtf8(titulo), {}, chave, ordem, {}});
        return *this;
    }
    // A direct entry carrying both product keys: ativos goes into chave and comInativos into
    // chaveInativos, so ChavesDaEntrada returns both and the caller can choose between them.
    Montagem& produtos(const char* titulo, const QString& ativos, const QString& comInativos, const QString& ordem)
    {
        destino_.append({grupo_, submenu_, QString::fromUtf8(titulo), {}, ativos, ordem, comInativos});
        return *this;
    }

    // The four entries of a direct report that comes in layouts I and II, by description and by
    // code, with the captions in that order.
    Montagem& diretoQuatro(const QString& chaveI, const QString& chaveII, const char* descI, const char* descII,
                           const char* codI, const char* codII)
    {
        // Each key is used twice, told apart only by ordem; nome() then gives distinct action
        // names, e.g. "ItensEstoqueGeralI" becomes "mRelItensEstoqueGeralIDescricao" and
        // "mRelItensEstoqueGeralICodigo".
        direto(descI, chaveI, kDescricao);
        direto(descII, chaveII, kDescricao);
        direto(codI, chaveI, kCodigo);
        direto(codII, chaveII, kCodigo);
        return *this;
    }

    // A dialog's entries whose keys are `prefixo` + suffix, each with its caption.
    Montagem& serie(const char* tela, const QString& prefixo, const std::initializer_list<std::pair<const char*, const char*>>& itens)
    {
        for (const auto& [sufixo, titulo] : itens)
            dialogo(tela, titulo, prefixo + QString::fromUtf8(sufixo));
        return *this;
    }

private:
    // Target list; entries are only ever appended, never reordered, so call order is menu order.
    QList<EntradaRelatorio>& destino_;
    // Current group and submenu, copied into every entry appended until the next grupo or submenu
    // call.
    QString grupo_;
    QString submenu_;
};

// The movement reports in layouts I, II (and III) with all kinds, only entries and only exits:
// keys prefix + "I", "II", "EI", "EII", "EIII", "SI", "SII", "SIII" (the mixed ones with
// `prefixoMisto` where it differs); captions base + " I" ...
void movimentoCompleto(Montagem& m, const char* tela, const QString& prefixo, const QString& base,
                       const QString& prefixoMisto = {})
{
    // Only the mixed keys "I" and "II" take prefixoMisto. For prefix "MovEstoque" and prefixoMisto
    // "MovEstoqueGeral" the keys are "MovEstoqueGeralI", "MovEstoqueGeralII", "MovEstoqueEI" …
    // "MovEstoqueSIII"; without prefixoMisto all eight share the prefix.
    const QString misto = prefixoMisto.isEmpty() ? prefixo : prefixoMisto;
    // The type suffix is joined to base with no space, giving "Movimentações de Estoque por
    // Datas(Somente Entradas) I".
    const QString entradas = base + QStringLiteral("(Somente Entradas)");
    const QString saidas = base + QStringLiteral("(Somente Saídas)");
    // Eight entries per call, in this order; the captions are built as QString and handed to
    // dialogo as UTF-8 bytes.
    const struct {
        const char* sufixo;
        QString titulo;
    } itens[] = {
        {"I", base + QStringLiteral(" I")},          {"II", base + QStringLiteral(" II")},
        {"EI", entradas + QStringLiteral(" I")},     {"EII", entradas + QStringLiteral(" II")},
        {"EIII", entradas + QStringLiteral(" III")}, {"SI", saidas + QStringLiteral(" I")},
        {"SII", saidas + QStringLiteral(" II")},     {"SIII", saidas + QStringLiteral(" III")},
    };
    for (const auto& i : itens) {
        const QString sufixo = QString::fromUtf8(i.sufixo);
        const bool doTipo = sufixo.startsWith(QLatin1Char('E')) || sufixo.startsWith(QLatin1Char('S'));
        // The temporary QByteArray from toUtf8() lives until the end of this full expression, and
        // dialogo turns it back into a QString before returning.
        m.dialogo(tela, i.titulo.toUtf8().constData(), (doTipo ? prefixo : misto) + sufixo);
    }
}

// Reports in layouts I .. `layouts` of one subject: keys prefix + "I", "II", "III".
void camadas(Montagem& m, const char* tela, const QString& prefixo, const QString& base, int layouts)
{
    // Only three numerals exist, so layouts must be between 0 and 3. With prefix
    // "MovEstoqueFornecedores" and layouts 2, the keys are "MovEstoqueFornecedoresI" and
    // "MovEstoqueFornecedoresII", and the captions are base + " I" and base + " II".
    static const char* const romanos[] = {"I", "II", "III"};
    for (int i = 0; i < layouts; ++i)
        m.dialogo(tela, (base + QLatin1Char(' ') + QString::fromUtf8(romanos[i])).toUtf8().constData(),
                  prefixo + QString::fromUtf8(romanos[i]));
}

// The six lists of requisitions or orders: every state, then "A", "P", "E", "R", "C".
void situacoes(Montagem& m, const char* tela, const QString& prefixo, const char* const (&titulos)[6])
{
    // The empty first letter makes the all-states key plain prefix + "I" ("RequisicoesDataI"),
    // then "RequisicoesDataAI" … "RequisicoesDataCI"; titulos must list its six captions in this
    // same order.
    static const char* const letras[] = {"", "A", "P", "E", "R", "C"};
    for (int i = 0; i < 6; ++i)
        m.dialogo(tela, titulos[i], prefixo + QString::fromUtf8(letras[i]) + QStringLiteral("I"));
}

// The item lists of one stock, group or group with subgroups: by description and code, I and II.
void porOrdem(Montagem& m, const char* tela, const QString& prefixo, const QString& base)
{
    // Four dialog entries in the order DescricaoI, DescricaoII, CodigoI, CodigoII, with keys like
    // "ItensEstoqueUmEstoqueDescricaoI"; OrdemDaChave reads the sort back from these suffixes.
    const struct {
        const char* sufixo;
        const char* ordem;
        const char* layout;
    } itens[] = {
        {"DescricaoI", "(Ordenado por Descrição)", " I"},
        {"DescricaoII", "(Ordenado por Descrição)", " II"},
        {"CodigoI", "(Ordenado por Código)", " I"},
        {"CodigoII", "(Ordenado por Código)", " II"},
    };
    for (const auto& i : itens)
        m.dialogo(tela, (base + QString::fromUtf8(i.ordem) + QString::fromUtf8(i.layout)).toUtf8().constData(),
                  prefixo + QString::fromUtf8(i.sufixo));
}

// Each call appends in menu order: grupo opens a group, submenu selects where the next entries go,
// and the helpers expand the repeated patterns. Moving a line therefore moves the entry in the
// menu.
QList<EntradaRelatorio> monta()
{
    QList<EntradaRelatorio> c;
    Montagem m(c);
    // Parameter dialog names shared by many entries below.
    const char* const datas = "TfTelaDatas";
    const char* const datasEstoque = "TfTelaDatasEstoque";

    // Itens nos Estoques
    m.grupo("mRelItensEstoque");
    // Every entry in this submenu is direct: the same key runs for both sorts, and nome() tells
    // the actions apart by ordem.
    m.submenu("Itens nos Estoques(Geral)")
        .diretoQuatro(QStringLiteral("ItensEstoqueGeralI"), QStringLiteral("ItensEstoqueGeralII"),
                      "Itens nos Estoques(Ordenado por Descrição) I", "Itens nos Estoques(Ordenado por Descriçao) II",
                      "Itens nos Estoques(Ordenado por Código) I", "Itens nos Estoques(Ordenado por Código) II");
    m.submenu("Itens nos Estoques(Por Estoques)")
        .diretoQuatro(QStringLiteral("ItensEstoquesEstoquesI"), QStringLiteral("ItensEstoquesEstoquesII"),
                      "Itens nos Estoques(Ordenado por Descrição) I", "Itens nos Estoques(Ordenado por Descrição) II",
                      "Itens nos Estoques(Ordenado por Código) I", "Itens nos Estoques(Ordenado por Código) II");
    m.submenu("Itens no Estoque(De um Estoque)");
    porOrdem(m, "TfTelaEstoque", QStringLiteral("ItensEstoqueUmEstoque"), QStringLiteral("Itens no Estoque"));
    m.submenu("Itens nos Estoques(Por Grupos de Produtos)")
        .diretoQuatro(QStringLiteral("ItensEstoquesGruposI"), QStringLiteral("ItensEstoquesGruposII"),
                      "Itens nos Estoque por Grupos de Produtos(Ordenado por Descrição) I",
                      "Itens nos Estoque por Grupos de Produtos(Ordenado por Descrição) II",
                      "Itens nos Estoque por Grupos de Produtos(Ordenado por Código) I",
                      "Itens nos Estoque por Grupos de Produtos(Ordenado por Código) II");
    m.submenu("Itens nos Estoques(De um Grupo de Produtos)");
    porOrdem(m, "TfTelaGrupoProdutos", QStringLiteral("ItensEstoqueUmGrupo"),
             QStringLiteral("Itens nos Estoque de um Grupo de Produtos"));
    porOrdem(m, "TfTelaGrupoProdutos", QStringLiteral("ItensEstoqueUmGrupoSubgrupos"),
             QStringLiteral("Itens nos Estoque de um Grupo e Subgrupos de Produtos"));
    // A null submenu sends the two remaining entries back to the group itself, after its submenus.
    m.submenu(nullptr).dialogo("TfTelaDias", "Itens nos Estoques por Vencimento", QStringLiteral("VencidosAVencer"));
    m.dialogo("TfTelaInventario", "Inventário (Contagem Física)", QStringLiteral("Inventario"));

    // Itens Abaixo do Estoque Mínimo
    const char* const abaixoD = "Itens Abaixo do Estoque Mínimo(Ordenado por Descrição) I";
    // Captions shared by the two direct submenus of this group.
    const char* const abaixoDII = "Itens Abaixo do Estoque Mínimo(Ordenado por Descrição) II";
    const char* const abaixoC = "Itens Abaixo do Estoque Mínimo(Ordenado por Código) I";
    const char* const abaixoCII = "Itens Abaixo do Estoque Mínimo(Ordenado por Código) II";
    m.grupo("mRelItensAbaixo");
    m.submenu("Itens Abaixo do Estoque Mínimo(Por Estoques)")
        .diretoQuatro(QStringLiteral("ItensAbaixoEstoquesI"), QStringLiteral("ItensAbaixoEstoquesII"), abaixoD, abaixoDII,
                      abaixoC, abaixoCII);
    m.submenu("Itens Abaixo do Estoque Mínimo(De um Estoque)");
    porOrdem(m, "TfTelaEstoque", QStringLiteral("ItensAbaixoUmEstoque"), QStringLiteral("Itens Abaixo do Estoque Mínimo"));
    m.submenu("Itens Abaixo do Estoque Mínimo(Por Grupos de Produtos)")
        .diretoQuatro(QStringLiteral("ItensAbaixoGruposProdutosI"), QStringLiteral("ItensAbaixoGruposProdutosII"), abaixoD,
                      abaixoDII, abaixoC, abaixoCII);
    m.submenu("Itens Abaixo do Estoque Mínimo(De Um Grupo de Produtos)");
    porOrdem(m, "TfTelaGrupoProdutos", QStringLiteral("ItensAbaixoUmGrupoProdutos"),
             QStringLiteral("Itens Abaixo do Estoque Mínimo"));

    // Movimentações de Estoque
    m.grupo("mRelMovimentacaoEstoque");
    m.submenu("Por Datas");
    movimentoCompleto(m, datas, QStringLiteral("MovEstoque"), QStringLiteral("Movimentações de Estoque por Datas"),
                      QStringLiteral("MovEstoqueGeral"));
    m.dialogo(datas, "Resumo de Movimentação de Estoque por Datas I", QStringLiteral("MovEstoqueResumidoDataI"))
        .dialogo(datas, "Resumo de Movimentação de Estoque por Datas (Somentes Entradas) I",
                 QStringLiteral("MovEstoqueResumidoDataEI"))
        .dialogo(datas, "Resumo de Movimentação de Estoque por Datas (Somentes Saídas) I",
                 QStringLiteral("MovEstoqueResumidoDataSI"));
    m.submenu("Por Estoques");
    movimentoCompleto(m, datas, QStringLiteral("MovEstoqueEstoques"), QStringLiteral("Movimentações de Estoque por Estoques"));
    // No prefixoMisto here, so the mixed keys are "MovEstoqueUmEstoqueI" and
    // "MovEstoqueUmEstoqueII".
    movimentoCompleto(m, datasEstoque, QStringLiteral("MovEstoqueUmEstoque"),
                      QStringLiteral("Movimentações de um Estoque por Datas"));
    m.submenu("Por Grupos de Produtos");
    movimentoCompleto(m, datas, QStringLiteral("MovEstoqueGrupos"),
                      QStringLiteral("Movimentações de Estoque por Grupos de Produtos"));
    movimentoCompleto(m, "TfTelaDatasGrupoProdutos", QStringLiteral("MovEstoqueUmGrupo"),
                      QStringLiteral("Movimentações de Estoque de um Grupo de Produtos"));
    m.submenu("Por Aplicações")
        .dialogo(datas, "Movimentações de Estoque por Aplicações I", QStringLiteral("MovEstoqueAplicacoesI"))
        .dialogo("TfTelaDatasAplicacao", "Movimentações de Estoque de uma Aplicação I",
                 QStringLiteral("MovEstoqueUmaAplicacaoI"))
        .dialogo(datasEstoque, "Movimentações de Estoque de um Estoque por Aplicações I",
                 QStringLiteral("MovEstoqueUmEstoqueAplicacoesI"));
    m.submenu("Por Fornecedores");
    camadas(m, datas, QStringLiteral("MovEstoqueFornecedores"), QStringLiteral("Movimentações de Estoque por Fornecedores"), 2);
    camadas(m, "TfTelaDatasFornecedor", QStringLiteral("MovEstoqueUmFornecedor"),
            QStringLiteral("Movimentações de Estoque de um Fornecedor"), 2);
    camadas(m, datasEstoque, QStringLiteral("MovEstoqueUmEstoqueFornecedores"),
            QStringLiteral("Movimentações de Estoque de um Estoque por Fornecedores"), 2);
    camadas(m, "TfTelaDatasEstoqueFornecedor", QStringLiteral("MovEstoqueUmEstoqueUmFornecedor"),
            QStringLiteral("Movimentações de Estoque de um Estoque e de um Fornecedor"), 2);
    m.submenu("Por Requisitantes");
    camadas(m, datas, QStringLiteral("MovEstoqueRequisitantes"), QStringLiteral("Movimentações de Estoque por Requisitantes"), 3);
    camadas(m, "TfTelaDatasRequisitante", QStringLiteral("MovEstoqueUmRequisitante"),
            QStringLiteral("Movimentações de Estoque de um Requisitante"), 3);
    camadas(m, datasEstoque, QStringLiteral("MovEstoqueUmEstoqueRequisitantes"),
            QStringLiteral("Movimentações de Estoque de um Estoque por Requisitantes"), 3);
    camadas(m, "TfTelaDatasEstoqueRequisitante", QStringLiteral("MovEstoqueUmEstoqueUmRequisitante"),
            QStringLiteral("Movimentações de Estoque de um Estoque e de um Requisitante"), 3);
    m.submenu("Por Departamentos");
    camadas(m, datas, QStringLiteral("MovEstoqueDepartamentos"),
            QStringLiteral("Movimentações de Estoque por Departamentos"), 3);
    camadas(m, "TfTelaDatasDepartamento", QStringLiteral("MovEstoqueUmDepartamento"),
            QStringLiteral("Movimentações de Estoque de um Departamento"), 3);
    camadas(m, datasEstoque, QStringLiteral("MovEstoqueUmEstoqueDepartamentos"),
            QStringLiteral("Movimentações de Estoque de um Estoque por Departamentos"), 3);
    camadas(m, "TfTelaDatasEstoqueDepartamento", QStringLiteral("MovEstoqueUmEstoqueUmDepartamento"),
            QStringLiteral("Movimentações de Estoque de um Estoque e de um Departamento"), 3);
    const char* const produto = "TfTelaDatasProduto";
    const char* const estoqueProduto = "TfTelaDatasEstoqueProduto";
    m.submenu("Por Produto")
        .dialogo(produto, "Movimentação de Estoque de um Produto I", QStringLiteral("MovEstoqueUmProdutoI"))
        .dialogo(produto, "Movimentação de Estoque de um Produto por Estoques I",
                 QStringLiteral("MovEstoqueUmProdutoEstoquesI"))
        .dialogo(estoqueProduto, "Movimentação de Estoque de um Produto e de um Estoque I",
                 QStringLiteral("MovEstoqueUmProdutoUmEstoqueI"))
        .dialogo(produto, "Movimentação de Estoque de um Produto(Somente Entradas) I",
                 QStringLiteral("MovEstoqueUmProdutoEntradasI"))
        .dialogo(produto, "Movimentação de Estoque de um Produto(Somente Saídas) I",
                 QStringLiteral("MovEstoqueUmProdutoSaidasI"))
        .dialogo(produto, "Movimentação de Estoque de um Produto por Estoques(Somente Entradas) I",
                 QStringLiteral("MovEstoqueUmProdutoEstoquesEntradasI"))
        .dialogo(produto, "Movimentação de Estoque de um Produto por Estoques(Somente Saídas) I",
                 QStringLiteral("MovEstoqueUmProdutoEstoquesSaidasI"))
        .dialogo(estoqueProduto, "Movimentação de Estoque de um Produto e de um Estoque(Somente Entradas) I",
                 QStringLiteral("MovEstoqueUmProdutoUmEstoqueEntradasI"))
        .dialogo(estoqueProduto, "Movimentação de Estoque de um Produto e de um Estoque(Somente Saídas) I",
                 QStringLiteral("MovEstoqueUmProdutoUmEstoqueSaidasI"));
    m.submenu("Por Documento")
        .dialogo("TfTelaDocumentoFornecedor", "Movimentação de Estoque de um Documento",
                 QStringLiteral("MovEstoqueDocumentoEI"));

    // Devoluções em Atraso
    m.grupo("mRelDevolucoes")
        .direto("Devoluções em Atraso", QStringLiteral("DevolucoesAtrasadasI"))
        .direto("Devoluções em Atraso Por Estoques", QStringLiteral("DevolucoesAtrasadasEstoquesI"))
        .dialogo("TfTelaEstoque", "Devoluções em Atraso de um Estoque", QStringLiteral("DevolucoesAtrasadasUmEstoqueI"));

    // Requisições
    static const char* const requisicoes[6] = {"Requisições",           "Requisições em Aberto",
                                               "Requisições Aprovadas", "Requisiçoes Entregues",
                                               "Requisições Reprovadas", "Requisições Canceladas"};
    // These printouts follow grupo directly, whose cleared submenu puts them in the group above
    // its submenus.
    m.grupo("mRelRequisicoes")
        .dialogo("TfTelaRequisicao", "Imprime uma Requisição", QStringLiteral("RequisicaoComValor"))
        .dialogo("TfTelaRequisicao", "Imprime uma Requisição(Sem Valores)", QStringLiteral("RequisicaoSemValor"));
    m.submenu("Por Data");
    // Each of the four submenus gets the same six captions, with keys from prefix + state letter +
    // "I".
    situacoes(m, datas, QStringLiteral("RequisicoesData"), requisicoes);
    m.submenu("Por Estoques");
    situacoes(m, datas, QStringLiteral("RequisicoesEstoques"), requisicoes);
    m.submenu("De um Estoque");
    situacoes(m, datasEstoque, QStringLiteral("RequisicoesUmEstoque"), requisicoes);
    m.submenu("De um Requisitante");
    situacoes(m, "TfTelaDatasRequisitante", QStringLiteral("RequisicoesUmRequisitante"), requisicoes);
    // Back to the group itself for the last requisition entry, after the submenus.
    m.submenu(nullptr).direto("Produtos de Requisições em Aberto", QStringLiteral("ProdutosRequisicoesA"));

    // Pedidos de Compra
    static const char* const pedidos[6] = {"Pedidos de Compra",           "Pedidos de Compra em Aberto",
                                           "Pedidos de Compra Aprovados", "Pedidos de Compra Recebidos",
                                           "Pedidos de Compra Reprovados", "Pedidos de Compra Cancelados"};
    m.grupo("mRelPedidos").dialogo("TfTelaPedido", "Imprimir um Pedido de Compra", QStringLiteral("Pedido"));
    m.submenu("Por Data");
    situacoes(m, datas, QStringLiteral("PedidosData"), pedidos);
    m.submenu("Por Estoques");
    situacoes(m, datas, QStringLiteral("PedidosEstoques"), pedidos);
    m.submenu("De Um Estoque");
    situacoes(m, datasEstoque, QStringLiteral("PedidosUmEstoque"), pedidos);
    m.submenu("De Um Fornecedor");
    situacoes(m, "TfTelaDatasFornecedor", QStringLiteral("PedidosUmFornecedor"), pedidos);

    // Produtos: "A" lists the active products, "AI" the active and inactive ones; "_II" is layout II.
    m.grupo("mRelProdutos")
        .produtos("Produtos(Ordenado por Descrição) I", QStringLiteral("ProdutosAI"), QStringLiteral("ProdutosAII"), kDescricao)
        .produtos("Produtos(Ordenado por Código) I", QStringLiteral("ProdutosAI"), QStringLiteral("ProdutosAII"), kCodigo)
        .produtos("Produtos(Ordenado por Descrição) II", QStringLiteral("ProdutosA_II"), QStringLiteral("ProdutosAI_II"),
                  kDescricao)
        .produtos("Produtos(Ordenado por Codigo) II", QStringLiteral("ProdutosA_II"), QStringLiteral("ProdutosAI_II"), kCodigo);
    // Direct product entries with both variant keys, one per sort and layout.
    m.submenu("Por Grupos de Produtos")
        .produtos("Produtos Por Grupos de Produtos (Ordenado por Descrição) I", QStringLiteral("ProdutosGruposAI"),
                  QStringLiteral("ProdutosGruposAII"), kDescricao)
        .produtos("Produtos Por Grupos de Produtos (Ordenado por Código) I", QStringLiteral("ProdutosGruposAI"),
                  QStringLiteral("ProdutosGruposAII"), kCodigo)
        .produtos("Produtos Por Grupos de Produtos (Ordenado por Descrição) II", QStringLiteral("ProdutosGruposA_II"),
                  QStringLiteral("ProdutosGruposAI_II"), kDescricao)
        .produtos("Produtos Por Grupos de Produtos (Ordenado por Código) II", QStringLiteral("ProdutosGruposA_II"),
                  QStringLiteral("ProdutosGruposAI_II"), kCodigo);
    m.submenu("De Um Grupo de Produtos");
    // These are dialog entries whose keys, such as "ProdutosUmGrupoDescricaoI", match the pattern
    // of VariantesProdutosDoGrupo, so ChavesDaEntrada maps them to the "…AI"/"…AII" style keys.
    // Their order (DescricaoI, CodigoI, DescricaoII, CodigoII) differs from porOrdem.
    for (const char* base : {"ProdutosUmGrupo", "ProdutosUmGrupoSubgrupos"}) {
        const QString titulo = QString::fromUtf8(base) == QLatin1String("ProdutosUmGrupo")
                                   ? QStringLiteral("Produtos de um Grupo de Produtos")
                                   : QStringLiteral("Produtos de um Grupo e Subgrupos de Produtos");
        const struct {
            const char* sufixo;
            const char* resto;
        } itens[] = {
            {"DescricaoI", "(Ordenado por Descrição) I"},
            {"CodigoI", "(Ordenado por Código) I"},
            {"DescricaoII", "(Ordenado por Descrição) II"},
            {"CodigoII", "(Ordenado por Código) II"},
        };
        for (const auto& i : itens)
            m.dialogo("TfTelaGrupoProdutos", (titulo + QString::fromUtf8(i.resto)).toUtf8().constData(),
                      QString::fromUtf8(base) + QString::fromUtf8(i.sufixo));
    }
    // The finished table; catalogoMenuRelatorios keeps it in a static.
    return c;
}

} // namespace

// A direct entry with a sort gets a suffix: chave "ProdutosAI" with ordem "codigo" gives
// "mRelProdutosAICodigo". A dialog entry never does, since its key already carries the sort. Any
// ordem other than kCodigo yields "Descricao".
QString EntradaRelatorio::nome() const
{
    QString n = QStringLiteral("mRel") + chave;
    if (tela.isEmpty() && !ordem.isEmpty())
        n += ordem == kCodigo ? QStringLiteral("Codigo") : QStringLiteral("Descricao");
    return n;
}

const QList<EntradaRelatorio>& catalogoMenuRelatorios()
{
    // A function-local static, so monta runs once, on the first call; C++11 makes that
    // initialisation thread-safe, and the reference stays valid for the life of the program.
    static const QList<EntradaRelatorio> catalogo = monta();
    return catalogo;
}

std::optional<VariantesProdutos> VariantesProdutosDoGrupo(const QString& chave)
{
    // Anchored pattern: group 1 is the base with or without "Subgrupos", group 2 is the sort,
    // group 3 is the layout. For "ProdutosUmGrupoCodigoI" it gives ativos "ProdutosUmGrupoAI",
    // comInativos "ProdutosUmGrupoAII" and ordem "codigo".
    static const QRegularExpression forma(QStringLiteral("^(ProdutosUmGrupo(?:Subgrupos)?)(Descricao|Codigo)(I|II)$"));
    const QRegularExpressionMatch m = forma.match(chave);
    if (!m.hasMatch())
        return std::nullopt;
    const QString base = m.captured(1);
    // Layout II switches to the "_II" spelling: "A_II" for active only and "AI_II" with inactive.
    const bool layoutII = m.captured(3) == QLatin1String("II");
    VariantesProdutos v;
    v.ativos = base + (layoutII ? QStringLiteral("A_II") : QStringLiteral("AI"));
    v.comInativos = base + (layoutII ? QStringLiteral("AI_II") : QStringLiteral("AII"));
    v.ordem = m.captured(2) == QLatin1String("Codigo") ? kCodigo : kDescricao;
    return v;
}

QStringList ChavesDaEntrada(const EntradaRelatorio& entrada)
{
    // Only dialog entries whose key matches the product-group pattern are replaced by their two
    // variant keys. The dialog key itself is not returned, and direct product entries fall through
    // to the branch below.
    if (const auto v = VariantesProdutosDoGrupo(entrada.chave); v && !entrada.tela.isEmpty())
        return {v->ativos, v->comInativos};
    // Every other entry runs its own key, plus chaveInativos when set (direct product entries).
    QStringList chaves{entrada.chave};
    if (!entrada.chaveInativos.isEmpty())
        chaves << entrada.chaveInativos;
    return chaves;
}

QString EscolheVarianteProdutos(const QString& ativos, const QString& comInativos)
{
    // Only a Yes answer selects the list with inactive products; any other result prints active
    // products only.
    return MensagemConfirmacao(QStringLiteral("Deseja imprimir os produtos inativos ?")) == QMessageBox::Yes ? comInativos
                                                                                                           : ativos;
}

QString OrdemDaChave(const QString& chave)
{
    // Not anchored at the start and accepting one or more trailing I's:
    // "ItensAbaixoUmEstoqueCodigoII" gives "codigo", while "MovEstoqueEI" or "ProdutosAI" match
    // nothing and give an empty string.
    static const QRegularExpression forma(QStringLiteral("(Descricao|Codigo)I+$"));
    const QRegularExpressionMatch m = forma.match(chave);
    if (!m.hasMatch())
        return {};
    return m.captured(1) == QLatin1String("Codigo") ? kCodigo : kDescricao;
}
