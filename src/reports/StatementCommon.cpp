#include "StatementCommon.h"

#include <QFile>

#include "platform/app/ModuleFormats.h"
#include "platform/db/Query.h"
#include "report/LayoutLoader.h"
#include "session/ServerLookups.h"

// Resources of a static library are registered by hand, outside any namespace.
static void initReportResources() {
    Q_INIT_RESOURCE(reports);
}

namespace reports {

namespace {

struct CodeLookup {
    const char* table;
    const char* result;
    const char* key;
    const char* all;
};

const CodeLookup& lookupOf(CodeField field) {
    static const CodeLookup supplier{"KORVA_VEN.ENTIDADE", "NOME", "CODIGO_ENTIDADE", "<Todos>"};
    static const CodeLookup species{"KORVA_PEC.ESPECIE_GADO", "DESCRICAO", "ID_ESPECIE_GADO",
                                    "<Todas>"};
    static const CodeLookup municipality{"korva_fin.cidade", "DESCRICAO", "codigo", "<Todas>"};
    static const CodeLookup currency{"KORVA_FIN.INDICE", "DESCRICAO", "CODIGO_INDICE", "<Todas>"};
    switch (field) {
        case CodeField::Supplier:
            return supplier;
        case CodeField::Species:
            return species;
        case CodeField::Currency:
            return currency;
        case CodeField::Municipality:
            break;
    }
    return municipality;
}

}  // namespace

report::ReportModel loadStatementLayout(const QString& file) {
    initReportResources();
    return report::loadLayoutFile(QStringLiteral(":/reports/layouts/") + file);
}

QStringList productionLineStatement() {
    return {
        "select l.id_linha_producao, l.codigo_empresa, e.razao_social, l.descricao,",
        "       decode(l.codigo_empresa, KORVA.PKG_KORVA.Get_Empresa, 1, 2) campo_ordem",
        "  from korva_pcp.linha_producao l",
        "  join korva_fis.empresa e on e.codigo_empresa = l.codigo_empresa",
        " where l.Ativa=1",
        "   and l.tipo_processo = 'M'",
        "   and KORVA.PERMISSAO_EMPRESA( e.codigo_empresa) = 1",
        " order by campo_ordem, l.descricao",
    };
}

OfferedLine offeredLine(double id) {
    db::Query lines;
    lines.setSql(productionLineStatement());
    lines.open();
    for (lines.first(); !lines.eof(); lines.next())
        if (lines.fieldByName(QStringLiteral("id_linha_producao")).asFloat() == id)
            return {lines.fieldByName(QStringLiteral("descricao")).asString(),
                    lines.fieldByName(QStringLiteral("codigo_empresa")).asFloat(),
                    lines.fieldByName(QStringLiteral("razao_social")).asString()};
    db::Query line;
    line.editSql() << "select l.descricao, l.ativa, l.tipo_processo,"
                   << "       KORVA.PERMISSAO_EMPRESA(l.codigo_empresa) permitida"
                   << "  from korva_pcp.linha_producao l"
                   << " where l.id_linha_producao = :linha";
    line.setParamFloat(QStringLiteral("linha"), id);
    line.open();
    const QString named = QString::number(qlonglong(id));
    if (line.isEmpty()) throw LineRefused(("unknown production line " + named).toStdString());
    const QString what = QStringLiteral("production line %1 (%2)")
                             .arg(named, line.fieldByName(QStringLiteral("descricao")).asString());
    QString why;
    if (line.fieldByName(QStringLiteral("ativa")).asFloat() != 1)
        why = what + QStringLiteral(" is inactive");
    else if (const QString type = line.fieldByName(QStringLiteral("tipo_processo")).asString();
             type != QStringLiteral("M"))
        why = what + QStringLiteral(" is not a slaughter line (process type %1)").arg(type);
    else if (line.fieldByName(QStringLiteral("permitida")).asFloat() != 1)
        why = what + QStringLiteral(" belongs to a company this user may not see");
    else
        why = what + QStringLiteral(" is not offered");
    throw LineRefused(why.toStdString());
}

QString periodText(const QString& from, const QString& to) {
    return from + QStringLiteral(" a ") + to;
}

QString periodText(const QDate& from, const QDate& to) {
    return periodText(from.toString(QStringLiteral("dd/MM/yyyy")),
                      to.toString(QStringLiteral("dd/MM/yyyy")));
}

QString codeName(CodeField field, double code) {
    const CodeLookup& l = lookupOf(field);
    if (code == 0) return QString::fromUtf8(l.all);
    return session::GetValorCampo(l.table, l.result, l.key, QString(), code).toString();
}

QString codeLine(CodeField field, double code) {
    return QString::number(qlonglong(code)) + QStringLiteral(" - ") + codeName(field, code);
}

QString searchStatement(CodeField field) {
    switch (field) {
        case CodeField::Supplier:
            return QString::fromUtf8(
                "select * from (select e.codigo_entidade \"Código\", e.nome \"Nome\" from "
                "korva_ven.entidade e "
                "where exists (select * from korva_pec.ordem_compra_gado g  where "
                "g.id_entidade_proprietario = e.id_entidade) "
                "union all select 0, '<Todos>' from dual) order by 2");
        case CodeField::Species:
            return QString::fromUtf8(
                "select * from (select ID_ESPECIE_GADO \"Código\", DESCRICAO \"Descrição\" from "
                "KORVA_PEC.ESPECIE_GADO "
                "union all select 0, '<Todas>' from dual) order by 2");
        case CodeField::Currency:
            return QString::fromUtf8(
                "select * from (select CODIGO_INDICE \"Código\", DESCRICAO \"Descrição\" from "
                "KORVA_FIN.INDICE "
                "union all select 0, '<Todas>' from dual) order by 2");
        case CodeField::Municipality:
            break;
    }
    // Not sorted: the municipalities come in the database's order.
    return QString::fromUtf8(
        "select codigo \"Código\", descricao \"Município\", uf \"UF\" from KORVA_FIN.CIDADE "
        "union all select 0, '<Todas>', '.' from dual");
}

double codeFromText(const QString& text) {
    QString t = text.trimmed();
    t.replace(app::ModuleFormats::instance().decimalSeparator(), u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        throw std::runtime_error(
            ("'" + text + "' is not a valid floating point value").toStdString());
    return v;
}

double installationCountry() {
    db::Query q;
    q.editSql() << "select codigo_pais_empresa from korva.config_korva";
    q.open();
    return q.isEmpty() ? 0.0 : q.fieldByName("CODIGO_PAIS_EMPRESA").asFloat();
}

void selectCompany(double company) {
    db::Query q;
    q.editSql() << "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;";
    q.setParamFloat("empresa", company);
    q.execSql();
}

}  // namespace reports
