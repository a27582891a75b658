#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QPrinter;
class QLabel;
class QToolButton;

namespace controls {
class TNumEdit;
}
namespace report {
class Report;
class ReportViewer;
}  // namespace report

namespace reportframe {

// Shows a finished report page by page: paging buttons, a page-number field that also scrolls
// the page with the keyboard, zoom, print, and a context menu with shortcuts. The pages are
// generated once per showing, when the page-number field first takes the focus.
class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // Attaches the report and shows the window modally; returns when it is closed.
    void Execute(const report::Report& report);

    // The three steps of every preview: create the window (owned by `owner`, else by the
    // application object), Execute, and release it afterwards, also when Execute fails. "Imprime"
    // prints on `printer` (the calling window's, with the user's printer set-up) when given;
    // "Exportar" runs `exportReport` (the export dialog), and shows only when one is given.
    static void show(const report::Report& report, QWidget* owner, QPrinter* printer = nullptr,
                     std::function<void()> exportReport = {});

    report::ReportViewer* ppViewer1() const { return viewer_; }
    controls::TNumEdit* NumEdit1() const { return pageField_; }
    QComboBox* AdrockComboBox1() const { return zoom_; }
    QLabel* L_Status() const { return status_; }
    QToolButton* B_Imprime() const { return bImprime_; }
    QToolButton* B_Sair() const { return bSair_; }
    QToolButton* B_Exportar() const { return bExportar_; }

    void B_ImprimeClick();
    void AdrockComboBox1Change();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NumEdit1Enter();
    void NumEdit1Exit();
    void NumEdit1KeyDown(QKeyEvent* event);

    const report::Report* report_ = nullptr;
    QPrinter* printer_ = nullptr;
    std::function<void()> exportReport_;
    bool executed_ = false;
    report::ReportViewer* viewer_;
    controls::TNumEdit* pageField_;
    QComboBox* zoom_;
    QLabel* status_;
    QToolButton* bImprime_;
    QToolButton* bSair_;
    QToolButton* bExportar_;
};

}  // namespace reportframe
