-- Schema of a new stock-room database (Firebird 3, dialect 3).
--
-- The creation code makes the file with default character set WIN1252 and then runs these
-- statements in order: first every CREATE (committed), then the single rows. Statements end
-- with ";" at the end of a line; comments stand on lines of their own.
--
-- Keys come from the program's counters in CONTROLE, never from generators or triggers, and
-- references between tables are checked by the program itself (its deletion checks show their
-- own messages), so no foreign keys are declared. The indexes serve the program's lookups.

-- ---------------------------------------------------------------------------------------------
-- Master data
-- ---------------------------------------------------------------------------------------------

CREATE TABLE grupos_fornecedores (
    id_grupo_fornecedores INTEGER NOT NULL PRIMARY KEY,
    descricao VARCHAR(50)
);

CREATE TABLE fornecedores (
    id_fornecedor INTEGER NOT NULL PRIMARY KEY,
    codigo INTEGER,
    razao VARCHAR(50),
    fantasia VARCHAR(50),
    endereco VARCHAR(50),
    numero VARCHAR(10),
    complemento VARCHAR(30),
    bairro VARCHAR(30),
    cidade VARCHAR(30),
    estado VARCHAR(2),
    cep VARCHAR(10),
    cnpj VARCHAR(18),
    inscricao VARCHAR(20),
    fone1 VARCHAR(15),
    fone2 VARCHAR(15),
    fone3 VARCHAR(15),
    contato VARCHAR(40),
    email VARCHAR(100),
    site VARCHAR(100),
    observacoes BLOB SUB_TYPE TEXT,
    id_grupo_fornecedores INTEGER,
    data_cadastramento DATE,
    ativo_inativo CHAR(1),
    motivo_inatividade VARCHAR(50)
);

CREATE TABLE locais (
    id_local INTEGER NOT NULL PRIMARY KEY,
    nome VARCHAR(50)
);

CREATE TABLE departamentos (
    id_departamento INTEGER NOT NULL PRIMARY KEY,
    nome VARCHAR(50),
    id_local INTEGER
);

CREATE TABLE estoques (
    id_estoque INTEGER NOT NULL PRIMARY KEY,
    nome VARCHAR(50)
);

CREATE TABLE aplicacoes (
    id_aplicacao INTEGER NOT NULL PRIMARY KEY,
    descricao VARCHAR(50)
);

CREATE TABLE grupos_produtos (
    id_grupo_produtos INTEGER NOT NULL PRIMARY KEY,
    descricao VARCHAR(50)
);

-- Keys drawn from the counter ID_LOCAL, shared with LOCAIS.
CREATE TABLE subgrupos_produtos (
    id_subgrupo_produtos INTEGER NOT NULL PRIMARY KEY,
    id_grupo_produtos INTEGER,
    descricao VARCHAR(50)
);

-- CODIGO is stored right-aligned with leading blanks, hence CHAR.
CREATE TABLE produtos (
    id_produto INTEGER NOT NULL PRIMARY KEY,
    codigo CHAR(15),
    descricao VARCHAR(50),
    unidade VARCHAR(3),
    codigo_barras VARCHAR(14),
    referencia VARCHAR(20),
    id_grupo_produtos INTEGER,
    id_subgrupo_produtos INTEGER,
    quantidade NUMERIC(18,3),
    custo_medio NUMERIC(18,4),
    consumivel CHAR(1),
    aplicacao CHAR(1),
    validade CHAR(1),
    observacoes BLOB SUB_TYPE TEXT,
    ativo_inativo CHAR(1),
    motivo_inatividade VARCHAR(50)
);

-- LOCALIZACAO: the product screen accepts up to 20 characters.
CREATE TABLE estoques_produtos (
    id_estoque_produto INTEGER NOT NULL PRIMARY KEY,
    id_estoque INTEGER,
    id_produto INTEGER,
    quantidade NUMERIC(18,3),
    custo_medio NUMERIC(18,4),
    estoque_minimo NUMERIC(18,4),
    estoque_maximo NUMERIC(18,4),
    localizacao VARCHAR(20)
);

CREATE TABLE requisitantes (
    id_requisitante INTEGER NOT NULL PRIMARY KEY,
    codigo INTEGER,
    nome VARCHAR(50),
    observacoes BLOB SUB_TYPE TEXT,
    id_departamento INTEGER,
    ativo_inativo CHAR(1),
    motivo_inatividade VARCHAR(50)
);

CREATE TABLE estoques_requisitantes (
    id_estoque_requisitante INTEGER NOT NULL PRIMARY KEY,
    id_requisitante INTEGER,
    id_estoque INTEGER
);

