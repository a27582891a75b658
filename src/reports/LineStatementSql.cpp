#include "LineStatementSql.h"

namespace reports {

namespace {

// Figures of a lot, an order or a settlement that every priced line of it shares, each taken once
// per statement (grouped over the settlements the statement reads) and joined to the lines,
// instead of a sub-select per line:
//  acertos     the non-cancelled settlements of the line with a lot in the period
//  prazos      the order's longest payment term
//  fretes      the freight entries of the order's receipts
//  cabecas     the heads of the order's lines of its weight basis
//  comissoes   the settlement's commission: credits less the debits not reversed ('E')
//  notas       the settlement's first invoice with an entry note
//  kms         kilometres of the order's first receipt for each property
QString perStatementSets() {
    return QStringLiteral(R"(with
  acertos as (
    select a.id_acerto, a.id_ordem_compra_gado, a.id_propriedade_rural
      from korva_pec.acerto a
      join korva_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = a.id_ordem_compra_gado
     where a.cancelado = 0
       and oc.id_linha_producao = :id_linha_producao
       and a.id_acerto in (select al2.id_acerto from korva_pec.acerto_lote al2
                             join korva_pec.lote_abate la2 on la2.id_lote_abate = al2.id_lote_abate
                            where la2.data between :data_inicial and :data_final)),
  prazos as (
    select fpo.id_ordem_compra_gado, max(nvl(fp.dias, 0)) prazo
      from korva_pec.forma_pagamento_ordem_compra fpo
      join korva_mat.forma_pagamento fp on fp.id_forma_pagamento = fpo.id_forma_pagamento
     where fpo.id_ordem_compra_gado in (select s4.id_ordem_compra_gado from acertos s4)
     group by fpo.id_ordem_compra_gado),
  fretes as (
    select r2.id_ordem_compra_gado,
           sum(decode(ec.operacao, 'C', cc.valor, 'D', -cc.valor, 0)) valor
      from korva_pec.recebimento_gado r2
      join korva_ven.conta_corrente_entidade cc
        on cc.documento = to_char(r2.id_recebimento_gado)
      join korva_fin.especie_comissao ec on ec.id_especie_comissao = cc.id_especie_comissao
     where r2.id_ordem_compra_gado in (select s5.id_ordem_compra_gado from acertos s5)
       and cc.id_tipo_entidade = 7
       and cc.tipo = 'FG'
       and cc.sequencial_nota_saida is null
     group by r2.id_ordem_compra_gado),
  cabecas as (
    select l2.id_ordem_compra_gado, sum(p2.quantidade) quantidade
      from korva_pec.lote_abate l2
      join korva_pec.ordem_compra_gado o2 on o2.id_ordem_compra_gado = l2.id_ordem_compra_gado
      join korva_pec.lote_abate_preco p2 on p2.id_lote_abate = l2.id_lote_abate
     where l2.id_ordem_compra_gado in (select s6.id_ordem_compra_gado from acertos s6)
       and p2.tipo_peso = decode(o2.peso_morto, 1, 'M', 'V')
     group by l2.id_ordem_compra_gado),
  comissoes as (
    select cc.id_acerto,
           sum(decode(ec.operacao, 'C', cc.valor, decode(nvl(cc.origem, '-'), 'E', 0, -cc.valor))) valor
      from korva_ven.conta_corrente_entidade cc
      join korva_fin.especie_comissao ec on ec.id_especie_comissao = cc.id_especie_comissao
     where cc.id_tipo_entidade = 10
       and cc.id_acerto in (select s7.id_acerto from acertos s7)
     group by cc.id_acerto),
  notas as (
    select x.id_acerto, min(x.id_acerto_nota_fiscal) id_acerto_nota_fiscal
      from korva_pec.acerto_nota_fiscal x
     where x.sequencial_nota_entrada is not null
       and x.id_acerto in (select s8.id_acerto from acertos s8)
     group by x.id_acerto),
  kms as (
    select r.id_ordem_compra_gado, r.id_propriedade_rural,
           nvl(r.km_negociado, 0) + nvl(r.km_negociado_terra, 0) km_negociado
      from (select min(r1.id_recebimento_gado) id_recebimento_gado
              from korva_pec.recebimento_gado r1
             where r1.id_ordem_compra_gado in (select s9.id_ordem_compra_gado from acertos s9)
             group by r1.id_ordem_compra_gado, r1.id_propriedade_rural) primeiro
      join korva_pec.recebimento_gado r on r.id_recebimento_gado = primeiro.id_recebimento_gado))");
}

// The settlements the report lists, with their figures that every line shares: the filters on
// supplier, municipality, state and currency take or leave a settlement whole. `u` is the
// company's purchase unit.
QString settlementRows(const LineStatementShape& s, const QString& u) {
    QString currencyColumns, currencyJoin, currencyFilter;
    if (s.currency) {
        currencyColumns =
            QStringLiteral("id.codigo_indice codigo_moeda, id.descricao descricao_moeda,");
        // An order without a currency index is in the installation's own currency.
        currencyJoin = QStringLiteral(
            "left join korva_fin.indice id on id.codigo_indice = nvl(oc.codigo_indice,"
            " (select max(ck.codigo_indice_moeda) from korva.config_korva ck))");
        currencyFilter = QStringLiteral(
            "and nvl(id.codigo_indice, 0) = decode(:moeda, 0, nvl(id.codigo_indice, 0), :moeda)");
    }
    return QStringLiteral(R"(  acertos_dados as (
    select a.id_acerto, oc.id_ordem_compra_gado,
           f.razao_social pecuarista, cid.descricao cidade, est.uf uf,
           oc.codigo_empresa, em.razao_social, pz.prazo,
           par.unidade_compra, %1 u,
           %2
           oc.peso_morto, oc.funrural_livre, a.aliquota_funrural,
           km.km_negociado,
           nvl(fr.valor / greatest(cab.quantidade, 1), 0) frete_cabeca,
           substr(assessor.nome, 1, 20) assessor,
           anf.aliquota_icms, tc.metodo_calculo,
           nvl(cm.valor, 0) total_comissao,
           case when oc.peso_morto = 1 and tc.valor_cabeca_femea_morto <> tc.valor_cabeca_macho_morto then 1
                when oc.peso_morto <> 1 and tc.valor_cabeca_femea_vivo <> tc.valor_cabeca_macho_vivo then 1
                else 0 end valor_dif_por_sexo
      from korva_pec.acerto a
      join korva_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = a.id_ordem_compra_gado
      join korva_pec.propriedade_rural p on p.id_propriedade_rural = a.id_propriedade_rural
      join korva_fin.cep cep on cep.cep = p.cep
      join korva_fin.cidade cid on cid.codigo = cep.codigo_cidade
      join korva_mat.estado est on est.uf = cid.uf
      join notas nf on nf.id_acerto = a.id_acerto
      join korva_pec.acerto_nota_fiscal anf on anf.id_acerto_nota_fiscal = nf.id_acerto_nota_fiscal
      join korva_mat.nota_entrada ne on ne.sequencial_nota_entrada = anf.sequencial_nota_entrada
       and ne.tipo is null
      join korva_mat.fornecedor f on f.codigo_fornecedor = ne.codigo_fornecedor
      left join korva_pec.assessor_pecuario ap on ap.id_entidade = oc.id_entidade_acessor
      left join korva_ven.entidade assessor on assessor.id_entidade = ap.id_entidade
      left join korva_pec.tipo_comissao tc on tc.id_tipo_comissao = ap.id_tipo_comissao
      join korva_fis.empresa em on em.codigo_empresa = oc.codigo_empresa
      %3 korva_pec.parametro_ordem_compra_gado par on par.codigo_empresa = oc.codigo_empresa
      %4
      left join prazos pz on pz.id_ordem_compra_gado = oc.id_ordem_compra_gado
      left join fretes fr on fr.id_ordem_compra_gado = oc.id_ordem_compra_gado
      left join cabecas cab on cab.id_ordem_compra_gado = oc.id_ordem_compra_gado
      left join comissoes cm on cm.id_acerto = a.id_acerto
      left join kms km on km.id_ordem_compra_gado = oc.id_ordem_compra_gado
       and km.id_propriedade_rural = a.id_propriedade_rural
     where a.id_acerto in (select s.id_acerto from acertos s)
       and f.codigo_fornecedor = decode(:pecuarista, 0, f.codigo_fornecedor, :pecuarista)
       and cid.codigo = decode(:cidade, 0, cid.codigo, :cidade)
       %5
       and upper(est.uf) = decode(upper(:p_uf), 'E', upper(est.uf), upper(:p_uf))))")
        .arg(u, currencyColumns,
             s.arrobaWithoutPurchaseParameters ? QStringLiteral("left join")
                                               : QStringLiteral("join"),
             currencyJoin, currencyFilter);
}

// A: one row per priced weighing line of the lots of the settlements listed, of the order's weight
// basis, the lines of the period and species marked. `price` is the unit price multiplied. Every
// line finds its lot and species in pesos_lote; the join is a left join so that SQLite's planner
// keeps the lines in the outer loops instead of starting from that table.
QString baseRows(const LineStatementShape& s, const QString& price) {
    const QString grossValue =
        s.funrural ? QStringLiteral(
                         "round(case when lap.peso_liquido = 0 then 0"
                         " when d.peso_morto = 1 then lap.peso_liquido / d.u * %1"
                         " * (1 - decode(d.funrural_livre, 0, d.aliquota_funrural / 100, 0))"
                         " else lap.peso_liquido / d.u * %1 end, 2)")
                   : QStringLiteral(
                         "round(case when lap.peso_liquido = 0 then 0"
                         " else lap.peso_liquido / d.u * %1 end, 2)");
    return QStringLiteral(R"(from (select decode(eg.sexo, 'F', 'FÊMEA', 'M', 'MACHO') sexo,
               d.id_ordem_compra_gado, d.id_acerto, la.data data_abate,
               d.pecuarista, d.cidade, d.uf, d.codigo_empresa, d.razao_social,
               decode(la.rastreado, 0, 'N', 'S') rastreado,
               d.prazo,
               case when c.sigla = 'N' then cp.descricao
                    else eg.descricao || ' (' || trim(c.descricao) || ')' end classificacao,
               lap.id_lote_abate_preco, lap.quantidade, lap.peso_liquido peso,
               pl.total_peso_morto, pl.total_peso_vivo, pl.linhas_vivas,
               d.unidade_compra, d.u,
               %1
               case when lap.quantidade = 0 then 0
                    else lap.peso_liquido / lap.quantidade / d.u end arroba_cabeca,
               lap.valor_unitario, d.peso_morto,
               %2 valor_compra_bruto,
               d.km_negociado,
               round(d.frete_cabeca * lap.quantidade, 2) valor_frete,
               d.assessor, d.aliquota_icms, d.metodo_calculo, d.total_comissao, d.valor_dif_por_sexo,
               d.aliquota_funrural, d.funrural_livre, lap.tipo_peso,
               case when la.data between :data_inicial and :data_final
                     and eg.id_especie_gado = decode(:especie, 0, eg.id_especie_gado, :especie) then 1
                    else 0 end selecionada
          from acertos_dados d
          join korva_pec.acerto_lote al on al.id_acerto = d.id_acerto
          join korva_pec.lote_abate la on la.id_lote_abate = al.id_lote_abate
          join korva_pec.lote_abate_preco lap on lap.id_lote_abate = la.id_lote_abate
          join korva_pec.classificacao_pesagem cp on cp.id_classificacao_pesagem = lap.id_classificacao_pesagem
          join korva_pec.especie_gado eg on eg.id_especie_gado = cp.id_especie_gado
          left join korva_pec.tipificacao_gado c on c.id_tipificacao_gado = lap.id_tipificacao_gado
          left join pesos_lote pl on pl.id_lote_abate = la.id_lote_abate and pl.id_especie_gado = cp.id_especie_gado
         where decode(d.peso_morto, 1, 'M', 'V') = lap.tipo_peso)")
        .arg(s.currency ? QStringLiteral("d.codigo_moeda, d.descricao_moeda,") : QString(),
             grossValue.arg(price));
}

// Live and carcass weight of each lot and species, and its live lines.
QString lotWeights() {
    return QStringLiteral(R"(  pesos_lote as (
    select m.id_lote_abate, mc.id_especie_gado,
           nvl(sum(case when m.tipo_peso = 'M' then m.peso_liquido end), 0) total_peso_morto,
           nvl(sum(case when m.tipo_peso = 'V' then m.peso_liquido end), 0) total_peso_vivo,
           sum(case when m.tipo_peso = 'V' then 1 else 0 end) linhas_vivas
      from korva_pec.lote_abate_preco m
      join korva_pec.classificacao_pesagem mc
        on mc.id_classificacao_pesagem = m.id_classificacao_pesagem
     where m.id_lote_abate in (select al3.id_lote_abate from korva_pec.acerto_lote al3
                                 join acertos_dados s3 on s3.id_acerto = al3.id_acerto)
     group by m.id_lote_abate, mc.id_especie_gado))");
}

