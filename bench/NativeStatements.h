#pragma once

// Hand-written native SQLite statements that give the same rows as the module's Oracle-dialect
// statements, set-based: what each stored function computes per call is computed here once for
// every order, in one grouped pass, and joined. The yardstick the translated statements are
// measured against.

namespace bench {

// Version 4 of the purchase statement: line ?1, slaughter dates between ?2 and ?3 (canonical
// date text), every supplier and species.
inline constexpr const char* kNativeV4 =
    "with ordens as (select distinct l.ID_ORDEM_COMPRA_GADO id from korva_pec__lote_abate l"
    "                 where l.DATA between ?2 and ?3),"
    "     cabecas as (select l.ID_ORDEM_COMPRA_GADO id, sum(lp.QUANTIDADE) n"
    "                   from ordens x join korva_pec__lote_abate l on l.ID_ORDEM_COMPRA_GADO = x.id"
    "                   join korva_pec__ordem_compra_gado o on o.ID_ORDEM_COMPRA_GADO = x.id"
    "                   join korva_pec__lote_abate_preco lp on lp.ID_LOTE_ABATE = l.ID_LOTE_ABATE"
    "                  where lp.TIPO_PESO = case o.PESO_MORTO when 1 then 'M' else 'V' end"
    "                  group by l.ID_ORDEM_COMPRA_GADO),"
    "     assessoria as (select a.ID_ORDEM_COMPRA_GADO id,"
    "                           sum(case ec.OPERACAO when 'C' then cc.VALOR else -cc.VALOR end) * "
    "1.0 v"
    "                      from ordens x join korva_pec__acerto a on a.ID_ORDEM_COMPRA_GADO = x.id"
    "                      join korva_ven__conta_corrente_entidade cc on cc.ID_ACERTO = a.ID_ACERTO"
    "                      join korva_fin__especie_comissao ec on ec.ID_ESPECIE_COMISSAO = "
    "cc.ID_ESPECIE_COMISSAO"
    "                     where cc.ID_TIPO_ENTIDADE = 10 and a.CANCELADO = 0"
    "                     group by a.ID_ORDEM_COMPRA_GADO),"
    "     fretes as (select r.ID_ORDEM_COMPRA_GADO id,"
    "                       sum(case ec.OPERACAO when 'C' then cc.VALOR else -cc.VALOR end) * 1.0 v"
    "                  from ordens x join korva_pec__recebimento_gado r on r.ID_ORDEM_COMPRA_GADO "
    "= x.id"
    "                  join korva_ven__conta_corrente_entidade cc on cc.DOCUMENTO = "
    "cast(r.ID_RECEBIMENTO_GADO as text)"
    "                  join korva_fin__especie_comissao ec on ec.ID_ESPECIE_COMISSAO = "
    "cc.ID_ESPECIE_COMISSAO"
    "                 where cc.ID_TIPO_ENTIDADE = 7 and cc.TIPO = 'FG' and "
    "cc.SEQUENCIAL_NOTA_SAIDA is null"
    "                 group by r.ID_ORDEM_COMPRA_GADO)"
    " select t.*,"
    "        case when t.peso_vivo > 0 and t.peso_carcaca > 0"
    "             then round(t.peso_carcaca * 1.0 / t.peso_vivo * 100, 2) else 0 end rendimento,"
    "        t.valor_bruto - t.valor_funrural - t.valor_fundesa valor_liquido,"
    "        t.valor_bruto + t.valor_comissao + t.valor_frete custo_total,"
    "        round((t.valor_bruto + t.valor_comissao + t.valor_frete) * 1.0 / t.peso_carcaca, 2) "
    "custo_kg"
    "   from (select l.DATA data_abate, o.ID_ORDEM_COMPRA_GADO id_ordem_compra_gado,"
    "                e.ID_ESPECIE_GADO id_especie_gado_nota, e.DESCRICAO descricao_especie, "
    "l.SEQUENCIA lote,"
    "                ep.CODIGO_ENTIDADE codigo_fornecedor, ep.NOME nome_fornecedor,"
    "                ea.CODIGO_ENTIDADE codigo_assessor, ea.NOME nome_assessor,"
    "                sum(lp.QUANTIDADE) quantidade_cabeca,"
    "                case e.SEXO when 'F' then l.PESO_VIVO_FEMEA when 'M' then l.PESO_VIVO_MACHO"
    "                     else coalesce(l.PESO_VIVO_FEMEA, 0) + coalesce(l.PESO_VIVO_MACHO, 0) end "
    "peso_vivo,"
    "                sum(lp.PESO_LIQUIDO) peso_carcaca,"
    "                sum(lp.VALOR_UNITARIO * case when po.UNIDADE_COMPRA = 'KG' then "
    "lp.PESO_LIQUIDO"
    "                                             else lp.PESO_LIQUIDO / 15.0 end) valor_bruto,"
    "                round(sum(lp.VALOR_UNITARIO * case when po.UNIDADE_COMPRA = 'KG' then "
    "lp.PESO_LIQUIDO"
    "                                                   else lp.PESO_LIQUIDO / 15.0 end)"
    "                      * case when o.FUNRURAL_LIVRE = 1 then 0 else p.ALIQUOTA_FUNRURAL end / "
    "100, 2) valor_funrural,"
    "                ifnull(sum(lp.QUANTIDADE) * case when e.SEXO is not null then "
    "p.VALOR_FUNDESA_CABECA end, 0) valor_fundesa,"
    "                ifnull(sum(lp.QUANTIDADE) *"
    "                       case when tc.METODO_CALCULO in ('V', 'K') then"
    "                              case when o.PESO_MORTO = 1"
    "                                   then case e.SEXO when 'F' then tc.VALOR_CABECA_FEMEA_MORTO "
    "else tc.VALOR_CABECA_MACHO_MORTO end"
    "                                   else case e.SEXO when 'F' then tc.VALOR_CABECA_FEMEA_VIVO "
    "else tc.VALOR_CABECA_MACHO_VIVO end end"
    "                            when tc.METODO_CALCULO in ('P', 'F') then ass.v / nullif(cab.n, "
    "0) end, 0) valor_comissao,"
    "                ifnull(sum(lp.QUANTIDADE) * (fr.v / nullif(cab.n, 0)), 0) valor_frete"
    "           from korva_pec__lote_abate l"
    "           join korva_pec__lote_abate_preco lp on lp.ID_LOTE_ABATE = l.ID_LOTE_ABATE"
    "           join korva_pec__classificacao_pesagem clp on lp.ID_CLASSIFICACAO_PESAGEM = "
    "clp.ID_CLASSIFICACAO_PESAGEM"
    "           join korva_pec__tipificacao_gado tg on lp.ID_TIPIFICACAO_GADO = "
    "tg.ID_TIPIFICACAO_GADO"
    "           join korva_pec__especie_gado e on clp.ID_ESPECIE_GADO = e.ID_ESPECIE_GADO"
    "           join korva_pec__ordem_compra_gado o on l.ID_ORDEM_COMPRA_GADO = "
    "o.ID_ORDEM_COMPRA_GADO"
    "           join korva_ven__entidade ep on o.ID_ENTIDADE_PROPRIETARIO = ep.ID_ENTIDADE"
    "           left join korva_ven__entidade ea on o.ID_ENTIDADE_ACESSOR = ea.ID_ENTIDADE"
    "           join korva_fis__empresa emp on o.CODIGO_EMPRESA = emp.CODIGO_EMPRESA"
    "           join korva_pec__parametros p on emp.CODIGO_EMPRESA = p.CODIGO_EMPRESA"
    "           join korva_pec__parametro_ordem_compra_gado po on emp.CODIGO_EMPRESA = "
    "po.CODIGO_EMPRESA"
    "           left join korva_pec__assessor_pecuario ap on ap.ID_ENTIDADE = o.ID_ENTIDADE_ACESSOR"
    "           left join korva_pec__tipo_comissao tc on tc.ID_TIPO_COMISSAO = ap.ID_TIPO_COMISSAO"
    "           left join cabecas cab on cab.id = o.ID_ORDEM_COMPRA_GADO"
    "           left join assessoria ass on ass.id = o.ID_ORDEM_COMPRA_GADO"
    "           left join fretes fr on fr.id = o.ID_ORDEM_COMPRA_GADO"
    "          where l.DATA between ?2 and ?3"
    "            and o.ID_LINHA_PRODUCAO = ?1"
    "            and o.TIPO_ABATE = 'P'"
    "            and lp.PESO > 0"
    "            and lp.TIPO_PESO = case o.PESO_MORTO when 1 then 'M' else 'V' end"
    "            and l.DATA_LIBERACAO_FAT is not null"
    "          group by l.DATA, o.ID_ORDEM_COMPRA_GADO, lp.ID_ESPECIE_GADO_NOTA, e.DESCRICAO, "
    "l.ID_LOTE_ABATE,"
    "                   l.SEQUENCIA, ep.CODIGO_ENTIDADE, ep.NOME, ea.CODIGO_ENTIDADE, ea.NOME, "
    "e.ID_ESPECIE_GADO, e.SEXO) t"
    "  order by data_abate, id_especie_gado_nota, lote";

// Version 3 of the purchase statement: line ?1, slaughter dates between ?2 and ?3 (canonical date
// text), the session's user ?4; every supplier, municipality, state and species, ICMS deducted,
// averages by carcass weight. Each figure shared by the lines of a settlement, order or lot is
// grouped once and joined; the settlement's and the report's sums are grouped passes over the
// lines. Oracle's rounding of a decimal half away from zero is the connection's ora_round (SQLite's
// own round() rounds the binary value); everything else is plain SQLite. Divisions are made real,
// as Oracle's numbers divide.
inline constexpr const char* kNativeV3 = R"(
with
 acertos as (
   select a.ID_ACERTO id from korva_pec__acerto a
     join korva_pec__ordem_compra_gado oc on oc.ID_ORDEM_COMPRA_GADO = a.ID_ORDEM_COMPRA_GADO
    where a.CANCELADO = 0 and oc.ID_LINHA_PRODUCAO = ?1
      and a.ID_ACERTO in (select al.ID_ACERTO from korva_pec__acerto_lote al
                            join korva_pec__lote_abate la on la.ID_LOTE_ABATE = al.ID_LOTE_ABATE
                           where la.DATA between ?2 and ?3)),
 ordens as (
   select distinct a.ID_ORDEM_COMPRA_GADO id from korva_pec__acerto a
    where a.ID_ACERTO in (select id from acertos)),
 prazos as (
   select fpo.ID_ORDEM_COMPRA_GADO id, max(ifnull(fp.DIAS, 0)) prazo
     from korva_pec__forma_pagamento_ordem_compra fpo
     join korva_mat__forma_pagamento fp on fp.ID_FORMA_PAGAMENTO = fpo.ID_FORMA_PAGAMENTO
    where fpo.ID_ORDEM_COMPRA_GADO in (select id from ordens)
    group by fpo.ID_ORDEM_COMPRA_GADO),
 fretes as (
   select r.ID_ORDEM_COMPRA_GADO id,
          sum(case ec.OPERACAO when 'C' then cc.VALOR when 'D' then -cc.VALOR else 0 end) valor
     from korva_pec__recebimento_gado r
     join korva_ven__conta_corrente_entidade cc on cc.DOCUMENTO = cast(r.ID_RECEBIMENTO_GADO as text)
     join korva_fin__especie_comissao ec on ec.ID_ESPECIE_COMISSAO = cc.ID_ESPECIE_COMISSAO
    where r.ID_ORDEM_COMPRA_GADO in (select id from ordens) and cc.ID_TIPO_ENTIDADE = 7 and cc.TIPO = 'FG' and cc.SEQUENCIAL_NOTA_SAIDA is null
    group by r.ID_ORDEM_COMPRA_GADO),
 cabecas as (
   select l.ID_ORDEM_COMPRA_GADO id, sum(lp.QUANTIDADE) n
     from korva_pec__lote_abate l
     join korva_pec__ordem_compra_gado oc on oc.ID_ORDEM_COMPRA_GADO = l.ID_ORDEM_COMPRA_GADO
     join korva_pec__lote_abate_preco lp on lp.ID_LOTE_ABATE = l.ID_LOTE_ABATE
    where l.ID_ORDEM_COMPRA_GADO in (select id from ordens) and lp.TIPO_PESO = case oc.PESO_MORTO when 1 then 'M' else 'V' end
    group by l.ID_ORDEM_COMPRA_GADO),
 comissoes as (
   select cc.ID_ACERTO id,
          sum(case when ec.OPERACAO = 'C' then cc.VALOR
                   when ifnull(cc.ORIGEM, '-') = 'E' then 0 else -cc.VALOR end) valor
     from korva_ven__conta_corrente_entidade cc
     join korva_fin__especie_comissao ec on ec.ID_ESPECIE_COMISSAO = cc.ID_ESPECIE_COMISSAO
    where cc.ID_ACERTO in (select id from acertos) and cc.ID_TIPO_ENTIDADE = 10
    group by cc.ID_ACERTO),
 notas as (
   select x.ID_ACERTO id, min(x.ID_ACERTO_NOTA_FISCAL) nota
     from korva_pec__acerto_nota_fiscal x
    where x.ID_ACERTO in (select id from acertos) and x.SEQUENCIAL_NOTA_ENTRADA is not null
    group by x.ID_ACERTO),
 kms as (
   select r.ID_ORDEM_COMPRA_GADO id, r.ID_PROPRIEDADE_RURAL propriedade,
          ifnull(r.KM_NEGOCIADO, 0) + ifnull(r.KM_NEGOCIADO_TERRA, 0) km
     from (select min(r1.ID_RECEBIMENTO_GADO) id from korva_pec__recebimento_gado r1
            where r1.ID_ORDEM_COMPRA_GADO in (select id from ordens)
            group by r1.ID_ORDEM_COMPRA_GADO, r1.ID_PROPRIEDADE_RURAL) primeiro
     join korva_pec__recebimento_gado r on r.ID_RECEBIMENTO_GADO = primeiro.id),
 dados as (
   select a.ID_ACERTO id_acerto, oc.ID_ORDEM_COMPRA_GADO id_ordem, f.RAZAO_SOCIAL pecuarista,
          cid.DESCRICAO cidade, est.UF uf, oc.CODIGO_EMPRESA codigo_empresa,
          em.RAZAO_SOCIAL razao_social, pz.prazo, par.UNIDADE_COMPRA unidade_compra,
          case when ifnull(par.UNIDADE_COMPRA, 'A') = 'A' then 15.0 else 1.0 end u,
          oc.PESO_MORTO peso_morto, a.ALIQUOTA_FUNRURAL aliquota_funrural,
          case when oc.FUNRURAL_LIVRE = 0 then a.ALIQUOTA_FUNRURAL / 100.0 else 0 end funrural,
          km.km km_negociado,
          ifnull(fr.valor / cast(max(cab.n, 1) as real), 0) frete_cabeca,
          substr(ass.NOME, 1, 20) assessor, anf.ALIQUOTA_ICMS aliquota_icms,
          tc.METODO_CALCULO metodo_calculo, ifnull(cm.valor, 0) total_comissao,
          case when oc.PESO_MORTO = 1 and tc.VALOR_CABECA_FEMEA_MORTO <> tc.VALOR_CABECA_MACHO_MORTO then 1
               when oc.PESO_MORTO <> 1 and tc.VALOR_CABECA_FEMEA_VIVO <> tc.VALOR_CABECA_MACHO_VIVO then 1
               else 0 end valor_dif_por_sexo
     from korva_pec__acerto a
     join korva_pec__ordem_compra_gado oc on oc.ID_ORDEM_COMPRA_GADO = a.ID_ORDEM_COMPRA_GADO
     join korva_pec__propriedade_rural p on p.ID_PROPRIEDADE_RURAL = a.ID_PROPRIEDADE_RURAL
     join korva_fin__cep cep on cep.CEP = p.CEP
     join korva_fin__cidade cid on cid.CODIGO = cep.CODIGO_CIDADE
     join korva_mat__estado est on est.UF = cid.UF
     join notas nf on nf.id = a.ID_ACERTO
     join korva_pec__acerto_nota_fiscal anf on anf.ID_ACERTO_NOTA_FISCAL = nf.nota
     join korva_mat__nota_entrada ne on ne.SEQUENCIAL_NOTA_ENTRADA = anf.SEQUENCIAL_NOTA_ENTRADA
      and ne.TIPO is null
     join korva_mat__fornecedor f on f.CODIGO_FORNECEDOR = ne.CODIGO_FORNECEDOR
     join korva_fis__empresa em on em.CODIGO_EMPRESA = oc.CODIGO_EMPRESA
     left join korva_pec__assessor_pecuario ap on ap.ID_ENTIDADE = oc.ID_ENTIDADE_ACESSOR
     left join korva_ven__entidade ass on ass.ID_ENTIDADE = ap.ID_ENTIDADE
     left join korva_pec__tipo_comissao tc on tc.ID_TIPO_COMISSAO = ap.ID_TIPO_COMISSAO
     left join korva_pec__parametro_ordem_compra_gado par on par.CODIGO_EMPRESA = oc.CODIGO_EMPRESA
     left join prazos pz on pz.id = oc.ID_ORDEM_COMPRA_GADO
     left join fretes fr on fr.id = oc.ID_ORDEM_COMPRA_GADO
     left join cabecas cab on cab.id = oc.ID_ORDEM_COMPRA_GADO
     left join comissoes cm on cm.id = a.ID_ACERTO
     left join kms km on km.id = oc.ID_ORDEM_COMPRA_GADO and km.propriedade = a.ID_PROPRIEDADE_RURAL
    where a.ID_ACERTO in (select id from acertos)),
 pesos as (
   select m.ID_LOTE_ABATE lote, mc.ID_ESPECIE_GADO especie,
          ifnull(sum(case when m.TIPO_PESO = 'M' then m.PESO_LIQUIDO end), 0) morto,
          ifnull(sum(case when m.TIPO_PESO = 'V' then m.PESO_LIQUIDO end), 0) vivo,
          sum(m.TIPO_PESO = 'V') linhas
     from korva_pec__lote_abate_preco m
     join korva_pec__classificacao_pesagem mc on mc.ID_CLASSIFICACAO_PESAGEM = m.ID_CLASSIFICACAO_PESAGEM
    where m.ID_LOTE_ABATE in (select al.ID_LOTE_ABATE from dados d
                                join korva_pec__acerto_lote al on al.ID_ACERTO = d.id_acerto)
    group by m.ID_LOTE_ABATE, mc.ID_ESPECIE_GADO),
 linhas as (
   select b.*,
          ora_round(b.valor_compra_bruto * b.aliquota_icms / 100.0, 2) valor_icms,
          b.valor_compra_bruto - ora_round(b.valor_compra_bruto * b.aliquota_icms / 100.0, 2) valor_compra,
          b.valor_compra_bruto_morto - ora_round(b.valor_compra_bruto_morto * b.aliquota_icms / 100.0, 2)
            valor_compra_morto
     from (select d.*, la.DATA data_abate, lap.ID_LOTE_ABATE_PRECO id_lap, lap.TIPO_PESO tipo_peso,
                  case eg.SEXO when 'F' then 'FÊMEA' when 'M' then 'MACHO' end sexo,
                  case when la.RASTREADO = 0 then 'N' else 'S' end rastreado,
                  case when c.SIGLA = 'N' then cp.DESCRICAO
                       else eg.DESCRICAO || ' (' || ifnull(trim(c.DESCRICAO), '') || ')' end classificacao,
                  lap.QUANTIDADE quantidade, lap.PESO_LIQUIDO peso, lap.VALOR_UNITARIO valor_unitario,
                  pl.morto total_peso_morto,
                  case when lap.QUANTIDADE = 0 then 0
                       else lap.PESO_LIQUIDO / cast(lap.QUANTIDADE as real) / d.u end arroba_cabeca,
                  ora_round(case when lap.PESO_LIQUIDO = 0 then 0
                                 when d.peso_morto = 1 then lap.PESO_LIQUIDO / d.u * lap.VALOR_UNITARIO * (1 - d.funrural)
                                 else lap.PESO_LIQUIDO / d.u * lap.VALOR_UNITARIO end, 2) valor_compra_bruto,
                  ora_round(d.frete_cabeca * lap.QUANTIDADE, 2) valor_frete,
                  case when pl.morto = 0 then 0
                       else (pl.morto / d.u * lap.VALOR_UNITARIO) * (1 - d.funrural) end valor_compra_bruto_morto,
                  case when lap.TIPO_PESO <> 'V' then lap.PESO_LIQUIDO
                       when pl.vivo = 0 then pl.morto / cast(pl.linhas as real)
                       else pl.morto * (lap.PESO_LIQUIDO / cast(pl.vivo as real)) end peso_carcaca,
                  la.DATA between ?2 and ?3 selecionada
             from dados d
             join korva_pec__acerto_lote al on al.ID_ACERTO = d.id_acerto
             join korva_pec__lote_abate la on la.ID_LOTE_ABATE = al.ID_LOTE_ABATE
             join korva_pec__lote_abate_preco lap on lap.ID_LOTE_ABATE = la.ID_LOTE_ABATE
             join korva_pec__classificacao_pesagem cp on cp.ID_CLASSIFICACAO_PESAGEM = lap.ID_CLASSIFICACAO_PESAGEM
             join korva_pec__especie_gado eg on eg.ID_ESPECIE_GADO = cp.ID_ESPECIE_GADO
             left join korva_pec__tipificacao_gado c on c.ID_TIPIFICACAO_GADO = lap.ID_TIPIFICACAO_GADO
             left join pesos pl on pl.lote = la.ID_LOTE_ABATE and pl.especie = cp.ID_ESPECIE_GADO
            where lap.TIPO_PESO = case d.peso_morto when 1 then 'M' else 'V' end) b),
 somas_acerto as (
   select id_acerto, sum(valor_compra) valor, sum(quantidade) cabecas from linhas group by id_acerto),
 pagos as (
   select l.id_acerto, max(s.valor) valor, max(s.cabecas) cabecas,
          sum(case when l.valor_compra = 0 then 0
                   else ora_round(l.total_comissao * l.valor_compra / s.valor, 2) end) pago
     from linhas l join somas_acerto s on s.id_acerto = l.id_acerto
    group by l.id_acerto),
 custos as (
   select e.*, ifnull(e.comissao_metodo, 0) comissao,
          e.valor_compra + e.valor_frete + ifnull(e.comissao_metodo, 0) total,
          e.peso w, case when e.peso_morto = 0 then e.peso_carcaca else e.peso end g
     from (select d.*,
                  case when d.metodo_calculo in ('P', 'F') then d.comissao_valor_pago
                       when d.metodo_calculo = 'V' and d.valor_dif_por_sexo = 0 then d.comissao_cabeca
                       when d.metodo_calculo = 'V' and d.valor_dif_por_sexo = 1 then
                            case when d.pago = 0 then 0
                                 else ora_round(d.total_comissao * d.comissao_valor_pago / d.pago, 2) end
                  end comissao_metodo
             from (select l.*, p.pago,
                          case when l.valor_compra = 0 then 0
                               else ora_round(l.total_comissao * l.valor_compra / p.valor, 2) end comissao_valor_pago,
                          case when p.cabecas = 0 then 0
                               else ora_round(l.total_comissao / cast(p.cabecas as real) * l.quantidade, 2) end comissao_cabeca
                     from linhas l join pagos p on p.id_acerto = l.id_acerto
                    where l.selecionada) d) e),
 geral as (select sum(total) total, sum(w) w from custos),
 sexos as (select sexo, sum(total) total, sum(w) w from custos group by sexo),
 classes as (select sexo, classificacao, sum(total) total, sum(w) w from custos group by sexo, classificacao)
select ?4, t.sexo, t.id_ordem, t.id_acerto, t.data_abate, t.pecuarista, t.cidade, t.codigo_empresa,
       t.razao_social, t.uf, t.rastreado, t.prazo, t.classificacao, t.quantidade, t.peso,
       t.total_peso_morto, t.arroba_cabeca, t.valor_unitario, t.valor_compra, t.km_negociado,
       t.valor_frete, t.assessor, t.comissao_valor_pago, t.comissao_cabeca, t.total_comissao,
       t.valor_dif_por_sexo, t.metodo_calculo, t.valor_compra_bruto, t.valor_icms,
       t.valor_compra_morto, t.id_lap, t.unidade_compra,
       case when t.tipo_peso = 'V' then t.peso else 0 end,
       t.peso_carcaca,
       case when t.tipo_peso = 'V' then t.peso_carcaca else 0 end,
       case when t.quantidade = 0 or t.arroba_cabeca * t.quantidade = 0 then 0
            else t.valor_compra_bruto / (t.arroba_cabeca * t.quantidade) end,
       t.comissao, t.total,
       case when t.quantidade = 0 then 0 else ora_round(t.total / cast(t.quantidade as real), 2) end,
       case when t.g = 0 or t.w = 0 then 0 else ora_round(t.total / (t.w / t.u), 2) end,
       case when t.total_peso_morto = 0 then 0 else ora_round(t.total / (t.total_peso_morto / t.u), 2) end,
       case when t.g = 0 or t.w = 0 then 0 else ora_round(t.total / cast(t.w as real), 2) end,
       t.w, 'E', ?2, ?3, 'Todos', 'Todas', 'Todas',
       case when sg.w = 0 then 0 else ora_round(sg.total / cast(sg.w as real), 2) end,
       case when ss.w = 0 then 0 else ora_round(ss.total / cast(ss.w as real), 2) end,
       case when sc.w = 0 then 0 else ora_round(sc.total / cast(sc.w as real), 2) end,
       case when sg.w = 0 then 0 else ora_round(sg.total / (sg.w / t.u), 2) end,
       case when ss.w = 0 then 0 else ora_round(ss.total / (ss.w / t.u), 2) end,
       case when sc.w = 0 then 0 else ora_round(sc.total / (sc.w / t.u), 2) end,
       case when t.tipo_peso = 'V' and t.peso <> 0 then (t.peso_carcaca / t.peso) * 100 else 0 end
  from custos t
  cross join geral sg
  join sexos ss on ss.sexo is t.sexo
  join classes sc on sc.sexo is t.sexo and sc.classificacao is t.classificacao
 order by t.sexo is null, t.sexo, t.classificacao nulls last, t.data_abate nulls last,
          t.pecuarista nulls last, t.id_ordem nulls last, t.id_lap nulls last)";

}  // namespace bench
