#pragma once

#include <QString>

// Loaders of the environment fields (Ambiente.h) from the single-row settings tables and from
// the per-workstation file Local.ini of the program folder. They run on the shared connection,
// without a screen; database errors reach the caller as qm::DbError.

// configuracoes.mostrarnovasversoes -> AMB_MostrarNovasVersoes (empty without the row).
void GetMostrarNovasVersoes();

// Every settings field, in this order: configuracoes (AMB_MostrarNovasVersoes, AMB_Login),
// casas_decimais (AMB_CasasDecimaisVALOR, AMB_CasasDecimaisQUANTIDADE), configuracoes_requisicoes
// (AMB_REQ_EntregarSoAprovadas, AMB_REQ_RequisitarProdutoZerado), configuracoes_pedidos
// (AMB_PED_ReceberSoAprovados), and the five keys of Local.ini. A table without its row leaves
// its text fields empty; the decimal places then keep their values, since zero places would
// round every cost to whole units. Local.ini missing: created with its defaults ("N", "N",
// "CODIGO", "N", "N"), no message; a key missing from an existing file, or a file that cannot be
// read, gives empty fields.
void CarregaConfiguracoes();

// Local.ini of the program folder: the existing file whatever the case of its name, or the path
// where it is created.
QString arquivoLocalIni();
// One value of Local.ini; section and key are matched without regard to case (the file may have
// been edited by hand). Empty when the file, the section or the key is missing.
QString LeLocalIni(const QString& secao, const QString& chave);
// Writes one value into Local.ini (created when missing), over the key of the same name whatever
// its case. For the settings screens that change a per-workstation preference. A file that
// cannot be written raises std::runtime_error with a message for the user.
void GravaLocalIni(const QString& secao, const QString& chave, const QString& valor);
