/*
 * Edit screen for a product subgroup: a group combo with a button that registers a new group, and
 * an upper-case description. Its overrides of the common register screen fill the groups on show,
 * load the record by Id from the data module, and refuse an empty description, a missing group or
 * a description already used in the same group. The save writes its log line before the data
 * module's Gravar. The subgroup maintenance list is reloaded afterwards.
 */
#include "uDadosSubgruposProdutos.h"

#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "DataModuleSubgruposProdutos.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "uDadosGruposProdutos.h"
#include "uManutSubgruposProdutos.h"

#include <QHBoxLayout>

using qm::cadastros::ChaveSelecionada;

namespace {

// No "Consultar" caption and no logFora are set here, unlike the requester screen.
TfDadosCadastro::Configuracao configuracaoTela()
{
    TfDadosCadastro::Configuracao c;
    c.nome = QStringLiteral("fDadosSubgruposProdutos");
    c.captionNovo = QStringLiteral("Cadastramento de Novos Subgrupos de Produtos");
    c.captionAlterar = QStringLiteral("Alteração de um Subgrupo de Produtos");
    c.sucessoNovo = QStringLiteral("Subgrupo de produtos cadastrado com sucesso.");
    c.sucessoAlterar = QStringLiteral("Subgrupo de produtos alterado com sucesso.");
    c.prefixoErroNovo = QStringLiteral("Não foi possível cadastrar o novo subgrupo de produtos, mensagem:");
    c.prefixoErroAlterar = QStringLiteral("Não foi possível alterar o subgrupo de produtos, mensagem:");
    c.lista = &dmSubgruposProdutos()->cdsSubgruposProdutos;
    c.campoChave = QStringLiteral("ID_SUBGRUPO_PRODUTOS");
    return c;
}

} // namespace

TfDadosSubgruposProdutos::TfDadosSubgruposProdutos(QWidget* parent) : TfDadosCadastro(configuracaoTela(), parent)
{
    lbGrupoProdutos = new TLabelQ(QStringLiteral("Grupo de Produtos"), Campos());
    lbGrupoProdutos->setObjectName(QStringLiteral("lbGrupoProdutos"));
    // The combo takes the row's stretch and the new-group button sits at its right.
    auto* linhaGrupo = new QWidget(Campos());
    auto* layoutGrupo = new QHBoxLayout(linhaGrupo);
    layoutGrupo->setContentsMargins(0, 0, 0, 0);
    cbGrupoProdutos = new TComboBoxQ(linhaGrupo);
    cbGrupoProdutos->setObjectName(QStringLiteral("cbGrupoProdutos"));
    btnNGrupoProdutos = new TBitBtnQ(QStringLiteral("..."), linhaGrupo);
    btnNGrupoProdutos->setObjectName(QStringLiteral("btnNGrupoProdutos"));
    btnNGrupoProdutos->setToolTip(QStringLiteral("Novo grupo de produtos"));
    layoutGrupo->addWidget(cbGrupoProdutos, 1);
    layoutGrupo->addWidget(btnNGrupoProdutos);
    AdicionaCampo(lbGrupoProdutos, linhaGrupo);
    lbGrupoProdutos->setBuddy(cbGrupoProdutos);

    lbDescricao = new TLabelQ(QStringLiteral("Descrição do Subgrupo de Produtos"), Campos());
    lbDescricao->setObjectName(QStringLiteral("lbDescricao"));
    edDescricao = new TEditQ(Campos());
    edDescricao->setObjectName(QStringLiteral("edDescricao"));
    edDescricao->setUpperCase(true);
    // Descriptions are kept in upper case and limited to 30 characters.
    edDescricao->setMaxLength(30);
    AdicionaCampo(lbDescricao, edDescricao);

    connect(btnNGrupoProdutos, &QAbstractButton::clicked, this, &TfDadosSubgruposProdutos::btnNGrupoProdutosClick);
}

void TfDadosSubgruposProdutos::PreencheGrupos()
{
    dmSubgruposProdutos()->AbreCdsGruposProdutos();
    // Each combo entry carries the group's ID_GRUPO_PRODUTOS as its key and DESCRICAO as its text.
    qm::cadastros::PreencheCombo(*cbGrupoProdutos, dmSubgruposProdutos()->cdsGruposProdutos,
                                 QStringLiteral("ID_GRUPO_PRODUTOS"), QStringLiteral("DESCRICAO"));
}