// Every priced line of the settlements listed (A), with the lot's carcass value and the line's
// carcass weight (B) and ICMS (C). `price` is the unit price multiplied.
QString pricedLines(const LineStatementShape& s, const QString& price) {
    const QString carcassValue =
        s.funrural ? QStringLiteral(
                         "(a.total_peso_morto / a.u * a.valor_unitario)"
                         " * (1 - decode(a.funrural_livre, 0, a.aliquota_funrural / 100, 0))")
                   : QStringLiteral("(a.total_peso_morto / a.u * a.valor_unitario)");
    return QStringLiteral(R"(  linhas as (
    select b.*,
           round(b.valor_compra_bruto * b.aliquota_icms / 100, 2) valor_icms,
           case when :deduzir_icms <> 0
                then b.valor_compra_bruto - round(b.valor_compra_bruto * b.aliquota_icms / 100, 2)
                else b.valor_compra_bruto end valor_compra,
           case when :deduzir_icms <> 0
                then b.valor_compra_bruto_morto - round(b.valor_compra_bruto_morto * b.aliquota_icms / 100, 2)
                else b.valor_compra_bruto_morto end valor_compra_morto
      from (select a.*,
                   case when a.total_peso_morto = 0 then 0 else %1 end valor_compra_bruto_morto,
                   case when a.tipo_peso <> 'V' then a.peso
                        when a.total_peso_vivo = 0 then a.total_peso_morto / a.linhas_vivas
                        else a.total_peso_morto * (a.peso / a.total_peso_vivo) end peso_carcaca
              %2) a) b))")
        .arg(carcassValue, baseRows(s, price));
}

