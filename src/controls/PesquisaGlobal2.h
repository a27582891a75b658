#pragma once

#include "SearchDialogFrame.h"

class QToolButton;

namespace controls {

// The twin of TF_PesquisaGlobal5 without ordering argument, ROWID handling or single-row rule;
// its search button sits in the search panel and "Contendo" is its first operator.
class TF_PesquisaGlobal2 : public SearchDialogFrame {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style);
    QToolButton* B_Pesquisa() const { return bPesquisa_; }
    void B_PesquisaClick() { applySearch(); }

protected:
    void showEvent(QShowEvent* event) override;
    void searchFromField() override { B_PesquisaClick(); }

private:
    QToolButton* bPesquisa_;
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

}  // namespace controls
