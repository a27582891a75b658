#pragma once

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "support/ErpFixture.h"

namespace testing {

// A hand-made plant: a few lots whose statement figures are worked out by hand in the tests.
//
//  10/03/2024, line 1 (company 1, arroba, Funrural 1,5 %, Fundesa 0,92 a head):
//   lot 1 (order 1, dead weight, advisor with 35 a head, freight 270 over the order's 6 heads):
//     BOI 2 heads, carcass 50 kg at 300/@, live (males) 100 kg
//     VACA 1 head, carcass 30 kg at 280/@, no live weight for females
//     a live line of the same lot (the other weight basis: left out)
//   lot 2 (order 2, live weight, Funrural exempt, no advisor): BOI 3 heads, 180 kg at 150/@, live
//   300 lot 3 (order 1, not released for invoicing): left out, but its 3 heads count for the
//   freight lot 5 (order 3, slaughter type "E"): left out
//  11/03/2024: lot 4 (order 5, dead weight): BOI 1 head, 8 kg at 181,875/@ (cost 97, 12,125 a kg),
//   live 16; plus a line without typification and a line not weighed (both left out)
//  12/03/2024, line 2 (company 2, kilogram): lot 6 (order 4): BOI 2 heads, 100 kg at 20/kg
class PurchaseFixture : public ErpFixture {
public:
    PurchaseFixture() {
        auto c = logon();
        auto run = [&](const char* sql) { (void)c->execute(QString::fromUtf8(sql), {}); };
        run("insert into korva_fis.empresa (codigo_empresa, razao_social, codigo_pais) values (1, "
            "'Frigorífico Bom Boi', 55)");
        run("insert into korva_fis.empresa (codigo_empresa, razao_social, codigo_pais) values (2, "
            "'Frigorífico Sul', 55)");
        run("insert into korva.usuario_empresa values (user, 1)");
        run("insert into korva.usuario_empresa values (user, 2)");
        run("insert into korva_pec.parametros values (1, 1.5, 0.92)");
        run("insert into korva_pec.parametros values (2, 1.5, null)");
        run("insert into korva_pec.parametro_ordem_compra_gado values (1, 'A')");
        run("insert into korva_pec.parametro_ordem_compra_gado values (2, 'KG')");
        run("insert into korva_pcp.linha_producao values (1, 1, 'ABATE BOVINOS', 1, 'M')");
        run("insert into korva_pcp.linha_producao values (2, 2, 'ABATE SUL', 1, 'M')");
        run("insert into korva_pcp.linha_producao values (3, 1, 'DESOSSA', 1, 'D')");
        run("insert into korva_pec.especie_gado values (1, 'BOI', 'M')");
        run("insert into korva_pec.especie_gado values (2, 'VACA', 'F')");
        run("insert into korva_pec.classificacao_pesagem values (10, 'BOI GORDO', 1)");
        run("insert into korva_pec.classificacao_pesagem values (20, 'VACA GORDA', 2)");
        run("insert into korva_pec.tipificacao_gado values (1, 'N', 'NORMAL')");
        run("insert into korva_ven.entidade values (1, 1001, 'Pecuarista Um', null)");
        run("insert into korva_ven.entidade values (2, 1002, 'Pecuarista Dois', null)");
        run("insert into korva_ven.entidade values (3, 1003, 'Assessor Três', null)");
        run("insert into korva_fin.indice values (1, 'REAL')");
        run("insert into korva_pec.tipo_comissao values (1, 'POR CABEÇA', 'V', 30, 30, 35, 35)");
        run("insert into korva_pec.assessor_pecuario values (1, 3, 1)");
        run("insert into korva_mat.estado values ('MS', 'MATO GROSSO DO SUL')");
        run("insert into korva_fin.cidade values (1, 'CAMPO GRANDE', 'MS')");
        run("insert into korva_fin.cep values ('79000000', 1, null)");
        run("insert into korva_pec.propriedade_rural values (1, 1, 'FAZENDA UM', '79000000')");
        // orders: id, company, line, owner, advisor, index, date, slaughter type, dead weight,
        // Funrural exempt
        run("insert into korva_pec.ordem_compra_gado values (1, 1, 1, 1, 3, 1, '2024-03-01 "
            "00:00:00', 'P', 1, 0)");
        run("insert into korva_pec.ordem_compra_gado values (2, 1, 1, 2, null, 1, '2024-03-01 "
            "00:00:00', 'P', 0, 1)");
        run("insert into korva_pec.ordem_compra_gado values (3, 1, 1, 1, null, 1, '2024-03-01 "
            "00:00:00', 'E', 1, 0)");
        run("insert into korva_pec.ordem_compra_gado values (4, 2, 2, 2, null, 1, '2024-03-01 "
            "00:00:00', 'P', 1, 0)");
        run("insert into korva_pec.ordem_compra_gado values (5, 1, 1, 1, null, 1, '2024-03-01 "
            "00:00:00', 'P', 1, 0)");
        // lots: id, order, line, date, sequence, released, traced, live females, live males
        run("insert into korva_pec.lote_abate values (1, 1, 1, '2024-03-10 00:00:00', 1, "
            "'2024-03-11 00:00:00', 1, null, 100)");
        run("insert into korva_pec.lote_abate values (2, 2, 1, '2024-03-10 00:00:00', 2, "
            "'2024-03-11 00:00:00', 1, null, 300)");
        run("insert into korva_pec.lote_abate values (3, 1, 1, '2024-03-10 00:00:00', 3, null, 1, "
            "null, 150)");
        run("insert into korva_pec.lote_abate values (4, 5, 1, '2024-03-11 00:00:00', 1, "
            "'2024-03-12 00:00:00', 1, null, 16)");
        run("insert into korva_pec.lote_abate values (5, 3, 1, '2024-03-10 00:00:00', 4, "
            "'2024-03-11 00:00:00', 1, null, 50)");
        run("insert into korva_pec.lote_abate values (6, 4, 2, '2024-03-12 00:00:00', 1, "
            "'2024-03-13 00:00:00', 1, null, 200)");
        // price lines: id, lot, classification, typification, invoice species, weight type, heads,
        // weight, net weight, unit price
        run("insert into korva_pec.lote_abate_preco values (1, 1, 10, 1, 1, 'M', 2, 51, 50, 300)");
        run("insert into korva_pec.lote_abate_preco values (2, 1, 20, 1, 2, 'M', 1, 31, 30, 280)");
        run("insert into korva_pec.lote_abate_preco values (3, 1, 10, 1, 1, 'V', 2, 101, 100, "
            "160)");
        run("insert into korva_pec.lote_abate_preco values (4, 2, 10, 1, 1, 'V', 3, 181, 180, "
            "150)");
        run("insert into korva_pec.lote_abate_preco values (5, 3, 10, 1, 1, 'M', 3, 76, 75, 300)");
        run("insert into korva_pec.lote_abate_preco values (6, 4, 10, 1, 1, 'M', 1, 8.1, 8, "
            "181.875)");
        run("insert into korva_pec.lote_abate_preco values (7, 4, 10, null, 1, 'M', 1, 5.1, 5, "
            "100)");
        run("insert into korva_pec.lote_abate_preco values (8, 4, 10, 1, 1, 'M', 1, 0, 0, 100)");
        run("insert into korva_pec.lote_abate_preco values (9, 5, 10, 1, 1, 'M', 1, 26, 25, 300)");
        run("insert into korva_pec.lote_abate_preco values (10, 6, 10, 1, 1, 'M', 2, 101, 100, "
            "20)");
        // freight of order 1: receipt 1, credit 300, debit 30; an invoiced entry and another type
        // are left out
        run("insert into korva_fin.especie_comissao values (1, 'CRÉDITO', 'C'), (2, 'DÉBITO', "
            "'D')");
        run("insert into korva_pec.recebimento_gado values (1, 1, 1, '2024-03-09 00:00:00', 6, "
            "100, null)");
        run("insert into korva_ven.conta_corrente_entidade values (1, 1, 7, 'FG', 1, null, "
            "'2024-03-09 00:00:00', 300, '1', null, 'A')");
        run("insert into korva_ven.conta_corrente_entidade values (2, 1, 7, 'FG', 2, null, "
            "'2024-03-09 00:00:00', 30, '1', null, 'A')");
        run("insert into korva_ven.conta_corrente_entidade values (3, 1, 7, 'FG', 1, null, "
            "'2024-03-09 00:00:00', 999, '1', 777, 'A')");
        run("insert into korva_ven.conta_corrente_entidade values (4, 1, 7, 'XX', 1, null, "
            "'2024-03-09 00:00:00', 999, '1', null, 'A')");
    }
};

}  // namespace testing
