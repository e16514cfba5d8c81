#include "SondaConexao.h"

#include "FimClienteBanco.h"

#include <QCoreApplication>
#include <QPointer>

#include <atomic>
#include <mutex>

// Shared by the window's object and the probe thread: a probe stuck on a server that does not
// answer may outlive the object (and is then left to finish on its own).
struct SondaConexao::Estado {
    std::atomic<bool> emAndamento{false};
    std::mutex mutex;                // guards conexao
    qm::Connection conexao;          // used by one probe thread at a time
    bool fechada = false;            // guarded by mutex: closed on request, not to reopen
    SondaConexao* dono = nullptr;    // read and written on the interface thread only
};

namespace {

bool mesmoBanco(const qm::ConnectionParams& a, const qm::ConnectionParams& b)
{
    return a.database == b.database && a.user == b.user && a.password == b.password;
}

} // namespace

SondaConexao::SondaConexao(QObject* parent) : QObject(parent), estado_(std::make_shared<Estado>())
{
    estado_->dono = this;
}

SondaConexao::~SondaConexao() { estado_->dono = nullptr; }

bool SondaConexao::aguardando() const { return estado_->emAndamento.load(); }

void SondaConexao::fecha()
{
    std::lock_guard<std::mutex> trava(estado_->mutex);
    estado_->conexao.close();
    estado_->fechada = true;  // a probe started before this and not yet at work stays away
}

bool SondaConexao::inicia(const qm::ConnectionParams& parametros, const QString& sql)
{
    if (estado_->emAndamento.exchange(true))
        return false;
    {
        std::lock_guard<std::mutex> trava(estado_->mutex);
        estado_->fechada = false;
    }
    qm::IniciaLinhaDoBanco([estado = estado_, parametros, sql] {
        bool ok = true;
        QString mensagem;
        std::unique_lock<std::mutex> trava(estado->mutex);
        const bool perguntou = !estado->fechada;
        try {
            if (perguntou) {
                if (estado->conexao.isOpen() && !mesmoBanco(estado->conexao.params(), parametros))
                    estado->conexao.close();
                if (!estado->conexao.isOpen())
                    estado->conexao.open(parametros);
                qm::Query q(estado->conexao, sql);
                q.open();
                q.close();
            }
        } catch (const qm::DbError& e) {
            ok = false;
            mensagem = e.message();
        } catch (const std::exception& e) {
            ok = false;
            mensagem = QString::fromUtf8(e.what());
        }
        if (!ok)
            estado->conexao.close();  // the next probe attaches anew
        trava.unlock();
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(app, [estado, ok, perguntou, mensagem] {
            estado->emAndamento = false;
            if (estado->dono && perguntou)
                emit estado->dono->respondeu(ok, mensagem);
        }, Qt::QueuedConnection);
    });
    return true;
}
