// The export operations of the report window base: spreadsheet file, spreadsheet application,
// PDF file and the export dialog.
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <cmath>
#include <optional>

#include "Print_Form5.h"

#include "RelatorioExportar.h"
#include "SpreadsheetApplication.h"
#include "platform/app/ModuleApplication.h"
#include "platform/app/ModuleFormats.h"
#include "platform/app/Ui.h"
#include "platform/dataexport/QueryCsv.h"
#include "platform/dataexport/QueryXlsx.h"
#include "platform/db/Query.h"
#include "platform/io/AtomicFile.h"
#include "report/Report.h"
#include "reportviewer/ReportPrinting.h"

Q_LOGGING_CATEGORY(lcExport, "demonstrativo.export")

namespace reportframe {

namespace {

const QString kOverwriteQuestion =
    QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
const QString kExported = QStringLiteral("Relatório exportado com sucesso");

// Asks before an existing file is replaced; true when the export may go on.
bool mayWrite(const QString& path, QWidget* parent) {
    return !QFileInfo::exists(path) ||
           ui::services().question(ui::Icon::Warning, QString(), kOverwriteQuestion, parent);
}

// A field's value as the module writes it: numbers with the module's decimal separator, dates in
// its short date format (with the time of day when there is one).
QString moduleText(const db::Field& field) {
    const auto& formats = app::ModuleFormats::instance();
    switch (field.dataType()) {
        case db::FieldType::Float:
            return formats.numberToText(field.asFloat());
        case db::FieldType::DateTime: {
            const QDateTime value = field.asDateTime();
            const QString date = formats.dateToText(value.date());
            return value.time() == QTime(0, 0)
                       ? date
                       : date + u' ' + value.time().toString(QStringLiteral("HH:mm:ss"));
        }
        default:
            return field.asString();
    }
}

// The text read as a number in the module's format: its decimal separator, no thousands separator.
std::optional<double> readNumber(QString text) {
    const auto& formats = app::ModuleFormats::instance();
    text = text.trimmed();
    const QChar decimal = formats.decimalSeparator();
    if (text.isEmpty() || text.contains(formats.thousandsSeparator()) ||
        (decimal != u'.' && text.contains(u'.')))
        return std::nullopt;
    text.replace(decimal, u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// What the automation export writes for a non-null field: a number when its text reads as one, a
// date when its text reads as a date alone, else the text.
SpreadsheetApplication::Cell automationCell(const db::Field& field, const QString& text) {
    if (const std::optional<double> number = readNumber(text)) {
        const bool numeric =
            field.dataType() == db::FieldType::Float || field.dataType() == db::FieldType::Integer;
        return numeric ? field.asFloat() : *number;
    }
    const QDate date =
        QDate::fromString(text.trimmed(), app::ModuleFormats::instance().shortDateFormat());
    if (date.isValid())
        return field.dataType() == db::FieldType::DateTime ? field.asDateTime().date() : date;
    return text;
}

}  // namespace

QWidget* TF_Print_Form5::boxParent() {
    return isVisible() ? this : nullptr;
}

void TF_Print_Form5::exportar_excel2(db::Query& Q_Registro, const QString& caminho) {
    try {
        {
            ui::BusyCursor busy;
            dataexport::writeQueryXlsx(Q_Registro, caminho);
        }
        if (ui::services().question(
                ui::Icon::Question, QStringLiteral(".:: Processo Concluído ::."),
                QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"),
                boxParent()))
            abrir_planilha(caminho);
    } catch (const std::exception& e) {
        qCWarning(lcExport) << "xlsx export to" << caminho << "failed:" << e.what();
        ui::services().message(
            ui::Icon::Information, QString(),
            QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o "
                           "programa: Office ou OpenOffice."),
            boxParent());
    }
}

void TF_Print_Form5::abrir_planilha(const QString& path) {
    ui::UiServices& desktop = ui::services();
    if (desktop.openWithDesktop(path)) return;
    if (desktop.startProgram(QStringLiteral("soffice"), {path})) return;
    desktop.message(ui::Icon::Warning, QStringLiteral(".:: Advertência ::."),
                    QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
                                   "Verifique se algum destes softwares estão instalado!"),
                    boxParent());
}

void TF_Print_Form5::exportar_excel(db::Query& Q_Registro, const QString& caminho,
                                    int NumeroTotalColunas) {
    if (!mayWrite(caminho, boxParent())) return;
    const std::unique_ptr<SpreadsheetApplication> excel =
        spreadsheetFactory_ ? spreadsheetFactory_() : makeInProcessSpreadsheet();
    excel->newWorkbook();
    const int fields = Q_Registro.fieldCount();
    const int columns =
        NumeroTotalColunas > 0 && NumeroTotalColunas < fields ? NumeroTotalColunas : fields;
    Q_Registro.first();
    {
        ui::BusyCursor busy;
        for (; !Q_Registro.eof(); Q_Registro.next()) {
            const int row = Q_Registro.recNo() + 2;
            for (int column = 1; column <= columns; ++column) {
                const db::Field field = Q_Registro.field(column - 1);
                if (Q_Registro.recNo() == 0) {  // the header goes with the first row
                    const QString label = field.displayLabel();
                    if (excel->columnWidth(column) < label.size())
                        excel->setColumnWidth(column, double(label.size()) + 3);
                    excel->setCell(1, column, label);
                }
                if (field.isNull()) {
                    excel->setCell(row, column, QString());
                    continue;
                }
                const QString text = moduleText(field);
                if (excel->columnWidth(column) < text.size())
                    excel->setColumnWidth(column, double(text.size()) + 10);
                excel->setCell(row, column, automationCell(field, text));
            }
        }
    }
    excel->saveAs(caminho);
    excel->quit();
    ui::services().message(ui::Icon::Information, QString(), kExported, boxParent());
}

void TF_Print_Form5::exportar_csv(const db::Query& Q_Registro, const QString& caminho) {
    if (!mayWrite(caminho, boxParent())) return;
    {
        ui::BusyCursor busy;
        io::AtomicFile file(caminho);
        dataexport::writeQueryCsv(Q_Registro, file);
        file.commit();
    }
    ui::services().message(ui::Icon::Information, QString(), kExported, boxParent());
}

void TF_Print_Form5::exportar_pdf(report::Report& ppRelatorio, const QString& caminho) {
    if (!mayWrite(caminho, boxParent())) return;
    ppRelatorio.setDevice(report::Device::PdfFile);
    ppRelatorio.setFileName(caminho);
    {
        ui::BusyCursor busy;
        report::print(ppRelatorio);
    }
    ui::services().message(ui::Icon::Information, QString(), kExported, boxParent());
}

void TF_Print_Form5::exportar_relatorio(db::Query* Q_Registro, report::Report* ppRelatorio,
                                        int NumeroTotalColunas) {
    app::ModuleApplication* application = app::ModuleApplication::instance();
    if (!application)
        throw std::logic_error("the export dialog needs the module's application object");
    QPointer<TF_RelatorioExportar> dialog = application->createWindow<TF_RelatorioExportar>();
    struct Release {
        QPointer<TF_RelatorioExportar>& window;
        ~Release() { app::ModuleApplication::release(window); }
    } release{dialog};
    dialog->Q_Registro = Q_Registro;
    dialog->ppRelatorio = ppRelatorio;
    dialog->NumeroTotalColunas = NumeroTotalColunas;
    application->showModal(dialog);
}

}  // namespace reportframe
