// Version 3 of the purchase statement on the hand-made plant of PurchaseFixtureV3: the figures of
// every row and total are worked out by hand from the plant's description and written below.
#include <QFontMetricsF>
#include <QImage>
#include <QTest>

#include "PurchaseFixtureV3.h"
#include "platform/app/ModuleFormats.h"
#include "platform/db/Query.h"
#include "report/Fonts.h"
#include "report/Report.h"
#include "reports/PurchaseStatementV3.h"
#include "support/PageOverlaps.h"
#include "support/ScaledPipeline.h"

using reports::LineStatementFilter;
using reports::PurchaseStatementV3;

namespace {

// One line of the statement as the test expects it. The QVariant members stand for columns that
// can be NULL (PRAZO, KM_NEGOCIADO, ASSESSOR): a null QVariant here means the column must come
// back NULL.
struct ExpectedRow {
    int line;  // ID_LOTE_ABATE_PRECO
    QString sex, classification, date, supplier, city, state, traced;
    QVariant term;
    int heads;
    double live, carcass, yield, gross, icms, net;
    QVariant km;
    double freight;
    QVariant advisor;
    double commission, total, perHead, perArroba, perKg;
};

LineStatementFilter lineOne(const QDate& from = QDate(2024, 3, 10),
                            const QDate& to = QDate(2024, 3, 11)) {
    LineStatementFilter f;
    f.from = from;
    f.to = to;
    f.line = 1;
    return f;
}

// Sets the statement's SQL, binds the filter and opens the query; the caller owns the returned
// query. Each slot that needs rows goes through here, so SQL and binding always come from
// PurchaseStatementV3.
std::unique_ptr<db::Query> run(const LineStatementFilter& f) {
    auto q = std::make_unique<db::Query>();
    q->setSql(PurchaseStatementV3::reportStatement());
    PurchaseStatementV3::bind(*q, f);
    q->open();
    return q;
}

// Walks every row from first to last, reading one column as a float, and leaves the cursor at eof.
// The tests compare these ordered lists whole, e.g. the line ids a filter keeps.
QList<double> column(db::Query& q, const char* name) {
    QList<double> out;
    for (q.first(); !q.eof(); q.next()) out << q.fieldByName(name).asFloat();
    return out;
}

}  // namespace

class TestPurchaseStatementV3 : public QObject {
    Q_OBJECT

private slots:
    // Runs before any slot, so every printed figure checked below uses a decimal comma and a
    // thousands dot, as in 4.412,80.
    void initTestCase() {
        app::ModuleFormats::instance().setNumberSeparators(u',', u'.');
        // Kept in a member for the whole run; the queries in the slots are built without naming a
        // database.
        database_ = fixture_.database();
    }

