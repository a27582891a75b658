#pragma once

#include <QObject>
#include <QStringList>

namespace app {

// The module's interface language: 1 Portuguese, 2 Spanish, 3 English. Translatable windows
// follow activeLanguageChanged().
class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    enum Language { Portuguese = 1, Spanish = 2, English = 3 };

    explicit LanguageDispatcher(QObject* parent = nullptr) : QObject(parent) {}

    static QStringList languageNames() { return {"Portuguese", "Spanish", "English"}; }
    int activeLanguage() const { return active_; }
    // Values outside 1..3 select Portuguese.
    void setActiveLanguage(int language) {
        const int next = language >= Portuguese && language <= English ? language : Portuguese;
        if (next == active_) return;
        active_ = next;
        emit activeLanguageChanged(active_);
    }

signals:
    void activeLanguageChanged(int language);

private:
    int active_ = Portuguese;
};

}  // namespace app
