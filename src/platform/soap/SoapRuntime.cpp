/*
 * Function-local statics make each registry one instance, built on first call; finalizeRuntime
 * empties both but keeps the objects.
 */
#include "SoapRuntime.h"

namespace soap {

InvokableRegistry& invRegistry() {
    static InvokableRegistry registry;
    return registry;
}

RemotableTypeRegistry& remTypeRegistry() {
    static RemotableTypeRegistry registry;
    return registry;
}

void finalizeRuntime() {
    invRegistry().clear();
    remTypeRegistry().clear();
}

}  // namespace soap
