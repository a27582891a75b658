/*
 * Benchmarks Oracle-dialect statements, translated on a PostgreSQL server, against hand-written
 * native PostgreSQL statements meant to give the same rows. run creates a throwaway database and
 * loads a generated plant of `lots` lots into it in one transaction. It then opens two sessions as
 * the ERP's user and, for each case, checks cell by cell that both sides return the same rows.
 * Only after that check does it time each side `runs` times and report the medians of wall time
 * and of this process's CPU time. runServerBench turns a database error into exit code 2;
 * otherwise the result is 0 when every case matched and 1 when any did not.
 */
#include "ServerBench.h"

#include <QDateTime>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#include "BenchSupport.h"
#include "NativeServerStatements.h"
#include "hostdb/DemoGenerator.h"
#include "hostdb/ServerPlantSink.h"
#include "hostdb/ServerSchema.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/db/postgres/PgStatement.h"
#include "reports/PurchaseStatementV4.h"

namespace bench {

namespace {

using Rows = std::vector<std::vector<QString>>;

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// A database of the run's own, dropped when the run ends however it ends.
class BenchDatabase {
public:
    // The name is "bench_" followed by the first 12 hex digits of a fresh UUID, so it can go into
    // CREATE DATABASE unquoted and two concurrent runs are unlikely to collide.
    explicit BenchDatabase(const QString& adminUri) : adminUri_(adminUri) {
        name_ = "bench_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
        auto admin = db::postgres::PgConnection::open(adminUri_);
        db::postgres::exec(admin->nativeHandle(),
                           ("CREATE DATABASE " + name_.toUtf8()).constData());
    }
    // WITH (FORCE) ends any session still connected to the database. Every error is swallowed
    // because this destructor also runs while a DatabaseError is unwinding out of run.
    ~BenchDatabase() {
        try {
            auto admin = db::postgres::PgConnection::open(adminUri_);
            db::postgres::exec(
                admin->nativeHandle(),
                ("DROP DATABASE IF EXISTS " + name_.toUtf8() + " WITH (FORCE)").constData());
        } catch (...) {  // the name is printed: it can be dropped by hand
        }
    }
    // A copy would drop the same database a second time.
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;

