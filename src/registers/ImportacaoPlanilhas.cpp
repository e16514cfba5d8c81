/*
 * Imports a CSV spreadsheet of products, suppliers or requesters in two steps.
 * PlanejaImportacaoPlanilha decodes the bytes and splits them into a header and records.
 * Planejador matches header names to the register's columns and checks each record against the
 * codes, groups, subgroups and departments already stored, planning it as new, changed, or refused
 * with a reason. ImportaPlanilha then takes a per-register lock inside a transaction, checks the
 * new rows' codes again, and has Gravador insert or update each accepted row and log the counts.
 * The plan is the only state carried from the first step to the second.
 */
#include "ImportacaoPlanilhas.h"

#include "DataModuleConexao.h"
#include "DataModuleProdutos.h"
#include "MensagensCadastros.h"
#include "RotinasCadastro.h"
#include "TextosGravaveis.h"
#include "uFuncoes.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <functional>

// ImportaPlanilha puts the transaction's failure text directly after this prefix.
const QString kFalhaImportacaoPlanilha = QStringLiteral("Não foi possível importar a planilha, mensagem:");
const QString kNadaAImportar = QStringLiteral("Nenhuma linha da planilha pode ser importada.");

namespace {

// ---- reading the file -------------------------------------------------------------------------

// Windows-1252 beside Latin-1: the 32 places where it has letters and signs instead of controls.
constexpr std::array<char16_t, 32> kWin1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each byte becomes one character. Bytes 0x80 to 0x9F go through kWin1252, and every other byte
// gives the character of the same value, as Latin-1 does; for example, 0xE9 gives U+00E9. The
// string is sized to the byte count first and filled through its data pointer.
QString deWindows1252(const QByteArray& bytes)
{
    QString texto(bytes.size(), Qt::Uninitialized);
    QChar* p = texto.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *p++ = QChar(b >= 0x80 && b < 0xA0 ? kWin1252[b - 0x80] : char16_t(b));
    }
    return texto;
}

// The separator the header line has more of outside quotes; ";" when neither.
QChar separadorDe(const QString& texto)
{
    // Only the first line is counted. A quote switches quoting on and off, so a break inside a
    // quoted header field doesn't end the count. Example: "a,b,c;d" has 2 commas and 1 semicolon
    // and gives ","; a tie gives ";".
    int pontoVirgula = 0;
    int virgula = 0;
    bool aspas = false;
    for (const QChar c : texto) {
        if (c == u'"')
            aspas = !aspas;
        else if (!aspas && (c == u'\n' || c == u'\r'))
            break;
        else if (!aspas && c == u';')
            ++pontoVirgula;
        else if (!aspas && c == u',')
            ++virgula;
    }
    return virgula > pontoVirgula ? QChar(u',') : QChar(u';');
}

// ---- the columns of each register ---------------------------------------------------------------

enum class TipoColuna {
    Chave,          // the record's code
    Texto,          // upper case, as the register screens type it
    TextoMisto,     // as written (e-mail, web address)
    Obrigatorio,    // upper-case text that may not be empty
    CodigoBarras,   // empty or a valid EAN
    Numero,         // a quantity, not negative
    Flag,           // "S"/"N"
    Grupo,          // product group by description
    Subgrupo,       // subgroup of the row's group by description
    GrupoFornecedores,
    Departamento,   // by name, within the place of the column "local" when there is one
    Local,
};

struct Coluna {
    QString campo;   // column of the register's table; empty for those looked up or kept apart
    QString titulo;  // caption in messages
    // The greatest length allowed after trimming and, except for TextoMisto, upper-casing; 0 means
    // no limit.
    int tamanho = 0;
    TipoColuna tipo;
    QStringList nomes;  // header names it answers to, as normalizado() leaves them
};

