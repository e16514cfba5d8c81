// Start-up time: from the start of the process to the main window shown and the event loop idle,
// for the real program on a new single-machine (embedded) database, against a bare Qt main
// window measured the same way in the same run.
//
//   startup_main_window_embedded <ms> ms   the program, in a prepared folder (target < 1000)
//   startup_bare_qt_window <ms> ms         a QMainWindow alone, from this same executable
//   startup_ratio <x> x                    the first over the second
//
// The program is copied into a temporary folder with a new qm.fdb and the marker "single", and
// built as almoxarifado_ocioso (the program with QM_SAIR_QUANDO_OCIOSO defined): it writes "ocioso" on its standard output and ends
// as soon as its main window is up and nothing is left to do. Both run on the offscreen platform.
// Each figure is the median of a few runs.

#include "DatabaseCreation.h"
#include "Database.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

namespace {

constexpr int kRuns = 7;
constexpr int kTimeoutMs = 30000;
const char* const kJanelaSimples = "--janela-simples";

void print(const char* name, double value, const char* unit)
{
    std::printf("%s %.1f %s\n", name, value, unit);
    std::fflush(stdout);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Once the window is visible and the loop has nothing left to do: report and leave.
void saiQuandoOcioso(QWidget* janela)
{
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, janela, [janela] {
        static bool feito = false;
        if (feito || !janela->isVisible())
            return;
        feito = true;
        std::fputs("ocioso\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}

// The reference: a bare main window, started as a process like the program.
int janelaSimples(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow janela;
    janela.setWindowTitle(QStringLiteral("Quelmar Almoxarifado"));
    janela.resize(1024, 700);
    janela.setWindowState(Qt::WindowMaximized);
    janela.show();
    saiQuandoOcioso(&janela);
    return app.exec();
}

// Milliseconds from the start of `programa` to its "ocioso"; nothing when it never says so.
std::optional<double> mede(const QString& programa, const QStringList& argumentos, const QString& pasta)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(pasta);
    p.setProcessChannelMode(QProcess::SeparateChannels);

    QElapsedTimer relogio;
    relogio.start();
    p.start(programa, argumentos);
    if (!p.waitForStarted(kTimeoutMs))
        return std::nullopt;
    QByteArray saida;
    std::optional<double> tempo;
    while (relogio.elapsed() < kTimeoutMs) {
        if (!p.waitForReadyRead(kTimeoutMs - int(relogio.elapsed())))
            break;
        saida += p.readAllStandardOutput();
        if (saida.contains("ocioso\n")) {
            tempo = double(relogio.nsecsElapsed()) / 1e6;
            break;
        }
    }
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    if (!tempo) {
        const QByteArray erros = p.readAllStandardError();
        std::fprintf(stderr, "bench_startup: %s did not report an idle main window%s%s\n",
                     qPrintable(programa), erros.isEmpty() ? "" : ": ", erros.constData());
    }
    return tempo;
}

int executa()
{
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw std::runtime_error("no temporary folder");
    const QString programa = pasta.filePath(QStringLiteral("almoxarifado"));
    if (!QFile::copy(QStringLiteral(QM_BIN_DIR "/almoxarifado_ocioso"), programa))
        throw std::runtime_error("cannot copy " QM_BIN_DIR "/almoxarifado (build the program first)");
    QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qm::createDatabase(pasta.path());
    QFile marcador(pasta.filePath(QStringLiteral("single")));
    if (!marcador.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the marker file");
    marcador.close();

    const QString esteExecutavel = QCoreApplication::applicationFilePath();
    std::vector<double> programaMs, simplesMs;
    // One run of each first, unmeasured: the files come into the cache like on a used machine.
    if (!mede(programa, {}, pasta.path()) || !mede(esteExecutavel, {QString::fromLatin1(kJanelaSimples)}, pasta.path()))
        return 1;
    for (int i = 0; i < kRuns; ++i) {
        const auto a = mede(programa, {}, pasta.path());
        const auto b = mede(esteExecutavel, {QString::fromLatin1(kJanelaSimples)}, pasta.path());
        if (!a || !b)
            return 1;
        programaMs.push_back(*a);
        simplesMs.push_back(*b);
    }
    const double programaMediana = median(programaMs);
    const double simplesMediana = median(simplesMs);
    print("startup_main_window_embedded", programaMediana, "ms");
    print("startup_bare_qt_window", simplesMediana, "ms");
    std::printf("startup_ratio %.2f x\n", programaMediana / simplesMediana);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kJanelaSimples) == 0)
        return janelaSimples(argc, argv);

    QCoreApplication app(argc, argv);
    try {
        return executa();
    } catch (const qm::DbError& e) {
        std::fprintf(stderr, "bench_startup: %s\n", qPrintable(e.message()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_startup: %s\n", e.what());
    }
    return 1;
}
