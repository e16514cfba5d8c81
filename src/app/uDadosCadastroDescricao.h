#pragma once

// The edit screen of a register that is only a description (supplier groups, product groups,
// applications, user profiles): one upper-case field of up to 30 letters, which may be neither
// empty nor another record's. The register gives its texts and its data module's three
// operations in a TTelaDescricao; the previous description of a change is read from the list row.

#include "uDadosCadastro.h"

#include <functional>

class TEditQ;
class TLabelQ;

struct TTelaDescricao {
    QString rotulo;             // caption of the field: "Descriçao do Grupo de Fornecedores"
    QString descricaoVazia;     // message when the field is empty after trimming
    QString descricaoRepetida;  // message when another record has the description
    QString logInclusao;        // log line of a new record: this text, then the description
    // Log line of a change: logAlteracaoAntes, the old description, logAlteracaoDepois, the new.
    QString logAlteracaoAntes;
    QString logAlteracaoDepois;
    std::function<QString(int id)> retornaDescricao;
    std::function<bool(int id, const QString& descricao)> descricaoExiste;
    std::function<int(int id, const QString& descricao, const QString& operacao)> gravar;
};

class TfDadosCadastroDescricao : public TfDadosCadastro {
    Q_OBJECT

public:
    TfDadosCadastroDescricao(const Configuracao& configuracao, TTelaDescricao textos, QWidget* parent = nullptr);

    TLabelQ* lbDescricao;
    TEditQ* edDescricao;

protected:
    void LimparCampos() override;
    void CarregaRegistro() override;
    QWidget* CampoInicial() const override;
    bool ValidaCampos() override;
    int Grava() override;
    QString TextoLogInclusao() const override;
    QString TextoLogAlteracao() const override;
    QVariantHash ValoresLista() const override;

private:
    TTelaDescricao textos_;
};