    void rowsOfTheTwoDays() {
        auto q = run(lineOne());
        const QString um = "PECUARISTA UM LTDA", dois = "PECUARISTA DOIS", cg = "CAMPO GRANDE",
                      ar = "ARAÇATUBA";
        const QString pct = "ASSESSORIA PERCENTUA", cab = "Assessor Cabeça", sexo = "Assessor Sexo";
        const std::vector<ExpectedRow> expected = {
            // dead weight, Funrural 1,5 %: 240 / 15 x 280 = 4480 less 67,20; ICMS 12 % 529,54;
            // freight 270 / 3 a head;
            // commission 90 by value share: 90 x 3883,26 / 13244,70 = 26,39
            {2,   "FÊMEA", "VACA GORDA", "10/03/24", um,      cg,     "MS",    "S", 30,
             1,   0,       240,          0,          4412.80, 529.54, 3883.26, 120, 90,
             pct, 26.39,   3999.65,      3999.65,    249.98,  16.67},
            // exempt from Funrural, no ICMS: 460 / 15 x 280 = 8586,67; sex-differentiated
            // commission 80 by value shares
            {9,    "FÊMEA", "VACA GORDA", "11/03/24", um,      cg,   "MS",    "S", QVariant(),
             2,    0,       460,          0,          8586.67, 0,    8586.67, 0,   0,
             sexo, 36.96,   8623.63,      4311.82,    281.21,  18.75},
            // live weight without typification: its share of the lot's BOI carcass 810 + 450 = 1260
            // by live weight, 1260 x 900 / 2400 = 472,5, the lot's yield 52,5 %; commission 50 by
            // heads (2 of 5)
            {5,    "MACHO", "BOI ()", "10/03/24", dois, ar,  "sp", "N", 0,    2,    900,    472.5,
             52.5, 8400,    588,      7812,       50,   120, cab,  20,  7952, 3976, 132.53, 8.84},
            {8,          "MACHO", "BOI (CASTRADO)",
             "11/03/24", um,      cg,
             "MS",       "S",     QVariant(),
             2,          0,       500,
             0,          10000,   0,
             10000,      0,       0,
             sexo,       43.04,   10043.04,
             5021.52,    301.29,  20.09},
            // the other live line of lot 2: 1260 x 1500 / 2400 = 787,5
            {4,  "MACHO", "BOI GORDO", "10/03/24", dois,  ar,    "sp",   "N",
             0,  3,       1500,        787.5,      52.5,  15000, 1050,   13950,
             50, 180,     cab,         30,         14160, 4720,  141.60, 9.44},
            {1,   "MACHO", "BOI GORDO", "10/03/24", um,      cg,      "MS",    "S",
             30,  2,       0,           540,        0,       10638,   1276.56, 9361.44,
             120, 180,     pct,         63.61,      9605.05, 4802.53, 266.81,  17.79},
            // a lot without carcass weight yet: 0 a arroba and a kilogram; no advisor, no receipt
            {10,         "MACHO", "BOI GORDO", "11/03/24", dois,    ar,      "sp",   "S",
             30,         1,       480,         0,          0,       5120,    614.40, 4505.60,
             QVariant(), 0,       QVariant(),  0,          4505.60, 4505.60, 0,      0},
        };
        // Row count is checked first, so moveTo below never goes past the result.
        QCOMPARE(q->recordCount(), int(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            q->moveTo(int(i));
            const ExpectedRow& e = expected[i];
            // Label for failure messages, naming the statement line rather than the row index.
            const QByteArray where = QByteArray("line ") + QByteArray::number(e.line);
            auto num = [&](const char* f) { return q->fieldByName(f).asFloat(); };
            // A field passes when within 1e-6 of the expected value. On a miss, the message shows
            // the field with both numbers.
            auto near = [&](const char* f, double want) {
                if (qAbs(num(f) - want) > 1e-6)
                    QFAIL(qPrintable(
                        QString("%1 %2: %3, expected %4").arg(where, f).arg(num(f)).arg(want)));
            };
            QCOMPARE(q->fieldByName("ID_LOTE_ABATE_PRECO").asInteger(), e.line);
            QCOMPARE(q->fieldByName("SEXO").asString(), e.sex);
            QCOMPARE(q->fieldByName("CLASSIFICACAO").asString(), e.classification);
            QCOMPARE(q->fieldByName("DATA_ABATE").value().toDateTime().toString("dd/MM/yy"),
                     e.date);
            QCOMPARE(q->fieldByName("PECUARISTA").asString(), e.supplier);
            QCOMPARE(q->fieldByName("CIDADE").asString(), e.city);
            QCOMPARE(q->fieldByName("UF").asString(), e.state);
            QCOMPARE(q->fieldByName("RASTREADO").asString(), e.traced);
            QCOMPARE(q->fieldByName("PRAZO").isNull(), e.term.isNull());
            if (!e.term.isNull()) near("PRAZO", e.term.toDouble());
            near("QUANTIDADE", e.heads);
            near("VIVO", e.live);
            near("MORTO", e.carcass);
            near("RENDIMENTO", e.yield);
            near("VALOR_COMPRA_BRUTO", e.gross);
            near("VALOR_ICMS", e.icms);
            near("VALOR_COMPRA", e.net);
            QCOMPARE(q->fieldByName("KM_NEGOCIADO").isNull(), e.km.isNull());
            if (!e.km.isNull()) near("KM_NEGOCIADO", e.km.toDouble());
            near("VALOR_FRETE", e.freight);
            QCOMPARE(q->fieldByName("ASSESSOR").value(), e.advisor);
            near("COMISSAO", e.commission);
            near("TOTAL", e.total);
            near("VALOR_CABECA", e.perHead);
            near("VALOR_ARROBA", e.perArroba);
            near("VALOR_KG", e.perKg);
        }
    }

    // The two switches: ICMS in the cost or not; averages over the line's weight or, for orders
    // bought on live weight, over the lot's carcass weight (lines 5 and 4).
    void switches_data() {
        QTest::addColumn<bool>("deductIcms");
        QTest::addColumn<bool>("liveAverages");
        QTest::addColumn<QList<double>>("total");
        QTest::addColumn<QList<double>>("perArroba");
        QTest::addColumn<QList<double>>("perKg");
        const QList<double> deducted{3999.65, 8623.63, 7952, 10043.04, 14160, 9605.05, 4505.60};
        const QList<double> kept{4529.19, 8623.63, 8540, 10043.04, 15210, 10881.61, 5120};
        QTest::newRow("ICMS deducted, own weight")
            << true << false << deducted
            << QList<double>{249.98, 281.21, 132.53, 301.29, 141.60, 266.81, 0}
            << QList<double>{16.67, 18.75, 8.84, 20.09, 9.44, 17.79, 0};
        // over the lines' shares of their lot's carcass, 472,5 and 787,5: 7952 / (472,5 / 15) =
        // 252,44 and 7952 / 472,5 = 16,83; 14160 / 52,5 = 269,71 and 14160 / 787,5 = 17,98
        QTest::newRow("ICMS deducted, carcass weight")
            << true << true << deducted
            << QList<double>{249.98, 281.21, 252.44, 301.29, 269.71, 266.81, 0}
            << QList<double>{16.67, 18.75, 16.83, 20.09, 17.98, 17.79, 0};
        QTest::newRow("ICMS kept, own weight")
            << false << false << kept
            << QList<double>{283.07, 281.21, 142.33, 301.29, 152.10, 302.27, 0}
            << QList<double>{18.87, 18.75, 9.49, 20.09, 10.14, 20.15, 0};
        // 8540 / 31,5 = 271,11 and 8540 / 472,5 = 18,07; 15210 / 52,5 = 289,71 and / 787,5 = 19,31
        QTest::newRow("ICMS kept, carcass weight")
            << false << true << kept
            << QList<double>{283.07, 281.21, 271.11, 301.29, 289.71, 302.27, 0}
            << QList<double>{18.87, 18.75, 18.07, 20.09, 19.31, 20.15, 0};
    }

    // Runs the two-day filter with each pair of switches and compares whole columns, row by row in
    // the statement's order.
    void switches() {
        QFETCH(bool, deductIcms);
        QFETCH(bool, liveAverages);
        QFETCH(QList<double>, total);
        QFETCH(QList<double>, perArroba);
        QFETCH(QList<double>, perKg);
        LineStatementFilter f = lineOne();
        f.deductIcms = deductIcms;
        f.liveWeightAverages = liveAverages;
        auto q = run(f);
        // Snaps each value within 1e-6 of its expected one to the expected value, so the exact
        // list QCOMPARE passes on rounding noise but still prints both lists on a real miss. A
        // length difference is left for QCOMPARE to report.
        auto close = [](QList<double> got, const QList<double>& want) {
            for (qsizetype i = 0; i < got.size() && i < want.size(); ++i)
                if (qAbs(got[i] - want[i]) < 1e-6) got[i] = want[i];
            return got;
        };
        QCOMPARE(close(column(*q, "TOTAL"), total), total);
        QCOMPARE(close(column(*q, "VALOR_ARROBA"), perArroba), perArroba);
        QCOMPARE(close(column(*q, "VALOR_KG"), perKg), perKg);
        // The ICMS column is filled either way.
        QCOMPARE(column(*q, "VALOR_ICMS"),
                 (QList<double>{529.54, 0, 588, 0, 1050, 1276.56, 614.40}));
    }

    void filters_data() {
        QTest::addColumn<double>("supplier");
        QTest::addColumn<double>("municipality");
        QTest::addColumn<double>("species");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QList<double>>("lines");
        const QDate d10(2024, 3, 10), d11(2024, 3, 11);
        QTest::newRow("<Todos> lets every state through")
            << 0.0 << 0.0 << 0.0 << PurchaseStatementV3::stateParameter("<Todos>") << d10 << d11
            << QList<double>{2, 9, 5, 8, 4, 1, 10};
        QTest::newRow("one state")
            << 0.0 << 0.0 << 0.0 << "MS" << d10 << d11 << QList<double>{2, 9, 8, 1};
        QTest::newRow("a state stored in lower case")
            << 0.0 << 0.0 << 0.0 << "SP" << d10 << d11 << QList<double>{5, 4, 10};
        // Supplier 1002 keeps exactly the lines of PECUARISTA DOIS.
        QTest::newRow("the entry invoice's supplier")
            << 1002.0 << 0.0 << 0.0 << "E" << d10 << d11 << QList<double>{5, 4, 10};
        // Municipality 1 keeps the four CAMPO GRANDE lines; species 2 keeps the two VACA GORDA
        // lines.
        QTest::newRow("one municipality")
            << 0.0 << 1.0 << 0.0 << "E" << d10 << d11 << QList<double>{2, 9, 8, 1};
        QTest::newRow("one species")
            << 0.0 << 0.0 << 2.0 << "E" << d10 << d11 << QList<double>{2, 9};
        // From and to both on 11/03 keep that day's three lines, 9, 8 and 10.
        QTest::newRow("equal start and end dates")
            << 0.0 << 0.0 << 0.0 << "E" << d11 << d11 << QList<double>{9, 8, 10};
        // A month with no slaughter gives an empty result, not a failure.
        QTest::newRow("no lot") << 0.0 << 0.0 << 0.0 << "E" << QDate(2024, 4, 1)
                                << QDate(2024, 4, 30) << QList<double>{};
    }

    void filters() {
        QFETCH(double, supplier);
        QFETCH(double, municipality);
        QFETCH(double, species);
        QFETCH(QString, state);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QList<double>, lines);
        // The filter's numeric members are doubles, so the data columns are doubles too. The kept
        // line ids are read as floats to compare with them.
        LineStatementFilter f = lineOne(from, to);
        f.supplier = supplier;
        f.municipality = municipality;
        f.species = species;
        f.state = state;
        auto q = run(f);
        QCOMPARE(column(*q, "ID_LOTE_ABATE_PRECO"), lines);
    }

