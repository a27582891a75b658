#pragma once

#include <QPointer>
#include <memory>

#include "InconsistencyReport.h"
#include "reportframe/Global_Form5.h"

class QLabel;
class QTableView;
class QToolButton;

namespace db {
class Query;
class QueryModel;
}  // namespace db
namespace report {
class QueryPipeline;
}

namespace errors {

// The accounting inconsistencies recorded for the session, in a grid with their count, and
// printed as a report headed by the current company and the period. Opened by the error window
// for an error of the online accounting posting, modal, and released after use.
class TF_ProcessarContabilizacaoInconsistencia : public reportframe::TF_Single_Form5 {
    Q_OBJECT
public:
    // Runs FormCreate: a database failure there leaves the constructor.
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QToolButton* B_Imprime() const { return bImprime_; }
    db::Query& Q_Inconsistencia() const { return *inconsistencias_; }
    QTableView* cxGrid1() const { return grid_; }
    QLabel* footerTotal() const { return footerTotal_; }
    report::Report& Relatorio() { return report_.report(); }
    const QString& sEmpresaContabil() const { return sEmpresaContabil_; }
    const QString& sPeriodoContabil() const { return sPeriodoContabil_; }

    void FormCreate(QObject* sender) override;
    void FormShow(QObject* sender) override;
    void B_ImprimeClick(QObject* sender);

    // The grid footer's format: the word, then the count with thousands separators.
    static constexpr const char* kTotalFormat = "Total:,0";

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateTotal();

    QToolButton* bImprime_;
    db::Query* inconsistencias_;
    db::QueryModel* model_;
    QTableView* grid_;
    QWidget* body_;
    QLabel* footerTotal_;
    InconsistencyReport report_;
    std::unique_ptr<report::QueryPipeline> pipeline_;  // Q_Relatorio: the grid's rows
    QString sEmpresaContabil_;
    QString sPeriodoContabil_;
};

// The window of the accounting error being handled (null between errors).
extern QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

}  // namespace errors
