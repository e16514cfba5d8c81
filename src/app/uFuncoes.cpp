#include "uFuncoes.h"

#include "DataModuleConexao.h"
#include "DataModuleFuncoes.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <limits>
#include <optional>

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

} // namespace

int GeraNovoId(const QString& campo)
{
    return GeraNovoId(dmConexao()->SQLCHA, campo);
}

int GeraNovoId(qm::Connection& connection, const QString& campo)
{
    const QString nome = campo.toUpper().trimmed();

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

            if (ultimo >= std::numeric_limits<int>::max())
                throw qm::DbError(QStringLiteral("O contador chegou ao maior valor possível."));
            const int resultado = int(ultimo + 1);

            // The row decides between INSERT and UPDATE, so a counter row kept at 0 is updated
            // rather than inserted a second time.
            criandoContador = !existe;
            qm::Query escrita(transaction,
                              existe ? QStringLiteral("UPDATE controle SET valor = :valor WHERE campo = :campo")
                                     : QStringLiteral("INSERT INTO controle (campo, valor) VALUES (:campo, :valor)"));
            escrita.bind(QStringLiteral("campo"), nome);
            escrita.bind(QStringLiteral("valor"), resultado);
            escrita.exec();

            transaction.commit();
            return resultado;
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
