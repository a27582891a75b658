// The demo ERP database: deterministic by seed, referentially sound, and holding every kind of
// row the reports must deal with.
#include <QCryptographicHash>
#include <QTest>

#include "support/ErpFixture.h"

namespace {

// Every row of every table of the ERP schemas, in key order, hashed.
QByteArray contentHash(db::sqlite::SqliteConnection& c) {
    // The like pattern keeps only tables whose names contain two literal underscores, because the
    // escape turns each _ from a one-character wildcard into a plain underscore; ordering by name
    // makes the table order, and so the hash, independent of creation order.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    sqlite3* h = c.nativeHandle();
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(h,
                       "select name from sqlite_master where type = 'table' and name like "
                       "'%\\_\\_%' escape '\\' order by name",
                       -1, &list, nullptr);
    // All names are collected and the listing statement is finalized before any per-table
    // statement is prepared, so only one statement walks the database at a time.
    QStringList names;
    while (sqlite3_step(list) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);
    for (const QString& table : names) {
        sqlite3_stmt* rows = nullptr;
        // Rows are sorted by their first three columns so that two databases holding the same rows
        // in a different physical order still feed the hash the same byte sequence.
        sqlite3_prepare_v2(
            h, QString("select * from %1 order by 1, 2, 3").arg(table).toUtf8().constData(), -1,
            &rows, nullptr);
        while (sqlite3_step(rows) == SQLITE_ROW)
            for (int col = 0; col < sqlite3_column_count(rows); ++col) {
                // sqlite3_column_blob gives the raw bytes of any column type, converting numbers
                // to their text form, so integers, reals and text are all hashed the same way.
                hash.addData(
                    QByteArrayView(static_cast<const char*>(sqlite3_column_blob(rows, col)),
                                   sqlite3_column_bytes(rows, col)));
                // The separator keeps adjacent values from running together: without it the cells
                // "1","23" and "12","3" would hash identically.
                hash.addData("|");
            }
        sqlite3_finalize(rows);
    }
    // Hex so that a QCOMPARE mismatch prints a readable digest.
    return hash.result().toHex();
}

// Runs a single-value query such as select count(*) and returns that value, read at value(0, 0),
// as a 64-bit integer.
qint64 count(db::sqlite::SqliteConnection& c, const QString& sql) {
    return c.execute(sql, {}).value(0, 0).toLongLong();
}

}  // namespace

