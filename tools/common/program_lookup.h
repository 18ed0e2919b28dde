// Where a model-run program named on the command line is found, and what kind of file a name
// stands for: one rule for both fitters.
#ifndef TOOLS_COMMON_PROGRAM_LOOKUP_H_
#define TOOLS_COMMON_PROGRAM_LOOKUP_H_

#include <string>

namespace tools {

/// The file to start for the program `name`. A name with a slash is taken as it stands. A name
/// without one is the file of that name in the working directory when there is a regular file
/// of that name there (given back as "./name"), else the first executable regular file of that
/// name in the directories of PATH (an empty entry is the working directory; "/bin:/usr/bin"
/// when PATH is not set). "" when there is none, and for a name holding a NUL byte (never cut
/// into another file's name). No shell is involved and nothing is run.
std::string locateProgram(const std::string& name);

/// True when something of the name `name` exists where locateProgram looks (as it stands for a
/// name with a slash; in the working directory or along PATH for one without), whether or not it
/// can be run: tells "not found" from "not executable" when locateProgram gives nothing to run.
bool programExists(const std::string& name);

/// True when `path` names a regular file (a link to one included).
bool isRegularFile(const std::string& path);

/// True when `path` names something that is not a regular file (a directory, a device, a pipe;
/// links followed); false for a regular file and for nothing at all.
bool isNonRegularFile(const std::string& path);

/// True when `path` names a named pipe (links followed).
bool isPipe(const std::string& path);

/// True when `name` holds a NUL byte: the system would take it cut at that byte, as the name of
/// another file, so such a name is refused wherever it would be opened.
bool holdsNul(const std::string& name);

}  // namespace tools

#endif  // TOOLS_COMMON_PROGRAM_LOOKUP_H_
