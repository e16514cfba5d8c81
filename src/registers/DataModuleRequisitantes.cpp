/*
 * Requesters' register: the list screen's paged list, filtered by code or by a name with accents
 * ignored; the lookups by code that other screens call; and the writes, which go through the list
 * and are applied by key. Gravar applies the row at once and keeps in desfazer_ what it replaced,
 * so that DesfazGravacao can put the list back when the caller's transaction later fails;
 * DesfazGravacao has nothing to restore unless Gravar succeeded before it. A requester's allowed
 * stocks live apart in estoques_requisitantes: GravarEstoques replaces them,
 * EstoquesDoRequisitante reads them, and Delete removes them before removing the requester.
 */
#include "DataModuleRequisitantes.h"

#include "DataModuleConexao.h"
#include "DataModuleEstoques.h"
#include "Mensagens.h"
#include "TextoSemAcento.h"
#include "uFuncoes.h"

namespace {

// Outer joins so that a requester with no department, or whose department has no place, still
// appears with null names. The filters below begin with WHERE and are appended to this text.
const QString kSQLRequisitantes = QStringLiteral(
    "SELECT r.*,  d.nome AS nome_departamento, l.nome AS nome_local FROM requisitantes r LEFT OUTER JOIN "
    "departamentos d ON (r.id_departamento = d.id_departamento) LEFT OUTER JOIN locais l ON (d.id_local = "
    "l.id_local ) ");
// Exact code; Filtrar sends the filter text through CodigoDoFiltro, so text that is not a number
// is sent as -1.
const QString kFiltroCodigo = QStringLiteral("WHERE r.codigo = :codigo");
// Accents are removed on the column's side only; Filtrar wraps the text in %, which makes this a
// contains match.
const QString kFiltroNome = QStringLiteral("WHERE ") + qm::SemAcento(QStringLiteral("r.nome")) + QStringLiteral(" LIKE :nome");
// What an edit screen opened from another screen writes through: the list with no row.
const QString kSQLVazio = kSQLRequisitantes + QStringLiteral("WHERE r.id_requisitante = -1");

// Used only by SqlRequisitanteCodigo: the department's name is aliased "departamento" here, not
// NOME_DEPARTAMENTO as in the list, and no place is joined.
const QString kSqlRequisitanteCodigo = QStringLiteral(
    "SELECT r.*, d.nome AS departamento\n"
    "FROM requisitantes r\n"
    "LEFT OUTER JOIN departamentos d ON (r.id_departamento = d.id_departamento)\n"
    "WHERE r.codigo = :codigo");

const QString kTabela = QStringLiteral("requisitantes");
const QString kChave = QStringLiteral("ID_REQUISITANTE");
const QString kCodigo = QStringLiteral("CODIGO");
const QString kNome = QStringLiteral("NOME");
const QString kObservacoes = QStringLiteral("OBSERVACOES");
const QString kDepartamento = QStringLiteral("ID_DEPARTAMENTO");
const QString kNomeDepartamento = QStringLiteral("NOME_DEPARTAMENTO");
const QString kNomeLocal = QStringLiteral("NOME_LOCAL");
const QString kAtivoInativo = QStringLiteral("ATIVO_INATIVO");
const QString kMotivo = QStringLiteral("MOTIVO_INATIVIDADE");

const QString kErroGravacao = QStringLiteral("Não foi possível aplicar a gravação do requisitante.");
const QString kErroExclusao = QStringLiteral("tente novamente caso o problema persista entre em contato com o suporte "
                                             "técnico.");
const QString kEstoqueNaoEncontrado = QStringLiteral("Não foi possível encontrar o estoque, caso o problema persista "
                                                     "entre em contato com o suporte técnico.");

// Trims so that a padded flag still compares equal to "A" or "I"; a null value gives an empty
// string.
QString texto(const QVariant& v) { return v.toString().trimmed(); }

} // namespace

