#pragma once

// A Firebird server of our own for the multi-workstation test and the benchmark: the installed
// /usr/sbin/firebird, started with a configuration root of its own (the FIREBIRD environment
// variable) in a temporary folder, listening only on 127.0.0.1 on a free port, with a security
// database of its own whose SYSDBA password is set here. Nothing of the machine's own Firebird
// set-up is changed, and a server already running on the default port does not matter.
//
// Stopping sends SIGTERM and, since the server does not always stop on the first signal,
// SIGKILL a few seconds later.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace qm::test {

class ServidorFirebird {
public:
    static constexpr const char* kServidor = "/usr/sbin/firebird";
    static constexpr const char* kIsql = "/usr/bin/isql-fb";
    static constexpr const char* kConfiguracao = "/etc/firebird/3.0";
    static constexpr const char* kIntl = "/usr/lib/x86_64-linux-gnu/firebird/3.0/intl";

    ServidorFirebird() = default;
    ~ServidorFirebird() { para(); }
    ServidorFirebird(const ServidorFirebird&) = delete;
    ServidorFirebird& operator=(const ServidorFirebird&) = delete;

    // Prepares the configuration root and starts the server; false with the reason in `erro`.
    bool inicia(QString* erro)
    {
        auto falha = [&](const QString& motivo) {
            if (erro)
                *erro = motivo;
            para();
            return false;
        };
        for (const char* necessario : {kServidor, kIsql})
            if (!QFileInfo(QString::fromLatin1(necessario)).isExecutable())
                return falha(QStringLiteral("%1 não está instalado").arg(QString::fromLatin1(necessario)));
        if (!raiz_.isValid())
            return falha(QStringLiteral("não foi possível criar a pasta temporária"));
        const QString raiz = raiz_.path();
        porta_ = portaLivre();
        if (porta_ <= 0)
            return falha(QStringLiteral("nenhuma porta livre em 127.0.0.1"));

        // The installed configuration, with the port, the address and the security database
        // moved into this root. The character sets come from a copy of the intl folder: the
        // server does not take the module through a link.
        const QString origem = QString::fromLatin1(kConfiguracao);
        for (const char* arquivo : {"firebird.conf", "databases.conf", "plugins.conf", "fbintl.conf"})
            if (!QFile::copy(origem + '/' + arquivo, raiz + '/' + arquivo))
                return falha(QStringLiteral("não foi possível copiar %1").arg(QString::fromLatin1(arquivo)));
        QDir(raiz).mkpath(QStringLiteral("intl"));
        QDir(raiz).mkpath(QStringLiteral("lock"));
        const QString intl = QString::fromLatin1(kIntl);
        if (!QFile::copy(intl + "/libfbintl.so", raiz + "/intl/libfbintl.so")
            || !QFile::copy(origem + "/fbintl.conf", raiz + "/intl/fbintl.conf"))
            return falha(QStringLiteral("não foi possível copiar o módulo de caracteres"));
        const QString seguranca = raiz + "/security3.fdb";
        if (!acrescenta(raiz + "/firebird.conf",
                        QStringLiteral("\nRemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n")
                            .arg(porta_)
                            .arg(seguranca)))
            return falha(QStringLiteral("não foi possível escrever firebird.conf"));
        {
            QFile bancos(raiz + "/databases.conf");
            if (!bancos.open(QIODevice::ReadOnly))
                return falha(QStringLiteral("não foi possível ler databases.conf"));
            QString texto = QString::fromUtf8(bancos.readAll());
            bancos.close();
            texto.replace(QRegularExpression(QStringLiteral("(?m)^security\\.db\\s*=.*$")),
                          QStringLiteral("security.db = ") + seguranca);
            if (!bancos.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return falha(QStringLiteral("não foi possível escrever databases.conf"));
            bancos.write(texto.toUtf8());
        }

        // A new security database holding only SYSDBA with our password, made embedded under
        // this root so the user lands in it and nowhere else.
        {
            QProcess isql;
            isql.setProcessEnvironment(ambiente());
            isql.setProcessChannelMode(QProcess::MergedChannels);
            isql.start(QString::fromLatin1(kIsql), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")});
            if (!isql.waitForStarted(10000))
                return falha(QStringLiteral("isql-fb não iniciou"));
            isql.write(QStringLiteral("CREATE DATABASE '%1';\nCREATE OR ALTER USER SYSDBA PASSWORD '%2' USING PLUGIN Srp;\n"
                                      "COMMIT;\nEXIT;\n")
                           .arg(seguranca, senha())
                           .toUtf8());
            isql.closeWriteChannel();
            if (!isql.waitForFinished(60000) || isql.exitCode() != 0 || !QFileInfo::exists(seguranca)) {
                isql.kill();
                isql.waitForFinished(3000);
                return falha(QStringLiteral("não foi possível criar o banco de segurança: ") + QString::fromUtf8(isql.readAll()));
            }
        }

        processo_.setProcessEnvironment(ambiente());
        processo_.setProcessChannelMode(QProcess::MergedChannels);
        processo_.setWorkingDirectory(raiz);
        processo_.setChildProcessModifier(morreComOPai);
        processo_.start(QString::fromLatin1(kServidor), {});
        if (!processo_.waitForStarted(10000))
            return falha(QStringLiteral("o servidor não iniciou"));
        const QDeadlineTimer prazo(20000);
        while (!aceitaConexao()) {
            if (processo_.state() != QProcess::Running)
                return falha(QStringLiteral("o servidor terminou ao iniciar: ") + QString::fromUtf8(processo_.readAll()));
            if (prazo.hasExpired())
                return falha(QStringLiteral("o servidor não passou a aceitar conexões em 127.0.0.1:%1").arg(porta_));
            QThread::msleep(50);
        }
        return true;
    }

    void para()
    {
        if (processo_.state() == QProcess::NotRunning)
            return;
        processo_.terminate();
        if (!processo_.waitForFinished(3000)) {
            processo_.kill();
            processo_.waitForFinished(5000);
        }
    }

    // For a child process: killed when the process that started it ends, however it ends, so a
    // crashed test leaves no server or workstation behind.
    static void morreComOPai() { ::prctl(PR_SET_PDEATHSIG, SIGKILL); }

    int porta() const { return porta_; }
    // The server's process, for a test that stops and resumes it (SIGSTOP, SIGCONT).
    qint64 pid() const { return processo_.processId(); }
    static QString senha() { return QStringLiteral("qmteste"); }
    // Writes the Config.INI of a workstation's program folder `pastaPrograma`: the database of
    // the folder `pastaBanco` on this server, with this server's SYSDBA login, as an installation
    // of several workstations has it. False when the file could not be written.
    bool configuraEstacao(const QString& pastaPrograma, const QString& pastaBanco) const
    {
        QSettings ini(pastaPrograma + QStringLiteral("/Config.INI"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("PASTA/PATH"), endereco(pastaBanco));
        ini.setValue(QStringLiteral("BANCO/USUARIO"), QStringLiteral("SYSDBA"));
        ini.setValue(QStringLiteral("BANCO/SENHA"), senha());
        ini.sync();
        return ini.status() == QSettings::NoError;
    }

    // The connection string of a database file on this server.
    QString endereco(const QString& arquivo) const
    {
        return QStringLiteral("127.0.0.1/%1:%2").arg(porta_).arg(arquivo);
    }

private:
    QProcessEnvironment ambiente() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD"), raiz_.path());
        env.insert(QStringLiteral("FIREBIRD_LOCK"), raiz_.path() + "/lock");
        env.remove(QStringLiteral("ISC_USER"));
        env.remove(QStringLiteral("ISC_PASSWORD"));
        return env;
    }

    static bool acrescenta(const QString& caminho, const QString& texto)
    {
        QFile arquivo(caminho);
        if (!arquivo.open(QIODevice::Append))
            return false;
        return arquivo.write(texto.toUtf8()) > 0;
    }

    // A port the system hands out for 127.0.0.1 and releases at once.
    static int portaLivre()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0)
            return -1;
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        endereco.sin_port = 0;
        socklen_t tamanho = sizeof endereco;
        int porta = -1;
        if (::bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) == 0
            && ::getsockname(s, reinterpret_cast<sockaddr*>(&endereco), &tamanho) == 0)
            porta = ntohs(endereco.sin_port);
        ::close(s);
        return porta;
    }

    bool aceitaConexao() const
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0)
            return false;
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        endereco.sin_port = htons(uint16_t(porta_));
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) == 0;
        ::close(s);
        return ok;
    }

    QTemporaryDir raiz_;
    QProcess processo_;
    int porta_ = 0;
};

} // namespace qm::test
