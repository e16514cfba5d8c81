/*
 * Builds the requester list screen. A fixed Configuracao, with the list CdsRequisitantes, the key
 * ID_REQUISITANTE and CODIGO as the selection field, goes to TfManutCadastro. The constructor adds
 * a "Filtrar por" box holding the Código and Nome radio buttons, ahead of the filter row. Filtrar
 * picks the data module's "codigo" or "nome" filter from the buttons, and FormShow resets the
 * choice to Nome before the base FormShow runs. Exclui passes the delete to the data module; when
 * that throws, it reloads the list and rethrows.
 */
#include "uManutRequisitantes.h"

#include "DataModuleRequisitantes.h"
#include "EditQ.h"
#include "uDadosRequisitantes.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace {

TfManutCadastro::Configuracao configuracaoTela()
{
    TfManutCadastro::Configuracao c;
    c.nome = QStringLiteral("fManutRequisitantes");
    c.caption = QStringLiteral("Requisitantes");
    c.nomeGrade = QStringLiteral("dbgRequisitantes");
    c.lista = &dmRequisitantes()->CdsRequisitantes;
    c.campoChave = QStringLiteral("ID_REQUISITANTE");
    c.campoSelecao = QStringLiteral("CODIGO");
    c.colunaInicial = 1;  // "Nome do Requisitante"
    c.permissaoNovo = QStringLiteral("01.06.01");
    c.permissaoAlterar = QStringLiteral("01.06.02");
    c.permissaoConsultar = QStringLiteral("01.06.03");
    c.permissaoExcluir = QStringLiteral("01.06.04");
    c.nadaEscolhidoAlterar = QStringLiteral("É necessário selecionar o requisitante que deseja alterar.");
    c.nadaEscolhidoConsultar = QStringLiteral("É necessário selecionar o requisitante que deseja consultar.");
    c.nadaEscolhidoExcluir = QStringLiteral("Nenhum requisitante foi selecionado. Selecione o requisitante que deseja "
                                            "excluir e clique no botão \"Excluir\".");
    c.confirmaExclusao = QStringLiteral("Confirma a exclusão deste requisitante ?");
    c.vinculadoAntes = QStringLiteral("O requisitante não pode ser excluído pois está vinculado a ");
    c.vinculadoDepois = QStringLiteral(". Excluindo ou alterando o(s) vínculo(s) o ")
        + QStringLiteral("requisitante poderá ser excluído.");
    c.excluidoComSucesso = QStringLiteral("Requisitante excluído com sucesso.");
    c.prefixoErroExclusao = QStringLiteral("Não foi possível excluir o requisitante, mensagem:");
    return c;
}

} // namespace

TfManutRequisitantes::TfManutRequisitantes(QWidget* parent) : TfManutCadastro(configuracaoTela(), parent)
{
    dbgRequisitantes = dbg;
    gbFiltrarPor = new QGroupBox(QStringLiteral("Filtrar por"), gbFiltro);
    gbFiltrarPor->setObjectName(QStringLiteral("gbFiltrarPor"));
    auto* opcoes = new QHBoxLayout(gbFiltrarPor);
    rbCodigo = new QRadioButton(QStringLiteral("Código"), gbFiltrarPor);
    rbCodigo->setObjectName(QStringLiteral("rbCodigo"));
    rbNome = new QRadioButton(QStringLiteral("Nome"), gbFiltrarPor);
    rbNome->setObjectName(QStringLiteral("rbNome"));
    opcoes->addWidget(rbCodigo);
    opcoes->addWidget(rbNome);
    // Index 0 puts the box before what the filter layout already holds.
    LayoutFiltro()->insertWidget(0, gbFiltrarPor);
    // Both buttons share gbFiltrarPor, so they are auto-exclusive and the pair starts on Nome.
    rbNome->setChecked(true);
    resize(760, 480);
}

void TfManutRequisitantes::FormShow()
{
    // Each opening starts from the name filter again.
    rbNome->setChecked(true);
    TfManutCadastro::FormShow();
}

void TfManutRequisitantes::Filtrar(bool Todos)
{
    if (!Todos && rbCodigo->isChecked()) {
        // A code with letters finds nothing, and the text that cannot be a code goes.
        if (TDmRequisitantes::CodigoDoFiltro(edFiltro->text()) < 0)
            edFiltro->clear();
        // Still runs as a filtered load when the text was just cleared, so a code that cannot be
        // one becomes an empty filter rather than an error.
        dmRequisitantes()->Filtrar(false, QStringLiteral("codigo"), edFiltro->text(), dbgRequisitantes);
        return;
    }
    dmRequisitantes()->Filtrar(Todos, QStringLiteral("nome"), edFiltro->text(), dbgRequisitantes);
}

TfDadosCadastro* TfManutRequisitantes::TelaDados() { return fDadosRequisitantes(); }

QString TfManutRequisitantes::PreExclusao(int id) { return dmRequisitantes()->PreExclusao(id); }

QString TfManutRequisitantes::TextoLogExclusao() const
{
    // Neither field is trimmed here, unlike the product log's code.
    return QStringLiteral("Requisitante excluído, código:") + Lista().asString(QStringLiteral("CODIGO"))
        + QStringLiteral(", Nome:") + Lista().asString(QStringLiteral("NOME"));
}

void TfManutRequisitantes::Exclui(int id)
{
    try {
        // Any std::exception from the delete is caught here; other exception types pass through
        // without the reload.
        dmRequisitantes()->Delete(id);
    } catch (const std::exception&) {
        // UltimaCargaTodos repeats the flag of the last load, so the list shows the same scope as
        // before the refused delete; throw; then passes the same exception on.
        Carrega(UltimaCargaTodos);
        throw;
    }
}

TfManutRequisitantes* fManutRequisitantes()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfManutRequisitantes;
    return instancia;
}
