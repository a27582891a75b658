// The first version of the purchase statement on the hand-made plant of PurchaseFixtureV1: the
// figures are worked out by hand from the plant's description and written below.
#include <QTest>

#include "PurchaseFixtureV1.h"
#include "platform/app/ModuleFormats.h"
#include "platform/db/Query.h"
#include "report/Report.h"
#include "reports/PurchaseStatementV1.h"
#include "support/PageOverlaps.h"

using reports::LineStatementFilter;
using reports::PurchaseStatementV1;

namespace {

LineStatementFilter lineOf(int line) {
    LineStatementFilter f;
    f.from = QDate(2024, 3, 10);
    f.to = QDate(2024, 3, 11);
    f.line = line;
    return f;
}

std::unique_ptr<db::Query> run(const LineStatementFilter& f) {
    auto q = std::make_unique<db::Query>();
    q->setSql(PurchaseStatementV1::reportStatement());
    PurchaseStatementV1::bind(*q, f);
    q->open();
    return q;
}

// Line 3 in dollars: orders 5 and 6 (lines 11 to 13).
LineStatementFilter dollarsOfLineThree() {
    LineStatementFilter f = lineOf(3);
    f.currency = 2;
    return f;
}

// The value of `column` in the row of price line `line`.
QVariant at(db::Query& q, int line, const char* column) {
    for (q.first(); !q.eof(); q.next())
        if (q.fieldByName("ID_LOTE_ABATE_PRECO").asInteger() == line)
            return q.fieldByName(column).value();
    return QStringLiteral("no row for price line %1").arg(line);
}

std::vector<report::Page> pagesOf(PurchaseStatementV1& statement,
                                  const report::DataPipeline& rows) {
    statement.setHeader(
        {"ABATE POR QUILO", "10/03/2024 a 11/03/2024", "0 - <Todas>", "<Todos>", true, false});
    statement.report().setPipeline(&rows);
    return statement.report().pages();
}

}  // namespace

