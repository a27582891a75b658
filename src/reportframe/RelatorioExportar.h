#pragma once

#include <QPointer>

#include "Global_Form5.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace report {
class Report;
}

namespace reportframe {

class TF_Print_Form5;

// The export dialog: the user picks the format ("Excel", "PDF" or "CSV") and the path, and "Salvar"
// exports through a hidden report window base, the export engine. The dialog stays open after an
// export, so the user may export again.
class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);
    ~TF_RelatorioExportar() override;

    // Set by the opener before showing; not owned.
    db::Query* Q_Registro = nullptr;
    report::Report* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;  // kept for the openers; the two formats export every column

    QComboBox* cxComboFormaExportar() const { return formato_; }
    QLineEdit* caminho() const { return caminho_; }
    QToolButton* b_arquivo() const { return bArquivo_; }
    TF_Print_Form5* engine() const { return engine_; }

    void FormCreate(QObject* sender) override;
    void FormShow(QObject* sender) override;
    void B_LocalizaClick(QObject* sender) override;
    void b_arquivoClick(QObject* sender);

    // The PDF file for what the path field holds: a name the save dialog ended in ".xlsx" takes
    // ".pdf" instead, one already ending in ".pdf" stays, any other gets ".pdf" appended.
    static QString pdfPath(const QString& path);
    // The same rule for any export's extension (".pdf", ".csv").
    static QString withSuffix(const QString& path, const QString& suffix);

private:
    QComboBox* formato_;
    QLineEdit* caminho_;
    QToolButton* bArquivo_;
    QPointer<TF_Print_Form5> engine_;  // owned by the application object, released with the dialog
};

}  // namespace reportframe
