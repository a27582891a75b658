#pragma once

#include "InvokableRegistry.h"
#include "RemotableTypeRegistry.h"

namespace soap {

// The run time's single registries, alive for the life of the module.
InvokableRegistry& invRegistry();
RemotableTypeRegistry& remTypeRegistry();
// The run time's finalization at unload: both registries are emptied.
void finalizeRuntime();

}  // namespace soap
