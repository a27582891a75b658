#pragma once

#include "PurchaseFixtureV1.h"

namespace testing {

// The plant of PurchaseFixtureV1 and, on line 1 (company 1, by the arroba, ICMS 0, no freight
// unless said, every order exempt from Funrural), the cases whose figures the tests work out:
//
//  Settlements over a month boundary and two species, each paid a commission of 120:
//   settlement 20 ("P", by value), 21 ("V", by heads), 22 ("V" paying the sexes differently); each
//   with a lot of 31/05/2024 (BOI GORDO 1 head 300 kg at 300/@ = 6000, VACA GORDA 1 head 150 kg at
//   200/@ = 2000) and a lot of 01/06/2024 (BOI GORDO 2 heads 300 kg at 200/@ = 4000). Price lines
//   40-42, 43-45 and 46-48 in that order.
//  03/06/2024, lot 26 of order 23 (live weight): BOI GORDO live lines 50 (1 head 500 kg) and 51
//   (2 heads 1000 kg) at 150/@, carcass lines of 260 and 520 kg; VACA GORDA live line 54 (1 head
//   400 kg at 140/@) with a carcass line of 200 kg. Live weights of the lot: males 1500, females
//   400.
//  04/06/2024, lot 27 of order 24 (dead weight): BOI GORDO lines 56 (1 head 270 kg, invoiced as
//   BOI) and 57 (1 head 130 kg, invoiced as VACA) at 300/@; live weight of the males 800.
//  05/06/2024, lot 28 of order 25 (dead weight, advisor "V"): line 60, BOI GORDO without heads,
//   100 kg at 300/@; freight 50 on the order's receipt, commission 40.
class PurchaseFixtureFigures : public PurchaseFixtureV1 {
public:
    PurchaseFixtureFigures() {
        auto c = logon();
        auto run = [&](const QString& sql) { (void)c->execute(sql, {}); };
        // orders: id, company, line, owner, advisor, index, date, slaughter type, dead weight,
        // Funrural exempt
        const char* orders[] = {"20, 1, 1, 1, 3, 1",    "21, 1, 1, 1, 4, 1",
                                "22, 1, 1, 1, 5, 1",    "23, 1, 1, 2, null, 1",
                                "24, 1, 1, 1, null, 1", "25, 1, 1, 1, 4, 1"};
        const int deadWeight[] = {1, 1, 1, 0, 1, 1};
        for (int i = 0; i < 6; ++i) {
            const int id = 20 + i;
            run(QStringLiteral("insert into korva_pec.ordem_compra_gado values (%1, '2024-05-01 "
                               "00:00:00', 'P', %2, 1)")
                    .arg(QLatin1String(orders[i]))
                    .arg(deadWeight[i]));
            run(QStringLiteral("insert into korva_pec.acerto values (%1, %1, 1, '2024-06-10 "
                               "00:00:00', 0, 1.5)")
                    .arg(id));
            run(QStringLiteral("insert into korva_mat.nota_entrada values (%1, %2, %3, '2024-06-10 "
                               "00:00:00', 0, null)")
                    .arg(id)
                    .arg(500 + id)
                    .arg(id == 23 ? 1002 : 1001));
            run(QStringLiteral("insert into korva_pec.acerto_nota_fiscal values (%1, %1, %1, 0)")
                    .arg(id));
        }
        // lots: id, order, line, date, sequence, released, traced, live females, live males
        const char* lots[] = {
            "20, 20, 1, '2024-05-31 00:00:00', 1", "21, 20, 1, '2024-06-01 00:00:00', 1",
            "22, 21, 1, '2024-05-31 00:00:00', 2", "23, 21, 1, '2024-06-01 00:00:00', 2",
            "24, 22, 1, '2024-05-31 00:00:00', 3", "25, 22, 1, '2024-06-01 00:00:00', 3",
        };
        for (const char* lot : lots)
            run(QStringLiteral("insert into korva_pec.lote_abate values (%1, '2024-06-02 "
                               "00:00:00', 1, null, null)")
                    .arg(QLatin1String(lot)));
        run("insert into korva_pec.lote_abate values (26, 23, 1, '2024-06-03 00:00:00', 1, "
            "'2024-06-04 00:00:00', 1, 400, 1500)");
        run("insert into korva_pec.lote_abate values (27, 24, 1, '2024-06-04 00:00:00', 1, "
            "'2024-06-05 00:00:00', 1, null, 800)");
        run("insert into korva_pec.lote_abate values (28, 25, 1, '2024-06-05 00:00:00', 1, "
            "'2024-06-06 00:00:00', 1, null, null)");
        for (int lot = 20; lot <= 28; ++lot)
            run(QStringLiteral("insert into korva_pec.acerto_lote values (%1, %2, %1)")
                    .arg(lot)
                    .arg(lot <= 25 ? 20 + (lot - 20) / 2 : lot - 3));
        // price lines: id, lot, classification, typification, invoice species, weight type, heads,
        // weight, net weight, unit price
        for (int s = 0; s < 3; ++s) {
            const int line = 40 + 3 * s, first = 20 + 2 * s;
            run(QStringLiteral("insert into korva_pec.lote_abate_preco values (%1, %2, 10, 1, 1, "
                               "'M', 1, 301, 300, 300), (%3, %2, 20, 1, 2, 'M', 1, 151, 150, 200), "
                               "(%4, %5, 10, 1, 1, 'M', 2, 301, 300, 200)")
                    .arg(line)
                    .arg(first)
                    .arg(line + 1)
                    .arg(line + 2)
                    .arg(first + 1));
        }
        run("insert into korva_pec.lote_abate_preco values (50, 26, 10, 1, 1, 'V', 1, 501, 500, "
            "150), (51, 26, 10, 1, 1, 'V', 2, 1001, 1000, 150), (52, 26, 10, 1, 1, 'M', 1, 261, "
            "260, 290), (53, 26, 10, 1, 1, 'M', 2, 521, 520, 290), (54, 26, 20, 1, 2, 'V', 1, 401, "
            "400, 140), (55, 26, 20, 1, 2, 'M', 1, 201, 200, 280)");
        run("insert into korva_pec.lote_abate_preco values (56, 27, 10, 1, 1, 'M', 1, 271, 270, "
            "300), (57, 27, 10, 1, 2, 'M', 1, 131, 130, 300)");
        run("insert into korva_pec.lote_abate_preco values (60, 28, 10, 1, 1, 'M', 0, 101, 100, "
            "300)");
        // commissions: id, entity, entity type, type, kind, settlement, date, value, document,
        // outgoing invoice, origin; freight of order 25 on its receipt 25
        run("insert into korva_ven.conta_corrente_entidade values (20, 3, 10, 'CM', 1, 20, "
            "'2024-06-10 00:00:00', 120, 'AC20', null, 'A'), (21, 4, 10, 'CM', 1, 21, '2024-06-10 "
            "00:00:00', 120, 'AC21', null, 'A'), (22, 5, 10, 'CM', 1, 22, '2024-06-10 00:00:00', "
            "120, 'AC22', null, 'A'), (25, 4, 10, 'CM', 1, 25, '2024-06-10 00:00:00', 40, 'AC25', "
            "null, 'A'), (26, 1, 7, 'FG', 1, null, '2024-06-04 00:00:00', 50, '25', null, 'A')");
        run("insert into korva_pec.recebimento_gado values (25, 25, 1, '2024-06-04 00:00:00', 0, "
            "10, null)");
    }
};

}  // namespace testing