TDmRequisitantes::TDmRequisitantes() : TdmCadastroLista(dmConexao()->SQLCHA)
{
    qm::ClientDataSet& c = CdsRequisitantes;
    c.addField(qm::Field::data(kCodigo, qm::FieldType::Integer, 0, QStringLiteral("Código")));
    c.addField(qm::Field::data(kNome, qm::FieldType::Text, 50, QStringLiteral("Nome do Requisitante")));
    // Joined for the grid; never written back.
    c.addField(qm::Field::data(kNomeDepartamento, qm::FieldType::Text, 50, QStringLiteral("Departamento"))).flags =
        qm::ProviderFlags::none();
    c.addField(qm::Field::data(kNomeLocal, qm::FieldType::Text, 50, QStringLiteral("Local"))).flags =
        qm::ProviderFlags::none();
    {
        // The key flag is what lets applyUpdates in ByKey mode address the row by ID_REQUISITANTE
        // on update and delete.
        qm::Field& id = c.addField(qm::Field::data(kChave, qm::FieldType::Integer));
        id.flags = qm::ProviderFlags::key();
        id.visible = false;
    }
    c.addField(qm::Field::data(kObservacoes, qm::FieldType::TextBlob)).visible = false;
    c.addField(qm::Field::data(kDepartamento, qm::FieldType::Integer)).visible = false;
    c.addField(qm::Field::data(kAtivoInativo, qm::FieldType::Text, 1)).visible = false;
    c.addField(qm::Field::data(kMotivo, qm::FieldType::Text, 50)).visible = false;

    // Read as the grid scrolls, sorted by the database. The departments' and places' names
    // repeat, so every sort ends on the key; requesters are few enough for the database to sort
    // them without an index.
    c.setPackets(kPacoteLista, QStringLiteral("r.id_requisitante"),
                 {{kChave, QStringLiteral("r.id_requisitante")},
                  {kCodigo, QStringLiteral("r.codigo")},
                  {kNome, qm::SemAcento(QStringLiteral("r.nome"))},
                  {kNomeDepartamento, qm::SemAcento(QStringLiteral("d.nome"))},
                  {kNomeLocal, qm::SemAcento(QStringLiteral("l.nome"))}},
                 QStringLiteral("r.id_requisitante"));

    cdsComboLocais.addField(qm::Field::data(QStringLiteral("ID_LOCAL"), qm::FieldType::Integer)).visible = false;
    cdsComboLocais.addField(qm::Field::data(kNome, qm::FieldType::Text, 50, QStringLiteral("Local")));
    cdsComboDepartamentos.addField(qm::Field::data(kDepartamento, qm::FieldType::Integer)).visible = false;
    cdsComboDepartamentos.addField(qm::Field::data(kNome, qm::FieldType::Text, 50, QStringLiteral("Departamento")));
    cdsEstoques.addField(qm::Field::data(QStringLiteral("ID_ESTOQUE"), qm::FieldType::Integer)).visible = false;
    cdsEstoques.addField(qm::Field::data(kNome, qm::FieldType::Text, 50, QStringLiteral("Estoque")));
}

// ---- the list ----------------------------------------------------------------------------------

int TDmRequisitantes::CodigoDoFiltro(const QString& Filtro)
{
    // Surrounding blanks are ignored: " 12 " gives 12, while "abc" or an empty filter gives -1.
    bool ok = false;
    const int codigo = Filtro.trimmed().toInt(&ok);
    return ok ? codigo : -1;
}

void TDmRequisitantes::Filtrar(bool Todos, const QString& Campo, const QString& Filtro, DBGrid* grid)
{
    // The field name is compared case-insensitively with "codigo"; any other non-empty name
    // filters by name. For example, Campo "Nome" with Filtro "silva" sends nome = "%silva%".
    if (Todos || Campo.isEmpty())
        ReabreLista(CdsRequisitantes, grid, kSQLRequisitantes);
    else if (Campo.compare(QLatin1String("codigo"), Qt::CaseInsensitive) == 0)
        ReabreLista(CdsRequisitantes, grid, kSQLRequisitantes + kFiltroCodigo,
                    {{QStringLiteral("codigo"), CodigoDoFiltro(Filtro)}});
    else
        ReabreLista(CdsRequisitantes, grid, kSQLRequisitantes + kFiltroNome,
                    {{QStringLiteral("nome"), QStringLiteral("%") + Filtro + QStringLiteral("%")}});
}

// ---- lookups by code ---------------------------------------------------------------------------

