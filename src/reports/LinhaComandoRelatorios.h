#pragma once

// The reports without a screen (qm-relatorio): the command's arguments read into a report key and
// the choices its parameter dialog would have made. One table says which options each dialog of
// the catalogue stands for (TfTelaDatasEstoque: --estoque, --de, --ate) and one how each option
// fills the choices, so every key the catalogue lists runs from the command as soon as a report
// family registers it.
//
//   qm-relatorio --lista
//   qm-relatorio --pedido CODIGO (--pdf | --csv | --xlsx) ARQUIVO [PASTA]
//   qm-relatorio --requisicao CODIGO [--sem-valor] (--pdf | --csv | --xlsx) ARQUIVO [PASTA]
//   qm-relatorio CHAVE [--de dd/mm/aaaa] [--ate dd/mm/aaaa] [--estoque CODIGO] ... (--pdf | --csv | --xlsx) ARQUIVO [PASTA]

#include "Relatorios.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace qm::relatorios {

// The kinds of file the command writes, by their options.
enum class FormatoArquivo { Pdf, Csv, Xlsx };

// What the command was asked.
struct PedidoLinhaComando {
    bool lista = false;             // --lista: the keys, their titles and options; nothing else
    QString chave;                  // a catalogue key; empty with --pedido or --requisicao
    QString pedido;                 // --pedido CODIGO
    QString requisicao;             // --requisicao CODIGO
    bool semValor = false;          // --sem-valor
    bool inativos = false;          // --inativos: product lists with the inactive products
    QHash<QString, QString> opcoes; // the other options and their values ("--de" -> "01/02/2024")
    QString arquivo;                // the file of --pdf, --csv or --xlsx
    FormatoArquivo formato = FormatoArquivo::Pdf;
    QString pasta;                  // the program folder; empty: the command's own
};

// A wrong use of the command (exit status 2): what is wrong, in Portuguese.
struct UsoIncorreto {
    QString mensagem;
};

// The usage text.
QString UsoQmRelatorio();

// Every report the command can write, a line each: the key, its title in the menu and the
// options it takes ("MovEstoqueUmEstoqueI\tMovimentações de um Estoque por Datas I\t--estoque
// CODIGO [--de dd/mm/aaaa] [--ate dd/mm/aaaa]"), in the menu's order; keys no family registered
// are left out.
QStringList ListaRelatorios(const CatalogoRelatorios& catalogo);

// Reads the arguments (without the program's name). Throws UsoIncorreto.
PedidoLinhaComando LeArgumentos(const QStringList& argumentos);

// The report to run: its key and choices, or the refusal its dialog would have shown (an unknown
// code, a cancelled order). Looks codes up on the program's connection. Throws UsoIncorreto for a
// key the catalogue does not list, an option its dialog does not have or a missing one, and
// qm::DbError when a lookup fails.
struct ExecucaoRelatorio {
    QString chave;
    EscolhasRelatorio escolhas;
    QString recusa;  // empty: run it
};
ExecucaoRelatorio ResolvePedido(const PedidoLinhaComando& pedido, const QDate& hoje);

} // namespace qm::relatorios
