#pragma once

#include "SearchDialogFrame.h"

class QToolButton;
class QAction;

namespace controls {

// The word-search dialog of the report windows: a list from the caller's statement, narrowed by a
// search on one column; a search that matches exactly one row chooses it at once.
class TF_PesquisaGlobal5 : public SearchDialogFrame {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // Returns column ResultField of the chosen row, or a null QVariant when cancelled.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style, const QString& OrderField);

    QToolButton* B_Localiza() const { return bLocaliza_; }
    void B_LocalizaClick();

protected:
    void showEvent(QShowEvent* event) override;
    void searchFromField() override { B_LocalizaClick(); }

private:
    void QueryAfterOpen();

    QToolButton* bLocaliza_;
    QAction* localizar_;
    int tag_ = 0;
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

}  // namespace controls
