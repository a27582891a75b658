#pragma once

#include <QDialog>
#include <QString>
#include <exception>

class QPlainTextEdit;
class QMenu;

namespace errors {

// The module's error window and exception handler. Translate() turns a raw error into the
// ERP's text for the user and shows it; an error of the online accounting posting ("CTB_ONLINE")
// has the session's inconsistencies recorded, listed in the inconsistency window when there are
// any, and cleared, without showing this window.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    void Translate(QObject* sender, const std::exception& e);

    QString memoText() const;
    const QString& sMensagemTecnica() const { return sMensagemTecnica_; }

public slots:
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

private:
    void translateOrdinary(const QString& message);
    void accountingPath();

    QPlainTextEdit* Memo1;
    QMenu* PopupMenu1;
    QString sMensagemTecnica_;
};

// The global reference: created at load, destroyed by LibExit.
extern TF_Erro* F_Erro;

}  // namespace errors