TDmRequisitantes::TRequisitante TDmRequisitantes::SqlRequisitanteCodigo(int Codigo)
{
    // Only the first row is read. The catch closes the query and rethrows, so it is closed on
    // every path.
    qm::Query& q = Comando(kSqlRequisitanteCodigo, {{QStringLiteral("codigo"), Codigo}});
    TRequisitante r;
    try {
        // With no row, encontrado stays false and every other member keeps its default.
        if (q.first()) {
            r.encontrado = true;
            r.id = q.value(QStringLiteral("id_requisitante")).toInt();
            r.codigo = q.value(QStringLiteral("codigo")).toInt();
            r.nome = q.value(QStringLiteral("nome")).toString();
            r.observacoes = q.value(QStringLiteral("observacoes")).toString();
            r.idDepartamento = q.value(QStringLiteral("id_departamento")).toInt();
            r.departamento = q.value(QStringLiteral("departamento")).toString();
            r.ativoInativo = texto(q.value(QStringLiteral("ativo_inativo")));
            r.motivoInatividade = q.value(QStringLiteral("motivo_inatividade")).toString();
        }
    } catch (...) {
        q.close();
        throw;
    }
    q.close();
    return r;
}

bool TDmRequisitantes::PodeRequisitarEstoque(int IdRequisitante, int IdEstoque)
{
    return Existe(QStringLiteral("SELECT id_requisitante FROM estoques_requisitantes WHERE id_requisitante = "
                                 ":id_requisitante AND id_estoque = :id_estoque"),
                  {{QStringLiteral("id_requisitante"), IdRequisitante}, {QStringLiteral("id_estoque"), IdEstoque}});
}

int TDmRequisitantes::GetIdByCodigo(int Codigo, bool AceitaInativo)
{
    // Three results: -1 for no such code, 0 for an inactive requester refused (after the message),
    // otherwise the identifier.
    qm::Query& q = Comando(QStringLiteral("SELECT id_requisitante, ativo_inativo FROM requisitantes WHERE codigo = :codigo"),
                           {{QStringLiteral("codigo"), Codigo}});
    int id = -1;
    QString ativoInativo;
    try {
        if (q.first()) {
            id = q.value(0).toInt();
            ativoInativo = texto(q.value(1));
        }
    } catch (...) {
        q.close();
        throw;
    }
    q.close();
    // The check runs after close so that the message is shown with the query already released.
    if (id != -1 && !AceitaInativo && ativoInativo == QLatin1String("I")) {
        MensagemInformacao(QStringLiteral("O requisitante está inativo."));
        return 0;
    }
    return id;
}

QString TDmRequisitantes::RetornaNomeRequisitanteByCodigo(int Codigo, bool RecusaInativo)
{
    // Returns an empty name both when the code is not found and when an inactive requester is
    // refused, each time after a message. For example, an inactive requester with motive "saiu"
    // gives "O requisitante está inativo. Motivo da inatividade: saiu".
    qm::Query& q = Comando(QStringLiteral("SELECT ativo_inativo, motivo_inatividade, nome FROM requisitantes WHERE "
                                          "codigo = :codigo"),
                           {{QStringLiteral("codigo"), Codigo}});
    bool achou = false;
    QString ativoInativo, motivo, nome;
    try {
        if (q.first()) {
            achou = true;
            ativoInativo = texto(q.value(0));
            motivo = q.value(1).toString().trimmed();
            nome = q.value(2).toString();
        }
    } catch (...) {
        q.close();
        throw;
    }
    q.close();
    if (!achou) {
        MensagemInformacao(QStringLiteral("Requisitante não encontrado."));
        return {};
    }
    if (RecusaInativo && ativoInativo == QLatin1String("I")) {
        QString aviso = QStringLiteral("O requisitante está inativo.");
        if (!motivo.isEmpty())
            aviso += QStringLiteral(" Motivo da inatividade: ") + motivo;
        MensagemInformacao(aviso);
        return {};
    }
    return nome;
}

// ---- the register's operations -----------------------------------------------------------------

int TDmRequisitantes::NovoCodigo() { return MaiorValor(kTabela, QStringLiteral("codigo")); }

bool TDmRequisitantes::CodigoEmUso(int Codigo, int IdRequisitante)
{
    return CodigoExiste(kTabela, Codigo, QStringLiteral("id_requisitante"), IdRequisitante);
}

