#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "platform/app/TranslationTable.h"

class QToolButton;
class QPrinter;

namespace report {
class Report;
}
namespace db {
class Query;
}

namespace reportframe {

class SpreadsheetApplication;

}  // namespace reportframe
namespace controls {
class ToolbarStrip;
}
namespace reportframe {

// The base of every report parameter window: the toolbar (Visualiza, Imprime, hidden Exportar and
// Envia, Sair), Enter moving between fields, a guard that ignores a click on Visualiza or Imprime
// while an earlier one is still being handled, printer set-up, and the window's texts in the
// three interface languages. Descendants replace B_VisualizaClick / B_ImprimeClick and may bind
// Imprime to the Visualiza handler (bindImprimeToVisualiza), telling the buttons apart by sender.
class TF_Print_Form5 : public QWidget {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* parent = nullptr);
    ~TF_Print_Form5() override;

    QToolButton* B_Visualiza() const { return bVisualiza_; }
    QToolButton* B_Imprime() const { return bImprime_; }
    QToolButton* B_Exportar() const { return bExportar_; }
    QToolButton* B_Envia() const { return bEnvia_; }
    QToolButton* B_Sair() const { return bSair_; }

    bool BotaoClicado() const { return botaoClicado_; }
    app::TranslationTable& siLang_F_Print_Form5() { return *translations_; }
    // The printer chosen with B_ConfiguraClick.
    QPrinter& printer();

    // Hooks for descendants: the base handlers do nothing.
    virtual void FormShow(QObject* sender);
    virtual void B_VisualizaClick(QObject* sender);
    virtual void B_ImprimeClick(QObject* sender);

    void B_SairClick(QObject* sender);
    void ToolButton6Click(QObject* sender);
    void B_ConfiguraClick(QObject* sender);
    // Shows the report in a preview window owned by the application; the window is released
    // afterwards, also when showing fails.
    void Preview(QObject* sender, const report::Report& report);
    // Prints the report on this window's printer after the print dialog (printer, copies, page
    // range, printing to a PDF file) when its layout asks for one. A printer that fails is reported
    // in the module's message box; the window stays usable. False when the dialog was cancelled or
    // printing failed.
    bool Imprimir(const report::Report& report);
    // The last step of a report window's Visualiza/Imprime handler: the preview for B_Visualiza,
    // else the printer (Imprimir).
    // `rows`, when given, are the report's query: the preview then offers to export them.
    void VisualizaOuImprime(QObject* sender, report::Report& report, db::Query* rows = nullptr);

    // Export operations. The rows of the open query as an xlsx file (replaced without asking),
    // then the offer to open it; every failure ends in a message box here.
    void exportar_excel2(db::Query& Q_Registro, const QString& caminho);
    // The rows of the open query through a spreadsheet application, saved under `caminho` after
    // asking about an existing file; the first NumeroTotalColunas fields (0: all). Failures leave.
    void exportar_excel(db::Query& Q_Registro, const QString& caminho, int NumeroTotalColunas);
    // The report as a PDF file, after asking about an existing file. Failures leave.
    void exportar_pdf(report::Report& ppRelatorio, const QString& caminho);
    // The rows of the open query as a CSV file, after asking about an existing file; written
    // whole or not at all. Failures leave.
    void exportar_csv(const db::Query& Q_Registro, const QString& caminho);
    // The export dialog, modal, released afterwards.
    void exportar_relatorio(db::Query* Q_Registro, report::Report* ppRelatorio,
                            int NumeroTotalColunas);
    // The application exportar_excel starts, a new one per export (default: in-process, xlsx).
    using SpreadsheetFactory = std::function<std::unique_ptr<SpreadsheetApplication>()>;
    void setSpreadsheetApplication(SpreadsheetFactory factory) {
        spreadsheetFactory_ = std::move(factory);
    }

protected:
    // The Imprime button runs the Visualiza handler (as the report windows bind it).
    void bindImprimeToVisualiza();
    void showEvent(QShowEvent* event) override;
    controls::ToolbarStrip* toolbar() const { return toolbar_; }

private:
    void FormCreate();
    void ExecutaVisualiza(QObject* sender);
    void ExecutaImprime(QObject* sender);
    void runGuarded(QObject* sender, const std::function<void(QObject*)>& handler);
    // Opens a saved spreadsheet in the desktop's application for it, else in LibreOffice.
    void abrir_planilha(const QString& path);
    QWidget* boxParent();

    controls::ToolbarStrip* toolbar_;
    QToolButton* bVisualiza_;
    QToolButton* bImprime_;
    QToolButton* bExportar_;
    QToolButton* bEnvia_;
    QToolButton* bSair_;
    bool botaoClicado_ = false;
    std::function<void(QObject*)> eventoVisualizaFilho_;
    std::function<void(QObject*)> eventoImprimeFilho_;
    std::unique_ptr<app::TranslationTable> translations_;
    std::unique_ptr<QPrinter> printer_;
    SpreadsheetFactory spreadsheetFactory_;
};

}  // namespace reportframe
