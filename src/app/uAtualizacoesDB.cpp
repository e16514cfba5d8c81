#include "uAtualizacoesDB.h"

#include "Ambiente.h"
#include "CodigosUnicos.h"
#include "RotinasCadastro.h"
#include "DataModuleConexao.h"
#include "VersaoSistema.h"
#include "Mensagens.h"
#include "Telas.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <exception>
#include <optional>

namespace {

const QString kVersao530 = QStringLiteral("5.3.0-26102016");

const QString kErroGravarVersao = QStringLiteral(
    "Não foi possível gravar o número da versão do sistema no banco de dados, tente novamente, caso o "
    "problema persista entre em contato com o suporte técnico.\rMensagem de erro:  ");

using PassoAtualizacao = bool (*)();

struct Atualizacao {
    const char* versaoBanco;
    PassoAtualizacao passo;
};

// The upgrade each database version needs to reach the program's version. A version missing
// here needs no schema change and is only stamped.
const Atualizacao kAtualizacoes[] = {
    {"5.0.0-01092015", AtualizaVersao530},
    {"5.1.0-16102015", AtualizaVersao530},
    {"5.1.1-04032016", AtualizaVersao530},
    {"5.1.2-18032016", AtualizaVersao530},
    {"5.2.0-04052016", AtualizaVersao530},
    {"5.2.1-10052016", AtualizaVersao530},
    {"5.2.2-13092016", AtualizaVersao530},
};

// Steps that do not belong to one database version: each runs whenever its check finds the
// database still needs it, whatever version the database records, after the versioned steps.
using CondicaoAjuste = bool (*)(qm::Connection&);
using PassoAjuste = void (*)(qm::Connection&);

struct AjusteEsquema {
    const char* descricao;
    CondicaoAjuste necessario;
    PassoAjuste passo;
};

// usuarios.senha held the 32 digits of an MD5; passwords are now kept as a salted hash that
// needs up to 255 characters.
constexpr int kTamanhoSenhaUsuarios = 255;

bool senhaUsuariosEstreita(qm::Connection& con)
{
    qm::Query q(con, QStringLiteral("SELECT f.rdb$character_length FROM rdb$relation_fields rf JOIN rdb$fields f ON "
                                    "f.rdb$field_name = rf.rdb$field_source WHERE rf.rdb$relation_name = 'USUARIOS' "
                                    "AND rf.rdb$field_name = 'SENHA'"));
    bool estreita = false;
    if (q.first())
        estreita = q.value(0).toInt() < kTamanhoSenhaUsuarios;
    q.close();
    return estreita;
}

void alargaSenhaUsuarios(qm::Connection& con)
{
    con.execute(QStringLiteral("ALTER TABLE usuarios ALTER senha TYPE VARCHAR(255)"));
}

// The products the user pointed out for a supplier's own codes on NF-e imports (schema.sql says
// what the table holds); databases made before the import learnt them lack it.
bool semProdutosFornecedores(qm::Connection& con)
{
    qm::Query q(con, QStringLiteral("SELECT COUNT(*) FROM rdb$relations WHERE rdb$relation_name = "
                                    "'PRODUTOS_FORNECEDORES'"));
    const bool falta = q.first() && q.value(0).toInt() == 0;
    q.close();
    return falta;
}

void criaProdutosFornecedores(qm::Connection& con)
{
    con.execute(QStringLiteral("CREATE TABLE produtos_fornecedores (id_fornecedor INTEGER NOT NULL, "
                               "codigo_fornecedor VARCHAR(60) NOT NULL, id_produto INTEGER NOT NULL, "
                               "PRIMARY KEY (id_fornecedor, codigo_fornecedor))"));
}

// Whether the overview window opens at start is a main-window setting; databases made before the
// overview lack its column (null reads as "N", so no row needs writing).
bool semMostrarVisaoGeral(qm::Connection& con)
{
    qm::Query q(con, QStringLiteral("SELECT COUNT(*) FROM rdb$relation_fields WHERE rdb$relation_name = "
                                    "'CONFIGURACOES_TELA_PRINCIPAL' AND rdb$field_name = 'MOSTRAR_VISAO_GERAL'"));
    const bool falta = q.first() && q.value(0).toInt() == 0;
    q.close();
    return falta;
}

void criaMostrarVisaoGeral(qm::Connection& con)
{
    con.execute(QStringLiteral("ALTER TABLE configuracoes_tela_principal ADD mostrar_visao_geral CHAR(1)"));
}

// The stock-takes (schema.sql says what the tables hold); databases made before them lack them.
// The tables are committed before their unique indexes are made, in a step of their own.
bool semInventarios(qm::Connection& con)
{
    qm::Query q(con, QStringLiteral("SELECT COUNT(*) FROM rdb$relations WHERE rdb$relation_name = 'INVENTARIOS'"));
    const bool falta = q.first() && q.value(0).toInt() == 0;
    q.close();
    return falta;
}

void criaInventarios(qm::Connection& con)
{
    con.execute(QStringLiteral("CREATE TABLE inventarios (id_inventario INTEGER NOT NULL PRIMARY KEY, id_estoque "
                               "INTEGER NOT NULL, id_grupo_produtos INTEGER, situacao CHAR(1) DEFAULT 'A', "
                               "estoque_aberto INTEGER, data_abertura DATE, data_fechamento DATE, id_usuario INTEGER, "
                               "zerou_nao_contados CHAR(1) DEFAULT 'N', motivo VARCHAR(100))"));
    con.execute(QStringLiteral("CREATE TABLE itens_inventario (id_item_inventario INTEGER NOT NULL PRIMARY KEY, "
                               "id_inventario INTEGER NOT NULL, id_produto INTEGER NOT NULL, id_lote INTEGER DEFAULT 0 "
                               "NOT NULL, quantidade NUMERIC(18,3))"));
}

bool semIndicesInventarios(qm::Connection& con)
{
    qm::Query q(con, QStringLiteral("SELECT COUNT(*) FROM rdb$indices WHERE rdb$index_name IN "
                                    "('UX_INVENTARIOS_ESTOQUE_ABERTO', 'UX_ITENS_INVENTARIO')"));
    const bool falta = q.first() && q.value(0).toInt() < 2;
    q.close();
    return falta;
}

void criaIndicesInventarios(qm::Connection& con)
{
    con.execute(QStringLiteral("CREATE UNIQUE INDEX ux_inventarios_estoque_aberto ON inventarios (estoque_aberto)"));
    con.execute(QStringLiteral("CREATE UNIQUE INDEX ux_itens_inventario ON itens_inventario (id_inventario, "
                               "id_produto, id_lote)"));
}

// The indexes the large registers' lists are sorted on by the database (schema.sql says why);
// databases made before the lists were read in packets lack them.
struct IndiceLista {
    const char* nome;
    const char* ddl;
};
const IndiceLista kIndicesListas[] = {
    {"IX_PRODUTOS_CODIGO_D", "CREATE DESCENDING INDEX ix_produtos_codigo_d ON produtos (codigo)"},
    {"IX_PRODUTOS_CODIGO_BARRAS_D", "CREATE DESCENDING INDEX ix_produtos_codigo_barras_d ON produtos (codigo_barras)"},
    {"IX_PRODUTOS_REFERENCIA", "CREATE INDEX ix_produtos_referencia ON produtos (referencia)"},
    {"IX_PRODUTOS_REFERENCIA_D", "CREATE DESCENDING INDEX ix_produtos_referencia_d ON produtos (referencia)"},
    {"IX_PRODUTOS_DESCRICAO_SA", "CREATE INDEX ix_produtos_descricao_sa ON produtos COMPUTED BY (descricao COLLATE WIN_PTBR)"},
    {"IX_PRODUTOS_DESCRICAO_SA_D", "CREATE DESCENDING INDEX ix_produtos_descricao_sa_d ON produtos COMPUTED BY (descricao COLLATE WIN_PTBR)"},
    {"IX_PRODUTOS_UNIDADE", "CREATE INDEX ix_produtos_unidade ON produtos (unidade)"},
    {"IX_PRODUTOS_UNIDADE_D", "CREATE DESCENDING INDEX ix_produtos_unidade_d ON produtos (unidade)"},
    {"IX_PRODUTOS_QUANTIDADE", "CREATE INDEX ix_produtos_quantidade ON produtos (quantidade)"},
    {"IX_PRODUTOS_QUANTIDADE_D", "CREATE DESCENDING INDEX ix_produtos_quantidade_d ON produtos (quantidade)"},
    {"IX_FORNECEDORES_CODIGO_D", "CREATE DESCENDING INDEX ix_fornecedores_codigo_d ON fornecedores (codigo)"},
    {"IX_FORNECEDORES_RAZAO_SA", "CREATE INDEX ix_fornecedores_razao_sa ON fornecedores COMPUTED BY (razao COLLATE WIN_PTBR)"},
    {"IX_FORNECEDORES_RAZAO_SA_D", "CREATE DESCENDING INDEX ix_fornecedores_razao_sa_d ON fornecedores COMPUTED BY (razao COLLATE WIN_PTBR)"},
    {"IX_FORNECEDORES_FANTASIA_SA", "CREATE INDEX ix_fornecedores_fantasia_sa ON fornecedores COMPUTED BY (fantasia COLLATE WIN_PTBR)"},
    {"IX_FORNECEDORES_FANTASIA_SA_D", "CREATE DESCENDING INDEX ix_fornecedores_fantasia_sa_d ON fornecedores COMPUTED BY (fantasia COLLATE WIN_PTBR)"},
    {"IX_FORNECEDORES_CNPJ_D", "CREATE DESCENDING INDEX ix_fornecedores_cnpj_d ON fornecedores (cnpj)"},
    {"IX_REQUISITANTES_CODIGO_D", "CREATE DESCENDING INDEX ix_requisitantes_codigo_d ON requisitantes (codigo)"},
    {"IX_REQUISITANTES_NOME_SA", "CREATE INDEX ix_requisitantes_nome_sa ON requisitantes COMPUTED BY (nome COLLATE WIN_PTBR)"},
    {"IX_REQUISITANTES_NOME_SA_D", "CREATE DESCENDING INDEX ix_requisitantes_nome_sa_d ON requisitantes COMPUTED BY (nome COLLATE WIN_PTBR)"},
};

bool indiceExiste(qm::Connection& con, const char* nome)
{
    qm::Query q(con, QStringLiteral("SELECT COUNT(*) FROM rdb$indices WHERE rdb$index_name = :nome"));
    q.bind(QStringLiteral("nome"), QString::fromLatin1(nome));
    const bool existe = q.first() && q.value(0).toInt() > 0;
    q.close();
    return existe;
}

bool semIndicesListas(qm::Connection& con)
{
    for (const IndiceLista& i : kIndicesListas)
        if (!indiceExiste(con, i.nome))
            return true;
    return false;
}

void criaIndicesListas(qm::Connection& con)
{
    for (const IndiceLista& i : kIndicesListas)
        if (!indiceExiste(con, i.nome))
            con.execute(QString::fromLatin1(i.ddl));
}

// The administrators' profile holds every permission of the catalogue; a program that adds
// screens adds their codes to the profile of a database made before them.
bool semPermissoesNovas(qm::Connection&) { return bool(rotinasSistema().CompletaPermissoesAdministradores); }

void concedePermissoesNovas(qm::Connection& con) { rotinasSistema().CompletaPermissoesAdministradores(con); }

// In the order they run; a step that needs a table made by an earlier one comes after it.
const AjusteEsquema kAjustesEsquema[] = {
    {"usuarios.senha", senhaUsuariosEstreita, alargaSenhaUsuarios},
    {"produtos_fornecedores", semProdutosFornecedores, criaProdutosFornecedores},
    {"configuracoes_tela_principal.mostrar_visao_geral", semMostrarVisaoGeral, criaMostrarVisaoGeral},
    {"inventarios", semInventarios, criaInventarios},
    {"índices dos inventários", semIndicesInventarios, criaIndicesInventarios},
    {"índices das listas", semIndicesListas, criaIndicesListas},
    {"permissões dos administradores", semPermissoesNovas, concedePermissoesNovas},
};

QString mensagemDe(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const qm::DbError*>(&e))
        return db->message();
    return QString::fromLocal8Bit(e.what());
}

