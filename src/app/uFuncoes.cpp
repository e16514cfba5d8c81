#include "uFuncoes.h"

#include "DataModuleConexao.h"
#include "DataModuleFuncoes.h"
#include "ValoresColuna.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace {

// An integer column as read by the wrapper (INTEGER, BIGINT, NUMERIC) as a 64-bit value;
// null reads as 0.
qint64 toInteger(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    if (value.userType() == qMetaTypeId<qm::Decimal>())
        return value.value<qm::Decimal>().toInt64();
    bool ok = false;
    const qint64 result = value.toLongLong(&ok);
    if (!ok)
        throw qm::DbError(QStringLiteral("O valor \"%1\" não é um número inteiro.")
                              .arg(value.toString()));
    return result;
}

int toInt(qint64 value)
{
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw qm::DbError(QStringLiteral("O valor %1 não cabe em um número inteiro.").arg(value));
    return int(value);
}

// Table and column names are the only parts concatenated into a statement; they come from the
// program's own constants, and this keeps anything else from ever changing the statement.
void exigeIdentificador(const QString& nome)
{
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_$]*")));
    if (!plain.match(nome).hasMatch())
        throw qm::DbError(QStringLiteral("Nome de tabela ou coluna inválido: \"%1\".").arg(nome));
}

// The scratch dataset is closed before each use and again afterwards, also when the statement
// fails, so it never carries a result or an open cursor from one call to the next.
class ScratchQuery {
public:
    explicit ScratchQuery(const QString& sql)
        : query_(dmFuncoes()->SQLDataSet)
    {
        query_.close();
        query_.setSql(sql);
    }
    ~ScratchQuery()
    {
        // Dropping the statement text also drops the dataset's hold on the prepared statement,
        // which the connection frees when it closes.
        try {
            query_.setSql(QString());
        } catch (...) {
            // Closing a cursor whose statement already failed; the first error is what counts.
        }
    }
    ScratchQuery(const ScratchQuery&) = delete;
    ScratchQuery& operator=(const ScratchQuery&) = delete;

    qm::Query* operator->() { return &query_; }

private:
    qm::Query& query_;
};

