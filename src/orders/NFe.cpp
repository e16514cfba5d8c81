#include "NFe.h"

#include "Database.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <optional>
#include <span>
#include <stdexcept>

using qm::DbError;
using qm::Decimal;

const QString kFalhaLeituraNFe = QStringLiteral("Não foi possível ler a NF-e. Mensagem:");

namespace {

const QString kNamespaceNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// No NF-e nests deeper than a handful of levels; a file that does is no invoice, and refusing it
// early keeps a hostile file from building a tree too deep to walk.
constexpr int kProfundidadeMaxima = 32;

[[noreturn]] void recusa(const QString& mensagem) { throw DbError(mensagem); }

// At most this many characters of a text from the file go into a message: a hostile file may
// hold megabytes where a name is expected.
constexpr int kTrechoMaximo = 60;

QString trecho(QStringView texto)
{
    if (texto.size() <= kTrechoMaximo)
        return texto.toString();
    return texto.left(kTrechoMaximo).toString() + QStringLiteral("…");
}

// The elements read, by their path below infNFe (an item's: below det), with the most characters
// the NF-e layout allows in each. Numbers: up to 11 (qCom, vUnCom) or 13 (vFrete, vDesc) digits
// before the point.
struct CampoNFe {
    const char* caminho;
    int maximo;
};
constexpr CampoNFe kCamposNota[] = {
    {"ide/nNF", 9},
    {"ide/dhEmi", 25},
    {"ide/dEmi", 10},
    {"emit/CNPJ", 14},
    {"emit/CPF", 11},
    {"emit/xNome", 60},
    {"emit/xFant", 60},
    {"emit/IE", 14},
    {"emit/enderEmit/xLgr", 60},
    {"emit/enderEmit/nro", 60},
    {"emit/enderEmit/xBairro", 60},
    {"emit/enderEmit/xMun", 60},
    {"emit/enderEmit/UF", 2},
    {"emit/enderEmit/CEP", 8},
    {"emit/enderEmit/fone", 14},
};
constexpr CampoNFe kCamposItem[] = {
    {"prod/cProd", 60}, {"prod/cEAN", 14},   {"prod/xProd", 120},  {"prod/uCom", 6},
    {"prod/qCom", 16},  {"prod/vUnCom", 22}, {"prod/vFrete", 16}, {"prod/vDesc", 16},
};
// The elements that hold the elements read.
constexpr const char* kGrupos[] = {"ide", "emit", "emit/enderEmit", "det", "det/prod"};

// The layout allows no more items in one invoice.
constexpr int kItensMaximo = 990;
// Blanks around a value are allowed, but not without end.
constexpr int kBrancosMaximo = 1024;

int maximoDoCampo(QStringView caminho, bool doItem)
{
    const auto campos = doItem ? std::span<const CampoNFe>(kCamposItem) : std::span<const CampoNFe>(kCamposNota);
    for (const CampoNFe& c : campos) {
        if (caminho == QLatin1String(c.caminho))
            return c.maximo;
    }
    return 0;
}

bool ehGrupo(QStringView caminho)
{
    for (const char* g : kGrupos) {
        if (caminho == QLatin1String(g))
            return true;
    }
    return false;
}

// The texts read of the invoice or of one det, by path.
struct Textos {
    QHash<QString, QString> valores;
    // The trimmed text at `caminho`; empty when the element is missing.
    QString valor(const QString& caminho) const { return valores.value(caminho).trimmed(); }
};

// What the file says, as far as the import reads it.
struct Lido {
    QString versao;  // infNFe's versao attribute
    bool temInfNFe = false;
    bool temIde = false;
    bool temEmit = false;
    Textos nota;
    struct Det {
        QString nItem;
        bool temProd = false;
        Textos textos;
    };
    std::vector<Det> itens;
};

QString mensagemXmlInvalido(const QXmlStreamReader& xml)
{
    // Qt's own description of the error is in English: the user gets where it is.
    return QStringLiteral("O arquivo não é um XML válido: erro na linha %1, coluna %2.")
        .arg(xml.lineNumber())
        .arg(xml.columnNumber());
}

// XML's rule for the encoding: a byte-order mark, else the declaration's encoding, else UTF-8.
// The XML reader goes by the same rule; checking first lets the refusal name the encoding where
// the reader would only say that the XML is not valid. UTF-16 and UTF-32 files (their first bytes
// hold a zero) are left to the reader, which tells them apart by those bytes.
void verificaCodificacao(const QByteArray& conteudo)
{
    if (conteudo.left(4).contains('\0') || conteudo.startsWith("\xFF\xFE") || conteudo.startsWith("\xFE\xFF"))
        return;
    QString nome = QStringLiteral("UTF-8");
    bool declarada = false;
    qsizetype inicio = 0;
    if (conteudo.startsWith("\xEF\xBB\xBF")) {
        inicio = 3;
    } else {
        static const QRegularExpression declaracao(
            QStringLiteral("^<\\?xml[^>]*?encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
        const auto m = declaracao.match(QString::fromLatin1(conteudo.left(200)));
        if (m.hasMatch()) {
            nome = m.captured(1).trimmed();
            declarada = true;
        }
    }
    QStringDecoder decodificador(nome.toLatin1().constData());
    if (!decodificador.isValid())
        recusa(QStringLiteral("O arquivo declara estar na codificação \"%1\", que o sistema não conhece: salve a NF-e "
                              "em UTF-8 e tente novamente.")
                   .arg(trecho(nome)));
    const QByteArrayView bytes(conteudo);
    int linha = 1;
    for (qsizetype pos = inicio; pos < bytes.size(); ++linha) {
        qsizetype fim = bytes.indexOf('\n', pos);
        fim = fim < 0 ? bytes.size() : fim + 1;
        // The decoder converts when its result is taken as a text.
        const QString decodificada = decodificador.decode(bytes.sliced(pos, fim - pos));
        if (decodificador.hasError())
            recusa((declarada ? QStringLiteral("O arquivo não está na codificação %1, que ele declara: a linha %2 tem "
                                               "bytes que não pertencem a ela.")
                              : QStringLiteral("O arquivo não está na codificação %1, a de um XML que não declara "
                                               "outra: a linha %2 tem bytes que não pertencem a ela."))
                       .arg(trecho(nome))
                       .arg(linha));
        pos = fim;
    }
}

[[noreturn]] void campoLongo(const QString& chave, int maximo, const Lido& lido, bool doItem)
{
    const QString onde = doItem
        ? QStringLiteral("O item %1 da NF-e tem o campo %2").arg(lido.itens.size()).arg(chave.section(u'/', -1))
        : QStringLiteral("A NF-e tem o campo %1").arg(chave);
    recusa(onde + QStringLiteral(" com mais de %1 caracteres, o máximo que o leiaute da NF-e permite: o arquivo "
                                 "não é uma NF-e válida.")
                      .arg(maximo));
}

// Reads the file as a stream, keeping only the texts the import reads: whatever else a file
// holds costs no memory. Elements of other namespaces are skipped whole (the signature's, whose
// contents do not matter here).
Lido leitura(const QByteArray& conteudo)
{
    QXmlStreamReader xml(conteudo);
    // The reader expands no entity it has not seen declared, and declarations come only in a
    // DOCTYPE, which is refused as soon as it is met; this is one more lock on the same door.
    xml.setNamespaceProcessing(true);
    Lido lido;
    bool temRaiz = false;
    bool raizProc = false;
    // Per open element below the root: its path below infNFe when the import reads it or it
    // holds what is read ("infNFe" for infNFe itself, "NFe" for the wrapped invoice), else empty.
    const QString kInf = QStringLiteral("infNFe");
    const QString kNFe = QStringLiteral("NFe");
    std::vector<QString> caminhos;
    auto dentroDet = [&caminhos] { return !caminhos.empty() && caminhos.back().startsWith(QLatin1String("det/")); };
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            recusa(QStringLiteral("O arquivo não é uma NF-e: ele contém uma declaração DOCTYPE, que uma NF-e não "
                                  "tem, e por segurança não é lido."));
        case QXmlStreamReader::EntityReference:
            recusa(QStringLiteral("O arquivo não é uma NF-e: ele usa a entidade \"&%1;\", que uma NF-e não usa.")
                       .arg(trecho(xml.name())));
        case QXmlStreamReader::StartElement: {
            if (!temRaiz) {
                const bool nomeRaiz = xml.name() == QLatin1String("nfeProc") || xml.name() == QLatin1String("NFe");
                if (!nomeRaiz || xml.namespaceUri() != kNamespaceNFe)
                    recusa(QStringLiteral("O arquivo não é uma NF-e: o XML começa pelo elemento <%1>, e uma NF-e "
                                          "começa por <nfeProc> ou <NFe> no namespace %2.")
                               .arg(trecho(xml.qualifiedName()), kNamespaceNFe));
                temRaiz = true;
                raizProc = xml.name() == QLatin1String("nfeProc");
                break;
            }
            if (xml.namespaceUri() != kNamespaceNFe) {
                xml.skipCurrentElement();
                break;
            }
            if (int(caminhos.size()) + 1 >= kProfundidadeMaxima)
                recusa(QStringLiteral("O arquivo não é uma NF-e: seus elementos estão aninhados em mais de %1 "
                                      "níveis.")
                           .arg(kProfundidadeMaxima));
            const QStringView nome = xml.name();
            const QString pai = caminhos.empty() ? QString() : caminhos.back();
            QString caminho;
            // The distribution file wraps the signed invoice: nfeProc/NFe/infNFe; the bare one:
            // NFe/infNFe. Only the first infNFe counts.
            if (raizProc && caminhos.empty() && nome == QLatin1String("NFe")) {
                caminho = kNFe;
            } else if (nome == QLatin1String("infNFe") && !lido.temInfNFe
                       && (raizProc ? pai == kNFe : caminhos.empty())) {
                lido.temInfNFe = true;
                lido.versao = xml.attributes().value(QStringLiteral("versao")).toString().trimmed();
                caminho = kInf;
            } else if (!pai.isEmpty() && pai != kNFe) {
                const QString candidato = pai == kInf ? nome.toString() : pai + u'/' + nome.toString();
                if (candidato == QLatin1String("det")) {
                    if (int(lido.itens.size()) >= kItensMaximo)
                        recusa(QStringLiteral("A NF-e tem mais de %1 itens (det), o máximo que o leiaute da NF-e "
                                              "permite: o arquivo não é uma NF-e válida.")
                                   .arg(kItensMaximo));
                    lido.itens.emplace_back();
                    lido.itens.back().nItem = trecho(xml.attributes().value(QStringLiteral("nItem")));
                    caminho = candidato;
                } else if (ehGrupo(candidato)) {
                    caminho = candidato;
                    lido.temIde = lido.temIde || candidato == QLatin1String("ide");
                    lido.temEmit = lido.temEmit || candidato == QLatin1String("emit");
                    if (candidato == QLatin1String("det/prod"))
                        lido.itens.back().temProd = true;
                } else {
                    const bool doItem = candidato.startsWith(QLatin1String("det/"));
                    const QString chave = doItem ? candidato.mid(4) : candidato;
                    Textos& textos = doItem ? lido.itens.back().textos : lido.nota;
                    // Of two equal elements the first counts.
                    if (maximoDoCampo(chave, doItem) > 0 && !textos.valores.contains(chave)) {
                        textos.valores.insert(chave, QString());
                        caminho = candidato;
                    }
                }
            }
            caminhos.push_back(caminho);
            break;
        }
        case QXmlStreamReader::EndElement: {
            if (caminhos.empty())
                break;
            const QString caminho = caminhos.back();
            const bool doItem = dentroDet();
            caminhos.pop_back();
            if (caminho.isEmpty())
                break;
            const QString chave = doItem ? caminho.mid(4) : caminho;
            const int maximo = maximoDoCampo(chave, doItem);
            if (maximo > 0
                && (doItem ? lido.itens.back().textos : lido.nota).valor(chave).size() > maximo)
                campoLongo(chave, maximo, lido, doItem);
            break;
        }
        case QXmlStreamReader::Characters: {
            if (caminhos.empty() || caminhos.back().isEmpty())
                break;
            const bool doItem = dentroDet();
            const QString chave = doItem ? caminhos.back().mid(4) : caminhos.back();
            const int maximo = maximoDoCampo(chave, doItem);
            if (maximo == 0)
                break;  // blanks between the elements of a group
            QString& texto = (doItem ? lido.itens.back().textos : lido.nota).valores[chave];
            if (texto.size() + xml.text().size() > maximo + kBrancosMaximo)
                campoLongo(chave, maximo, lido, doItem);
            texto += xml.text();
            break;
        }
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
    if (!temRaiz)
        recusa(QStringLiteral("O arquivo não é uma NF-e: ele não tem nenhum elemento XML."));
    return lido;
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
Decimal valorOpcional(const TItemNFe& item, const Textos& prod, const QString& elemento, const QString& nome)
{
    const QString texto = prod.valor(QStringLiteral("prod/") + elemento);
    if (texto.isEmpty())
        return Decimal(0);
    const auto valor = decimalNFe(texto);
    if (!valor)
        recusa(descricaoItem(item) + QStringLiteral(": o %1 (%2) \"%3\" não é um valor válido.")
                                         .arg(nome, elemento, texto));
    return *valor;
}

TItemNFe leItem(const Lido::Det& det, int posicao)
{
    TItemNFe item;
    bool numeroLido = false;
    item.NumeroItem = det.nItem.trimmed().toInt(&numeroLido);
    if (!numeroLido)
        item.NumeroItem = posicao;
    if (!det.temProd)
        recusa(QStringLiteral("Item %1 da NF-e: o item não tem os dados do produto (prod).").arg(item.NumeroItem));
    const Textos& prod = det.textos;
    item.CodigoProduto = prod.valor(QStringLiteral("prod/cProd"));
    item.CEAN = prod.valor(QStringLiteral("prod/cEAN"));
    if (GtinValido(item.CEAN))
        item.CodigoBarras = item.CEAN;
    item.Descricao = prod.valor(QStringLiteral("prod/xProd"));
    item.Unidade = prod.valor(QStringLiteral("prod/uCom"));

    const QString qCom = prod.valor(QStringLiteral("prod/qCom"));
    const auto quantidade = decimalNFe(qCom);
    if (!quantidade || !(*quantidade > Decimal(0)))
        recusa(descricaoItem(item) + QStringLiteral(": a quantidade (qCom) \"%1\" não é um número maior que zero.")
                                         .arg(qCom));
    item.Quantidade = *quantidade;

    const QString vUnCom = prod.valor(QStringLiteral("prod/vUnCom"));
    const auto valor = decimalNFe(vUnCom);
    if (!valor)
        recusa(descricaoItem(item) + QStringLiteral(": o valor unitário (vUnCom) \"%1\" não é um valor válido.")
                                         .arg(vUnCom));
    item.ValorUnitario = *valor;
    item.Frete = valorOpcional(item, prod, QStringLiteral("vFrete"), QStringLiteral("frete"));
    item.Desconto = valorOpcional(item, prod, QStringLiteral("vDesc"), QStringLiteral("desconto"));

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

QDate dataEmissao(const Textos& nota)
{
    QString texto = nota.valor(QStringLiteral("ide/dhEmi"));
    if (texto.isEmpty())
        texto = nota.valor(QStringLiteral("ide/dEmi"));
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
    verificaCodificacao(conteudo);
    const Lido lido = leitura(conteudo);
    if (!lido.temInfNFe)
        recusa(QStringLiteral("O arquivo não é uma NF-e: ele não tem o elemento infNFe."));

    TNFe nota;
    nota.Versao = lido.versao;
    if (!lido.temIde)
        recusa(QStringLiteral("O arquivo não é uma NF-e: ele não tem a identificação da nota (ide)."));
    const Textos& t = lido.nota;
    nota.Numero = t.valor(QStringLiteral("ide/nNF"));
    nota.Emissao = dataEmissao(t);

    if (!lido.temEmit)
        recusa(QStringLiteral("O arquivo não é uma NF-e: ele não tem o emitente (emit)."));
    TEmitenteNFe& e = nota.Emitente;
    e.CNPJ = somenteDigitos(t.valor(QStringLiteral("emit/CNPJ")));
    if (e.CNPJ.isEmpty())
        e.CPF = somenteDigitos(t.valor(QStringLiteral("emit/CPF")));
    if (e.Documento().isEmpty())
        recusa(QStringLiteral("A NF-e não informa o CNPJ nem o CPF do emitente, sem eles o fornecedor não pode "
                              "ser identificado."));
    e.Razao = t.valor(QStringLiteral("emit/xNome"));
    e.Fantasia = t.valor(QStringLiteral("emit/xFant"));
    e.Endereco = t.valor(QStringLiteral("emit/enderEmit/xLgr"));
    e.Numero = t.valor(QStringLiteral("emit/enderEmit/nro"));
    e.Bairro = t.valor(QStringLiteral("emit/enderEmit/xBairro"));
    e.Cidade = t.valor(QStringLiteral("emit/enderEmit/xMun"));
    e.Estado = t.valor(QStringLiteral("emit/enderEmit/UF"));
    e.Cep = t.valor(QStringLiteral("emit/enderEmit/CEP"));
    e.Fone = t.valor(QStringLiteral("emit/enderEmit/fone"));
    e.Inscricao = t.valor(QStringLiteral("emit/IE"));

    // Every det, wherever comments or other elements stand between them.
    nota.Itens.reserve(lido.itens.size());
    for (const Lido::Det& det : lido.itens)
        nota.Itens.push_back(leItem(det, int(nota.Itens.size()) + 1));
    if (nota.Itens.empty())
        recusa(QStringLiteral("A NF-e não tem nenhum item (det): não há o que importar."));
    return nota;
}