// One demo database, built once in initTestCase, is shared by every slot; each slot opens its own
// connection through logon() and only reads, so slot order does not matter.
class TestDemoGenerator : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // 400 is the lot count that scaleFollowsTheLotCount checks and 11 the seed that
        // sameSeedSameData varies.
        demo_ = std::make_unique<testing::ErpFixture>(hostdb::DemoOptions{400, 11});
    }

    // Builds two more databases: one with identical options, which must hash the same as demo_,
    // and one differing only in seed, which must not.
    void sameSeedSameData() {
        testing::ErpFixture again(hostdb::DemoOptions{400, 11});
        testing::ErpFixture other(hostdb::DemoOptions{400, 12});
        auto a = demo_->logon();
        auto b = again.logon();
        auto c = other.logon();
        QCOMPARE(contentHash(*a), contentHash(*b));
        QVERIFY(contentHash(*a) != contentHash(*c));
    }

    void foreignKeysHold() {
        auto c = demo_->logon();
        sqlite3_stmt* check = nullptr;
        QCOMPARE(
            sqlite3_prepare_v2(c->nativeHandle(), "PRAGMA foreign_key_check", -1, &check, nullptr),
            SQLITE_OK);
        const int rc = sqlite3_step(check);
        const QString offender =
            rc == SQLITE_ROW
                ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)))
                : QString();
        sqlite3_finalize(check);
        QVERIFY2(rc == SQLITE_DONE, qPrintable("foreign key broken in " + offender));
    }

    // With 400 lots the price lines must number between 1600 and 4000, i.e. 4 to 10 per lot.
    void scaleFollowsTheLotCount() {
        auto c = demo_->logon();
        QCOMPARE(count(*c, "select count(*) from korva_pec.lote_abate"), 400);
        const qint64 lines = count(*c, "select count(*) from korva_pec.lote_abate_preco");
        // The actual count is printed when the range check fails.
        QVERIFY2(lines >= 4 * 400 && lines <= 10 * 400, qPrintable(QString::number(lines)));
    }

    // Every row is a count query that the slot below requires to be positive, so each row asserts
    // that at least one row of that kind exists in the demo data.
    void holdsEveryCaseTheReportsMeet_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("active slaughter line of a visible company")
            << "select count(*) from korva_pcp.linha_producao l where l.ativa = 1 and "
               "l.tipo_processo = 'M' "
               "and korva.permissao_empresa(l.codigo_empresa) = 1";
        QTest::newRow("inactive slaughter line") << "select count(*) from korva_pcp.linha_producao "
                                                    "where ativa = 0 and tipo_processo = 'M'";
        QTest::newRow("line of another process")
            << "select count(*) from korva_pcp.linha_producao where tipo_processo <> 'M'";
        QTest::newRow("company outside country 55")
            << "select count(*) from korva_fis.empresa where codigo_pais <> 55";
        // Subtracting 1 makes the count positive only when both sexes exist: F and M give 2 - 1 =
        // 1, a single sex gives 0 and fails.
        QTest::newRow("species of each sex") << "select count(distinct sexo) - 1 from "
                                                "korva_pec.especie_gado where sexo in ('F', 'M')";
        QTest::newRow("typification N")
            << "select count(*) from korva_pec.lote_abate_preco where id_tipificacao_gado = 1";
        QTest::newRow("other typification")
            << "select count(*) from korva_pec.lote_abate_preco where id_tipificacao_gado > 1";
        QTest::newRow("no typification")
            << "select count(*) from korva_pec.lote_abate_preco where id_tipificacao_gado is null";
        QTest::newRow("live-weight order")
            << "select count(*) from korva_pec.ordem_compra_gado where peso_morto = 0";
        QTest::newRow("dead-weight order")
            << "select count(*) from korva_pec.ordem_compra_gado where peso_morto = 1";
        QTest::newRow("order with advisor") << "select count(*) from korva_pec.ordem_compra_gado "
                                               "where id_entidade_acessor is not null";
        QTest::newRow("order without advisor")
            << "select count(*) from korva_pec.ordem_compra_gado where id_entidade_acessor is null";
        QTest::newRow("other slaughter type")
            << "select count(*) from korva_pec.ordem_compra_gado where tipo_abate <> 'P'";
        QTest::newRow("funrural exemption")
            << "select count(*) from korva_pec.ordem_compra_gado where funrural_livre = 1";
        QTest::newRow("order without currency index")
            << "select count(*) from korva_pec.ordem_compra_gado where codigo_indice is null";
        // One row per commission method letter, each joining an order to its advisor and the
        // advisor's commission type, so every method must be reached by at least one order.
        for (const char* m : {"P", "F", "V", "K"})
            QTest::newRow(qPrintable(QString("commission method %1 in use").arg(m)))
                << QString(
                       "select count(*) from korva_pec.ordem_compra_gado o join "
                       "korva_pec.assessor_pecuario ap "
                       "on ap.id_entidade = o.id_entidade_acessor join korva_pec.tipo_comissao tc "
                       "on tc.id_tipo_comissao = ap.id_tipo_comissao where tc.metodo_calculo = "
                       "'%1'")
                       .arg(m);
        // Both this row and the next are needed: commission types with different and with equal
        // per-sex live values must each occur.
        QTest::newRow("per-sex values differ")
            << "select count(*) from korva_pec.tipo_comissao where valor_cabeca_femea_vivo <> "
               "valor_cabeca_macho_vivo";
        QTest::newRow("per-sex values equal")
            << "select count(*) from korva_pec.tipo_comissao where valor_cabeca_femea_vivo = "
               "valor_cabeca_macho_vivo";
        QTest::newRow("purchase unit A")
            << "select count(*) from korva_pec.parametro_ordem_compra_gado where unidade_compra = "
               "'A'";
        QTest::newRow("purchase unit KG")
            << "select count(*) from korva_pec.parametro_ordem_compra_gado where unidade_compra = "
               "'KG'";
        QTest::newRow("lot released")
            << "select count(*) from korva_pec.lote_abate where data_liberacao_fat is not null";
        QTest::newRow("lot not released")
            << "select count(*) from korva_pec.lote_abate where data_liberacao_fat is null";
        QTest::newRow("line not weighed")
            << "select count(*) from korva_pec.lote_abate_preco where peso = 0";
        QTest::newRow("cancelled settlement")
            << "select count(*) from korva_pec.acerto where cancelado = 1";
        QTest::newRow("invoice link without invoice")
            << "select count(*) from korva_pec.acerto_nota_fiscal where sequencial_nota_entrada is "
               "null";
        QTest::newRow("ICMS charged")
            << "select count(*) from korva_pec.acerto_nota_fiscal where aliquota_icms > 0";
        QTest::newRow("freight entries")
            << "select count(*) from korva_ven.conta_corrente_entidade where id_tipo_entidade = 7 "
               "and tipo = 'FG'";
        QTest::newRow("commission entries")
            << "select count(*) from korva_ven.conta_corrente_entidade where id_tipo_entidade = 10";
        QTest::newRow("receipt with negotiated km")
            << "select count(*) from korva_pec.recebimento_gado where km_negociado > 0";
        QTest::newRow("payment form without days")
            << "select count(*) from korva_pec.forma_pagamento_ordem_compra f "
               "join korva_mat.forma_pagamento p on p.id_forma_pagamento = f.id_forma_pagamento "
               "where p.dias is null";
        // Positive only if supplier codes and entity codes overlap, i.e. some supplier and entity
        // share a code.
        QTest::newRow("suppliers share the entities' codes")
            << "select count(*) from korva_mat.fornecedor f join korva_ven.entidade e on "
               "e.codigo_entidade = f.codigo_fornecedor";
        QTest::newRow("entity that owns no order")
            << "select count(*) from korva_ven.entidade e where not exists (select * from "
               "korva_pec.ordem_compra_gado g "
               "where g.id_entidade_proprietario = e.id_entidade)";
        QTest::newRow("property postal code, city and state")
            << "select count(*) from korva_pec.propriedade_rural p join korva_fin.cep c on c.cep = "
               "p.cep "
               "join korva_fin.cidade ci on ci.codigo = c.codigo_cidade join korva_mat.estado e on "
               "e.uf = ci.uf";
    }

    // The failing statement itself is the message, since the row name alone does not show which
    // table lacked data.
    void holdsEveryCaseTheReportsMeet() {
        QFETCH(QString, sql);
        auto c = demo_->logon();
        QVERIFY2(count(*c, sql) > 0, qPrintable(sql));
    }

    // Figures a purchasing manager believes: mostly dead-weight orders, and every weighed line's
    // carcass (written right after it) between 48 and 60 % of its live weight.
    void believableYields() {
        // Strictly more than three times: 300 dead-weight against 100 live-weight orders fails,
        // 301 passes.
        auto c = demo_->logon();
        const qint64 dead =
            count(*c, "select count(*) from korva_pec.ordem_compra_gado where peso_morto = 1");
        const qint64 live =
            count(*c, "select count(*) from korva_pec.ordem_compra_gado where peso_morto = 0");
        QVERIFY2(dead > 3 * live,
                 qPrintable(QString("%1 dead-weight, %2 live-weight orders").arg(dead).arg(live)));
        // Each live line 'V' with a positive net weight is paired with the line whose id is one
        // higher, which must be a carcass line 'M'; a live line of 500 passes only with a carcass
        // between 240 and 300, and the count of pairs outside that must be 0.
        QCOMPARE(count(*c,
                       "select count(*) from korva_pec.lote_abate_preco v join "
                       "korva_pec.lote_abate_preco m "
                       "on m.id_lote_abate_preco = v.id_lote_abate_preco + 1 and m.tipo_peso = 'M' "
                       "where v.tipo_peso = 'V' and v.peso_liquido > 0 "
                       "and (m.peso_liquido < 0.48 * v.peso_liquido or m.peso_liquido > 0.60 * "
                       "v.peso_liquido)"),
                 0);
    }

    // Calls the stored packages through SQL on demo data, so the generated rows must also satisfy
    // the routines' own arithmetic, not just the schema.
    void storedRoutinesAnswerOnDemoData() {
        auto c = demo_->logon();
        // Live weight per sex adds up to the lot's live lines.
        QCOMPARE(count(*c,
                       "select count(*) from korva_pec.lote_abate l where "
                       "abs(nvl(korva_pec.pkg_lote_abate.peso_vivo_lote(l.id_lote_abate, 'F'), 0) "
                       "+ nvl(korva_pec.pkg_lote_abate.peso_vivo_lote(l.id_lote_abate, 'M'), 0) - "
                       "(select sum(lp.peso_liquido) "
                       "from korva_pec.lote_abate_preco lp where lp.id_lote_abate = "
                       "l.id_lote_abate and lp.tipo_peso = 'V')) > 0.05"),
                 0);
        // A Funrural-free order has rate 0; the others the company's rate.
        QCOMPARE(
            count(*c,
                  "select count(*) from korva_pec.ordem_compra_gado o join korva_pec.parametros p "
                  "on p.codigo_empresa = o.codigo_empresa "
                  "where "
                  "korva_pec.pkg_parametros.aliquta_funrural_pecuarista(o.id_ordem_compra_gado) <> "
                  "decode(o.funrural_livre, 1, 0, p.aliquota_funrural)"),
            0);
        // Only requires that at least one order gets a positive freight value per head from the
        // routine.
        QVERIFY(count(*c,
                      "select count(*) from korva_pec.ordem_compra_gado o "
                      "where "
                      "korva_ven.pkg_conta_corrente_entidade.valor_frete_cabeca(o.id_ordem_compra_"
                      "gado) > 0") > 0);
        // Same for the commission value per head, asked with 1 as its second argument.
        QVERIFY(count(*c,
                      "select count(*) from korva_pec.ordem_compra_gado o "
                      "where "
                      "korva_ven.pkg_conta_corrente_entidade.valor_comissao_cabeca(o.id_ordem_"
                      "compra_gado, 1) > 0") > 0);
    }

private:
    // Held by pointer because it is built in initTestCase rather than with the test object; it
    // lives until the test object is destroyed.
    std::unique_ptr<testing::ErpFixture> demo_;
};

QTEST_GUILESS_MAIN(TestDemoGenerator)
#include "tst_demogenerator.moc"
