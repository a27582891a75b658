#pragma once

#include "platform/db/Database.h"
#include "support/ErpFixture.h"

namespace testing {

// A hand-made plant for the detailed statement (one row per priced weighing line); the tests
// work its figures out by hand. Line 1, 10/03 and 11/03/2024:
//
//  order 1, dead weight, Funrural 1,5 %, ICMS 12 %, advisor paid by value share ("P"):
//    lot 1: BOI GORDO 2 heads 540 kg at 300/@, VACA GORDA 1 head 240 kg at 280/@ (a live line too,
//    left out); freight 300 - 30 on receipt 1 over 3 heads; commission 100 - 10 (a reversed debit
//    of 5 and a cancelled settlement's 1000 left out); payment terms 0 and 30 days; 100 + 20 km
//  order 2, live weight, ICMS 7 %, advisor paid by heads ("V"), lower-case state "sp":
//    lot 2 (not traced): BOI GORDO 3 heads 1500 kg at 150/@, BOI MAGRO without typification 2 heads
//    900 kg at 140/@; carcass lines of 810 and 450 kg (the lot's carcass weight for BOI: 1260);
//    freight 200 + 100 on receipts 2 and 3 over 5 heads (an entry on document "02" is left out);
//    commission 50; 50 km from the first receipt
//  order 3, dead weight, exempt from Funrural, no ICMS, sex-differentiated advisor ("V", 28/33):
//    lot 3 (11/03): BOI CASTRADO 2 heads 500 kg at 300/@, VACA GORDA 2 heads 460 kg at 280/@;
//    commission 80; no freight, no payment term, no kilometres
//  order 4, live weight, no advisor: lot 4 (11/03): BOI GORDO 1 head 480 kg at 160/@, no carcass
//  yet
class PurchaseFixtureV3 : public ErpFixture {
public:
    PurchaseFixtureV3() {
        auto c = logon();
        auto run = [&](const char* sql) { (void)c->execute(QString::fromUtf8(sql), {}); };
        run("insert into korva_fis.empresa (codigo_empresa, razao_social, codigo_pais) values (1, "
            "'Frigorífico Bom Boi', 55)");
        run("insert into korva.usuario_empresa values (user, 1)");
        run("insert into korva_pec.parametros values (1, 1.5, 0.92)");
        run("insert into korva_pec.parametro_ordem_compra_gado values (1, 'A')");
        run("insert into korva_pcp.linha_producao values (1, 1, 'ABATE BOVINOS', 1, 'M')");
        run("insert into korva_pcp.linha_producao values (2, 1, 'ABATE DESATIVADO', 0, 'M')");
        run("insert into korva_pec.especie_gado values (1, 'BOI', 'M')");
        run("insert into korva_pec.especie_gado values (2, 'VACA', 'F')");
        run("insert into korva_pec.classificacao_pesagem values (10, 'BOI GORDO', 1)");
        run("insert into korva_pec.classificacao_pesagem values (11, 'BOI MAGRO', 1)");
        run("insert into korva_pec.classificacao_pesagem values (20, 'VACA GORDA', 2)");
        run("insert into korva_pec.tipificacao_gado values (1, 'N', 'NORMAL')");
        run("insert into korva_pec.tipificacao_gado values (2, 'C', ' CASTRADO ')");
        run("insert into korva_mat.estado values ('MS', 'MATO GROSSO DO SUL')");
        run("insert into korva_mat.estado values ('sp', 'SÃO PAULO')");
        run("insert into korva_fin.cidade values (1, 'CAMPO GRANDE', 'MS')");
        run("insert into korva_fin.cidade values (2, 'ARAÇATUBA', 'sp')");
        run("insert into korva_fin.cep values ('79000000', 1, null)");
        run("insert into korva_fin.cep values ('16000000', 2, null)");
        run("insert into korva_ven.entidade values (1, 1001, 'Pecuarista Um', null)");
        run("insert into korva_ven.entidade values (2, 1002, 'Pecuarista Dois', null)");
        run("insert into korva_ven.entidade values (3, 1003, 'ASSESSORIA PERCENTUAL LTDA', null)");
        run("insert into korva_ven.entidade values (4, 1004, 'Assessor Cabeça', null)");
        run("insert into korva_ven.entidade values (5, 1005, 'Assessor Sexo', null)");
        run("insert into korva_mat.fornecedor values (1001, 'PECUARISTA UM LTDA', 1)");
        run("insert into korva_mat.fornecedor values (1002, 'PECUARISTA DOIS', 2)");
        run("insert into korva_pec.propriedade_rural values (1, 1, 'FAZENDA UM', '79000000')");
        run("insert into korva_pec.propriedade_rural values (2, 2, 'FAZENDA DOIS', '16000000')");
        run("insert into korva_pec.tipo_comissao values (1, 'PERCENTUAL', 'P', null, null, null, "
            "null)");
        run("insert into korva_pec.tipo_comissao values (2, 'POR CABEÇA', 'V', 30, 30, 35, 35)");
        run("insert into korva_pec.tipo_comissao values (3, 'POR SEXO', 'V', 25, 30, 28, 33)");
        run("insert into korva_pec.assessor_pecuario values (1, 3, 1)");
        run("insert into korva_pec.assessor_pecuario values (2, 4, 2)");
        run("insert into korva_pec.assessor_pecuario values (3, 5, 3)");
        run("insert into korva_fin.indice values (1, 'REAL')");
        run("insert into korva_mat.forma_pagamento values (1, 'À VISTA', 0), (2, '30 DIAS', 30), "
            "(3, 'A COMBINAR', null)");
        run("insert into korva_fin.especie_comissao values (1, 'CRÉDITO', 'C'), (2, 'DÉBITO', "
            "'D')");
        // orders: id, company, line, owner, advisor, index, date, slaughter type, dead weight,
        // Funrural exempt
        run("insert into korva_pec.ordem_compra_gado values (1, 1, 1, 1, 3, 1, '2024-03-01 "
            "00:00:00', 'P', 1, 0)");
        run("insert into korva_pec.ordem_compra_gado values (2, 1, 1, 2, 4, 1, '2024-03-01 "
            "00:00:00', 'P', 0, 0)");
        run("insert into korva_pec.ordem_compra_gado values (3, 1, 1, 1, 5, 1, '2024-03-01 "
            "00:00:00', 'P', 1, 1)");
        run("insert into korva_pec.ordem_compra_gado values (4, 1, 1, 2, null, 1, '2024-03-01 "
            "00:00:00', 'P', 0, 0)");
        run("insert into korva_pec.forma_pagamento_ordem_compra values (1, 1, 1), (2, 1, 2), (3, "
            "2, 3), (4, 4, 2)");
        // receipts: id, order, property, date, heads, km, km on dirt road
        run("insert into korva_pec.recebimento_gado values (1, 1, 1, '2024-03-09 00:00:00', 3, "
            "100, 20)");
        run("insert into korva_pec.recebimento_gado values (2, 2, 2, '2024-03-09 00:00:00', 3, "
            "null, 50)");
        run("insert into korva_pec.recebimento_gado values (3, 2, 2, '2024-03-09 00:00:00', 2, "
            "999, 999)");
        run("insert into korva_pec.recebimento_gado values (4, 3, 1, '2024-03-10 00:00:00', 4, "
            "null, null)");
        // lots: id, order, line, date, sequence, released, traced, live females, live males
        run("insert into korva_pec.lote_abate values (1, 1, 1, '2024-03-10 00:00:00', 1, "
            "'2024-03-11 00:00:00', 1, null, null)");
        run("insert into korva_pec.lote_abate values (2, 2, 1, '2024-03-10 00:00:00', 2, "
            "'2024-03-11 00:00:00', 0, null, null)");
        run("insert into korva_pec.lote_abate values (3, 3, 1, '2024-03-11 00:00:00', 1, "
            "'2024-03-12 00:00:00', 1, null, null)");
        run("insert into korva_pec.lote_abate values (4, 4, 1, '2024-03-11 00:00:00', 2, "
            "'2024-03-12 00:00:00', 1, null, null)");
        // price lines: id, lot, classification, typification, invoice species, weight type, heads,
        // weight, net weight, unit price
        run("insert into korva_pec.lote_abate_preco values (1, 1, 10, 1, 1, 'M', 2, 541, 540, "
            "300)");
        run("insert into korva_pec.lote_abate_preco values (2, 1, 20, 1, 2, 'M', 1, 241, 240, "
            "280)");
        run("insert into korva_pec.lote_abate_preco values (3, 1, 10, 1, 1, 'V', 2, 1001, 1000, "
            "160)");
        run("insert into korva_pec.lote_abate_preco values (4, 2, 10, 1, 1, 'V', 3, 1501, 1500, "
            "150)");
        run("insert into korva_pec.lote_abate_preco values (5, 2, 11, null, 1, 'V', 2, 901, 900, "
            "140)");
        run("insert into korva_pec.lote_abate_preco values (6, 2, 10, 1, 1, 'M', 3, 811, 810, "
            "290)");
        run("insert into korva_pec.lote_abate_preco values (7, 2, 11, null, 1, 'M', 2, 451, 450, "
            "280)");
        run("insert into korva_pec.lote_abate_preco values (8, 3, 10, 2, 1, 'M', 2, 501, 500, "
            "300)");
        run("insert into korva_pec.lote_abate_preco values (9, 3, 20, 1, 2, 'M', 2, 461, 460, "
            "280)");
        run("insert into korva_pec.lote_abate_preco values (10, 4, 10, 1, 1, 'V', 1, 481, 480, "
            "160)");
        // settlements: id, order, property, date, cancelled, Funrural rate; settlement 9 is
        // cancelled
        run("insert into korva_pec.acerto values (1, 1, 1, '2024-03-15 00:00:00', 0, 1.5)");
        run("insert into korva_pec.acerto values (2, 2, 2, '2024-03-15 00:00:00', 0, 1.5)");
        run("insert into korva_pec.acerto values (3, 3, 1, '2024-03-15 00:00:00', 0, 1.5)");
        run("insert into korva_pec.acerto values (4, 4, 2, '2024-03-15 00:00:00', 0, 1.5)");
        run("insert into korva_pec.acerto values (9, 1, 1, '2024-03-14 00:00:00', 1, 1.5)");
        run("insert into korva_pec.acerto_lote values (1, 1, 1), (2, 2, 2), (3, 3, 3), (4, 4, 4), "
            "(5, 9, 1)");
        run("insert into korva_mat.nota_entrada values (1, 501, 1001, '2024-03-15 00:00:00', 0, "
            "null)");
        run("insert into korva_mat.nota_entrada values (2, 502, 1002, '2024-03-15 00:00:00', 0, "
            "null)");
        run("insert into korva_mat.nota_entrada values (3, 503, 1001, '2024-03-15 00:00:00', 0, "
            "null)");
        run("insert into korva_mat.nota_entrada values (4, 504, 1002, '2024-03-15 00:00:00', 0, "
            "null)");
        // invoice links: the one without an invoice (1) is passed over
        run("insert into korva_pec.acerto_nota_fiscal values (1, 1, null, 0), (2, 1, 1, 12), (3, "
            "2, 2, 7), (4, 3, 3, 0), "
            "(5, 4, 4, 12), (6, 9, 1, 12)");
        // current accounts: id, entity, entity type, type, kind, settlement, date, value, document,
        // outgoing invoice, origin
        run("insert into korva_ven.conta_corrente_entidade values (1, 1, 7, 'FG', 1, null, "
            "'2024-03-09 00:00:00', 300, '1', null, 'A')");
        run("insert into korva_ven.conta_corrente_entidade values (2, 1, 7, 'FG', 2, null, "
            "'2024-03-09 00:00:00', 30, '1', null, 'A')");
        run("insert into korva_ven.conta_corrente_entidade values (3, 1, 7, 'FG', 1, null, "
            "'2024-03-09 00:00:00', 999, '1', 777, 'A')");
        run("insert into korva_ven.conta_corrente_entidade values (4, 1, 7, 'XX', 1, null, "
            "'2024-03-09 00:00:00', 999, '1', null, 'A')");
        run("insert into korva_ven.conta_corrente_entidade values (5, 2, 7, 'FG', 1, null, "
            "'2024-03-09 00:00:00', 200, '2', null, 'A')");
        run("insert into korva_ven.conta_corrente_entidade values (6, 2, 7, 'FG', 1, null, "
            "'2024-03-09 00:00:00', 100, '3', null, 'A')");
        run("insert into korva_ven.conta_corrente_entidade values (7, 2, 7, 'FG', 1, null, "
            "'2024-03-09 00:00:00', 5000, '02', null, 'A')");
        run("insert into korva_ven.conta_corrente_entidade values (8, 3, 10, 'CM', 1, 1, "
            "'2024-03-15 00:00:00', 100, 'AC1', null, 'A')");
        run("insert into korva_ven.conta_corrente_entidade values (9, 3, 10, 'CM', 2, 1, "
            "'2024-03-15 00:00:00', 10, 'AC1', null, 'A')");
        run("insert into korva_ven.conta_corrente_entidade values (10, 3, 10, 'CM', 2, 1, "
            "'2024-03-15 00:00:00', 5, 'AC1', null, 'E')");
        run("insert into korva_ven.conta_corrente_entidade values (11, 3, 10, 'CM', 1, 9, "
            "'2024-03-14 00:00:00', 1000, 'AC9', null, 'A')");
        run("insert into korva_ven.conta_corrente_entidade values (12, 4, 10, 'CM', 1, 2, "
            "'2024-03-15 00:00:00', 50, 'AC2', null, 'A')");
        run("insert into korva_ven.conta_corrente_entidade values (13, 5, 10, 'CM', 1, 3, "
            "'2024-03-15 00:00:00', 80, 'AC3', null, 'A')");
    }
};

}  // namespace testing
