#include "ServicoBackup.h"

#include <firebird/Interface.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>
#include <vector>

using namespace Firebird;

namespace qm {

namespace {

IMaster* master()
{
    static IMaster* m = fb_get_master_interface();
    return m;
}

DbError erroServico(const FbException& e)
{
    char texto[2048];
    master()->getUtilInterface()->formatStatus(texto, sizeof texto, e.getStatus());
    const ISC_STATUS* erros = e.getStatus()->getErrors();
    return DbError(QString::fromUtf8(texto).trimmed(), int(isc_sqlcode(erros)),
                   (erros && erros[0] == isc_arg_gds) ? int(erros[1]) : 0);
}

// The answers' numbers: little-endian and unsigned (lengths of up to 65535 bytes).
unsigned leInteiro(const unsigned char* p, int bytes)
{
    unsigned valor = 0;
    for (int i = bytes - 1; i >= 0; --i)
        valor = (valor << 8) | p[i];
    return valor;
}

// One attachment to a service manager, detached when it goes.
class Servico {
public:
    explicit Servico(const ConnectionParams& banco)
        : status_(master()->getStatus()), st_(status_), endereco_(enderecoServico(banco.database))
    {
        IXpbBuilder* spb = nullptr;
        try {
            spb = master()->getUtilInterface()->getXpbBuilder(&st_, IXpbBuilder::SPB_ATTACH, nullptr, 0);
            spb->insertString(&st_, isc_spb_user_name, banco.user.toUtf8().constData());
            spb->insertString(&st_, isc_spb_password, banco.password.toUtf8().constData());
            IProvider* provedor = master()->getDispatcher();
            servico_ = provedor->attachServiceManager(&st_, endereco_.servico.toUtf8().constData(),
                                                      spb->getBufferLength(&st_), spb->getBuffer(&st_));
            provedor->release();
            spb->dispose();
        } catch (const FbException& e) {
            if (spb)
                spb->dispose();
            DbError erro = erroServico(e);
            status_->dispose();
            throw erro;
        }
    }

    ~Servico()
    {
        if (servico_) {
            try {
                servico_->detach(&st_);
            } catch (const FbException&) {
                servico_->release();
            }
        }
        status_->dispose();
    }

    Servico(const Servico&) = delete;
    Servico& operator=(const Servico&) = delete;

    const QString& banco() const { return endereco_.banco; }

    // Starts the action `acao` with the database name and the file ("stdout", "stdin" or a path
    // on the service's machine).
    void inicia(unsigned char acao, const QString& banco, const QByteArray& arquivo, int opcoes)
    {
        iniciaAcao(acao, banco, [&](IXpbBuilder* spb, ThrowStatusWrapper* st) {
            spb->insertString(st, isc_spb_bkp_file, arquivo.constData());
            if (opcoes)
                spb->insertInt(st, isc_spb_options, opcoes);
        });
    }

    // Starts the action `acao` on the database `banco`, with what `parametros` adds.
    void iniciaAcao(unsigned char acao, const QString& banco,
                    const std::function<void(IXpbBuilder*, ThrowStatusWrapper*)>& parametros)
    {
        IXpbBuilder* spb = nullptr;
        try {
            spb = master()->getUtilInterface()->getXpbBuilder(&st_, IXpbBuilder::SPB_START, nullptr, 0);
            spb->insertTag(&st_, acao);
            spb->insertString(&st_, isc_spb_dbname, banco.toUtf8().constData());
            parametros(spb, &st_);
            servico_->start(&st_, spb->getBufferLength(&st_), spb->getBuffer(&st_));
            spb->dispose();
        } catch (const FbException& e) {
            if (spb)
                spb->dispose();
            throw erroServico(e);
        }
    }

