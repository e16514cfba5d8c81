#pragma once

// What the report tests share: a fresh database, the message boxes recorded, and a presentation
// that keeps every report the engine would have shown, answers the file choosers from a queue,
// and turns a report into the text of its PDF (pdftotext -layout).

#include "DocumentoRelatorio.h"
#include "ExportaRelatorio.h"
#include "MotorRelatorio.h"
#include "TelaTeste.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QQueue>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace qm::test {

class ApresentacaoGravada : public relatorios::ApresentacaoRelatorios {
public:
    ApresentacaoGravada() { relatorios::setApresentacaoRelatorios(this); }
    ~ApresentacaoGravada() override { relatorios::setApresentacaoRelatorios(nullptr); }

    void mostra(std::shared_ptr<relatorios::DocumentoRelatorio> documento) override
    {
        if (aoMostrar)
            aoMostrar(*documento);
        mostrados.push_back(documento);
    }
    QString arquivoParaAbrir(QWidget*, const QString&, const QString& filtro) override
    {
        filtros << filtro;
        return arquivos.isEmpty() ? QString() : arquivos.dequeue();
    }
    QString arquivoParaSalvar(QWidget*, const QString&, const QString& filtro, const QString& sugestao) override
    {
        filtros << filtro;
        sugestoes << sugestao;
        return arquivos.isEmpty() ? QString() : arquivos.dequeue();
    }
    bool imprime(QWidget*, const relatorios::DocumentoRelatorio&) override
    {
        ++impressoes;
        return true;
    }
    std::unique_ptr<relatorios::ProgressoRelatorio> progresso(QWidget*, const QString&) override
    {
        return std::make_unique<Progresso>(cancelarApos);
    }

    std::vector<std::shared_ptr<relatorios::DocumentoRelatorio>> mostrados;
    QQueue<QString> arquivos;  // answers of the file choosers, in order
    QStringList filtros;
    QStringList sugestoes;  // what the save choosers proposed
    int impressoes = 0;
    int cancelarApos = -1;  // the progress answers "cancel" once this many rows were read
    // Looks at the document as it is when shown.
    std::function<void(relatorios::DocumentoRelatorio&)> aoMostrar;
    // Takes a long report before its last row is read, as the preview does.
    bool enquantoLe = false;
    bool mostraEnquantoLe() const override { return enquantoLe; }

private:
    class Progresso : public relatorios::ProgressoRelatorio {
    public:
        explicit Progresso(int limite) : limite_(limite) {}
        bool avanca(int feito, int) override { return limite_ < 0 || feito < limite_; }

    private:
        int limite_;
    };
};

// The text of the report's pages as pdftotext -layout reads its PDF; pages end with a form feed.
inline QString TextoPdf(const relatorios::DocumentoRelatorio& documento)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("relatorio.pdf"));
    if (!relatorios::ExportaPdf(documento, pdf)) {
        ADD_FAILURE() << "PDF not written";
        return {};
    }
    QProcess p;
    p.start(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Blanks squeezed, so texts laid out in columns compare as one blank between words.
inline QString Simplifica(const QString& texto)
{
    QStringList linhas;
    for (const QString& l : texto.split(QLatin1Char('\n')))
        linhas << l.simplified();
    return linhas.join(QLatin1Char('\n'));
}

// Whether `partes` appear in `texto` in this order.
inline ::testing::AssertionResult NaOrdem(const QString& texto, const QStringList& partes)
{
    qsizetype de = 0;
    for (const QString& p : partes) {
        const qsizetype i = texto.indexOf(p, de);
        if (i < 0)
            return ::testing::AssertionFailure() << "\"" << p.toStdString() << "\" missing (in order) from:\n"
                                                 << texto.toStdString();
        de = i + p.size();
    }
    return ::testing::AssertionSuccess();
}

// A screen test (TelaTeste.h: fresh database, recorded boxes, every permission, the user log)
// with the reports' presentation recorded too.
class RelatoriosTeste : public TelaTeste {
protected:
    ApresentacaoGravada apresentacao;

    void executa(const QString& sql, const QVariantHash& params = {}) { db.connection().execute(sql, params); }
};

} // namespace qm::test
