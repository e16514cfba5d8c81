#pragma once

// The update check's data side: where the updates are (Config.INI, section ATUALIZACOES, key
// ENDERECO: the base address, https only; empty, as installed, means no check at all), the
// version file, and the download of the installer it names. No widget here.
//
// The version file "qm/versoes/versao.txt" holds three lines: the version ("5.3.1-01122016"),
// the installer's size in bytes and its SHA-256 (hexadecimal). The installer's name comes from
// the parsed version ("qm/" + ddmmyyyy + ".exe"), never from the server; a download whose size
// or SHA-256 differs is deleted and nothing is run.

#include "VersaoSistema.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace qm::atualizacoes {

QString EnderecoAtualizacoes();

struct VersaoDisponivel {
    VersaoSistema versao;
    QString texto;        // as the file says it, trimmed
    qint64 tamanho = 0;
    QByteArray sha256;    // 32 bytes
};

// Nothing when the file is not of the form above: a failed check, never a "new version".
std::optional<VersaoDisponivel> LeArquivoVersao(const QByteArray& conteudo);
// Whether `disponivel` is strictly newer than the running version `atual` (an unreadable
// running version counts as the oldest).
bool EhMaisNova(const VersaoSistema& disponivel, const QString& atual);
// ddmmyyyy + ".exe", from the parsed version.
QString NomeInstalador(const VersaoSistema& versao);

// Downloads from the update address. Every request is https with the certificates checked and
// no redirect to a less safe address; a reply not done within the time-out fails.
class ClienteAtualizacoes : public QObject {
    Q_OBJECT

public:
    explicit ClienteAtualizacoes(QObject* parent = nullptr);

    static constexpr int kTempoLimiteMs = 10000;

    // For the tests' local server only: plain http to 127.0.0.1 is accepted too.
    static void setPermiteHttpLocal(bool permite);
    // Whether `url` may be asked for.
    static bool EnderecoAceito(const QUrl& url);

    using RespostaVersao = std::function<void(std::optional<VersaoDisponivel> versao, const QString& erro)>;
    // Asks for the version file under `base`; `resposta` runs once, later, in this thread.
    void BuscaVersao(const QUrl& base, RespostaVersao resposta);

    using Progresso = std::function<void(qint64 recebidos, qint64 total)>;
    using Concluido = std::function<void(bool ok, const QString& caminhoOuErro, bool semConexao)>;
    // Downloads the installer of `versao` into `pasta` and checks it against the version file;
    // `concluido` gets the installer's path, or the reason after the file was deleted, and
    // whether the update server could not be reached at all (no connection to the internet).
    void BaixaInstalador(const QUrl& base, const VersaoDisponivel& versao, const QString& pasta, Progresso progresso,
                         Concluido concluido);

private:
    QNetworkReply* pede(const QUrl& url, QString* erro);

    QNetworkAccessManager* rede_;
};

} // namespace qm::atualizacoes
