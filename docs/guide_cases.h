// The worked examples of the description-language guide as checkable cases. A case is a fenced
// block of the Markdown file opened with "```case": one "key: value" line per entry, some keys
// setting up the run tables (special characters, synonyms, end marker), some giving the records
// to work on (a record, a pattern and a candidate, a giver and a receiver, a name, an input line)
// and the others stating what the attribute-list library answers for them.
#ifndef DOCS_GUIDE_CASES_H_
#define DOCS_GUIDE_CASES_H_

#include <string>
#include <utility>
#include <vector>

namespace guide {

/// One fenced case: its entries in written order and the line of the Markdown file it opens on.
struct GuideCase {
  int line = 0;
  std::vector<std::pair<std::string, std::string>> entries;
};

/// Every "```case" block of the Markdown text, in order. An unclosed block is returned with the
/// entries read so far and the entry "unclosed" so that checking it fails.
std::vector<GuideCase> readCases(const std::string& markdown);

/// Works the case through the attribute-list library (and the translator's inheritance) and
/// returns one message per expectation that the library does not meet, and per entry that is
/// not understood; an empty list means the example is right.
std::vector<std::string> checkCase(const GuideCase& c);

/// How many expectations the case states (each is checked on its own).
int expectationCount(const GuideCase& c);

}  // namespace guide

#endif  // DOCS_GUIDE_CASES_H_
