#pragma once

#include <QLoggingCategory>
#include <functional>
#include <memory>

#include "platform/db/Connection.h"

namespace module {

// Every step of loading, synchronizing and tearing down is logged here (info level), so the
// order can be followed in a host's log.
Q_DECLARE_LOGGING_CATEGORY(lcLifecycle)

// The load sequence: unit initializations in link order, then the main block (global windows,
// data module, short date format). Creates a QApplication when the host has none.
void loadModule();
// Takes over the host's connection and the session hand-off; installs the error handler.
// `borrowHost` wraps the host's session in a borrowed connection (called once per attach).
void DBSync(const std::function<std::unique_ptr<db::Connection>()>& borrowHost);
// Frees the global windows and the data module, in their order.
void LibExit();
// Every export but LibExit calls this first: after LibExit the module's windows and data module
// are gone, so a later call fails with a message instead of reaching freed objects.
void requireRunning(const char* exportName);
// Unit finalizations, in the reverse order of loading; then the application object goes.
void unloadModule();

}  // namespace module
