// The update check against a local web server on 127.0.0.1 that the test starts: the version
// file's cases, the update screen, and the download that is run only when it is what the version
// file announced.

#include "Atualizacoes.h"
#include "BitBtnQ.h"
#include "EditQ.h"
#include "ProgramFolder.h"
#include "TelaModal.h"
#include "TelaTeste.h"
#include "uAtualizacoes.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <map>

using namespace qm;
using namespace qm::test;
using namespace qm::atualizacoes;

namespace {

// Answers GET requests for the paths it holds with their bodies, 404 otherwise.
class ServidorHttp {
public:
    // Port 0 lets the system pick a free port, which endereco reports. The whole request is taken
    // from one readyRead, and its second space-separated field is the path: "GET
    // /qm/versoes/versao.txt HTTP/1.1" gives "/qm/versoes/versao.txt".
    ServidorHttp()
    {
        servidor_.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        QObject::connect(&servidor_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = servidor_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray pedido = s->readAll();
                    const QByteArray caminho = pedido.split(' ').value(1);
                    // Every request is counted, found or not, so a test can show that none was
                    // made.
                    ++pedidos;
                    const auto it = arquivos.find(caminho);
                    const QByteArray corpo = it == arquivos.end() ? QByteArray("nao existe") : it->second;
                    // Connection: close and the disconnect end each exchange after one answer.
                    // Each socket deletes itself once it is disconnected.
                    s->write((it == arquivos.end() ? "HTTP/1.1 404 Not Found\r\n" : "HTTP/1.1 200 OK\r\n")
                             + QByteArray("Content-Length: ") + QByteArray::number(corpo.size())
                             + "\r\nConnection: close\r\n\r\n" + corpo);
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    QString endereco() const { return QStringLiteral("http://127.0.0.1:%1/").arg(servidor_.serverPort()); }
    // Nobody answers at the address any more, as when the machine lost its connection.
    void fecha() { servidor_.close(); }

    // Bodies keyed by the path exactly as it appears in the request line.
    std::map<QByteArray, QByteArray> arquivos;
    int pedidos = 0;

private:
    QTcpServer servidor_;
};

// The version file has one line each for the version, the installer's size in bytes and the
// lowercase hex SHA-256 of the installer. Size and digest come from the argument, not from what is
// served, so a test can announce one file and serve another.
QByteArray arquivoVersao(const char* versao, const QByteArray& instalador)
{
    return QByteArray(versao) + "\n" + QByteArray::number(instalador.size()) + "\n"
        + QCryptographicHash::hash(instalador, QCryptographicHash::Sha256).toHex() + "\n";
}

class AtualizacoesTest : public TelaTeste {
protected:
    // Points the program folder at the temporary folder, where Config.INI and the aversoes
    // downloads go. Sets the running version, turns the start-up check on, and allows plain http
    // to 127.0.0.1. The program's exit is replaced with a counter.
    void SetUp() override
    {
        TelaTeste::SetUp();
        setProgramFolder(pasta.path());
        ambiente().Versao = QStringLiteral("5.3.0-26102016");
        ambiente().AMB_MostrarNovasVersoes = QStringLiteral("S");
        configuraEndereco(http.endereco());
        ClienteAtualizacoes::setPermiteHttpLocal(true);
        setEncerramento([this](int) { ++encerramentos; });
        marca = pasta.filePath(QStringLiteral("instalador_executado"));
        // The fake installer is a shell script that creates the marker file, so a test can tell
        // whether the downloaded file was run.
        instalador = "#!/bin/sh\ntouch '" + marca.toUtf8() + "'\n";
    }

    void TearDown() override
    {
        // Clears the http exception and the exit hook set in SetUp, so later tests do not start
        // with them.
        ClienteAtualizacoes::setPermiteHttpLocal(false);
        setEncerramento({});
        CancelaEncerramento();
        TelaTeste::TearDown();
    }

    void configuraEndereco(const QString& endereco)
    {
        // The address lives in Config.INI under ATUALIZACOES/ENDERECO; the tests write an empty
        // value to mean that no address is set.
        QSettings ini(pasta.filePath(QStringLiteral("Config.INI")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("ATUALIZACOES/ENDERECO"), endereco);
    }

    void publica(const char* versao, const QByteArray& conteudo)
    {
        // The version file always announces the fixture's installer, while conteudo is what gets
        // served. Passing anything other than the installer sets up a mismatch.
        http.arquivos["/qm/versoes/versao.txt"] = arquivoVersao(versao, instalador);
        const auto v = LeVersao(QString::fromLatin1(versao));
        http.arquivos["/qm/" + NomeInstalador(*v).toLatin1()] = conteudo;
    }

    // What the screen showed when the check opened it, after `acao` ran on it.
    struct Tela {
        bool abriu = false;
        QString versao;
        bool download = false;
        QString situacao;
    };
    // Runs the check for the given origin, then waits up to 20 seconds for the screen to open or a
    // message to appear. The screen's fields are read inside the open hook while the screen is
    // shown, and acao runs there too, so it can click on the live screen.
    Tela checa(const QString& origem, const std::function<void(TfAtualizacoes*)>& acao = {})
    {
        Tela t;
        AoAbrir<TfAtualizacoes> aoAbrir([&](TfAtualizacoes* tela) {
            t.abriu = true;
            t.versao = tela->edVersao->text();
            t.download = tela->btnDownload->isEnabled();
            t.situacao = tela->lbSituacao->text();
            if (acao)
                acao(tela);
        });
        ChecaAtualizacoes(origem);
        // EXPECT, not ASSERT: on a timeout the failure is reported and the Tela is still returned,
        // with abriu false.
        EXPECT_TRUE(QTest::qWaitFor([&] { return t.abriu || !mensagens.isEmpty(); }, 20000));
        return t;
    }

    QTemporaryDir pasta;
    ServidorHttp http;
    QByteArray instalador;
    QString marca;
    int encerramentos = 0;
};

TEST_F(AtualizacoesTest, TheVersionFileDecidesWhetherThereIsANewVersion)
{
    const struct {
        const char* arquivo;
        bool valido;
        bool nova;
    } casos[] = {
        {"5.3.1-01122016", true, true},   // newer
        {"5.3.0-26102016", true, false},  // the same
        {"5.2.9-01012020", true, false},  // older numbers, later date
        {"lixo", false, false},           // malformed
    };
    ClienteAtualizacoes cliente;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        http.arquivos["/qm/versoes/versao.txt"] = arquivoVersao(c.arquivo, instalador);
        bool respondeu = false;
        std::optional<VersaoDisponivel> versao;
        // The answer arrives through the callback on the event loop, and qWaitFor spins that loop
        // until it runs. The same client is reused for every case.
        cliente.BuscaVersao(QUrl(http.endereco()), [&](std::optional<VersaoDisponivel> v, const QString&) {
            respondeu = true;
            versao = v;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return respondeu; }, 20000));
        EXPECT_EQ(versao.has_value(), c.valido);
        if (versao)
            EXPECT_EQ(EhMaisNova(versao->versao, ambiente().Versao), c.nova);
    }
    // A version file of another form: the size or the digest missing or wrong.
    for (const char* texto : {"5.3.1-01122016\n", "5.3.1-01122016\n12\nabc\n", "5.3.1-01122016\n-5\n" "00\n"}) {
        SCOPED_TRACE(texto);
        EXPECT_FALSE(LeArquivoVersao(texto));
    }
    EXPECT_EQ(NomeInstalador(*LeVersao(QStringLiteral("5.3.0-26102016"))), QStringLiteral("26102016.exe"));
}

TEST_F(AtualizacoesTest, FromTheMenuTheScreenSaysWhatTheServerOffers)
{
    publica("5.3.1-01122016", instalador);
    // From the menu, a newer version shows both the notice and the screen with download enabled.
    // The same version opens the screen with download disabled and no notice. A page that is not a
    // version file opens nothing and gives an error message.
    Tela nova = checa(QStringLiteral("Utilitarios"));
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Nova versão disponível para download.")});
    EXPECT_TRUE(nova.abriu);
    EXPECT_EQ(nova.versao, QStringLiteral("5.3.1-01122016"));
    EXPECT_TRUE(nova.download);

    mensagens.clear();
    publica("5.3.0-26102016", instalador);
    Tela mesma = checa(QStringLiteral("Utilitarios"));
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_TRUE(mesma.abriu);
    EXPECT_FALSE(mesma.download);

    http.arquivos["/qm/versoes/versao.txt"] = "<html>erro</html>";
    Tela malformada = checa(QStringLiteral("Utilitarios"));
    EXPECT_FALSE(malformada.abriu);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Não foi verificar se existem novas versões disponíveis.")});
}

// At start the check returns at once: the window goes on while the server is asked, and the
// answer opens the screen when it has a newer version.
TEST_F(AtualizacoesTest, TheStartUpCheckDoesNotWaitForTheServer)
{
    publica("5.3.1-01122016", instalador);
    bool abriu = false;
    AoAbrir<TfAtualizacoes> aoAbrir([&](TfAtualizacoes*) { abriu = true; });
    ChecaAtualizacoes(QStringLiteral("Inicializacao"));
    // Right after the call the server has received nothing and the screen is closed; waiting
    // afterwards lets the check run.
    EXPECT_EQ(http.pedidos, 0);
    EXPECT_FALSE(abriu);
    EXPECT_TRUE(QTest::qWaitFor([&] { return abriu; }, 20000));
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Nova versão disponível para download.")});
}

TEST_F(AtualizacoesTest, WithoutAnAddressNothingIsAskedAndTheScreenSaysSo)
{
    configuraEndereco(QString());
    // The start-up check with no address asks nothing and shows nothing. The menu check then opens
    // the screen, whose status line explains the missing address.
    ChecaAtualizacoes(QStringLiteral("Inicializacao"));
    Tela tela = checa(QStringLiteral("Utilitarios"));
    EXPECT_TRUE(tela.abriu);
    EXPECT_TRUE(tela.situacao.contains(QStringLiteral("Nenhum endereço de atualizações está configurado")));
    EXPECT_FALSE(tela.download);
    EXPECT_EQ(http.pedidos, 0);
    EXPECT_TRUE(mensagens.isEmpty());
}

// Only https: a plain http address is refused before any request.
TEST_F(AtualizacoesTest, PlainHttpIsRefused)
{
    // The fixture's exception is turned off first, so even the local server's address is refused.
    ClienteAtualizacoes::setPermiteHttpLocal(false);
    EXPECT_FALSE(ClienteAtualizacoes::EnderecoAceito(QUrl(http.endereco())));
    EXPECT_FALSE(ClienteAtualizacoes::EnderecoAceito(QUrl(QStringLiteral("http://atualizacoes.exemplo.com.br/"))));
    EXPECT_FALSE(ClienteAtualizacoes::EnderecoAceito(QUrl(QStringLiteral("ftp://atualizacoes.exemplo.com.br/"))));
    EXPECT_TRUE(ClienteAtualizacoes::EnderecoAceito(QUrl(QStringLiteral("https://atualizacoes.exemplo.com.br/"))));
    publica("5.3.1-01122016", instalador);
    Tela tela = checa(QStringLiteral("Utilitarios"));
    // The refused address stops the check before any request, and from the menu no screen opens.
    EXPECT_FALSE(tela.abriu);
    EXPECT_EQ(http.pedidos, 0);
    // The tests' own exception stops at 127.0.0.1.
    ClienteAtualizacoes::setPermiteHttpLocal(true);
    EXPECT_FALSE(ClienteAtualizacoes::EnderecoAceito(QUrl(QStringLiteral("http://atualizacoes.exemplo.com.br/"))));
}

TEST_F(AtualizacoesTest, ADownloadThatDiffersFromTheVersionFileIsDeletedAndNeverRun)
{
    // Each served file differs from the announced installer: one has other content of the same
    // shape, one is three bytes short, and one is longer. The size and digest in the version file
    // must catch each of them.
    const struct {
        const char* caso;
        QByteArray servido;
    } casos[] = {
        {"outro conteúdo", "#!/bin/sh\ntouch '" + marca.toUtf8() + "x'\n"},
        {"truncado", instalador.left(instalador.size() - 3)},
        {"maior", instalador + "rm -rf /tmp/nada\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        mensagens.clear();
        publica("5.3.1-01122016", c.servido);
        http.arquivos["/qm/versoes/versao.txt"] = arquivoVersao("5.3.1-01122016", instalador);
        checa(QStringLiteral("Utilitarios"), [&](TfAtualizacoes* tela) {
            // Yes answers the backup question asked before the download starts, as the No case
            // further down shows.
            mensagens.answer(QMessageBox::Yes);
            clica(tela->btnDownload);
        });
        EXPECT_EQ(mensagens.last().text,
                  QStringLiteral("Não foi possível fazer o download da nova versão, tente novamente mais tarde, se o "
                                 "problema persistir entre em contato com o suporte técnico."));
        EXPECT_TRUE(QDir(pasta.filePath(QStringLiteral("aversoes"))).isEmpty());
        // No exit was asked for. The marker checks after the loop show that neither script was
        // run.
        EXPECT_EQ(encerramentos, 0);
    }
    EXPECT_FALSE(QFileInfo::exists(marca));
    EXPECT_FALSE(QFileInfo::exists(marca + "x"));
}

TEST_F(AtualizacoesTest, WithoutAConnectionTheDownloadSaysSoAndLeavesNothing)
{
    publica("5.3.1-01122016", instalador);
    checa(QStringLiteral("Utilitarios"), [&](TfAtualizacoes* tela) {
        // The server is closed from inside the screen, after the version was read but before the
        // download is started.
        http.fecha();
        mensagens.answer(QMessageBox::Yes);
        clica(tela->btnDownload);
    });
    EXPECT_EQ(mensagens.last().text, QStringLiteral("Sem conexão com a internet. Verifique a sua conexão com a internet e "
                                                    "tente novamente."));
    EXPECT_TRUE(QDir(pasta.filePath(QStringLiteral("aversoes"))).isEmpty());
    EXPECT_EQ(encerramentos, 0);
}

TEST_F(AtualizacoesTest, AGoodDownloadIsStartedAndTheProgramEnds)
{
    publica("5.3.1-01122016", instalador);
    checa(QStringLiteral("Utilitarios"), [&](TfAtualizacoes* tela) {
        mensagens.answer(QMessageBox::Yes);
        clica(tela->btnDownload);
    });
    EXPECT_EQ(mensagens.last().text,
              QStringLiteral("Download do instalador da atualização finalizado com sucesso. O sistema será fechado e o "
                             "instalador da atualização será aberto, instale a atualização na mesma pasta onde está "
                             "instalado o sistema. A pasta que está instalado o sistema é:")
                  + pasta.path());
    // The installer is saved under aversoes with the name taken from its version, then run.
    // Waiting for the marker shows the script was executed, and the exit hook was called exactly
    // once.
    EXPECT_TRUE(QFileInfo::exists(pasta.filePath(QStringLiteral("aversoes/01122016.exe"))));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marca); }, 20000));
    EXPECT_EQ(encerramentos, 1);
}

