#pragma once

// Reading a supplier's electronic invoice (NF-e) from its XML file: the layouts 2.00, 3.10 and
// 4.00 of the national tax authority, namespace http://www.portalfiscal.inf.br/nfe, whether the
// file is the distribution file (root nfeProc, holding NFe and its authorisation protNFe) or the
// bare signed invoice (root NFe). Only elements of that namespace count, matched by their local
// name; anything else (the XML signature, extensions) is passed over.
//
// Nothing here touches the database or a screen: the import (ImportacaoNFe.h) and the qm-nfe
// command read the same way.
//
// The file is never trusted. An NF-e has no DOCTYPE, so a file with one is refused before any
// entity could expand or name another file; a file above kTamanhoMaximoNFe is refused unread;
// the text is decoded by the encoding its declaration names, and a file not in that encoding (or
// naming one the system does not know) is refused naming it; a malformed file, a file whose root
// or namespace is not an NF-e's, more than the 990 items the layout allows, a text read longer
// than the layout allows it, an item with an impossible number and an invoice without items are
// refused. The file is read as a stream and only the texts read are kept, so memory stays within
// a few times the file's size whatever it holds. Every refusal is a qm::DbError carrying the
// Portuguese text to show, which quotes at most a short piece of the file.

#include "Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <vector>

// An NF-e takes at most a few MB (990 items of a few hundred bytes each, plus the signature).
constexpr qint64 kTamanhoMaximoNFe = 10 * 1024 * 1024;

// The issuer (emit): a company (CNPJ) or a person (CPF). Texts as the file has them.
struct TEmitenteNFe {
    QString CNPJ;  // digits only; empty when the issuer is a person
    QString CPF;   // digits only; empty when the issuer is a company
    QString Razao;     // xNome
    QString Fantasia;  // xFant
    QString Endereco;  // enderEmit/xLgr
    QString Numero;    // enderEmit/nro
    QString Bairro;    // enderEmit/xBairro
    QString Cidade;    // enderEmit/xMun
    QString Estado;    // enderEmit/UF
    QString Cep;       // enderEmit/CEP
    QString Fone;      // enderEmit/fone
    QString Inscricao; // IE

    // The CNPJ, else the CPF (digits).
    QString Documento() const { return CNPJ.isEmpty() ? CPF : CNPJ; }
    // As the supplier register writes it: "12.345.678/0001-95" or "123.456.789-09"; the digits as
    // they are when they are not 14 (CNPJ) or 11 (CPF).
    QString DocumentoFormatado() const;
};

// One item (det) of the invoice.
struct TItemNFe {
    int NumeroItem = 0;        // the nItem attribute
    QString CodigoProduto;     // prod/cProd, the supplier's own code
    QString CEAN;              // prod/cEAN as the file has it
    QString CodigoBarras;      // CEAN when it is a valid GTIN (8, 12, 13 or 14 digits), else empty
    QString Descricao;         // prod/xProd
    QString Unidade;           // prod/uCom
    qm::Decimal Quantidade;    // prod/qCom, above 0
    qm::Decimal ValorUnitario; // prod/vUnCom, rounded half-even to 4 places
    qm::Decimal Frete;         // prod/vFrete, 0 when absent
    qm::Decimal Desconto;      // prod/vDesc, 0 when absent

    // The unit value the order gets: vUnCom plus the item's freight less its discount, both
    // spread over the quantity (2 units at 10,00 with freight 3,00 and discount 1,00: 11,00).
    qm::Decimal ValorPedido() const;
};

struct TNFe {
    QString Versao;  // the layout: the versao attribute of infNFe ("2.00", "3.10", "4.00")
    QString Numero;  // ide/nNF
    QDate Emissao;   // the date of ide/dhEmi (as written, whatever its time zone), else ide/dEmi; null when neither
    TEmitenteNFe Emitente;
    std::vector<TItemNFe> Itens;  // every det, in the file's order
};

// Reads the file. Throws qm::DbError with the reason when it cannot be read or is refused.
TNFe LeArquivoNFe(const QString& arquivo);
// Reads an NF-e held in memory (at most kTamanhoMaximoNFe bytes).
TNFe LeNFe(const QByteArray& conteudo);

// The prefix of every failure of reading an NF-e where nothing is imported (qm-nfe mostra); the
// import's failures, reading included, begin with kFalhaImportacaoNFe.
extern const QString kFalhaLeituraNFe;

// Whether `codigo` is a GTIN (GTIN-8, GTIN-12, GTIN-13 or GTIN-14) with a right check digit.
bool GtinValido(const QString& codigo);
