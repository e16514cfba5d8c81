/*
 * Plans and writes the import of an NF-e as a purchase order. PlanejaImportacaoNFe only reads: it
 * finds or prepares the supplier, matches each item to a product through planejaLinha, and
 * collects notes for the user. EscolheProdutoNFe replans with one more choice made by the user,
 * and LinhaAEscolher reports the first line that still needs a choice. AplicaImportacaoNFe runs in
 * the caller's transaction: it takes the numbering lock, plans again from committed data, refuses
 * new duplicates or unresolved lines, and then writes the supplier, the new products, the order
 * and its items. ImportaNFe wraps AplicaImportacaoNFe and a log line in one GravaNaTransacao call.
 */
#include "ImportacaoNFe.h"

#include "DataModuleConexao.h"
#include "DataModulePedidos.h"
#include "DataModuleProdutos.h"
#include "RotinasCadastro.h"
#include "TextosGravaveis.h"
#include "uFuncoes.h"

#include <QRandomGenerator>

#include <algorithm>


using qm::DbError;
using qm::Decimal;

// Prefix of the failure text that ImportaNFe returns; the reason is appended right after the
// colon.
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
    // The trimmed original is kept so that notes quote the text as the invoice gave it, before
    // case change, replacement or cut.
    const QString original = texto.trimmed();
    QString r = maiusculas ? original.toUpper() : original;
    // The code points are walked only when PrimeiroNaoGravavel reports a character the database
    // cannot store.
    if (PrimeiroNaoGravavel(r).encontrado()) {
        // Works on UCS-4 so that a character outside the BMP is replaced by a single "?" rather
        // than by one per UTF-16 surrogate.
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
    // The cut happens after replacement, so each "?" counts toward the width. The result is
    // trimmed again after the cut, so width 3 turns "AB CD" into "AB " and then "AB".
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

// ativo is true only when ativo_inativo is exactly 'A'; a null or any other value counts as
// inactive here.
struct ProdutoAchado {
    int id = 0;
    QString codigo;
    QString descricao;
    QString codigoBarras;
    bool ativo = true;
};

// The products `condicao` names, active ones first, then by key.
std::vector<ProdutoAchado> produtos(const QString& condicao, const QVariantHash& parametros)
{
    // condicao is spliced into the SQL text, so callers pass fixed conditions only, and every
    // value goes through the bound parametros.
    qm::Query q(dmConexao()->SQLCHA,
                QStringLiteral("SELECT p.id_produto, p.codigo, p.descricao, p.codigo_barras, p.ativo_inativo FROM "
                               "produtos p WHERE %1 ORDER BY CASE p.ativo_inativo WHEN 'A' THEN 0 ELSE 1 END, "
                               "p.id_produto")
                    .arg(condicao));
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    std::vector<ProdutoAchado> r;
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString().trimmed(),
                     q.value(4).toString() == QLatin1String("A")});
    return r;
}

// Whether a line with the barcode `barras` (a valid GTIN or empty) may be the product whose
// barcode is `doProduto`: not when both have one and they differ.
bool barrasCombinam(const QString& barras, const QString& doProduto)
{
    // An empty barcode on either side always matches. Two non-empty barcodes match only when they
    // are equal, so "789…" never matches a product that has a different barcode.
    return barras.isEmpty() || doProduto.isEmpty() || barras == doProduto;
}

struct FornecedorAchado {
    int id = 0;
    int codigo = 0;
    QString razao;
};

