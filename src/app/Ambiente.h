#pragma once

#include <QString>

// The environment fields every screen and data module reads: who is logged in, whether login is
// required, the decimal places, and the workflow and screen preferences. The main window fills
// them at start; the login and the settings screens write them again. They live here, apart from
// the window, so data modules and the movement engine can read them without a screen.
struct Ambiente {
    QString Versao = QStringLiteral("5.3.0-26102016");
    int AMB_IdUsuario = 0;
    int AMB_IdPerfilUsuario = 0;
    QString TipoUsuario;
    int IdRequisitante = 0;
    QString AMB_Login;
    QString AMB_MostrarNovasVersoes;
    int AMB_CasasDecimaisVALOR = 2;
    int AMB_CasasDecimaisQUANTIDADE = 2;
    QString AMB_REQ_EntregarSoAprovadas;
    QString AMB_REQ_RequisitarProdutoZerado;
    QString AMB_PED_ReceberSoAprovados;
    QString AMB_REQ_FocoCodBar;
    QString AMB_REQ_GravarItemCodBar;
    QString AMB_PED_FocoCodBar;
    QString AMB_PED_GravarItemCodBar;
    QString AMB_MOVESTOQUE_CODIGOCODBAR;
};

// The program's environment fields (one per run).
Ambiente& ambiente();
