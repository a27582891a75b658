// Version 4 of the purchase statement on the hand-made plant of PurchaseFixture: every figure of
// the rows and of the totals is worked out by hand in the tables below.
#include <QTest>

#include "PurchaseFixture.h"
#include "platform/app/ModuleFormats.h"
#include "report/Devices.h"
#include "report/Report.h"
#include "reports/PurchaseStatementV4.h"
#include "support/PageOverlaps.h"
#include "support/ScaledPipeline.h"

using reports::PurchaseStatementV4;

namespace {

// One expected row. live is a QVariant so that the VACA row's NULL PESO_VIVO is checked as null;
// advisor is null for rows without an advisor.
struct ExpectedRow {
    QString date;
    int species;
    int lot;
    int heads;
    QVariant live;
    double carcass, yield, gross, funrural, fundesa, net, commission, freight, cost, costKg;
    QVariant advisor;
};

}  // namespace

class TestPurchaseStatementV4 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        app::ModuleFormats::instance().setNumberSeparators(u',', u'.');
        database_ = fixture_.database();
    }

    void rowsOfLineOne() {
        db::Query q;
        q.setSql(PurchaseStatementV4::reportStatement());
        PurchaseStatementV4::bind(q, {QDate(2024, 3, 10), QDate(2024, 3, 12), 1, 0, 0});
        q.open();
        // Net is gross less Funrural less Fundesa: 1000 − 15 − 1,84 = 983,16, with Fundesa 0,92 a
        // head in each row. Cost is gross + commission + freight: 1000 + 70 + 90 = 1160. Cost per
        // kilogram is cost over carcass, 1160 / 50 = 23,2, and yield is carcass over live, 50 /
        // 100 = 50; without live weight the yield is 0.
        const std::vector<ExpectedRow> expected = {
            // date, species, lot, heads, live, carcass, yield, gross, funrural, fundesa, net,
            // commission, freight, cost, cost/kg
            {"10/03/2024", 1, 1, 2, 100.0, 50, 50, 1000, 15, 1.84, 983.16, 70, 90, 1160, 23.2,
             "Assessor Três"},
            {"10/03/2024", 1, 2, 3, 300.0, 180, 60, 1800, 0, 2.76, 1797.24, 0, 0, 1800, 10,
             QVariant()},
            {"10/03/2024", 2, 1, 1, QVariant(), 30, 0, 560, 8.4, 0.92, 550.68, 35, 45, 640, 21.33,
             "Assessor Três"},
            // 97 / 8 = 12.125: the row rounds half away from zero (Funrural 1.455 becomes 1.46)
            {"11/03/2024", 1, 1, 1, 16.0, 8, 50, 97, 1.46, 0.92, 94.62, 0, 0, 97, 12.13,
             QVariant()},
        };
        // Row count first, so moveTo stays inside the result.
        QCOMPARE(q.recordCount(), int(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            q.moveTo(int(i));
            const ExpectedRow& e = expected[i];
            const QString where = QString("row %1").arg(i + 1);
            auto num = [&](const char* f) { return q.fieldByName(f).asFloat(); };
            QCOMPARE(q.fieldByName("DATA_ABATE").displayText(), e.date);
            QCOMPARE(q.fieldByName("ID_ESPECIE_GADO_NOTA").asInteger(), e.species);
            QCOMPARE(q.fieldByName("LOTE").asInteger(), e.lot);
            QCOMPARE(q.fieldByName("QUANTIDADE_CABECA").asInteger(), e.heads);
            // PESO_VIVO is checked for NULL first; its number is read only where a live weight is
            // expected.
            QCOMPARE(q.fieldByName("PESO_VIVO").isNull(), e.live.isNull());
            if (!e.live.isNull()) QCOMPARE(num("PESO_VIVO"), e.live.toDouble());
            QCOMPARE(num("PESO_CARCACA"), e.carcass);
            QCOMPARE(num("RENDIMENTO"), e.yield);
            QCOMPARE(num("VALOR_BRUTO"), e.gross);
            QCOMPARE(num("VALOR_FUNRURAL"), e.funrural);
            QCOMPARE(num("VALOR_FUNDESA"), e.fundesa);
            // Net alone is compared within 1e-9, with the row number in the failure message.
            QVERIFY2(qAbs(num("VALOR_LIQUIDO") - e.net) < 1e-9, qPrintable(where));
            QCOMPARE(num("VALOR_COMISSAO"), e.commission);
            QCOMPARE(num("VALOR_FRETE"), e.freight);
            QCOMPARE(num("CUSTO_TOTAL"), e.cost);
            QCOMPARE(num("CUSTO_KG"), e.costKg);
            QCOMPARE(q.fieldByName("NOME_ASSESSOR").value(), e.advisor);
        }
    }

    void filters_data() {
        QTest::addColumn<double>("line");
        QTest::addColumn<double>("supplier");
        QTest::addColumn<double>("species");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QList<double>>("gross");
        // Supplier 1002 keeps only the 1800 row, species 2 only the VACA row of 560, and 11/03
        // alone the 97 row.
        QTest::newRow("one supplier") << 1.0 << 1002.0 << 0.0 << QDate(2024, 3, 10)
                                      << QDate(2024, 3, 12) << QList<double>{1800};
        QTest::newRow("one species")
            << 1.0 << 0.0 << 2.0 << QDate(2024, 3, 10) << QDate(2024, 3, 12) << QList<double>{560};
        QTest::newRow("one day") << 1.0 << 0.0 << 0.0 << QDate(2024, 3, 11) << QDate(2024, 3, 11)
                                 << QList<double>{97};
        // Kilogram purchase unit: 100 kg at 20 is 2000 (by the arroba it would be 133,33).
        QTest::newRow("company buying by the kilogram")
            << 2.0 << 0.0 << 0.0 << QDate(2024, 3, 1) << QDate(2024, 3, 31) << QList<double>{2000};
        // An empty month yields no row.
        QTest::newRow("no lot") << 1.0 << 0.0 << 0.0 << QDate(2024, 4, 1) << QDate(2024, 4, 30)
                                << QList<double>{};
    }

    void filters() {
        QFETCH(double, line);
        QFETCH(double, supplier);
        QFETCH(double, species);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QList<double>, gross);
        db::Query q;
        q.setSql(PurchaseStatementV4::reportStatement());
        PurchaseStatementV4::bind(q, {from, to, line, supplier, species});
        q.open();
        QList<double> got;
        // Rows are identified by their gross value, in the statement's order.
        for (q.first(); !q.eof(); q.next()) got << q.fieldByName("VALOR_BRUTO").asFloat();
        QCOMPARE(got, gross);
    }

    void totalsOfThePrintedReport() {
        const std::vector<report::Page> pages = printedPages();
        QCOMPARE(pages.size(), std::size_t(1));
        const QString text = pages[0].texts().join('|');
        // BOI on 10/03: 50 % at 100 kg and 60 % at 300 kg give 230 / 400 = 57,5; cost 2960 / 230.
        QVERIFY2(text.contains("Total "
                               "Espécie|5|400,00|230,00|57,5|2.800,00|4,60|15,00|2.780,40|70,00|90,"
                               "00|2.960,00|12,87"),
                 qPrintable(text));
        // VACA has no live weight: yield 0.
        QVERIFY2(
            text.contains(
                "Total Espécie|1|0,00|30,00|0|560,00|0,92|8,40|550,68|35,00|45,00|640,00|21,33"),
            qPrintable(text));
        // The date total of 10/03 adds VACA's 30 kg of carcass to BOI's 230. That gives 260 over
        // live 400 = 65, and a cost of 3600 / 260 = 13,85. The printed order puts Fundesa before
        // Funrural: 5,52 then 23,40.
        QVERIFY2(text.contains("Total Data "
                               "Abate|6|400,00|260,00|65|3.360,00|5,52|23,40|3.331,08|105,00|135,"
                               "00|3.600,00|13,85"),
                 qPrintable(text));
        // 97 / 8 = 12.125: 12,13 in the row, 12,12 in the totals (halves to the even cent).
        QVERIFY2(text.contains("16,00|8,00|50,00|97,00|0,92|1,46|94,62|0,00|0,00|97,00|12,13"),
                 qPrintable(text));
        QVERIFY2(
            text.contains(
                "Total Data Abate|1|16,00|8,00|50|97,00|0,92|1,46|94,62|0,00|0,00|97,00|12,12"),
            qPrintable(text));
        // Grand total over the seven heads: 268 / 416 = 64,42 and 3697 / 268 = 13,79.
        QVERIFY2(text.contains("Total "
                               "Geral|7|416,00|268,00|64,42|3.457,00|6,44|24,86|3.425,70|105,00|"
                               "135,00|3.697,00|13,79"),
                 qPrintable(text));
        // The filter block and the date printed once per date.
        QVERIFY(text.contains("Empresa:|1 - Frigorífico Bom Boi"));
        QVERIFY(text.contains("Fornecedor:|0 - <Todos>"));
        // The three rows of 10/03 print the date once.
        QCOMPARE(pages[0].texts().count("10/03/2024"), 1);
    }

    // Every number a million times the plant's, as the grand totals of a plant of 100,000 lots
    // and over: each total stays whole and at the report's 6 pt, under its column, a point clear of
    // its neighbours (the row takes a second line for it).
    void largeTotalsStayWhole() {
        // Each figure is a million times the plant's.
        const std::vector<report::Page> pages = printedPages(1e6);
        const QStringList totals = {"7",
                                    "416.000.000,00",
                                    "268.000.000,00",
                                    "64,42",
                                    "3.457.000.000,00",
                                    "6.440.000,00",
                                    "24.860.000,00",
                                    "3.425.700.000,00",
                                    "105.000.000,00",
                                    "135.000.000,00",
                                    "3.697.000.000,00",
                                    "13,79"};
        QCOMPARE(testing::rowByColumns(pages.back(), "Total Geral", 8),
                 "Total Geral|" + totals.join('|'));
        const report::Page totalsPart = testing::partFrom(pages.back(), "Total Geral");
        // The smallest size among the grand totals must be 6 pt.
        QCOMPARE(testing::smallestSizeOf(totalsPart, totals), 6.0);
        const report::Page footers = testing::partFrom(pages.back(), "Total Data Abate");
        // The part from "Total Data Abate" on must hold more items than the grand-total part
        // alone.
        QVERIFY(footers.items.size() > totalsPart.items.size());
        const QStringList crowded = testing::crowdedTexts(footers);
        QVERIFY2(crowded.isEmpty(), qPrintable(crowded.join('\n')));
        // No page may hold an ellipsis, U+2026, or texts lying over each other; every total prints
        // whole.
        for (const report::Page& page : pages) {
            QVERIFY2(!page.texts().join('|').contains(QChar(0x2026)),
                     qPrintable(page.texts().join('|')));
            const QStringList clashes = testing::overlappingTexts(page);
            QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join('\n')));
        }
    }

    void logoInTheHeaderAndNoneWhenItFails() {
        // First with a logo that loads, then with a source that throws. In both cases the report
        // must still build its pages.
        for (const bool fails : {false, true}) {
            PurchaseStatementV4 statement;
            QImage logo(40, 10, QImage::Format_RGB32);
            logo.fill(Qt::red);
            // Captures fails and logo by reference. The statement using it lives only in the same
            // loop pass, so both stay valid.
            statement.setLogoSource([&]() -> std::optional<QImage> {
                if (fails) throw std::runtime_error("no logo");
                return logo;
            });
            const std::vector<report::Page> pages = statement.report().pages();
            int images = 0;
            for (const report::PageItem& i : pages.at(0).items)
                images += i.kind == report::PageItem::Kind::Image;
            // A logo that loads gives one image item on the first page; a failing one gives none.
            QCOMPARE(images, fails ? 0 : 1);
        }
    }

    void round2HalvesToEven_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        // 12,125 → 12,12 and −0,125 → −0,12 keep the even cent; 12,375 → 12,38 moves up to the
        // even cent. 57,5 and 20,296 are not ties.
        QTest::newRow("12.125") << 12.125 << 12.12;
        QTest::newRow("12.375") << 12.375 << 12.38;
        QTest::newRow("57.5") << 57.5 << 57.5;
        QTest::newRow("-0.125") << -0.125 << -0.12;
        QTest::newRow("20.296") << 20.296 << 20.3;
        // Ties as written whose double lies a little off the half: the cents are taken in extended
        // precision, which sees that (plain double precision would round each the other way).
        QTest::newRow("0.005") << 0.005 << 0.01;  // 0.005000000000000000104
        QTest::newRow("0.015") << 0.015 << 0.01;  // 0.014999999999999999445
        QTest::newRow("0.025") << 0.025 << 0.03;  // 0.025000000000000001388
        QTest::newRow("0.065") << 0.065 << 0.07;  // 0.065000000000000002220
        QTest::newRow("0.075") << 0.075 << 0.07;  // 0.074999999999999997224
    }

    void round2HalvesToEven() {
        QFETCH(double, value);
        QFETCH(double, rounded);
        // round2 is compared straight, without the statement, on each value.
        QCOMPARE(PurchaseStatementV4::round2(value), rounded);
    }

