// The temporary files a program makes for itself (a scratch unit's file, the new file of a
// replacement before it is renamed over the old one), removed whatever way the program ends.
//
// Each file is registered as it is created and forgotten as it is removed or renamed into
// place. A normal end removes what is still registered; so does an end by a signal sent from
// outside whose default action ends the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1,
// SIGALRM, the real-time signals and the like), after which the program ends by that same
// signal, so that whoever started it still sees it ended by the signal. The faults of the
// program itself (SIGSEGV, SIGABRT and the like) keep their default. The signal handler only
// reads the table and calls unlink and the signal functions, all safe in a handler; every change
// of the table is made with those signals held back, so that the handler never sees it half
// done. A signal the program was started with ignored stays ignored.
//
// A file belongs to the process that created it: a child that ends (a copy made by fork, before
// its exec) never removes its parent's files.
#ifndef RECIO_TEMPORARY_FILES_H_
#define RECIO_TEMPORARY_FILES_H_

#include <string>

namespace recio {

/// Creates a new file exclusively from `path`, whose last six characters "XXXXXX" are replaced
/// by the unique name chosen (as mkostemp does, `flags` added to its open), and registers it.
/// Returns the open descriptor, or -1 with errno set and nothing created.
int createTemporaryFile(std::string& path, int flags);

/// Removes the registered file `path` and forgets it; unlink's result.
int removeTemporaryFile(const std::string& path);

/// Renames the registered file `path` to `target`; once renamed it is no longer temporary and
/// is forgotten. rename's result: on failure the file stays registered.
int renameTemporaryFile(const std::string& path, const std::string& target);

/// True when `path` is registered by this process: it would be removed at the program's end.
bool isTemporaryFile(const std::string& path);

}  // namespace recio

#endif  // RECIO_TEMPORARY_FILES_H_
