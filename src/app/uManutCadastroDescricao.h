#pragma once

// The list screen of a register built on TdmCadastroDescricao (supplier groups, product groups,
// applications): loading, the links check and the deletion go to the data module, "Novo",
// "Alterar" and "Consultar" to the register's edit screen, and the deletion's log line is the
// register's text followed by the description.

#include "uManutCadastro.h"

#include <functional>

class TdmCadastroDescricao;

class TfManutCadastroDescricao : public TfManutCadastro {
    Q_OBJECT

public:
    TfManutCadastroDescricao(const Configuracao& configuracao, TdmCadastroDescricao* dados,
                             std::function<TfDadosCadastro*()> telaDados, QString logExclusao,
                             QWidget* parent = nullptr);

protected:
    void Filtrar(bool Todos) override;
    TfDadosCadastro* TelaDados() override;
    QString PreExclusao(int id) override;
    QString TextoLogExclusao() const override;
    void Exclui(int id) override;

private:
    TdmCadastroDescricao* dados_;
    std::function<TfDadosCadastro*()> telaDados_;
    QString logExclusao_;
};
