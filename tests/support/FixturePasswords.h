#pragma once

namespace testing {

// The iteration count fixtures hash their users' and roles' passwords with. The count is stored
// with each hash, so every logon verifies as in production (600,000), only faster; what a real
// creation stores is tested on its own.
inline constexpr int kFixturePasswordHashIterations = 1000;

}  // namespace testing
