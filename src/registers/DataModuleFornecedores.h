#pragma once

// Suppliers: the list of their register screens, through which they are also written (see
// TdmCadastroLista), the lookup by code of the stock-entry and purchase-order screens, the next
// free code and the links that keep a supplier from being deleted. The calling screen owns any
// transaction; without one, each write of the list is a transaction of its own.

#include "DataModuleCadastroLista.h"

#include <QDate>

#include <optional>

// One supplier as the screens see it. Texts are kept as typed.
struct TFornecedor {
    int IdFornecedor = 0;
    int Codigo = 0;
    QString Razao;
    QString Fantasia;
    QString Endereco;
    QString Numero;
    QString Complemento;
    QString Bairro;
    QString Cidade;
    QString Estado;
    QString Cep;
    QString CNPJ;
    QString Inscricao;
    QString Fone1;
    QString Fone2;
    QString Fone3;
    QString Contato;
    QString Email;
    QString Site;
    QString Observacoes;
    int IdGrupoFornecedores = -1;  // -1: no group (stored as null)
    QDate DataCadastramento;       // null date: none
    bool Ativo = true;             // ativo_inativo "A" / "I"
    QString MotivoInatividade;     // only kept while inactive
};

// The kinds of filter of the supplier list ("Filtra por").
enum class TFiltroFornecedores { Codigo, Razao, Fantasia, CNPJ };

class TDmFornecedores : public TdmCadastroLista {
public:
    TDmFornecedores();

    // Every column of fornecedores; shown: CODIGO "Código", RAZAO "Razão Social/Nome",
    // FANTASIA "Nome Fantasia/Apelido", CNPJ "CNPJ/CPF". Rows are written by ID_FORNECEDOR
    // alone, so in a change the last writer wins. Empty and closed until Filtrar runs.
    qm::ClientDataSet CdsFornecedores;
    // "SELECT * FROM fornecedores WHERE codigo = :codigo"; see RetornaFornecedorPorCodigo.
    qm::Query SqlFornecedorCodigo;

    // The supplier with this code, for the screens that name a supplier by its code; nullopt
    // when there is none. Inactive suppliers are returned too (the caller decides).
    std::optional<TFornecedor> RetornaFornecedorPorCodigo(int Codigo);

    // The highest supplier code plus 1 (1 when there is none).
    int NovoCodigo();
    // Whether a supplier other than `IdFornecedor` has the code; code 0 is never taken.
    bool CodigoExiste(int Codigo, int IdFornecedor);

    // Inserts ("Novo", "Novo_Fora"; a new identifier from "ID_FORNECEDOR") or changes
    // ("Alterar": the list row whose key is `Id`) the supplier in the list and applies it; returns
    // its identifier. On failure the list is as before and the error says
    // "Não foi possível aplicar a gravação do fornecedor.".
    int Gravar(int Id, const TFornecedor& Dados, const QString& Operacao);
    // Purchase orders and stock movements that name the supplier; empty when none.
    QString PreExclusao(int Id);
    // Removes the list row whose key is `Id` and applies it; on failure the row is back in the
    // list and the error says "Não foi possível excluir o fornecedor, tente novamente caso o
    // problema persista entre em contato com o suporte técnico.".
    bool Delete(int Id);

    // Re-opens the list: every supplier, or those matching `Filtro` by `Tipo` (code: equal, a
    // text that is not a number finds nothing; legal or trade name: contains; tax number: equal
    // as typed), keeping the sort of `grid`.
    void Filtrar(bool Todos, TFiltroFornecedores Tipo = TFiltroFornecedores::Razao, const QString& Filtro = {},
                 DBGrid* grid = nullptr);
    // The code a code filter reads from `Filtro`; nullopt when it is not a number.
    static std::optional<int> CodigoDoFiltro(const QString& Filtro);

    // The supplier of the list's current row.
    TFornecedor FornecedorAtual() const;

    static const QString kFalhaGravacao;
    static const QString kFalhaExclusao;
};

// The program's single TDmFornecedores.
TDmFornecedores* dmFornecedores();
