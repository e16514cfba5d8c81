/*
 * Implements the supplier register: a scrolling list with every supplier column, a single-row
 * query by code, and the writes, deletes and filters of the register screens. The constructor
 * builds the list's fields from kColunas and makes the list read in packets sorted by the
 * database. fornecedorDe turns either the current list row or the code query's row into a
 * TFornecedor. Gravar and Delete go through the TdmCadastroLista helpers and find the row by
 * ID_FORNECEDOR alone. Filtrar re-opens the list on the filter that TFiltroFornecedores chooses.
 */
#include "DataModuleFornecedores.h"

#include "DataModuleConexao.h"
#include "TextoSemAcento.h"
#include "uFuncoes.h"

namespace {

// The trailing spaces let a WHERE clause be appended.
const QString kSQLFornecedores = QStringLiteral("SELECT * FROM fornecedores  ");
const QString kSQLVazio = QStringLiteral("SELECT * FROM fornecedores WHERE id_fornecedor = -1");
const QString kSQLPorCodigo = QStringLiteral("SELECT * FROM fornecedores WHERE codigo = :codigo");
const QString kTabela = QStringLiteral("fornecedores");
const QString kChave = QStringLiteral("ID_FORNECEDOR");

// The list's fields, in the order of the table; the four with a title are the grid's columns.
struct Coluna {
    const char* nome;
    qm::FieldType tipo;
    int tamanho;
    const char* titulo;
};
// The size is the length of a text field; 0 is given for the other types. A null title keeps the
// field hidden.
const Coluna kColunas[] = {
    {"CODIGO", qm::FieldType::Integer, 0, "Código"},
    {"RAZAO", qm::FieldType::Text, 50, "Razão Social/Nome"},
    {"FANTASIA", qm::FieldType::Text, 50, "Nome Fantasia/Apelido"},
    {"ENDERECO", qm::FieldType::Text, 50, nullptr},
    {"NUMERO", qm::FieldType::Text, 10, nullptr},
    {"COMPLEMENTO", qm::FieldType::Text, 30, nullptr},
    {"BAIRRO", qm::FieldType::Text, 30, nullptr},
    {"CIDADE", qm::FieldType::Text, 30, nullptr},
    {"ESTADO", qm::FieldType::Text, 2, nullptr},
    {"CEP", qm::FieldType::Text, 10, nullptr},
    {"CNPJ", qm::FieldType::Text, 18, "CNPJ/CPF"},
    {"INSCRICAO", qm::FieldType::Text, 20, nullptr},
    {"FONE1", qm::FieldType::Text, 15, nullptr},
    {"FONE2", qm::FieldType::Text, 15, nullptr},
    {"FONE3", qm::FieldType::Text, 15, nullptr},
    {"CONTATO", qm::FieldType::Text, 40, nullptr},
    {"EMAIL", qm::FieldType::Text, 100, nullptr},
    {"SITE", qm::FieldType::Text, 100, nullptr},
    {"OBSERVACOES", qm::FieldType::TextBlob, 0, nullptr},
    {"ID_GRUPO_FORNECEDORES", qm::FieldType::Integer, 0, nullptr},
    {"DATA_CADASTRAMENTO", qm::FieldType::Date, 0, nullptr},
    {"ATIVO_INATIVO", qm::FieldType::FixedText, 1, nullptr},
    {"MOTIVO_INATIVIDADE", qm::FieldType::Text, 50, nullptr},
};

// Ids of 0 or below are written as NULL: -1 (no group) becomes NULL, and 5 stays 5.
QVariant grupoOuNulo(int idGrupo) { return idGrupo > 0 ? QVariant(idGrupo) : QVariant(); }

// Fills a supplier from whatever reads a column by its name (the list row, the lookup query).
template <typename Le>
TFornecedor fornecedorDe(Le le)
{
    // `le` takes an ASCII column name and returns a QVariant. A value missing from a column
    // converts to 0 or an empty string.
    TFornecedor f;
    f.IdFornecedor = le("ID_FORNECEDOR").toInt();
    f.Codigo = le("CODIGO").toInt();
    f.Razao = le("RAZAO").toString();
    f.Fantasia = le("FANTASIA").toString();
    f.Endereco = le("ENDERECO").toString();
    f.Numero = le("NUMERO").toString();
    f.Complemento = le("COMPLEMENTO").toString();
    f.Bairro = le("BAIRRO").toString();
    f.Cidade = le("CIDADE").toString();
    f.Estado = le("ESTADO").toString();
    f.Cep = le("CEP").toString();
    f.CNPJ = le("CNPJ").toString();
    f.Inscricao = le("INSCRICAO").toString();
    f.Fone1 = le("FONE1").toString();
    f.Fone2 = le("FONE2").toString();
    f.Fone3 = le("FONE3").toString();
    f.Contato = le("CONTATO").toString();
    f.Email = le("EMAIL").toString();
    f.Site = le("SITE").toString();
    f.Observacoes = le("OBSERVACOES").toString();
    const QVariant grupo = le("ID_GRUPO_FORNECEDORES");
    // An invalid value (no group) becomes -1, which grupoOuNulo turns back into NULL when the
    // supplier is written.
    f.IdGrupoFornecedores = grupo.isValid() ? grupo.toInt() : -1;
    f.DataCadastramento = le("DATA_CADASTRAMENTO").toDate();
    // Only "I" is inactive; a supplier written without a state counts as active.
    f.Ativo = le("ATIVO_INATIVO").toString().trimmed() != QLatin1String("I");
    f.MotivoInatividade = le("MOTIVO_INATIVIDADE").toString();
    return f;
}

} // namespace

