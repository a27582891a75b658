// Figures a controller signs, on the hand-made cases of PurchaseFixtureFigures: a line's commission
// whatever the filters, weights counted once, the company's purchase unit in version 3, currencies
// in the first version and a line without heads. Every expected figure is worked out by hand in the
// comments.
#include <QTest>

#include "PurchaseFixtureFigures.h"
#include "platform/app/ModuleFormats.h"
#include "platform/db/Query.h"
#include "report/Report.h"
#include "reports/PurchaseStatementV1.h"
#include "reports/PurchaseStatementV3.h"
#include "reports/PurchaseStatementV4.h"
#include "support/PageOverlaps.h"

using reports::LineStatement;
using reports::LineStatementFilter;
using reports::LineStatementShape;
using reports::PurchaseStatementV1;
using reports::PurchaseStatementV3;
using reports::PurchaseStatementV4;

namespace {

LineStatementFilter period(const QDate& from, const QDate& to, int line = 1) {
    LineStatementFilter f;
    f.from = from;
    f.to = to;
    f.line = line;
    return f;
}

std::unique_ptr<db::Query> run(const LineStatementShape& shape, const LineStatementFilter& f) {
    auto q = std::make_unique<db::Query>();
    q->setSql(reports::lineStatementSql(shape));
    LineStatement::bind(*q, f, shape);
    q->open();
    return q;
}

// Column `column` of every row, by price line, to the millionth (52 % may come out of the
// divisions as 52.00000000000001).
QMap<int, double> byLine(db::Query& q, const char* column) {
    QMap<int, double> out;
    for (q.first(); !q.eof(); q.next())
        out[q.fieldByName("ID_LOTE_ABATE_PRECO").asInteger()] =
            double(qRound64(q.fieldByName(column).asFloat() * 1e6)) / 1e6;
    return out;
}

QString printed(LineStatement& statement, db::Query& q, const QString& line) {
    statement.setHeader({line, "", "0 - <Todas>", "<Todos>", true, false});
    report::QueryPipeline rows(q);
    statement.report().setPipeline(&rows);
    QStringList texts;
    for (const report::Page& page : statement.report().pages()) {
        const QStringList clashes = testing::crowdedTexts(page);
        if (!clashes.isEmpty()) return "texts over texts: " + clashes.join('\n');
        texts << page.texts();
    }
    return texts.join('|');
}

}  // namespace