TEST_F(AtualizacoesTest, WithoutABackupTheDownloadDoesNotStart)
{
    publica("5.3.1-01122016", instalador);
    checa(QStringLiteral("Utilitarios"), [&](TfAtualizacoes* tela) {
        mensagens.answer(QMessageBox::No);
        clica(tela->btnDownload);
    });
    EXPECT_EQ(mensagens.last().text, QStringLiteral("Faça o backup dos dados e grave em um local seguro antes de atualizar "
                                                    "o sistema."));
    // Answering No stops before the download folder is even created.
    EXPECT_FALSE(QFileInfo::exists(pasta.filePath(QStringLiteral("aversoes"))));
}

TEST_F(AtualizacoesTest, TheStartUpSettingIsWrittenByTheCheckBox)
{
    publica("5.3.0-26102016", instalador);
    checa(QStringLiteral("Utilitarios"), [&](TfAtualizacoes* tela) {
        EXPECT_TRUE(tela->cbChecarAoIniciar->isChecked());
        // Unchecking the box writes N both to the database and to the environment, and shows how
        // to check for updates by hand.
        clica(tela->cbChecarAoIniciar);
    });
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT mostrarnovasversoes FROM configuracoes")).toString(), QStringLiteral("N"));
    EXPECT_EQ(ambiente().AMB_MostrarNovasVersoes, QStringLiteral("N"));
    EXPECT_EQ(mensagens.last().text, QStringLiteral("Para verificar se existe uma nova versões você pode utilizar o "
                                                    "módulo de atualizações em Utilitários->Atualizações/Upgrade do "
                                                    "Sistema"));
    // With the setting off the start asks nothing at all.
    const int antes = http.pedidos;
    ChecaAtualizacoes(QStringLiteral("Inicializacao"));
    // processEvents lets any queued start-up work run. The unchanged request count shows that the
    // start-up check asked the server nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(http.pedidos, antes);
}

} // namespace
