#include "TranslationTable.h"

#include <QVariant>

#include "LanguageDispatcher.h"

namespace app {

void TranslationTable::apply(int language) const {
    if (!window_ || language < 1 || language > 3) return;
    for (const Entry& e : entries_) {
        QObject* target =
            e.objectName.isEmpty() ? window_.data() : window_->findChild<QObject*>(e.objectName);
        if (target) target->setProperty(e.property, QVariant(e.texts[language - 1]));
    }
}

void TranslationTable::follow(LanguageDispatcher* dispatcher) {
    if (!dispatcher || !window_) return;
    QObject::connect(dispatcher, &LanguageDispatcher::activeLanguageChanged, window_.data(),
                     [this](int language) { apply(language); });
    apply(dispatcher->activeLanguage());
}

}  // namespace app
