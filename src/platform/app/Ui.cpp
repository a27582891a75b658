#include "Ui.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintDialog>

namespace ui {

namespace {

int g_dialogLanguage = 1;

class DesktopUi : public UiServices {
public:
    void message(Icon icon, const QString& title, const QString& text, QWidget* parent) override {
        QMessageBox box(parent);
        box.setIcon(icon == Icon::Warning    ? QMessageBox::Warning
                    : icon == Icon::Critical ? QMessageBox::Critical
                    : icon == Icon::Question ? QMessageBox::Question
                                             : QMessageBox::Information);
        box.setWindowTitle(title.isEmpty() ? dialogTitle(icon) : title);
        box.setText(text);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    }
    void setClipboardText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
    QString clipboardText() const override { return QGuiApplication::clipboard()->text(); }
    void setBusyCursor(bool busy) override {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    bool printSetup(QPrinter& printer, QWidget* parent) override {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        return dialog.exec() == QDialog::Accepted;
    }
};

}  // namespace

void setDialogLanguage(int language) { g_dialogLanguage = language >= 1 && language <= 3 ? language : 1; }

QString dialogTitle(Icon icon) {
    const bool spanish = g_dialogLanguage == 2;
    switch (icon) {
        case Icon::Warning:
            return spanish ? QStringLiteral("Advertencia") : QStringLiteral("Warning");
        case Icon::Critical:
            return QStringLiteral("Error");
        case Icon::Information:
            return spanish ? QStringLiteral("Información") : QStringLiteral("Information");
        case Icon::Question:
            return spanish ? QStringLiteral("Confirmar") : QStringLiteral("Confirm");
    }
    return {};
}

namespace {

UiServices*& installed() {
    static UiServices* current = nullptr;
    return current;
}

}  // namespace

UiServices& services() {
    static DesktopUi desktop;
    return installed() ? *installed() : desktop;
}

ScopedUiServices::ScopedUiServices(UiServices& replacement) : previous_(installed()) {
    installed() = &replacement;
}

ScopedUiServices::~ScopedUiServices() { installed() = previous_; }

}  // namespace ui
