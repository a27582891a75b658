#pragma once

#include <stdexcept>

namespace soap {

// A registration the registries cannot keep: an unknown interface or class, or a second entry
// under a key already taken.
struct RegistryError : std::logic_error {
    using std::logic_error::logic_error;
};

}  // namespace soap