// Case, accents, blanks and signs ignored: "Cód. Barras" -> "codbarras".
QString normalizado(const QString& nome)
{
    // Decomposition splits an accented letter into its base and a mark. The mark isn't ASCII, so
    // it is dropped along with blanks and signs. Example: "Razão Social/Nome" gives
    // "razaosocialnome".
    QString r;
    for (const QChar c : nome.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            r += c.toLower();
    return r;
}

// In each list the code must come first, because Planejador reads index 0 as the code and the
// refusal loop starts at 1. A header name goes to the first unused column that lists it, so the
// order of the lists matters.
const std::vector<Coluna>& colunasDe(TTipoPlanilha tipo)
{
    using T = TipoColuna;
    auto n = [](std::initializer_list<const char*> nomes) {
        QStringList l;
        for (const char* nome : nomes)
            l << QString::fromLatin1(nome);
        return l;
    };
    // Subgrupo comes after Grupo, so the row's group is known when its subgroup is looked up.
    // "Estoque Mínimo" has no table column: its value goes to EstoqueMinimo and is written to
    // estoques_produtos.
    static const std::vector<Coluna> produtos = {
        {QStringLiteral("codigo"), QStringLiteral("Código"), 15, T::Chave, n({"codigo", "cod", "codproduto", "codigodoproduto"})},
        {QStringLiteral("codigo_barras"), QStringLiteral("Cód.Barras"), 14, T::CodigoBarras,
         n({"codigobarras", "codbarras", "codigodebarras", "ean", "gtin"})},
        {QStringLiteral("descricao"), QStringLiteral("Descrição"), 50, T::Obrigatorio, n({"descricao", "descricaodoproduto"})},
        {QStringLiteral("unidade"), QStringLiteral("Unidade"), 3, T::Texto, n({"unidade", "un", "und"})},
        {QStringLiteral("referencia"), QStringLiteral("Referência"), 20, T::Texto, n({"referencia"})},
        {QStringLiteral("id_grupo_produtos"), QStringLiteral("Grupo"), 0, T::Grupo, n({"grupo", "grupodeprodutos"})},
        {QStringLiteral("id_subgrupo_produtos"), QStringLiteral("Subgrupo"), 0, T::Subgrupo,
         n({"subgrupo", "subgrupodeprodutos"})},
        {QString(), QStringLiteral("Estoque Mínimo"), 0, T::Numero, n({"estoqueminimo", "minimo"})},
        {QStringLiteral("consumivel"), QStringLiteral("Consumível"), 0, T::Flag, n({"consumivel"})},
        {QStringLiteral("aplicacao"), QStringLiteral("Aplicação Obrigatória"), 0, T::Flag,
         n({"aplicacao", "aplicacaoobrigatoria"})},
        {QStringLiteral("validade"), QStringLiteral("Lote e Validade"), 0, T::Flag,
         n({"validade", "loteevalidade", "possuiloteevalidade", "lote"})},
    };
    static const std::vector<Coluna> fornecedores = {
        {QStringLiteral("codigo"), QStringLiteral("Código"), 6, T::Chave, n({"codigo", "cod", "codfornecedor"})},
        {QStringLiteral("razao"), QStringLiteral("Razão Social/Nome"), 50, T::Obrigatorio,
         n({"razao", "razaosocial", "razaosocialnome", "nome"})},
        {QStringLiteral("fantasia"), QStringLiteral("Nome Fantasia"), 50, T::Texto, n({"fantasia", "nomefantasia"})},
        {QStringLiteral("endereco"), QStringLiteral("Endereço"), 50, T::Texto, n({"endereco"})},
        {QStringLiteral("numero"), QStringLiteral("Número"), 10, T::Texto, n({"numero"})},
        {QStringLiteral("complemento"), QStringLiteral("Complemento"), 30, T::Texto, n({"complemento"})},
        {QStringLiteral("bairro"), QStringLiteral("Bairro"), 30, T::Texto, n({"bairro"})},
        {QStringLiteral("cidade"), QStringLiteral("Cidade"), 30, T::Texto, n({"cidade", "municipio"})},
        {QStringLiteral("estado"), QStringLiteral("Estado"), 2, T::Texto, n({"estado", "uf"})},
        {QStringLiteral("cep"), QStringLiteral("CEP"), 10, T::Texto, n({"cep"})},
        {QStringLiteral("cnpj"), QStringLiteral("CNPJ/CPF"), 18, T::Texto, n({"cnpj", "cpf", "cnpjcpf"})},
        {QStringLiteral("inscricao"), QStringLiteral("Inscrição Estadual"), 20, T::Texto,
         n({"inscricao", "inscricaoestadual", "ie"})},
        {QStringLiteral("fone1"), QStringLiteral("Telefone 1"), 15, T::Texto, n({"fone1", "telefone1", "fone", "telefone"})},
        {QStringLiteral("fone2"), QStringLiteral("Telefone 2"), 15, T::Texto, n({"fone2", "telefone2"})},
        {QStringLiteral("fone3"), QStringLiteral("Telefone 3"), 15, T::Texto, n({"fone3", "telefone3"})},
        {QStringLiteral("contato"), QStringLiteral("Contato"), 40, T::Texto, n({"contato"})},
        {QStringLiteral("email"), QStringLiteral("Email"), 100, T::TextoMisto, n({"email"})},
        {QStringLiteral("site"), QStringLiteral("Home Page"), 100, T::TextoMisto, n({"site", "homepage"})},
        {QStringLiteral("id_grupo_fornecedores"), QStringLiteral("Grupo de Fornecedores"), 0, T::GrupoFornecedores,
         n({"grupo", "grupodefornecedores"})},
    };
    // Local has no table column and is never written. It is read before the other columns are
    // checked, so its place in this list doesn't matter to Departamento.
    static const std::vector<Coluna> requisitantes = {
        {QStringLiteral("codigo"), QStringLiteral("Código"), 6, T::Chave, n({"codigo", "cod", "codrequisitante"})},
        {QStringLiteral("nome"), QStringLiteral("Nome do Requisitante"), 50, T::Obrigatorio,
         n({"nome", "nomedorequisitante", "requisitante"})},
        {QStringLiteral("id_departamento"), QStringLiteral("Departamento"), 0, T::Departamento, n({"departamento"})},
        {QString(), QStringLiteral("Local"), 0, T::Local, n({"local"})},
    };
    switch (tipo) {
    case TTipoPlanilha::Produtos: return produtos;
    case TTipoPlanilha::Fornecedores: return fornecedores;
    case TTipoPlanilha::Requisitantes: return requisitantes;
    }
    // Reached only with a value outside the three cases.
    return produtos;
}

struct Tabela {
    QString nome;
    QString chave;     // identifier column
    QString contador;  // GeraNovoId counter
    QString mensagemObrigatorio;
};

Tabela tabelaDe(TTipoPlanilha tipo)
{
    switch (tipo) {
    case TTipoPlanilha::Produtos:
        return {QStringLiteral("produtos"), QStringLiteral("id_produto"), QStringLiteral("ID_PRODUTO"),
                qm::cadastros::MensagemDescricaoProdutoVazia()};
    case TTipoPlanilha::Fornecedores:
        return {QStringLiteral("fornecedores"), QStringLiteral("id_fornecedor"), QStringLiteral("ID_FORNECEDOR"),
                qm::cadastros::MensagemRazaoVazia()};
    case TTipoPlanilha::Requisitantes:
        return {QStringLiteral("requisitantes"), QStringLiteral("id_requisitante"), QStringLiteral("ID_REQUISITANTE"),
                qm::cadastros::MensagemNomeRequisitanteVazio()};
    }
    return {};
}

// ---- what the database already has --------------------------------------------------------------

struct Existente {
    int id = 0;
    int idGrupo = 0;  // products: group and flags, which decide what a change may do
    QString consumivel, aplicacao, validade;
};

struct Cadastrados {
    QHash<QString, Existente> porCodigo;      // code as the file gives it (products: padded)
    QHash<QString, int> grupos;               // description -> id (product or supplier groups)
    QHash<QString, int> subgrupos;            // "id_grupo|description" -> id
    // A multi-hash, because the same department name can exist in several places.
    QMultiHash<QString, std::pair<int, QString>> departamentos;  // name -> (id, place's name)
};

// The form every lookup by name uses, for the stored text and for the file's text alike.
QString chaveTexto(const QString& texto) { return texto.trimmed().toUpper(); }

// Runs the query on the main connection, hands each row to `linha` in order, and closes the query
// after the last row.
void leConsulta(const QString& sql, const std::function<void(qm::Query&)>& linha)
{
    qm::Query q(dmConexao()->SQLCHA, sql);
    q.open();
    while (q.next())
        linha(q);
    q.close();
}

// Codes are keyed by their stored text. For suppliers and requesters that is the integer's text,
// which planejaLinha matches by writing its code with QString::number.
Cadastrados leCadastrados(TTipoPlanilha tipo)
{
    Cadastrados c;
    switch (tipo) {
    case TTipoPlanilha::Produtos:
        leConsulta(QStringLiteral("SELECT id_produto, codigo, id_grupo_produtos, consumivel, aplicacao, validade FROM produtos"),
                   [&](qm::Query& q) {
                       // For products the group and the three flags are kept as well, for the flag
                       // rule and the group-change rule in planejaLinha.
                       c.porCodigo.insert(q.value(1).toString(), {q.value(0).toInt(), q.value(2).toInt(),
                                                                   q.value(3).toString(), q.value(4).toString(),
                                                                   q.value(5).toString()});
                   });
        leConsulta(QStringLiteral("SELECT id_grupo_produtos, descricao FROM grupos_produtos"),
                   [&](qm::Query& q) { c.grupos.insert(chaveTexto(q.value(1).toString()), q.value(0).toInt()); });
        leConsulta(QStringLiteral("SELECT id_subgrupo_produtos, id_grupo_produtos, descricao FROM subgrupos_produtos"),
                   [&](qm::Query& q) {
                       // Example key: group 3 with description "Parafusos" is stored as
                       // "3|PARAFUSOS".
                       c.subgrupos.insert(q.value(1).toString() + u'|' + chaveTexto(q.value(2).toString()),
                                          q.value(0).toInt());
                   });
        break;
    case TTipoPlanilha::Fornecedores:
        leConsulta(QStringLiteral("SELECT id_fornecedor, codigo FROM fornecedores"),
                   [&](qm::Query& q) { c.porCodigo.insert(q.value(1).toString(), {q.value(0).toInt()}); });
        leConsulta(QStringLiteral("SELECT id_grupo_fornecedores, descricao FROM grupos_fornecedores"),
                   [&](qm::Query& q) { c.grupos.insert(chaveTexto(q.value(1).toString()), q.value(0).toInt()); });
        break;
    case TTipoPlanilha::Requisitantes:
        leConsulta(QStringLiteral("SELECT id_requisitante, codigo FROM requisitantes"),
                   [&](qm::Query& q) { c.porCodigo.insert(q.value(1).toString(), {q.value(0).toInt()}); });
        leConsulta(QStringLiteral("SELECT d.id_departamento, d.nome, l.nome FROM departamentos d LEFT OUTER JOIN "
                                  "locais l ON (d.id_local = l.id_local)"),
                   [&](qm::Query& q) {
                       // The LEFT OUTER JOIN keeps a department that has no place, with an empty
                       // place name; such a department is matched only when the row gives no
                       // Local.
                       c.departamentos.insert(chaveTexto(q.value(1).toString()),
                                              {q.value(0).toInt(), chaveTexto(q.value(2).toString())});
                   });
        break;
    }
    return c;
}

// ---- planning one row ---------------------------------------------------------------------------

// A number of the file: pt-BR ("1.234,5") or with a point before the decimals ("1234.5").
std::optional<qm::Decimal> numeroDe(const QString& texto)
{
    // Decimal::parse is tried first. If it refuses, a text with a single point and 1 to 4 digits
    // after it has the point turned into a comma and is parsed again, so "1234.5" becomes
    // "1234,5". Texts such as "1.234,5" don't fit the pattern.
    if (auto d = qm::Decimal::parse(texto))
        return d;
    static const QRegularExpression ponto(QStringLiteral("^\\s*[+-]?\\d*\\.\\d{1,4}\\s*$"));
    if (ponto.match(texto).hasMatch()) {
        QString t = texto;
        return qm::Decimal::parse(t.replace(u'.', u','));
    }
    return std::nullopt;
}

std::optional<QString> flagDe(const QString& texto)
{
    // Normalized first, so "Sim", " SIM ", "Não" and "NAO" all count; any other text is no flag.
    const QString t = normalizado(texto);
    if (t == QLatin1String("s") || t == QLatin1String("sim"))
        return QStringLiteral("S");
    if (t == QLatin1String("n") || t == QLatin1String("nao"))
        return QStringLiteral("N");
    return std::nullopt;
}

QString aspas(const QString& texto) { return u'"' + texto + u'"'; }

class Planejador {
public:
    // Maps each header field to the first column that lists its normalized name and isn't taken
    // yet. A second header with the same name, such as two "Código", finds its column taken and is
    // listed as ignored. Blank headers are neither mapped nor listed.
    Planejador(TTipoPlanilha tipo, const TPlanilhaCsv& planilha, TPlanoPlanilha& plano)
        : tipo_(tipo), colunas_(colunasDe(tipo)), tabela_(tabelaDe(tipo)), planilha_(planilha), plano_(plano)
    {
        indice_.assign(colunas_.size(), -1);
        for (int i = 0; i < planilha.Cabecalho.size(); ++i) {
            const QString nome = normalizado(planilha.Cabecalho[i]);
            bool conhecida = false;
            for (size_t k = 0; k < colunas_.size() && !conhecida; ++k) {
                if (indice_[k] < 0 && colunas_[k].nomes.contains(nome)) {
                    indice_[k] = i;
                    conhecida = true;
                }
            }
            if (!conhecida && !planilha.Cabecalho[i].trimmed().isEmpty())
                plano.ColunasIgnoradas << planilha.Cabecalho[i].trimmed();
        }
        // Without a code no row can be told new from changed, so the whole plan is refused here,
        // before the database is read.
        if (indice_[0] < 0)
            throw qm::DbError(QStringLiteral("A planilha não tem a coluna \"Código\" na primeira linha, que deve nomear "
                                             "as colunas."));
        cadastrados_ = leCadastrados(tipo);
    }

    // Rows are planned in file order, so the first row with a code wins and later ones are refused
    // as repeated. A refused row keeps its line and code for the report but loses its values and
    // minimum stock, so nothing of it is written.
    void planeja()
    {
        QHash<QString, int> linhasDoCodigo;
        plano_.Linhas.reserve(planilha_.Registros.size());
        for (const TPlanilhaCsv::Registro& r : planilha_.Registros) {
            TLinhaPlano l;
            l.Linha = r.Linha;
            l.Codigo = campo(r, 0);
            l.Motivo = planejaLinha(r, l, linhasDoCodigo);
            if (!l.Motivo.isEmpty()) {
                l.Acao = TAcaoLinha::Recusado;
                l.Valores.clear();
                l.EstoqueMinimo.reset();
            }
            plano_.Linhas.push_back(std::move(l));
        }
    }

private:
    // A record shorter than the header gives an empty text for its missing fields, the same as an
    // empty cell.
    QString campo(const TPlanilhaCsv::Registro& r, size_t coluna) const
    {
        const int i = indice_[coluna];
        return i >= 0 && i < r.Campos.size() ? r.Campos[i].trimmed() : QString();
    }

    bool presente(size_t coluna) const { return indice_[coluna] >= 0; }

    // The reason the row is refused; empty when it can be written.
    QString planejaLinha(const TPlanilhaCsv::Registro& r, TLinhaPlano& l, QHash<QString, int>& linhasDoCodigo)
    {
        // The code, which tells a new record from a change.
        QString codigo;
        // valorCodigo is what gets written: for products the text from FormataCodigoProduto, for
        // the others an integer. codigo is the lookup key, in the text form leCadastrados stores.
        QVariant valorCodigo;
        if (const CaractereNaoGravavel nao = PrimeiroNaoGravavel(l.Codigo); nao.encontrado())
            return QStringLiteral("O campo \"%1\" contém o caractere \"%2\", que o sistema não consegue gravar.")
                .arg(colunas_[0].titulo, nao.nome());
        if (tipo_ == TTipoPlanilha::Produtos) {
            // The length is checked on the trimmed file text, before FormataCodigoProduto changes
            // it.
            if (l.Codigo.size() > colunas_[0].tamanho)
                return textoLongo(colunas_[0]);
            codigo = FormataCodigoProduto(l.Codigo);
            valorCodigo = codigo;
        } else if (!l.Codigo.isEmpty()) {
            bool ok = false;
            const int n = l.Codigo.toInt(&ok);
            if (!ok || n <= 0 || n > 999999)
                return QStringLiteral("Código inválido: %1 (deve ser um número de 1 a 999999).").arg(l.Codigo);
            codigo = QString::number(n);
            valorCodigo = n;
        }
        if (codigo.isEmpty())
            return qm::cadastros::MensagemCodigoVazio();
        // Repetition is judged on the key, so "42" and "042" in a supplier file collide.
        if (const auto outra = linhasDoCodigo.constFind(codigo); outra != linhasDoCodigo.constEnd())
            return QStringLiteral("Código repetido na planilha: já está na linha %1.").arg(*outra);
        linhasDoCodigo.insert(codigo, l.Linha);

        // The data read in the constructor decides new or changed; ImportaPlanilha checks the new
        // rows again under the lock before writing.
        const auto existente = cadastrados_.porCodigo.constFind(codigo);
        const bool novo = existente == cadastrados_.porCodigo.constEnd();
        l.Acao = novo ? TAcaoLinha::Novo : TAcaoLinha::Alterado;
        l.Id = novo ? 0 : existente->id;
        // The code is always the first value and is always written, on a change as well.
        l.Valores.emplace_back(QStringLiteral("codigo"), valorCodigo);

        // idGrupo starts from the product's stored group. A Grupo cell equal to it is then no
        // change, and a Subgrupo with no Grupo column is looked up in the stored group.
        int idGrupo = novo ? 0 : existente->idGrupo;
        bool grupoMudou = false;
        QString local;
        // Local is read before the loop, so Departamento can use it whatever their order.
        for (size_t k = 0; k < colunas_.size(); ++k)
            if (colunas_[k].tipo == TipoColuna::Local)
                local = chaveTexto(campo(r, k));

        for (size_t k = 1; k < colunas_.size(); ++k) {
            const Coluna& c = colunas_[k];
            // An absent column leaves the stored value alone on a change. For a new record only
            // the required text and the department must be present.
            if (!presente(k)) {
                if (novo && c.tipo == TipoColuna::Obrigatorio)
                    return tabela_.mensagemObrigatorio;
                if (novo && c.tipo == TipoColuna::Departamento)
                    return qm::cadastros::MensagemDepartamentoVazio();
                continue;
            }
            QString texto = campo(r, k);
            // Text is upper-cased before its characters and length are checked, so the limit
            // applies to what is written.
            if (c.tipo != TipoColuna::TextoMisto)
                texto = texto.toUpper();
            if (const CaractereNaoGravavel nao = PrimeiroNaoGravavel(texto); nao.encontrado())
                return QStringLiteral("O campo \"%1\" contém o caractere \"%2\", que o sistema não consegue gravar.")
                    .arg(c.titulo, nao.nome());
            if (c.tamanho > 0 && texto.size() > c.tamanho)
                return textoLongo(c);
            switch (c.tipo) {
            case TipoColuna::Chave:
            // Chave is never reached, since the loop starts at 1; Local only feeds the department
            // search.
            case TipoColuna::Local:
                break;
            case TipoColuna::Obrigatorio:
                if (texto.isEmpty())
                    return tabela_.mensagemObrigatorio;
                l.Descricao = texto;
                l.Valores.emplace_back(c.campo, texto);
                break;
            case TipoColuna::CodigoBarras:
                if (!texto.isEmpty() && !CodigoBarrasValido(texto))
                    return QStringLiteral("Código de barras inválido: %1 (o dígito verificador do EAN não confere).")
                        .arg(texto);
                l.Valores.emplace_back(c.campo, texto);
                break;
            case TipoColuna::Texto:
            case TipoColuna::TextoMisto:
                l.Valores.emplace_back(c.campo, texto);
                break;
            case TipoColuna::Numero: {
                // An empty cell counts as zero, and a negative or unreadable number refuses the
                // row.
                const auto n = texto.isEmpty() ? std::optional<qm::Decimal>(qm::Decimal()) : numeroDe(texto);
                if (!n || n->isNegative())
                    return QStringLiteral("Número inválido na coluna \"%1\": %2.").arg(c.titulo, texto);
                l.EstoqueMinimo = *n;
                break;
            }
            case TipoColuna::Flag: {
                if (texto.isEmpty())
                    break;  // the default of a new record, as it is for a change
                const auto f = flagDe(texto);
                if (!f)
                    return QStringLiteral("Valor inválido na coluna \"%1\": %2 (use S ou N).").arg(c.titulo, texto);
                // A stored product may change a flag only if ProdutoMovimentado says it hasn't
                // moved; a cell equal to the stored flag skips that check.
                if (!novo && *f != flagExistente(*existente, c.campo) && dmProdutos()->ProdutoMovimentado(l.Id))
                    return QStringLiteral("O produto já foi movimentado: consumível, aplicação obrigatória e lote e "
                                          "validade não podem mais mudar.");
                l.Valores.emplace_back(c.campo, *f);
                break;
            }
            case TipoColuna::Grupo:
            case TipoColuna::GrupoFornecedores: {
                int id = 0;
                if (!texto.isEmpty()) {
                    // QHash::value gives 0 for a missing key, which is read as not registered. An
                    // empty cell clears the group.
                    id = cadastrados_.grupos.value(texto);
                    if (id == 0)
                        return QStringLiteral("%1 não cadastrado: %2.")
                            .arg(c.tipo == TipoColuna::Grupo ? QStringLiteral("Grupo de produtos")
                                                             : QStringLiteral("Grupo de fornecedores"),
                                 aspas(texto));
                }
                // Example: with stored group 3 and a cell naming group 5, grupoMudou becomes true
                // and the subgroup below is looked up in group 5.
                grupoMudou = id != idGrupo;
                idGrupo = id;
                l.Valores.emplace_back(c.campo, id > 0 ? QVariant(id) : QVariant());
                break;
            }
            case TipoColuna::Subgrupo: {
                int id = 0;
                if (!texto.isEmpty()) {
                    // A subgroup needs a group, either from this row or, on a change, the stored
                    // one.
                    if (idGrupo <= 0)
                        return QStringLiteral("O subgrupo %1 precisa de um grupo de produtos.").arg(aspas(texto));
                    id = cadastrados_.subgrupos.value(QString::number(idGrupo) + u'|' + texto);
                    if (id == 0)
                        return QStringLiteral("Subgrupo de produtos não cadastrado nesse grupo: %1.").arg(aspas(texto));
                }
                l.Valores.emplace_back(c.campo, id > 0 ? QVariant(id) : QVariant());
                break;
            }
            case TipoColuna::Departamento: {
                if (texto.isEmpty())
                    return qm::cadastros::MensagemDepartamentoVazio();
                int id = 0;
                int achados = 0;
                // Walks every department with this name, counting all of them when there is no
                // Local and only those of that place otherwise. Example: two "COMPRAS" in
                // different places with no Local give 2 matches and refuse the row.
                for (auto it = cadastrados_.departamentos.constFind(texto);
                     it != cadastrados_.departamentos.constEnd() && it.key() == texto; ++it) {
                    if (local.isEmpty() || it->second == local) {
                        id = it->first;
                        ++achados;
                    }
                }
                if (achados == 0)
                    return QStringLiteral("Departamento não cadastrado: %1.").arg(aspas(texto));
                if (achados > 1)
                    return QStringLiteral("Há mais de um departamento %1: informe o local na coluna \"Local\".")
                        .arg(aspas(texto));
                l.Valores.emplace_back(c.campo, id);
                break;
            }
            }
        }
        // A new group leaves the subgroup empty, as on the product screen.
        if (tipo_ == TTipoPlanilha::Produtos && grupoMudou
            && std::none_of(l.Valores.begin(), l.Valores.end(),
                            [](const auto& v) { return v.first == QLatin1String("id_subgrupo_produtos"); }))
            l.Valores.emplace_back(QStringLiteral("id_subgrupo_produtos"), QVariant());
        return {};
    }

    // Called only for the three flag columns, so any field other than the first two means
    // validade.
    static QString flagExistente(const Existente& e, const QString& campo)
    {
        if (campo == QLatin1String("consumivel"))
            return e.consumivel;
        if (campo == QLatin1String("aplicacao"))
            return e.aplicacao;
        return e.validade;
    }

    static QString textoLongo(const Coluna& c)
    {
        return QStringLiteral("O texto da coluna \"%1\" passa de %2 caracteres.").arg(c.titulo).arg(c.tamanho);
    }

    TTipoPlanilha tipo_;
    const std::vector<Coluna>& colunas_;
    Tabela tabela_;
    const TPlanilhaCsv& planilha_;
    TPlanoPlanilha& plano_;
    std::vector<int> indice_;  // by column of colunas_: its field in the file, -1 when absent
    Cadastrados cadastrados_;
};

// ---- writing ------------------------------------------------------------------------------------

QVariant valorDe(const TLinhaPlano& l, const QString& campo, const QVariant& padrao = {})
{
    // The first value the row carries for the column, or `padrao` when it carries none because the
    // column was absent.
    for (const auto& [c, v] : l.Valores)
        if (c == campo)
            return v;
    return padrao;
}

class Gravador {
public:
    explicit Gravador(const TPlanoPlanilha& plano) : plano_(plano), tabela_(tabelaDe(plano.Tipo)) {}

    void grava()
    {
        // Counted after ImportaPlanilha's re-check, so these are the rows inclui writes.
        const int novos = plano_.Conta(TAcaoLinha::Novo);
        std::vector<int> estoques;
        // Read once: each new requester gets one allowed-stock row for each of these stocks.
        leConsulta(QStringLiteral("SELECT id_estoque FROM estoques"), [&](qm::Query& q) { estoques.push_back(q.value(0).toInt()); });
        // Identifiers for every new record in one or two reservations (not one per 64 rows).
        BlocoIdentificadores ids(tabela_.contador, novos);
        // The stock-row block is sized as new rows times stocks for products and requesters, and 0
        // for suppliers. Example: 10 new products and 3 stocks give 30.
        BlocoIdentificadores idsEstoques(plano_.Tipo == TTipoPlanilha::Produtos ? QStringLiteral("id_estoque_produto")
                                                                                 : QStringLiteral("id_estoque_requisitante"),
                                         plano_.Tipo == TTipoPlanilha::Fornecedores ? 0 : qint64(novos) * qint64(estoques.size()));
        // Products get their stock list from dmProdutos once, and inclui sets its minimum again
        // for each row.
        std::vector<TEstoqueProduto> estoquesProduto;
        if (plano_.Tipo == TTipoPlanilha::Produtos)
            estoquesProduto = dmProdutos()->Estoques();
        // Refused rows are skipped; the others are written in file order.
        for (const TLinhaPlano& l : plano_.Linhas) {
            if (l.Acao == TAcaoLinha::Novo)
                inclui(l, estoques, estoquesProduto);
            else if (l.Acao == TAcaoLinha::Alterado)
                altera(l);
        }
        // The file name is cut to 80 characters in the log text.
        qm::cadastros::GeraLog(QStringLiteral("Importação de planilha de %1 (%2): %3 novo(s), %4 alterado(s), %5 "
                                              "recusado(s).")
                                   .arg(NomeTipoPlanilha(plano_.Tipo), QFileInfo(plano_.Arquivo).fileName().left(80))
                                   .arg(novos)
                                   .arg(plano_.Conta(TAcaoLinha::Alterado))
                                   .arg(plano_.Conta(TAcaoLinha::Recusado)));
    }

private:
    void inclui(const TLinhaPlano& l, const std::vector<int>& estoques, std::vector<TEstoqueProduto>& estoquesProduto)
    {
        qm::Connection& conexao = dmConexao()->SQLCHA;
        switch (plano_.Tipo) {
        case TTipoPlanilha::Produtos: {
            // Through the register's own write: the product and one row per stock, as the screen
            // registers one.
            TDadosProduto p;
            p.Codigo = valorDe(l, QStringLiteral("codigo")).toString();
            p.Descricao = valorDe(l, QStringLiteral("descricao")).toString();
            p.Unidade = valorDe(l, QStringLiteral("unidade")).toString();
            p.CodigoBarras = valorDe(l, QStringLiteral("codigo_barras")).toString();
            p.Referencia = valorDe(l, QStringLiteral("referencia")).toString();
            // An absent column gives the default -1. An emptied group or subgroup cell is carried
            // as a null value, which toInt turns into 0.
            p.IdGrupoProdutos = valorDe(l, QStringLiteral("id_grupo_produtos"), -1).toInt();
            p.IdSubgrupoProdutos = valorDe(l, QStringLiteral("id_subgrupo_produtos"), -1).toInt();
            p.Consumivel = valorDe(l, QStringLiteral("consumivel"), QStringLiteral("S")).toString() == QLatin1String("S");
            p.Aplicacao = valorDe(l, QStringLiteral("aplicacao"), QStringLiteral("N")).toString() == QLatin1String("S");
            p.Validade = valorDe(l, QStringLiteral("validade"), QStringLiteral("N")).toString() == QLatin1String("S");
            // One shared list: each row sets the minimum of every stock, using zero when the row
            // had none.
            for (TEstoqueProduto& e : estoquesProduto)
                e.EstoqueMinimo = l.EstoqueMinimo.value_or(qm::Decimal());
            // The stocks were read in this transaction: no need to check them again for each row.
            dmProdutos()->Gravar(p, estoquesProduto, QStringLiteral("Novo"), true);
            break;
        }
        case TTipoPlanilha::Fornecedores: {
            auto valores = l.Valores;
            // A supplier gets a new identifier, today's date and the active status "A" next to the
            // file's values.
            valores.emplace_back(QStringLiteral("id_fornecedor"), GeraNovoId(conexao, tabela_.contador));
            valores.emplace_back(QStringLiteral("data_cadastramento"), QDate::currentDate());
            valores.emplace_back(QStringLiteral("ativo_inativo"), QStringLiteral("A"));
            insere(valores);
            break;
        }
        case TTipoPlanilha::Requisitantes: {
            auto valores = l.Valores;
            const int id = GeraNovoId(conexao, tabela_.contador);
            valores.emplace_back(QStringLiteral("id_requisitante"), id);
            valores.emplace_back(QStringLiteral("ativo_inativo"), QStringLiteral("A"));
            insere(valores);
            // Every stock allowed, as the register screen offers a new requester.
            qm::Query q(conexao, QStringLiteral("INSERT INTO estoques_requisitantes (id_estoque_requisitante, "
                                                "id_requisitante, id_estoque) VALUES (:id_estoque_requisitante, "
                                                ":id_requisitante, :id_estoque)"));
            for (const int estoque : estoques) {
                // Each allowed-stock row takes its own identifier from GeraNovoId as it is
                // inserted.
                q.bind(QStringLiteral("id_estoque_requisitante"), GeraNovoId(conexao, QStringLiteral("id_estoque_requisitante")));
                q.bind(QStringLiteral("id_requisitante"), id);
                q.bind(QStringLiteral("id_estoque"), estoque);
                q.exec();
            }
            break;
        }
        }
    }

    // Column names come from the plan's field names, not from the file, and each value is bound to
    // a parameter of the same name.
    void insere(const std::vector<std::pair<QString, QVariant>>& valores)
    {
        QStringList campos;
        QStringList parametros;
        for (const auto& v : valores) {
            campos << v.first;
            parametros << u':' + v.first;
        }
        qm::Query q(dmConexao()->SQLCHA, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                             .arg(tabela_.nome, campos.join(QStringLiteral(", ")),
                                                  parametros.join(QStringLiteral(", "))));
        for (const auto& v : valores)
            q.bind(v.first, v.second);
        q.exec();
    }

    // Only the columns the row carries are set, so absent ones keep their stored values; the code
    // is always among them. When the file had the minimum-stock column, its value goes to every
    // stock row of the product.
    void altera(const TLinhaPlano& l)
    {
        qm::Connection& conexao = dmConexao()->SQLCHA;
        QStringList sets;
        for (const auto& v : l.Valores)
            sets << v.first + QStringLiteral(" = :") + v.first;
        qm::Query q(conexao, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :id_chave")
                                 .arg(tabela_.nome, sets.join(QStringLiteral(", ")), tabela_.chave));
        for (const auto& v : l.Valores)
            q.bind(v.first, v.second);
        q.bind(QStringLiteral("id_chave"), l.Id);
        q.exec();
        if (l.EstoqueMinimo) {
            qm::Query m(conexao, QStringLiteral("UPDATE estoques_produtos SET estoque_minimo = :estoque_minimo WHERE "
                                                "id_produto = :id_produto"));
            m.bind(QStringLiteral("estoque_minimo"), QVariant::fromValue(*l.EstoqueMinimo));
            m.bind(QStringLiteral("id_produto"), l.Id);
            m.exec();
        }
    }

    const TPlanoPlanilha& plano_;
    Tabela tabela_;
};

} // namespace