// A line's share of its settlement's commission, by value.
QString paidByValue() {
    return QStringLiteral(
        "case when l.valor_compra = 0 then 0"
        " else round(l.total_comissao * l.valor_compra / s.valor_compra_acerto, 2) end");
}

// The value and heads of each settlement over all its lines, then with the commission shared by
// value over the lines, summed.
QString settlementSums() {
    return QStringLiteral(R"(  somas_acerto as (
    select l.id_acerto, sum(l.valor_compra) valor_compra_acerto, sum(l.quantidade) quantidade_acerto
      from linhas l
     group by l.id_acerto),
  pagos_acerto as (
    select l.id_acerto, max(s.valor_compra_acerto) valor_compra_acerto,
           max(s.quantidade_acerto) quantidade_acerto, sum(%1) comissao_valor_pago_acerto
      from linhas l
      join somas_acerto s on s.id_acerto = l.id_acerto
     group by l.id_acerto))")
        .arg(paidByValue());
}

// The lines of the period and species, with the commission by the method (D, E).
QString linesOfThePeriod(const LineStatementShape& s) {
    const QString perHeadMethods =
        s.commissionKAsV ? QStringLiteral("in ('V', 'K')") : QStringLiteral("= 'V'");
    return QStringLiteral(R"(  custos as (
    select e.*,
           nvl(e.comissao_metodo, 0) comissao,
           e.valor_compra + e.valor_frete + nvl(e.comissao_metodo, 0) total,
           case when :imprime_media_peso_morto = 1 and e.peso_morto = 0 then e.peso_carcaca else e.peso end w,
           case when e.peso_morto = 0 then e.peso_carcaca else e.peso end g
      from (select d.*,
                   case when d.metodo_calculo in ('P', 'F') then d.comissao_valor_pago
                        when d.metodo_calculo %2 and d.valor_dif_por_sexo = 0 then d.comissao_cabeca
                        when d.metodo_calculo %2 and d.valor_dif_por_sexo = 1 then
                             case when d.comissao_valor_pago_acerto = 0 then 0
                                  else round(d.total_comissao * d.comissao_valor_pago / d.comissao_valor_pago_acerto, 2) end
                        else null end comissao_metodo
              from (select l.*, s.valor_compra_acerto, s.quantidade_acerto,
                           %1 comissao_valor_pago,
                           case when s.quantidade_acerto = 0 then 0
                                else round(l.total_comissao / s.quantidade_acerto * l.quantidade, 2) end comissao_cabeca,
                           s.comissao_valor_pago_acerto
                      from linhas l
                      join pagos_acerto s on s.id_acerto = l.id_acerto
                     where l.selecionada = 1) d) e))")
        .arg(paidByValue(), perHeadMethods);
}

