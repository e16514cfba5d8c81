/*
 * Swaps a restored Firebird database into the live one's name and cleans up after an interrupted
 * swap at the next start. TrocaBanco derives from one stamp the names beside the live file
 * (restored, kept old, marker) and the connection parameters for the first two. A restore calls
 * marca, then troca, then desmarca, or desfaz on failure. ConcluiRestauracaoInterrompida rebuilds
 * a TrocaBanco from the stamp in the marker and reads the file system to tell whether the rename
 * had happened.
 */
#include "TrocaBanco.h"

#include "ServicoBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// The name carries no stamp, so the next start finds the marker without knowing which restore
// wrote it; the stamp is its content.
const QString kMarca = QStringLiteral("qm_restauracao.pendente");

QString naPasta(const QString& caminhoAtual, const QString& nome)
{
    return QFileInfo(caminhoAtual).dir().filePath(nome);
}

// Whether the two names are one file (a hard link of it).
bool mesmoArquivo(const QString& a, const QString& b)
{
    // Equal device and inode numbers mean one file under two names; a name that cannot be stat'ed
    // makes the answer false.
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
        && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString erroSistema() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

TrocaBanco::TrocaBanco(const ConnectionParams& banco, const QString& marca)
    : novo_(banco), atual_(enderecoServico(banco.database).banco)
{
    const QString nomeNovo = QStringLiteral("qm_restauracao_%1.fdb").arg(marca);
    caminhoNovo_ = naPasta(atual_, nomeNovo);
    anterior_ = naPasta(atual_, QStringLiteral("qm_anterior_%1.fdb").arg(marca));
    // The same server reaches the other files by the same prefix ("host:").
    const QString prefixo = banco.database.left(banco.database.size() - atual_.size());
    // The prefix is whatever banco.database has before the local path: "srv:/dados/qm.fdb" with
    // path "/dados/qm.fdb" gives "srv:", so with marca X the new database is
    // "srv:/dados/qm_restauracao_X.fdb". A plain path gives an empty prefix.
    novo_.database = prefixo + caminhoNovo_;
    anteriorBanco_ = banco;
    anteriorBanco_.database = prefixo + anterior_;
}

QString TrocaBanco::arquivoMarca(const QString& caminhoAtual) { return naPasta(caminhoAtual, kMarca); }

void TrocaBanco::marca()
{
    QSaveFile f(arquivoMarca(atual_));
    // The stamp is read back from the new file's name: "qm_restauracao_X.fdb" loses its last
    // suffix and the prefix, leaving "X". QSaveFile makes the marker appear only whole.
    const QString marca = QFileInfo(caminhoNovo_).completeBaseName().mid(QStringLiteral("qm_restauracao_").size());
    if (!f.open(QIODevice::WriteOnly) || f.write(marca.toUtf8() + '\n') < 0 || !f.commit())
        throw DbError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivoMarca(atual_), f.errorString()));
}

void TrocaBanco::desmarca() { QFile::remove(arquivoMarca(atual_)); }

void TrocaBanco::troca()
{
    const QByteArray atual = QFile::encodeName(atual_);
    const QByteArray anterior = QFile::encodeName(anterior_);
    // The old database gets its second name first; a file system without hard links gets a copy.
    if (::link(atual.constData(), anterior.constData()) != 0 && !QFile::copy(atual_, anterior_))
        throw DbError(QStringLiteral("Não foi possível guardar o banco de dados atual em %1: %2")
                          .arg(QDir::toNativeSeparators(anterior_), erroSistema()));
    // rename replaces the live name in one step. If it fails, the live name still holds the old
    // database, so only the second name just made is removed.
    if (::rename(QFile::encodeName(caminhoNovo_).constData(), atual.constData()) != 0) {
        const QString motivo = erroSistema();
        QFile::remove(anterior_);
        throw DbError(QStringLiteral("Não foi possível colocar o banco de dados restaurado no lugar do atual: %1")
                          .arg(motivo));
    }
}

void TrocaBanco::desfaz()
{
    QFile::remove(caminhoNovo_);
    if (mesmoArquivo(anterior_, atual_))
        QFile::remove(anterior_);  // only a second name of the live file
}

QString ConcluiRestauracaoInterrompida(const ConnectionParams& banco)
{
    const QString atual = enderecoServico(banco.database).banco;
    QFile arquivo(TrocaBanco::arquivoMarca(atual));
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};  // none under way, or not on this machine
    const QString marca = QString::fromUtf8(arquivo.readAll()).trimmed();
    arquivo.close();
    TrocaBanco troca(banco, marca);
    // After the rename, the live name points to the restored file and the kept name no longer
    // shares its inode. Before it, the kept name is absent or a hard link of the live file.
    const bool trocado = !QFileInfo::exists(troca.caminhoNovo()) && QFileInfo::exists(troca.caminhoAnterior())
                      && !mesmoArquivo(troca.caminhoAnterior(), atual);
    if (!trocado)
        troca.desfaz();
    // If this throws, the marker stays and the next start tries again.
    religaBanco(banco);
    if (trocado) {
        try {
            religaBanco(troca.bancoAnterior());
        } catch (const DbError&) {
            // The kept copy is only a copy: left shut down, it is still whole.
        }
    }
    troca.desmarca();
    return trocado ? QStringLiteral("Uma restauração de backup foi interrompida depois de colocar o banco de dados "
                                    "restaurado no lugar do atual: o banco de dados restaurado está em uso, e o anterior "
                                    "foi guardado em %1.")
                         .arg(QDir::toNativeSeparators(troca.caminhoAnterior()))
                   : QStringLiteral("Uma restauração de backup foi interrompida antes de terminar: o banco de dados "
                                    "continua como estava antes dela, e o arquivo parcial da restauração foi apagado.");
}

} // namespace qm
