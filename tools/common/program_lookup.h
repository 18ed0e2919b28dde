// Where a model-run program named on the command line is found: one rule for both fitters.
#ifndef TOOLS_COMMON_PROGRAM_LOOKUP_H_
#define TOOLS_COMMON_PROGRAM_LOOKUP_H_

#include <string>

namespace tools {

/// The file to start for the program `name`. A name with a slash is taken as it stands. A name
/// without one is the file of that name in the working directory when there is a regular file
/// of that name there (given back as "./name"), else the first executable regular file of that
/// name in the directories of PATH (an empty entry is the working directory; "/bin:/usr/bin"
/// when PATH is not set). "" when there is none. No shell is involved and nothing is run.
std::string locateProgram(const std::string& name);

}  // namespace tools

#endif  // TOOLS_COMMON_PROGRAM_LOOKUP_H_
