#include "ImportacaoNFe.h"

#include "DataModuleConexao.h"
#include "DataModulePedidos.h"
#include "DataModuleProdutos.h"
#include "RotinasCadastro.h"
#include "TextosGravaveis.h"
#include "uFuncoes.h"

#include <QRandomGenerator>

#include <unordered_map>

using qm::DbError;
using qm::Decimal;

const QString kFalhaImportacaoNFe = QStringLiteral("Não foi possível importar a NF-e. Mensagem:");

namespace {

// Column widths of what the import writes (schema.sql).
constexpr int kTamanhoDescricao = 50;
constexpr int kTamanhoUnidade = 3;
constexpr int kTamanhoCodigoProduto = 15;
constexpr int kTamanhoCodigoFornecedor = 60;
constexpr int kTamanhoDocumento = 10;

// `texto` as a column of `largura` characters can take it: trimmed, in upper case when the
// register keeps the column so, each character the database cannot store replaced by "?", cut to
// the width. With `notas`, what was replaced or cut is told there, naming `oQue`.
QString formaGravada(const QString& texto, int largura, bool maiusculas, QStringList* notas = nullptr,
                     const QString& oQue = {})
{
    const QString original = texto.trimmed();
    QString r = maiusculas ? original.toUpper() : original;
    if (PrimeiroNaoGravavel(r).encontrado()) {
        QList<uint> pontos = r.toUcs4();
        QString trocados;
        for (uint& c : pontos) {
            if (!CaractereGravavel(char32_t(c))) {
                trocados += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
                c = '?';
            }
        }
        r = QString::fromUcs4(reinterpret_cast<const char32_t*>(pontos.constData()), pontos.size());
        if (notas)
            *notas << QStringLiteral("%1 \"%2\" tem caracteres que o sistema não consegue gravar (%3), trocados por "
                                     "\"?\".")
                          .arg(oQue, original, trocados);
    }
    if (r.size() > largura) {
        r = r.left(largura).trimmed();
        if (notas)
            *notas << QStringLiteral("%1 \"%2\" tem mais de %3 caracteres e foi gravado como \"%4\".")
                          .arg(oQue, original)
                          .arg(largura)
                          .arg(r);
    }
    return r;
}

struct ProdutoAchado {
    int id = 0;
    QString codigo;
    QString descricao;
};

std::optional<ProdutoAchado> primeiroProduto(const QString& sql, const QVariantHash& parametros)
{
    qm::Query q(dmConexao()->SQLCHA, sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.bind(it.key(), it.value());
    std::optional<ProdutoAchado> r;
    if (q.first())
        r = ProdutoAchado{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
    return r;
}

struct FornecedorAchado {
    int id = 0;
    int codigo = 0;
    QString razao;
};

// The supplier whose CPF/CNPJ column holds the issuer's number, bare or as the register writes
// it. The number is never empty (the reader refuses an issuer without one), so a supplier
// stored without a number is never taken for it.
std::optional<FornecedorAchado> fornecedorDoEmitente(const TEmitenteNFe& emitente)
{
    const QString documento = emitente.Documento();
    if (documento.isEmpty())
        throw DbError(QStringLiteral("A NF-e não informa o CNPJ nem o CPF do emitente."));
    qm::Query q(dmConexao()->SQLCHA,
                QStringLiteral("SELECT FIRST 1 id_fornecedor, codigo, razao FROM fornecedores WHERE cnpj = :cnpj OR "
                               "cnpj = :cnpj_formatado ORDER BY id_fornecedor"));
    q.bind(QStringLiteral("cnpj"), documento);
    q.bind(QStringLiteral("cnpj_formatado"), emitente.DocumentoFormatado());
    std::optional<FornecedorAchado> r;
    if (q.first())
        r = FornecedorAchado{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()};
    return r;
}

TFornecedor novoFornecedor(const TEmitenteNFe& e, QStringList& notas)
{
    auto texto = [&notas](const QString& valor, int largura, const QString& oQue) {
        return formaGravada(valor, largura, true, &notas, oQue);
    };
    TFornecedor f;
    f.Razao = texto(e.Razao, 50, QStringLiteral("A razão social do fornecedor"));
    if (f.Razao.isEmpty())
        f.Razao = e.DocumentoFormatado();
    f.Fantasia = texto(e.Fantasia, 50, QStringLiteral("O nome fantasia do fornecedor"));
    f.Endereco = texto(e.Endereco, 50, QStringLiteral("O endereço do fornecedor"));
    f.Numero = texto(e.Numero, 10, QStringLiteral("O número do endereço do fornecedor"));
    f.Bairro = texto(e.Bairro, 30, QStringLiteral("O bairro do fornecedor"));
    f.Cidade = texto(e.Cidade, 30, QStringLiteral("A cidade do fornecedor"));
    f.Estado = texto(e.Estado, 2, QStringLiteral("O estado do fornecedor"));
    f.Cep = texto(e.Cep, 10, QStringLiteral("O CEP do fornecedor"));
    f.CNPJ = texto(e.DocumentoFormatado(), 18, QStringLiteral("O CNPJ/CPF do fornecedor"));
    f.Inscricao = texto(e.Inscricao, 20, QStringLiteral("A inscrição estadual do fornecedor"));
    f.Fone1 = texto(e.Fone, 15, QStringLiteral("O telefone do fornecedor"));
    f.DataCadastramento = QDate::currentDate();
    f.Ativo = true;
    return f;
}

// The code a new product is proposed: cProd as the register stores codes.
QString codigoProposto(const QString& cProd)
{
    return FormataCodigoProduto(formaGravada(cProd, 60, true)).left(kTamanhoCodigoProduto);
}

TLinhaImportacao planejaLinha(const TPlanoImportacao& plano, int indice, const TItemNFe& item,
                              const std::unordered_map<QString, int>& novosPorBarras,
                              const std::unordered_map<QString, int>& novosPorDescricao)
{
    TLinhaImportacao linha;
    linha.Item = item;
    linha.ValorUnitario = item.ValorPedido();
    linha.CodigoFornecedor = formaGravada(item.CodigoProduto, kTamanhoCodigoFornecedor, false);
    const QString descricao = formaGravada(item.Descricao, kTamanhoDescricao, true);

    auto achou = [&linha](TOrigemProduto origem, const ProdutoAchado& p) {
        linha.Origem = origem;
        linha.IdProduto = p.id;
        linha.CodigoProduto = p.codigo;
        linha.Descricao = p.descricao;
        return linha;
    };
    auto doNovo = [&linha, &plano](int indiceNovo) {
        const TLinhaImportacao& novo = plano.Linhas.at(size_t(indiceNovo));
        linha.Origem = TOrigemProduto::Novo;
        linha.LinhaDoNovo = indiceNovo;
        linha.CodigoProduto = novo.CodigoProduto;
        linha.Descricao = novo.Descricao;
        linha.Unidade = novo.Unidade;
        linha.CodigoBarras = novo.CodigoBarras;
        return linha;
    };

    if (const auto escolha = plano.Escolhas.find(indice); escolha != plano.Escolhas.end()) {
        if (const auto p = dmProdutos()->RetornaProduto(escolha->second))
            return achou(TOrigemProduto::Escolhido, {p->IdProduto, p->Codigo, p->Descricao});
    }
    if (!plano.FornecedorNovo() && !linha.CodigoFornecedor.isEmpty()) {
        const auto p = primeiroProduto(
            QStringLiteral("SELECT p.id_produto, p.codigo, p.descricao FROM produtos_fornecedores pf JOIN produtos p ON "
                           "(p.id_produto = pf.id_produto) WHERE pf.id_fornecedor = :id_fornecedor AND "
                           "pf.codigo_fornecedor = :codigo_fornecedor"),
            {{QStringLiteral("id_fornecedor"), plano.IdFornecedor},
             {QStringLiteral("codigo_fornecedor"), linha.CodigoFornecedor}});
        if (p)
            return achou(TOrigemProduto::Lembrado, *p);
    }
    if (!item.CodigoBarras.isEmpty()) {
        if (const auto novo = novosPorBarras.find(item.CodigoBarras); novo != novosPorBarras.end())
            return doNovo(novo->second);
        if (const auto p = dmProdutos()->SqlProdutoCodigoBarras(plano.IdEstoque, item.CodigoBarras))
            return achou(TOrigemProduto::CodigoBarras, {p->IdProduto, p->Codigo, p->Descricao});
    }
    if (!descricao.isEmpty()) {
        if (const auto novo = novosPorDescricao.find(descricao); novo != novosPorDescricao.end())
            return doNovo(novo->second);
        const auto p = primeiroProduto(QStringLiteral("SELECT FIRST 1 id_produto, codigo, descricao FROM produtos "
                                                      "WHERE descricao = :descricao ORDER BY id_produto"),
                                       {{QStringLiteral("descricao"), descricao}});
        if (p)
            return achou(TOrigemProduto::Descricao, *p);
    }
    return linha;  // a new product; its texts are fitted by the caller, which keeps the notes
}

std::vector<int> pedidosAnteriores(int IdFornecedor, const QString& documento)
{
    std::vector<int> r;
    if (IdFornecedor <= 0 || documento.isEmpty())
        return r;
    qm::Query q(dmConexao()->SQLCHA,
                QStringLiteral("SELECT codigo FROM pedidos WHERE id_fornecedor = :id_fornecedor AND documento = "
                               ":documento AND (situacao <> 'C' OR situacao IS NULL) ORDER BY codigo"));
    q.bind(QStringLiteral("id_fornecedor"), IdFornecedor);
    q.bind(QStringLiteral("documento"), documento);
    q.open();
    while (q.next())
        r.push_back(q.value(0).toInt());
    return r;
}

QString documentoDoPedido(const TNFe& nota) { return formaGravada(nota.Numero, kTamanhoDocumento, true); }

} // namespace

QString TextoOrigemProduto(TOrigemProduto origem)
{
    switch (origem) {
    case TOrigemProduto::Escolhido:
        return QStringLiteral("Escolhido");
    case TOrigemProduto::Lembrado:
        return QStringLiteral("Lembrado");
    case TOrigemProduto::CodigoBarras:
        return QStringLiteral("Código de barras");
    case TOrigemProduto::Descricao:
        return QStringLiteral("Descrição");
    case TOrigemProduto::Novo:
        break;
    }
    return QStringLiteral("Novo");
}

TPlanoImportacao PlanejaImportacaoNFe(const TNFe& nota, int IdEstoque, const std::map<int, int>& Escolhas)
{
    TPlanoImportacao plano;
    plano.Nota = nota;
    plano.IdEstoque = IdEstoque;
    plano.Escolhas = Escolhas;

    if (const auto f = fornecedorDoEmitente(nota.Emitente)) {
        plano.IdFornecedor = f->id;
        plano.CodigoFornecedor = f->codigo;
        plano.RazaoFornecedor = f->razao;
        plano.PedidosAnteriores = pedidosAnteriores(f->id, documentoDoPedido(nota));
    } else {
        plano.NovoFornecedor = novoFornecedor(nota.Emitente, plano.Observacoes);
        plano.RazaoFornecedor = plano.NovoFornecedor.Razao;
    }

    std::unordered_map<QString, int> novosPorBarras;
    std::unordered_map<QString, int> novosPorDescricao;
    for (const TItemNFe& item : nota.Itens) {
        const QString prefixo = QStringLiteral("O item %1 da NF-e").arg(item.NumeroItem);
        if (item.CodigoProduto.isEmpty()) {
            plano.Observacoes << prefixo + QStringLiteral(" (%1) não tem o código do produto (cProd) e não foi importado.")
                                               .arg(item.Descricao);
            continue;
        }
        const QString cean = item.CEAN.trimmed();
        if (item.CodigoBarras.isEmpty() && !cean.isEmpty() && cean.compare(QLatin1String("SEM GTIN"), Qt::CaseInsensitive) != 0)
            plano.Observacoes << prefixo + QStringLiteral(" tem o código de barras \"%1\", que não é um GTIN válido e não "
                                                         "foi usado.")
                                               .arg(cean);
        const int indice = int(plano.Linhas.size());
        TLinhaImportacao linha = planejaLinha(plano, indice, item, novosPorBarras, novosPorDescricao);
        if (linha.Origem == TOrigemProduto::Novo && linha.LinhaDoNovo < 0) {
            linha.Descricao = formaGravada(item.Descricao, kTamanhoDescricao, true, &plano.Observacoes,
                                           prefixo + QStringLiteral(": a descrição"));
            if (linha.Descricao.isEmpty())
                linha.Descricao = formaGravada(item.CodigoProduto, kTamanhoDescricao, true);
            linha.Unidade = formaGravada(item.Unidade, kTamanhoUnidade, true, &plano.Observacoes,
                                         prefixo + QStringLiteral(": a unidade"));
            linha.CodigoBarras = item.CodigoBarras;
            linha.CodigoProduto = codigoProposto(item.CodigoProduto);
            if (!linha.CodigoBarras.isEmpty())
                novosPorBarras.emplace(linha.CodigoBarras, indice);
            novosPorDescricao.emplace(linha.Descricao, indice);
        }
        plano.Linhas.push_back(linha);
    }
    if (plano.Linhas.empty())
        throw DbError(QStringLiteral("A NF-e não tem nenhum item que possa ser importado: nenhum tem o código do "
                                     "produto (cProd)."));
    return plano;
}

void EscolheProdutoNFe(TPlanoImportacao& plano, int linha, int IdProduto)
{
    std::map<int, int> escolhas = plano.Escolhas;
    escolhas[linha] = IdProduto;
    plano = PlanejaImportacaoNFe(plano.Nota, plano.IdEstoque, escolhas);
}

TImportacaoNFe AplicaImportacaoNFe(const TPlanoImportacao& plano)
{
    qm::Connection& conexao = dmConexao()->SQLCHA;
    if (!conexao.inTransaction())
        throw DbError(QStringLiteral("Não há transação ativa."));
    QStringList notas = plano.Observacoes;

    // Another workstation may have registered the issuer since the plan was made, or be importing
    // an invoice of the same issuer now: one import at a time looks the issuer up and gives a new
    // supplier its code, so two never create the same supplier or take the same code.
    DmPedidos()->TravaNumeracao();
    int idFornecedor = plano.IdFornecedor;
    if (idFornecedor == 0) {
        if (const auto f = fornecedorDoEmitente(plano.Nota.Emitente)) {
            idFornecedor = f->id;
        } else {
            TFornecedor novo = plano.NovoFornecedor;
            novo.Codigo = dmFornecedores()->NovoCodigo();
            idFornecedor = dmFornecedores()->Gravar(0, novo, QStringLiteral("Novo"));
        }
    }

    std::size_t novos = 0;
    for (const TLinhaImportacao& l : plano.Linhas)
        novos += l.Origem == TOrigemProduto::Novo && l.LinhaDoNovo < 0 ? 1 : 0;
    const std::vector<TEstoqueProduto> estoques = dmProdutos()->Estoques();
    BlocoIdentificadores idsProdutos(conexao, QStringLiteral("id_produto"), qint64(novos));
    BlocoIdentificadores idsEstoques(conexao, QStringLiteral("id_estoque_produto"), qint64(novos * estoques.size()));
    BlocoIdentificadores idsItens(conexao, QStringLiteral("id_produto_pedido"), qint64(plano.Linhas.size()));

    TCabecalhoPedido cabecalho;
    cabecalho.IdEstoque = plano.IdEstoque;
    cabecalho.Codigo = 0;  // the next free number
    cabecalho.Data = plano.Nota.Emissao.isValid() ? plano.Nota.Emissao : QDate::currentDate();
    cabecalho.IdFornecedor = idFornecedor;
    cabecalho.Documento = documentoDoPedido(plano.Nota);
    const TGravacaoPedido pedido = DmPedidos()->Gravar(QStringLiteral("Novo"), 0, cabecalho);

    std::vector<int> idsNovos(plano.Linhas.size(), 0);
    for (std::size_t i = 0; i < plano.Linhas.size(); ++i) {
        const TLinhaImportacao& linha = plano.Linhas[i];
        int idProduto = linha.IdProduto;
        if (linha.Origem == TOrigemProduto::Novo && linha.LinhaDoNovo >= 0) {
            idProduto = idsNovos.at(size_t(linha.LinhaDoNovo));
        } else if (linha.Origem == TOrigemProduto::Novo) {
            TDadosProduto produto;
            produto.Codigo = linha.CodigoProduto;
            while (dmProdutos()->CodigoProdutoExiste(-1, produto.Codigo)) {
                produto.Codigo = FormataCodigoProduto(QString::number(QRandomGenerator::global()->bounded(999999999)));
            }
            if (produto.Codigo != linha.CodigoProduto)
                notas << QStringLiteral("O produto de código %1 foi cadastrado no sistema com o código %2, pois já "
                                        "existe outro produto com esse código.")
                             .arg(linha.CodigoProduto.trimmed(), produto.Codigo.trimmed());
            produto.Descricao = linha.Descricao;
            produto.Unidade = linha.Unidade;
            produto.CodigoBarras = linha.CodigoBarras;
            produto.Consumivel = true;
            produto.Aplicacao = false;
            produto.Validade = false;
            produto.Ativo = true;
            idProduto = dmProdutos()->Gravar(produto, estoques, QStringLiteral("Novo"));
            idsNovos[i] = idProduto;
        }
        if (linha.Origem == TOrigemProduto::Escolhido) {
            conexao.execute(QStringLiteral("UPDATE OR INSERT INTO produtos_fornecedores (id_fornecedor, "
                                           "codigo_fornecedor, id_produto) VALUES (:id_fornecedor, :codigo_fornecedor, "
                                           ":id_produto) MATCHING (id_fornecedor, codigo_fornecedor)"),
                            {{QStringLiteral("id_fornecedor"), idFornecedor},
                             {QStringLiteral("codigo_fornecedor"), linha.CodigoFornecedor},
                             {QStringLiteral("id_produto"), idProduto}});
        }
        TItemPedido item;
        item.IdPedido = pedido.IdPedido;
        item.IdProduto = idProduto;
        item.Quantidade = linha.Item.Quantidade;
        item.ValorUnitario = linha.ValorUnitario;
        try {
            DmPedidos()->IncluirItem(item);
        } catch (const DbError& e) {
            throw DbError(QStringLiteral("Item %1 da NF-e (%2): %3")
                              .arg(linha.Item.NumeroItem)
                              .arg(linha.Item.Descricao, e.message()));
        }
    }

    TImportacaoNFe r;
    r.IdPedido = pedido.IdPedido;
    r.Codigo = pedido.Codigo;
    r.Observacoes = QStringLiteral("O código do pedido gerado é:") + QString::number(pedido.Codigo);
    for (const QString& nota : notas)
        r.Observacoes += u'\n' + nota;
    return r;
}

std::optional<QString> ImportaNFe(const TPlanoImportacao& plano, TImportacaoNFe& resultado)
{
    const auto falha = qm::cadastros::GravaNaTransacao([&] {
        resultado = AplicaImportacaoNFe(plano);
        qm::cadastros::GeraLog(QStringLiteral("Importou NFE, cód.pedido:") + QString::number(resultado.Codigo));
    });
    if (falha)
        return kFalhaImportacaoNFe + *falha;
    return std::nullopt;
}

QString PerguntaNotaRepetida(const TPlanoImportacao& plano)
{
    if (plano.PedidosAnteriores.empty())
        return {};
    QStringList numeros;
    for (int codigo : plano.PedidosAnteriores)
        numeros << QString::number(codigo);
    return QStringLiteral("A NF-e número %1 deste fornecedor já foi importada: o(s) pedido(s) de compra %2 tem esse "
                          "documento. Deseja importar a NF-e novamente ?")
        .arg(plano.Nota.Numero, numeros.join(QStringLiteral(", ")));
}

QString MensagemSucessoNFe(const TImportacaoNFe& resultado)
{
    return QStringLiteral("NF-e importada com sucesso, observações:") + resultado.Observacoes;
}
