// Statements generated from a fixed seed by mutating valid Oracle statements: each must give an
// answer or fail with one clean line, never crash or hang the translator or the database layer.
#include <QTest>
#include <random>

#include "platform/db/DatabaseError.h"
#include "support/ErpFixture.h"

class TestDialectGenerated : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        fixture_ = std::make_unique<testing::ErpFixture>();
        conn_ = fixture_->logon();
        (void)conn_->execute(
            "insert into korva_fis.empresa (codigo_empresa, razao_social, codigo_pais) "
            "values (1, 'Frigorífico', 55)",
            {});
        (void)conn_->execute(
            "insert into korva_fis.inconsistencia_contabilizacao values "
            "(1, to_date('29/02/2024', 'DD/MM/YYYY'), 3, 'C', '010', 'y')",
            {});
    }

    void mutatedStatementsAnswerOrFailInOneLine() {
        const QStringList seeds = {
            "select decode(e.codigo_empresa, 1, 'um', 2, 'dois', 'outro') d, "
            "nvl(trim(e.razao_social), 'x') "
            "from korva_fis.empresa e where e.codigo_empresa = '1' order by 1 desc",
            "select count(*) from korva_fis.inconsistencia_contabilizacao where data between "
            "'01/02/2024' "
            "and '29/02/2024 23:59:59' and documento in (10, '9', 3)",
            "select to_char(trunc(data, 'MM'), 'DD/MM/YYYY') || ' - ' || (data + 1.5 - data) from "
            "korva_fis.inconsistencia_contabilizacao",
            "select greatest(1, '2', 3) g, least('9', 10) l, round(1 / 3, 2) r, substr('razão', 2, "
            "3) s, "
            "instr('abcabc', 'c', -1) i from dual",
            "select case when 0.1 + 0.2 = 0.3 then 'sim' else 'não' end, 1e70 || '', 'a' || null "
            "|| 2 * 3 from dual",
            "select x from (select 2 x from dual union all select null from dual) order by x nulls "
            "first",
            "select count(*) from (select 1 from dual minus select 2 from dual)",
            "select korva.permissao_empresa(1), korva.pkg_erro.mensagem_erro('ORA-01476: x') from "
            "dual",
            "BEGIN KORVA.SET_NLS_PARAMETERS; KORVA.PKG_KORVA.SET_EMPRESA(1 + 0); END;",
            "select sum(chave) over (partition by codigo_empresa) from "
            "korva_fis.inconsistencia_contabilizacao",
            "select to_date('31/12/2024 23:59:59', 'DD/MM/YYYY HH24:MI:SS') - sysdate from dual "
            "where :p = 1",
        };
        const QStringList fragments = {
            "(",
            ")",
            "'",
            "\"",
            "||",
            "(+)",
            " CASE ",
            " END ",
            ",",
            " SELECT ",
            " FROM ",
            "1/0",
            "'abc'",
            " DECODE(",
            "--",
            "/*",
            ":p",
            "1e308",
            " NULL ",
            "'30/02/2024'",
            " BEGIN ",
            ";",
            " AND ",
            " IN (",
            "+",
            "-",
            "*",
            " OVER (",
            " ORDER BY ",
            "to_date(",
            "'99/99/9999'",
            "''",
            ".",
            "\n",
        };
        // Every draw comes from this one generator, so adding, removing or reordering any call to
        // random() changes every statement generated after it, not only one.
        std::mt19937_64 random(20241215);  // fixed: every run tries the same statements
        // pick(n) maps one draw to 0..n-1 by remainder; with the eleven seeds a draw of 25 picks
        // seed 3.
        auto pick = [&](std::size_t n) { return static_cast<qsizetype>(random() % n); };
        int answered = 0, failed = 0;
        // Each of the 400 rounds starts again from an undamaged seed, so damage never piles up
        // from one round to the next.
        for (int i = 0; i < 400; ++i) {
            QString sql = seeds[pick(seeds.size())];
            // One to three mutations per statement: a remainder of 0, 1 or 2, plus one.
            const int mutations = 1 + int(random() % 3);
            for (int m = 0; m < mutations; ++m) {
                // at runs from 0 to the size inclusive, so an insertion can also land after the
                // last character; for a 40-character statement it is 0..40.
                const qsizetype at = pick(std::size_t(sql.size()) + 1);
                // Four mutation kinds, chosen by remainder: insert a fragment, delete, repeat a
                // piece of the statement itself, or overwrite one character.
                switch (random() % 4) {
                    case 0:
                        sql.insert(at, fragments[pick(fragments.size())]);
                        break;
                    case 1:
                        // Deletes 1 to 10 characters; QString::remove stops at the end of the
                        // string and removes nothing when at equals the size.
                        sql.remove(at, 1 + pick(10));
                        break;
                    case 2:
                        // Copies up to 20 characters from a random spot in the same statement and
                        // inserts them at at, so real tokens such as quotes, keywords or bind
                        // names get repeated.
                        sql.insert(at, sql.mid(pick(std::size_t(sql.size())), 1 + pick(20)));
                        break;
                    default:
                        // Overwrites one character with one taken from the literal; when at equals
                        // the size there is no character to replace, so the step is skipped.
                        if (at < sql.size()) sql[at] = QChar(u"()'\",;:+-*/|=<>0a "[pick(19)]);
                }
            }
            // p is always bound to 1, so the seed that uses :p can answer, and any :p the
            // mutations copy elsewhere also finds a value.
            try {
                (void)conn_->execute(sql, {{"p", 1}});
                // The result set is thrown away; only the fact that no exception came out is
                // counted.
                ++answered;
            } catch (const db::DatabaseError& e) {
                ++failed;
                // Pairs the generated statement with its message, so a failed check shows exactly
                // which text caused it.
                const QString what = QStringLiteral("%1 -> %2").arg(sql, e.message());
                // Whatever the input broke, the message must be one non-empty line of at most 200
                // characters.
                QVERIFY2(!e.message().isEmpty(), qPrintable(what));
                QVERIFY2(!e.message().contains(u'\n'), qPrintable(what));
                QVERIFY2(e.message().size() <= 200, qPrintable(what));
            }
        }
        // Both outcomes occur: the mutations neither all break nor all miss the statements.
        QVERIFY2(answered > 0 && failed > 0,
                 qPrintable(QStringLiteral("%1 answered, %2 failed").arg(answered).arg(failed)));
    }

private:
    // Members are destroyed in reverse order, so conn_ is released before the fixture it came
    // from.
    std::unique_ptr<testing::ErpFixture> fixture_;
    std::unique_ptr<db::sqlite::SqliteConnection> conn_;
};

// Builds main() around a QCoreApplication, with no GUI, and runs each private slot in turn.
QTEST_GUILESS_MAIN(TestDialectGenerated)
#include "tst_dialect_generated.moc"
