// The library's face to the host: five C functions, and the load and unload sequences run by
// the dynamic loader. Only these five symbols are exported.
#include <sqlite3.h>
#include <cstdint>

#include "ModuleLifecycle.h"
#include "ProcessExit.h"
#include "ReportOpening.h"
#include "platform/db/sqlite/SqliteConnection.h"
#include "reports/RDemonstrativoCompra.h"
#include "reports/RDemonstrativoCompraV3.h"
#include "reports/RDemonstrativoCompraV4.h"

#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

__attribute__((constructor)) void onLoad() {
    module::watchProcessExit();
    module::loadModule();
}
// At process exit the library does nothing: Qt's globals are gone by now, the windows and the
// application object go with the process, and the host's connection is the host's. Only a host
// that unloads the library (dlclose) gets the unit finalizations.
__attribute__((destructor)) void onUnload() {
    if (!module::processIsExiting()) module::unloadModule();
}

}  // namespace

// Failures leave these functions as C++ exceptions derived from std::exception: the host is
// built with the same toolchain and runtime.
// The one place where the host's native handle meets the module: it becomes a borrowed connection.
MODULE_EXPORT void DBSync(std::uint32_t, sqlite3* hostHandle, std::uint32_t) {
    module::DBSync([hostHandle] { return db::sqlite::SqliteConnection::adopt(hostHandle); });
}

MODULE_EXPORT void Ex_F_RDemonstrativo_Compra(std::uint32_t, std::uint8_t modal) {
    module::requireRunning("Ex_F_RDemonstrativo_Compra");
    module::openReport(reports::F_RDemonstrativo_Compra, modal != 0);
}

MODULE_EXPORT void Ex_F_RDemonstrativo_CompraV3(std::uint32_t, std::uint8_t modal) {
    module::requireRunning("Ex_F_RDemonstrativo_CompraV3");
    module::openReport(reports::F_RDemonstrativo_CompraV3, modal != 0);
}

MODULE_EXPORT void Ex_F_RDemonstrativo_CompraV4(std::uint32_t, std::uint8_t modal) {
    module::requireRunning("Ex_F_RDemonstrativo_CompraV4");
    module::openReport(reports::F_RDemonstrativo_CompraV4, modal != 0);
}

MODULE_EXPORT void LibExit() {
    module::LibExit();
}
