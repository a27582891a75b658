/*
 * Turns an empty PostgreSQL database into the ERP's server form. serverTableDdl rewrites the
 * embedded DDL into schema-qualified names and server types. writeServerSchema runs, in order, the
 * schemas, the tables, the PL/pgSQL routines, the KORVA_USER hash row, the error messages and last
 * the logon role with its grants. createServerSchema installs the dialect functions first and
 * wraps writeServerSchema in a transaction that is rolled back on any throw. The order matters:
 * the routines read the tables, and the grants only reach objects that already exist.
 */
#include "ServerSchema.h"

#include "ErrorMessages.h"

#include <QRegularExpression>

#include "Schema.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/postgres/PgDialectFunctions.h"
#include "platform/db/postgres/PgStatement.h"

namespace hostdb {

namespace {

using db::postgres::exec;
using db::postgres::execParams;

// Plain CREATE SCHEMA, so the statement fails on a database that already has any of these seven
// schemas.
const char* kSchemas =
    "CREATE SCHEMA korva; CREATE SCHEMA korva_pec; CREATE SCHEMA korva_fis; "
    "CREATE SCHEMA korva_mat; CREATE SCHEMA korva_fin; CREATE SCHEMA korva_ven; "
    "CREATE SCHEMA korva_pcp;";

// The routines of Routines.cpp with the same results and application errors; session values are
// the custom settings korva.<key>. Functions are PL/pgSQL, as Oracle's packages are PL/SQL: a
// statement calls them per row, and PL/pgSQL keeps their plans for the session where an SQL
// function is planned anew inside each call of another (2.5 s against 1.1 s for version 4 of the
// purchase statement on 5,000 lots). Arguments are Oracle's NUMBER (numeric); a key column is
// bigint, and bigint = numeric would compare the column as numeric and miss its index on every
// call (a statement calls these per row): ora.key gives the bigint.
const char* kRoutines = R"SQL(
CREATE PROCEDURE korva.pkg_korva__set_empresa(p_empresa numeric) LANGUAGE sql AS $$
  SELECT set_config('korva.empresa', trunc(p_empresa)::text, false)
$$;
-- SQL without a table: inlined into the statements that read it per row.
CREATE FUNCTION korva.pkg_korva__get_empresa() RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT nullif(current_setting('korva.empresa', true), '')::numeric
$$;
CREATE PROCEDURE korva.set_nls_parameters() LANGUAGE sql AS $$
  SELECT set_config('korva.nls_language', 'BRAZILIAN PORTUGUESE', false),
         set_config('korva.nls_numeric_characters', ',.', false),
         set_config('korva.nls_date_format', 'DD/MM/YYYY', false)
$$;
CREATE FUNCTION korva.permissao_empresa(p_empresa numeric) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM korva_fis.inconsistencia_pendente
             WHERE sessao = current_setting('korva.session_id', true)) THEN
    PERFORM ora.raise_application_error(-20100,
      'CTB_ONLINE: a contabilização on-line encontrou inconsistências pendentes nesta sessão.');
  END IF;
  RETURN CASE WHEN EXISTS (SELECT 1 FROM korva.usuario_empresa
                           WHERE usuario = upper(session_user::text)
                             AND codigo_empresa = ora.key(p_empresa)) THEN 1 ELSE 0 END;
END $$;
CREATE FUNCTION korva.pkg_erro__mensagem_erro(p_mensagem text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT coalesce((SELECT texto FROM korva.mensagem_erro WHERE strpos(p_mensagem, codigo) > 0
                   ORDER BY length(codigo) DESC LIMIT 1), p_mensagem));
END $$;
CREATE PROCEDURE korva_fis.pkg_inconsistencia_contabil__grava_inconsistencia() LANGUAGE sql AS $$
  INSERT INTO korva_fis.inconsistencia_contabilizacao
    (codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
  FROM korva_fis.inconsistencia_pendente WHERE sessao = current_setting('korva.session_id', true)
$$;
CREATE PROCEDURE korva_fis.pkg_inconsistencia_contabil__zera_inconsistencia() LANGUAGE sql AS $$
  DELETE FROM korva_fis.inconsistencia_pendente
  WHERE sessao = current_setting('korva.session_id', true)
$$;
CREATE FUNCTION korva_pec.pkg_lote_abate__peso_vivo_lote(p_lote numeric, p_sexo text)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT CASE p_sexo WHEN 'F' THEN peso_vivo_femea WHEN 'M' THEN peso_vivo_macho
         ELSE coalesce(peso_vivo_femea, 0) + coalesce(peso_vivo_macho, 0) END
  FROM korva_pec.lote_abate WHERE id_lote_abate = ora.key(p_lote));
END $$;
CREATE FUNCTION korva_pec.pkg_parametros__aliquta_funrural_pecuarista(p_ordem numeric)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT CASE WHEN o.funrural_livre = 1 THEN 0 ELSE p.aliquota_funrural END
  FROM korva_pec.ordem_compra_gado o
  JOIN korva_pec.parametros p ON p.codigo_empresa = o.codigo_empresa
  WHERE o.id_ordem_compra_gado = ora.key(p_ordem));