const QString TDmFornecedores::kFalhaGravacao = QStringLiteral("Não foi possível aplicar a gravação do fornecedor.");
const QString TDmFornecedores::kFalhaExclusao =
    QStringLiteral("Não foi possível excluir o fornecedor, tente novamente caso o problema persista entre em contato "
                   "com o suporte técnico.");

TDmFornecedores::TDmFornecedores()
    : TdmCadastroLista(dmConexao()->SQLCHA), SqlFornecedorCodigo(dmConexao()->SQLCHA, kSQLPorCodigo)
{
    qm::Field& id = CdsFornecedores.addField(qm::Field::data(kChave, qm::FieldType::Integer));
    id.flags = qm::ProviderFlags::key();
    id.visible = false;
    for (const Coluna& c : kColunas) {
        qm::Field& f = CdsFornecedores.addField(
            qm::Field::data(QString::fromLatin1(c.nome), c.tipo, c.tamanho, c.titulo ? QString::fromUtf8(c.titulo) : QString()));
        // Only the four titled columns (code, legal name, trade name, CNPJ) are shown in the grid.
        f.visible = c.titulo != nullptr;
        // Written, but never compared: rows are found by their identifier alone.
        f.flags = qm::ProviderFlags{false, false, true};
    }
    CdsFornecedores.field(QStringLiteral("CODIGO")).displayWidth = 8;
    CdsFornecedores.field(QStringLiteral("RAZAO")).displayWidth = 40;
    CdsFornecedores.field(QStringLiteral("FANTASIA")).displayWidth = 30;
    CdsFornecedores.field(QStringLiteral("CNPJ")).displayWidth = 18;
    // Read as the grid scrolls, sorted by the database on the indexes of fornecedores.
    CdsFornecedores.setPackets(kPacoteLista, QStringLiteral("id_fornecedor"),
                               {{kChave, QStringLiteral("id_fornecedor")},
                                {QStringLiteral("CODIGO"), QStringLiteral("codigo")},
                                {QStringLiteral("RAZAO"), qm::SemAcento(QStringLiteral("razao"))},
                                {QStringLiteral("FANTASIA"), qm::SemAcento(QStringLiteral("fantasia"))},
                                {QStringLiteral("CNPJ"), QStringLiteral("cnpj")}});
}

