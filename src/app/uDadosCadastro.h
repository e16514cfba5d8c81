#pragma once

// The edit screen every register is built on (classes TfDados...): the record's fields, "Gravar"
// and "Fechar", the status text of a successful save and its timer, and the modes set in
// `Operacao` by whoever opens it:
//
//   "Novo", "Nova"            from the list screen: an empty record; after each save the fields
//                             are cleared, the status text shows, the new row is added to the
//                             list and the screen stays open for the next record
//   "Novo_Fora", "Nova_Fora"  from a shortcut button of another screen: as "Novo", but the list
//                             is left alone (and the user log too, unless the register says so)
//   "Alterar"                 the list's current row; after the save a box confirms and the
//                             screen closes
//   "Consultar"               the list's current row, every field read-only, every combo and
//                             button of the fields disabled, "Gravar" hidden, focus on "Fechar"
//
// Saving follows one pattern: validate (a message, the focus back, nothing written); begin a
// transaction on the shared connection; the data module writes; the user-log line; commit; the
// list brought in line in memory. On any failure: roll back and show the register's prefix
// followed by the failure's own text; the screen keeps what was typed.
//
// A register derives from TfDadosCadastro, puts its fields in Campos() and supplies the
// protected functions below; its texts go in the Configuracao.

#include "ClientDataSet.h"

#include "DialogoQ.h"
#include <QString>
#include <QVariantHash>

class QTimer;
class QVBoxLayout;
class TBitBtnQ;
class TLabelQ;

class TfDadosCadastro : public DialogoQ {
    Q_OBJECT

public:
    struct Configuracao {
        QString nome;               // objectName of the screen: "fDadosGruposFornecedores"
        QString captionNovo;        // caption in "Novo", "Novo_Fora", "Nova", "Nova_Fora"
        QString captionAlterar;
        QString captionConsultar;
        QString sucessoNovo;        // status text after a new record
        QString sucessoAlterar;     // box after a change
        QString prefixoErroNovo;    // "Não foi possível cadastrar ..., mensagem:"
        QString prefixoErroAlterar; // "Não foi possível alterar ..., mensagem:"
        int intervaloStatus = 2500; // how long the status text stays, in milliseconds
        bool logFora = false;       // whether records created from other screens are logged
        bool falhaComoAviso = false;  // a failed save in a warning box (else an information box)
        qm::ClientDataSet* lista = nullptr;  // the list screen's list, whose current row is edited
        QString campoChave;         // its key field
    };

    explicit TfDadosCadastro(const Configuracao& configuracao, QWidget* parent = nullptr);
    ~TfDadosCadastro() override;

    // The mode, set before the screen is shown.
    QString Operacao;
    // The record being edited; -1 while there is none.
    int Id = -1;

    TLabelQ* lbStatus;
    QTimer* Timer1;
    TBitBtnQ* btnGravar;
    TBitBtnQ* btnFechar;

    bool ModoInclusao() const;  // "Novo", "Novo_Fora", "Nova", "Nova_Fora"
    bool ModoFora() const;      // "Novo_Fora", "Nova_Fora"
    bool ModoAlterar() const { return Operacao == QLatin1String("Alterar"); }
    bool ModoConsultar() const { return Operacao == QLatin1String("Consultar"); }

    void FormShow() override;
    void btnGravarClick();
    void btnFecharClick();
    void Timer1Timer();

    // Every field of Campos() read-only (edits, memos) or disabled (combos, check boxes, lists,
    // buttons), or back as they were; what was read-only or disabled before stays so.
    void CamposEmReadOnly(bool somenteLeitura = true);

    // Shows `texto` in the status text and (re)starts Timer1, which clears it.
    void MostraStatus(const QString& texto);

protected:
    // A failed save, in the box the register asks for.
    void MostraFalha(const QString& texto) const;
    const Configuracao& Cfg() const { return cfg_; }
    // The area of the fields. AdicionaCampo puts a caption and its field one under the other.
    QWidget* Campos() const { return campos_; }
    void AdicionaCampo(TLabelQ* rotulo, QWidget* campo);

    // The key of the list's current row; 0 when the list is closed or empty.
    int IdDaLista() const;

    // ---- what a register supplies -------------------------------------------------------------
    // Empties every field.
    virtual void LimparCampos() = 0;
    // Inclusion modes, after the fields were emptied: proposals such as the next code.
    virtual void IniciaInclusao() {}
    // "Alterar" and "Consultar": fills the fields of the record `Id`.
    virtual void CarregaRegistro() = 0;
    // Where the focus goes when the screen opens and after a save.
    virtual QWidget* CampoInicial() const = 0;
    // Where it goes after a new record was saved, for the next one: the first field the next
    // record needs typed (a screen that opens on a choice kept for the next record, a place or a
    // group, goes to the field after it).
    virtual QWidget* CampoAposInclusao() const { return CampoInicial(); }
    // Checks what was typed before anything is written: shows the message, puts the focus back
    // and answers false to stop.
    virtual bool ValidaCampos() = 0;
    // The writes of the save, inside the transaction; returns the record's identifier.
    virtual int Grava() = 0;
    // The user-log lines of a new record and of a change (called before the list is touched, so
    // the list row still holds the old values); an empty text writes no line.
    virtual QString TextoLogInclusao() const { return {}; }
    virtual QString TextoLogAlteracao() const { return {}; }
    // The list's fields and their new values, copied into the list row after the save.
    virtual QVariantHash ValoresLista() const { return {}; }
    // Brings the list in line after a save in "Novo"/"Nova" or "Alterar" without reading the
    // database again: a new row with the key and ValoresLista(), or the current row changed;
    // the change log merged, so nothing of it is sent again.
    virtual void AtualizaLista(int id);
    // After the commit: the list updated, the fields cleared, then the status text (inclusion)
    // or the box and the end of the screen ("Alterar").
    virtual void AposGravar(int id);


private:
    Configuracao cfg_;
    QWidget* campos_;
    QVBoxLayout* layoutCampos_;
};

// What a shortcut button beside a lookup field of another screen does: checks the register's
// "Novo" permission (the refusal shows its own message; an empty one is not asked), opens `tela` modally in `modo`
// ("Novo_Fora", or "Nova_Fora" for applications) and answers whether it was opened, so the
// caller knows to reload its lookup list.
bool AbreInclusaoFora(TfDadosCadastro* tela, const QString& permissaoNovo,
                      const QString& modo = QStringLiteral("Novo_Fora"));
