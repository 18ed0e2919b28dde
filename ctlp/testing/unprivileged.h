// A check run by a user who is refused what the permission bits refuse: the tests of files the
// user may not write run as such a user also where the suite runs as root.
#ifndef CTLP_TESTING_UNPRIVILEGED_H_
#define CTLP_TESTING_UNPRIVILEGED_H_

#include <functional>
#include <string>

namespace ctlp {
namespace testing {

/// How a check run by RunRefusedWriting went.
struct RefusedOutcome {
  enum Kind { kPassed, kFailed, kSkipped } kind = kSkipped;
  std::string message;  ///< what did not hold, or why the check could not run
};

/// Runs `check` in a child process whose working directory is `dir` (a subdirectory of the
/// working directory, made if missing, that everyone may use), as user and group 65534 when the test runs as root,
/// as the test's own user otherwise. The child first makes a file of mode 0444 and checks that it
/// is refused an open of it for writing; where it cannot change user or is not refused (a user
/// with the right to override permissions), the check is skipped, naming why. `check` returns ""
/// when everything held, else what did not.
RefusedOutcome RunRefusedWriting(const std::string& dir, const std::function<std::string()>& check);

}  // namespace testing
}  // namespace ctlp

#endif  // CTLP_TESTING_UNPRIVILEGED_H_