class TestPurchaseStatementV1 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        app::ModuleFormats::instance().setNumberSeparators(u',', u'.');
        database_ = fixture_.database();
    }

    // Per kilogram: the price rounded to cents before it is multiplied; the carcass value at the
    // price as stored; no Funrural; "K" shares the commission per head.
    void rowsOfACompanyBuyingByTheKilogram() {
        auto q = run(lineOf(3));
        QList<int> lines;
        for (q->first(); !q->eof(); q->next())
            lines << q->fieldByName("ID_LOTE_ABATE_PRECO").asInteger();
        // FÊMEA, then MACHO by date; order 7 (line 15) has no currency index and counts all the
        // same
        QCOMPARE(lines, (QList<int>{12, 11, 15, 13}));
        struct Expected {
            const char* column;
            QVariant line11, line12, line13;
        };
        const std::vector<Expected> expected = {
            {"SEXO", "MACHO", "FÊMEA", "MACHO"},
            {"UNIDADE_COMPRA", "KG", "KG", "KG"},
            {"DESCRICAO_MOEDA", "DÓLAR AMERICANO", "DÓLAR AMERICANO", "DÓLAR AMERICANO"},
            {"CLASSIFICACAO", "BOI GORDO", "VACA GORDA", "BOI GORDO"},
            {"PRAZO", 30, 30, 45},
            {"ARROBA_CABECA", 250.25, 250.0, 480.0},  // kilograms a head
            {"VALOR_COMPRA_BRUTO", 10240.23, 4997.50,
             4804.80},  // 500.5 x 20.46, 250 x 19.99, 480 x 10.01
            {"VALOR_ICMS", 1024.02, 499.75, 0.0},
            {"VALOR_COMPRA", 9216.21, 4497.75, 4804.80},
            // 500.5 x 20.456 = 10238.228 less its ICMS 1023.82; 250 x 19.994; 264 x 10.006 (the
            // lot's carcass)
            {"VALOR_COMPRA_MORTO", 9214.408, 4498.65, 2641.584},
            {"VALOR_FRETE", 42.0, 21.0, 0.0},
            {"COMISSAO", 20.67, 10.33, 0.0},  // 31 / 3 heads
            {"TOTAL", 9278.88, 4529.08, 4804.80},
            {"VALOR_CABECA", 4639.44, 4529.08, 4804.80},
            {"PRECO_VIVO", 20.46, 19.99, 10.01},
            {"VALOR_ARROBA", 18.54, 18.12, 10.01},  // per kilogram under the "@" heading
            {"VALOR_KG", 18.54, 18.12, 10.01},
            {"KM_NEGOCIADO", 10, 10, QVariant()},
            // MACHO 14083.68 / 980.5 kg; all 18612.76 / 1230.5 kg (the dollar lines: line 15 is in
            // no currency here, the installation keeping none)
            {"VALOR_ARROBA_SEXO", 14.36, 18.12, 14.36},
            {"MEDIA_KG_GERAL", 15.13, 15.13, 15.13},
            {"P_MOEDA", "Todas", "Todas", "Todas"},
        };
        for (const Expected& e : expected)
            for (auto [line, value] :
                 {std::pair{11, e.line11}, std::pair{12, e.line12}, std::pair{13, e.line13}}) {
                const QVariant got = at(*q, line, e.column);
                const bool same =
                    value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
                        ? qAbs(got.toDouble() - value.toDouble()) < 1e-6 && !got.isNull()
                        : got == value;
                QVERIFY2(same, qPrintable(QStringLiteral("%1 of line %2: %3, expected %4")
                                              .arg(e.column)
                                              .arg(line)
                                              .arg(got.toString(), value.toString())));
            }
    }

    // The company of line 1 buys by the arroba: the same headings divide by 15, and no Funrural is
    // taken from the dead-weight order (version 3 prints 10638,00 and 4412,80 for the same lines).
    void rowsOfACompanyBuyingByTheArroba() {
        auto q = run(lineOf(1));
        QCOMPARE(at(*q, 1, "UNIDADE_COMPRA").toString(), QString("A"));
        QCOMPARE(at(*q, 1, "ARROBA_CABECA").toDouble(), 18.0);          // 540 / 2 / 15
        QCOMPARE(at(*q, 1, "VALOR_COMPRA_BRUTO").toDouble(), 10800.0);  // 540 / 15 x 300
        QCOMPARE(at(*q, 2, "VALOR_COMPRA_BRUTO").toDouble(), 4480.0);   // 240 / 15 x 280
        QCOMPARE(at(*q, 1, "DESCRICAO_MOEDA").toString(), QString("REAL"));
    }

    void switches_data() {
        QTest::addColumn<bool>("deductIcms");
        QTest::addColumn<bool>("liveWeightAverages");
        QTest::addColumn<double>("total11");
        QTest::addColumn<double>("perKg13");
        QTest::addColumn<double>("perKgMale");
        QTest::newRow("ICMS deducted, own weight") << true << false << 9278.88 << 10.01 << 14.36;
        // The ICMS stays in the cost: 10240.23 + 42 + 20.67; MACHO (10302.90 + 4804.80) / 980.5
        QTest::newRow("ICMS kept") << false << false << 10302.90 << 10.01 << 15.41;
        // The live-weight order over its lot's carcass: 4804.80 / 264; MACHO 14083.68 / 764.5
        QTest::newRow("averages over the carcass") << true << true << 9278.88 << 18.20 << 18.42;
    }

    void switches() {
        QFETCH(bool, deductIcms);
        QFETCH(bool, liveWeightAverages);
        QFETCH(double, total11);
        QFETCH(double, perKg13);
        QFETCH(double, perKgMale);
        LineStatementFilter f = lineOf(3);
        f.deductIcms = deductIcms;
        f.liveWeightAverages = liveWeightAverages;
        auto q = run(f);
        QCOMPARE(at(*q, 11, "TOTAL").toDouble(), total11);
        QCOMPARE(at(*q, 11, "VALOR_ICMS").toDouble(), 1024.02);  // filled either way
        QCOMPARE(at(*q, 13, "VALOR_KG").toDouble(), perKg13);
        QCOMPARE(at(*q, 13, "VALOR_ARROBA_SEXO").toDouble(), perKgMale);
    }

    void currencyFilter_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<double>("currency");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("shown");
        QTest::newRow("all: the order without an index counts too") << 3 << 0.0 << 4 << "Todas";
        QTest::newRow("dollar") << 3 << 2.0 << 3 << "2";
        QTest::newRow("peso: none") << 3 << 3.0 << 0 << "";
        QTest::newRow("real on line 1") << 1 << 1.0 << 7 << "1";
    }

    void currencyFilter() {
        QFETCH(int, line);
        QFETCH(double, currency);
        LineStatementFilter f = lineOf(line);
        f.currency = currency;
        auto q = run(f);
        QTEST(q->recordCount(), "rows");
        if (!q->isEmpty()) QTEST(q->fieldByName("P_MOEDA").asString(), "shown");
    }

    void averageTermHalvesToEven_data() {
        QTest::addColumn<double>("sum");
        QTest::addColumn<double>("lines");
        QTest::addColumn<qlonglong>("term");
        QTest::newRow("30 and 45: 37.5") << 75.0 << 2.0 << 38LL;
        QTest::newRow("30 and 35: 32.5") << 65.0 << 2.0 << 32LL;
        QTest::newRow("30, 30 and 40: 33.3") << 100.0 << 3.0 << 33LL;
        QTest::newRow("no lines") << 0.0 << 0.0 << 0LL;
    }

    void averageTermHalvesToEven() {
        QFETCH(double, sum);
        QFETCH(double, lines);
        QTEST(PurchaseStatementV1::averageTerm(sum, lines), "term");
    }

    // The dollar lines alone: one currency, so one total line each and no currency column.
    void printedGroupsAndTotals() {
        auto q = run(dollarsOfLineThree());
        PurchaseStatementV1 statement;
        report::QueryPipeline rows(*q);
        const std::vector<report::Page> pages = pagesOf(statement, rows);
        QCOMPARE(pages.size(), std::size_t(1));
        const QString text = pages[0].texts().join('|');
        auto has = [&](const QString& part) {
            if (!text.contains(part)) QFAIL(qPrintable("missing \"" + part + "\" in " + text));
        };
        has("Empresa:|2 - Frigorífico Pampa");
        has("Sexo|FÊMEA|Frete|Comissão|Custo|Abate|Pecuarista|Município|UF|Rastr.|Qtde|Peso|"
            "Classificação|Preço");
        has("10/03/24|PECUARISTA UM LTDA|CAMPO GRANDE|MS|S|2|500,500|BOI "
            "GORDO|20,46|20,46|30|250,25|10.240,23|1.024,02|10|42,00|"
            "Assessor K|20,67|9.278,88|4.639,44|18,54|18,54");
        // MACHO: terms 30 and 45 average 37.5, held as 38.
        has("3|980,500|38|15.045,03|1.024,02|42,00|20,67|14.083,68|4.694,56|14,36|14,36");
        // Overall: the engine's average of 30, 30 and 45.
        has("Total|4|1.230,500|35|20.042,53|1.523,77|63,00|31,00|18.612,76|4.653,19|15,13|15,13");
        QVERIFY2(!text.contains("Moeda") && !text.contains("DÓLAR"), qPrintable(text));
    }

    void currencyColumnAndNoTextOverOther_data() {
        QTest::addColumn<bool>("currencyShown");
        QTest::addColumn<double>("scale");
        QTest::newRow("without currency") << false << 1.0;
        QTest::newRow("with currency") << true << 1.0;
        // Totals of a plant 300,000 times this one still stay in their boxes.
        QTest::newRow("large plant, with currency") << true << 300000.0;
    }

    void currencyColumnAndNoTextOverOther() {
        QFETCH(bool, currencyShown);
        QFETCH(double, scale);
        struct Scaled : report::DataPipeline {
            Scaled(const db::Query& q, double k) : rows(q), k(k) {}
            int rowCount() const override { return rows.rowCount(); }
            QVariant value(int row, const QString& field) const override {
                const QVariant v = rows.value(row, field);
                return v.typeId() == QMetaType::Double ? QVariant(v.toDouble() * k) : v;
            }
            report::QueryPipeline rows;
            double k;
        };
        auto q = run(dollarsOfLineThree());
        PurchaseStatementV1 statement;
        statement.setCurrencyShown(currencyShown);
        Scaled rows(*q, scale);
        const std::vector<report::Page> pages = pagesOf(statement, rows);
        const QStringList texts = pages.at(0).texts();
        QCOMPARE(texts.contains("Moeda"), currencyShown);
        QCOMPARE(texts.join('|').contains("DÓLAR"), currencyShown);
        for (const report::Page& page : pages) {
            const QStringList clashes = testing::crowdedTexts(page);
            QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join('\n')));
        }
    }

private:
    testing::PurchaseFixtureV1 fixture_;
    std::unique_ptr<db::Database> database_;
};

QTEST_MAIN(TestPurchaseStatementV1)
#include "tst_purchase_statement_v1.moc"