// The sums of each group of the report (all, sex, classification) and, with the currency, the
// currencies met. Currency totals are per currency: the sums of a group are split by it.
QStringList groupSums(const LineStatementShape& s) {
    const QString currency = s.currency ? QStringLiteral("t.codigo_moeda") : QString();
    auto groupedBy = [&](QStringList keys) {
        if (!currency.isEmpty()) keys << currency;
        return keys;
    };
    auto sumsOf = [](const QString& name, const QString& totals, const QStringList& keys) {
        const QString k = keys.join(QStringLiteral(", "));
        return QStringLiteral("  %1 as (select %2%3 from custos t%4)")
            .arg(name, k.isEmpty() ? QString() : k + QStringLiteral(", "), totals,
                 k.isEmpty() ? QString() : QStringLiteral(" group by ") + k);
    };
    const QString totals = QStringLiteral("sum(t.total) total_%1, sum(t.w) w_%1");
    QStringList sets;
    sets << sumsOf(QStringLiteral("somas_geral"), totals.arg(QStringLiteral("geral")),
                   groupedBy({}));
    sets << sumsOf(QStringLiteral("somas_sexo"), totals.arg(QStringLiteral("sexo")),
                   groupedBy({QStringLiteral("t.sexo")}));
    if (s.classificationGroup)
        sets << sumsOf(QStringLiteral("somas_class"), totals.arg(QStringLiteral("class")),
                       {QStringLiteral("t.sexo"), QStringLiteral("t.classificacao")});
    if (s.currency)
        sets << sumsOf(QStringLiteral("moedas"),
                       QStringLiteral("min(nvl(t.codigo_moeda, 0)) moeda_min,"
                                      " max(nvl(t.codigo_moeda, 0)) moeda_max"),
                       {});
    return sets;
}