// These names are also the lock's suffix and what TipoPlanilhaPorNome compares against.
QString NomeTipoPlanilha(TTipoPlanilha tipo)
{
    switch (tipo) {
    case TTipoPlanilha::Produtos: return QStringLiteral("produtos");
    case TTipoPlanilha::Fornecedores: return QStringLiteral("fornecedores");
    case TTipoPlanilha::Requisitantes: return QStringLiteral("requisitantes");
    }
    return {};
}

std::optional<TTipoPlanilha> TipoPlanilhaPorNome(const QString& nome)
{
    // The given name is normalized first, so "Produtos" or " FORNECEDORES " match.
    for (const TTipoPlanilha t : {TTipoPlanilha::Produtos, TTipoPlanilha::Fornecedores, TTipoPlanilha::Requisitantes})
        if (normalizado(nome) == NomeTipoPlanilha(t))
            return t;
    return std::nullopt;
}

// A BOM marks UTF-8 and is dropped. Without one, a UTF-8 decode is tried, and any error makes the
// whole file Windows-1252.
TPlanilhaCsv LePlanilhaCsv(const QByteArray& bytes)
{
    TPlanilhaCsv p;
    QString texto;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        p.Codificacao = QStringLiteral("UTF-8");
        texto = QString::fromUtf8(bytes.mid(3));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        texto = utf8.decode(bytes);
        if (utf8.hasError()) {
            p.Codificacao = QStringLiteral("Windows-1252");
            texto = deWindows1252(bytes);
        } else {
            p.Codificacao = QStringLiteral("UTF-8");
        }
    }
    // Chosen once from the first line and used for every record.
    p.Separador = separadorDe(texto);

    // Fields by the usual rules of CSV: quotes around a field let it hold separators, line breaks
    // and doubled quotes.
    QStringList campos;
    QString atual;
    bool aspas = false;
    bool temConteudo = false;
    // linha counts physical lines, including breaks inside quoted fields; inicio is the line a
    // record starts on, which the plan reports.
    int linha = 1;
    int inicio = 1;
    // A line with no separator, no quote and only blanks is dropped, but ";;" gives a record of
    // three empty fields. The first record with content becomes the header.
    auto fechaRegistro = [&] {
        campos << atual;
        atual.clear();
        if (temConteudo) {
            if (p.Cabecalho.isEmpty() && p.Registros.empty())
                p.Cabecalho = campos;
            else
                p.Registros.push_back({inicio, campos});
        }
        campos.clear();
        temConteudo = false;
    };
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto[i];
        if (aspas) {
            if (c == u'"') {
                // Inside quotes a doubled quote stands for one quote character. A single quote
                // ends the quoting, and any text after it joins the same field.
                if (i + 1 < n && texto[i + 1] == u'"') {
                    atual += u'"';
                    ++i;
                } else {
                    aspas = false;
                }
            } else {
                // A break inside quotes stays in the field but still advances the line count.
                if (c == u'\n')
                    ++linha;
                atual += c;
            }
        } else if (c == u'"' && atual.trimmed().isEmpty()) {
            // Quotes open a field only at its start; inside a field they are text.
            atual.clear();
            aspas = true;
            temConteudo = true;
        } else if (c == p.Separador) {
            campos << atual;
            atual.clear();
            temConteudo = true;
        } else if (c == u'\n' || c == u'\r') {
            // CR LF counts as one break, and a lone CR also ends a record.
            if (c == u'\r' && i + 1 < n && texto[i + 1] == u'\n')
                ++i;
            fechaRegistro();
            inicio = ++linha;
        } else {
            atual += c;
            if (!c.isSpace())
                temConteudo = true;
        }
    }
    // The last record needs no final line break.
    fechaRegistro();
    return p;
}

