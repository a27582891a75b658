// Grouped statements over every priced weighing line, written in the Oracle dialect (translated,
// with the registered functions and conversions) and by hand in native SQLite, timed in the same
// run: the first with DECODE, NVL, ROUND, || and division; the second with dates compared with
// session-format text, numbers compared with text, and a date model. A third case is version 4
// of the purchase statement with its five stored functions per row, against the hand-written
// set-based statement of the same rows. Then chains of `||` of growing length, to show that
// translation stays linear in the statement's size.
//   bench_dialect [--db FILE] [--lots N] [--runs R]
//   bench_dialect --server URI [--lots N] [--runs R]   the same questions on a PostgreSQL server
//                                                       (ServerBench.cpp; 20,000 lots unless told)
#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#include "NativeStatements.h"
#include "ServerBench.h"
#include "hostdb/ErpDatabase.h"
#include "platform/db/sqlite/SqliteConnection.h"
#include "reports/PurchaseStatementV4.h"

namespace {

const char* kOracle =
    "select lp.tipo_peso || '-' || nvl(to_char(lp.id_tipificacao_gado), 'S/T') chave,"
    "       count(*) linhas,"
    "       round(sum(lp.peso_liquido), 2) peso,"
    "       round(sum(lp.valor_unitario * decode(lp.tipo_peso, 'M', lp.peso_liquido / 15, "
    "lp.peso_liquido / 30)), 2) valor,"
    "       round(sum(lp.peso_liquido) / sum(lp.quantidade), 3) peso_medio"
    "  from korva_pec.lote_abate_preco lp"
    " group by lp.tipo_peso || '-' || nvl(to_char(lp.id_tipificacao_gado), 'S/T')"
    " order by 1";

const char* kNative =
    "select lp.TIPO_PESO || '-' || ifnull(cast(lp.ID_TIPIFICACAO_GADO as text), 'S/T') chave,"
    "       count(*) linhas,"
    "       round(sum(lp.PESO_LIQUIDO), 2) peso,"
    "       round(sum(lp.VALOR_UNITARIO * case when lp.TIPO_PESO = 'M' then lp.PESO_LIQUIDO / 15.0 "
    "else lp.PESO_LIQUIDO / 30.0 end), 2) valor,"
    "       round(sum(lp.PESO_LIQUIDO) * 1.0 / sum(lp.QUANTIDADE), 3) peso_medio"
    "  from korva_pec__lote_abate_preco lp"
    " group by 1"
    " order by 1";

// Dates between session-format texts, numbers against texts, months by a date model.
const char* kOracleDates =
    "select to_char(la.data, 'MM/YYYY') mes,"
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
    " order by 1";

const char* kNativeDates =
    "select substr(la.DATA, 6, 2) || '/' || substr(la.DATA, 1, 4) mes,"
    "       count(*) linhas,"
    "       round(sum(lp.PESO_LIQUIDO), 2) peso,"
    "       sum(case when lp.TIPO_PESO = 'M' then 1 else 0 end) machos,"
    "       julianday(max(la.DATA)) - julianday(min(la.DATA)) dias"
    "  from korva_pec__lote_abate la join korva_pec__lote_abate_preco lp"
    "    on lp.ID_LOTE_ABATE = la.ID_LOTE_ABATE"
    " where la.DATA between '2000-01-01 00:00:00' and '2099-12-31 00:00:00'"
    "   and la.SEQUENCIA >= 1"
    "   and lp.QUANTIDADE > 0"
    " group by 1"
    " order by 1";

struct BenchCase {
    const char* name;
    QString oracle;
    const char* native;
    db::ParamValues params;
    std::function<void(sqlite3_stmt*)> bindNative = {};
};

// The same value from both sides: numbers as numbers, dates in their stored text.
bool sameValue(const QString& native, const QVariant& translated) {
    if (translated.typeId() == QMetaType::QDateTime)
        return native == translated.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    bool a = false, b = false;
    const double x = native.toDouble(&a), y = translated.toString().toDouble(&b);
    if (a && b) return std::abs(x - y) <= 1e-9 * std::max({1.0, std::abs(x), std::abs(y)});
    return native == translated.toString();
}

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString path;
    int lots = 240000, runs = 5;
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--db") path = args[i + 1];
        if (args[i] == "--lots") lots = args[i + 1].toInt();
        if (args[i] == "--runs") runs = args[i + 1].toInt();
    }
    QTextStream out(stdout);
    const qsizetype server = args.indexOf(QStringLiteral("--server"));
    if (server >= 0 && server + 1 < args.size())
        return bench::runServerBench(
            args[server + 1], args.contains(QStringLiteral("--lots")) ? lots : 20000, runs, out);
    QTemporaryDir tmp;
    if (path.isEmpty()) path = tmp.filePath("bench.db");
    if (!QFileInfo::exists(path)) {
        out << "creating " << path << " with " << lots << " lots..." << Qt::endl;
        const auto start = std::chrono::steady_clock::now();
        hostdb::createDatabaseFile(path, settings::DeploymentSettings::generate(path, "BENCH"),
                                   {lots, 1});
        out << "  created in " << seconds(std::chrono::steady_clock::now() - start) << " s"
            << Qt::endl;
    }
    auto conn = db::sqlite::SqliteConnection::open(path);
    sqlite3* h = conn->nativeHandle();
    out << "priced weighing lines: "
        << conn->execute("select count(*) from korva_pec.lote_abate_preco", {})
               .value(0, 0)
               .toLongLong()
        << Qt::endl;

    const BenchCase cases[] = {
        {"grouped DECODE/NVL/ROUND/||/division", kOracle, kNative, {}},
        {"dates and text/number comparisons",
         kOracleDates,
         kNativeDates,
         {{"inicio", QStringLiteral("01/01/2000")}, {"fim", QStringLiteral("31/12/2099")}}},
        // Five stored functions a row, three of them per order: against the same figures computed
        // once for every order in one grouped pass.
        {"version 4 of the purchase statement and its stored functions",
         reports::PurchaseStatementV4::reportStatement().join(u'\n'),
         bench::kNativeV4,
         {{"data_abate_inicial", QDate(2024, 1, 1)},
          {"data_abate_final", QDate(2024, 12, 31)},
          {"id_linha_producao", 1.0},
          {"codigo_fornecedor", 0.0},
          {"id_especie_gado", 0.0}},
         [](sqlite3_stmt* s) {
             sqlite3_bind_int(s, 1, 1);
             sqlite3_bind_text(s, 2, "2024-01-01 00:00:00", -1, SQLITE_STATIC);
             sqlite3_bind_text(s, 3, "2024-12-31 00:00:00", -1, SQLITE_STATIC);
         }},
    };
    (void)conn->execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;", {});
    bool allSame = true;
    for (const BenchCase& bc : cases) {
        auto native = [&] {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(h, bc.native, -1, &s, nullptr);
            if (bc.bindNative) bc.bindNative(s);
            std::vector<std::vector<QString>> rows;
            const int columns = sqlite3_column_count(s);
            while (sqlite3_step(s) == SQLITE_ROW) {
                rows.emplace_back();
                for (int c = 0; c < columns; ++c)
                    rows.back().push_back(QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(s, c))));
            }
            sqlite3_finalize(s);
            return rows;
        };
        auto translated = [&] { return conn->execute(bc.oracle, bc.params); };

        // Same answers first: a fast wrong statement proves nothing.
        const auto n = native();
        const auto t = translated();
        bool same = !n.empty() && n.size() == std::size_t(t.rowCount());
        for (std::size_t r = 0; same && r < n.size(); ++r) {
            same = n[r].size() == std::size_t(t.columnCount());
            for (std::size_t c = 0; same && c < n[r].size(); ++c)
                same = sameValue(n[r][c], t.value(int(r), int(c)));
        }
        out << bc.name << Qt::endl;
        out << "  same results: " << (same ? "yes" : "NO") << " (" << n.size() << " rows)"
            << Qt::endl;
        allSame = allSame && same;

        std::vector<double> tn, tt;
        for (int i = 0; i < runs; ++i) {
            auto s0 = std::chrono::steady_clock::now();
            (void)native();
            auto s1 = std::chrono::steady_clock::now();
            (void)translated();
            auto s2 = std::chrono::steady_clock::now();
            tn.push_back(seconds(s1 - s0));
            tt.push_back(seconds(s2 - s1));
        }
        std::sort(tn.begin(), tn.end());
        std::sort(tt.begin(), tt.end());
        const double mn = tn[tn.size() / 2], mt = tt[tt.size() / 2];
        out << "  native SQLite (median of " << runs << "): " << mn << " s" << Qt::endl;
        out << "  Oracle dialect, translated (median):  " << mt << " s" << Qt::endl;
        out << "  ratio translated / native: " << mt / mn << Qt::endl;
    }

    // Translation grows linearly with a statement's size: chains of `||` (each translated once,
    // so the time is translation plus one row) whose result is checked before it is timed.
    out << "translate and run select length('a' || 'a' || ...) from dual" << Qt::endl;
    for (const int terms : {1000, 2000, 4000, 8000}) {
        const QString sql =
            "select length(" + QStringList(terms, "'a'").join(" || ") + ") from dual";
        const auto s0 = std::chrono::steady_clock::now();
        const db::ResultSet rs = conn->execute(sql, {});
        const double took = seconds(std::chrono::steady_clock::now() - s0);
        const bool right = rs.rowCount() == 1 && rs.value(0, 0).toLongLong() == terms;
        out << "  " << terms << " terms: " << (right ? "length right" : "length WRONG") << ", "
            << took << " s (" << took / terms * 1e6 << " us per term)" << Qt::endl;
        allSame = allSame && right;
    }
    return allSame ? 0 : 1;
}
