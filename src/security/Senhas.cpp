#include "Senhas.h"

#include "Database.h"
#include "uFuncoes.h"

#include <QByteArray>
#include <QRegularExpression>

#include <atomic>

#include <sodium.h>

namespace {

// libsodium's interactive limits: about a tenth of a second and 64 MiB per hash on a desktop,
// which a login can afford and a guesser with a stolen table cannot multiply cheaply.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// A hash of no one's password, made with the limits above (m=65536 KiB, t=2): verified when there
// is no stored hash to verify, so that such a check takes as long as a real one. Made anew when
// the limits change.
constexpr char kHashSemUsuario[] =
    "$argon2id$v=19$m=65536,t=2,p=1$89rgRJoskF4sr0F2knaQjw$Ys6fKJQQ1vDlRCGZtONjYA0/u2edTBV1Heifi/3sxls";

std::atomic<quint64> verificacoes{0};

static_assert(crypto_pwhash_STRBYTES - 1 <= size_t(kTamanhoHashSenha), "usuarios.senha too narrow for the hash");

void iniciaSodium()
{
    static const bool iniciado = [] {
        if (sodium_init() < 0)
            throw qm::DbError(QStringLiteral("Não foi possível iniciar a biblioteca de criptografia."));
        return true;
    }();
    (void)iniciado;
}

QByteArray textoSenha(const QString& Login, const QString& Senha) { return (Login + Senha).toUtf8(); }

bool formatoSeguro(const QString& armazenada) { return armazenada.startsWith(QLatin1String("$argon2id$")); }

// The slow step of every check.
bool verificaHash(const QByteArray& hash, const QByteArray& texto)
{
    iniciaSodium();
    ++verificacoes;
    return crypto_pwhash_str_verify(hash.constData(), texto.constData(), static_cast<unsigned long long>(texto.size()))
           == 0;
}

} // namespace

QString GeraHashSenha(const QString& Login, const QString& Senha)
{
    iniciaSodium();
    const QByteArray texto = textoSenha(Login, Senha);
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, texto.constData(), static_cast<unsigned long long>(texto.size()), kOpsLimit, kMemLimit)
        != 0)
        throw qm::DbError(QStringLiteral("Não foi possível gerar a senha criptografada, memória insuficiente."));
    return QString::fromLatin1(hash);
}

bool SenhaFormatoAntigo(const QString& Armazenada)
{
    static const QRegularExpression md5(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return md5.match(Armazenada.trimmed()).hasMatch();
}

ConferenciaSenha ConfereSenha(const QString& Login, const QString& Senha, const QString& Armazenada)
{
    ConferenciaSenha r;
    const QString armazenada = Armazenada.trimmed();
    const QByteArray texto = textoSenha(Login, Senha);
    if (formatoSeguro(armazenada)) {
        const QByteArray hash = armazenada.toLatin1();
        r.confere = verificaHash(hash, texto);
        // A hash made with lower limits than today's is made again while the password is known.
        r.precisaAtualizar = r.confere && crypto_pwhash_str_needs_rehash(hash.constData(), kOpsLimit, kMemLimit) != 0;
        return r;
    }
    verificaHash(QByteArray(kHashSemUsuario), texto);
    if (SenhaFormatoAntigo(armazenada)) {
        const QByteArray esperado = GeraMD5(Login + Senha).toLatin1();
        const QByteArray guardado = armazenada.toUpper().toLatin1();
        r.confere = esperado.size() == guardado.size()
                    && sodium_memcmp(esperado.constData(), guardado.constData(), size_t(esperado.size())) == 0;
        r.precisaAtualizar = r.confere;
    }
    return r;
}

void ConfereSenhaSemUsuario(const QString& Login, const QString& Senha)
{
    verificaHash(QByteArray(kHashSemUsuario), textoSenha(Login, Senha));
}

quint64 VerificacoesHashSenha() { return verificacoes.load(); }