// The statement's lines and their sums, as common table expressions after perStatementSets():
//  acertos_dados the settlements listed, with their shared figures, each joined once
//  pesos_lote    live and carcass weight of each lot and species, and its live lines
//  linhas        every priced line of the settlements listed (A), with the lot's carcass value and
//                the line's carcass weight (B) and ICMS (C)
//  somas_acerto  the value and heads of each settlement, over all its lines
//  pagos_acerto  those sums and the commission shared by value over the lines, summed
//  custos        the lines of the period and species, with the commission by the method (D, E)
//  somas_*       the sums of each group of the report (all, sex, classification) and, with the
//  moedas        currency, the currencies met
// Each sum is a grouped pass over the lines joined back, not a window over the wide rows.
QString lineSets(const LineStatementShape& s, const QString& u, const QString& price) {
    QStringList sets;
    sets << settlementRows(s, u) << lotWeights() << pricedLines(s, price) << settlementSums()
         << linesOfThePeriod(s) << groupSums(s);
    return sets.join(QStringLiteral(",\n"));
}

// F: the columns of the report row, each with its own line(s) of the statement. `f` is a line of
// the period and species with the sums of its groups; `f.u` its company's purchase unit.
QStringList reportColumns(const LineStatementShape& s) {
    QStringList c;
    c << QStringLiteral(
             "(select trim(user) from dual) \"TRIM(USER)\", f.sexo, "
             "f.id_ordem_compra_gado, f.id_acerto, f.data_abate, f.pecuarista, "
             "f.cidade")
      << QStringLiteral(
             "f.codigo_empresa, f.razao_social, f.uf, f.rastreado, f.prazo, "
             "f.classificacao, f.quantidade, f.peso")
      << QStringLiteral(
             "f.total_peso_morto, f.arroba_cabeca, f.valor_unitario, f.valor_compra, "
             "f.km_negociado, f.valor_frete")
      << QStringLiteral(
             "f.assessor, f.comissao_valor_pago, f.comissao_cabeca, "
             "f.total_comissao, f.valor_dif_por_sexo")
      << QStringLiteral(
             "f.metodo_calculo, f.valor_compra_bruto, f.valor_icms, "
             "f.valor_compra_morto, f.id_lote_abate_preco");
    if (s.currency)
        c << QStringLiteral("f.codigo_moeda, f.descricao_moeda")
          << QStringLiteral("case when f.moeda_min = f.moeda_max then 0 else 1 end varias_moedas");
    c << QStringLiteral("f.unidade_compra");
    // A live line's carcass weight is its share of the lot's; only live lines have a yield.
    if (s.classificationGroup)
        c << QStringLiteral("decode(f.tipo_peso, 'V', f.peso, 0) vivo")
          << QStringLiteral("f.peso_carcaca morto")
          << QStringLiteral("decode(f.tipo_peso, 'V', f.peso_carcaca, 0) morto_vivo");
    c << QStringLiteral(
             "case when f.quantidade = 0 or f.arroba_cabeca * f.quantidade = 0 then 0\n"
             "            else f.valor_compra_bruto / (f.arroba_cabeca * f.quantidade) end "
             "preco_vivo")
      << QStringLiteral("f.comissao, f.total")
      << QStringLiteral(
             "case when f.quantidade = 0 then 0 else round(f.total / f.quantidade, 2) end "
             "valor_cabeca")
      // A line without weight of its own has no cost per arroba or kilogram: 0, not a failure.
      << QStringLiteral(
             "case when f.g = 0 or f.w = 0 then 0 else round(f.total / (f.w / f.u), 2) end "
             "valor_arroba")
      << QStringLiteral(
             "case when f.total_peso_morto = 0 then 0 else round(f.total / "
             "(f.total_peso_morto / f.u), 2) end valor_arroba_morto")
      << QStringLiteral(
             "case when f.g = 0 or f.w = 0 then 0 else round(f.total / f.w, 2) end valor_kg")
      << QStringLiteral("f.w total_peso")
      << QStringLiteral(":p_uf p_uf, :data_inicial p_data_inicial, :data_final p_data_final")
      << QStringLiteral("decode(:pecuarista, 0, 'Todos', to_char(:pecuarista)) p_pecuarista")
      << QStringLiteral("decode(:cidade, 0, 'Todas', f.cidade) p_cidade")
      << QStringLiteral("decode(:especie, 0, 'Todas', to_char(:especie)) p_especie");
    if (s.currency) c << QStringLiteral("decode(:moeda, 0, 'Todas', to_char(:moeda)) p_moeda");
    // The averages of each group: per kilogram, then per unit.
    QStringList groups = {QStringLiteral("geral"), QStringLiteral("sexo")};
    if (s.classificationGroup) groups << QStringLiteral("class");
    for (const QString& g : groups)
        c << QStringLiteral(
                 "case when f.w_%1 = 0 then 0 else round(f.total_%1 / f.w_%1, 2) end media_kg_%1")
                 .arg(g);
    for (const QString& g : groups)
        c << QStringLiteral(
                 "case when f.w_%1 = 0 then 0 else round(f.total_%1 / (f.w_%1 / f.u), "
                 "2) end valor_arroba_%1")
                 .arg(g);
    return c;
}