END $$;
CREATE FUNCTION korva_pec.pkg_parametros__valor_fundesa_cabeca(p_ordem numeric, p_especie numeric)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT p.valor_fundesa_cabeca FROM korva_pec.ordem_compra_gado o
  JOIN korva_pec.parametros p ON p.codigo_empresa = o.codigo_empresa
  WHERE o.id_ordem_compra_gado = ora.key(p_ordem) AND EXISTS (SELECT 1 FROM korva_pec.especie_gado e
    WHERE e.id_especie_gado = ora.key(p_especie) AND e.sexo IS NOT NULL));
END $$;
CREATE FUNCTION korva_pec.cabecas_ordem(p_ordem numeric, p_peso_morto numeric) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT sum(lp.quantidade) FROM korva_pec.lote_abate l
  JOIN korva_pec.lote_abate_preco lp ON lp.id_lote_abate = l.id_lote_abate
  WHERE l.id_ordem_compra_gado = ora.key(p_ordem)
    AND lp.tipo_peso = CASE p_peso_morto WHEN 1 THEN 'M' ELSE 'V' END);
END $$;
CREATE FUNCTION korva_ven.pkg_conta_corrente_entidade__valor_comissao_cabeca(
  p_ordem numeric, p_especie numeric) RETURNS numeric LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT CASE
    WHEN tc.metodo_calculo IN ('V', 'K') THEN
      CASE WHEN o.peso_morto = 1
        THEN CASE e.sexo WHEN 'F' THEN tc.valor_cabeca_femea_morto ELSE tc.valor_cabeca_macho_morto END
        ELSE CASE e.sexo WHEN 'F' THEN tc.valor_cabeca_femea_vivo ELSE tc.valor_cabeca_macho_vivo END
      END
    WHEN tc.metodo_calculo IN ('P', 'F') THEN
      (SELECT sum(CASE ec.operacao WHEN 'C' THEN cc.valor ELSE -cc.valor END)
       FROM korva_ven.conta_corrente_entidade cc
       JOIN korva_fin.especie_comissao ec ON ec.id_especie_comissao = cc.id_especie_comissao
       JOIN korva_pec.acerto a ON a.id_acerto = cc.id_acerto
       WHERE cc.id_tipo_entidade = 10 AND a.cancelado = 0
         AND a.id_ordem_compra_gado = o.id_ordem_compra_gado)
      / nullif(korva_pec.cabecas_ordem(o.id_ordem_compra_gado, o.peso_morto), 0)
  END
  FROM korva_pec.ordem_compra_gado o
  JOIN korva_pec.assessor_pecuario ap ON ap.id_entidade = o.id_entidade_acessor
  JOIN korva_pec.tipo_comissao tc ON tc.id_tipo_comissao = ap.id_tipo_comissao
  JOIN korva_pec.especie_gado e ON e.id_especie_gado = ora.key(p_especie)
  WHERE o.id_ordem_compra_gado = ora.key(p_ordem));