int TDmRequisitantes::LocalDoDepartamento(int IdDepartamento)
{
    // An invalid value, as when no department has this identifier, becomes -1.
    const QVariant local = PrimeiroValor(QStringLiteral("SELECT id_local FROM departamentos WHERE id_departamento = "
                                                        ":id_departamento"),
                                         {{QStringLiteral("id_departamento"), IdDepartamento}});
    return local.isValid() ? local.toInt() : -1;
}

int TDmRequisitantes::Gravar(int Id, const TDadosRequisitante& Dados, const QString& Operacao)
{
    qm::ClientDataSet& c = CdsRequisitantes;
    // Cleared first so that a snapshot from an earlier save can never be replayed by
    // DesfazGravacao.
    desfazer_ = Desfazer{};
    if (ModoInclusao(Operacao)) {
        // The list is given the no-row query so that an edit screen opened from another screen has
        // a list to append to.
        GaranteLista(c, kSQLVazio);
        Id = GeraNovoId(Conexao(), QStringLiteral("ID_REQUISITANTE"));
        c.append();
        c.setValue(kChave, Id);
        desfazer_.inclusao = true;
    } else {
        // Every field's old value is captured before edit; DesfazGravacao writes these back.
        PosicionaLista(c, kChave, Id, kErroGravacao);
        for (const qm::Field& f : c.fields())
            desfazer_.valores.insert(f.name, c.value(f.name));
        c.edit();
    }
    desfazer_.id = Id;
    c.setValue(kCodigo, Dados.codigo);
    c.setValue(kNome, Dados.nome);
    c.setValue(kObservacoes, Dados.observacoes);
    c.setValue(kDepartamento, Dados.idDepartamento);
    // The joined names are set only so the grid shows them; those fields have no provider flags
    // and are not written.
    c.setValue(kNomeDepartamento, Dados.nomeDepartamento);
    c.setValue(kNomeLocal, Dados.nomeLocal);
    c.setValue(kAtivoInativo, Dados.ativo ? QStringLiteral("A") : QStringLiteral("I"));
    // The motive is kept only for an inactive requester; an active one stores it empty.
    c.setValue(kMotivo, Dados.ativo ? QString() : Dados.motivoInatividade);
    c.post();

    // An exception counts as one failure. On failure cancelUpdates drops the unapplied change and
    // pendente stays false, so a later DesfazGravacao only cancels.
    int falhas = 0;
    try {
        falhas = c.applyUpdates(Conexao(), kTabela, qm::UpdateMode::ByKey);
    } catch (const std::exception&) {
        falhas = 1;
    }
    if (falhas > 0) {
        c.cancelUpdates();
        throw qm::DbError(kErroGravacao);
    }
    // Applied and merged: should the transaction fail later, DesfazGravacao puts the row back.
    desfazer_.pendente = true;
    return Id;
}

void TDmRequisitantes::GravarEstoques(int IdRequisitante, const QStringList& NomesEstoques)
{
    // Replaces the whole set: every row is deleted, then one row is inserted per name, each with a
    // new key. A name given twice is inserted twice. An unknown name raises after the delete and
    // the earlier inserts, which are left to the caller's transaction.
    Executa(QStringLiteral("DELETE FROM estoques_requisitantes WHERE id_requisitante = :id_requisitante"),
            {{QStringLiteral("id_requisitante"), IdRequisitante}});
    for (const QString& nome : NomesEstoques) {
        const int idEstoque = dmEstoques()->GetIdByNome(nome);
        if (idEstoque < 0)
            throw qm::DbError(kEstoqueNaoEncontrado);
        Executa(QStringLiteral("INSERT INTO estoques_requisitantes (id_estoque_requisitante, id_requisitante, id_estoque) "
                               "VALUES (:id_estoque_requisitante, :id_requisitante, :id_estoque)"),
                {{QStringLiteral("id_estoque_requisitante"), GeraNovoId(Conexao(), QStringLiteral("id_estoque_requisitante"))},
                 {QStringLiteral("id_requisitante"), IdRequisitante},
                 {QStringLiteral("id_estoque"), idEstoque}});
    }
}

QList<int> TDmRequisitantes::EstoquesDoRequisitante(int IdRequisitante)
{
    qm::Query& q = Comando(QStringLiteral("SELECT id_estoque FROM estoques_requisitantes WHERE id_requisitante = "
                                          ":id_requisitante"),
                           {{QStringLiteral("id_requisitante"), IdRequisitante}});
    QList<int> ids;
    try {
        // Unlike the single-row lookups, this opens the query and walks every row.
        q.open();
        while (q.next())
            ids << q.value(0).toInt();
    } catch (...) {
        q.close();
        throw;
    }
    q.close();
    return ids;
}