// The supplier whose CPF/CNPJ column holds the issuer's number, bare or as the register writes
// it, an active one first. The number is never empty (the reader refuses an issuer without one),
// so a supplier stored without a number is never taken for it. An order of an inactive supplier
// could never be received: when the issuer is registered only as inactive suppliers, the import
// is refused rather than bound to one or made a second supplier with the same number.
std::optional<FornecedorAchado> fornecedorDoEmitente(const TEmitenteNFe& emitente)
{
    // Refuses up front, so the OR in the query never compares against an empty number.
    const QString documento = emitente.Documento();
    if (documento.isEmpty())
        throw DbError(QStringLiteral("A NF-e não informa o CNPJ nem o CPF do emitente."));
    // The order puts inactive suppliers last. A first row marked 'I' therefore means the number
    // has no active supplier at all.
    qm::Query q(dmConexao()->SQLCHA,
                QStringLiteral("SELECT FIRST 1 id_fornecedor, codigo, razao, ativo_inativo FROM fornecedores WHERE cnpj "
                               "= :cnpj OR cnpj = :cnpj_formatado ORDER BY CASE ativo_inativo WHEN 'I' THEN 1 ELSE 0 "
                               "END, id_fornecedor"));
    q.bind(QStringLiteral("cnpj"), documento);
    q.bind(QStringLiteral("cnpj_formatado"), emitente.DocumentoFormatado());
    if (!q.first())
        return std::nullopt;
    const FornecedorAchado f{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()};
    if (q.value(3).toString() == QLatin1String("I"))
        throw DbError(QStringLiteral("O fornecedor %1 (código %2), do CNPJ/CPF %3 da NF-e, está inativo: ative-o no "
                                     "cadastro de fornecedores para importar a NF-e.")
                          .arg(f.razao.trimmed())
                          .arg(f.codigo)
                          .arg(emitente.DocumentoFormatado()));
    return f;
}

// Every text is upper-cased and fitted to its column, with a note for each replacement or cut. An
// empty razão falls back to the formatted document. The supplier code is not set here;
// AplicaImportacaoNFe assigns it at write time.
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
    // cProd is upper-cased and fitted to 60 characters without notes, formatted by
    // FormataCodigoProduto, and then cut to the 15-character product code.
    return FormataCodigoProduto(formaGravada(cProd, 60, true)).left(kTamanhoCodigoProduto);
}

// A new product of this invoice: the line that creates it, with its stored description and
// barcode.
struct NovoDaNota {
    // Index in plano.Linhas of the line that creates the product; later lines that share the
    // product point to this index.
    int linha = 0;
    QString descricao;
    QString codigoBarras;
};