std::optional<TFornecedor> TDmFornecedores::RetornaFornecedorPorCodigo(int Codigo)
{
    // Closed and re-prepared on every call, so each lookup starts from a fresh statement bound to
    // this code.
    SqlFornecedorCodigo.close();
    SqlFornecedorCodigo.setSql(kSQLPorCodigo);
    SqlFornecedorCodigo.bind(QStringLiteral("codigo"), Codigo);
    std::optional<TFornecedor> fornecedor;
    try {
        // Only the first row is read. When no supplier has the code, the result stays empty.
        if (SqlFornecedorCodigo.first())
            fornecedor = fornecedorDe([this](const char* coluna) {
                return SqlFornecedorCodigo.value(QString::fromLatin1(coluna));
            });
    } catch (...) {
        // The query is closed on failure too, and then the error propagates.
        SqlFornecedorCodigo.close();
        throw;
    }
    SqlFornecedorCodigo.close();
    return fornecedor;
}

int TDmFornecedores::NovoCodigo() { return MaiorValor(kTabela, QStringLiteral("codigo")); }

bool TDmFornecedores::CodigoExiste(int Codigo, int IdFornecedor)
{
    // The leading :: reaches the free function of the same name, which this member would otherwise
    // hide.
    return ::CodigoExiste(kTabela, Codigo, QStringLiteral("id_fornecedor"), IdFornecedor);
}

int TDmFornecedores::Gravar(int Id, const TFornecedor& Dados, const QString& Operacao)
{
    const bool inclusao = ModoInclusao(Operacao);
    // Unlike the other registers, an unknown operation raises an error instead of writing nothing.
    if (!inclusao && Operacao != QLatin1String("Alterar"))
        throw qm::DbError(kFalhaGravacao);

    qm::ClientDataSet& lista = CdsFornecedores;
    try {
        // An insert takes a fresh id from the counter. A change finds the row by its id and edits
        // it in place.
        if (inclusao) {
            GaranteLista(lista, kSQLVazio);
            Id = GeraNovoId(Conexao(), kChave);
            lista.append();
            lista.setValue(kChave, Id);
        } else {
            PosicionaLista(lista, kChave, Id, kFalhaGravacao);
            lista.edit();
        }
        lista.setValue(QStringLiteral("CODIGO"), Dados.Codigo);
        lista.setValue(QStringLiteral("RAZAO"), Dados.Razao);
        lista.setValue(QStringLiteral("FANTASIA"), Dados.Fantasia);
        lista.setValue(QStringLiteral("ENDERECO"), Dados.Endereco);
        lista.setValue(QStringLiteral("NUMERO"), Dados.Numero);
        lista.setValue(QStringLiteral("COMPLEMENTO"), Dados.Complemento);
        lista.setValue(QStringLiteral("BAIRRO"), Dados.Bairro);
        lista.setValue(QStringLiteral("CIDADE"), Dados.Cidade);
        lista.setValue(QStringLiteral("ESTADO"), Dados.Estado);
        lista.setValue(QStringLiteral("CEP"), Dados.Cep);
        lista.setValue(QStringLiteral("CNPJ"), Dados.CNPJ);
        lista.setValue(QStringLiteral("INSCRICAO"), Dados.Inscricao);
        lista.setValue(QStringLiteral("FONE1"), Dados.Fone1);
        lista.setValue(QStringLiteral("FONE2"), Dados.Fone2);
        lista.setValue(QStringLiteral("FONE3"), Dados.Fone3);
        lista.setValue(QStringLiteral("CONTATO"), Dados.Contato);
        lista.setValue(QStringLiteral("EMAIL"), Dados.Email);
        lista.setValue(QStringLiteral("SITE"), Dados.Site);
        lista.setValue(QStringLiteral("OBSERVACOES"), Dados.Observacoes);
        lista.setValue(QStringLiteral("ID_GRUPO_FORNECEDORES"), grupoOuNulo(Dados.IdGrupoFornecedores));
        // A null date is written as NULL.
        lista.setValue(QStringLiteral("DATA_CADASTRAMENTO"),
                       Dados.DataCadastramento.isValid() ? QVariant(Dados.DataCadastramento) : QVariant());
        // Active is written as "A" and inactive as "I", the only value fornecedorDe reads as
        // inactive.
        lista.setValue(QStringLiteral("ATIVO_INATIVO"), Dados.Ativo ? QStringLiteral("A") : QStringLiteral("I"));
        // An active supplier has no reason for being inactive.
        lista.setValue(QStringLiteral("MOTIVO_INATIVIDADE"), Dados.Ativo ? QString() : Dados.MotivoInatividade);
        lista.post();
    } catch (const std::exception&) {
        // Nothing of the half-made row may stay behind to be applied later.
        if (lista.state() == qm::ClientDataSet::State::Edit || lista.state() == qm::ClientDataSet::State::Insert)
            lista.cancel();
        // Every failure before the apply ends in the same message, whatever its cause.
        throw qm::DbError(kFalhaGravacao);
    }
    // The apply runs outside the try because its own failure already cancels the list and raises
    // kFalhaGravacao.
    AplicaLista(lista, kTabela, kFalhaGravacao);
    return Id;
}

