#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>

#include "LanguageDispatcher.h"

namespace app {

namespace {
Q_LOGGING_CATEGORY(lcTranslations, "demonstrativo.translations")

QString qtFileOf(int language) {
    switch (language) {
        case LanguageDispatcher::Portuguese:
            return QStringLiteral("qtbase_pt_BR");
        case LanguageDispatcher::Spanish:
            return QStringLiteral("qtbase_es");
        default:
            return {};  // Qt speaks English by itself
    }
}
}  // namespace

QtTranslations* QtTranslations::follow(LanguageDispatcher* dispatcher) {
    return new QtTranslations(dispatcher);  // owned by the dispatcher
}

QtTranslations::QtTranslations(LanguageDispatcher* dispatcher) : QObject(dispatcher) {
    connect(dispatcher, &LanguageDispatcher::activeLanguageChanged, this,
            [this](int language) { use(language); });
    use(dispatcher->activeLanguage());
}

QtTranslations::~QtTranslations() {
    if (!loaded_.isEmpty()) QCoreApplication::removeTranslator(&translator_);
}

void QtTranslations::use(int language) {
    if (!loaded_.isEmpty()) QCoreApplication::removeTranslator(&translator_);
    loaded_.clear();
    const QString file = qtFileOf(language);
    if (file.isEmpty()) return;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator_.load(file, folder)) {
        qCWarning(lcTranslations).noquote()
            << "Qt's" << file << "is not in" << folder
            << "(apt-get install qt6-translations-l10n): its dialogs stay in English";
        return;
    }
    QCoreApplication::installTranslator(&translator_);
    loaded_ = file;
}

}  // namespace app