// Decides a line's product in a fixed order: the user's choice, then the code this supplier is
// remembered by, then the barcode, first among this invoice's new products and then among the
// stock's products, then the whole description, new products first. When none of these matches,
// the line goes back without a product.
TLinhaImportacao planejaLinha(const TPlanoImportacao& plano, int indice, const TItemNFe& item,
                              const std::vector<NovoDaNota>& novos, QStringList& notas)
{
    TLinhaImportacao linha;
    linha.Item = item;
    linha.Quantidade = QuantidadeDoPedido(item.Quantidade);
    linha.ValorUnitario = item.ValorPedido();
    // Not upper-cased: the supplier's item code is compared with produtos_fornecedores exactly as
    // the invoice gives it.
    linha.CodigoFornecedor = formaGravada(item.CodigoProduto, kTamanhoCodigoFornecedor, false);
    const QString descricao = formaGravada(item.Descricao, kTamanhoDescricao, true);
    // Cut to the column, the description may be another product's as well.
    const bool descricaoInteira = formaGravada(item.Descricao, item.Descricao.size(), true) == descricao;
    const QString& barras = item.CodigoBarras;
    const QString prefixo = QStringLiteral("O item %1 da NF-e").arg(item.NumeroItem);

    // A match that is an inactive product keeps the product's key but becomes AEscolher, with a
    // Motivo naming how it was matched, so the import cannot proceed until the user chooses.
    auto achou = [&linha, &prefixo](TOrigemProduto origem, const ProdutoAchado& p) {
        linha.Origem = origem;
        linha.IdProduto = p.id;
        linha.CodigoProduto = p.codigo;
        linha.Descricao = p.descricao;
        if (!p.ativo) {
            linha.Origem = TOrigemProduto::AEscolher;
            linha.Motivo = prefixo + QStringLiteral(" corresponde ao produto %1 - %2 (por %3), que está inativo: escolha "
                                                    "outro produto ou um produto novo para ele.")
                                         .arg(p.codigo.trimmed(), p.descricao, TextoOrigemProduto(origem).toLower());
        }
        return linha;
    };
    // Copies the creating line's proposed code, description, unit and barcode, so both lines
    // describe the same product. indiceNovo always refers to an earlier line, because `novos`
    // holds only lines already planned.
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
        // The user asked for a new product, so the line is returned without any matching.
        if (escolha->second == kProdutoNovoNFe)
            return linha;
        // The chosen product is read again, so a deletion or deactivation made since the choice is
        // caught here.
        const auto p = produtos(QStringLiteral("p.id_produto = :id"), {{QStringLiteral("id"), escolha->second}});
        if (p.empty()) {
            linha.Origem = TOrigemProduto::AEscolher;
            linha.Motivo = prefixo + QStringLiteral(": o produto escolhido para ele foi excluído do cadastro, escolha "
                                                    "outro produto ou um produto novo.");
            return linha;
        }
        return achou(TOrigemProduto::Escolhido, p.front());
    }
    // Only an existing supplier can have remembered codes; a new supplier has no
    // produtos_fornecedores rows yet.
    if (!plano.FornecedorNovo() && !linha.CodigoFornecedor.isEmpty()) {
        const auto p = produtos(QStringLiteral("EXISTS (SELECT 1 FROM produtos_fornecedores pf WHERE pf.id_produto = "
                                               "p.id_produto AND pf.id_fornecedor = :id_fornecedor AND "
                                               "pf.codigo_fornecedor = :codigo_fornecedor)"),
                                {{QStringLiteral("id_fornecedor"), plano.IdFornecedor},
                                 {QStringLiteral("codigo_fornecedor"), linha.CodigoFornecedor}});
        if (!p.empty())
            return achou(TOrigemProduto::Lembrado, p.front());
    }
    // This invoice's new products are checked first, so two lines with the same GTIN create only
    // one product. Registered products count only if they already exist in the chosen stock.
    if (!barras.isEmpty()) {
        for (const NovoDaNota& n : novos) {
            if (n.codigoBarras == barras)
                return doNovo(n.linha);
        }
        const auto p = produtos(QStringLiteral("p.codigo_barras = :barras AND EXISTS (SELECT 1 FROM estoques_produtos e "
                                               "WHERE e.id_produto = p.id_produto AND e.id_estoque = :id_estoque)"),
                                {{QStringLiteral("barras"), barras}, {QStringLiteral("id_estoque"), plano.IdEstoque}});
        if (!p.empty())
            return achou(TOrigemProduto::CodigoBarras, p.front());
    }
    if (descricao.isEmpty())
        return linha;
    // By description: only a whole one, and never a product whose valid barcode is another.
    const auto p = produtos(QStringLiteral("p.descricao = :descricao"), {{QStringLiteral("descricao"), descricao}});
    std::vector<NovoDaNota> mesmaDescricao;
    for (const NovoDaNota& n : novos) {
        if (n.descricao == descricao)
            mesmaDescricao.push_back(n);
    }
    // A cut description is never used for matching. The note appears only when the cut text would
    // actually have matched something.
    if (!descricaoInteira) {
        if (!p.empty() || !mesmaDescricao.empty())
            notas << prefixo + QStringLiteral(" tem a descrição com mais de %1 caracteres, igual à de outro produto "
                                              "quando cortada, e não foi ligado a um produto pela descrição.")
                                   .arg(kTamanhoDescricao);
        return linha;
    }
    // Products new to this invoice are preferred over registered ones, just as in the barcode
    // search.
    for (const NovoDaNota& n : mesmaDescricao) {
        if (barrasCombinam(barras, n.codigoBarras))
            return doNovo(n.linha);
    }
    // `p` lists active products first, so an active product with a compatible barcode wins over an
    // inactive one.
    for (const ProdutoAchado& achado : p) {
        if (barrasCombinam(barras, achado.codigoBarras))
            return achou(TOrigemProduto::Descricao, achado);
    }
    if (!p.empty() || !mesmaDescricao.empty())
        notas << prefixo + QStringLiteral(" tem a descrição de outro produto, mas um código de barras diferente do "
                                          "dele, e não foi ligado a ele pela descrição.");
    return linha;  // a new product; its texts are fitted by the caller, which keeps the notes
}

