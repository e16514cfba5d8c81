#pragma once

// Requesters: the people or posts that take goods out of the stock room, each in one department
// and allowed to draw from a chosen set of stocks (estoques_requisitantes). Holds the list of the
// register's screens, the lookups the exit, return, requisition and user screens make by code, and
// the register's operations.
//
// Requesters are written through the list (CdsRequisitantes, applied to the table by
// id_requisitante alone: the last writer wins); their allowed stocks with statements of their
// own. Nothing here begins or ends a transaction: the calling screen writes the requester and its
// stocks in one, so both stand or fall together.

#include "DataModuleCadastroLista.h"

#include <QStringList>

class TDmRequisitantes : public TdmCadastroLista {
public:
    TDmRequisitantes();

    // The list: CODIGO "Código", NOME "Nome do Requisitante", NOME_DEPARTAMENTO "Departamento" and
    // NOME_LOCAL "Local" (joined, shown, never written back), and hidden ID_REQUISITANTE (key),
    // OBSERVACOES, ID_DEPARTAMENTO, ATIVO_INATIVO, MOTIVO_INATIVIDADE. Closed until Filtrar runs
    // (or an edit screen opened from another screen opens it empty).
    qm::ClientDataSet CdsRequisitantes;
    // Lookup lists of the edit screen: every place, the departments of one place, every stock;
    // each by name.
    qm::ClientDataSet cdsComboLocais;
    qm::ClientDataSet cdsComboDepartamentos;
    qm::ClientDataSet cdsEstoques;

    // ---- the list ------------------------------------------------------------------------------
    // Re-opens the list keeping the sort of `grid`: every requester (`Todos`), or by `Campo`:
    // "codigo" (the one whose code is `Filtro` read as an integer; a text that is no number finds
    // nothing) or "nome" (names containing `Filtro`).
    void Filtrar(bool Todos, const QString& Campo = {}, const QString& Filtro = {}, DBGrid* grid = nullptr);
    // The code a filter text stands for; -1 when it is not a whole number.
    static int CodigoDoFiltro(const QString& Filtro);

    // ---- lookups by code (exit, return, requisition and user screens) --------------------------
    struct TRequisitante {
        bool encontrado = false;
        int id = 0;
        int codigo = 0;
        QString nome;
        QString observacoes;
        int idDepartamento = 0;
        QString departamento;  // the department's name
        QString ativoInativo;  // "A" / "I"
        QString motivoInatividade;
        bool ativo() const { return ativoInativo != QLatin1String("I"); }
    };
    // Every column of the requester with this code and its department's name; `encontrado` false
    // when no requester has it.
    TRequisitante SqlRequisitanteCodigo(int Codigo);
    // Whether the requester may draw from the stock.
    bool PodeRequisitarEstoque(int IdRequisitante, int IdEstoque);
    // The identifier of the requester with this code; -1 when there is none. An inactive one is
    // refused unless `AceitaInativo`: "O requisitante está inativo." is shown and 0 returned.
    int GetIdByCodigo(int Codigo, bool AceitaInativo);
    // The name of the requester with this code; "Requisitante não encontrado." is shown and an
    // empty name returned when there is none. With `RecusaInativo` an inactive requester is
    // refused too: the user is told, with the reason when one was given, and the name is empty.
    QString RetornaNomeRequisitanteByCodigo(int Codigo, bool RecusaInativo);

    // ---- the register's operations -------------------------------------------------------------
    // The greatest code plus one.
    int NovoCodigo();
    // Whether a requester other than `IdRequisitante` has this code (0 is never taken).
    bool CodigoEmUso(int Codigo, int IdRequisitante);
    // The place of a department; -1 when there is no such department.
    int LocalDoDepartamento(int IdDepartamento);

    struct TDadosRequisitante {
        int codigo = 0;
        QString nome;
        QString observacoes;
        int idDepartamento = -1;
        QString nomeDepartamento;  // shown in the list only
        QString nomeLocal;         // shown in the list only
        bool ativo = true;
        QString motivoInatividade;  // kept only for an inactive requester
    };
    // Puts the requester in the list and applies it: a new row with an identifier from
    // "ID_REQUISITANTE" ("Novo", "Novo_Fora"; the list is opened empty when closed) or the row
    // `Id` changed ("Alterar"). Returns the identifier. A refused apply leaves the list as it was
    // and raises "Não foi possível aplicar a gravação do requisitante.".
    int Gravar(int Id, const TDadosRequisitante& Dados, const QString& Operacao);
    // Replaces the requester's allowed stocks by those named (the names are turned into stocks
    // here; a name no stock has raises "Não foi possível encontrar o estoque, caso o problema
    // persista entre em contato com o suporte técnico.").
    void GravarEstoques(int IdRequisitante, const QStringList& NomesEstoques);
    // The identifiers of the requester's allowed stocks.
    QList<int> EstoquesDoRequisitante(int IdRequisitante);
    // After a failed save whose transaction was rolled back: the list row goes back to what it was
    // before the last Gravar (an inserted row leaves, a changed one gets its old values).
    void DesfazGravacao();

    // Stock movements, requisitions and users that name the requester; empty when none.
    QString PreExclusao(int Id);
    // The requester's allowed stocks, then the requester through the list. A refused delete
    // leaves the list row in place and raises "tente novamente caso o problema persista entre em
    // contato com o suporte técnico.".
    bool Delete(int Id);

    // Re-opens the lookup lists (first row current).
    void AbreCdsComboLocais();
    void AbreCdsComboDepartamentos(int IdLocal);
    void AbreCdsEstoques();

private:
    // What DesfazGravacao puts back.
    struct Desfazer {
        bool pendente = false;
        bool inclusao = false;
        int id = 0;
        QVariantHash valores;  // the row before the change
    } desfazer_;
};

TDmRequisitantes* dmRequisitantes();