-- ---------------------------------------------------------------------------------------------
-- Stock
-- ---------------------------------------------------------------------------------------------

CREATE TABLE lotes (
    id_lote INTEGER NOT NULL PRIMARY KEY,
    id_estoque INTEGER,
    id_produto INTEGER,
    descricao VARCHAR(15),
    validade DATE,
    quantidade NUMERIC(18,3)
);

CREATE TABLE movimentacoes_estoques (
    id_movimentacao_estoque INTEGER NOT NULL PRIMARY KEY,
    operacao CHAR(2),
    data DATE,
    valor NUMERIC(18,4),
    quantidade NUMERIC(18,3),
    id_estoque INTEGER,
    id_produto INTEGER,
    id_lote INTEGER,
    documento VARCHAR(10),
    id_fornecedor INTEGER,
    id_requisitante INTEGER,
    id_departamento INTEGER,
    id_aplicacao INTEGER,
    devolucao_emprestimo CHAR(1),
    transferencia CHAR(1),
    modulo VARCHAR(10),
    id_modulo INTEGER
);

CREATE TABLE movimentacoes_nao_consumiveis (
    id_mov_nao_consumivel INTEGER NOT NULL PRIMARY KEY,
    id_produto INTEGER,
    id_requisitante INTEGER,
    id_departamento INTEGER,
    data DATE,
    data_devolucao DATE,
    id_movimentacao_estoque INTEGER,
    quantidade NUMERIC(18,3),
    quantidade_devolvida NUMERIC(18,3) DEFAULT 0,
    devolvido CHAR(1) DEFAULT 'N'
);

CREATE TABLE devolucoes (
    id_devolucao INTEGER NOT NULL PRIMARY KEY,
    id_mov_nao_consumivel INTEGER,
    data DATE,
    quantidade NUMERIC(18,3)
);

-- Stock-takes (physical counts) of one stock, optionally of one product group. SITUACAO "A" open,
-- "F" closed. ESTOQUE_ABERTO holds the stock while the count is open and is null once it is
-- closed: its unique index lets a stock have at most one open count, whichever workstation opens
-- it. The count's number is its key; MOTIVO is the reason the close gave its adjustments.
CREATE TABLE inventarios (
    id_inventario INTEGER NOT NULL PRIMARY KEY,
    id_estoque INTEGER NOT NULL,
    id_grupo_produtos INTEGER,
    situacao CHAR(1) DEFAULT 'A',
    estoque_aberto INTEGER,
    data_abertura DATE,
    data_fechamento DATE,
    id_usuario INTEGER,
    zerou_nao_contados CHAR(1) DEFAULT 'N',
    motivo VARCHAR(100)
);

-- What was counted: one row per count, product and lot (ID_LOTE 0 for a product without lots),
-- the quantity summed over every reading.
CREATE TABLE itens_inventario (
    id_item_inventario INTEGER NOT NULL PRIMARY KEY,
    id_inventario INTEGER NOT NULL,
    id_produto INTEGER NOT NULL,
    id_lote INTEGER DEFAULT 0 NOT NULL,
    quantidade NUMERIC(18,3)
);

-- ---------------------------------------------------------------------------------------------
-- Requisitions and purchase orders
-- ---------------------------------------------------------------------------------------------
-- The reasons are typed in multi-line fields; 1000 characters is room for a paragraph.

CREATE TABLE requisicoes (
    id_requisicao INTEGER NOT NULL PRIMARY KEY,
    codigo INTEGER,
    data DATE,
    id_estoque INTEGER,
    id_requisitante INTEGER,
    id_departamento INTEGER,
    situacao CHAR(1),
    total NUMERIC(18,4),
    data_aprovacao DATE,
    data_entrega DATE,
    data_cancelamento DATE,
    data_reprovacao DATE,
    motivo_cancelamento VARCHAR(1000),
    motivo_reprovacao VARCHAR(1000),
    observacoes BLOB SUB_TYPE TEXT
);

CREATE TABLE produtos_requisicoes (
    id_produto_requisicao INTEGER NOT NULL PRIMARY KEY,
    id_requisicao INTEGER,
    id_produto INTEGER,
    id_lote INTEGER,
    id_aplicacao INTEGER,
    quantidade NUMERIC(18,3),
    valor NUMERIC(18,3),
    baixado CHAR(1),
    data_devolucao DATE
);

