/*
 * Loads the program settings into the shared Ambiente from the database and the per-workstation
 * settings from Local.ini. CarregaConfiguracoes needs the SQLCHA connection of dmConexao(). It
 * runs one query per table and reads only the first row: a table with no row leaves the text
 * fields empty, and the decimal places keep their earlier values. Local.ini is found in the
 * program folder, and its sections and keys are matched without regard to case, so a differently
 * cased file still reads, and GravaLocalIni rewrites the stored spelling instead of adding a
 * duplicate. kChavesLocais drives both reading and the first-time creation of the file with its
 * defaults.
 */
#include "Configuracoes.h"

#include "Ambiente.h"
#include "DataModuleConexao.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <stdexcept>

namespace {

const QString kNomeLocalIni = QStringLiteral("Local.ini");

// campo is a pointer to a member of Ambiente, letting one loop fill whichever field a row names.
struct ChaveLocal {
    const char* secao;
    const char* chave;
    const char* padrao;
    QString Ambiente::*campo;
};

// The five per-workstation keys, with the value written when the file is created.
const ChaveLocal kChavesLocais[] = {
    {"REQUISICOES", "FocoCodBar", "N", &Ambiente::AMB_REQ_FocoCodBar},
    {"REQUISICOES", "GravarItemCodBar", "N", &Ambiente::AMB_REQ_GravarItemCodBar},
    {"MOV_ESTOQUE", "CodigoCodBar", "CODIGO", &Ambiente::AMB_MOVESTOQUE_CODIGOCODBAR},
    {"PEDIDOS", "FocoCodBar", "N", &Ambiente::AMB_PED_FocoCodBar},
    {"PEDIDOS", "GravarItemCodBar", "N", &Ambiente::AMB_PED_GravarItemCodBar},
};

QString texto(const QVariant& valor) { return valor.isValid() ? valor.toString() : QString(); }

// The stored spelling of `nome` among `nomes`, ignoring case; empty when absent.
QString nomeGuardado(const QStringList& nomes, const QString& nome)
{
    // The first name in QSettings' order that matches without regard to case wins.
    for (const QString& n : nomes)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

// "secao/chave" as the file spells them, when the file has them.
QString caminhoChave(QSettings& ini, const QString& secao, const QString& chave)
{
    // Group lookup happens at the top level; beginGroup/endGroup leave the QSettings back there,
    // which the callers rely on when they read or write the full path.
    const QString grupo = nomeGuardado(ini.childGroups(), secao);
    if (grupo.isEmpty())
        return {};
    ini.beginGroup(grupo);
    const QString nome = nomeGuardado(ini.childKeys(), chave);
    ini.endGroup();
    // A file holding "[Pedidos]" with "fococodbar=S" answers "Pedidos/fococodbar" for
    // PEDIDOS/FocoCodBar.
    return nome.isEmpty() ? QString() : grupo + u'/' + nome;
}

QString leValor(QSettings& ini, const QString& secao, const QString& chave)
{
    const QString caminho = caminhoChave(ini, secao, chave);
    if (caminho.isEmpty())
        return {};
    const QVariant valor = ini.value(caminho);
    // The INI reader splits a value at commas; the text as written is what was meant.
    if (valor.metaType().id() == QMetaType::QStringList)
        return valor.toStringList().join(u',');
    return valor.toString();
}

} // namespace

QString arquivoLocalIni()
{
    const QDir pasta(programFolder());
    const QString nome = nomeGuardado(pasta.entryList(QDir::Files | QDir::Hidden), kNomeLocalIni);
    // When no file matches, the default name is returned, so writers create Local.ini there.
    return pasta.filePath(nome.isEmpty() ? kNomeLocalIni : nome);
}

QString LeLocalIni(const QString& secao, const QString& chave)
{
    const QString arquivo = arquivoLocalIni();
    // A missing file reads as empty and is not created by reading.
    if (!QFileInfo::exists(arquivo))
        return {};
    QSettings ini(arquivo, QSettings::IniFormat);
    return leValor(ini, secao, chave);
}

void GravaLocalIni(const QString& secao, const QString& chave, const QString& valor)
{
    QSettings ini(arquivoLocalIni(), QSettings::IniFormat);
    QString caminho = caminhoChave(ini, secao, chave);
    if (caminho.isEmpty()) {
        const QString grupo = nomeGuardado(ini.childGroups(), secao);
        // A new key goes under the existing section's spelling when the section exists, else under
        // the given one, e.g. "PEDIDOS/FocoCodBar".
        caminho = (grupo.isEmpty() ? secao : grupo) + u'/' + chave;
    }
    ini.setValue(caminho, valor);
    ini.sync();
    // The status is checked after sync, and a write failure surfaces as std::runtime_error naming
    // the file in native separators.
    if (ini.status() != QSettings::NoError)
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1.")
                                     .arg(QDir::toNativeSeparators(arquivoLocalIni()))
                                     .toStdString());
}