    void stateParameterOfTheChoice() {
        QCOMPARE(PurchaseStatementV3::stateParameter("<Todos>"), QString("E"));
        QCOMPARE(PurchaseStatementV3::stateParameter("MS"), QString("MS"));
    }

    // The header's columns of the filters and the averages of every group.
    void headerColumnsAndGroupAverages() {
        LineStatementFilter f = lineOne();
        // With supplier 1001 set, P_PECUARISTA carries it as text, while the unset municipality
        // and species read "Todas".
        f.supplier = 1001;
        auto q = run(f);
        q->first();
        QCOMPARE(q->fieldByName("P_PECUARISTA").asString(), QString("1001"));
        QCOMPARE(q->fieldByName("P_CIDADE").asString(), QString("Todas"));
        QCOMPARE(q->fieldByName("P_ESPECIE").asString(), QString("Todas"));
        // The user column must equal the fixture's database user name.
        QCOMPARE(q->fieldByName("TRIM(USER)").asString(), fixture_.secrets().userName);

        auto all = run(lineOne());
        // MACHO, BOI GORDO: 28270,65 over 1500 + 540 + 480 kg; MACHO: 46265,69 over 3920 kg;
        // all: 58888,97 over 4620 kg; FÊMEA: 12623,28 over 700 kg.
        all->moveTo(4);
        QCOMPARE(all->fieldByName("MEDIA_KG_CLASS").asFloat(), 11.22);
        QCOMPARE(all->fieldByName("VALOR_ARROBA_CLASS").asFloat(), 168.28);
        QCOMPARE(all->fieldByName("MEDIA_KG_SEXO").asFloat(), 11.80);
        QCOMPARE(all->fieldByName("VALOR_ARROBA_SEXO").asFloat(), 177.04);
        QCOMPARE(all->fieldByName("MEDIA_KG_GERAL").asFloat(), 12.75);
        QCOMPARE(all->fieldByName("VALOR_ARROBA_GERAL").asFloat(), 191.20);
        all->moveTo(0);
        QCOMPARE(all->fieldByName("MEDIA_KG_SEXO").asFloat(), 18.03);
        QCOMPARE(all->fieldByName("VALOR_ARROBA_SEXO").asFloat(), 270.50);
    }