-- DOCUMENTO goes on to the stock movements when the order is received, so it has their width.
CREATE TABLE pedidos (
    id_pedido INTEGER NOT NULL PRIMARY KEY,
    codigo INTEGER,
    data DATE,
    id_estoque INTEGER,
    id_fornecedor INTEGER,
    documento VARCHAR(10),
    prazo_recebimento DATE,
    situacao CHAR(1),
    total NUMERIC(18,4),
    data_aprovacao DATE,
    data_recebimento DATE,
    data_cancelamento DATE,
    data_reprovacao DATE,
    motivo_cancelamento VARCHAR(1000),
    motivo_reprovacao VARCHAR(1000),
    observacoes BLOB SUB_TYPE TEXT
);

CREATE TABLE produtos_pedidos (
    id_produto_pedido INTEGER NOT NULL PRIMARY KEY,
    id_pedido INTEGER,
    id_produto INTEGER,
    id_lote INTEGER,
    quantidade NUMERIC(18,3),
    valor NUMERIC(18,4),
    recebido CHAR(1) DEFAULT 'N'
);

-- The product of this system that a supplier's own product code (cProd of its NF-e) stands for,
-- as the user pointed it out when importing one of its invoices: the next invoice of that
-- supplier finds the product by it. One product per supplier code; CODIGO_FORNECEDOR holds up
-- to the 60 characters of cProd.
CREATE TABLE produtos_fornecedores (
    id_fornecedor INTEGER NOT NULL,
    codigo_fornecedor VARCHAR(60) NOT NULL,
    id_produto INTEGER NOT NULL,
    PRIMARY KEY (id_fornecedor, codigo_fornecedor)
);

-- ---------------------------------------------------------------------------------------------
-- Security and audit
-- ---------------------------------------------------------------------------------------------

CREATE TABLE perfis (
    id_perfil INTEGER NOT NULL PRIMARY KEY,
    descricao VARCHAR(50)
);

CREATE TABLE permissoes_perfis (
    id_permissao_perfil INTEGER NOT NULL PRIMARY KEY,
    id_perfil INTEGER,
    codigo_modulo VARCHAR(20),
    modulo VARCHAR(100),
    permissao VARCHAR(32)
);

CREATE TABLE usuarios (
    id_usuario INTEGER NOT NULL PRIMARY KEY,
    nome VARCHAR(50),
    login VARCHAR(20),
    senha VARCHAR(255),
    id_perfil INTEGER,
    tipo CHAR(1),
    id_requisitante INTEGER,
    ativo_inativo CHAR(1),
    motivo_inatividade VARCHAR(50)
);

CREATE TABLE log_usuarios (
    id_log BIGINT NOT NULL PRIMARY KEY,
    id_usuario INTEGER,
    descricao VARCHAR(200),
    data DATE,
    hora TIME
);

-- ---------------------------------------------------------------------------------------------
-- Settings: single-row tables, read as "the first row" and updated without a WHERE clause
-- ---------------------------------------------------------------------------------------------

CREATE TABLE configuracoes (
    login CHAR(1),
    mostrarnovasversoes CHAR(1)
);

CREATE TABLE configuracoes_requisicoes (
    entregar_so_aprovadas CHAR(1),
    requisitar_produto_zerado CHAR(1)
);

CREATE TABLE configuracoes_pedidos (
    receber_so_aprovados CHAR(1)
);

-- MOSTRAR_VISAO_GERAL "S": the overview window opens when the program starts; null counts as "N".
CREATE TABLE configuracoes_tela_principal (
    mostrar_imagem CHAR(1),
    imagem BLOB SUB_TYPE BINARY,
    largura_imagem INTEGER,
    altura_imagem INTEGER,
    margem_esquerda INTEGER,
    margem_superior INTEGER,
    mostrar_visao_geral CHAR(1)
);

CREATE TABLE casas_decimais (
    quantidade INTEGER,
    valor INTEGER
);

CREATE TABLE cabecalho_relatorios (
    textoimagem CHAR(1),
    imagem BLOB SUB_TYPE BINARY,
    texto1 VARCHAR(80),
    texto2 VARCHAR(80),
    texto3 VARCHAR(80),
    texto4 VARCHAR(80),
    texto5 VARCHAR(80),
    largurai NUMERIC(18,1),
    alturai NUMERIC(18,1)
);

-- ---------------------------------------------------------------------------------------------
-- System tables
-- ---------------------------------------------------------------------------------------------

-- One row per counter; the key also stops two workstations from creating the same counter.
CREATE TABLE controle (
    campo VARCHAR(31) NOT NULL PRIMARY KEY,
    valor INTEGER
);

CREATE TABLE versao (
    versao VARCHAR(30)
);

