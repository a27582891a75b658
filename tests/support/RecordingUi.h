#pragma once

#include <functional>
#include <QStringList>

#include "platform/app/Ui.h"

namespace testing {

// Records what the module shows and answers every box with OK.
class RecordingUi : public ui::UiServices {
public:
    RecordingUi() : guard_(*this) {}

    void message(ui::Icon icon, const QString&, const QString& text, QWidget*) override {
        icons << icon;
        messages << text;
    }
    void setClipboardText(const QString& text) override { clipboard = text; }
    QString clipboardText() const override { return clipboard; }
    void setBusyCursor(bool busy) override { busyDepth += busy ? 1 : -1; }
    bool printSetup(QPrinter& printer, QWidget*) override {
        ++printSetups;
        if (acceptPrintDialog && choosePrinting) choosePrinting(printer);
        return acceptPrintDialog;
    }

    QList<ui::Icon> icons;
    QStringList messages;
    QString clipboard;
    int busyDepth = 0;
    int printSetups = 0;
    bool acceptPrintDialog = true;
    std::function<void(QPrinter&)> choosePrinting;  // what the user picks in the print dialog

private:
    ui::ScopedUiServices guard_;
};

}  // namespace testing
