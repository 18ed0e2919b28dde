// Reading the guide's pages and the files its checks compare, whole and byte for byte.
#ifndef DOCS_GUIDE_FILES_H_
#define DOCS_GUIDE_FILES_H_

#include <string>
#include <string_view>
#include <vector>

namespace guide {

/// The whole content of the file at `path`, line ends as they stand; empty when it cannot be read.
std::string fileText(const std::string& path);

/// `text` without its carriage returns: the programs end every line they write to a file with
/// CR LF, the guide shows lines.
std::string withoutCarriageReturns(const std::string& text);

/// The blank-separated words of `text` (a fence's info text after its kind).
std::vector<std::string> words(std::string_view text);

}  // namespace guide

#endif  // DOCS_GUIDE_FILES_H_
