#pragma once

// The report engine: runs a report definition (RelatorioDefinicao.h) on the shared connection
// and hands the laid-out document to the preview.
//
// Producing a report: the query is opened with the definition's parameters; no row shows the
// definition's empty-result message and nothing else (a document that prints without rows goes
// on); otherwise the header band is filled
// (CarregaCabecalhoRelatorio), the pages are laid out and the preview opens modally on the first
// page. A long query shows its progress and can be cancelled.
//
// Everything the engine shows besides message boxes (the preview, file choosers, the print
// dialog, the progress window) goes through one replaceable presentation, so a test can take the
// produced document instead of a window, and answer the file choosers itself.

#include "Database.h"
#include "DocumentoRelatorio.h"
#include "RelatorioDefinicao.h"

#include <QString>

#include <memory>

class QWidget;

namespace qm::relatorios {

// Progress of a long task; the window (if any) closes when the object goes.
class ProgressoRelatorio {
public:
    virtual ~ProgressoRelatorio() = default;
    // `feito` of `total` (0: unknown); false when the user asked to cancel.
    virtual bool avanca(int feito, int total) = 0;
};

class ApresentacaoRelatorios {
public:
    virtual ~ApresentacaoRelatorios() = default;
    // Shows the report (the program: the preview window, modally).
    virtual void mostra(std::shared_ptr<DocumentoRelatorio> documento) = 0;
    // Whether mostra takes a long report as soon as its first page is laid out, its rows still
    // being read (the preview reads the rest while shown); otherwise it gets the report whole.
    virtual bool mostraEnquantoLe() const { return false; }
    // The file the user chose; empty when he gave up. `filtro` as QFileDialog takes it.
    virtual QString arquivoParaAbrir(QWidget* pai, const QString& titulo, const QString& filtro) = 0;
    virtual QString arquivoParaSalvar(QWidget* pai, const QString& titulo, const QString& filtro,
                                      const QString& sugestao) = 0;
    // Asks for the printer and the pages and prints; false when the user gave up.
    virtual bool imprime(QWidget* pai, const DocumentoRelatorio& documento) = 0;
    // Progress window of a long task, titled `texto`.
    virtual std::unique_ptr<ProgressoRelatorio> progresso(QWidget* pai, const QString& texto) = 0;
};

// Puts `apresentacao` in charge (not owned); nullptr restores the program's own (windows).
void setApresentacaoRelatorios(ApresentacaoRelatorios* apresentacao);
ApresentacaoRelatorios& apresentacaoRelatorios();

// The document of the definition with the header band filled from cabecalho_relatorios and the
// current decimal places, its query open and no row read yet: the rows come as the document is
// asked for them (carregaMais, carregaTudo). Throws qm::DbError when the query fails.
std::shared_ptr<DocumentoRelatorio> AbreDocumento(Connection& conexao, const DefinicaoRelatorio& definicao);

// Reads the rows of the definition's query into a laid-out document with the header band filled
// from cabecalho_relatorios and the current decimal places. Null when `progresso` cancelled.
// Throws qm::DbError (the database's message) when the query fails.
std::shared_ptr<DocumentoRelatorio> MontaDocumento(Connection& conexao, const DefinicaoRelatorio& definicao,
                                                   ProgressoRelatorio* progresso = nullptr);

// Produces the report: the document as AbreDocumento makes it, shown in the preview as soon as
// its first page is laid out (the preview reads the rest while shown; a presentation that does
// not take it so gets it whole, and so does the caller). No row:
// the definition's information message and no preview (unless the definition prints without
// rows). A failing query: the error box with the database's message. Returns the document shown, null when none was.
std::shared_ptr<DocumentoRelatorio> ProduzRelatorio(const DefinicaoRelatorio& definicao);

} // namespace qm::relatorios
