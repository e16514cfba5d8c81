#pragma once

// A report presentation for the benchmarks: opens the preview as the program does and stops the
// clock once its first page is on screen; with esperaTudo, keeps it open until it has read every
// row of the report, and stops a second clock then.

#include "MotorRelatorio.h"
#include "ProdutosDeBancada.h"
#include "uPreviewRelatorio.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <ctime>

class PreviewCronometrado : public qm::relatorios::ApresentacaoRelatorios {
public:
    QElapsedTimer relogio;  // started by the caller when the report starts
    double primeiraPagina = 0;  // ms
    double cpuPrimeiraPagina = 0;  // the process's processor time then, ms
    double picoPrimeiraPagina = 0;  // the process's peak resident memory then, MB
    bool esperaTudo = false;
    double tudo = 0;  // ms, with esperaTudo
    double cpuTudo = 0;
    int paginas = 0;  // the pages of the whole report, with esperaTudo

    static double cpu()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }

    void mostra(std::shared_ptr<qm::relatorios::DocumentoRelatorio> documento) override
    {
        qm::relatorios::TfPreviewRelatorio preview(documento);
        preview.show();
        QCoreApplication::processEvents();
        primeiraPagina = double(relogio.nsecsElapsed()) / 1e6;
        cpuPrimeiraPagina = cpu();
        picoPrimeiraPagina = bancada::memoriaMb("VmHWM");
        if (esperaTudo) {
            while (documento->carregando())
                QCoreApplication::processEvents();
            tudo = double(relogio.nsecsElapsed()) / 1e6;
            cpuTudo = cpu();
            paginas = documento->paginas();
        }
        preview.hide();
    }
    bool mostraEnquantoLe() const override { return true; }
    QString arquivoParaAbrir(QWidget*, const QString&, const QString&) override { return {}; }
    QString arquivoParaSalvar(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    bool imprime(QWidget*, const qm::relatorios::DocumentoRelatorio&) override { return false; }
    std::unique_ptr<qm::relatorios::ProgressoRelatorio> progresso(QWidget*, const QString&) override { return nullptr; }
};
