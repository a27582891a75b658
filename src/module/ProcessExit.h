#pragma once

namespace module {

// Tells the library's unload sequence whether the process is exiting (exit() or a return from
// main) or the host is unloading the library (dlclose). At exit the C library has already run the
// exit handlers of every library, Qt's global objects among them, before it runs our destructor;
// deleting windows or the application object then reaches destroyed globals.
void watchProcessExit();
bool processIsExiting();

}  // namespace module
