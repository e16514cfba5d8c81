#include "GuardaEventos.h"

#include "DataModuleConexao.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"

void MostraExcecaoEscapada(std::exception_ptr excecao)
{
    QString texto = QStringLiteral("erro desconhecido");
    try {
        std::rethrow_exception(excecao);
    } catch (const std::exception& e) {
        texto = qm::cadastros::MensagemDe(e);
    } catch (...) {
    }
    // Half-done work must not stay pending and be committed by the next save.
    qm::Connection& conexao = dmConexao()->SQLCHA;
    try {
        if (conexao.inTransaction())
            conexao.rollback();
    } catch (...) {
    }
    MensagemErro(QStringLiteral("Não foi possível concluir a operação, mensagem: ") + texto);
}