private:
    // The printed pages of line 1 from 10/03 to 12/03/2024, every decimal number `scale` times the
    // plant's.
    static std::vector<report::Page> printedPages(double scale = 1) {
        db::Query q;
        q.setSql(PurchaseStatementV4::reportStatement());
        PurchaseStatementV4::bind(q, {QDate(2024, 3, 10), QDate(2024, 3, 12), 1, 0, 0});
        q.open();
        PurchaseStatementV4 statement;
        // The logo source gives no image, so the pages carry no logo.
        statement.setLogoSource([] { return std::optional<QImage>(); });
        statement.setHeader({"1 - Frigorífico Bom Boi", "ABATE BOVINOS", "10/03/2024 a 12/03/2024",
                             "0 - <Todos>", "0 - <Todas>", "TESTE"});
        // Scale 1 leaves the rows as the query gives them.
        testing::ScaledPipeline rows(q, scale);
        statement.report().setPipeline(&rows);
        return statement.report().pages();
    }

    // Builds the hand-made plant the statement reads.
    testing::PurchaseFixture fixture_;
    // Kept from initTestCase to the end of the run; the queries in the slots name no database.
    std::unique_ptr<db::Database> database_;
};

QTEST_MAIN(TestPurchaseStatementV4)
#include "tst_purchase_statement_v4.moc"