-- ---------------------------------------------------------------------------------------------
-- Indexes for the program's lookups (none is unique: uniqueness is the program's own check)
-- ---------------------------------------------------------------------------------------------

CREATE INDEX ix_fornecedores_codigo ON fornecedores (codigo);
CREATE INDEX ix_fornecedores_cnpj ON fornecedores (cnpj);
CREATE INDEX ix_fornecedores_grupo ON fornecedores (id_grupo_fornecedores);
CREATE INDEX ix_departamentos_local ON departamentos (id_local);
CREATE INDEX ix_subgrupos_produtos_grupo ON subgrupos_produtos (id_grupo_produtos);
CREATE INDEX ix_produtos_codigo ON produtos (codigo);
CREATE INDEX ix_produtos_codigo_barras ON produtos (codigo_barras);
CREATE INDEX ix_produtos_descricao ON produtos (descricao);
CREATE INDEX ix_produtos_grupo ON produtos (id_grupo_produtos);
CREATE INDEX ix_produtos_subgrupo ON produtos (id_subgrupo_produtos);
CREATE INDEX ix_estoques_produtos_produto ON estoques_produtos (id_produto, id_estoque);
CREATE INDEX ix_estoques_produtos_estoque ON estoques_produtos (id_estoque);
CREATE INDEX ix_requisitantes_codigo ON requisitantes (codigo);
CREATE INDEX ix_requisitantes_departamento ON requisitantes (id_departamento);
CREATE INDEX ix_estoques_requisitantes_req ON estoques_requisitantes (id_requisitante);
CREATE INDEX ix_estoques_requisitantes_est ON estoques_requisitantes (id_estoque);
CREATE INDEX ix_lotes_produto_estoque ON lotes (id_produto, id_estoque);
CREATE INDEX ix_mov_estoques_produto ON movimentacoes_estoques (id_produto);
CREATE INDEX ix_mov_estoques_data ON movimentacoes_estoques (data);
CREATE INDEX ix_mov_estoques_estoque ON movimentacoes_estoques (id_estoque);
CREATE INDEX ix_mov_estoques_lote ON movimentacoes_estoques (id_lote);
CREATE INDEX ix_mov_estoques_modulo ON movimentacoes_estoques (modulo, id_modulo);
CREATE INDEX ix_mov_estoques_fornecedor ON movimentacoes_estoques (id_fornecedor);
CREATE INDEX ix_mov_estoques_requisitante ON movimentacoes_estoques (id_requisitante);
CREATE INDEX ix_mov_estoques_aplicacao ON movimentacoes_estoques (id_aplicacao);
CREATE INDEX ix_mov_nao_consumiveis_mov ON movimentacoes_nao_consumiveis (id_movimentacao_estoque);
CREATE INDEX ix_mov_nao_consumiveis_produto ON movimentacoes_nao_consumiveis (id_produto);
CREATE INDEX ix_mov_nao_consumiveis_req ON movimentacoes_nao_consumiveis (id_requisitante);
CREATE INDEX ix_devolucoes_mov ON devolucoes (id_mov_nao_consumivel);
-- The two unique ones keep the stock-takes whole against workstations working at once.
CREATE UNIQUE INDEX ux_inventarios_estoque_aberto ON inventarios (estoque_aberto);
CREATE UNIQUE INDEX ux_itens_inventario ON itens_inventario (id_inventario, id_produto, id_lote);
CREATE INDEX ix_requisicoes_codigo ON requisicoes (codigo);
CREATE INDEX ix_requisicoes_data ON requisicoes (data);
CREATE INDEX ix_requisicoes_requisitante ON requisicoes (id_requisitante);
CREATE INDEX ix_produtos_requisicoes_req ON produtos_requisicoes (id_requisicao);
CREATE INDEX ix_produtos_requisicoes_produto ON produtos_requisicoes (id_produto);
CREATE INDEX ix_pedidos_codigo ON pedidos (codigo);
CREATE INDEX ix_pedidos_data ON pedidos (data);
CREATE INDEX ix_pedidos_fornecedor ON pedidos (id_fornecedor);
CREATE INDEX ix_produtos_pedidos_pedido ON produtos_pedidos (id_pedido);
CREATE INDEX ix_produtos_pedidos_produto ON produtos_pedidos (id_produto);
CREATE INDEX ix_permissoes_perfis_perfil ON permissoes_perfis (id_perfil, codigo_modulo);
CREATE INDEX ix_usuarios_login ON usuarios (login);
CREATE INDEX ix_usuarios_perfil ON usuarios (id_perfil);
CREATE INDEX ix_usuarios_requisitante ON usuarios (id_requisitante);
CREATE INDEX ix_log_usuarios_usuario ON log_usuarios (id_usuario);
CREATE INDEX ix_log_usuarios_data ON log_usuarios (data);