class TestStatementFigures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        app::ModuleFormats::instance().setNumberSeparators(u',', u'.');
        // A Brazilian installation whose own currency is the Uruguayan peso (index 3), so the
        // order without an index of line 3 counts in a second currency.
        fixture_.setCountry(55, 3);
        database_ = fixture_.database();
    }

    // Each settlement's 120 shared over all its lines (values 6000, 2000 and 4000 of 12000; heads
    // 1, 1 and 2 of 4):
    //  "P": 120 x 6000 / 12000 = 60, 20, 40;  "V": 120 / 4 a head = 30, 30, 60;
    //  "V" by sex: the value shares 60, 20, 40 over their sum 120 = 60, 20, 40.
    // A filter that leaves some lines out does not move the commission of the others (shared over
    // the lines left, the BOI lines alone would carry 72 and 48, 40 and 80).
    void commissionKeepsToTheSettlement_data() {
        QTest::addColumn<bool>("firstVersion");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<double>("species");
        QTest::addColumn<QList<int>>("lines");
        const QDate may31(2024, 5, 31), june1(2024, 6, 1);
        for (const bool v1 : {false, true}) {
            const char* version = v1 ? "first version" : "version 3";
            QTest::addRow("%s, both days", version)
                << v1 << may31 << june1 << 0.0 << QList<int>{40, 41, 42, 43, 44, 45, 46, 47, 48};
            QTest::addRow("%s, BOI", version)
                << v1 << may31 << june1 << 1.0 << QList<int>{40, 42, 43, 45, 46, 48};
            QTest::addRow("%s, VACA", version)
                << v1 << may31 << june1 << 2.0 << QList<int>{41, 44, 47};
            QTest::addRow("%s, May", version)
                << v1 << may31 << may31 << 0.0 << QList<int>{40, 41, 43, 44, 46, 47};
            QTest::addRow("%s, June", version)
                << v1 << june1 << june1 << 0.0 << QList<int>{42, 45, 48};
        }
    }

    void commissionKeepsToTheSettlement() {
        QFETCH(bool, firstVersion);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(double, species);
        QFETCH(QList<int>, lines);
        const QMap<int, double> whole{{40, 60}, {41, 20}, {42, 40}, {43, 30}, {44, 30},
                                      {45, 60}, {46, 60}, {47, 20}, {48, 40}};
        LineStatementFilter f = period(from, to);
        f.species = species;
        auto q = run(firstVersion ? PurchaseStatementV1::kShape : PurchaseStatementV3::kShape, f);
        const QMap<int, double> commission = byLine(*q, "COMISSAO");
        QCOMPARE(commission.keys(), lines);
        for (int line : lines) QCOMPARE(commission[line], whole[line]);
    }

    // Lot 26: the BOI carcass weight 260 + 520 = 780 shared by the live weights 500 and 1000 of
    // 1500: 260 and 520, yields 52 %; the one VACA live line carries the whole 200, 50 %. The
    // dead-weight lines 56 and 57 have no live weight and no yield.
    void liveLinesShareTheLotsCarcassWeight() {
        auto q = run(PurchaseStatementV3::kShape, period(QDate(2024, 6, 3), QDate(2024, 6, 4)));
        const QMap<int, double> live = byLine(*q, "VIVO"), carcass = byLine(*q, "MORTO"),
                                yield = byLine(*q, "RENDIMENTO");
        QCOMPARE(live, (QMap<int, double>{{50, 500}, {51, 1000}, {54, 400}, {56, 0}, {57, 0}}));
        QCOMPARE(carcass,
                 (QMap<int, double>{{50, 260}, {51, 520}, {54, 200}, {56, 270}, {57, 130}}));
        QCOMPARE(yield, (QMap<int, double>{{50, 52}, {51, 52}, {54, 50}, {56, 0}, {57, 0}}));

        // Totals (heads, live, carcass, yield, no term, value): BOI GORDO (and MACHO) 1 + 2 + 1 + 1
        // heads, live 1500, carcass 260 + 520 + 270 + 130 = 1180, yield of the live lines only
        // 780 / 1500 = 52,00 %, value 5000 + 10000 + 5400 + 2600; VACA GORDA 400, 200, 50,00 %,
        // 400 / 15 x 140; overall 1900, 1380 and (780 + 200) / 1900 = 51,58 %.
        PurchaseStatementV3 statement;
        const QString text = printed(statement, *q, "ABATE BOVINOS");
        auto has = [&](const QString& part) {
            if (!text.contains(part)) QFAIL(qPrintable("missing \"" + part + "\" in " + text));
        };
        has("1|400,0|200,0|50,00|0|3.733,33|");
        has("5|1.500,0|1.180,0|52,00|0|23.000,00|");
        has("Total|6|1.900,0|1.380,0|51,58|0|26.733,33|");
    }

    // Lot 27 is split into two rows by invoice species: carcass 270 and 130 of 400 share the
    // lot's live weight of 800: 540 and 260, both 50 %; the total counts 800 once: 400 / 800.
    void versionFourCountsALotsLiveWeightOnce() {
        db::Query q;
        q.setSql(PurchaseStatementV4::reportStatement());
        PurchaseStatementV4::bind(q, {QDate(2024, 6, 4), QDate(2024, 6, 4), 1, 0, 0});
        q.open();
        QMap<double, QList<double>> rows;  // by carcass weight: the two rows sort alike
        auto milli = [&](const char* f) {
            return qRound64(q.fieldByName(f).asFloat() * 1e3) / 1e3;
        };
        for (q.first(); !q.eof(); q.next())
            rows[milli("PESO_CARCACA")] = {milli("PESO_VIVO"), milli("RENDIMENTO")};
        QCOMPARE(rows, (QMap<double, QList<double>>{{270, {540, 50}}, {130, {260, 50}}}));

        PurchaseStatementV4 statement;
        statement.setLogoSource({});
        report::QueryPipeline pipeline(q);
        statement.report().setPipeline(&pipeline);
        QStringList texts;
        for (const report::Page& page : statement.report().pages()) texts << page.texts();
        const QString text = texts.join('|');
        QVERIFY2(text.contains("Total Geral|2|800,00|400,00|50|"), qPrintable(text));
    }

    // Company 2 buys by the kilogram (line 3): version 3 values a line by its kilograms.
    //  line 11, dead weight, Funrural 1,5 %: 500,5 x 20,456 x 0,985 = 10084,65; ICMS 10 % 1008,47;
    //   cost 9076,18 + freight 42 = 9118,18 (method "K" pays nothing in version 3), 18,22 a kg;
    //   250,25 kg a head
    //  line 13, live weight: 480 x 10,006 = 4802,88, 10,01 a kg; its lot's carcass 264, 55 %
    //  line 15 (no currency index, still in version 3): 300 x 10 x 0,985 = 2955
    void versionThreeByTheCompanysUnit() {
        auto q =
            run(PurchaseStatementV3::kShape, period(QDate(2024, 3, 10), QDate(2024, 3, 11), 3));
        struct Expected {
            const char* column;
            double line11, line13, line15;
        };
        const std::vector<Expected> expected = {
            {"VALOR_COMPRA_BRUTO", 10084.65, 4802.88, 2955},
            {"VALOR_ICMS", 1008.47, 0, 0},
            {"TOTAL", 9118.18, 4802.88, 2955},
            {"ARROBA_CABECA", 250.25, 480, 300},
            {"VALOR_ARROBA", 18.22, 10.01, 9.85},
            {"VALOR_KG", 18.22, 10.01, 9.85},
            {"MORTO", 500.5, 264, 300},
            {"RENDIMENTO", 0, 55, 0},
        };
        for (const Expected& e : expected) {
            const QMap<int, double> got = byLine(*q, e.column);
            for (auto [line, want] :
                 {std::pair{11, e.line11}, std::pair{13, e.line13}, std::pair{15, e.line15}})
                QVERIFY2(qAbs(got.value(line, -1) - want) < 1e-9,
                         qPrintable(QStringLiteral("%1 of line %2: %3, expected %4")
                                        .arg(e.column)
                                        .arg(line)
                                        .arg(got.value(line, -1))
                                        .arg(want)));
        }
    }

    // The kilogram company of line 3 without its purchase parameters: version 3 still lists its
    // lines, valued by the arroba as before it read the company's unit (line 11: 500,5 / 15 x
    // 20,456 x 0,985 = 672,31; live line 13: 480 / 15 x 10,006 = 320,19; line 15: 300 / 15 x 10 x
    // 0,985 = 197); the first version requires
    // the parameters and lists none.
    void companyWithoutPurchaseParameters() {
        auto c = fixture_.logon();
        (void)c->execute(
            "delete from korva_pec.parametro_ordem_compra_gado where codigo_empresa = 2", {});
        struct Restore {
            db::sqlite::SqliteConnection& c;
            ~Restore() {
                (void)c.execute(
                    "insert into korva_pec.parametro_ordem_compra_gado values (2, 'KG')", {});
            }
        } restore{*c};
        const auto filter = period(QDate(2024, 3, 10), QDate(2024, 3, 11), 3);
        auto v3 = run(PurchaseStatementV3::kShape, filter);
        const QMap<int, double> gross = byLine(*v3, "VALOR_COMPRA_BRUTO");
        QCOMPARE(gross.keys(), (QList<int>{11, 12, 13, 15}));
        QCOMPARE(gross[11], 672.31);
        QCOMPARE(gross[13], 320.19);
        QCOMPARE(gross[15], 197.0);
        auto v1 = run(PurchaseStatementV1::kShape, filter);
        QVERIFY(v1->isEmpty());
    }

    // Line 3 in the first version: order 7 has no currency index and counts in the installation's
    // peso (line 15: 1 head, 300 kg at 10/kg = 3000, term 30); the dollar lines keep their figures
    // (tst_purchase_statement_v1). Each sex footer and the summary give one line per currency.
    void firstVersionTotalsPerCurrency() {
        auto q =
            run(PurchaseStatementV1::kShape, period(QDate(2024, 3, 10), QDate(2024, 3, 11), 3));
        QCOMPARE(byLine(*q, "QUANTIDADE").keys(), (QList<int>{11, 12, 13, 15}));
        q->first();
        QCOMPARE(q->fieldByName("VARIAS_MOEDAS").asInteger(), 1);
        // MACHO in pesos: 3000 / 300 kg
        const QMap<int, double> perKgOfSex = byLine(*q, "MEDIA_KG_SEXO");
        QCOMPARE(perKgOfSex[15], 10.0);
        QCOMPARE(perKgOfSex[11], 14.36);  // the dollar lines alone, as before

        PurchaseStatementV1 statement;
        const QString text = printed(statement, *q, "ABATE POR QUILO");
        auto has = [&](const QString& part) {
            if (!text.contains(part)) QFAIL(qPrintable("missing \"" + part + "\" in " + text));
        };
        has("Moeda");
        has("|1|300,000|BOI GORDO|PESO");
        // MACHO: dollars (lines 11 and 13, terms 30 and 45: 38), then pesos
        has("3|980,500|DÓLAR AMERICANO|38|15.045,03|1.024,02|42,00|20,67|14.083,68|4.694,56|14,36|"
            "14,36");
        has("1|300,000|PESO URUGUAYO|30|3.000,00|0,00|0,00|0,00|3.000,00|3.000,00|10,00|10,00");
        has("Total|4|1.230,500|DÓLAR AMERICANO|35|20.042,53|1.523,77|63,00|31,00|18.612,76|"
            "4.653,19|15,13|15,13");
        has("Total|1|300,000|PESO URUGUAYO|30|3.000,00|0,00|0,00|0,00|3.000,00|3.000,00|10,00|"
            "10,00");

        // One currency chosen: one total line, no currency column.
        LineStatementFilter dollars = period(QDate(2024, 3, 10), QDate(2024, 3, 11), 3);
        dollars.currency = 2;
        auto d = run(PurchaseStatementV1::kShape, dollars);
        PurchaseStatementV1 single;
        const QString one = printed(single, *d, "ABATE POR QUILO");
        QVERIFY2(one.contains("Total|4|1.230,500|35|") && !one.contains("Moeda"), qPrintable(one));
    }

    // Line 60 has no heads: its per-head figures are 0 instead of failing the report.
    //  2000 = 100 / 15 x 300; freight 50 over the order's 0 heads: 0; commission 40 by heads over
    //  the settlement's 0 heads: 0; 20 a kg, 300 a arroba
    void lineWithoutHeads_data() {
        QTest::addColumn<bool>("firstVersion");
        QTest::newRow("version 3") << false;
        QTest::newRow("first version") << true;
    }

    void lineWithoutHeads() {
        QFETCH(bool, firstVersion);
        auto q = run(firstVersion ? PurchaseStatementV1::kShape : PurchaseStatementV3::kShape,
                     period(QDate(2024, 6, 5), QDate(2024, 6, 5)));
        QCOMPARE(q->recordCount(), 1);
        const QList<std::pair<const char*, double>> expected = {
            {"QUANTIDADE", 0}, {"ARROBA_CABECA", 0},         {"PRECO_VIVO", 0}, {"VALOR_FRETE", 0},
            {"COMISSAO", 0},   {"VALOR_COMPRA_BRUTO", 2000}, {"TOTAL", 2000},   {"VALOR_CABECA", 0},
            {"VALOR_KG", 20},  {"VALOR_ARROBA", 300}};
        for (const auto& [column, value] : expected)
            QVERIFY2(q->fieldByName(column).asFloat() == value,
                     qPrintable(QStringLiteral("%1: %2, expected %3")
                                    .arg(column)
                                    .arg(q->fieldByName(column).asFloat())
                                    .arg(value)));
    }

private:
    testing::PurchaseFixtureFigures fixture_;
    std::unique_ptr<db::Database> database_;
};

QTEST_MAIN(TestStatementFigures)
#include "tst_statement_figures.moc"
