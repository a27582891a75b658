#include "ErpDatabase.h"

#include <QFile>

#include "DemoGenerator.h"
#include "Routines.h"
#include "Schema.h"
#include "SqlitePlantSink.h"
#include "platform/db/sqlite/PasswordHash.h"
#include "platform/db/sqlite/SqliteStatement.h"
#include "platform/db/sqlite/StoredRoutines.h"
#include "platform/io/AtomicFile.h"

namespace hostdb {

namespace {

const char* kErrorMessages[][2] = {
    {"ORA-01476", "Divisão por zero em um cálculo. Verifique os pesos e quantidades lançados."},
    {"ORA-00001", "Registro já cadastrado."},
    {"ORA-02292", "O registro possui dependentes e não pode ser excluído."},
    {"ORA-01017", "Usuário ou senha inválidos."},
    {"ORA-01979", "Não foi possível habilitar o acesso do usuário ao sistema."},
};

void writeFile(const QString& path, const settings::DeploymentSettings& secrets,
               const DemoOptions* demo, int passwordHashIterations) {
    io::AtomicFile file(path, io::AtomicFile::Access::OwnerOnly);
    {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(file.temporaryPath()).constData(), &raw,
                                       SQLITE_OPEN_READWRITE, nullptr);
        db::sqlite::OwnedConnection db(raw);
        if (rc != SQLITE_OK)
            throw io::FileWriteError(
                ("cannot write " + file.target() + ": the database cannot be created")
                    .toStdString());
        db::sqlite::exec(db.get(), "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
        db::sqlite::exec(db.get(), "BEGIN");
        createSchema(db.get(), secrets, passwordHashIterations);
        if (demo) {
            SqlitePlantSink sink(db.get());
            generateDemoData(sink, *demo);
        }
        db::sqlite::exec(db.get(), "COMMIT");
        db::sqlite::exec(db.get(), "PRAGMA journal_mode = DELETE; ANALYZE;");
        if (sqlite3_close(db.release()) != SQLITE_OK)
            throw io::FileWriteError(
                ("cannot write " + file.target() + ": the database cannot be completed")
                    .toStdString());
    }
    file.commit();
}

}  // namespace

void createSchema(sqlite3* db, const settings::DeploymentSettings& secrets,
                  int passwordHashIterations) {
    db::sqlite::exec(db, schemaDdl());
    db::sqlite::exec(db, db::sqlite::kRoutineTableDdl);
    db::sqlite::SqlStatement routine(db, "INSERT INTO sys_routine VALUES(?1, ?2, ?3, ?4)");
    for (const RoutineDefinition& r : storedRoutines())
        routine.run({QString::fromLatin1(r.name), QString::fromLatin1(r.kind), r.parameterCount,
                     QString::fromLatin1(r.body)});

    const auto user = db::sqlite::PasswordHash::make(secrets.password, passwordHashIterations);
    db::sqlite::SqlStatement(db, "INSERT INTO sys_user VALUES(?1, ?2, ?3)")
        .run({secrets.userName.toUpper(), QString::fromLatin1(user.salt),
              QString::fromLatin1(user.hash)});
    const auto role = db::sqlite::PasswordHash::make(secrets.rolePassword, passwordHashIterations);
    db::sqlite::SqlStatement(db, "INSERT INTO sys_role VALUES('KORVA_USER', ?1, ?2)")
        .run({QString::fromLatin1(role.salt), QString::fromLatin1(role.hash)});

    db::sqlite::SqlStatement message(db, "INSERT INTO korva__mensagem_erro VALUES(?1, ?2)");
    for (const auto& m : kErrorMessages)
        message.run({QString::fromUtf8(m[0]), QString::fromUtf8(m[1])});
}

void createDatabaseFile(const QString& path, const settings::DeploymentSettings& secrets,
                        const DemoOptions& demo, int passwordHashIterations) {
    writeFile(path, secrets, &demo, passwordHashIterations);
}

void createEmptyDatabaseFile(const QString& path, const settings::DeploymentSettings& secrets,
                             int passwordHashIterations) {
    writeFile(path, secrets, nullptr, passwordHashIterations);
}

}  // namespace hostdb