    // Prints the two days onto one page and joins its texts with '|' in print order. Each has()
    // therefore checks a run of adjacent texts, labels and values together.
    void printedGroupsAndTotals() {
        auto q = run(lineOne());
        PurchaseStatementV3 statement;
        statement.setHeader(
            {"ABATE BOVINOS", "10/03/2024 a 11/03/2024", "0 - <Todas>", "<Todos>", true, false});
        report::QueryPipeline rows(*q);
        statement.report().setPipeline(&rows);
        const std::vector<report::Page> pages = statement.report().pages();
        // Seven lines with their headings and totals must fit on one page.
        QCOMPARE(pages.size(), std::size_t(1));
        const QString text = pages[0].texts().join('|');
        auto has = [&](const QString& part) {
            // On a miss, the message shows the whole page text for comparison.
            if (!text.contains(part)) QFAIL(qPrintable("missing \"" + part + "\" in " + text));
        };
        has("Empresa:|1 - Frigorífico Bom Boi");
        has("Linha de Produção:|ABATE BOVINOS");
        has("Periodo:|10/03/2024 a 11/03/2024");
        has("Espécie:|0 - <Todas>|Pecuarista:|Todos|Município:|Todas|UF:|<Todos>");
        has("Sexo|FÊMEA|Peso|Frete|Comissão|Custo|Abate|Pecuarista|Município|UF|Rastr.|Qtde|Vivo|"
            "Morto|Rendimento");
        has("Classificação:|VACA GORDA");
        // Dead-weight lines: no live weight and no yield, in the lines and in their totals; a name
        // wider than its column is cut there.
        has("10/03/24|PECUARISTA UM LTDA|CAMPO "
            "GRANDE|MS|S|1|240,0|280,00|275,80|30|16,00|4.412,80|529,54|120|90,00|"
            "ASSESSORIA PE…|26,39|3.999,65|3.999,65|249,98|16,67");
        // Class and sex totals of VACA GORDA: term averaged over the one line that has one.
        has("3|700,0|30|12.999,47|529,54|90,00|63,35|12.623,28|4.207,76|270,50|18,03");
        // Live-weight line: its own weight, its share of the lot's carcass weight, the lot's yield
        // 1260 / 2400.
        has("2|900,0|472,5|52,50|140,00|140,00|0|30,00|8.400,00|588,00|50|120,00|Assessor "
            "Cabeça|20,00|7.952,00|3.976,00|132,53|8,84");
        // BOI GORDO: 28270,65 / 6 a head; carcass 787,5 + 540 + 0, yield of the live lines
        // 787,5 / 1980 (line 10's lot has no carcass weight yet).
        has("6|1.980,0|1.327,5|39,77|20|30.758,00|2.940,96|360,00|93,61|28.270,65|4.711,78|168,28|"
            "11,22");
        // MACHO: carcass 472,5 + 500 + 787,5 + 540 = 2300, yield (472,5 + 787,5) / 2880; 46265,69 /
        // 10 heads; the term averaged over the four lines that have one.
        has("10|2.880,0|2.300,0|43,75|15|49.158,00|3.528,96|480,00|156,65|46.265,69|4.626,57|177,"
            "04|11,80");
        // The grand total joins both sexes: carcass 700 + 2300 = 3000. Yield stays 1260 / 2880 =
        // 43,75, since only the live lines give one. The per-head figure is 58888,97 / 13 =
        // 4529,92.
        has("Total|13|2.880,0|3.000,0|43,75|18|62.157,47|4.058,50|570,00|220,00|58.888,97|4.529,"
            "92|191,20|12,75");
        // Repeated values of the first columns print once per order: line 1 follows line 4 (another
        // order) on the same day, so its date prints again.
        has("QUIVANTA Software|Usuário:|" + fixture_.secrets().userName + "|Emissão:");
        QCOMPARE(pages[0].texts().count("10/03/24"), 4);
        QCOMPARE(pages[0].texts().count("ARAÇATUBA"), 3);
    }

