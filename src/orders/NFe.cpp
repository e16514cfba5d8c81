#include "NFe.h"

#include "Database.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <memory>
#include <optional>
#include <stdexcept>

using qm::DbError;
using qm::Decimal;

namespace {

const QString kNamespaceNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// No NF-e nests deeper than a handful of levels; a file that does is no invoice, and refusing it
// early keeps a hostile file from building a tree too deep to walk.
constexpr int kProfundidadeMaxima = 32;

[[noreturn]] void recusa(const QString& mensagem) { throw DbError(mensagem); }

// One element of the NF-e namespace with its attributes, its own text and its children.
struct No {
    QString nome;
    QXmlStreamAttributes atributos;
    QString texto;
    std::vector<std::unique_ptr<No>> filhos;

    const No* filho(QStringView nomeFilho) const
    {
        for (const auto& f : filhos) {
            if (f->nome == nomeFilho)
                return f.get();
        }
        return nullptr;
    }
    // The element at `caminho` ("enderEmit/xMun") below this one; null when missing.
    const No* em(const QString& caminho) const
    {
        const No* no = this;
        for (const QStringView parte : QStringView(caminho).split(u'/')) {
            no = no->filho(parte);
            if (!no)
                return nullptr;
        }
        return no;
    }
    // The trimmed text at `caminho`; empty when the element is missing.
    QString valor(const QString& caminho) const
    {
        const No* no = em(caminho);
        return no ? no->texto.trimmed() : QString();
    }
};

QString mensagemXmlInvalido(const QXmlStreamReader& xml)
{
    // Qt's own description of the error is in English: the user gets where it is.
    return QStringLiteral("O arquivo não é um XML válido: erro na linha %1, coluna %2.")
        .arg(xml.lineNumber())
        .arg(xml.columnNumber());
}

// The elements of the NF-e namespace, from the root down. Elements of other namespaces are
// skipped whole (the signature's, whose contents do not matter here).
std::unique_ptr<No> arvoreNFe(const QByteArray& conteudo)
{
    QXmlStreamReader xml(conteudo);
    // The reader expands no entity it has not seen declared, and declarations come only in a
    // DOCTYPE, which is refused as soon as it is met; this is one more lock on the same door.
    xml.setNamespaceProcessing(true);
    std::unique_ptr<No> raiz;
    std::vector<No*> abertos;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            recusa(QStringLiteral("O arquivo não é uma NF-e: ele contém uma declaração DOCTYPE, que uma NF-e não "
                                  "tem, e por segurança não é lido."));
        case QXmlStreamReader::EntityReference:
            recusa(QStringLiteral("O arquivo não é uma NF-e: ele usa a entidade \"&%1;\", que uma NF-e não usa.")
                       .arg(xml.name()));
        case QXmlStreamReader::StartElement: {
            if (!raiz) {
                const bool nomeRaiz = xml.name() == QLatin1String("nfeProc") || xml.name() == QLatin1String("NFe");
                if (!nomeRaiz || xml.namespaceUri() != kNamespaceNFe)
                    recusa(QStringLiteral("O arquivo não é uma NF-e: o XML começa pelo elemento <%1>, e uma NF-e "
                                          "começa por <nfeProc> ou <NFe> no namespace %2.")
                               .arg(xml.qualifiedName(), kNamespaceNFe));
                raiz = std::make_unique<No>();
                raiz->nome = xml.name().toString();
                raiz->atributos = xml.attributes();
                abertos.push_back(raiz.get());
                break;
            }
            if (xml.namespaceUri() != kNamespaceNFe) {
                xml.skipCurrentElement();
                break;
            }
            if (int(abertos.size()) >= kProfundidadeMaxima)
                recusa(QStringLiteral("O arquivo não é uma NF-e: seus elementos estão aninhados em mais de %1 "
                                      "níveis.")
                           .arg(kProfundidadeMaxima));
            auto no = std::make_unique<No>();
            no->nome = xml.name().toString();
            no->atributos = xml.attributes();
            No* novo = no.get();
            abertos.back()->filhos.push_back(std::move(no));
            abertos.push_back(novo);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!abertos.empty())
                abertos.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!abertos.empty())
                abertos.back()->texto += xml.text();
            break;
        default:
            break;
        }
    }
    if (xml.hasError()) {
        if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            recusa(QStringLiteral("O arquivo não é um XML completo: ele termina antes de fechar seus elementos "
                                  "(linha %1), o arquivo pode estar truncado.")
                       .arg(xml.lineNumber()));
        recusa(mensagemXmlInvalido(xml));
    }
    if (!raiz)
        recusa(QStringLiteral("O arquivo não é uma NF-e: ele não tem nenhum elemento XML."));
    return raiz;
}

