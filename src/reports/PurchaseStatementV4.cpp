#include "PurchaseStatementV4.h"

#include <cfenv>
#include <cmath>

#include "platform/db/Query.h"
#include "session/ServerLookups.h"

namespace reports {

QStringList PurchaseStatementV4::reportStatement() {
    // One row per lot and species; the outer level derives yield, net value and costs.
    static const QString gross =
        "sum(lp.valor_unitario * case when po.unidade_compra = 'KG' then lp.peso_liquido else "
        "lp.peso_liquido / 15 end)";
    // The weight of every row of the lot and sex: the lines the statement takes, of any species.
    static const QString weightOfLotAndSex =
        "(select sum(p2.peso_liquido) from korva_pec.lote_abate_preco p2"
        " join korva_pec.lote_abate l2 on l2.id_lote_abate = p2.id_lote_abate"
        " join korva_pec.ordem_compra_gado o2 on o2.id_ordem_compra_gado = l2.id_ordem_compra_gado"
        " join korva_pec.classificacao_pesagem c2 on c2.id_classificacao_pesagem = "
        "p2.id_classificacao_pesagem"
        " join korva_pec.tipificacao_gado t2 on t2.id_tipificacao_gado = p2.id_tipificacao_gado"
        " join korva_pec.especie_gado e2 on e2.id_especie_gado = c2.id_especie_gado"
        " where p2.id_lote_abate = l.id_lote_abate and nvl(e2.sexo, '-') = nvl(e.sexo, '-')"
        " and p2.peso > 0 and p2.tipo_peso = decode(o2.peso_morto, 1, 'M', 'V'))";
    // The lot's live weight of the sex, shared among the lot's rows of that sex by their weight
    // (one row: the whole), so a lot split into rows by species counts its live weight once.
    static const QString liveWeight =
        "korva_pec.pkg_lote_abate.peso_vivo_lote(l.id_lote_abate, e.sexo) * case when " +
        weightOfLotAndSex + " > 0 then sum(lp.peso_liquido) / " + weightOfLotAndSex + " else 1 end";
    return {
        "select t.*,",
        "       case when t.peso_vivo > 0 and t.peso_carcaca > 0",
        "            then round(t.peso_carcaca / t.peso_vivo * 100, 2) else 0 end rendimento,",
        "       t.valor_bruto - t.valor_funrural - t.valor_fundesa valor_liquido,",
        "       t.valor_bruto + t.valor_comissao + t.valor_frete custo_total,",
        "       round((t.valor_bruto + t.valor_comissao + t.valor_frete) / t.peso_carcaca, 2) "
        "custo_kg",
        "  from (select l.data data_abate,",
        "               o.id_ordem_compra_gado,",
        "               e.id_especie_gado id_especie_gado_nota,",
        "               e.descricao descricao_especie,",
        "               l.sequencia lote,",
        "               ep.codigo_entidade codigo_fornecedor,",
        "               ep.nome nome_fornecedor,",
        "               ea.codigo_entidade codigo_assessor,",
        "               ea.nome nome_assessor,",
        "               sum(lp.quantidade) quantidade_cabeca,",
        "               " + liveWeight + " peso_vivo,",
        "               sum(lp.peso_liquido) peso_carcaca,",
        "               " + gross + " valor_bruto,",
        "               round(" + gross +
            " * korva_pec.pkg_parametros.aliquta_funrural_pecuarista(o.id_ordem_compra_gado) / "
            "100, 2) valor_funrural,",
        "               nvl(sum(lp.quantidade) * "
        "korva_pec.pkg_parametros.valor_fundesa_cabeca(o.id_ordem_compra_gado, e.id_especie_gado), "
        "0) valor_fundesa,",
        "               nvl(sum(lp.quantidade) * "
        "korva_ven.pkg_conta_corrente_entidade.valor_comissao_cabeca(o.id_ordem_compra_gado,e.id_"
        "especie_gado), 0) valor_comissao,",
        "               nvl(sum(lp.quantidade) * "
        "korva_ven.pkg_conta_corrente_entidade.valor_frete_cabeca(o.id_ordem_compra_gado), 0) "
        "valor_frete",
        "          from korva_pec.lote_abate l",
        "          join korva_pec.lote_abate_preco lp on lp.id_lote_abate = l.id_lote_abate",
        "          join korva_pec.classificacao_pesagem clp on lp.id_classificacao_pesagem = "
        "clp.id_classificacao_pesagem",
        "          join korva_pec.tipificacao_gado tg on lp.id_tipificacao_gado = "
        "tg.id_tipificacao_gado",
        "          join korva_pec.especie_gado e on clp.id_especie_gado = e.id_especie_gado",
        "          join korva_pec.ordem_compra_gado o on l.id_ordem_compra_gado = "
        "o.id_ordem_compra_gado",
        "          join korva_ven.entidade ep on o.id_entidade_proprietario = ep.id_entidade",
        "          left join korva_ven.entidade ea on o.id_entidade_acessor = ea.id_entidade",
        "          join korva_fis.empresa emp on o.codigo_empresa = emp.codigo_empresa",
        "          join korva_pec.parametros p on emp.codigo_empresa = p.codigo_empresa",
        "          join korva_pec.parametro_ordem_compra_gado po on emp.codigo_empresa = "
        "po.codigo_empresa",
        "         where l.data between :data_abate_inicial and :data_abate_final",
        "           and o.id_linha_producao = :id_linha_producao",
        "           and ep.codigo_entidade = "
        "decode(:codigo_fornecedor,0,ep.codigo_entidade,:codigo_fornecedor)",
        "           and e.id_especie_gado = "
        "decode(:id_especie_gado,0,e.id_especie_gado,:id_especie_gado)",
        "           and o.tipo_abate = 'P'",
        "           and lp.peso > 0",
        "           and lp.tipo_peso = decode(o.peso_morto,1,'M','V')",
        "           and l.data_liberacao_fat is not null",
        "         group by l.data, o.id_ordem_compra_gado, lp.id_especie_gado_nota, e.descricao, "
        "l.id_lote_abate,",
        "                  l.sequencia, ep.codigo_entidade, ep.nome, ea.codigo_entidade, ea.nome, "
        "e.id_especie_gado, e.sexo) t",
        " order by data_abate, id_especie_gado_nota, lote",
    };
}

void PurchaseStatementV4::bind(db::Query& query, const PurchaseStatementV4Filter& f) {
    query.setParamDate(QStringLiteral("data_abate_inicial"), f.from);
    query.setParamDate(QStringLiteral("data_abate_final"), f.to);
    query.setParamFloat(QStringLiteral("id_linha_producao"), f.line);
    query.setParamFloat(QStringLiteral("codigo_fornecedor"), f.supplier);
    query.setParamFloat(QStringLiteral("id_especie_gado"), f.species);
}

double PurchaseStatementV4::round2(double x) {
    // Cents with halves to the even neighbour (the default rounding mode).
    const long double cents = static_cast<long double>(x) * 100.0L;
    return double(std::nearbyintl(cents) * 0.01L);
}

PurchaseStatementV4::PurchaseStatementV4()
    : StatementReport(QStringLiteral("demonstrativo_compra_v4.json"), reportStatement()),
      logoSource_(&session::GetLogotipoEmpresa) {
    bindEvents();
}

void PurchaseStatementV4::open(const PurchaseStatementV4Filter& filter) {
    openRows([&filter](db::Query& query) { bind(query, filter); });
}

PurchaseStatementV4::TotalsNames PurchaseStatementV4::totalsNames(const QString& suffix) const {
    return {component("ppDBCalcPesoVivo" + suffix), component("ppDBCalcPesoCarcaca" + suffix),
            component("ppDBCalcCustoTotal" + suffix), component("ppVariableRendimento" + suffix),
            component("ppVariableCustoQuilo" + suffix)};
}

void PurchaseStatementV4::totals(report::BandContext& c, const TotalsNames& names) {
    const double live = c.calc(names.live);
    const double carcass = c.calc(names.carcass);
    const double cost = c.calc(names.cost);
    const double yield = live > 0 && carcass > 0 ? round2(carcass / live * 100) : 0.0;
    // Without carcass weight there is no cost per kilogram to show: 0.
    const double perKg = carcass != 0 ? round2(cost / carcass) : 0.0;
    c.setValue(names.yield, yield);
    c.setValue(names.perKg, perKg);
}

void PurchaseStatementV4::bindEvents() {
    report::ReportEvents& e = events();
    e["ppReportBeforePrint"] = [this, image = component("ppImage1")](report::BandContext& c) {
        std::optional<QImage> logo;
        try {
            if (logoSource_) logo = logoSource_();
        } catch (...) {  // the header prints without a logo
        }
        c.setImage(image, logo.value_or(QImage()));
    };
    e["ppHeaderBandBeforePrint"] = [this, species = component("ppLabel35"),
                                    period = component("ppLabel34"), line = component("ppLabel31"),
                                    company = component("ppLabel41"),
                                    supplier = component("ppLabelFornecedor"),
                                    user = component("ppNomeUsuario")](report::BandContext& c) {
        const PurchaseStatementV4Header h = header();
        c.setText(species, h.species);
        c.setText(period, h.period);
        c.setText(line, h.line);
        c.setText(company, h.company);
        c.setText(supplier, h.supplier);
        c.setText(user, h.user);
    };
    for (const auto& [event, suffix] : {std::pair{"ppGroupFooterBand1BeforePrint", "DataAbate"},
                                        std::pair{"ppGroupFooterBand2BeforePrint", "Especie"},
                                        std::pair{"ppSummaryBand2BeforePrint", "Geral"}})
        e[event] = [names = totalsNames(suffix)](report::BandContext& c) { totals(c, names); };
}

}  // namespace reports
