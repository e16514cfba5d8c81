/*
 * Calls every subsystem's registration routine in a fixed order: the report definitions before the
 * report screens, and the overview last. main() runs it before the single-instance check and the
 * database connection.
 */
#include "RegistraTelas.h"

#include "Cadastros.h"
#include "Relatorios.h"
#include "TelasManutencao.h"
#include "TelasMovimentacoes.h"
#include "TelasPedidos.h"
#include "TelasRequisicoes.h"
#include "TelasSeguranca.h"
#include "TelasUsuarios.h"
#include "uVisaoGeral.h"

void RegistraTelasDoPrograma()
{
    RegistraTelasSeguranca();
    RegistraTelasUsuarios();
    RegistraTelasCadastros();
    RegistraTelasMovimentacoes();
    RegistraTelasRequisicoes();
    RegistraTelasPedidos();
    RegistraRelatorios();
    RegistraTelasRelatorios();
    RegistraTelasManutencao();
    RegistraTelasVisaoGeral();
}
