#pragma once

namespace app {

// Ends the handling of the current event without any message (a click refused while another
// runs, a search that found several rows). Deliberately not a std::exception.
struct SilentAbort {};

}  // namespace app
