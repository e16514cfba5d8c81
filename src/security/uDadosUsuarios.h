#pragma once

// Edit screen of a user ("Inclusão de Novos Usuários", "Alteração de Usuário"). A user is a
// stock-keeper/administrator with a profile, or a requester tied to one requester record. The
// password is never shown: every save asks for it twice and stores it anew. Opened by the list
// screen in "Novo" or "Alterar"; writes through the list.

#include "uDadosCadastro.h"

class TComboBoxQ;
class TEditQ;
class TLabelQ;

class TfDadosUsuarios : public TfDadosCadastro {
    Q_OBJECT

public:
    explicit TfDadosUsuarios(QWidget* parent = nullptr);

    TLabelQ* lbNome;
    TEditQ* edNome;
    TLabelQ* lbLogin;
    TEditQ* edLogin;
    TLabelQ* lbSenha;
    TEditQ* edSenha;
    TLabelQ* lbRSenha;
    TEditQ* edRSenha;
    TLabelQ* lbAtivo;
    TComboBoxQ* cbAtivo;  // "ATIVO", "INATIVO"
    TLabelQ* lbMotivoInatividade;
    TEditQ* edMotivoInatividade;
    TLabelQ* lbTipo;
    TComboBoxQ* cbTipo;  // "ALMOXARIFE/ADMINISTRADOR", "REQUISITANTE"
    TLabelQ* lbPerfis;
    TComboBoxQ* cbPerfis;
    TBitBtnQ* btnNPerfil;
    TLabelQ* lbRequisitante;
    TEditQ* edCodigoRequisitante;
    TEditQ* edNomeRequisitante;
    TBitBtnQ* btnBRequisitante;
    TBitBtnQ* btnNRequisitante;

    void FormShow() override;
    // "Gravar": the checks, the write through the list with its log line, and afterwards the
    // check that an active administrator is left.
    void GravarUsuario();
    void cbTipoChange();
    void cbAtivoChange();
    void edLoginExit();
    void edCodigoRequisitanteExit();
    void btnNPerfilClick();
    // The requesters list in "Busca" for this screen (F5 in the code field).
    void btnBRequisitanteClick();
    // The requester edit screen in "Novo_Fora" (F7 in the code field).
    void btnNRequisitanteClick();

protected:
    void LimparCampos() override;
    void CarregaRegistro() override;
    QWidget* CampoInicial() const override;
    bool ValidaCampos() override;
    int Grava() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool requisitante() const;
    void carregaPerfis();
    void mostraRequisitante(bool sim);

    int idRequisitante_ = 0;  // the requester the code field names; 0 when none
    bool fechando_ = false;
    QWidget* pnRequisitante_ = nullptr;
    QWidget* pnPerfil_ = nullptr;
};

// The program's single TfDadosUsuarios, created on first use.
TfDadosUsuarios* fDadosUsuarios();
