/*
 * Holds the SQL bodies of the ERP's stored procedures and functions as SQLite statements, listed
 * under their Oracle names with kind and parameter count; createSchema stores each one as a row of
 * sys_routine. Session state lives in temp.sys_session as key and value rows: SET_EMPRESA and
 * SET_NLS_PARAMETERS write it, while GET_EMPRESA and the SESSION macro read it. Parameters are
 * bound positionally as ?1 and ?2. The commission and freight routines divide an order's
 * current-account balance by ORDER_HEADS, the heads counted on the order's pricing weight basis.
 * For example, 1000 spread over 40 heads gives 25, and NULLIF turns 0 heads into a NULL result
 * instead of a division by zero.
 */
#include "Routines.h"

namespace hostdb {

namespace {

// The key is pasted into a string literal at compile time, so it must itself be a literal. The
// subquery is NULL when the key is absent, and then no row matches it.
#define SESSION(key) "(SELECT value FROM temp.sys_session WHERE key = '" key "')"

// Heads of an order on the weight basis it is priced on.
#define ORDER_HEADS(order)                                                       \
    "(SELECT SUM(lp.QUANTIDADE) FROM korva_pec__lote_abate l "                   \
    "JOIN korva_pec__lote_abate_preco lp ON lp.ID_LOTE_ABATE = l.ID_LOTE_ABATE " \
    "WHERE l.ID_ORDEM_COMPRA_GADO = " order                                      \
    " "                                                                          \
    "AND lp.TIPO_PESO = CASE o.PESO_MORTO WHEN 1 THEN 'M' ELSE 'V' END)"

// Gives no row when SET_EMPRESA has not run in this session.
const char* kGetEmpresa = "SELECT value FROM temp.sys_session WHERE key = 'EMPRESA'";

// Replacing, rather than adding a second row, relies on key being unique in sys_session. The CAST
// stores a text argument such as '12' as the integer 12.
const char* kSetEmpresa =
    "INSERT OR REPLACE INTO temp.sys_session VALUES('EMPRESA', CAST(?1 AS INTEGER))";

// Three statements make up one zero-parameter procedure; ',.' sets the comma as the decimal
// separator and the period as the group separator.
const char* kSetNls =
    "INSERT OR REPLACE INTO temp.sys_session VALUES('NLS_LANGUAGE', 'BRAZILIAN PORTUGUESE');"
    "INSERT OR REPLACE INTO temp.sys_session VALUES('NLS_NUMERIC_CHARACTERS', ',.');"
    "INSERT OR REPLACE INTO temp.sys_session VALUES('NLS_DATE_FORMAT', 'DD/MM/YYYY')";

// While the session's online posting has left inconsistencies pending, the ERP refuses company
// work with its accounting error until they are recorded and cleared.
const char* kPermissaoEmpresa =
    "SELECT CASE WHEN EXISTS (SELECT 1 FROM korva_fis__inconsistencia_pendente "
    "WHERE SESSAO = " SESSION("SESSION_ID") ") "
    "THEN ora_raise_application_error(-20100, "
    "'CTB_ONLINE: a contabilização on-line encontrou inconsistências pendentes nesta sessão.') "
    "WHEN EXISTS (SELECT 1 FROM korva__usuario_empresa "
    "WHERE USUARIO = " SESSION("USER") " AND CODIGO_EMPRESA = ?1) THEN 1 ELSE 0 END";

// The longest known error code found in the message picks the text; unknown messages pass.
const char* kMensagemErro =
    "SELECT COALESCE((SELECT TEXTO FROM korva__mensagem_erro WHERE instr(?1, CODIGO) > 0 "
    "ORDER BY length(CODIGO) DESC LIMIT 1), ?1)";

// Copies this session's pending rows into the recorded table; it must run before
// ZERA_INCONSISTENCIA, which deletes those rows.
const char* kGravaInconsistencia =
    "INSERT INTO korva_fis__inconsistencia_contabilizacao "
    "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
    "SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO "
    "FROM korva_fis__inconsistencia_pendente WHERE SESSAO = " SESSION("SESSION_ID");

// Once this session's pending rows are gone, PERMISSAO_EMPRESA stops raising -20100 for it.
const char* kZeraInconsistencia =
    "DELETE FROM korva_fis__inconsistencia_pendente WHERE SESSAO = " SESSION("SESSION_ID");

// With ?2 'F' or 'M' a NULL weight stays NULL; any other value adds both with NULL counted as 0.
// For example, female 300 and male NULL give 'F' 300, 'M' NULL and otherwise 300.
const char* kPesoVivoLote =
    "SELECT CASE ?2 WHEN 'F' THEN PESO_VIVO_FEMEA WHEN 'M' THEN PESO_VIVO_MACHO "
    "ELSE COALESCE(PESO_VIVO_FEMEA, 0) + COALESCE(PESO_VIVO_MACHO, 0) END "
    "FROM korva_pec__lote_abate WHERE ID_LOTE_ABATE = ?1";

// An order with FUNRURAL_LIVRE = 1 gives 0; an unknown order, or a company without a parameters
// row, gives no row.
const char* kAliquotaFunrural =
    "SELECT CASE WHEN o.FUNRURAL_LIVRE = 1 THEN 0 ELSE p.ALIQUOTA_FUNRURAL END "
    "FROM korva_pec__ordem_compra_gado o "
    "JOIN korva_pec__parametros p ON p.CODIGO_EMPRESA = o.CODIGO_EMPRESA "
    "WHERE o.ID_ORDEM_COMPRA_GADO = ?1";

// Fundesa is levied per head of cattle with a sex; the company's parameter may leave it out.
const char* kFundesaCabeca =
    "SELECT p.VALOR_FUNDESA_CABECA FROM korva_pec__ordem_compra_gado o "
    "JOIN korva_pec__parametros p ON p.CODIGO_EMPRESA = o.CODIGO_EMPRESA "
    "WHERE o.ID_ORDEM_COMPRA_GADO = ?1 AND EXISTS (SELECT 1 FROM korva_pec__especie_gado e "
    "WHERE e.ID_ESPECIE_GADO = ?2 AND e.SEXO IS NOT NULL)";

// Per-head methods pay the commission type's value for the sex and weight basis; the others
// spread the advisor's current-account balance of the order over its heads.
const char* kComissaoCabeca =
    "SELECT CASE "
    " WHEN tc.METODO_CALCULO IN ('V', 'K') THEN "
    "  CASE WHEN o.PESO_MORTO = 1 "
    "   THEN CASE e.SEXO WHEN 'F' THEN tc.VALOR_CABECA_FEMEA_MORTO ELSE tc.VALOR_CABECA_MACHO_MORTO END "
    "   ELSE CASE e.SEXO WHEN 'F' THEN tc.VALOR_CABECA_FEMEA_VIVO ELSE tc.VALOR_CABECA_MACHO_VIVO END "
    "  END "
    " WHEN tc.METODO_CALCULO IN ('P', 'F') THEN "
    "  (SELECT SUM(CASE ec.OPERACAO WHEN 'C' THEN cc.VALOR ELSE -cc.VALOR END) * 1.0 "
    "   FROM korva_ven__conta_corrente_entidade cc "
    "   JOIN korva_fin__especie_comissao ec ON ec.ID_ESPECIE_COMISSAO = cc.ID_ESPECIE_COMISSAO "
    "   JOIN korva_pec__acerto a ON a.ID_ACERTO = cc.ID_ACERTO "
    "   WHERE cc.ID_TIPO_ENTIDADE = 10 AND a.CANCELADO = 0 "
    "   AND a.ID_ORDEM_COMPRA_GADO = o.ID_ORDEM_COMPRA_GADO) "
    "  / NULLIF(" ORDER_HEADS("o.ID_ORDEM_COMPRA_GADO") ", 0) "
    " END "
    "FROM korva_pec__ordem_compra_gado o "
    "JOIN korva_pec__assessor_pecuario ap ON ap.ID_ENTIDADE = o.ID_ENTIDADE_ACESSOR "
    "JOIN korva_pec__tipo_comissao tc ON tc.ID_TIPO_COMISSAO = ap.ID_TIPO_COMISSAO "
    "JOIN korva_pec__especie_gado e ON e.ID_ESPECIE_GADO = ?2 "
    "WHERE o.ID_ORDEM_COMPRA_GADO = ?1";

// Freight of the order (credits less debits of its receipts' freight entries) per head.
const char* kFreteCabeca =
    "SELECT (SELECT SUM(CASE ec.OPERACAO WHEN 'C' THEN cc.VALOR ELSE -cc.VALOR END) * 1.0 "
    "  FROM korva_ven__conta_corrente_entidade cc "
    "  JOIN korva_fin__especie_comissao ec ON ec.ID_ESPECIE_COMISSAO = cc.ID_ESPECIE_COMISSAO "
    "  WHERE cc.ID_TIPO_ENTIDADE = 7 AND cc.TIPO = 'FG' AND cc.SEQUENCIAL_NOTA_SAIDA IS NULL "
    "  AND cc.DOCUMENTO IN (SELECT CAST(r.ID_RECEBIMENTO_GADO AS TEXT) "
    "   FROM korva_pec__recebimento_gado r WHERE r.ID_ORDEM_COMPRA_GADO = o.ID_ORDEM_COMPRA_GADO)) "
    " / NULLIF(" ORDER_HEADS("o.ID_ORDEM_COMPRA_GADO") ", 0) "
    "FROM korva_pec__ordem_compra_gado o WHERE o.ID_ORDEM_COMPRA_GADO = ?1";

}  // namespace

const std::vector<RoutineDefinition>& storedRoutines() {
    // Built once on the first call; this order is the order of the sys_routine rows.
    static const std::vector<RoutineDefinition> routines = {
        {"KORVA.PKG_KORVA.SET_EMPRESA", "PROCEDURE", 1, kSetEmpresa},
        {"KORVA.PKG_KORVA.GET_EMPRESA", "FUNCTION", 0, kGetEmpresa},
        {"KORVA.SET_NLS_PARAMETERS", "PROCEDURE", 0, kSetNls},
        {"KORVA.PERMISSAO_EMPRESA", "FUNCTION", 1, kPermissaoEmpresa},
        {"KORVA.PKG_ERRO.MENSAGEM_ERRO", "FUNCTION", 1, kMensagemErro},
        {"KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", "PROCEDURE", 0,
         kGravaInconsistencia},
        {"KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", "PROCEDURE", 0,
         kZeraInconsistencia},
        {"KORVA_PEC.PKG_LOTE_ABATE.PESO_VIVO_LOTE", "FUNCTION", 2, kPesoVivoLote},
        {"KORVA_PEC.PKG_PARAMETROS.ALIQUTA_FUNRURAL_PECUARISTA", "FUNCTION", 1, kAliquotaFunrural},
        {"KORVA_PEC.PKG_PARAMETROS.VALOR_FUNDESA_CABECA", "FUNCTION", 2, kFundesaCabeca},
        {"KORVA_VEN.PKG_CONTA_CORRENTE_ENTIDADE.VALOR_COMISSAO_CABECA", "FUNCTION", 2,
         kComissaoCabeca},
        {"KORVA_VEN.PKG_CONTA_CORRENTE_ENTIDADE.VALOR_FRETE_CABECA", "FUNCTION", 1, kFreteCabeca},
    };
    return routines;
}

}  // namespace hostdb
