// Scratch directories and files for the tests: made where the user's TMPDIR says (else /tmp),
// named by their canonical path, and removed with everything in them.
#ifndef TESTING_TEMP_DIR_H_
#define TESTING_TEMP_DIR_H_

#include <string>

namespace tools::testing {

/// The directory scratch files go in: TMPDIR when set and not empty, else /tmp, as given; where
/// that file system may not run programs (mounted noexec), the build tree's "test-scratch".
std::string tempDirBase();

/// Makes a new directory `<prefix>XXXXXX` (mode 0700) in tempDirBase() and returns its canonical
/// absolute path: no symbolic link, no "." or "..", no doubled or trailing slash, so that it is the
/// very path a program started in it finds as its working directory. Throws std::runtime_error
/// naming the directory and the cause when it cannot.
std::string makeTempDir(const std::string& prefix);

/// Makes and opens a new file `<prefix>XXXXXX` (mode 0600) in tempDirBase(); `path` gets its
/// canonical path. Returns the descriptor; throws std::runtime_error naming the cause.
int makeTempFile(const std::string& prefix, std::string& path);

/// Removes `path` and all it holds, following no symbolic link; a directory a test left without
/// write or search permission is given them back first. Returns false when something stayed.
bool removeTree(const std::string& path);

}  // namespace tools::testing

#endif  // TESTING_TEMP_DIR_H_