void TfDadosSubgruposProdutos::FormShow()
{
    try {
        // The groups must be in the combo before the base FormShow, so that CarregaRegistro can
        // select the record's group. A failure is reported and the screen still opens.
        PreencheGrupos();
    } catch (const std::exception& e) {
        MensagemInformacao(qm::cadastros::MensagemDe(e));
    }
    TfDadosCadastro::FormShow();
}

void TfDadosSubgruposProdutos::btnNGrupoProdutosClick()
{
    // Only after the group screen reports a save are the groups read again.
    if (!AbreInclusaoFora(fDadosGruposProdutos(), QStringLiteral("01.07.01")))
        return;
    try {
        PreencheGrupos();
    } catch (const std::exception& e) {
        MensagemInformacao(qm::cadastros::MensagemDe(e));
    }
    // The maintenance list, when open, also reloads its groups, so both screens offer the new
    // group.
    if (fManutSubgruposProdutos()->isVisible())
        fManutSubgruposProdutos()->RecarregaGrupos();
}

void TfDadosSubgruposProdutos::LimparCampos() { edDescricao->clear(); }

// Description and group are read from the data module by Id, not from the list's current row.
void TfDadosSubgruposProdutos::CarregaRegistro()
{
    edDescricao->setText(dmSubgruposProdutos()->RetornaDescricao(Id));
    qm::cadastros::SelecionaChave(*cbGrupoProdutos, dmSubgruposProdutos()->RetornaGrupo(Id));
}

QWidget* TfDadosSubgruposProdutos::CampoInicial() const { return cbGrupoProdutos; }

// The group stays chosen: its next subgroup is typed at once.
QWidget* TfDadosSubgruposProdutos::CampoAposInclusao() const { return edDescricao; }

bool TfDadosSubgruposProdutos::ValidaCampos()
{
    const QString descricao = edDescricao->text();
    if (descricao.trimmed().isEmpty()) {
        MensagemInformacao(QStringLiteral("A descrição do subgrupo de produtos não foi preenchida. Preencha a descrição "
                                          "do subgrupo de produtos e tente novamente."));
        edDescricao->setFocus();
        return false;
    }
    const int grupo = ChaveSelecionada(*cbGrupoProdutos);
    if (grupo < 0) {
        // Without a group the subgroup would belong nowhere.
        MensagemInformacao(QStringLiteral("O grupo de produtos do subgrupo não foi escolhido. Cadastre ou escolha o grupo "
                                          "de produtos e tente novamente."));
        cbGrupoProdutos->setFocus();
        return false;
    }
    // Uniqueness holds per group: the same description may exist in another group. The text is
    // passed as typed, untrimmed.
    if (dmSubgruposProdutos()->DescricaoExiste(Id, descricao, grupo)) {
        MensagemInformacao(QStringLiteral("Já existe outro subgrupo nesse grupo com essa descrição, não é possível ter "
                                          "dois ou mais subgrupos com a mesma descrição no mesmo grupo de produtos."));
        edDescricao->setFocus();
        return false;
    }
    return true;
}

int TfDadosSubgruposProdutos::Grava()
{
    // The log line goes first: once the list has applied the row, nothing may fail after it
    // that the list would not know of.
    const QString descricao = edDescricao->text();
    // In "Alterar" the old description is read from the list's current row before Gravar changes
    // it.
    if (ModoAlterar())
        qm::cadastros::GeraLog(QStringLiteral("Novo subgrupo de produtos alterado, desc.antiga:")
                               + dmSubgruposProdutos()->cdsSubgruposProdutos.asString(QStringLiteral("DESCRICAO"))
                               + QStringLiteral(", nova descrição:") + descricao);
    else if (!ModoFora())
        qm::cadastros::GeraLog(QStringLiteral("Novo subgrupo de produtos cadastrado:") + descricao);
    return dmSubgruposProdutos()->Gravar(Id, descricao, ChaveSelecionada(*cbGrupoProdutos), Operacao);
}

void TfDadosSubgruposProdutos::AtualizaLista(int)
{
    TfManutSubgruposProdutos* lista = fManutSubgruposProdutos();
    lista->Carrega(lista->UltimaCargaTodos);
}

TfDadosSubgruposProdutos* fDadosSubgruposProdutos()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfDadosSubgruposProdutos;
    return instancia;
}