QString TextoAcao(TAcaoLinha acao)
{
    switch (acao) {
    case TAcaoLinha::Novo: return QStringLiteral("Novo");
    case TAcaoLinha::Alterado: return QStringLiteral("Alterado");
    case TAcaoLinha::Recusado: return QStringLiteral("Recusado");
    }
    return {};
}

int TPlanoPlanilha::Conta(TAcaoLinha acao) const
{
    return int(std::count_if(Linhas.begin(), Linhas.end(), [acao](const TLinhaPlano& l) { return l.Acao == acao; }));
}

TPlanoPlanilha PlanejaImportacaoPlanilha(TTipoPlanilha tipo, const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw qm::DbError(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(arquivo));
    return PlanejaImportacaoPlanilha(tipo, arquivo, f.readAll());
}

TPlanoPlanilha PlanejaImportacaoPlanilha(TTipoPlanilha tipo, const QString& arquivo, const QByteArray& bytes)
{
    const TPlanilhaCsv planilha = LePlanilhaCsv(bytes);
    // An empty header means no line had content, so there is nothing to plan.
    if (planilha.Cabecalho.isEmpty())
        throw qm::DbError(QStringLiteral("O arquivo %1 está vazio.").arg(arquivo));
    TPlanoPlanilha plano;
    plano.Tipo = tipo;
    plano.Arquivo = arquivo;
    plano.Codificacao = planilha.Codificacao;
    plano.Separador = planilha.Separador;
    Planejador planejador(tipo, planilha, plano);
    planejador.planeja();
    return plano;
}

