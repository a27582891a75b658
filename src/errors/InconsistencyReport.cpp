/*
 * Builds the inconsistency report from a layout stored in the library's resources, with the
 * module's display formats. Its before-print handler asks the caption source for the company and
 * period and writes them into the two header labels. The rows come from whatever pipeline the
 * owner attaches.
 */
#include "InconsistencyReport.h"

#include <QFile>

#include "platform/app/ModuleFormats.h"
#include "report/LayoutLoader.h"

// Resources of a static library are registered by hand, outside any namespace.
static void initErrorResources() {
    Q_INIT_RESOURCE(errors);
}

namespace errors {

namespace {

report::ReportModel loadInconsistencyLayout() {
    // The resources must be registered before the layout file is read from them.
    initErrorResources();
    return report::loadLayoutFile(QStringLiteral(":/errors/layouts/inconsistencia_contabil.json"));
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
    report_->setFormats(app::ModuleFormats::instance().formats());
    // The handler is registered under the layout's event name, so it runs only if the layout
    // refers to that name.
    report_->events()["RelatorioBeforePrint"] = [this](report::BandContext& c) {
        // With no caption source set, both header labels are left empty.
        const InconsistencyCaptions captions = captions_ ? captions_() : InconsistencyCaptions{};
        c.setText(QStringLiteral("pplbEmpresa"), captions.empresa);
        c.setText(QStringLiteral("pplbPeriodo"), captions.periodo);
    };
}

}  // namespace errors
