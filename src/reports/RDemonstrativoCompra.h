#pragma once

#include <QPointer>

#include "LineStatementWindow.h"
#include "PurchaseStatementV1.h"

namespace reports {

// The parameter window of the purchase statement, first version: the fields of version 3 and, in
// a plant outside Brazil (country code not 55), a currency filter.
class TF_RDemonstrativo_Compra : public LineStatementWindow {
    Q_OBJECT
public:
    explicit TF_RDemonstrativo_Compra(QWidget* parent = nullptr);

    controls::TNumEdit* NumEdit4() const { return currency_; }
    QToolButton* b_moeda() const { return bMoeda_; }
    QLabel* Label9() const { return label9_; }
    QLabel* Label10() const { return label10_; }
    PurchaseStatementV1& statement() { return static_cast<PurchaseStatementV1&>(lineStatement()); }

    void FormShow(QObject* sender) override;
    void b_moedaClick(QObject* sender);
    void NumEdit4Exit(QObject* sender);

protected:
    LineStatementFilter filter() const override;

private:
    void showCurrency();

    controls::TNumEdit* currency_;
    QToolButton* bMoeda_;
    QLabel* label9_;
    QLabel* label10_;
};

// The export's global reference: the window created last.
extern QPointer<TF_RDemonstrativo_Compra> F_RDemonstrativo_Compra;

}  // namespace reports
