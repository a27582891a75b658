#include "LineStatement.h"

#include <cmath>

#include "platform/db/Query.h"

namespace reports {

LineStatement::LineStatement(const LineStatementShape& shape, const QString& layoutFile)
    : StatementReport(layoutFile, lineStatementSql(shape)), shape_(shape) {
    events()["ppHeaderBand1BeforePrint"] =
        [this, species = component("ppLabel35"), state = component("ppLabel38"),
         period = component("ppLabel34"), line = component("ppLabel31"),
         companyLabel = component("ppLabel41"), userLabel = component("ppLabelNomeUsuario"),
         averages = component("ppChkImprimirMediaPorKG"),
         icms = component("mChkBxDeduzirICMS")](report::BandContext& c) {
            const LineStatementHeader h = header();
            c.setText(species, h.species);
            c.setText(state, h.state);
            c.setText(period, h.period);
            c.setText(line, h.line);
            const QVariant company = c.field(QStringLiteral("CODIGO_EMPRESA"));
            c.setText(companyLabel, company.isNull()
                                        ? h.company
                                        : company.toString() + " - " +
                                              c.field(QStringLiteral("RAZAO_SOCIAL")).toString());
            // The footer names the query's user; it is taken here, where the page has a row,
            // and kept for the last page's footer, printed after the rows.
            const QVariant user = c.field(QStringLiteral("TRIM(USER)"));
            c.setText(userLabel, user.isNull() ? h.user : user.toString());
            c.setChecked(averages, h.liveWeightAverages);
            c.setChecked(icms, h.deductIcms);
        };
}

void LineStatement::open(const LineStatementFilter& filter) {
    openRows([this, &filter](db::Query& query) { bind(query, filter); });
}

void LineStatement::bind(db::Query& query, const LineStatementFilter& f,
                         const LineStatementShape& shape) {
    query.setParamDate(QStringLiteral("DATA_INICIAL"), f.from);
    query.setParamDate(QStringLiteral("DATA_FINAL"), f.to);
    query.setParamFloat(QStringLiteral("ID_LINHA_PRODUCAO"), f.line);
    query.setParamFloat(QStringLiteral("PECUARISTA"), f.supplier);
    query.setParamFloat(QStringLiteral("CIDADE"), f.municipality);
    query.setParamFloat(QStringLiteral("ESPECIE"), f.species);
    if (shape.currency) query.setParamFloat(QStringLiteral("MOEDA"), f.currency);
    query.setParamFloat(QStringLiteral("deduzir_icms"), f.deductIcms ? 1 : 0);
    query.setParamFloat(QStringLiteral("IMPRIME_MEDIA_PESO_MORTO"), f.liveWeightAverages ? 1 : 0);
    query.setParamString(QStringLiteral("P_UF"), f.state);
}

QString LineStatement::stateParameter(const QString& chosen) {
    return chosen == QLatin1String(kAllStates) ? QStringLiteral("E") : chosen;
}

double LineStatement::currency(double x) {
    return std::round(x * 10000.0) / 10000.0;
}

LineStatement::CostNames LineStatement::costNames(const QString& suffix) const {
    return {component("ppDBCalcQtde" + suffix), component("ppDBCalcCustoTotal" + suffix)};
}

double LineStatement::costPerHead(const report::BandContext& c, const CostNames& names) {
    const double heads = c.calc(names.heads);
    const double cost = c.calc(names.cost);
    return heads != 0 ? currency(cost / heads) : 0.0;
}

}  // namespace reports
