/*
 * Shows errors and handles one special kind. Translate picks between two paths. For an ordinary
 * message, the raw text is kept as the technical text, the host translation statement is run with
 * that text as parameter "1", and the result is shown in a modal frameless dialog. For a message
 * that contains CTB_ONLINE, inconsistencies are recorded, shown in their own window when there are
 * any, and then cleared. The memo's context menu copies both the shown text and the technical text
 * to the clipboard, and Return closes the dialog.
 */
#include "Erro.h"
#include "platform/app/ScreenPlacement.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ProcessarContabilizacaoInconsistencia.h"
#include "platform/app/ModuleApplication.h"
#include "platform/app/Ui.h"
#include "platform/db/Query.h"
#include "session/HostStatements.h"

namespace errors {

TF_Erro* F_Erro = nullptr;

namespace {

// Runs one fixed host statement, given as Latin-1 text, on "Data_Base" with no parameters.
void execute(const char* statement) {
    db::Query q(QStringLiteral("Data_Base"));
    q.editSql() << QString::fromLatin1(statement);
    q.execSql();
}

}  // namespace

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint) {
    app::ScreenPlacement::install(this);
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(479, 208);
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setStyleSheet(QStringLiteral("color: navy;"));
    // The custom policy replaces the edit box's default menu with PopupMenu1; the connection that
    // pops it up comes further down.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("SpeedButton1"));
    ok->setGeometry(270, 169, 100, 25);
    ok->setFlat(true);
    ok->setCursor(Qt::PointingHandCursor);
    ok->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    connect(ok, &QPushButton::clicked, this, &TF_Erro::SpeedButton1Click);

    PopupMenu1 = new QMenu(this);
    QAction* copy = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    copy->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    connect(copy, &QAction::triggered, this, &TF_Erro::Copiarinformaestcnicas1Click);
    QAction* close = PopupMenu1->addAction(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("Fechar1"));
    close->setShortcut(Qt::Key_Return);
    connect(close, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
    // The action is added to the dialog itself so that its Return shortcut works wherever the
    // focus is inside the dialog, not only while the menu is open.
    addAction(close);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(Memo1->mapToGlobal(p)); });
}

QString TF_Erro::memoText() const {
    return Memo1->toPlainText();
}

void TF_Erro::SpeedButton1Click() {
    done(QDialog::Accepted);
}

void TF_Erro::Copiarinformaestcnicas1Click() {
    QString memo = Memo1->toPlainText();
    // The memo holds "\n" line ends. Converting them to "\r\n" makes the copied text use "\r\n"
    // throughout, matching the separators used by the join below.
    memo.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const QStringList lines = {QStringLiteral("****** Mensagem Exibida ******"), memo, QString(),
                               QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica_};
    // The result is: the shown-message heading, the memo, a blank line, the technical heading, the
    // raw message, and a closing line end.
    ui::services().setClipboardText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void TF_Erro::Translate(QObject*, const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    // The match is case-sensitive: "ctb_online" takes the ordinary path.
    if (message.contains(QStringLiteral("CTB_ONLINE"), Qt::CaseSensitive)) {
        accountingPath();
        return;
    }
    translateOrdinary(message);
}

void TF_Erro::translateOrdinary(const QString& message) {
    // The raw text is stored first, so the technical text is set even when the translation query
    // fails.
    sMensagemTecnica_ = message;
    {
        db::Query q(QStringLiteral("Data_Base"));
        q.editSql() << QString::fromLatin1(session::host::kTranslateError);
        q.setParamString(QStringLiteral("1"), message);
        q.open();
        QString text = q.fieldByName(QStringLiteral("mensagem")).asString();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        Memo1->setPlainText(text);
    }
    exec();
}

// Both normal and failed exits release the window and clear the recorded rows; the catch clause
// rethrows, so the caller still gets the original exception.
void TF_Erro::accountingPath() {
    execute(session::host::kRecordInconsistencies);  // a failure here leaves with nothing cleared
    // A QPointer becomes null if the window is destroyed elsewhere, so releaseAndClear never sees
    // a dangling pointer.
    QPointer<TF_ProcessarContabilizacaoInconsistencia> window;
    // Whatever happens to the window, it goes and the recorded rows are cleared.
    const auto releaseAndClear = [&window] {
        app::ModuleApplication::release(window);
        execute(session::host::kClearInconsistencies);
    };
    try {
        window = app::ModuleApplication::instance()
                     ->createWindow<TF_ProcessarContabilizacaoInconsistencia>();
        F_ProcessarContabilizacaoInconsistencia = window;
        db::Query& rows = window->Q_Inconsistencia();
        // Closing and reopening runs the statement again, so rows recorded just before are
        // included, even though the window opened its query when it was constructed.
        rows.close();
        rows.open();
        // When there are no rows the window is never shown, but it is still released and the rows
        // are still cleared.
        if (!rows.isEmpty()) app::ModuleApplication::instance()->showModal(window);
    } catch (...) {
        releaseAndClear();
        throw;
    }
    releaseAndClear();
}

}  // namespace errors
