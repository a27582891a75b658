#pragma once

#include <QObject>
#include <QTranslator>

namespace app {

class LanguageDispatcher;

// Qt's own texts (the print and file dialogs, "Cancel", "already exists...") in the module's
// language: the translator of Qt's base library for it is installed in the application while
// this object lives, and changed when the language changes.
class QtTranslations : public QObject {
    Q_OBJECT
public:
    // Follows `dispatcher` and belongs to it.
    static QtTranslations* follow(LanguageDispatcher* dispatcher);
    ~QtTranslations() override;

    // The translation file in use ("qtbase_pt_BR"); empty for English or when it is missing.
    QString loaded() const { return loaded_; }

private:
    explicit QtTranslations(LanguageDispatcher* dispatcher);
    void use(int language);

    QTranslator translator_;
    QString loaded_;
};

}  // namespace app