// The lines of the period and species, each with the sums of its groups joined. A group's key
// may be null, and null matches null as in Oracle's grouping.
QStringList linesWithGroupSums(const LineStatementShape& s) {
    auto same = [](const QString& column, const char* sums) {
        return QStringLiteral("(%2.%1 = t.%1 or %2.%1 is null and t.%1 is null)")
            .arg(column, QLatin1String(sums));
    };
    QStringList sums = {QStringLiteral("sg.total_geral, sg.w_geral"),
                        QStringLiteral("ss.total_sexo, ss.w_sexo")};
    if (s.classificationGroup) sums << QStringLiteral("sc.total_class, sc.w_class");
    if (s.currency) sums << QStringLiteral("mm.moeda_min, mm.moeda_max");
    QStringList q;
    q << QStringLiteral("  from (select t.*, ") + sums.join(QStringLiteral(", "))
      << QStringLiteral("          from custos t")
      << (s.currency ? QStringLiteral("          join somas_geral sg on ") +
                           same(QStringLiteral("codigo_moeda"), "sg")
                     : QStringLiteral("          cross join somas_geral sg"))
      << QStringLiteral("          join somas_sexo ss on ") + same(QStringLiteral("sexo"), "ss") +
             (s.currency ? QStringLiteral(" and ") + same(QStringLiteral("codigo_moeda"), "ss")
                         : QString());
    if (s.classificationGroup)
        q << QStringLiteral("          join somas_class sc on ") +
                 same(QStringLiteral("sexo"), "sc") + QStringLiteral(" and ") +
                 same(QStringLiteral("classificacao"), "sc");
    if (s.currency) q << QStringLiteral("          cross join moedas mm");
    return q;
}