// A column of the single row of casas_decimais; nothing when the row or the value is missing.
std::optional<int> casasDecimais(const QString& coluna)
{
    ScratchQuery q(QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM casas_decimais"));
    if (!q->first())
        return std::nullopt;
    const QVariant value = q->value(0);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return toInt(toInteger(value));
}

const QString kFalhaNovoId = QStringLiteral("Não foi possível gerar o novo ID para o campo: ");

// ---------------------------------------------------------------------------------------------
// Identifier blocks

constexpr qint64 kMaiorBloco = 64;
constexpr qint64 kMaiorIdentificador = std::numeric_limits<int>::max();

// The identifiers one attachment has reserved of one counter and not handed out yet.
struct Bloco {
    qint64 proximo = 1;    // the next to hand out
    qint64 ultimo = 0;     // the last reserved; used up when proximo > ultimo
    qint64 tamanho = 0;    // size of the last ordinary reservation (0: none yet)
    qint64 previstos = 0;  // identifiers the open BlocoIdentificadores still announce
};

struct ReservasDaConexao {
    quint64 anexo = 0;  // the attachment the blocks were reserved on
    QHash<QString, Bloco> blocos;
};

// Per connection object; each connection is used by one thread at a time, so only finding the
// entry needs the lock (the map's nodes never move). The entry is kept for the connection's
// attachment only: when the serial differs (reconnected, opened on another database, or another
// connection object at the same address) the blocks are dropped unused.
std::mutex reservasMutex;
std::unordered_map<const qm::Connection*, ReservasDaConexao> reservas;

QHash<QString, Bloco>& blocosDe(const qm::Connection& connection)
{
    std::lock_guard<std::mutex> lock(reservasMutex);
    ReservasDaConexao& r = reservas[&connection];
    if (r.anexo != connection.attachmentSerial()) {
        r.anexo = connection.attachmentSerial();
        r.blocos.clear();
    }
    return r.blocos;
}

// How many identifiers the next reservation of `bloco` takes: what the open announcements still
// expect, else the ordinary size, which doubles with each ordinary reservation up to kMaiorBloco.
qint64 proximoTamanho(Bloco& bloco)
{
    const qint64 ordinario = bloco.tamanho == 0 ? 1 : std::min(2 * bloco.tamanho, kMaiorBloco);
    if (bloco.previstos > ordinario)
        return bloco.previstos;
    bloco.tamanho = ordinario;
    return ordinario;
}

// Moves the counter `nome` on by `quantidade` in a short transaction of its own and returns the
// range reserved: [first, last]. The block is cut short at the greatest integer.
std::pair<qint64, qint64> reservaNoBanco(qm::Connection& connection, const QString& nome, qint64 quantidade)
{
    // Two workstations asking for a counter that has no row yet both find nothing and both
    // insert; the key of controle lets one insert through and fails the other, which then
    // tries once more and finds the row. Every other failure is final.
    for (int tentativa = 0;; ++tentativa) {
        bool criandoContador = false;
        try {
            qm::Transaction transaction(connection);  // rolled back on leaving by an exception

            qm::Query leitura(transaction, QStringLiteral(
                "SELECT valor FROM controle WHERE campo = :campo FOR UPDATE WITH LOCK "));
            leitura.bind(QStringLiteral("campo"), nome);
            const bool existe = leitura.first();
            const qint64 ultimo = existe ? toInteger(leitura.value(0)) : 0;
            leitura.close();

            if (ultimo >= kMaiorIdentificador)
                throw qm::DbError(QStringLiteral("O contador chegou ao maior valor possível."));
            const qint64 fim = std::min(ultimo + quantidade, kMaiorIdentificador);

            // The row decides between INSERT and UPDATE, so a counter row kept at 0 is updated
            // rather than inserted a second time.
            criandoContador = !existe;
            qm::Query escrita(transaction,
                              existe ? QStringLiteral("UPDATE controle SET valor = :valor WHERE campo = :campo")
                                     : QStringLiteral("INSERT INTO controle (campo, valor) VALUES (:campo, :valor)"));
            escrita.bind(QStringLiteral("campo"), nome);
            escrita.bind(QStringLiteral("valor"), int(fim));
            escrita.exec();

            transaction.commit();
            return {ultimo + 1, fim};
        } catch (const qm::DbError& e) {
            if (criandoContador && tentativa == 0)
                continue;
            throw qm::DbError(kFalhaNovoId + nome + QLatin1Char('\n') + e.message(), e.sqlCode(),
                              e.gdsCode());
        } catch (const std::exception& e) {
            throw qm::DbError(kFalhaNovoId + nome + QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
        }
    }
}

QString nomeDoContador(const QString& campo) { return campo.toUpper().trimmed(); }

} // namespace

void TravaOperacao(qm::Connection& connection, const QString& nome)
{
    const QString campo = QStringLiteral("TRAVA_") + nomeDoContador(nome);
    // The row is made once, in a transaction of its own; two workstations making it at once
    // leave one row (the key of controle refuses the second, which then finds it).
    {
        qm::Transaction t(connection);
        qm::Query existe(t, QStringLiteral("SELECT COUNT(*) FROM controle WHERE campo = :campo"));
        existe.bind(QStringLiteral("campo"), campo);
        const bool falta = existe.first() && existe.value(0).toInt() == 0;
        existe.close();
        if (falta) {
            try {
                qm::Query cria(t, QStringLiteral("INSERT INTO controle (campo, valor) VALUES (:campo, 0)"));
                cria.bind(QStringLiteral("campo"), campo);
                cria.exec();
                t.commit();
            } catch (const qm::DbError&) {
                // Made by another workstation meanwhile.
            }
        }
    }
    qm::Query trava(connection, QStringLiteral("SELECT valor FROM controle WHERE campo = :campo FOR UPDATE WITH LOCK"));
    trava.bind(QStringLiteral("campo"), campo);
    trava.first();
    trava.close();
}

int GeraNovoId(const QString& campo)
{
    return GeraNovoId(dmConexao()->SQLCHA, campo);
}

int GeraNovoId(qm::Connection& connection, const QString& campo)
{
    const QString nome = nomeDoContador(campo);
    if (!connection.isOpen())  // no block is served without the database that holds it
        reservaNoBanco(connection, nome, 1);  // fails with the generator's message

    Bloco& bloco = blocosDe(connection)[nome];
    if (bloco.proximo > bloco.ultimo) {
        const qint64 quantidade = proximoTamanho(bloco);
        std::tie(bloco.proximo, bloco.ultimo) = reservaNoBanco(connection, nome, quantidade);
    }
    if (bloco.previstos > 0)
        --bloco.previstos;
    return int(bloco.proximo++);
}

BlocoIdentificadores::BlocoIdentificadores(const QString& contador, qint64 quantidade)
    : BlocoIdentificadores(dmConexao()->SQLCHA, contador, quantidade)
{
}

BlocoIdentificadores::BlocoIdentificadores(qm::Connection& connection, const QString& contador, qint64 quantidade)
    : connection_(connection)
    , anexo_(connection.attachmentSerial())
    , contador_(nomeDoContador(contador))
{
    Bloco& bloco = blocosDe(connection_)[contador_];
    previstosAntes_ = bloco.previstos;
    // No counter holds more than the integers; the sum stays far from overflowing.
    bloco.previstos = std::min(bloco.previstos + std::clamp<qint64>(quantidade, 0, kMaiorIdentificador),
                               kMaiorIdentificador);
}

BlocoIdentificadores::~BlocoIdentificadores()
{
    // What this announcement expected and was not drawn is withdrawn; an enclosing one keeps
    // what it still expects. After a reconnect the announcement went with the old blocks.
    if (connection_.attachmentSerial() != anexo_)
        return;
    Bloco& bloco = blocosDe(connection_)[contador_];
    bloco.previstos = std::min(bloco.previstos, previstosAntes_);
}

bool CodigoExiste(const QString& tabela, int codigo, const QString& campoChave, int valorChave)
{
    return CodigoExiste(dmConexao()->SQLCHA, tabela, codigo, campoChave, valorChave);
}

bool CodigoExiste(qm::Connection& connection, const QString& tabela, int codigo, const QString& campoChave,
                  int valorChave)
{
    exigeIdentificador(tabela);
    exigeIdentificador(campoChave);
    if (codigo == 0)
        return false;
    qm::Query q(connection, QStringLiteral("SELECT codigo FROM ") + tabela + QStringLiteral(" WHERE ")
                                + QStringLiteral("codigo = :codigo AND ") + campoChave + QStringLiteral(" != :id"));
    q.bind(QStringLiteral("codigo"), codigo);
    q.bind(QStringLiteral("id"), valorChave);
    return q.first();
}

int MaiorValor(const QString& tabela, const QString& campo)
{
    return MaiorValor(dmConexao()->SQLCHA, tabela, campo);
}

int MaiorValor(qm::Connection& connection, const QString& tabela, const QString& campo)
{
    exigeIdentificador(tabela);
    exigeIdentificador(campo);
    qm::Query q(connection, QStringLiteral("SELECT MAX(") + campo + QStringLiteral(") AS maior FROM ") + tabela);
    const qint64 maior = q.first() ? toInteger(q.value(QStringLiteral("maior"))) : 0;
    return toInt(maior + 1);
}

int RetornaCampoPorCodigo(const QString& tabela, const QString& campo, int codigo)
{
    exigeIdentificador(tabela);
    exigeIdentificador(campo);
    ScratchQuery q(QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ") + tabela
                   + QStringLiteral(" ") + QStringLiteral("WHERE codigo = :codigo"));
    q->bind(QStringLiteral("codigo"), codigo);
    if (!q->first())
        return -1;
    return toInt(toInteger(q->value(0)));
}

void MascaraQuantidade(QString& mascara)
{
    switch (casasDecimais(QStringLiteral("quantidade")).value_or(-1)) {
    case 0: mascara = QStringLiteral(",###,###,##0"); break;
    case 1: mascara = QStringLiteral(",###,###,##0.0"); break;
    case 2: mascara = QStringLiteral(",###,###,##0.00"); break;
    case 3: mascara = QStringLiteral(",###,###,##0.000"); break;
    default: break;
    }
}

void MascaraValor(QString& mascara)
{
    switch (casasDecimais(QStringLiteral("valor")).value_or(-1)) {
    case 2: mascara = QStringLiteral("R$ ,###,###,##0.00"); break;
    case 3: mascara = QStringLiteral("R$ ,###,###,##0.000"); break;
    case 4: mascara = QStringLiteral("R$ ,###,###,##0.0000"); break;
    default: break;
    }
}

namespace {

// The money places as configured, when they are 2, 3 or 4; else 2.
int casasValorValidas(std::optional<int> casas)
{
    return casas && *casas >= 2 && *casas <= 4 ? *casas : 2;
}

} // namespace

int CasasDecimaisValor()
{
    return casasValorValidas(casasDecimais(QStringLiteral("valor")));
}

qm::Decimal ValorTotalItem(qm::Decimal quantidade, qm::Decimal valorUnitario, int casas)
{
    return quantidade.times(valorUnitario, casas);
}

qm::Decimal TotalDosItens(qm::Connection& conexao, const QString& consulta, const QVariantHash& parametros)
{
    std::optional<int> configuradas;
    {
        qm::Query q(conexao, QStringLiteral("SELECT valor FROM casas_decimais"));
        if (q.first() && q.value(0).isValid() && !q.value(0).isNull())
            configuradas = toInt(toInteger(q.value(0)));
    }
    const int casas = casasValorValidas(configuradas);
    qm::Query q(conexao, consulta);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    qm::Decimal total;
    while (q.next())
        total += ValorTotalItem(decimalDe(q.value(0)), decimalDe(q.value(1)), casas);
    return total;
}

void FormatoQuantidade(QString& formato)
{
    switch (casasDecimais(QStringLiteral("quantidade")).value_or(-1)) {
    case 0: formato = QStringLiteral("%2.0n"); break;
    case 1: formato = QStringLiteral("%2.1n"); break;
    case 2: formato = QStringLiteral("%2.2n"); break;
    case 3: formato = QStringLiteral("%2.3n"); break;
    default: break;
    }
}

QString FormataCodigoProduto(const QString& codigo)
{
    const QString limpo = codigo.trimmed();
    if (limpo.isEmpty())
        return limpo;
    return limpo.rightJustified(15, QLatin1Char(' '));
}

QString SomenteNumeros(const QString& texto)
{
    QString result;
    result.reserve(texto.size());
    for (const QChar c : texto) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',')
            || c == QLatin1Char('-'))
            result.append(c);
    }
    return result;
}