QString TDmFornecedores::PreExclusao(int Id)
{
    return TextoVinculos(
        QStringLiteral("id_fornecedor"), Id,
        {{QStringLiteral("pedidos"), QStringLiteral(" pedido de compra"), QStringLiteral(" pedidos de compra")},
         {QStringLiteral("movimentacoes_estoques"), QStringLiteral(" movimentação de estoque"),
          QStringLiteral(" movimentações de estoque")}});
}

bool TDmFornecedores::Delete(int Id)
{
    // The row must be in the loaded list; otherwise the delete error is raised and nothing is
    // removed.
    PosicionaLista(CdsFornecedores, kChave, Id, kFalhaExclusao);
    CdsFornecedores.deleteCurrent();
    AplicaLista(CdsFornecedores, kTabela, kFalhaExclusao);
    return true;
}

std::optional<int> TDmFornecedores::CodigoDoFiltro(const QString& Filtro)
{
    bool ok = false;
    // The text is trimmed, so " 42 " gives 42, while "42a" or an empty text gives nothing.
    const int codigo = Filtro.trimmed().toInt(&ok);
    return ok ? std::optional<int>(codigo) : std::nullopt;
}

void TDmFornecedores::Filtrar(bool Todos, TFiltroFornecedores Tipo, const QString& Filtro, DBGrid* grid)
{
    if (Todos) {
        ReabreLista(CdsFornecedores, grid, kSQLFornecedores);
        return;
    }
    const QString contem = QStringLiteral("%") + Filtro + QStringLiteral("%");
    switch (Tipo) {
    // A filter that is not a number searches for code -1: "abc" becomes -1.
    case TFiltroFornecedores::Codigo:
        ReabreLista(CdsFornecedores, grid, kSQLFornecedores + QStringLiteral("WHERE codigo = :codigo"),
                    {{QStringLiteral("codigo"), CodigoDoFiltro(Filtro).value_or(-1)}});
        break;
    case TFiltroFornecedores::Razao:
        // The column goes through qm::SemAcento, while Filtro is bound as typed between the two %
        // signs.
        ReabreLista(CdsFornecedores, grid, kSQLFornecedores + QStringLiteral("WHERE ") + qm::SemAcento(QStringLiteral("razao")) + QStringLiteral(" LIKE :razao"),
                    {{QStringLiteral("razao"), contem}});
        break;
    case TFiltroFornecedores::Fantasia:
        ReabreLista(CdsFornecedores, grid, kSQLFornecedores + QStringLiteral("WHERE ") + qm::SemAcento(QStringLiteral("fantasia")) + QStringLiteral(" LIKE :fanta"),
                    {{QStringLiteral("fanta"), contem}});
        break;
    case TFiltroFornecedores::CNPJ:
        // The CNPJ must match exactly, with no wildcards.
        ReabreLista(CdsFornecedores, grid, kSQLFornecedores + QStringLiteral("WHERE cnpj =  :cnpj"),
                    {{QStringLiteral("cnpj"), Filtro}});
        break;
    }
}

TFornecedor TDmFornecedores::FornecedorAtual() const
{
    const qm::ClientDataSet& lista = CdsFornecedores;
    // A closed or empty list gives a default-constructed TFornecedor.
    if (!lista.isActive() || lista.isEmpty())
        return {};
    return fornecedorDe([&lista](const char* coluna) { return lista.value(QString::fromLatin1(coluna)); });
}

TDmFornecedores* dmFornecedores()
{
    // Lives for the whole run; never destroyed, so no grid outlives its list at exit.
    static auto* instancia = new TDmFornecedores;
    return instancia;
}