-- ---------------------------------------------------------------------------------------------
-- The single rows of a new installation
-- ---------------------------------------------------------------------------------------------

-- No login until an administrator user exists; the new-version notice is on.
INSERT INTO configuracoes (login, mostrarnovasversoes) VALUES ('N', 'S');

-- Requisitions are delivered only once approved, and a requisition may not take a product
-- beyond its balance: the stricter choice, so a new installation keeps its stock non-negative.
INSERT INTO configuracoes_requisicoes (entregar_so_aprovadas, requisitar_produto_zerado) VALUES ('S', 'N');

-- Likewise orders are received only once approved.
INSERT INTO configuracoes_pedidos (receber_so_aprovados) VALUES ('S');

-- No picture on the main window; the sizes are what the settings screen proposes when the
-- user switches it on (pixels).
INSERT INTO configuracoes_tela_principal (mostrar_imagem, imagem, largura_imagem, altura_imagem, margem_esquerda, margem_superior, mostrar_visao_geral) VALUES ('N', NULL, 400, 300, 10, 10, 'N');

INSERT INTO casas_decimais (quantidade, valor) VALUES (2, 2);

-- Text header with empty lines; the picture size (millimetres) is what the header screen
-- proposes when the user switches to a picture.
INSERT INTO cabecalho_relatorios (textoimagem, imagem, texto1, texto2, texto3, texto4, texto5, largurai, alturai) VALUES ('T', NULL, '', '', '', '', '', 50.0, 20.0);

INSERT INTO versao (versao) VALUES ('5.3.0-26102016');

-- The administrator profile has key 1; its counter row makes the next profile key 2.
INSERT INTO perfis (id_perfil, descricao) VALUES (1, 'ADMINISTRADORES');
INSERT INTO controle (campo, valor) VALUES ('ID_PERFIL', 1);

-- The large registers' lists are read in packets sorted by the database: each sortable column
-- has an index in both directions; descriptions and names are sorted ignoring case and accents
-- (the collation WIN_PTBR, see TextoSemAcento.h), on an index of that very expression.
CREATE DESCENDING INDEX ix_produtos_codigo_d ON produtos (codigo);
CREATE DESCENDING INDEX ix_produtos_codigo_barras_d ON produtos (codigo_barras);
CREATE INDEX ix_produtos_referencia ON produtos (referencia);
CREATE DESCENDING INDEX ix_produtos_referencia_d ON produtos (referencia);
CREATE INDEX ix_produtos_descricao_sa ON produtos COMPUTED BY (descricao COLLATE WIN_PTBR);
CREATE DESCENDING INDEX ix_produtos_descricao_sa_d ON produtos COMPUTED BY (descricao COLLATE WIN_PTBR);
CREATE INDEX ix_produtos_unidade ON produtos (unidade);
CREATE DESCENDING INDEX ix_produtos_unidade_d ON produtos (unidade);
CREATE INDEX ix_produtos_quantidade ON produtos (quantidade);
CREATE DESCENDING INDEX ix_produtos_quantidade_d ON produtos (quantidade);
CREATE DESCENDING INDEX ix_fornecedores_codigo_d ON fornecedores (codigo);
CREATE INDEX ix_fornecedores_razao_sa ON fornecedores COMPUTED BY (razao COLLATE WIN_PTBR);
CREATE DESCENDING INDEX ix_fornecedores_razao_sa_d ON fornecedores COMPUTED BY (razao COLLATE WIN_PTBR);
CREATE INDEX ix_fornecedores_fantasia_sa ON fornecedores COMPUTED BY (fantasia COLLATE WIN_PTBR);
CREATE DESCENDING INDEX ix_fornecedores_fantasia_sa_d ON fornecedores COMPUTED BY (fantasia COLLATE WIN_PTBR);
CREATE DESCENDING INDEX ix_fornecedores_cnpj_d ON fornecedores (cnpj);
CREATE DESCENDING INDEX ix_requisitantes_codigo_d ON requisitantes (codigo);
CREATE INDEX ix_requisitantes_nome_sa ON requisitantes COMPUTED BY (nome COLLATE WIN_PTBR);
CREATE DESCENDING INDEX ix_requisitantes_nome_sa_d ON requisitantes COMPUTED BY (nome COLLATE WIN_PTBR);