qm::Decimal TextoParaValor(const QString& texto)
{
    // What is left is digits, commas and minus signs; the strict parse refuses a second comma,
    // a sign anywhere but in front, and an empty text.
    const QString numero = SomenteNumeros(texto);
    if (numero.isEmpty())
        return qm::Decimal();
    return qm::Decimal::parse(numero).value_or(qm::Decimal());
}

QString GeraMD5(const QString& texto)
{
    QByteArray ascii;
    ascii.reserve(texto.size());
    for (const uint codePoint : texto.toUcs4())
        ascii.append(codePoint < 0x80 ? char(codePoint) : '?');
    return QString::fromLatin1(QCryptographicHash::hash(ascii, QCryptographicHash::Md5).toHex().toUpper());
}

QString CompletaZeros(int numero, int largura)
{
    QString texto = QString::number(numero);
    if (texto.size() < largura)
        texto.prepend(QString(largura - texto.size(), QLatin1Char('0')));
    return texto;
}

QString GeraCodigoBarras()
{
    // The global generator is seeded once, when the program starts.
    const int numero = int(QRandomGenerator::global()->bounded(1215752191u));
    const QString corpo = QStringLiteral("2") + CompletaZeros(numero, 11);
    return corpo + DigitoVerificadorEAN(corpo);
}

namespace {

bool somenteDigitos(const QString& texto)
{
    for (const QChar c : texto) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Sum of 12 digits weighted 1, 3, 1, 3 ... from the left.
int somaPonderadaEAN(const QString& doze)
{
    int soma = 0;
    for (int i = 0; i < doze.size(); ++i)
        soma += (doze.at(i).unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    return soma;
}

} // namespace

QString DigitoVerificadorEAN(const QString& codigo)
{
    if (codigo.size() != 12 || !somenteDigitos(codigo))
        return QString();
    return QString::number((10 - somaPonderadaEAN(codigo) % 10) % 10);
}

bool CodigoBarrasValido(const QString& codigo)
{
    const QString texto = codigo.trimmed();
    if (texto.size() != 13 && texto.size() != 8)
        return false;
    if (!somenteDigitos(texto))
        return false;
    QString corpo = texto.left(texto.size() - 1);
    if (texto.size() == 8)
        corpo.prepend(QStringLiteral("00000"));  // EAN-8 weighs like the last 7 digits of EAN-13
    const int soma = somaPonderadaEAN(corpo);
    const int ultimo = texto.back().unicode() - '0';
    if (soma % 10 == 0)
        return ultimo == 0;
    return ultimo == 10 - soma % 10;
}
