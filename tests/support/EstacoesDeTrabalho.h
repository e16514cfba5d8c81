#pragma once

// Several workstations as processes of their own, for the multi-workstation tests: the test
// executable starts itself again, once per workstation, running only the worker test
// "EstacaoDeTrabalho.Executa" on the database the server holds. The worker learns its database,
// password and random seed from the environment; it ends by printing "QM_RESULTADO" followed by
// its counts, and may print one more line of details.

#include "ServidorFirebird.h"

#include "Database.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <cstdio>
#include <memory>
#include <vector>

namespace qm::test::estacoes {

inline const char* const kVariavelBanco = "QM_ESTACAO_BANCO";
inline const char* const kVariavelSenha = "QM_ESTACAO_SENHA";
inline const char* const kVariavelSemente = "QM_ESTACAO_SEMENTE";

// In a workstation: opens `c` on the database it was given.
inline void abre(qm::Connection& c)
{
    c.open({qEnvironmentVariable(kVariavelBanco), QStringLiteral("SYSDBA"), qEnvironmentVariable(kVariavelSenha)});
}

// In a workstation: its random seed.
inline unsigned semente()
{
    return unsigned(qEnvironmentVariableIntValue(kVariavelSemente));
}

// Registers the worker test `Trabalho` only in a process started as a workstation; call it from a
// namespace-scope initializer of the test file.
template <typename Trabalho>
bool registra(const char* arquivo, int linha)
{
    if (qEnvironmentVariableIsEmpty(kVariavelBanco))
        return false;
    ::testing::RegisterTest("EstacaoDeTrabalho", "Executa", nullptr, nullptr, arquivo, linha,
                            []() -> ::testing::Test* { return new Trabalho; });
    return true;
}

// Starts `quantas` workstations on the server's database `arquivo` (seeds sementeBase + i), waits
// for each (one still running after `esperaMs` is killed), and checks that each ended normally,
// passed its own checks and printed its result line. Returns each workstation's counts, in order;
// prints them with the line of details that follows.
inline std::vector<std::vector<int>> executa(const ServidorFirebird& servidor, const QString& arquivo, int quantas,
                                             int sementeBase, int esperaMs)
{
    std::vector<std::unique_ptr<QProcess>> processos;
    for (int i = 0; i < quantas; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kVariavelBanco), servidor.endereco(arquivo));
        env.insert(QString::fromLatin1(kVariavelSenha), servidor.senha());
        env.insert(QString::fromLatin1(kVariavelSemente), QString::number(sementeBase + i));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->setChildProcessModifier(ServidorFirebird::morreComOPai);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EstacaoDeTrabalho.Executa")});
        processos.push_back(std::move(p));
    }
    const QRegularExpression resultado(QStringLiteral("QM_RESULTADO((?: \\d+)+)"));
    std::vector<std::vector<int>> contagens;
    for (int i = 0; i < quantas; ++i) {
        QProcess& p = *processos[size_t(i)];
        if (!p.waitForFinished(esperaMs)) {
            p.kill();
            p.waitForFinished(5000);
        }
        const QString saida = QString::fromUtf8(p.readAll());
        SCOPED_TRACE(QStringLiteral("estação %1:\n%2").arg(i).arg(saida).toStdString());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        const auto m = resultado.match(saida);
        std::vector<int> numeros;
        if (m.hasMatch())
            for (const QString& n : m.captured(1).split(u' ', Qt::SkipEmptyParts))
                numeros.push_back(n.toInt());
        else
            ADD_FAILURE() << "a estação não deu o seu resultado";
        std::printf("estação %d:%s\n%s\n", i, qPrintable(m.captured(1)),
                    qPrintable(saida.section(QStringLiteral("QM_RESULTADO"), 1).section(QLatin1Char('\n'), 1, 1)));
        contagens.push_back(numeros);
    }
    return contagens;
}

} // namespace qm::test::estacoes