    // One round of questions: `envio` (without its end marker) and the items asked for; the
    // answer lands in resposta_. A failure of the service itself arrives here as its status.
    const std::vector<unsigned char>& consulta(const QByteArray& envio, const std::vector<unsigned char>& itens)
    {
        QByteArray bloco = envio;
        bloco.append(char(isc_info_end));
        try {
            servico_->query(&st_, unsigned(bloco.size()), reinterpret_cast<const unsigned char*>(bloco.constData()),
                            unsigned(itens.size()), itens.data(), unsigned(resposta_.size()), resposta_.data());
        } catch (const FbException& e) {
            throw erroServico(e);
        }
        return resposta_;
    }

private:
    IStatus* status_;
    ThrowStatusWrapper st_;
    EnderecoServico endereco_;
    IService* servico_ = nullptr;
    std::vector<unsigned char> resposta_ = std::vector<unsigned char>(65535);
};

// Waits at most a second for each answer, so a long step of the server never leaves the
// question hanging.
QByteArray esperaUmSegundo()
{
    QByteArray b;
    b.append(char(isc_info_svc_timeout));
    b.append(char(4)).append(char(0));
    b.append(char(1)).append(char(0)).append(char(0)).append(char(0));
    return b;
}

// What one answer says.
struct Resposta {
    QByteArray dados;        // of isc_info_svc_to_eof or isc_info_svc_line
    unsigned pedidoEntrada = 0;  // bytes the service asks for (isc_info_svc_stdin)
    bool aguardar = false;   // nothing yet: ask again (time-out, data not ready, truncated)
};

Resposta interpreta(const std::vector<unsigned char>& r)
{
    Resposta resposta;
    const unsigned char* p = r.data();
    const unsigned char* fim = p + r.size();
    while (p < fim && *p != isc_info_end) {
        const unsigned char item = *p++;
        switch (item) {
        case isc_info_svc_to_eof:
        case isc_info_svc_line: {
            const unsigned tamanho = leInteiro(p, 2);
            p += 2;
            resposta.dados.append(reinterpret_cast<const char*>(p), int(tamanho));
            p += tamanho;
            break;
        }
        case isc_info_svc_stdin:
            resposta.pedidoEntrada = leInteiro(p, 4);
            p += 4;
            break;
        case isc_info_truncated:
        case isc_info_svc_timeout:
        case isc_info_data_not_ready:
            resposta.aguardar = true;
            break;
        default:
            throw DbError(QStringLiteral("Resposta inesperada do serviço de backup do banco de dados (item %1).").arg(item));
        }
    }
    return resposta;
}

} // namespace

EnderecoServico enderecoServico(const QString& database)
{
    // "host:path" or "host/port:path"; a drive letter ("C:\...") is a local path, not a host.
    static const QRegularExpression remoto(QStringLiteral("^([^:/\\\\]{2,}(?:/\\d+)?):(.+)$"));
    const QRegularExpressionMatch m = remoto.match(database);
    if (m.hasMatch())
        return {m.captured(1) + QStringLiteral(":service_mgr"), m.captured(2)};
    return {QStringLiteral("service_mgr"), database};
}

void backupPorServico(const ConnectionParams& banco, QIODevice& destino, const ProgressoServico& progresso)
{
    Servico servico(banco);
    servico.inicia(isc_action_svc_backup, servico.banco(), QByteArrayLiteral("stdout"), 0);
    const QByteArray envio;
    const std::vector<unsigned char> itens{isc_info_svc_to_eof};
    qint64 total = 0;
    for (;;) {
        const Resposta r = interpreta(servico.consulta(envio, itens));
        if (!r.dados.isEmpty()) {
            if (destino.write(r.dados) != r.dados.size())
                throw DbError(QStringLiteral("Não foi possível gravar o arquivo de backup: ") + destino.errorString());
            total += r.dados.size();
            if (progresso)
                progresso(total);
        } else if (!r.aguardar) {
            break;  // the end of the stream: the service has finished
        }
    }
}

namespace {

// Reads the service's output until it ends; a failure of the action arrives as its error.
void aguardaFim(Servico& servico)
{
    const QByteArray espera = esperaUmSegundo();
    const std::vector<unsigned char> itens{isc_info_svc_line};
    for (;;) {
        const Resposta r = interpreta(servico.consulta(espera, itens));
        if (r.dados.isEmpty() && !r.aguardar)
            break;
    }
}

} // namespace

void desligaBanco(const ConnectionParams& banco)
{
    Servico servico(banco);
    servico.iniciaAcao(isc_action_svc_properties, servico.banco(), [](IXpbBuilder* spb, ThrowStatusWrapper* st) {
        spb->insertBytes(st, isc_spb_prp_shutdown_mode, "\x03", 1);  // full: no attachment at all
        spb->insertInt(st, isc_spb_prp_attachments_shutdown, 0);      // refused at once if any
    });
    aguardaFim(servico);
}

void religaBanco(const ConnectionParams& banco)
{
    // The service refuses to bring online a database that is: one that takes an attachment is.
    try {
        Connection conexao;
        conexao.open(banco);
        return;
    } catch (const DbError&) {
    }
    Servico servico(banco);
    servico.iniciaAcao(isc_action_svc_properties, servico.banco(), [](IXpbBuilder* spb, ThrowStatusWrapper* st) {
        spb->insertBytes(st, isc_spb_prp_online_mode, "\x00", 1);
    });
    aguardaFim(servico);
}

bool servicoNestaMaquina(const ConnectionParams& banco)
{
    return enderecoServico(banco.database).servico == QLatin1String("service_mgr");
}

void backupParaArquivo(const ConnectionParams& banco, const QString& arquivo, const ProgressoServico& progresso)
{
    Servico servico(banco);
    servico.inicia(isc_action_svc_backup, servico.banco(), QFile::encodeName(arquivo), 0);
    // Without the verbose option the service says nothing until it ends; each question waits at
    // most a second, which is when the progress is told.
    const QByteArray espera = esperaUmSegundo();
    const std::vector<unsigned char> itens{isc_info_svc_line};
    for (;;) {
        const Resposta r = interpreta(servico.consulta(espera, itens));
        if (progresso)
            progresso(QFileInfo(arquivo).size());
        if (r.dados.isEmpty() && !r.aguardar)
            break;
    }
}

void restauraPorServico(const ConnectionParams& banco, QIODevice& origem, const ProgressoServico& progresso)
{
    Servico servico(banco);
    servico.inicia(isc_action_svc_restore, servico.banco(), QByteArrayLiteral("stdin"), isc_spb_res_create);
    const QByteArray espera = esperaUmSegundo();
    const std::vector<unsigned char> itens{isc_info_svc_to_eof, isc_info_svc_stdin};
    // The answer's room limits what one question may carry.
    constexpr unsigned kMaiorBloco = 60000;
    qint64 total = 0;
    unsigned pedido = 0;
    for (;;) {
        QByteArray envio = espera;
        if (pedido > 0) {
            const QByteArray bloco = origem.read(qMin(pedido, kMaiorBloco));
            if (bloco.isEmpty() && !origem.atEnd())
                throw DbError(QStringLiteral("Não foi possível ler o arquivo de backup: ") + origem.errorString());
            envio.append(char(isc_info_svc_line));
            envio.append(char(bloco.size() & 0xff)).append(char((bloco.size() >> 8) & 0xff));
            envio.append(bloco);
            total += bloco.size();
            if (progresso)
                progresso(total);
        }
        const Resposta r = interpreta(servico.consulta(envio, itens));
        pedido = r.pedidoEntrada;
        if (r.dados.isEmpty() && !r.aguardar && pedido == 0)
            break;
    }
}

} // namespace qm
