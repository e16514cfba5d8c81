#pragma once

// The report header kept in the single row of cabecalho_relatorios: five text lines or a picture
// (JPEG bytes) with its size in millimetres. Every report's header band is filled from it by
// CarregaCabecalhoRelatorio; the header screen (uCabecalhoRelatorios.h) edits it.

#include "ClientDataSet.h"
#include "DocumentoRelatorio.h"

#include <QByteArray>
#include <QString>

#include <array>

class TdmCabecalho {
public:
    TdmCabecalho() = default;
    TdmCabecalho(const TdmCabecalho&) = delete;
    TdmCabecalho& operator=(const TdmCabecalho&) = delete;

    // "SELECT * FROM cabecalho_relatorios", the row written back with all its old values in the
    // WHERE (the table has no key).
    qm::ClientDataSet CdsCabecalho;

    // Re-opens CdsCabecalho on the shared connection. Throws qm::DbError.
    void AbreCabecalho();
    // Applies the changes of CdsCabecalho; the number of statements that failed (0: success).
    int AplicaCabecalho();
};

// The program's single TdmCabecalho.
TdmCabecalho* dmCabecalho();

// The header band of a report from what the row holds: "I" shows the picture at `largura` ×
// `altura` mm in a band 5 mm taller than it, hiding the texts (a picture that cannot be decoded
// leaves the space empty); anything else shows the texts in a band as tall as the last filled
// line asks: 30 mm with texto5, 25 with texto4, 20, 15, 10 mm with texto1 only, 0 with none.
qm::relatorios::CabecalhoRelatorio MontaCabecalhoRelatorio(const QString& textoImagem, const QByteArray& imagem,
                                                           const std::array<QString, 5>& textos, double largura,
                                                           double altura);

// Fills the header band of `relatorio` from the current row of cabecalho_relatorios (read anew).
// Throws qm::DbError.
void CarregaCabecalhoRelatorio(qm::relatorios::DocumentoRelatorio& relatorio);
