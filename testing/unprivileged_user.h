// Who runs a test's case whose point is a permission refused (a file the user may not read or
// write): the test's own user where permissions hold for it, otherwise (root, or anyone who reads a
// file of mode 0) an unprivileged user, once it is sure that user can run the case and is refused.
#ifndef TESTING_UNPRIVILEGED_USER_H_
#define TESTING_UNPRIVILEGED_USER_H_

#include <sys/types.h>

#include <functional>
#include <string>

namespace tools::testing {

/// The user and group a case runs as where the test's own user is not refused a file: nobody's.
constexpr uid_t kUnprivilegedUid = 65534;
constexpr gid_t kUnprivilegedGid = 65534;

/// The user a permission case runs as, for a case whose files lie in a test's scratch directory.
/// Whether permissions hold is tried, never guessed from the user id: a faked root (fakeroot)
/// reads everything whatever id it shows, a root in a user namespace or without the capability
/// cannot change user, and a scratch directory inside a private one is out of another user's
/// reach. Where the case cannot run as it must, `why()` says so and the test skips with it:
///
///   UnprivilegedUser user(dir);
///   const std::string gafit = user.program(kGafit);  // a copy the user can run
///   user.letRead("params.txt");
///   if (!user.available()) GTEST_SKIP() << user.why();
///   ... fork; chdir(dir); user.become(); execv(gafit, ...)   (or user.run([&] { ... }))
class UnprivilegedUser {
 public:
  /// Tries, in `dir` (the case's working directory, an existing scratch directory), whether this
  /// process is refused a file of mode 0; when it is not, whether a child becomes user 65534,
  /// works in `dir` and is refused such a file, and makes `dir` open to that user (mode 0777).
  explicit UnprivilegedUser(std::string dir);

  /// True when the case runs as user 65534, not as the test's own user.
  bool other() const { return other_; }
  /// True when the case can run as it must: refused where a permission says so.
  bool available() const { return why_.empty(); }
  /// Why the case cannot run (empty when it can), for the test's skip message.
  const std::string& why() const { return why_; }

  /// The path to run `program` (an absolute path) by in a child working in the directory: the
  /// program itself for the test's own user; for the other user a copy of mode 0755 in the
  /// directory's "programs" (a build tree in a private directory is out of its reach), named
  /// relative to the directory, which the user is checked to run.
  std::string program(const std::string& path);
  /// Gives `name` in the directory mode 0644 where the other user must read it (a file the test
  /// wrote under umask 077 is its own alone).
  void letRead(const std::string& name) const;

  /// In a child about to run the case: becomes user 65534 where the case runs as it (group list
  /// emptied, group and user set). False, errno set, when that fails.
  bool become() const;
  /// Runs `body` as the case's user, working in the directory: at once for the test's own user,
  /// otherwise in a child that became user 65534. The child's assertion failures fail the test; a child
  /// that does not end within `kCaseSeconds` is ended and named.
  void run(const std::function<void()>& body) const;
  /// Wall-clock bound of a case run by `run` in a child.
  static constexpr int kCaseSeconds = 300;

 private:
  // Tries `check` in a child that works in the directory as user 65534; "" when the child found
  // nothing wrong, otherwise what it found.
  std::string tryAsOther(const std::function<std::string()>& check) const;

  std::string dir_;
  bool other_ = false;
  std::string why_;
};

}  // namespace tools::testing

#endif  // TESTING_UNPRIVILEGED_USER_H_
