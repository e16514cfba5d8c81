#include "Backup.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QThread>

#include <filesystem>
#include <system_error>

#include <exception>

namespace qm::manutencao {

namespace {

// The database name `banco` gives for another file of the same folder on the same machine.
QString aoLado(const QString& database, const QString& arquivo)
{
    const EnderecoServico endereco = enderecoServico(database);
    const QString prefixo = database.left(database.size() - endereco.banco.size());
    const QFileInfo atual(endereco.banco);
    return prefixo + atual.dir().filePath(arquivo);
}

QString carimbo() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")); }

// A restored database must be one of this system: the `versao` row another program's database
// does not have.
void VerificaBancoRestaurado(const ConnectionParams& banco)
{
    Connection novo;
    novo.open(banco);
    QString versao;
    try {
        Query q(novo, QStringLiteral("SELECT versao FROM versao"));
        if (q.first())
            versao = q.value(0).toString().trimmed();
    } catch (const DbError&) {
        versao.clear();
    }
    novo.close();
    if (versao.isEmpty())
        throw DbError(QStringLiteral("O arquivo escolhido não é um backup do banco de dados deste sistema."));
}

void RecusaComOutrasConexoes(Connection& conexao)
{
    const int outras = OutrasConexoes(conexao);
    if (outras > 0)
        throw DbError(QStringLiteral("Não é possível restaurar o backup com outras estações conectadas ao banco de "
                                     "dados (%1 %2). Feche o sistema nas outras estações e tente novamente.")
                          .arg(outras)
                          .arg(outras == 1 ? QStringLiteral("conexão") : QStringLiteral("conexões")));
}

} // namespace

QString NomeArquivoBackup(const QDateTime& quando)
{
    return QStringLiteral("backup_quelmar_almoxarifado_") + quando.toString(QStringLiteral("yyyyMMdd_hhmmss"))
        + QStringLiteral(".gbk");
}

void ExecutaSemCongelar(const std::function<void()>& tarefa)
{
    std::exception_ptr erro;
    QEventLoop laco;
    QThread* linha = QThread::create([&] {
        try {
            tarefa();
        } catch (...) {
            erro = std::current_exception();
        }
    });
    QObject::connect(linha, &QThread::finished, &laco, &QEventLoop::quit);
    linha->start();
    laco.exec(QEventLoop::ExcludeUserInputEvents);
    linha->wait();
    delete linha;
    if (erro)
        std::rethrow_exception(erro);
}

void FazBackup(const ConnectionParams& banco, const QString& destino, const ProgressoServico& progresso)
{
    if (servicoNestaMaquina(banco)) {
        // The engine writes the file itself, under a temporary name beside the chosen one that
        // takes its place only when the backup is whole (as QSaveFile does for the stream).
        QTemporaryFile parcial(QFileInfo(destino).absoluteDir().filePath(QStringLiteral("backup_parcial_XXXXXX.gbk")));
        if (!parcial.open())
            throw DbError(QStringLiteral("Não foi possível criar o arquivo de backup: ") + parcial.errorString());
        parcial.close();
        backupParaArquivo(banco, parcial.fileName(), progresso);
        if (QFileInfo(parcial.fileName()).size() == 0)
            throw DbError(QStringLiteral("O servidor não devolveu nenhum dado do backup."));
        std::error_code erro;
        std::filesystem::rename(QFile::encodeName(parcial.fileName()).toStdString(),
                                QFile::encodeName(destino).toStdString(), erro);
        if (erro)
            throw DbError(QStringLiteral("Não foi possível gravar o arquivo de backup: ")
                          + QString::fromLocal8Bit(erro.message().c_str()));
        parcial.setAutoRemove(false);
        return;
    }

    QSaveFile arquivo(destino);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw DbError(QStringLiteral("Não foi possível criar o arquivo de backup: ") + arquivo.errorString());
    try {
        backupPorServico(banco, arquivo, progresso);
    } catch (...) {
        arquivo.cancelWriting();
        throw;
    }
    if (arquivo.size() == 0) {
        arquivo.cancelWriting();
        throw DbError(QStringLiteral("O servidor não devolveu nenhum dado do backup."));
    }
    if (!arquivo.commit())
        throw DbError(QStringLiteral("Não foi possível gravar o arquivo de backup: ") + arquivo.errorString());
}

int OutrasConexoes(Connection& conexao)
{
    Query q(conexao, QStringLiteral("SELECT COUNT(*) FROM mon$attachments "
                                    "WHERE mon$attachment_id <> CURRENT_CONNECTION AND mon$system_flag = 0"));
    q.first();
    return q.value(0).toInt();
}

QString CaminhoLocalBanco(const ConnectionParams& banco) { return enderecoServico(banco.database).banco; }

QString RestauraBackup(Connection& conexao, const QString& arquivo, const ProgressoServico& progresso)
{
    const ConnectionParams atual = conexao.params();
    const QString caminhoAtual = CaminhoLocalBanco(atual);
    if (!QFileInfo::exists(caminhoAtual))
        throw DbError(QStringLiteral("O backup deve ser restaurado na máquina servidora: o banco de dados %1 não está "
                                     "nesta máquina.")
                          .arg(caminhoAtual));
    RecusaComOutrasConexoes(conexao);

    QFile origem(arquivo);
    if (!origem.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Não foi possível abrir o arquivo de backup: ") + origem.errorString());

    const QString marca = carimbo();
    ConnectionParams novo = atual;
    novo.database = aoLado(atual.database, QStringLiteral("qm_restauracao_%1.fdb").arg(marca));
    const QString caminhoNovo = CaminhoLocalBanco(novo);
    const QString caminhoAnterior = QFileInfo(caminhoAtual).dir().filePath(QStringLiteral("qm_anterior_%1.fdb").arg(marca));
    try {
        restauraPorServico(novo, origem, progresso);
        VerificaBancoRestaurado(novo);
        // The check is made again at the last moment: a workstation may have come in meanwhile.
        RecusaComOutrasConexoes(conexao);
    } catch (...) {
        QFile::remove(caminhoNovo);
        throw;
    }

    conexao.close();
    const auto volta = [&](const QString& motivo) {
        if (!QFileInfo::exists(caminhoAtual))
            QFile::rename(caminhoAnterior, caminhoAtual);
        QFile::remove(caminhoNovo);
        try {
            conexao.open(atual);
        } catch (const DbError&) {
            // The connection watchdog and the next access reopen it.
        }
        throw DbError(motivo);
    };
    if (!QFile::rename(caminhoAtual, caminhoAnterior))
        volta(QStringLiteral("Não foi possível renomear o banco de dados atual para %1.").arg(caminhoAnterior));
    if (!QFile::rename(caminhoNovo, caminhoAtual)) {
        volta(QStringLiteral("Não foi possível colocar o banco de dados restaurado no lugar do atual."));
    }
    try {
        conexao.open(atual);
    } catch (const DbError& e) {
        QFile::rename(caminhoAtual, caminhoNovo);
        volta(QStringLiteral("Não foi possível abrir o banco de dados restaurado: ") + e.message());
    }
    return caminhoAnterior;
}

} // namespace qm::manutencao
