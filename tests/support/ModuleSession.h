#pragma once

#include <QPointer>
#include <QTest>

#include "ErpFixture.h"
#include "module/ModuleLifecycle.h"
#include "platform/app/ModuleApplication.h"
#include "platform/app/ModuleFormats.h"
#include "session/DataModuleLibrary.h"

namespace testing {

// The module loaded in-process as a host loads it, its session on `fixture`'s database, working
// for `company`; numbers in the Brazilian format.
inline void startModuleSession(const ErpFixture& fixture, int company) {
    app::ModuleFormats::instance().setNumberSeparators(u',', u'.');
    module::loadModule();
    const settings::DeploymentSettings s = fixture.secrets();
    session::DataModule_Library->setSettingsSource([s] { return s; });
    session::DataModule_Library->Database1().setParams(
        {"SERVER NAME=" + fixture.path(), "DEFAULT COMPANY=" + QString::number(company)});
}

// A module window of type W created as the exports create it, shown and active.
template <class W>
QPointer<W> openWindow() {
    QPointer<W> w = app::ModuleApplication::instance()->createWindow<W>();
    w->show();
    if (!QTest::qWaitForWindowActive(w))
        QTest::qFail("the window never became active", __FILE__, __LINE__);
    return w;
}

inline void endModuleSession() {
    module::LibExit();
    module::unloadModule();
}

}  // namespace testing
