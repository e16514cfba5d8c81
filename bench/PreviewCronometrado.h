#pragma once

// A report presentation for the benchmarks: opens the preview as the program does and stops the
// clock once its first page is on screen.

#include "MotorRelatorio.h"
#include "uPreviewRelatorio.h"

#include <QCoreApplication>
#include <QElapsedTimer>

class PreviewCronometrado : public qm::relatorios::ApresentacaoRelatorios {
public:
    QElapsedTimer relogio;  // started by the caller when the report starts
    double primeiraPagina = 0;  // ms

    void mostra(std::shared_ptr<qm::relatorios::DocumentoRelatorio> documento) override
    {
        qm::relatorios::TfPreviewRelatorio preview(std::move(documento));
        preview.show();
        QCoreApplication::processEvents();
        primeiraPagina = double(relogio.nsecsElapsed()) / 1e6;
        preview.hide();
    }
    QString arquivoParaAbrir(QWidget*, const QString&, const QString&) override { return {}; }
    QString arquivoParaSalvar(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    bool imprime(QWidget*, const qm::relatorios::DocumentoRelatorio&) override { return false; }
    std::unique_ptr<qm::relatorios::ProgressoRelatorio> progresso(QWidget*, const QString&) override { return nullptr; }
};