// The codes no two records may share are kept so by the database; a database that already
// repeats some starts all the same, the tables concerned left unguarded, and says which in the
// user log and on screen at every start until they are resolved.
void GuardaCodigosUnicos(qm::Connection& con)
{
    std::vector<qm::CodigoRepetido> repetidos;
    try {
        repetidos = qm::CriaRestricoesUnicas(con);
    } catch (const std::exception& e) {
        MensagemErro(QStringLiteral("Não foi possível atualizar o banco de dados (códigos únicos), mensagem de erro:")
                     + mensagemDe(e));
        return;
    }
    if (repetidos.empty())
        return;
    QStringList linhas;
    for (const qm::CodigoRepetido& r : repetidos)
        linhas << r.Texto();
    qm::cadastros::GravaNaTransacao([&] {
        for (const QString& linha : linhas)
            qm::cadastros::GeraLog(linha);
    });
    constexpr int kMostradas = 10;
    QString texto = QStringLiteral("O banco de dados tem códigos repetidos, que o sistema não consegue impedir até que "
                                   "sejam corrigidos:\r")
        + QStringList(linhas.mid(0, kMostradas)).join(QStringLiteral("\r"));
    if (linhas.size() > kMostradas)
        texto += QStringLiteral("\r... e mais %1 (todos no log de usuários e na verificação dos saldos).")
                     .arg(linhas.size() - kMostradas);
    MensagemAviso(texto);
}

} // namespace