END $$;
CREATE FUNCTION korva_ven.pkg_conta_corrente_entidade__valor_frete_cabeca(p_ordem numeric)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT (SELECT sum(CASE ec.operacao WHEN 'C' THEN cc.valor ELSE -cc.valor END)
          FROM korva_ven.conta_corrente_entidade cc
          JOIN korva_fin.especie_comissao ec ON ec.id_especie_comissao = cc.id_especie_comissao
          WHERE cc.id_tipo_entidade = 7 AND cc.tipo = 'FG' AND cc.sequencial_nota_saida IS NULL
            AND cc.documento IN (SELECT r.id_recebimento_gado::text
              FROM korva_pec.recebimento_gado r
              WHERE r.id_ordem_compra_gado = o.id_ordem_compra_gado))
         / nullif(korva_pec.cabecas_ordem(o.id_ordem_compra_gado, o.peso_morto), 0)
  FROM korva_pec.ordem_compra_gado o WHERE o.id_ordem_compra_gado = ora.key(p_ordem));
END $$;
)SQL";

// The same rows as the embedded database's error-message table.
QByteArray quotedIdentifier(PGconn* conn, const QByteArray& name) {
    // PQescapeIdentifier returns a double-quoted, libpq-allocated copy that is freed through
    // PQfreemem; a null result means it failed. Quoting keeps letter case, so the name that comes
    // in must already be in the case the role should have.
    std::unique_ptr<char, decltype(&PQfreemem)> q(
        PQescapeIdentifier(conn, name.constData(), size_t(name.size())), &PQfreemem);
    if (!q) throw db::DatabaseError(QStringLiteral("cannot quote a role name"));
    return QByteArray(q.get());
}

// The logon role with the deployment's password. The password leaves this process only as the
// server's SCRAM verifier, computed here.
void createLogonRole(PGconn* conn, const settings::DeploymentSettings& secrets) {
    // Lowercased because the quoted role name keeps its case, and a lowercase role is the one that
    // unquoted references to the same name fold to.
    const QByteArray user = secrets.userName.toLower().toUtf8();
    const QByteArray password = secrets.password.toUtf8();
    // The SCRAM verifier is computed by libpq on this side, so only the verifier goes into the
    // statement. A null result means hashing failed.
    std::unique_ptr<char, decltype(&PQfreemem)> verifier(
        PQencryptPasswordConn(conn, password.constData(), user.constData(), "scram-sha-256"),
        &PQfreemem);
    if (!verifier) throw db::DatabaseError(QStringLiteral("cannot hash the logon password"));
    const QByteArray role = quotedIdentifier(conn, user);
    const db::postgres::Result exists =
        execParams(conn, "SELECT 1 FROM pg_roles WHERE rolname = $1", {QString::fromUtf8(user)});
    // CREATE and ALTER ROLE take no bind parameters, so the verifier goes in as an escaped string
    // literal.
    std::unique_ptr<char, decltype(&PQfreemem)> literal(
        PQescapeLiteral(conn, verifier.get(), strlen(verifier.get())), &PQfreemem);
    // ALTER when the role already exists, so running this again updates the password instead of
    // failing.
    const QByteArray verb = PQntuples(exists.get()) ? "ALTER ROLE " : "CREATE ROLE ";
    exec(conn, (verb + role + " LOGIN PASSWORD " + literal.get()).constData());
    // CREATE ROLE has no IF NOT EXISTS, so the DO block creates the shared NOLOGIN role only when
    // it is missing.
    exec(conn,
         "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'korva_user') THEN "
         "CREATE ROLE korva_user NOLOGIN; END IF; END $$");
    exec(conn, ("GRANT korva_user TO " + role).constData());
    // Both the shared role and the logon role get usage, all table rights and execute rights in
    // each of the seven schemas. ON ALL … IN SCHEMA covers only objects that exist now, so this
    // runs after the tables and routines are created.
    for (const QByteArray& grantee : {QByteArray("korva_user"), role}) {
        for (const char* schema : {"korva", "korva_pec", "korva_fis", "korva_mat", "korva_fin",
                                   "korva_ven", "korva_pcp"}) {
            const QByteArray s(schema);
            exec(conn, ("GRANT USAGE ON SCHEMA " + s + " TO " + grantee +
                        "; GRANT ALL ON ALL "
                        "TABLES IN SCHEMA " +
                        s + " TO " + grantee +
                        "; GRANT EXECUTE ON ALL "
                        "FUNCTIONS IN SCHEMA " +
                        s + " TO " + grantee +
                        "; GRANT EXECUTE ON ALL "
                        "PROCEDURES IN SCHEMA " +
                        s + " TO " + grantee)
                           .constData());
        }
    }
    // Undoes the GRANT ALL that the loop gave on korva.sys_role, since it sits in schema korva,
    // before the read-only grant below.
    exec(conn, ("REVOKE ALL ON korva.sys_role FROM " + role + ", korva_user").constData());
    // Read-only for both: a session that has taken KORVA_USER checks the next SET ROLE as that
    // role (only the logon roles are its members, so nobody new reads the hashes).
    exec(conn, ("GRANT SELECT ON korva.sys_role TO " + role + ", korva_user").constData());
    // ora holds the dialect functions, such as ora.key, that the routines call, so both roles need
    // usage on it.
    exec(conn, ("GRANT USAGE ON SCHEMA ora, oracle TO " + role + ", korva_user").constData());
}

}  // namespace

