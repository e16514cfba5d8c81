#include "JuntaPdf.h"

#include <QByteArrayView>
#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <climits>
#include <initializer_list>
#include <utility>

namespace qm::relatorios {

namespace {

// The form QPdfWriter (Qt 6.4) writes, and all this file accepts:
//   "%PDF-1.x" EOL, a comment line of high bytes;
//   objects "n 0 obj" ... "endobj", each where the cross-reference table puts it, streams as a
//   dictionary, "stream" EOL, the data, EOL "endstream" (the /Length direct or a reference to an
//   object holding the integer);
//   "xref", one section "0 N" of 20-byte entries, "trailer" << /Size /Info /Root (/ID) >>,
//   "startxref", the table's offset, "%%EOF".
// The catalog holds /Pages (and, for PDF/A, /Metadata and /OutputIntents); the page tree is one
// /Pages node whose /Kids are every page. Anything else (object or cross-reference streams,
// incremental updates, encryption, outlines, named destinations, nested page trees) is refused,
// and the caller then writes the document whole.

using Pos = qsizetype;

// Deeper nesting than QPdfWriter ever writes; keeps hostile input from exhausting the stack.
constexpr int kProfundidadeMaxima = 32;

bool ehEspaco(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool ehDelimitador(char c)
{
    switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%': return true;
    default: return false;
    }
}

bool ehRegular(char c) { return !ehEspaco(c) && !ehDelimitador(c); }
bool ehDigito(char c) { return c >= '0' && c <= '9'; }
bool ehHex(char c) { return ehDigito(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

struct Token {
    enum Tipo { Fim, Erro, Inteiro, Real, Nome, Texto, AbreLista, FechaLista, AbreDicionario, FechaDicionario, Palavra };
    Tipo tipo = Fim;
    Pos inicio = 0;
    Pos fim = 0;
    qint64 inteiro = 0;
};

// The tokens of the PDF syntax between two offsets of a part; never reads outside them.
class Lexico {
public:
    Lexico(const char* dados, Pos inicio, Pos fim) : d_(dados), pos_(inicio), fim_(fim) {}
    Pos posicao() const { return pos_; }
    void volta(Pos posicao) { pos_ = posicao; }
    QByteArrayView texto(const Token& t) const { return QByteArrayView(d_ + t.inicio, t.fim - t.inicio); }
    bool palavra(const Token& t, QByteArrayView p) const { return t.tipo == Token::Palavra && texto(t) == p; }
    Token proximo();

private:
    Token fecha(Token t, Token::Tipo tipo) const
    {
        t.tipo = tipo;
        t.fim = pos_;
        return t;
    }
    Token numeroOuPalavra(Token t) const;

    const char* d_;
    Pos pos_;
    Pos fim_;
};

Token Lexico::proximo()
{
    while (pos_ < fim_) {
        if (ehEspaco(d_[pos_]))
            ++pos_;
        else if (d_[pos_] == '%')
            while (pos_ < fim_ && d_[pos_] != '\n' && d_[pos_] != '\r')
                ++pos_;
        else
            break;
    }
    Token t;
    t.inicio = pos_;
    if (pos_ >= fim_)
        return fecha(t, Token::Fim);
    switch (d_[pos_]) {
    case '[': ++pos_; return fecha(t, Token::AbreLista);
    case ']': ++pos_; return fecha(t, Token::FechaLista);
    case '<':
        if (pos_ + 1 < fim_ && d_[pos_ + 1] == '<') {
            pos_ += 2;
            return fecha(t, Token::AbreDicionario);
        }
        for (++pos_; pos_ < fim_ && d_[pos_] != '>'; ++pos_)
            if (!ehHex(d_[pos_]) && !ehEspaco(d_[pos_]))
                return fecha(t, Token::Erro);
        if (pos_ >= fim_)
            return fecha(t, Token::Erro);
        ++pos_;
        return fecha(t, Token::Texto);
    case '>':
        if (pos_ + 1 < fim_ && d_[pos_ + 1] == '>') {
            pos_ += 2;
            return fecha(t, Token::FechaDicionario);
        }
        return fecha(t, Token::Erro);
    case '(': {
        // Parentheses nest inside a string; a backslash takes the next byte as it is. The title
        // is UTF-16 here, so any byte may appear.
        int nivel = 0;
        while (pos_ < fim_) {
            const char c = d_[pos_++];
            if (c == '\\') {
                if (pos_ >= fim_)
                    break;
                ++pos_;
            } else if (c == '(') {
                ++nivel;
            } else if (c == ')' && --nivel == 0) {
                return fecha(t, Token::Texto);
            }
        }
        return fecha(t, Token::Erro);
    }
    case '/':
        for (++pos_; pos_ < fim_ && ehRegular(d_[pos_]); ++pos_) {}
        return fecha(t, Token::Nome);
    case ')': case '{': case '}': ++pos_; return fecha(t, Token::Erro);
    default:
        while (pos_ < fim_ && ehRegular(d_[pos_]))
            ++pos_;
        return numeroOuPalavra(t);
    }
}

Token Lexico::numeroOuPalavra(Token t) const
{
    Pos i = t.inicio;
    const bool negativo = d_[i] == '-';
    if (d_[i] == '+' || d_[i] == '-')
        ++i;
    int digitos = 0;
    int pontos = 0;
    for (Pos j = i; j < pos_; ++j) {
        if (ehDigito(d_[j]))
            ++digitos;
        else if (d_[j] == '.')
            ++pontos;
        else
            return fecha(t, Token::Palavra);
    }
    if (digitos == 0 || pontos > 1)
        return fecha(t, Token::Palavra);
    if (pontos == 1 || digitos > 18)
        return fecha(t, Token::Real);
    qint64 v = 0;
    for (Pos j = i; j < pos_; ++j)
        v = v * 10 + (d_[j] - '0');
    t.inteiro = negativo ? -v : v;
    return fecha(t, Token::Inteiro);
}

struct Valor {
    enum Tipo { Nulo, Logico, Inteiro, Real, Nome, Texto, Lista, Dicionario, Referencia };
    Tipo tipo = Nulo;
    qint64 inteiro = 0;       // Inteiro; the object's number for Referencia
    QByteArrayView nome;      // Nome, without its slash
    Pos inicio = 0;           // the value's bytes in the part
    Pos fim = 0;
    std::vector<Valor> itens; // Lista; Dicionario as key, value, key, value...

    bool ehNome(QByteArrayView n) const { return tipo == Nome && nome == n; }

    const Valor* busca(QByteArrayView chave) const
    {
        if (tipo != Dicionario)
            return nullptr;
        for (size_t i = 0; i + 1 < itens.size(); i += 2)
            if (itens[i].nome == chave)
                return &itens[i + 1];
        return nullptr;
    }

    // A dictionary holding no key but these: keys QPdfWriter does not write mean a feature
    // this file does not carry over.
    bool soChaves(std::initializer_list<QByteArrayView> chaves) const
    {
        for (size_t i = 0; i < itens.size(); i += 2)
            if (std::find(chaves.begin(), chaves.end(), itens[i].nome) == chaves.end())
                return false;
        return true;
    }
};

// "n 0 R" outside stream data: where it is, so the join can write the object's new number.
struct Referencia {
    Pos inicio;
    Pos fim;
    int numero;
};

// Values from the tokens of a Lexico; every reference read goes into `refs`.
class Analisador {
public:
    Analisador(Lexico& lexico, std::vector<Referencia>& refs) : lex_(lexico), refs_(refs) {}
    bool valor(const Token& t, Valor& v, int profundidade = 0);

private:
    Lexico& lex_;
    std::vector<Referencia>& refs_;
};

bool Analisador::valor(const Token& t, Valor& v, int profundidade)
{
    if (profundidade > kProfundidadeMaxima)
        return false;
    v.inicio = t.inicio;
    v.fim = t.fim;
    switch (t.tipo) {
    case Token::Inteiro: {
        v.tipo = Valor::Inteiro;
        v.inteiro = t.inteiro;
        const Pos depois = lex_.posicao();
        const Token geracao = lex_.proximo();
        if (geracao.tipo == Token::Inteiro) {
            const Token r = lex_.proximo();
            if (lex_.palavra(r, "R")) {
                // QPdfWriter writes every object in generation 0
                if (t.inteiro <= 0 || t.inteiro > INT_MAX || geracao.inteiro != 0)
                    return false;
                v.tipo = Valor::Referencia;
                v.fim = r.fim;
                refs_.push_back({t.inicio, r.fim, int(t.inteiro)});
                return true;
            }
        }
        lex_.volta(depois);
        return true;
    }
    case Token::Real: v.tipo = Valor::Real; return true;
    case Token::Texto: v.tipo = Valor::Texto; return true;
    case Token::Nome:
        v.tipo = Valor::Nome;
        v.nome = lex_.texto(t).sliced(1);
        return true;
    case Token::Palavra:
        if (lex_.palavra(t, "true") || lex_.palavra(t, "false")) {
            v.tipo = Valor::Logico;
            return true;
        }
        v.tipo = Valor::Nulo;
        return lex_.palavra(t, "null");
    case Token::AbreLista:
    case Token::AbreDicionario: {
        const bool dicionario = t.tipo == Token::AbreDicionario;
        v.tipo = dicionario ? Valor::Dicionario : Valor::Lista;
        const Token::Tipo fecho = dicionario ? Token::FechaDicionario : Token::FechaLista;
        for (;;) {
            const Token x = lex_.proximo();
            const bool chave = dicionario && v.itens.size() % 2 == 0;
            if (x.tipo == fecho && (!dicionario || chave)) {
                v.fim = x.fim;
                return true;
            }
            if (chave && x.tipo != Token::Nome)
                return false;
            v.itens.emplace_back();
            if (!valor(x, v.itens.back(), profundidade + 1))
                return false;
        }
    }
    default: return false;
    }
}

// What the join needs of an object. Its value is not kept: a long report has tens of thousands
// of objects, and only the catalog and the page tree are read again.
struct Objeto {
    Pos inicio = 0;   // "n 0 obj" in the part; 0: not in the part
    Pos corpo = 0;    // right after "obj"
    Pos fim = 0;      // right after "endobj"
    size_t refInicio = 0;
    size_t refFim = 0;
    Valor::Tipo tipo = Valor::Nulo;
    qint64 inteiro = 0;  // the value of an integer object (a stream's length)
    bool pagina = false; // a dictionary of /Type /Page
    int pai = 0;         // a page's /Parent
    bool fluxo = false;
    Pos dados = 0;    // the stream's bytes, with the EOL before "endstream"
    Pos fimDados = 0;
    qint64 comprimento = -1;  // the stream's /Length when direct
    int objetoComprimento = 0;  // the object holding it otherwise
};

struct Parte {
    const char* d = nullptr;
    Pos tamanho = 0;
    int versao = 0;                  // x of "%PDF-1.x"
    std::vector<Objeto> objetos;     // by number
    std::vector<int> ordem;          // numbers in the order of the file
    std::vector<Referencia> refs;    // of every object, each object's in [refInicio, refFim)
    int catalogo = 0;
    int info = 0;                    // 0: none
    int raiz = 0;                    // the /Pages node
    std::vector<int> paginas;
    QByteArrayView procSet;          // the page tree's /ProcSet, as written
    QByteArrayView id;               // the trailer's /ID, as written

    QByteArrayView trecho(Pos inicio, Pos fim) const { return QByteArrayView(d + inicio, fim - inicio); }

    const Objeto* objeto(qint64 numero) const
    {
        if (numero <= 0 || numero >= qint64(objetos.size()) || objetos[size_t(numero)].inicio == 0)
            return nullptr;
        return &objetos[size_t(numero)];
    }

    bool ehDicionario(qint64 numero) const
    {
        const Objeto* o = objeto(numero);
        return o && !o->fluxo && o->tipo == Valor::Dicionario;
    }

    // The value of a dictionary object (not a stream), read again
    bool dicionario(qint64 numero, Valor& v) const
    {
        if (!ehDicionario(numero))
            return false;
        const Objeto& o = objetos[size_t(numero)];
        Lexico lex(d, o.corpo, o.fim);
        std::vector<Referencia> refs;
        Analisador analisador(lex, refs);
        return analisador.valor(lex.proximo(), v);
    }
};

// The object numbered `numero` between its offset and `fim` (where the next object or the table
// starts): its value, and for a stream where the data lies, found from the end so that the
// data's bytes are never read as syntax.
bool LeObjeto(Parte& p, int numero, Pos fim)
{
    Objeto& o = p.objetos[size_t(numero)];
    Lexico lex(p.d, o.inicio, fim);
    Token t = lex.proximo();
    if (t.tipo != Token::Inteiro || t.inicio != o.inicio || t.inteiro != numero)
        return false;
    t = lex.proximo();
    if (t.tipo != Token::Inteiro || t.inteiro != 0)
        return false;
    if (!lex.palavra(lex.proximo(), "obj"))
        return false;
    o.corpo = lex.posicao();
    o.refInicio = p.refs.size();
    Analisador analisador(lex, p.refs);
    Valor valor;
    if (!analisador.valor(lex.proximo(), valor))
        return false;
    o.refFim = p.refs.size();
    o.tipo = valor.tipo;
    o.inteiro = valor.inteiro;
    if (const Valor* tipo = valor.busca("Type"); tipo && tipo->ehNome("Page")) {
        o.pagina = true;
        const Valor* pai = valor.busca("Parent");
        o.pai = pai && pai->tipo == Valor::Referencia ? int(pai->inteiro) : 0;
    }
    t = lex.proximo();
    if (lex.palavra(t, "endobj")) {
        o.fim = t.fim;
        return lex.proximo().tipo == Token::Fim;
    }
    if (!lex.palavra(t, "stream") || o.tipo != Valor::Dicionario)
        return false;
    const Valor* comprimento = valor.busca("Length");
    if (comprimento && comprimento->tipo == Valor::Inteiro && comprimento->inteiro >= 0)
        o.comprimento = comprimento->inteiro;
    else if (comprimento && comprimento->tipo == Valor::Referencia)
        o.objetoComprimento = int(comprimento->inteiro);
    else
        return false;
    Pos dados = t.fim;
    if (dados < fim && p.d[dados] == '\r')
        ++dados;
    if (dados >= fim || p.d[dados] != '\n')
        return false;
    ++dados;
    Pos q = fim;
    while (q > dados && ehEspaco(p.d[q - 1]))
        --q;
    if (q - dados < 6 || p.trecho(q - 6, q) != "endobj")
        return false;
    o.fim = q;
    q -= 6;
    const Pos antesDeEndobj = q;
    while (q > dados && ehEspaco(p.d[q - 1]))
        --q;
    if (q == antesDeEndobj || q - dados < 9 || p.trecho(q - 9, q) != "endstream")
        return false;
    o.fluxo = true;
    o.dados = dados;
    o.fimDados = q - 9;
    return true;
}

// Every stream's /Length agrees with its data (up to the EOL QPdfWriter puts before "endstream").
bool ComprimentosConferem(const Parte& p)
{
    for (const int numero : p.ordem) {
        const Objeto& o = p.objetos[size_t(numero)];
        if (!o.fluxo)
            continue;
        qint64 comprimento = o.comprimento;
        if (o.objetoComprimento) {
            const Objeto* c = p.objeto(o.objetoComprimento);
            if (!c || c->fluxo || c->tipo != Valor::Inteiro)
                return false;
            comprimento = c->inteiro;
        }
        const Pos tem = o.fimDados - o.dados;
        if (comprimento < 0 || comprimento > tem)
            return false;
        const QByteArrayView resto = p.trecho(o.dados + Pos(comprimento), o.fimDados);
        if (!resto.isEmpty() && resto != "\n" && resto != "\r" && resto != "\r\n")
            return false;
    }
    return true;
}

// The end of the file: "startxref" EOL offset EOL "%%EOF" EOL. The table's offset and where
// "startxref" starts; false when the end is not that.
bool LeFinal(const Parte& p, Pos& tabela, Pos& startxref)
{
    Pos q = p.tamanho;
    while (q > 0 && ehEspaco(p.d[q - 1]))
        --q;
    if (q < 5 || p.trecho(q - 5, q) != "%%EOF")
        return false;
    q -= 5;
    while (q > 0 && ehEspaco(p.d[q - 1]))
        --q;
    const Pos fimNumero = q;
    while (q > 0 && ehDigito(p.d[q - 1]))
        --q;
    if (q == fimNumero || fimNumero - q > 12)
        return false;
    tabela = 0;
    for (Pos i = q; i < fimNumero; ++i)
        tabela = tabela * 10 + (p.d[i] - '0');
    const Pos inicioNumero = q;
    while (q > 0 && ehEspaco(p.d[q - 1]))
        --q;
    if (q == inicioNumero || q < 9 || p.trecho(q - 9, q) != "startxref")
        return false;
    startxref = q - 9;
    return true;
}

// The cross-reference table at `tabela` and the trailer after it, up to "startxref": the
// objects' offsets into `p.objetos`, the trailer's value into `trailer`.
bool LeTabela(Parte& p, Pos tabela, Pos startxref, Valor& trailer)
{
    Lexico lex(p.d, tabela, startxref + 9);
    Token t = lex.proximo();
    if (!lex.palavra(t, "xref") || t.inicio != tabela)
        return false;
    t = lex.proximo();
    if (t.tipo != Token::Inteiro || t.inteiro != 0)
        return false;
    t = lex.proximo();
    if (t.tipo != Token::Inteiro || t.inteiro <= 0)
        return false;
    const qint64 quantos = t.inteiro;
    Pos entradas = t.fim;
    while (entradas < startxref && ehEspaco(p.d[entradas]))
        ++entradas;
    if (quantos > (startxref - entradas) / 20)
        return false;
    p.objetos.resize(size_t(quantos));
    for (qint64 i = 0; i < quantos; ++i) {
        // "oooooooooo ggggg n" and a two-byte EOL
        const char* e = p.d + entradas + 20 * i;
        if (e[10] != ' ' || e[16] != ' ' || (e[17] != 'n' && e[17] != 'f'))
            return false;
        const QByteArrayView fim(e + 18, 2);
        if (fim != " \n" && fim != " \r" && fim != "\r\n")
            return false;
        Pos posicao = 0;
        int geracao = 0;
        for (int j = 0; j < 10; ++j) {
            if (!ehDigito(e[j]))
                return false;
            posicao = posicao * 10 + (e[j] - '0');
        }
        for (int j = 11; j < 16; ++j) {
            if (!ehDigito(e[j]))
                return false;
            geracao = geracao * 10 + (e[j] - '0');
        }
        if (i == 0) {
            if (e[17] != 'f')
                return false;
            continue;
        }
        // Other free entries, and numbers QPdfWriter reserved but never wrote (offset 0), are
        // simply absent; a reference to one refuses the join.
        if (e[17] == 'f' || posicao == 0)
            continue;
        if (geracao != 0 || posicao < 9 || posicao >= tabela)
            return false;
        p.objetos[size_t(i)].inicio = posicao;
        p.ordem.push_back(int(i));
    }
    lex.volta(entradas + 20 * quantos);
    if (!lex.palavra(lex.proximo(), "trailer"))
        return false;
    std::vector<Referencia> refs;
    Analisador analisador(lex, refs);
    if (!analisador.valor(lex.proximo(), trailer) || trailer.tipo != Valor::Dicionario)
        return false;
    t = lex.proximo();
    if (!lex.palavra(t, "startxref") || t.inicio != startxref)
        return false;
    // /Prev (an incremental update), /XRefStm, /Encrypt and the like are refused here
    if (!trailer.soChaves({"Size", "Root", "Info", "ID"}))
        return false;
    const Valor* tamanho = trailer.busca("Size");
    return tamanho && tamanho->tipo == Valor::Inteiro && tamanho->inteiro == quantos;
}

// The catalog, the document information and the pages of a part.
bool LeDocumento(Parte& p, const Valor& trailer)
{
    const Valor* root = trailer.busca("Root");
    if (!root || root->tipo != Valor::Referencia)
        return false;
    p.catalogo = int(root->inteiro);
    Valor catalogo;
    if (!p.dicionario(p.catalogo, catalogo) || !catalogo.soChaves({"Type", "Pages", "Metadata", "OutputIntents"})
        || !catalogo.busca("Type") || !catalogo.busca("Type")->ehNome("Catalog"))
        return false;
    const Valor* pages = catalogo.busca("Pages");
    if (!pages || pages->tipo != Valor::Referencia || pages->inteiro == p.catalogo)
        return false;
    p.raiz = int(pages->inteiro);

    // One node over every page: nothing there for the pages to inherit
    Valor raiz;
    if (!p.dicionario(p.raiz, raiz) || !raiz.soChaves({"Type", "Kids", "Count", "ProcSet"}) || !raiz.busca("Type")
        || !raiz.busca("Type")->ehNome("Pages"))
        return false;
    const Valor* kids = raiz.busca("Kids");
    const Valor* count = raiz.busca("Count");
    if (!kids || kids->tipo != Valor::Lista || !count || count->tipo != Valor::Inteiro
        || count->inteiro != qint64(kids->itens.size()))
        return false;
    if (const Valor* procSet = raiz.busca("ProcSet")) {
        if (procSet->tipo != Valor::Lista)
            return false;
        for (const Valor& item : procSet->itens)
            if (item.tipo != Valor::Nome)
                return false;
        p.procSet = p.trecho(procSet->inicio, procSet->fim);
    }
    std::vector<char> vista(p.objetos.size());
    for (const Valor& kid : kids->itens) {
        if (kid.tipo != Valor::Referencia || kid.inteiro == p.raiz || kid.inteiro == p.catalogo)
            return false;
        const Objeto* pagina = p.objeto(kid.inteiro);
        if (!pagina || !pagina->pagina || pagina->fluxo || pagina->pai != p.raiz || vista[size_t(kid.inteiro)])
            return false;
        vista[size_t(kid.inteiro)] = 1;
        p.paginas.push_back(int(kid.inteiro));
    }

    if (const Valor* info = trailer.busca("Info")) {
        if (info->tipo != Valor::Referencia || !p.ehDicionario(info->inteiro))
            return false;
        p.info = int(info->inteiro);
    }
    if (const Valor* id = trailer.busca("ID")) {
        if (id->tipo != Valor::Lista || id->itens.size() != 2 || id->itens[0].tipo != Valor::Texto
            || id->itens[1].tipo != Valor::Texto)
            return false;
        p.id = p.trecho(id->inicio, id->fim);
    }
    return true;
}

bool LeParte(const QByteArray& bytes, Parte& p)
{
    p.d = bytes.constData();
    p.tamanho = bytes.size();
    if (p.tamanho < 9 || p.trecho(0, 7) != "%PDF-1." || !ehDigito(p.d[7]) || (p.d[8] != '\n' && p.d[8] != '\r'))
        return false;
    p.versao = p.d[7] - '0';
    Pos tabela = 0;
    Pos startxref = 0;
    if (!LeFinal(p, tabela, startxref) || tabela < 9 || tabela >= startxref)
        return false;
    Valor trailer;
    if (!LeTabela(p, tabela, startxref, trailer))
        return false;
    std::sort(p.ordem.begin(), p.ordem.end(),
              [&p](int a, int b) { return p.objetos[size_t(a)].inicio < p.objetos[size_t(b)].inicio; });
    for (size_t i = 0; i < p.ordem.size(); ++i) {
        const Pos fim = i + 1 < p.ordem.size() ? p.objetos[size_t(p.ordem[i + 1])].inicio : tabela;
        if (fim <= p.objetos[size_t(p.ordem[i])].inicio || !LeObjeto(p, p.ordem[i], fim))
            return false;
    }
    return ComprimentosConferem(p) && LeDocumento(p, trailer);
}

// The joined file goes out in blocks, counting its offsets for the new table.
class Escrita {
public:
    explicit Escrita(QIODevice& dispositivo) : dispositivo_(dispositivo) { bloco_.reserve(kBloco + 64 * 1024); }

    qint64 posicao() const { return escritos_ + bloco_.size(); }

    void acrescenta(QByteArrayView bytes)
    {
        bloco_.append(bytes);
        if (bloco_.size() >= kBloco)
            descarrega();
    }

    void numero(qint64 n, int largura = 0)
    {
        char texto[24];
        const auto r = std::to_chars(texto, texto + sizeof texto, n);
        const int tem = int(r.ptr - texto);
        for (int i = tem; i < largura; ++i)
            bloco_.append('0');
        acrescenta(QByteArrayView(texto, tem));
    }

    bool descarrega()
    {
        if (ok_ && !bloco_.isEmpty())
            ok_ = dispositivo_.write(bloco_) == bloco_.size();
        escritos_ += bloco_.size();
        bloco_.resize(0);
        return ok_;
    }

private:
    static constexpr qsizetype kBloco = 1 << 20;
    QIODevice& dispositivo_;
    QByteArray bloco_;
    qint64 escritos_ = 0;
    bool ok_ = true;
};

} // namespace

bool JuntaPdfs(const std::vector<QByteArray>& partes, QIODevice& saida)
{
    if (partes.empty())
        return false;
    std::vector<Parte> ps(partes.size());
    for (size_t k = 0; k < partes.size(); ++k)
        if (!LeParte(partes[k], ps[k]))
            return false;
    if (ps.size() == 1)
        return saida.write(partes[0]) == partes[0].size();

    // What the joined file holds: the first part's catalog and information and whatever they and
    // the pages reach. The other parts' catalogs and information are reached by nothing and so
    // left out; every part's page tree gives way to one new tree over all the pages (object 1),
    // references to the old ones go to it.
    constexpr int kRaiz = 1;
    std::vector<std::vector<int>> novos(ps.size());
    for (size_t k = 0; k < ps.size(); ++k)
        novos[k].assign(ps[k].objetos.size(), 0);
    std::vector<std::pair<size_t, int>> pendentes;
    const auto alcanca = [&](size_t k, int numero) {
        if (numero == ps[k].raiz)
            return true;
        if (!ps[k].objeto(numero))
            return false;
        if (!novos[k][size_t(numero)]) {
            novos[k][size_t(numero)] = 1;
            pendentes.emplace_back(k, numero);
        }
        return true;
    };
    alcanca(0, ps[0].catalogo);
    if (ps[0].info)
        alcanca(0, ps[0].info);
    for (size_t k = 0; k < ps.size(); ++k)
        for (const int pagina : ps[k].paginas)
            alcanca(k, pagina);
    while (!pendentes.empty()) {
        const auto [k, numero] = pendentes.back();
        pendentes.pop_back();
        const Objeto& o = ps[k].objetos[size_t(numero)];
        for (size_t r = o.refInicio; r < o.refFim; ++r)
            if (!alcanca(k, ps[k].refs[r].numero))
                return false;
    }
    // New numbers in the order the objects go into the file
    int proximo = kRaiz + 1;
    for (size_t k = 0; k < ps.size(); ++k)
        for (const int numero : ps[k].ordem)
            if (novos[k][size_t(numero)])
                novos[k][size_t(numero)] = proximo++;
    const auto numeroNovo = [&](size_t k, int numero) { return numero == ps[k].raiz ? kRaiz : novos[k][size_t(numero)]; };

    Escrita e(saida);
    int versao = 0;
    for (const Parte& p : ps)
        versao = std::max(versao, p.versao);
    e.acrescenta("%PDF-1.");
    e.numero(versao);
    e.acrescenta("\n%\xE2\xE3\xCF\xD3\n");
    std::vector<qint64> posicoes(size_t(proximo), 0);
    for (size_t k = 0; k < ps.size(); ++k) {
        const Parte& p = ps[k];
        for (const int numero : p.ordem) {
            const int novo = novos[k][size_t(numero)];
            if (novo == 0)
                continue;
            const Objeto& o = p.objetos[size_t(numero)];
            posicoes[size_t(novo)] = e.posicao();
            e.numero(novo);
            e.acrescenta(" 0 obj");
            Pos de = o.corpo;
            for (size_t r = o.refInicio; r < o.refFim; ++r) {
                const Referencia& ref = p.refs[r];
                e.acrescenta(p.trecho(de, ref.inicio));
                e.numero(numeroNovo(k, ref.numero));
                e.acrescenta(" 0 R");
                de = ref.fim;
            }
            e.acrescenta(p.trecho(de, o.fim));
            e.acrescenta("\n");
        }
    }

    posicoes[kRaiz] = e.posicao();
    e.numero(kRaiz);
    e.acrescenta(" 0 obj\n<<\n/Type /Pages\n/Kids [\n");
    qint64 paginas = 0;
    for (size_t k = 0; k < ps.size(); ++k) {
        for (const int pagina : ps[k].paginas) {
            e.numero(numeroNovo(k, pagina));
            e.acrescenta(" 0 R\n");
        }
        paginas += qint64(ps[k].paginas.size());
    }
    e.acrescenta("]\n/Count ");
    e.numero(paginas);
    if (!ps[0].procSet.isEmpty()) {
        e.acrescenta("\n/ProcSet ");
        e.acrescenta(ps[0].procSet);
    }
    e.acrescenta("\n>>\nendobj\n");

    const qint64 tabela = e.posicao();
    e.acrescenta("xref\n0 ");
    e.numero(proximo);
    e.acrescenta("\n0000000000 65535 f \n");
    for (size_t i = 1; i < posicoes.size(); ++i) {
        e.numero(posicoes[i], 10);
        e.acrescenta(" 00000 n \n");
    }
    e.acrescenta("trailer\n<<\n/Size ");
    e.numero(proximo);
    e.acrescenta("\n/Root ");
    e.numero(numeroNovo(0, ps[0].catalogo));
    e.acrescenta(" 0 R\n");
    if (ps[0].info) {
        e.acrescenta("/Info ");
        e.numero(numeroNovo(0, ps[0].info));
        e.acrescenta(" 0 R\n");
    }
    if (!ps[0].id.isEmpty()) {
        e.acrescenta("/ID ");
        e.acrescenta(ps[0].id);
        e.acrescenta("\n");
    }
    e.acrescenta(">>\nstartxref\n");
    e.numero(tabela);
    e.acrescenta("\n%%EOF\n");
    return e.descarrega();
}

} // namespace qm::relatorios