void AplicaAjustesEsquema()
{
    qm::Connection& con = dmConexao()->SQLCHA;
    for (const AjusteEsquema& a : kAjustesEsquema) {
        try {
            if (!a.necessario(con))
                continue;
            con.startTransaction();
            a.passo(con);
            con.commit();
        } catch (const std::exception& e) {
            try {
                if (con.inTransaction())
                    con.rollback();
            } catch (const std::exception&) {
            }
            MensagemErro(QStringLiteral("Não foi possível atualizar o banco de dados (") + QString::fromUtf8(a.descricao)
                         + QStringLiteral("), mensagem de erro:") + mensagemDe(e));
        }
    }
    GuardaCodigosUnicos(con);
}

bool ChecaVersaoSistema()
{
    qm::Connection& con = dmConexao()->SQLCHA;
    const QString versaoPrograma = ambiente().Versao;

    QString versaoBanco;
    bool temLinha = false;
    {
        qm::Query q(con, QStringLiteral("SELECT versao FROM versao"));
        if (q.first()) {
            temLinha = true;
            versaoBanco = q.value(0).toString().trimmed();
        }
    }

    if (!temLinha) {
        try {
            qm::Transaction t(con);
            qm::Query q(t, QStringLiteral("INSERT INTO versao (versao) VALUES (:versao)"));
            q.bind(QStringLiteral("versao"), versaoPrograma);
            q.exec();
            t.commit();
        } catch (const std::exception& e) {
            // The transaction's destructor has rolled it back.
            MensagemAviso(kErroGravarVersao + mensagemDe(e));
        }
        AplicaAjustesEsquema();
        return true;
    }

    if (versaoBanco == versaoPrograma.trimmed()) {
        AplicaAjustesEsquema();
        return true;
    }

    // A version that cannot be read was not written by any build of the program; it is not taken
    // for a newer one, so the upgrade below stamps it with a readable one.
    const std::optional<VersaoSistema> banco = LeVersao(versaoBanco);
    const std::optional<VersaoSistema> programa = LeVersao(versaoPrograma);
    if (banco && programa && *banco > *programa) {
        MensagemAviso(QStringLiteral("Você está tentando acessar o sistema com uma versão menor que a versão do "
                                     "seu banco de dados, você precisa no mínimo da versão ")
                      + versaoBanco + QStringLiteral(" instalada para utilizar o sistema."));
        if (const auto& checa = rotinasSistema().ChecaAtualizacoes) {
            try {
                checa(QStringLiteral("Utilitarios"));
            } catch (const std::exception&) {
                // The program ends whatever the update check met.
            }
        }
        EncerraSistema();
        return false;
    }

    if (AtualizaBancoDados(versaoBanco))
        MensagemInformacao(QStringLiteral("Versão atualizada com sucesso."));
    if (SistemaEncerrando())
        return false;
    AplicaAjustesEsquema();
    return true;
}

