#pragma once

// Edit screen of a register whose own field is a name (places, stocks, departments): one
// upper-case field "edNome" of up to 30 letters under its caption, the checks that put the focus
// back on it, and the log line of a change, which reads the previous name from the list row.
// Each register keeps its own texts, its data module calls and any further fields.

#include "uDadosCadastro.h"

class TEditQ;
class TLabelQ;

class TfDadosCadastroNome : public TfDadosCadastro {
    Q_OBJECT

public:
    explicit TfDadosCadastroNome(const Configuracao& configuracao, QWidget* parent = nullptr);

    TLabelQ* lbNome = nullptr;
    TEditQ* edNome = nullptr;

protected:
    // Builds the caption and the field. Each register calls it from its constructor, after any
    // field that goes above the name.
    void CriaCampoNome(const QString& rotulo);
    void LimparCampos() override;
    QWidget* CampoInicial() const override;
    // False, with the message and the focus on the name, when the name is empty after trimming.
    bool NomePreenchido(const QString& mensagemVazio);
    // False, with the message and the focus on the name, when another record has it.
    bool NomeUnico(bool existe, const QString& mensagemRepetido);
    // Log line of a change (antes, the old name, depois, the new one) or of a new record
    // (inclusao, complete); a record typed from another screen is not logged.
    void GeraLogNome(const QString& antes, const QString& depois, const QString& inclusao) const;
};