// Returns the codes of this supplier's orders that carry the same document and are not cancelled
// (situacao null or not 'C'). The list is empty for a new supplier or an empty document.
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

QString numerosDePedidos(const std::vector<int>& codigos)
{
    QStringList numeros;
    for (int codigo : codigos)
        numeros << QString::number(codigo);
    // For example, {12, 15} gives "12, 15".
    return numeros.join(QStringLiteral(", "));
}

// Fitted the same way in the plan and in the write, so the duplicate check and the stored document
// agree.
QString documentoDoPedido(const TNFe& nota) { return formaGravada(nota.Numero, kTamanhoDocumento, true); }

} // namespace

// Novo, and any value outside the listed cases, falls through to "Novo".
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
    case TOrigemProduto::AEscolher:
        return QStringLiteral("A escolher");
    case TOrigemProduto::Novo:
        break;
    }
    return QStringLiteral("Novo");
}

// Throws DbError when the supplier is inactive, when a quantity is below what an order keeps, or
// when no item can be imported. Line indices count only the items that were kept, and Escolhas is
// keyed by those indices.
TPlanoImportacao PlanejaImportacaoNFe(const TNFe& nota, int IdEstoque, const std::map<int, int>& Escolhas)
{
    TPlanoImportacao plano;
    plano.Nota = nota;
    plano.IdEstoque = IdEstoque;
    plano.Escolhas = Escolhas;

    // Only an existing supplier can have earlier orders. A new supplier is prepared in memory, and
    // its fitting notes go to Observacoes.
    if (const auto f = fornecedorDoEmitente(nota.Emitente)) {
        plano.IdFornecedor = f->id;
        plano.CodigoFornecedor = f->codigo;
        plano.RazaoFornecedor = f->razao;
        plano.PedidosAnteriores = pedidosAnteriores(f->id, documentoDoPedido(nota));
    } else {
        plano.NovoFornecedor = novoFornecedor(nota.Emitente, plano.Observacoes);
        plano.RazaoFornecedor = plano.NovoFornecedor.Razao;
    }

    std::vector<NovoDaNota> novos;
    for (const TItemNFe& item : nota.Itens) {
        const QString prefixo = QStringLiteral("O item %1 da NF-e").arg(item.NumeroItem);
        if (item.CodigoProduto.isEmpty()) {
            plano.Observacoes << prefixo + QStringLiteral(" (%1) não tem o código do produto (cProd) e não foi importado.")
                                               .arg(item.Descricao);
            continue;
        }
        const QString cean = item.CEAN.trimmed();
        // An empty CodigoBarras with a non-empty cEAN other than "SEM GTIN" means the reader did
        // not accept the cEAN as a GTIN, so the user is told it was ignored.
        if (item.CodigoBarras.isEmpty() && !cean.isEmpty() && cean.compare(QLatin1String("SEM GTIN"), Qt::CaseInsensitive) != 0)
            plano.Observacoes << prefixo + QStringLiteral(" tem o código de barras \"%1\", que não é um GTIN válido e não "
                                                         "foi usado.")
                                               .arg(cean);
        // The position this line will take in plano.Linhas; skipped items take no position.
        const int indice = int(plano.Linhas.size());
        TLinhaImportacao linha = planejaLinha(plano, indice, item, novos, plano.Observacoes);
        // The smallest step an order keeps at kCasasQuantidadePedido places; anything rounded
        // below it would be stored as zero.
        const Decimal menor = Decimal::fromScaled(1, kCasasQuantidadePedido);
        if (linha.Quantidade < menor)
            throw DbError(QStringLiteral("Item %1 da NF-e (%2): a quantidade %3 é menor que %4, a menor quantidade que "
                                         "um pedido de compra guarda.")
                              .arg(item.NumeroItem)
                              .arg(item.Descricao, item.Quantidade.toString(), menor.format(kCasasQuantidadePedido)));
        // Tells the user when the order's rounding changed the invoice quantity.
        if (linha.Quantidade != item.Quantidade)
            plano.Observacoes << prefixo + QStringLiteral(" tem a quantidade %1, que o pedido de compra guarda com %2 "
                                                         "casas decimais: %3.")
                                               .arg(item.Quantidade.toString())
                                               .arg(kCasasQuantidadePedido)
                                               .arg(linha.Quantidade.format(kCasasQuantidadePedido));
        // Only a line that creates a product gets fitted texts, with notes; lines that share
        // another line's product skip this. An empty description falls back to cProd. The line is
        // then registered in `novos` so later lines can share it.
        if (linha.Origem == TOrigemProduto::Novo && linha.LinhaDoNovo < 0) {
            linha.Descricao = formaGravada(item.Descricao, kTamanhoDescricao, true, &plano.Observacoes,
                                           prefixo + QStringLiteral(": a descrição"));
            if (linha.Descricao.isEmpty())
                linha.Descricao = formaGravada(item.CodigoProduto, kTamanhoDescricao, true);
            linha.Unidade = formaGravada(item.Unidade, kTamanhoUnidade, true, &plano.Observacoes,
                                         prefixo + QStringLiteral(": a unidade"));
            linha.CodigoBarras = item.CodigoBarras;
            linha.CodigoProduto = codigoProposto(item.CodigoProduto);
            novos.push_back({indice, linha.Descricao, linha.CodigoBarras});
        }
        plano.Linhas.push_back(linha);
    }
    if (plano.Linhas.empty())
        throw DbError(QStringLiteral("A NF-e não tem nenhum item que possa ser importado: nenhum tem o código do "
                                     "produto (cProd)."));
    return plano;
}

