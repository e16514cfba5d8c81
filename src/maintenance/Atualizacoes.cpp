/*
 * Reads the update address from the INI file, parses the three-line version file and downloads the
 * installer it names, checking the size while bytes arrive and the size and SHA-256 at the end.
 * Every request goes through pede, which refuses addresses EnderecoAceito rejects and aborts a
 * redirect to one. The file-level flag permiteHttpLocal governs that for every client at once.
 * Both requests answer through callbacks that run later on this object's thread, after the call
 * has returned, even when the address is refused.
 */
#include "Atualizacoes.h"

#include "ConfigIni.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSettings>
#include <QTimer>

#include <memory>

namespace qm::atualizacoes {

namespace {

// Shared by every ClienteAtualizacoes and by the static EnderecoAceito; changed only by
// setPermiteHttpLocal.
bool permiteHttpLocal = false;

QUrl sob(const QUrl& base, const QString& caminho)
{
    QUrl b = base;
    if (!b.path().endsWith(u'/'))
        b.setPath(b.path() + u'/');
    return b.resolved(QUrl(caminho));
}

} // namespace

QString EnderecoAtualizacoes()
{
    const QString arquivo = arquivoConfigIni();
    if (arquivo.isEmpty())
        return {};
    QSettings ini(arquivo, QSettings::IniFormat);
    return ini.value(QStringLiteral("ATUALIZACOES/ENDERECO")).toString().trimmed();
}

std::optional<VersaoDisponivel> LeArquivoVersao(const QByteArray& conteudo)
{
    // Trimming the whole content first lets a final newline pass; each line is trimmed again, so
    // CRLF line ends are accepted too.
    const QList<QByteArray> linhas = conteudo.trimmed().split('\n');
    if (linhas.size() != 3)
        return std::nullopt;
    VersaoDisponivel v;
    v.texto = QString::fromLatin1(linhas[0].trimmed());
    const auto versao = LeVersao(v.texto);
    bool ok = false;
    v.tamanho = linhas[1].trimmed().toLongLong(&ok);
    const QByteArray hex = linhas[2].trimmed().toLower();
    v.sha256 = QByteArray::fromHex(hex);
    // QByteArray::fromHex skips characters that are not hexadecimal, so the decoded bytes are
    // encoded again and compared with the text. A 64-character line with a stray letter either
    // decodes short of 32 bytes or compares unequal, and the file is refused.
    if (!versao || !ok || v.tamanho <= 0 || hex.size() != 64 || v.sha256.size() != 32
        || v.sha256.toHex() != hex)
        return std::nullopt;
    v.versao = *versao;
    return v;
}

bool EhMaisNova(const VersaoSistema& disponivel, const QString& atual)
{
    const auto corrente = LeVersao(atual);
    return !corrente || disponivel > *corrente;
}

QString NomeInstalador(const VersaoSistema& versao)
{
    return versao.data.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".exe");
}

ClienteAtualizacoes::ClienteAtualizacoes(QObject* parent) : QObject(parent), rede_(new QNetworkAccessManager(this))
{
    // Qt refuses redirects from https to http; pede also aborts any other redirect that
    // EnderecoAceito rejects.
    rede_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    rede_->setTransferTimeout(kTempoLimiteMs);
}

void ClienteAtualizacoes::setPermiteHttpLocal(bool permite) { permiteHttpLocal = permite; }

bool ClienteAtualizacoes::EnderecoAceito(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return permiteHttpLocal && url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1");
}

QNetworkReply* ClienteAtualizacoes::pede(const QUrl& url, QString* erro)
{
    if (!EnderecoAceito(url)) {
        *erro = QStringLiteral("O endereço de atualizações deve começar por https://: %1").arg(url.toString());
        return nullptr;
    }
    QNetworkRequest pedido(url);
    pedido.setTransferTimeout(kTempoLimiteMs);
    QNetworkReply* r = rede_->get(pedido);
    // A redirect is followed only to an address this client accepts.
    connect(r, &QNetworkReply::redirected, r, [r](const QUrl& destino) {
        if (!EnderecoAceito(destino))
            r->abort();
    });
    return r;
}

