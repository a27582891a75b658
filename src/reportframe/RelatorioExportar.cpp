#include "RelatorioExportar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "Print_Form5.h"
#include "platform/app/ModuleApplication.h"
#include "platform/app/Ui.h"

namespace reportframe {

namespace {

// A caption that ends 5 pixels before its field at x = `fieldLeft`, whatever the font's width.
QLabel* captionBefore(const QString& name, const QString& text, int fieldLeft, int y,
                      QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->adjustSize();
    label->move(std::max(0, fieldLeft - 5 - label->width()), y);
    return label;
}

}  // namespace

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent) : TF_Consult_Form5(parent) {
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    resize(489, 168);
    B_Localiza()->setText(QStringLiteral("&Salvar"));
    B_Localiza()->setToolTip(QStringLiteral("Salvar"));
    b_detalhe()->hide();
    b_imprime()->hide();

    captionBefore(QStringLiteral("Label1"), QStringLiteral("Formato"), 75, 78, this);
    formato_ = new QComboBox(this);
    formato_->setObjectName(QStringLiteral("cxComboFormaExportar"));
    formato_->addItems({QStringLiteral("Excel"), QStringLiteral("PDF"), QStringLiteral("CSV")});
    formato_->setGeometry(75, 74, 219, 21);
    captionBefore(QStringLiteral("Label11"), QStringLiteral("Caminho"), 75, 108, this);
    caminho_ = new QLineEdit(this);
    caminho_->setObjectName(QStringLiteral("caminho"));
    caminho_->setGeometry(75, 104, 331, 21);
    bArquivo_ = new QToolButton(this);
    bArquivo_->setObjectName(QStringLiteral("b_arquivo"));
    bArquivo_->setAutoRaise(true);
    bArquivo_->setText(QStringLiteral("..."));
    bArquivo_->setGeometry(75 + 331 + 2, 104, 20, 22);
    setTabOrder(formato_, caminho_);
    connect(bArquivo_, &QToolButton::clicked, this,
            [this] { app::runHandler(bArquivo_, [this] { b_arquivoClick(bArquivo_); }); });
    FormCreate(this);
}

TF_RelatorioExportar::~TF_RelatorioExportar() {
    app::ModuleApplication::release(engine_);
}

void TF_RelatorioExportar::FormCreate(QObject* sender) {
    TF_Consult_Form5::FormCreate(sender);
    // The export engine: a report window base that is never shown.
    app::ModuleApplication* application = app::ModuleApplication::instance();
    engine_ = application ? application->createWindow<TF_Print_Form5>() : new TF_Print_Form5(this);
}

void TF_RelatorioExportar::FormShow(QObject* sender) {
    TF_Consult_Form5::FormShow(sender);
    formato_->setCurrentIndex(formato_->findText(QStringLiteral("Excel")));
}

void TF_RelatorioExportar::b_arquivoClick(QObject*) {
    const QString chosen =
        ui::services().saveFileName(caminho_->text(), QStringLiteral("xlsx"), this);
    if (!chosen.isEmpty()) caminho_->setText(chosen);
}

QString TF_RelatorioExportar::pdfPath(const QString& path) {
    return withSuffix(path, QStringLiteral(".pdf"));
}

QString TF_RelatorioExportar::withSuffix(const QString& path, const QString& suffix) {
    if (path.endsWith(suffix, Qt::CaseInsensitive)) return path;
    if (path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return path.chopped(5) + suffix;
    return path + suffix;
}

void TF_RelatorioExportar::B_LocalizaClick(QObject* sender) {
    TF_Consult_Form5::B_LocalizaClick(sender);
    const QString path = caminho_->text();
    // A path of blanks names no file the user could find again; it counts as no path.
    if (path.trimmed().isEmpty()) {
        ui::services().message(
            ui::Icon::Information, QString(),
            QStringLiteral(
                "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"),
            this);
        caminho_->setFocus();
        return;
    }
    if (formato_->currentText() == QStringLiteral("PDF")) {
        if (!ppRelatorio) throw std::logic_error("the export dialog has no report to export");
        engine_->exportar_pdf(*ppRelatorio, withSuffix(path, QStringLiteral(".pdf")));
    } else if (formato_->currentText() == QStringLiteral("CSV")) {
        if (!Q_Registro) throw std::logic_error("the export dialog has no query to export");
        engine_->exportar_csv(*Q_Registro, withSuffix(path, QStringLiteral(".csv")));
    } else {
        if (!Q_Registro) throw std::logic_error("the export dialog has no query to export");
        engine_->exportar_excel2(*Q_Registro, path);
    }
}

}  // namespace reportframe