    void noTextOverOtherText_data() {
        QTest::addColumn<bool>("deductIcms");
        QTest::newRow("ticked") << true;
        QTest::newRow("not ticked") << false;
    }

    // Runs once with ICMS deducted and once without. The header's fifth member follows the switch,
    // so the heading and column widths of both variants are checked for overlaps on every page.
    void noTextOverOtherText() {
        QFETCH(bool, deductIcms);
        LineStatementFilter f = lineOne();
        f.deductIcms = deductIcms;
        auto q = run(f);
        PurchaseStatementV3 statement;
        statement.setHeader({"ABATE BOVINOS", "10/03/2024 a 11/03/2024", "0 - <Todas>", "<Todos>",
                             deductIcms, true});
        report::QueryPipeline rows(*q);
        statement.report().setPipeline(&rows);
        const std::vector<report::Page> pages = statement.report().pages();
        for (const report::Page& page : pages) {
            const QStringList clashes = testing::crowdedTexts(page);
            QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join('\n')));
        }
        // The shaded areas are in the heading row and behind every line (7 lines + 2 headings).
        int shaded = 0;
        // Counts the rectangles filled in that pale yellow on the first page. The total must be
        // twice the seven lines plus two heading rows.
        for (const report::PageItem& i : pages.at(0).items)
            shaded += i.kind == report::PageItem::Kind::Rect && i.fill == QColor(255, 255, 128);
        QCOMPARE(shaded, 2 * (7 + 2));
    }

    // Every number 300,000 times the plant's: totals of 17 digits and more, as a plant of 100,000
    // lots and over prints them, still stay in their boxes.
    void largeTotalsStayInTheirBoxes() {
        auto q = run(lineOne());
        PurchaseStatementV3 statement;
        statement.setHeader(
            {"ABATE BOVINOS", "10/03/2024 a 11/03/2024", "0 - <Todas>", "<Todos>", true, false});
        testing::ScaledPipeline rows(*q, 300000);
        statement.report().setPipeline(&rows);
        const std::vector<report::Page> pages = statement.report().pages();
        const QString row = testing::rowByColumns(pages.back(), "Total", 8);
        QVERIFY2(row.startsWith("Total|13|864.000.000,0|900.000.000,0|43,75|18|18.647.241.000,00"),
                 qPrintable(row));
        // The figures of the Total row, without its label, must be printed at a smallest size of 6
        // pt.
        QCOMPARE(testing::smallestSizeOf(testing::partFrom(pages.back(), "Total"),
                                         row.split('|').mid(1)),
                 6.0);
        // Every page, not only the last, must be free of crowded texts at this scale.
        for (const report::Page& page : pages) {
            const QStringList crowded = testing::crowdedTexts(page);
            QVERIFY2(crowded.isEmpty(), qPrintable(crowded.join('\n')));
        }
    }

private:
    // Builds the hand-made plant that every slot reads; its secrets also give the user name the
    // header prints.
    testing::PurchaseFixtureV3 fixture_;
    std::unique_ptr<db::Database> database_;
};

QTEST_MAIN(TestPurchaseStatementV3)
#include "tst_purchase_statement_v3.moc"
