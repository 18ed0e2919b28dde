// Reading the guide's pages and the files its checks compare, whole and byte for byte.
#ifndef DOCS_GUIDE_FILES_H_
#define DOCS_GUIDE_FILES_H_

#include <string>

namespace guide {

/// The whole content of the file at `path`, line ends as they stand; empty when it cannot be read.
std::string fileText(const std::string& path);

}  // namespace guide

#endif  // DOCS_GUIDE_FILES_H_