// Works only on the text of the embedded DDL. Type names are replaced only when upper case and
// whole words.
QByteArray serverTableDdl() {
    QString ddl = QString::fromLatin1(schemaDdl());
    // Logons are the server's; the roles' hashes live with the ERP's own tables.
    ddl.remove(QRegularExpression(QStringLiteral("CREATE TABLE sys_user\\([^;]*\\);")));
    // Only sys_role is moved into a schema; the other system tables keep unqualified names.
    ddl.replace(QStringLiteral("CREATE TABLE sys_role("),
                QStringLiteral("CREATE TABLE korva.sys_role("));
    // The lazy group splits at the first double underscore, so korva_pec__lote_abate becomes
    // korva_pec.lote_abate and korva__usuario_empresa becomes korva.usuario_empresa.
    ddl.replace(QRegularExpression(QStringLiteral("\\b(korva[a-z_]*?)__([a-z_]+)\\b")),
                QStringLiteral("\\1.\\2"));
    // INTEGER becomes bigint, which is why the routines turn their numeric arguments into keys
    // with ora.key. DATE becomes timestamp(0): whole seconds, which matches the plant's
    // "yyyy-MM-dd HH:mm:ss" text.
    const std::pair<const char*, const char*> types[] = {{"\\bINTEGER\\b", "bigint"},
                                                         {"\\bREAL\\b", "numeric"},
                                                         {"\\bTEXT\\b", "varchar"},
                                                         {"\\bDATE\\b", "timestamp(0)"},
                                                         {"\\bBLOB\\b", "bytea"}};
    for (const auto& [from, to] : types)
        ddl.replace(QRegularExpression(QString::fromLatin1(from)), QString::fromLatin1(to));
    return ddl.toUtf8();
}

// The dialect functions are installed before BEGIN, so a rollback leaves them in place.
void createServerSchema(PGconn* conn, const settings::DeploymentSettings& secrets,
                        int passwordHashIterations) {
    db::postgres::installDialectFunctions(conn);
    exec(conn, "BEGIN");
    try {
        writeServerSchema(conn, secrets, passwordHashIterations);
        exec(conn, "COMMIT");
    } catch (...) {
        // The ROLLBACK result is only held so it gets freed; its status is ignored so that the
        // original exception is the one rethrown.
        const db::postgres::Result undo(PQexec(conn, "ROLLBACK"));
        throw;
    }
}

// Tables come before routines because the LANGUAGE sql procedures are checked against the tables
// they reference when they are created. The role comes last so that its ON ALL grants reach every
// table and routine.
void writeServerSchema(PGconn* conn, const settings::DeploymentSettings& secrets,
                       int passwordHashIterations) {
    exec(conn, kSchemas);
    exec(conn, serverTableDdl().constData());
    exec(conn, kRoutines);
    // Salt and hash are stored as Latin-1 text in the same layout the embedded database uses.
    const auto role = db::sqlite::PasswordHash::make(secrets.rolePassword, passwordHashIterations);
    (void)execParams(conn, "INSERT INTO korva.sys_role VALUES('KORVA_USER', $1, $2)",
                     {QString::fromLatin1(role.salt), QString::fromLatin1(role.hash)});
    // These code and text rows are what korva.pkg_erro__mensagem_erro searches, where the longest
    // code found in a message wins.
    for (const auto& m : kErrorMessages)
        (void)execParams(conn, "INSERT INTO korva.mensagem_erro VALUES($1, $2)",
                         {QString::fromUtf8(m.code), QString::fromUtf8(m.text)});
    createLogonRole(conn, secrets);
}

}  // namespace hostdb
