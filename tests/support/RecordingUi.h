#pragma once

#include <QStringList>
#include <functional>

#include "platform/app/Ui.h"

namespace testing {

// Records what the module shows and answers every box with OK (a question with `answerYes`, the
// save dialog with `saveDialogChoice`).
class RecordingUi : public ui::UiServices {
public:
    RecordingUi() : guard_(*this) {}

    void message(ui::Icon icon, const QString& title, const QString& text, QWidget*) override {
        icons << icon;
        titles << title;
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

    bool question(ui::Icon icon, const QString& title, const QString& text, QWidget*) override {
        questionIcons << icon;
        questionTitles << title;
        questions << text;
        return answerYes;
    }
    QString saveFileName(const QString& fileName, const QString& defaultSuffix, QWidget*) override {
        saveDialogs << fileName;
        saveDialogSuffixes << defaultSuffix;
        return saveDialogChoice;
    }
    bool openWithDesktop(const QString& path) override {
        desktopOpened << path;
        return desktopOpens;
    }
    bool startProgram(const QString& program, const QStringList& arguments) override {
        programsStarted << QStringList{program} + arguments;
        return programStarts;
    }

    QList<ui::Icon> icons;
    QStringList titles;
    QStringList messages;
    QString clipboard;
    int busyDepth = 0;
    int printSetups = 0;
    bool acceptPrintDialog = true;
    std::function<void(QPrinter&)> choosePrinting;  // what the user picks in the print dialog
    QList<ui::Icon> questionIcons;
    QStringList questionTitles;
    QStringList questions;
    bool answerYes = true;
    QStringList saveDialogs;         // the name each save dialog started with
    QStringList saveDialogSuffixes;  // and its default extension
    QString saveDialogChoice;        // empty: the user cancels
    QStringList desktopOpened;
    bool desktopOpens = true;
    QList<QStringList> programsStarted;  // program, then its arguments
    bool programStarts = true;

private:
    ui::ScopedUiServices guard_;
};

}  // namespace testing