// Rows by sex (rows without one last, as Oracle sorts nulls), classification, date, supplier,
// then order and price line so that equal keys always come in the same order.
QStringList ordering(const LineStatementShape& s) {
    return {QStringLiteral(" order by case when g.sexo is null then 1 else 0 end, g.sexo, ") +
                (s.classificationGroup ? QStringLiteral("g.classificacao, ") : QString()) +
                QStringLiteral("g.data_abate, g.pecuarista,"),
            QStringLiteral("          g.id_ordem_compra_gado, g.id_lote_abate_preco")};
}

}  // namespace

QStringList lineStatementSql(const LineStatementShape& s) {
    // The shared figures and the lines as common table expressions: base rows per priced weighing
    // line of every settlement listed (A), the line's carcass weight and the carcass value of the
    // lot (B), ICMS (C), commission shares per settlement (D), the commission by method and the
    // lines of the period and species (E); then the report row with the averages of each group (F)
    // and, with the classification group, the yield (G). ANSI joins, GROUP BY, CTEs and explicit
    // conversions, so the text runs on Oracle and through the embedded dialect alike.
    //
    // The company's purchase unit: 15 kg for the arroba, else the kilogram, carried up as U.
    const QString uA = s.arrobaWithoutPurchaseParameters
                           ? QStringLiteral("decode(nvl(par.unidade_compra, 'A'), 'A', 15, 1)")
                           : QStringLiteral("decode(par.unidade_compra, 'A', 15, 1)");
    const QString price = s.roundedUnitPrice ? QStringLiteral("round(lap.valor_unitario, 2)")
                                             : QStringLiteral("lap.valor_unitario");

    QStringList q;
    q << perStatementSets() + QStringLiteral(",") << lineSets(s, uA, price);
    q << (s.classificationGroup
              ? QStringLiteral("select g.*, decode(g.vivo, 0, 0, (g.morto / g.vivo) * 100) "
                               "rendimento")
              : QStringLiteral("select g.*"))
      << QStringLiteral("  from (")
      << QStringLiteral("select ") + reportColumns(s).join(QStringLiteral(",\n       "))
      << linesWithGroupSums(s) << QStringLiteral("       ) f) g") << ordering(s);
    return q;
}

}  // namespace reports