void TDmRequisitantes::DesfazGravacao()
{
    qm::ClientDataSet& c = CdsRequisitantes;
    // A closed list has nothing in memory to restore.
    if (!c.isActive())
        return;
    // An edit in progress is cancelled first, then cancelUpdates discards any change not yet
    // applied.
    if (c.state() == qm::ClientDataSet::State::Edit || c.state() == qm::ClientDataSet::State::Insert)
        c.cancel();
    c.cancelUpdates();
    // Only a save whose apply succeeded left a change merged into the list; pendente is cleared so
    // the restore runs once.
    if (!desfazer_.pendente)
        return;
    desfazer_.pendente = false;
    // If the row is no longer in the list, for instance after it was reopened, there is nothing to
    // put back.
    if (!c.locate(kChave, desfazer_.id))
        return;
    // An inclusion is removed from the list; an edit gets every captured field value back.
    if (desfazer_.inclusao) {
        c.deleteCurrent();
    } else {
        c.edit();
        for (auto it = desfazer_.valores.begin(); it != desfazer_.valores.end(); ++it)
            c.setValue(it.key(), it.value());
        c.post();
    }
    // Only the list is put back; the database never kept the change.
    c.mergeChangeLog();
}

QString TDmRequisitantes::PreExclusao(int Id)
{
    // Each entry names a table referencing id_requisitante with its singular and plural labels for
    // the message.
    return TextoVinculos(
        QStringLiteral("id_requisitante"), Id,
        {{QStringLiteral("movimentacoes_estoques"), QStringLiteral(" movimentação de estoque"),
          QStringLiteral(" movimentações de estoques")},
         {QStringLiteral("requisicoes"), QStringLiteral(" requisição"), QStringLiteral(" requisições")},
         // A user tied to the requester would be left tied to nothing.
         {QStringLiteral("usuarios"), QStringLiteral(" usuário"), QStringLiteral(" usuários")}});
}

bool TDmRequisitantes::Delete(int Id)
{
    // The stock permissions go first, straight through the connection. If the list delete then
    // fails, only the caller's transaction undoes them.
    Executa(QStringLiteral("DELETE FROM estoques_requisitantes WHERE id_requisitante = :id_requisitante"),
            {{QStringLiteral("id_requisitante"), Id}});
    qm::ClientDataSet& c = CdsRequisitantes;
    // Raises kErroExclusao when the requester is not in the list, so the row deleted below is
    // always this one.
    PosicionaLista(c, kChave, Id, kErroExclusao);
    c.deleteCurrent();
    int falhas = 0;
    try {
        falhas = c.applyUpdates(Conexao(), kTabela, qm::UpdateMode::ByKey);
    } catch (const std::exception&) {
        falhas = 1;
    }
    // Returns true or raises; a failure also undoes the pending delete in memory.
    if (falhas > 0) {
        c.cancelUpdates();
        throw qm::DbError(kErroExclusao);
    }
    return true;
}

void TDmRequisitantes::AbreCdsComboLocais()
{
    AbreCombo(cdsComboLocais, QStringLiteral("SELECT * FROM locais ORDER BY nome"), QStringLiteral("ID_LOCAL"), kNome,
              false);
}

void TDmRequisitantes::AbreCdsComboDepartamentos(int IdLocal)
{
    // Only the departments of the chosen place, by name; the combo is reopened whenever the place
    // changes.
    AbreCombo(cdsComboDepartamentos,
              QStringLiteral("SELECT * FROM departamentos WHERE id_local = :id_local ORDER BY nome"), kDepartamento, kNome,
              false, {{QStringLiteral("id_local"), IdLocal}});
}

void TDmRequisitantes::AbreCdsEstoques()
{
    AbreCombo(cdsEstoques, QStringLiteral("SELECT * FROM estoques ORDER BY nome"), QStringLiteral("ID_ESTOQUE"), kNome,
              false);
}

TDmRequisitantes* dmRequisitantes()
{
    // Lives for the whole run; never destroyed, so no grid outlives its list at exit.
    static auto* instancia = new TDmRequisitantes;
    return instancia;
}
