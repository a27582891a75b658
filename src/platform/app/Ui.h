#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QWidget;
class QPrinter;

namespace ui {

enum class Icon { Information, Warning, Critical, Question };

// Everything the module shows or takes from the desktop outside its own windows goes through
// here, so that a test can answer a box and read what was shown.
class UiServices {
public:
    virtual ~UiServices() = default;
    // A message box with one OK button; returns when it is closed.
    virtual void message(Icon icon, const QString& title, const QString& text, QWidget* parent) = 0;
    virtual void setClipboardText(const QString& text) = 0;
    virtual QString clipboardText() const = 0;
    virtual void setBusyCursor(bool busy) = 0;
    // The print dialog (printer and page range); false when cancelled.
    virtual bool printSetup(QPrinter& printer, QWidget* parent) = 0;
    // A box with the buttons Yes and No; true for Yes.
    virtual bool question(Icon icon, const QString& title, const QString& text,
                          QWidget* parent) = 0;
    // The file-save dialog, starting at `fileName`; a name typed without extension gets
    // `defaultSuffix`. Returns the chosen path, empty when cancelled. It does not ask about an
    // existing file: the caller decides.
    virtual QString saveFileName(const QString& fileName, const QString& defaultSuffix,
                                 QWidget* parent) = 0;
    // Opens a file in the desktop's default application for it; false when none took it.
    virtual bool openWithDesktop(const QString& path) = 0;
    // Starts `program` detached; false when it is not installed or does not start.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
};

// The services in force: the desktop's, unless a test installed its own.
UiServices& services();

// Installs `replacement` for the lifetime of the guard (tests).
class ScopedUiServices {
public:
    explicit ScopedUiServices(UiServices& replacement);
    ~ScopedUiServices();
    ScopedUiServices(const ScopedUiServices&) = delete;
    ScopedUiServices& operator=(const ScopedUiServices&) = delete;

private:
    UiServices* previous_;
};

// Shows the busy cursor until the end of the scope, also when an exception leaves it.
class BusyCursor {
public:
    BusyCursor() { services().setBusyCursor(true); }
    ~BusyCursor() { services().setBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The titles of the standard message boxes follow the interface language (1 Portuguese,
// 2 Spanish, 3 English); Portuguese uses the English titles, as the old dialogs did.
void setDialogLanguage(int language);
QString dialogTitle(Icon icon);

inline void warning(const QString& text, QWidget* parent = nullptr) {
    services().message(Icon::Warning, QString(), text, parent);
}

}  // namespace ui