void ClienteAtualizacoes::BuscaVersao(const QUrl& base, RespostaVersao resposta)
{
    QString erro;
    QNetworkReply* r = pede(sob(base, QStringLiteral("qm/versoes/versao.txt")), &erro);
    if (!r) {
        // The zero timer makes resposta run after BuscaVersao returns, just as it does when the
        // request goes out.
        QTimer::singleShot(0, this, [resposta, erro] { resposta(std::nullopt, erro); });
        return;
    }
    connect(r, &QNetworkReply::finished, this, [r, resposta] {
        // deleteLater rather than delete, because the reply is still emitting finished.
        r->deleteLater();
        if (r->error() != QNetworkReply::NoError) {
            resposta(std::nullopt, r->errorString());
            return;
        }
        // Only the first 4096 bytes are parsed.
        const auto versao = LeArquivoVersao(r->read(4096));
        resposta(versao, versao ? QString() : QStringLiteral("O arquivo de versão do servidor não é válido."));
    });
}

namespace {

// The request never reached the server: no network, no name resolution, nobody answering.
bool semConexao(QNetworkReply::NetworkError erro)
{
    switch (erro) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

} // namespace

void ClienteAtualizacoes::BaixaInstalador(const QUrl& base, const VersaoDisponivel& versao, const QString& pasta,
                                          Progresso progresso, Concluido concluido)
{
    const QString nome = NomeInstalador(versao.versao);
    const QString caminho = QDir(pasta).filePath(nome);
    QString erro;
    // The address comes from NomeInstalador on the parsed version, so the server chooses neither
    // the file's name nor its folder.
    QNetworkReply* r = pede(sob(base, QStringLiteral("qm/") + nome), &erro);
    if (!r) {
        QTimer::singleShot(0, this, [concluido, erro] { concluido(false, erro, false); });
        return;
    }
    // Shared pointers because both lambdas below use the file, the hash and the count after this
    // call returns.
    auto arquivo = std::make_shared<QSaveFile>(caminho);
    auto hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
    auto recebidos = std::make_shared<qint64>(0);
    if (!arquivo->open(QIODevice::WriteOnly)) {
        // The request is already out, so it is aborted and its reply released before the failure
        // is reported.
        r->abort();
        r->deleteLater();
        const QString motivo = arquivo->errorString();
        QTimer::singleShot(0, this, [concluido, motivo] { concluido(false, motivo, false); });
        return;
    }
    const qint64 limite = versao.tamanho;
    connect(r, &QNetworkReply::readyRead, this, [r, arquivo, hash, recebidos, limite, progresso] {
        // The count grows before the check, so a block that crosses the announced size is neither
        // hashed nor written. The abort then makes finished see an error and discard the file.
        const QByteArray bloco = r->readAll();
        *recebidos += bloco.size();
        if (*recebidos > limite) {  // more than announced: no reason to go on
            r->abort();
            return;
        }
        hash->addData(bloco);
        arquivo->write(bloco);
        if (progresso)
            progresso(*recebidos, limite);
    });
    connect(r, &QNetworkReply::finished, this,
            [r, arquivo, hash, recebidos, versao, caminho, concluido] {
                r->deleteLater();
                // The checks run in order: network error, then size, then hash, and the first
                // failure gives the reason. With 1000 bytes announced, 999 received fails on size
                // even when the transfer ended cleanly.
                QString motivo;
                if (r->error() != QNetworkReply::NoError)
                    motivo = r->errorString();
                else if (*recebidos != versao.tamanho)
                    motivo = QStringLiteral("O instalador recebido não tem o tamanho anunciado.");
                else if (hash->result() != versao.sha256)
                    motivo = QStringLiteral("O instalador recebido não confere com o SHA-256 anunciado.");
                if (!motivo.isEmpty()) {
                    // cancelWriting leaves the target untouched, so nothing partial ever takes the
                    // installer's name.
                    arquivo->cancelWriting();
                    QFile::remove(caminho);  // an earlier file of that name is not the checked one either
                    // A size or hash mismatch carries NoError here, so it is never reported as no
                    // connection.
                    concluido(false, motivo, semConexao(r->error()));
                    return;
                }
                // commit moves the checked temporary file onto caminho; only then is the path
                // handed back.
                if (!arquivo->commit()) {
                    concluido(false, arquivo->errorString(), false);
                    return;
                }
                QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                concluido(true, caminho, false);
            });
}

} // namespace qm::atualizacoes
