#pragma once

namespace hostdb {

// DDL of the embedded ERP database: every table the module reads or writes, named
// schema__table (KORVA_PEC.LOTE_ABATE is korva_pec__lote_abate), plus the system tables of the
// embedded database itself (sys_routine, sys_user, sys_role, sys_user_company).
const char* schemaDdl();

}  // namespace hostdb
