#pragma once

#include <QPointer>

#include "LineStatementWindow.h"
#include "PurchaseStatementV3.h"

namespace reports {

// The parameter window of the purchase statement, version 3.
class TF_RDemonstrativo_CompraV3 : public LineStatementWindow {
    Q_OBJECT
public:
    explicit TF_RDemonstrativo_CompraV3(QWidget* parent = nullptr);

    PurchaseStatementV3& statement() { return static_cast<PurchaseStatementV3&>(lineStatement()); }
};

// The export's global reference: the window created last.
extern QPointer<TF_RDemonstrativo_CompraV3> F_RDemonstrativo_CompraV3;

}  // namespace reports