// A number as the NF-e writes it: digits with "." as the decimal separator (never through the
// locale). More than 4 decimals round half-even. Nothing for a sign, an exponent, letters, an
// empty text or a value beyond what the program holds.
std::optional<Decimal> decimalNFe(const QString& texto)
{
    static const QRegularExpression formato(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    if (!formato.match(texto).hasMatch())
        return std::nullopt;
    QString virgula = texto;
    virgula.replace(u'.', u',');
    return Decimal::parse(virgula);
}

QString somenteDigitos(const QString& texto)
{
    QString r;
    for (const QChar c : texto) {
        if (c >= u'0' && c <= u'9')
            r += c;
    }
    return r;
}

QString descricaoItem(const TItemNFe& item)
{
    return QStringLiteral("Item %1 da NF-e (%2)").arg(item.NumeroItem).arg(item.Descricao);
}

// An optional value of the item (freight, discount): 0 when absent.
Decimal valorOpcional(const TItemNFe& item, const No& prod, const QString& elemento, const QString& nome)
{
    const QString texto = prod.valor(elemento);
    if (texto.isEmpty())
        return Decimal(0);
    const auto valor = decimalNFe(texto);
    if (!valor)
        recusa(descricaoItem(item) + QStringLiteral(": o %1 (%2) \"%3\" não é um valor válido.")
                                         .arg(nome, elemento, texto));
    return *valor;
}

TItemNFe leItem(const No& det, int posicao)
{
    TItemNFe item;
    bool numeroLido = false;
    item.NumeroItem = det.atributos.value(QStringLiteral("nItem")).toString().trimmed().toInt(&numeroLido);
    if (!numeroLido)
        item.NumeroItem = posicao;
    const No* prod = det.filho(u"prod");
    if (!prod)
        recusa(QStringLiteral("Item %1 da NF-e: o item não tem os dados do produto (prod).").arg(item.NumeroItem));
    item.CodigoProduto = prod->valor(QStringLiteral("cProd"));
    item.CEAN = prod->valor(QStringLiteral("cEAN"));
    if (GtinValido(item.CEAN))
        item.CodigoBarras = item.CEAN;
    item.Descricao = prod->valor(QStringLiteral("xProd"));
    item.Unidade = prod->valor(QStringLiteral("uCom"));

    const QString qCom = prod->valor(QStringLiteral("qCom"));
    const auto quantidade = decimalNFe(qCom);
    if (!quantidade || !(*quantidade > Decimal(0)))
        recusa(descricaoItem(item) + QStringLiteral(": a quantidade (qCom) \"%1\" não é um número maior que zero.")
                                         .arg(qCom));
    item.Quantidade = *quantidade;

    const QString vUnCom = prod->valor(QStringLiteral("vUnCom"));
    const auto valor = decimalNFe(vUnCom);
    if (!valor)
        recusa(descricaoItem(item) + QStringLiteral(": o valor unitário (vUnCom) \"%1\" não é um valor válido.")
                                         .arg(vUnCom));
    item.ValorUnitario = *valor;
    item.Frete = valorOpcional(item, *prod, QStringLiteral("vFrete"), QStringLiteral("frete"));
    item.Desconto = valorOpcional(item, *prod, QStringLiteral("vDesc"), QStringLiteral("desconto"));

    // The order keeps a unit value, which a discount above the line would turn negative and
    // carry into the average cost when the order is received.
    try {
        const Decimal linha = item.ValorUnitario * item.Quantidade + item.Frete;
        if (item.Desconto > linha)
            recusa(descricaoItem(item) + QStringLiteral(": o desconto (vDesc) de %1 é maior que o valor do item, %2.")
                                             .arg(item.Desconto.format(2), linha.format(2)));
        (void)item.ValorPedido();
    } catch (const std::overflow_error&) {
        recusa(descricaoItem(item) + QStringLiteral(": os valores do item são grandes demais."));
    }
    return item;
}

QDate dataEmissao(const No& ide)
{
    QString texto = ide.valor(QStringLiteral("dhEmi"));
    if (texto.isEmpty())
        texto = ide.valor(QStringLiteral("dEmi"));
    if (texto.isEmpty())
        return {};
    // "2016-10-26" (dEmi) or "2016-10-26T10:00:00-02:00" (dhEmi): the date as the issuer wrote
    // it, in its own time zone.
    const QDate data = QDate::fromString(texto.left(10), QStringLiteral("yyyy-MM-dd"));
    const bool resto = texto.size() == 10 || texto.at(10) == u'T';
    if (!data.isValid() || !resto)
        recusa(QStringLiteral("A data de emissão da NF-e, \"%1\", não é uma data válida.").arg(texto));
    return data;
}

} // namespace

QString TEmitenteNFe::DocumentoFormatado() const
{
    if (!CNPJ.isEmpty()) {
        if (CNPJ.size() != 14)
            return CNPJ;
        return CNPJ.left(2) + u'.' + CNPJ.mid(2, 3) + u'.' + CNPJ.mid(5, 3) + u'/' + CNPJ.mid(8, 4) + u'-'
            + CNPJ.mid(12, 2);
    }
    if (CPF.size() != 11)
        return CPF;
    return CPF.left(3) + u'.' + CPF.mid(3, 3) + u'.' + CPF.mid(6, 3) + u'-' + CPF.mid(9, 2);
}

