#pragma once

// Every statement the module's session layer sends to the ERP database: the contract of the host
// database in one place. Report statements live with their reports.
namespace session::host {

inline constexpr const char* kReadHandOff =
    "select * from korva.korva_session where name like '*BDE*%' order by n_value";
inline constexpr const char* kDeleteHandOff = "delete korva.korva_session where name like '*BDE*%'";
inline constexpr const char* kHandOffPrefix = "*BDE*";

inline constexpr const char* kRoleName = "KORVA_USER";
inline constexpr const char* kSetNlsParameters = "BEGIN KORVA.SET_NLS_PARAMETERS; END;";
inline constexpr const char* kSetEmpresa = "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;";

inline constexpr const char* kServerDateTime = "SELECT SYSDATE \"Data\" FROM DUAL";
inline constexpr const char* kCurrentCompany =
    "select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual";
inline constexpr const char* kCompanyName =
    "select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa";
inline constexpr const char* kCompanyLogo[] = {
    "SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA",
    " WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA"};
inline constexpr const char* kDatabaseUser = "select user \"USER\" from dual";

inline constexpr const char* kTranslateError =
    "select korva.pkg_erro.mensagem_erro(:1) mensagem from dual";

// The accounting inconsistencies of the session: recorded into
// KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO, then cleared (pending ones and the table). Each is one
// text, its parts joined without separators.
inline constexpr const char* kRecordInconsistencies =
    "BEGIN"
    "  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"
    "END;";
inline constexpr const char* kClearInconsistencies =
    "BEGIN"
    "  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
    "  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;"
    "END;";

}  // namespace session::host
