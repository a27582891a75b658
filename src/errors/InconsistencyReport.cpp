#include "InconsistencyReport.h"

#include <QFile>

#include "report/LayoutLoader.h"

// Resources of a static library are registered by hand, outside any namespace.
static void initErrorResources() {
    Q_INIT_RESOURCE(errors);
}

namespace errors {

namespace {

report::ReportModel loadInconsistencyLayout() {
    initErrorResources();
    QFile file(QStringLiteral(":/errors/layouts/inconsistencia_contabil.json"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("report layout of the accounting inconsistencies is missing");
    return report::loadLayout(file.readAll());
}

}  // namespace

QStringList InconsistencyReport::statement() {
    return {
        "select i.*,",
        "       substr(i.descricao_erro, 1, 250) descricao",
        "  from korva_fis.inconsistencia_contabilizacao i",
        "order by i.data,",
        "         i.especie",
        " ",
    };
}

InconsistencyReport::InconsistencyReport()
    : report_(std::make_unique<report::Report>(loadInconsistencyLayout(), report::ReportEvents{})) {
    report_->events()["RelatorioBeforePrint"] = [this](report::BandContext& c) {
        const InconsistencyCaptions captions = captions_ ? captions_() : InconsistencyCaptions{};
        c.setText(QStringLiteral("pplbEmpresa"), captions.empresa);
        c.setText(QStringLiteral("pplbPeriodo"), captions.periodo);
    };
}

}  // namespace errors