std::optional<QString> ImportaPlanilha(TPlanoPlanilha& plano)
{
    // Nothing is written when every row was refused.
    if (plano.Conta(TAcaoLinha::Novo) + plano.Conta(TAcaoLinha::Alterado) == 0)
        return kNadaAImportar;
    if (const auto falha = qm::cadastros::GravaNaTransacao([&] {
            // One import of a register at a time; under the lock the codes are read again, so a
            // row planned as new whose code another workstation (or another import) registered
            // since the plan changes that record instead of making a second one.
            TravaOperacao(dmConexao()->SQLCHA, QStringLiteral("importacao_") + NomeTipoPlanilha(plano.Tipo));
            const Cadastrados agora = leCadastrados(plano.Tipo);
            for (TLinhaPlano& l : plano.Linhas) {
                if (l.Acao != TAcaoLinha::Novo)
                    continue;
                // Rows switched here are counted as changed by the log and by
                // MensagemSucessoPlanilha.
                const auto existente = agora.porCodigo.constFind(valorDe(l, QStringLiteral("codigo")).toString());
                if (existente != agora.porCodigo.constEnd()) {
                    l.Acao = TAcaoLinha::Alterado;
                    l.Id = existente->id;
                }
            }
            Gravador(plano).grava();
        }))
        return kFalhaImportacaoPlanilha + *falha;
    return std::nullopt;
}

QString MensagemSucessoPlanilha(const TPlanoPlanilha& plano)
{
    return QStringLiteral("Planilha importada com sucesso: %1 novo(s), %2 alterado(s), %3 recusado(s).")
        .arg(plano.Conta(TAcaoLinha::Novo))
        .arg(plano.Conta(TAcaoLinha::Alterado))
        .arg(plano.Conta(TAcaoLinha::Recusado));
}