void GetMostrarNovasVersoes()
{
    // With no row in configuracoes, the field becomes empty.
    qm::Query q(dmConexao()->SQLCHA, QStringLiteral("SELECT mostrarnovasversoes FROM configuracoes"));
    ambiente().AMB_MostrarNovasVersoes = q.first() ? texto(q.value(0)) : QString();
}

void CarregaConfiguracoes()
{
    Ambiente& amb = ambiente();
    qm::Connection& con = dmConexao()->SQLCHA;

    {
        qm::Query q(con, QStringLiteral("SELECT mostrarnovasversoes, login FROM configuracoes"));
        const bool linha = q.first();
        amb.AMB_MostrarNovasVersoes = linha ? texto(q.value(QStringLiteral("MOSTRARNOVASVERSOES"))) : QString();
        amb.AMB_Login = linha ? texto(q.value(QStringLiteral("LOGIN"))) : QString();
    }
    {
        qm::Query q(con, QStringLiteral("SELECT * FROM casas_decimais"));
        // Each column is applied only when valid, so anything missing keeps the value Ambiente
        // already held.
        if (q.first()) {
            const QVariant valor = q.value(QStringLiteral("VALOR"));
            const QVariant quantidade = q.value(QStringLiteral("QUANTIDADE"));
            if (valor.isValid())
                amb.AMB_CasasDecimaisVALOR = valor.toInt();
            if (quantidade.isValid())
                amb.AMB_CasasDecimaisQUANTIDADE = quantidade.toInt();
        }
    }
    {
        qm::Query q(con, QStringLiteral("SELECT * FROM configuracoes_requisicoes"));
        const bool linha = q.first();
        amb.AMB_REQ_EntregarSoAprovadas = linha ? texto(q.value(QStringLiteral("ENTREGAR_SO_APROVADAS"))) : QString();
        amb.AMB_REQ_RequisitarProdutoZerado = linha ? texto(q.value(QStringLiteral("REQUISITAR_PRODUTO_ZERADO"))) : QString();
    }
    {
        qm::Query q(con, QStringLiteral("SELECT * FROM configuracoes_pedidos"));
        amb.AMB_PED_ReceberSoAprovados = q.first() ? texto(q.value(QStringLiteral("RECEBER_SO_APROVADOS"))) : QString();
    }

    const QString arquivo = arquivoLocalIni();
    // An existing file is read as is: a key missing from it leaves its field empty, and the
    // defaults are not applied.
    if (QFileInfo::exists(arquivo)) {
        QSettings ini(arquivo, QSettings::IniFormat);
        for (const ChaveLocal& c : kChavesLocais)
            amb.*c.campo = leValor(ini, QString::fromLatin1(c.secao), QString::fromLatin1(c.chave));
    } else {
        // A folder that cannot be written leaves the file missing; the fields take the defaults
        // all the same, and the next start tries again.
        QSettings ini(arquivo, QSettings::IniFormat);
        for (const ChaveLocal& c : kChavesLocais) {
            // The new file gets every key with its default, spelled exactly as in kChavesLocais,
            // and the fields take the same defaults.
            ini.setValue(QString::fromLatin1(c.secao) + u'/' + QString::fromLatin1(c.chave), QString::fromLatin1(c.padrao));
            amb.*c.campo = QString::fromLatin1(c.padrao);
        }
        ini.sync();
    }
}
