#pragma once

// What the benchmark programs share: printing a figure ("name value unit"), medians, wall and
// CPU time, a transaction around a piece of work, a 1 000-row source for bulk inserts, EAN-13
// codes and a new database to measure on.

#include "DataModuleConexao.h"
#include "Database.h"
#include "DatabaseCreation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace medidas {

inline void imprime(const char* nome, double valor, const char* unidade)
{
    std::printf("%s %.2f %s\n", nome, valor, unidade);
    std::fflush(stdout);
}

// An EAN-13 code: the 12 digits of `corpo` (zeros on the left) and their check digit.
inline QString gtin(qint64 corpo)
{
    const QString d = QString::number(corpo).rightJustified(12, u'0');
    int soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += (d.at(i).unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    return d + QString::number((10 - soma % 10) % 10);
}

// A new database in `pasta`, opened embedded on the program's shared connection with
// synchronous writes off (the figures measure work, not the disk).
inline qm::Connection& abreBancoDeBancada(const QTemporaryDir& pasta)
{
    qm::createDatabase(pasta.path());
    qm::ConnectionParams parametros{pasta.path() + QStringLiteral("/qm.fdb")};
    parametros.forcedWrites = 0;
    qm::Connection& c = dmConexao()->SQLCHA;
    c.open(parametros);
    return c;
}

inline double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline void naTransacao(qm::Connection& c, const std::function<void()>& f)
{
    c.startTransaction();
    try {
        f();
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
}

inline double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline double ms(const std::function<void()>& f)
{
    QElapsedTimer relogio;
    relogio.start();
    f();
    return double(relogio.nsecsElapsed()) / 1e6;
}

// Runs `trabalho` `rodadas` times and prints <nome>_primeira (the first run in the process, what
// a user meets: nothing of it in any cache yet), <nome> (the median) and <nome>_cpu (the process's
// CPU time of the median run, an embedded engine included). `todos`, when given, gets every
// round's time.
inline void medeRodadas(const std::string& nome, int rodadas, const std::function<void()>& trabalho,
                        std::vector<double>* todos = nullptr)
{
    std::vector<double> tempos, cpu;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        const double inicio = cpuMs();
        tempos.push_back(ms(trabalho));
        cpu.push_back(cpuMs() - inicio);
    }
    imprime((nome + "_primeira").c_str(), tempos.front(), "ms");
    imprime(nome.c_str(), mediana(tempos), "ms");
    imprime((nome + "_cpu").c_str(), mediana(cpu), "ms");
    if (todos)
        *todos = tempos;
}

// Runs this benchmark again as a process of its own with `argumentos`, its figures on the same
// output: a figure taken there is what a user meets (nothing of the database read yet, no font
// loaded). The database must be closed here first (an embedded file has one process at a time).
// Throws when the process fails.
inline void emProcessoNovo(const QStringList& argumentos)
{
    QProcess processo;
    processo.setProcessChannelMode(QProcess::ForwardedChannels);
    processo.start(QCoreApplication::applicationFilePath(), argumentos);
    if (!processo.waitForFinished(-1) || processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0)
        throw std::runtime_error("a medida em processo novo falhou");
}

// "WITH RECURSIVE n ..." giving the rows i = 0 .. 999; cross it with itself for more.
inline const QString kMil = QStringLiteral(
    "WITH RECURSIVE n AS (SELECT 0 AS i FROM rdb$database UNION ALL SELECT i + 1 FROM n WHERE i < 999) ");

} // namespace medidas