    // Keeps the host, port, credentials and query of the admin URI and only replaces the path with
    // the run's database name.
    QString uri() const {
        QUrl url(adminUri_);
        url.setPath(u'/' + name_);
        return url.toString();
    }
    const QString& name() const { return name_; }

private:
    QString adminUri_;
    QString name_;
};

// The native side reads every cell as text, as the embedded benchmark's native side does.
Rows nativeRows(PGconn* conn, const QString& sql, const std::vector<QVariant>& params) {
    // A null cell becomes a null QString rather than an empty one, so sameValue can tell SQL NULL
    // from empty text.
    const db::postgres::Result r = db::postgres::execParams(conn, sql.toUtf8(), params);
    Rows rows(std::size_t(PQntuples(r.get())));
    const int columns = PQnfields(r.get());
    for (int i = 0; i < int(rows.size()); ++i)
        for (int c = 0; c < columns; ++c)
            rows[std::size_t(i)].push_back(PQgetisnull(r.get(), i, c)
                                               ? QString()
                                               : QString::fromUtf8(PQgetvalue(r.get(), i, c)));
    return rows;
}

// A null only matches a null; timestamps are compared through their text form. Two numbers match
// within a relative tolerance of 1e-9, floored at an absolute 1e-9: 100 and 100.0000000005 differ
// by 5e-10, under 1e-7, so they match. Anything else must be equal as text.
bool sameValue(const QString& native, const QVariant& translated) {
    if (translated.isNull()) return native.isNull();
    if (translated.typeId() == QMetaType::QDateTime)
        return native == translated.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    bool a = false, b = false;
    const double x = native.toDouble(&a), y = translated.toString().toDouble(&b);
    if (a && b) return std::abs(x - y) <= 1e-9 * std::max({1.0, std::abs(x), std::abs(y)});
    return native == translated.toString();
}

// `oracle` takes named parameters, while `nativeParams` are positional and must follow the ?1, ?2
// … order of `native`.
struct Case {
    const char* name;
    QString oracle;
    db::ParamValues params;
    QString native;
    std::vector<QVariant> nativeParams;
};

struct Sample {
    double wall = 0;
    double cpu = 0;
};

// Takes a copy so the caller's samples stay in run order. For an even count it returns the upper
// middle: {3,1,2,4} sorts to {1,2,3,4} and gives 3. The vector must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int run(const QString& uri, int lots, int runs, QTextStream& out);

}  // namespace

// By the time the catch runs, unwinding has already destroyed run's BenchDatabase, which drops the
// database.
int runServerBench(const QString& uri, int lots, int runs, QTextStream& out) {
    try {
        return run(uri, lots, runs, out);
    } catch (const db::DatabaseError& e) {  // the database made for the run is dropped
        out << "failed: " << e.message() << Qt::endl;
        return 2;
    }
}

namespace {

int run(const QString& uri, int lots, int runs, QTextStream& out) {
    // Declared before the sessions, so it is destroyed after them and the drop does not have to
    // force their connections closed.
    BenchDatabase database(uri);
    out << "database " << database.name() << " on the server" << Qt::endl;
    // These settings supply the ERP user's name and password for the sessions opened below.
    const auto secrets = settings::DeploymentSettings::generate(database.uri(), "BENCH");
    {
        // The owner's session is scoped to this block, so loading is done before any measured
        // session opens.
        auto owner = db::postgres::PgConnection::open(database.uri());
        PGconn* conn = owner->nativeHandle();
        const auto start = std::chrono::steady_clock::now();
        hostdb::createServerSchema(conn, secrets);
        // The whole load is one transaction, and ANALYZE runs after the commit so the planner has
        // statistics before anything is timed.
        db::postgres::exec(conn, "BEGIN");
        hostdb::ServerPlantSink sink(conn, {secrets.userName.toUpper()});
        hostdb::generateDemoData(sink, {lots, 1});
        sink.finish();
        db::postgres::exec(conn, "COMMIT");
        db::postgres::exec(conn, "ANALYZE");
        out << "  plant of " << lots << " lots loaded in "
            << seconds(std::chrono::steady_clock::now() - start) << " s" << Qt::endl;
    }
    // Both sides as the ERP's user, each on a session of its own.
    auto translatedSession = db::postgres::PgConnection::open(
        database.uri(), secrets.userName.toLower(), secrets.password);
    auto nativeSession = db::postgres::PgConnection::open(
        database.uri(), secrets.userName.toLower(), secrets.password);
    out << "priced weighing lines: "
        << translatedSession->execute("select count(*) from korva_pec.lote_abate_preco", {})
               .value(0, 0)
               .toLongLong()
        << Qt::endl;
    (void)translatedSession->execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;", {});

    // These bounds match the '01/01/2000' and '31/12/2099' that the Oracle dates case binds as
    // text.
    const QDateTime first(QDate(2000, 1, 1), QTime(0, 0)), last(QDate(2099, 12, 31), QTime(0, 0));
    // In the purchase statement case, the native parameters are line, first date and last date, in
    // that order, to fill ?1 to ?3.
    const Case cases[] = {
        {"grouped DECODE/NVL/ROUND/||/division",
         QStringLiteral(
             "select lp.tipo_peso || '-' || nvl(to_char(lp.id_tipificacao_gado), 'S/T') chave,"
             "       count(*) linhas,"
             "       round(sum(lp.peso_liquido), 2) peso,"
             "       round(sum(lp.valor_unitario * decode(lp.tipo_peso, 'M', lp.peso_liquido / 15, "
             "lp.peso_liquido / 30)), 2) valor,"
             "       round(sum(lp.peso_liquido) / sum(lp.quantidade), 3) peso_medio"
             "  from korva_pec.lote_abate_preco lp"
             " group by lp.tipo_peso || '-' || nvl(to_char(lp.id_tipificacao_gado), 'S/T')"
             " order by 1"),
         {},
         QString::fromLatin1(server::kGrouped),
         {}},
        {"dates and text/number comparisons",
         QStringLiteral("select to_char(la.data, 'MM/YYYY') mes,"
                        "       count(*) linhas,"
                        "       round(sum(lp.peso_liquido), 2) peso,"
                        "       sum(decode(lp.tipo_peso, 'M', 1, 0)) machos,"
                        "       max(la.data) - min(la.data) dias"
                        "  from korva_pec.lote_abate la, korva_pec.lote_abate_preco lp"
                        " where lp.id_lote_abate = la.id_lote_abate"
                        "   and la.data between :inicio and :fim"
                        "   and la.sequencia >= '1'"
                        "   and lp.quantidade > '0'"
                        " group by to_char(la.data, 'MM/YYYY')"
                        " order by 1"),
         {{"inicio", QStringLiteral("01/01/2000")}, {"fim", QStringLiteral("31/12/2099")}},
         QString::fromLatin1(server::kDates),
         {first, last}},
        {"version 4 of the purchase statement and its stored functions",
         reports::PurchaseStatementV4::reportStatement().join(u'\n'),
         {{"data_abate_inicial", QDate(2024, 1, 1)},
          {"data_abate_final", QDate(2024, 12, 31)},
          {"id_linha_producao", 1.0},
          {"codigo_fornecedor", 0.0},
          {"id_especie_gado", 0.0}},
         QString::fromLatin1(server::kV4),
         {1.0, QDateTime(QDate(2024, 1, 1), QTime(0, 0)),
          QDateTime(QDate(2024, 12, 31), QTime(0, 0))}},
    };

    bool allSame = true;
    for (const Case& c : cases) {
        const auto native = [&] {
            return nativeRows(nativeSession->nativeHandle(), c.native, c.nativeParams);
        };
        const auto translated = [&] { return translatedSession->execute(c.oracle, c.params); };

        // Same answers first: a fast wrong statement proves nothing.
        const Rows n = native();
        const db::ResultSet t = translated();
        // An empty native result counts as a mismatch, since an empty match would prove nothing.
        bool same = !n.empty() && n.size() == std::size_t(t.rowCount());
        for (std::size_t r = 0; same && r < n.size(); ++r) {
            same = n[r].size() == std::size_t(t.columnCount());
            for (std::size_t k = 0; same && k < n[r].size(); ++k)
                same = sameValue(n[r][k], t.value(int(r), int(k)));
        }
        out << c.name << Qt::endl;
        out << "  same results: " << (same ? "yes" : "NO") << " (" << n.size() << " rows)"
            << Qt::endl;
        allSame = allSame && same;

        std::vector<double> nativeWall, nativeCpu, translatedWall, translatedCpu;
        // CPU is measured for this client process only; the server's own work shows up in wall
        // time alone.
        const auto measure = [](const std::function<void()>& run) {
            const double cpu0 = cpuSeconds();
            const auto wall0 = std::chrono::steady_clock::now();
            run();
            return Sample{seconds(std::chrono::steady_clock::now() - wall0), cpuSeconds() - cpu0};
        };
        // The two sides alternate within each run, so drift in server load affects both about
        // equally.
        for (int i = 0; i < runs; ++i) {
            const Sample sn = measure([&] { (void)native(); });
            const Sample st = measure([&] { (void)translated(); });
            nativeWall.push_back(sn.wall);
            nativeCpu.push_back(sn.cpu);
            translatedWall.push_back(st.wall);
            translatedCpu.push_back(st.cpu);
        }
        const double nw = median(nativeWall), tw = median(translatedWall);
        const double nc = median(nativeCpu), tc = median(translatedCpu);
        out << "  native PostgreSQL (median of " << runs << "): wall " << nw << " s, client CPU "
            << nc << " s" << Qt::endl;
        out << "  Oracle dialect, translated (median):  wall " << tw << " s, client CPU " << tc
            << " s" << Qt::endl;
        // When the native side used no measurable client CPU, the ratio prints 0 rather than
        // dividing by zero.
        out << "  ratio translated / native: wall " << tw / nw << ", client CPU "
            << (nc > 0 ? tc / nc : 0.0) << Qt::endl;
    }
    // The timings are reported either way; only the result check decides the exit code.
    return allSame ? 0 : 1;
}

}  // namespace

}  // namespace bench
