#include "Backup.h"

#include "TrocaBanco.h"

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

QString mensagemOutrasConexoes(const QString& quantas)
{
    return QStringLiteral("Não é possível restaurar o backup com outras estações conectadas ao banco de dados%1. Feche o "
                          "sistema nas outras estações e tente novamente.")
        .arg(quantas);
}

void RecusaComOutrasConexoes(Connection& conexao)
{
    const int outras = OutrasConexoes(conexao);
    if (outras > 0)
        throw DbError(mensagemOutrasConexoes(QStringLiteral(" (%1 %2)").arg(outras).arg(
            outras == 1 ? QStringLiteral("conexão") : QStringLiteral("conexões"))));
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
    // A restore interrupted earlier is finished or undone before this one starts.
    ConcluiRestauracaoInterrompida(atual);
    RecusaComOutrasConexoes(conexao);

    QFile origem(arquivo);
    if (!origem.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Não foi possível abrir o arquivo de backup: ") + origem.errorString());

    TrocaBanco troca(atual, carimbo());
    troca.marca();
    // From the shutdown until it is brought back online the database is this restore's alone: a
    // workstation that comes in meanwhile is refused, so no work lands in the file being replaced.
    // The shutdown itself refuses while anyone is attached.
    conexao.close();
    try {
        desligaBanco(atual);
    } catch (const DbError& e) {
        troca.desmarca();
        conexao.open(atual);
        RecusaComOutrasConexoes(conexao);
        // Whoever it was has left already.
        throw DbError(mensagemOutrasConexoes(QString()) + QStringLiteral(" Mensagem do servidor: ") + e.message());
    }
    const auto reabre = [&] {
        religaBanco(atual);
        troca.desmarca();
        conexao.open(atual);
    };
    try {
        restauraPorServico(troca.bancoNovo(), origem, progresso);
        VerificaBancoRestaurado(troca.bancoNovo());
        troca.troca();
    } catch (...) {
        troca.desfaz();
        try {
            reabre();
        } catch (const DbError&) {
            // The next start brings it back online (the marker is still there).
        }
        throw;
    }
    try {
        religaBanco(troca.bancoAnterior());
    } catch (const DbError&) {
        // The kept copy is only a copy: left shut down, it is still whole.
    }
    reabre();
    return troca.caminhoAnterior();
}

} // namespace qm::manutencao
