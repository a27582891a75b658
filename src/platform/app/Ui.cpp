#include "Ui.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace ui {

namespace {

int g_dialogLanguage = 1;

QMessageBox::Icon boxIcon(Icon icon) {
    switch (icon) {
        case Icon::Warning:
            return QMessageBox::Warning;
        case Icon::Critical:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::Information:
            break;
    }
    return QMessageBox::Information;
}

class DesktopUi : public UiServices {
public:
    void message(Icon icon, const QString& title, const QString& text, QWidget* parent) override {
        QMessageBox box(parent);
        box.setIcon(boxIcon(icon));
        box.setWindowTitle(title.isEmpty() ? dialogTitle(icon) : title);
        box.setText(text);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    }
    void setClipboardText(const QString& text) override {
        QGuiApplication::clipboard()->setText(text);
    }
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
    bool question(Icon icon, const QString& title, const QString& text, QWidget* parent) override {
        QMessageBox box(parent);
        box.setIcon(boxIcon(icon));
        box.setWindowTitle(title.isEmpty() ? dialogTitle(icon) : title);
        box.setText(text);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }
    QString saveFileName(const QString& fileName, const QString& defaultSuffix,
                         QWidget* parent) override {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setDefaultSuffix(defaultSuffix);
        if (!fileName.isEmpty()) dialog.selectFile(fileName);
        if (dialog.exec() != QDialog::Accepted) return {};
        return dialog.selectedFiles().value(0);
    }
    bool openWithDesktop(const QString& path) override {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    bool startProgram(const QString& program, const QStringList& arguments) override {
        const QString executable = QStandardPaths::findExecutable(program);
        return !executable.isEmpty() && QProcess::startDetached(executable, arguments);
    }
};

}  // namespace

void setDialogLanguage(int language) {
    g_dialogLanguage = language >= 1 && language <= 3 ? language : 1;
}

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

ScopedUiServices::~ScopedUiServices() {
    installed() = previous_;
}

}  // namespace ui