bool AtualizaBancoDados(const QString& versaoBanco)
{
    const QString versao = versaoBanco.trimmed();
    for (const Atualizacao& a : kAtualizacoes) {
        if (versao != QLatin1String(a.versaoBanco))
            continue;
        if (!a.passo())
            return false;
        return GravaVersaoBanco(ambiente().Versao);
    }
    GravaVersaoBanco(ambiente().Versao);
    return false;
}

bool GravaVersaoBanco(const QString& versao)
{
    try {
        qm::Query q(dmConexao()->SQLCHA, QStringLiteral("UPDATE versao SET versao= :versao"));
        q.bind(QStringLiteral("versao"), versao);
        q.exec();
        return true;
    } catch (const std::exception& e) {
        MensagemErro(kErroGravarVersao + mensagemDe(e));
        EncerraSistema();
        return false;
    }
}

bool AtualizaVersao530()
{
    qm::Connection& con = dmConexao()->SQLCHA;
    try {
        con.startTransaction();
        con.execute(QStringLiteral("ALTER TABLE PRODUTOS_PEDIDOS ADD RECEBIDO CHAR(1) DEFAULT 'N' "));

        QList<int> perfis;
        {
            qm::Query q(con, QStringLiteral("SELECT id_perfil FROM perfis"));
            q.open();
            while (q.next())
                perfis.append(q.value(0).toInt());
        }
        if (const auto& insere = rotinasSistema().InsertPermissaoPerfil) {
            for (int idPerfil : perfis) {
                insere(idPerfil, QStringLiteral("04.12"), QStringLiteral("Pedidos de Compra->Receber Parcialmente"));
                insere(idPerfil, QStringLiteral("05.08"), QStringLiteral("Relatórios->Impressão de Código de Barras(EAN13)"));
            }
        }

        if (!GravaVersaoBanco(kVersao530)) {
            // The program is ending: nothing of this attempt is kept, so the next start finds
            // the database as it was and tries again.
            con.rollback();
            return false;
        }
        con.commit();

        // The new column can be written only now that it is committed; each step commits as
        // it runs.
        con.execute(QStringLiteral("UPDATE PRODUTOS_PEDIDOS SET recebido = 'N'"));
        QList<int> recebidos;
        {
            qm::Query q(con, QStringLiteral("SELECT id_pedido FROM pedidos WHERE situacao = 'E' "));
            q.open();
            while (q.next())
                recebidos.append(q.value(0).toInt());
        }
        for (int idPedido : recebidos)
            con.execute(QStringLiteral("UPDATE produtos_pedidos SET recebido = 'S' WHERE id_pedido = :id_pedido"),
                        {{QStringLiteral("id_pedido"), idPedido}});
        return true;
    } catch (const std::exception& e) {
        try {
            con.rollback();
        } catch (const std::exception&) {
        }
        MensagemErro(QStringLiteral("Não foi possível atualizar o banco de dados para a versão ") + kVersao530
                     + QStringLiteral(", mensagem de erro:") + mensagemDe(e));
        return false;
    }
}