// Replans the whole invoice, because one choice can change how later lines share products or match
// by barcode or description. Escolhas is copied first, so `plano` stays as it was if replanning
// throws.
void EscolheProdutoNFe(TPlanoImportacao& plano, int linha, int IdProduto)
{
    std::map<int, int> escolhas = plano.Escolhas;
    escolhas[linha] = IdProduto;
    plano = PlanejaImportacaoNFe(plano.Nota, plano.IdEstoque, escolhas);
}

// Reports only the first such line; the caller asks again after each choice.
std::optional<std::pair<int, QString>> LinhaAEscolher(const TPlanoImportacao& plano)
{
    for (std::size_t i = 0; i < plano.Linhas.size(); ++i) {
        if (plano.Linhas[i].Origem == TOrigemProduto::AEscolher)
            return std::make_pair(int(i), plano.Linhas[i].Motivo);
    }
    return std::nullopt;
}

TImportacaoNFe AplicaImportacaoNFe(const TPlanoImportacao& visto)
{
    qm::Connection& conexao = dmConexao()->SQLCHA;
    if (!conexao.inTransaction())
        throw DbError(QStringLiteral("Não há transação ativa."));

    // The plan shown may be minutes old, and another workstation may be importing the same
    // invoice now: every import takes the numbering lock and then decides everything again from
    // what is committed, so the second of two waits here and then finds the first's order,
    // supplier and products.
    DmPedidos()->TravaNumeracao();
    // The plan is rebuilt under the lock, so the supplier, products and previous orders reflect
    // what is committed now, not what was shown.
    const TPlanoImportacao plano = PlanejaImportacaoNFe(visto.Nota, visto.IdEstoque, visto.Escolhas);
    std::vector<int> repetidos;
    // Orders already in the shown plan were confirmed by the user through PerguntaNotaRepetida.
    // Only orders that appeared since then stop the import.
    for (int codigo : plano.PedidosAnteriores) {
        if (std::find(visto.PedidosAnteriores.begin(), visto.PedidosAnteriores.end(), codigo)
            == visto.PedidosAnteriores.end())
            repetidos.push_back(codigo);
    }
    if (!repetidos.empty())
        throw DbError(QStringLiteral("A NF-e número %1 deste fornecedor já foi importada: o(s) pedido(s) de compra %2 "
                                     "tem esse documento.")
                          .arg(plano.Nota.Numero, numerosDePedidos(repetidos)));
    // A line still needing a choice refuses the import, using that line's reason as the message.
    if (const auto escolher = LinhaAEscolher(plano))
        throw DbError(escolher->second);
    QStringList notas = plano.Observacoes;

    int idFornecedor = plano.IdFornecedor;
    if (plano.FornecedorNovo()) {
        TFornecedor novo = plano.NovoFornecedor;
        // The new supplier gets its code only now, under the lock, so two imports cannot take the
        // same code.
        novo.Codigo = dmFornecedores()->NovoCodigo();
        idFornecedor = dmFornecedores()->Gravar(0, novo, QStringLiteral("Novo"));
    }

    // The blocks are sized as one id_produto per created product, one id_estoque_produto per
    // created product and stock, and one id_produto_pedido per line. For example, 2 new products,
    // 3 stocks and 5 lines give blocks of 2, 6 and 5.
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
    // Uses the invoice's issue date when valid, otherwise today.
    cabecalho.Data = plano.Nota.Emissao.isValid() ? plano.Nota.Emissao : QDate::currentDate();
    cabecalho.IdFornecedor = idFornecedor;
    cabecalho.Documento = documentoDoPedido(plano.Nota);
    const TGravacaoPedido pedido = DmPedidos()->Gravar(QStringLiteral("Novo"), 0, cabecalho);

    // Indexed by line. A sharing line reads the id created by its earlier line, which is already
    // filled because lines are written in order.
    std::vector<int> idsNovos(plano.Linhas.size(), 0);
    for (std::size_t i = 0; i < plano.Linhas.size(); ++i) {
        const TLinhaImportacao& linha = plano.Linhas[i];
        int idProduto = linha.IdProduto;
        if (linha.Origem == TOrigemProduto::Novo && linha.LinhaDoNovo >= 0) {
            idProduto = idsNovos.at(size_t(linha.LinhaDoNovo));
        } else if (linha.Origem == TOrigemProduto::Novo) {
            TDadosProduto produto;
            produto.Codigo = linha.CodigoProduto;
            // Draws random codes until one is unused, and notes the change when the proposed code
            // was taken.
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
        // Only chosen products are remembered under this supplier code. MATCHING on
        // (id_fornecedor, codigo_fornecedor) repoints an existing pair instead of adding a second
        // one.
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
        item.Quantidade = linha.Quantidade;
        item.ValorUnitario = linha.ValorUnitario;
        try {
            DmPedidos()->IncluirItem(item);
        } catch (const DbError& e) {
            // Re-raises the failure with the invoice item number and description, so the message
            // names the rejected line.
            throw DbError(QStringLiteral("Item %1 da NF-e (%2): %3")
                              .arg(linha.Item.NumeroItem)
                              .arg(linha.Item.Descricao, e.message()));
        }
    }

    TImportacaoNFe r;
    r.IdPedido = pedido.IdPedido;
    r.Codigo = pedido.Codigo;
    // The text starts with the order's code, and each note follows on its own line.
    r.Observacoes = QStringLiteral("O código do pedido gerado é:") + QString::number(pedido.Codigo);
    for (const QString& nota : notas)
        r.Observacoes += u'\n' + nota;
    return r;
}

std::optional<QString> ImportaNFe(const TPlanoImportacao& plano, TImportacaoNFe& resultado)
{
    // resultado is set once AplicaImportacaoNFe returns. The return value, empty or failure text,
    // tells whether the whole transaction succeeded.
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
    // An empty text means there is nothing to confirm.
    if (plano.PedidosAnteriores.empty())
        return {};
    return QStringLiteral("A NF-e número %1 deste fornecedor já foi importada: o(s) pedido(s) de compra %2 tem esse "
                          "documento. Deseja importar a NF-e novamente ?")
        .arg(plano.Nota.Numero, numerosDePedidos(plano.PedidosAnteriores));
}

QString MensagemSucessoNFe(const TImportacaoNFe& resultado)
{
    // Observacoes already starts with the order code, so it is appended directly.
    return QStringLiteral("NF-e importada com sucesso, observações:") + resultado.Observacoes;
}