Decimal TItemNFe::ValorPedido() const
{
    if (Frete.isZero() && Desconto.isZero())
        return ValorUnitario;
    return ValorUnitario + (Frete - Desconto) / Quantidade;
}

bool GtinValido(const QString& codigo)
{
    const qsizetype n = codigo.size();
    if (n != 8 && n != 12 && n != 13 && n != 14)
        return false;
    if (somenteDigitos(codigo).size() != n)
        return false;
    // From the right, leaving out the check digit, the digits weigh 3, 1, 3, 1...
    int soma = 0;
    for (qsizetype i = n - 2, peso = 3; i >= 0; --i, peso = 4 - peso)
        soma += (codigo.at(i).unicode() - '0') * int(peso);
    return (10 - soma % 10) % 10 == codigo.at(n - 1).unicode() - '0';
}

TNFe LeArquivoNFe(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    if (!info.exists() || !info.isFile())
        recusa(QStringLiteral("O arquivo %1 não foi encontrado.").arg(arquivo));
    if (info.size() > kTamanhoMaximoNFe)
        recusa(QStringLiteral("O arquivo tem %1 MB, e uma NF-e tem no máximo %2 MB: ele não é uma NF-e.")
                   .arg(info.size() / (1024 * 1024))
                   .arg(kTamanhoMaximoNFe / (1024 * 1024)));
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        recusa(QStringLiteral("Não foi possível ler o arquivo %1, verifique se ele existe e se pode ser lido.").arg(arquivo));
    // Read no more than the limit allows, whatever the file grew to since it was measured.
    return LeNFe(f.read(kTamanhoMaximoNFe + 1));
}

TNFe LeNFe(const QByteArray& conteudo)
{
    if (conteudo.size() > kTamanhoMaximoNFe)
        recusa(QStringLiteral("O arquivo tem mais de %1 MB, e uma NF-e tem no máximo %1 MB: ele não é uma NF-e.")
                   .arg(kTamanhoMaximoNFe / (1024 * 1024)));
    const std::unique_ptr<No> raiz = arvoreNFe(conteudo);

    // The distribution file wraps the signed invoice: nfeProc/NFe/infNFe; the bare one: NFe/infNFe.
    const No* nfe = raiz->nome == QLatin1String("nfeProc") ? raiz->filho(u"NFe") : raiz.get();
    const No* inf = nfe ? nfe->filho(u"infNFe") : nullptr;
    if (!inf)
        recusa(QStringLiteral("O arquivo não é uma NF-e: ele não tem o elemento infNFe."));

    TNFe nota;
    nota.Versao = inf->atributos.value(QStringLiteral("versao")).toString().trimmed();
    const No* ide = inf->filho(u"ide");
    if (!ide)
        recusa(QStringLiteral("O arquivo não é uma NF-e: ele não tem a identificação da nota (ide)."));
    nota.Numero = ide->valor(QStringLiteral("nNF"));
    nota.Emissao = dataEmissao(*ide);

    const No* noEmit = inf->filho(u"emit");
    if (!noEmit)
        recusa(QStringLiteral("O arquivo não é uma NF-e: ele não tem o emitente (emit)."));
    TEmitenteNFe& e = nota.Emitente;
    e.CNPJ = somenteDigitos(noEmit->valor(QStringLiteral("CNPJ")));
    if (e.CNPJ.isEmpty())
        e.CPF = somenteDigitos(noEmit->valor(QStringLiteral("CPF")));
    if (e.Documento().isEmpty())
        recusa(QStringLiteral("A NF-e não informa o CNPJ nem o CPF do emitente, sem eles o fornecedor não pode "
                              "ser identificado."));
    e.Razao = noEmit->valor(QStringLiteral("xNome"));
    e.Fantasia = noEmit->valor(QStringLiteral("xFant"));
    e.Endereco = noEmit->valor(QStringLiteral("enderEmit/xLgr"));
    e.Numero = noEmit->valor(QStringLiteral("enderEmit/nro"));
    e.Bairro = noEmit->valor(QStringLiteral("enderEmit/xBairro"));
    e.Cidade = noEmit->valor(QStringLiteral("enderEmit/xMun"));
    e.Estado = noEmit->valor(QStringLiteral("enderEmit/UF"));
    e.Cep = noEmit->valor(QStringLiteral("enderEmit/CEP"));
    e.Fone = noEmit->valor(QStringLiteral("enderEmit/fone"));
    e.Inscricao = noEmit->valor(QStringLiteral("IE"));

    // Every det, wherever comments or other elements stand between them.
    for (const auto& filho : inf->filhos) {
        if (filho->nome == QLatin1String("det"))
            nota.Itens.push_back(leItem(*filho, int(nota.Itens.size()) + 1));
    }
    if (nota.Itens.empty())
        recusa(QStringLiteral("A NF-e não tem nenhum item (det): não há o que importar."));
    return nota;
}
