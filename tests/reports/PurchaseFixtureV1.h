#pragma once

#include "PurchaseFixtureV3.h"

namespace testing {

// The plant of PurchaseFixtureV3 (line 1, a company buying by the arroba, every order in REAL)
// and line 3 of a second company, which buys by the kilogram and pays in dollars. 10 and
// 11/03/2024 on line 3:
//
//  order 5, dead weight, ICMS 10 %, advisor paid per head with method "K" (31 over 3 heads),
//  payment term 30 days, freight 63 over 3 heads, 10 km:
//    lot 5: BOI GORDO 2 heads 500.5 kg at 20.456/kg, VACA GORDA 1 head 250 kg at 19.994/kg
//  order 6, live weight, no ICMS, no advisor, term 45 days, no freight:
//    lot 6 (11/03, not traced): BOI GORDO 1 head 480 kg live at 10.006/kg; its carcass line 264 kg
//  order 7, dead weight, without a currency index: lot 7, BOI GORDO 1 head 300 kg at 10/kg
class PurchaseFixtureV1 : public PurchaseFixtureV3 {
public:
    PurchaseFixtureV1() {
        auto c = logon();
        auto run = [&](const char* sql) { (void)c->execute(QString::fromUtf8(sql), {}); };
        run("insert into korva_fis.empresa (codigo_empresa, razao_social, codigo_pais) values (2, "
            "'Frigorífico Pampa', 598)");
        run("insert into korva.usuario_empresa values (user, 2)");
        run("insert into korva_pec.parametro_ordem_compra_gado values (2, 'KG')");
        run("insert into korva_pcp.linha_producao values (3, 2, 'ABATE POR QUILO', 1, 'M')");
        run("insert into korva_fin.indice values (2, 'DÓLAR AMERICANO'), (3, 'PESO URUGUAYO')");
        run("insert into korva_ven.entidade values (6, 1006, 'Assessor K', null)");
        run("insert into korva_pec.tipo_comissao values (4, 'POR CABEÇA (K)', 'K', 20, 20, 20, "
            "20)");
        run("insert into korva_pec.assessor_pecuario values (4, 6, 4)");
        run("insert into korva_mat.forma_pagamento values (4, '45 DIAS', 45)");
        run("insert into korva_pec.ordem_compra_gado values (5, 2, 3, 1, 6, 2, '2024-03-01 "
            "00:00:00', 'P', 1, 0)");
        run("insert into korva_pec.ordem_compra_gado values (6, 2, 3, 2, null, 2, '2024-03-01 "
            "00:00:00', 'P', 0, 0)");
        run("insert into korva_pec.ordem_compra_gado values (7, 2, 3, 1, null, null, '2024-03-01 "
            "00:00:00', 'P', 1, 0)");
        run("insert into korva_pec.forma_pagamento_ordem_compra values (5, 5, 2), (6, 6, 4), (7, "
            "7, 2)");
        run("insert into korva_pec.recebimento_gado values (5, 5, 1, '2024-03-09 00:00:00', 3, 10, "
            "null)");
        run("insert into korva_pec.lote_abate values (5, 5, 3, '2024-03-10 00:00:00', 3, "
            "'2024-03-11 00:00:00', 1, null, null)");
        run("insert into korva_pec.lote_abate values (6, 6, 3, '2024-03-11 00:00:00', 1, "
            "'2024-03-12 00:00:00', 0, null, null)");
        run("insert into korva_pec.lote_abate values (7, 7, 3, '2024-03-10 00:00:00', 4, "
            "'2024-03-11 00:00:00', 1, null, null)");
        run("insert into korva_pec.lote_abate_preco values (11, 5, 10, 1, 1, 'M', 2, 501, 500.5, "
            "20.456)");
        run("insert into korva_pec.lote_abate_preco values (12, 5, 20, 1, 2, 'M', 1, 251, 250, "
            "19.994)");
        run("insert into korva_pec.lote_abate_preco values (13, 6, 10, 1, 1, 'V', 1, 481, 480, "
            "10.006)");
        run("insert into korva_pec.lote_abate_preco values (14, 6, 10, 1, 1, 'M', 1, 265, 264, "
            "19.5)");
        run("insert into korva_pec.lote_abate_preco values (15, 7, 10, 1, 1, 'M', 1, 301, 300, "
            "10)");
        run("insert into korva_pec.acerto values (5, 5, 1, '2024-03-15 00:00:00', 0, 1.5), (6, 6, "
            "2, '2024-03-15 00:00:00', 0, 1.5), "
            "(7, 7, 1, '2024-03-15 00:00:00', 0, 1.5)");
        run("insert into korva_pec.acerto_lote values (6, 5, 5), (7, 6, 6), (8, 7, 7)");
        run("insert into korva_mat.nota_entrada values (5, 505, 1001, '2024-03-15 00:00:00', 0, "
            "null)");
        run("insert into korva_mat.nota_entrada values (6, 506, 1002, '2024-03-15 00:00:00', 0, "
            "null)");
        run("insert into korva_mat.nota_entrada values (7, 507, 1001, '2024-03-15 00:00:00', 0, "
            "null)");
        run("insert into korva_pec.acerto_nota_fiscal values (7, 5, 5, 10), (8, 6, 6, 0), (9, 7, "
            "7, 0)");
        run("insert into korva_ven.conta_corrente_entidade values (14, 1, 7, 'FG', 1, null, "
            "'2024-03-09 00:00:00', 63, '5', null, 'A')");
        run("insert into korva_ven.conta_corrente_entidade values (15, 6, 10, 'CM', 1, 5, "
            "'2024-03-15 00:00:00', 31, 'AC5', null, 'A')");
    }

    // The installation's country (a null QVariant: an empty code) and its own currency index.
    void setCountry(const QVariant& country, const QVariant& currency = QVariant()) {
        auto c = logon();
        (void)c->execute(QStringLiteral("delete from korva.config_korva"), {});
        (void)c->execute(QStringLiteral("insert into korva.config_korva (id, codigo_pais_empresa, "
                                        "codigo_indice_moeda) values (1, :pais, :moeda)"),
                         {{"pais", country}, {"moeda", currency}});
    }
};

}  // namespace testing
