/*
 * Checks the guide's links. pageAnchors and pageLinks scan only the lines outside fenced blocks,
 * through forEachTextLine. brokenLinks gathers every page's anchors first, then resolves each
 * page's links against them, and asks fileExists about any target that is not a page.
 */
#include "guide_links.h"

#include <cctype>
#include <regex>
#include <sstream>

namespace guide {

// Letters and digits are lower-cased, "-" and "_" are kept, each blank becomes "-" and everything
// else is dropped. So "FILE_N3_.MOD," gives "file_n3_mod", and two blanks in a row give "--".
std::string headingAnchor(const std::string& heading) {
  std::string out;
  for (char c : heading) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '_') out += static_cast<char>(std::tolower(u));
    else if (c == ' ') out += '-';
  }
  return out;
}

namespace {

bool isFence(const std::string& line) { return line.compare(0, 3, "```") == 0; }

// Calls `f` for every line of `markdown` that is outside fenced blocks.
template <typename F>
void forEachTextLine(const std::string& markdown, F f) {
  std::istringstream in(markdown);
  std::string line;
  bool fenced = false;
  while (std::getline(in, line)) {
    // Dropping the CR of a CR LF page keeps its fence lines recognisable and its headings free of
    // a stray character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Any line that starts with three backticks toggles the state, whatever follows them, and
    // fence lines themselves are never passed on.
    if (isFence(line)) {
      fenced = !fenced;
      continue;
    }
    if (!fenced) f(line);
  }
}

}  // namespace

std::set<std::string> pageAnchors(const std::string& markdown) {
  std::set<std::string> anchors;
  std::map<std::string, int> seen;
  static const std::regex kExplicit("<a id=\"([^\"]+)\">");
  forEachTextLine(markdown, [&](const std::string& line) {
    if (!line.empty() && line[0] == '#') {
      const size_t text = line.find_first_not_of('#');
      // Only a run of "#" followed by a blank is a heading, so "#tag" is not one.
      if (text != std::string::npos && line[text] == ' ') {
        const std::string base = headingAnchor(line.substr(text + 1));
        // The first use keeps the plain anchor, so two "## B b" headings give "b-b" and "b-b-1".
        const int n = seen[base]++;
        anchors.insert(n == 0 ? base : base + "-" + std::to_string(n));
      }
    }
    for (std::sregex_iterator it(line.begin(), line.end(), kExplicit), end; it != end; ++it)
      anchors.insert((*it)[1].str());
  });
  return anchors;
}

std::vector<std::string> pageLinks(const std::string& markdown) {
  std::vector<std::string> links;
  static const std::regex kLink("\\]\\(([^)\\s]+)\\)");
  forEachTextLine(markdown, [&](const std::string& line) {
    for (std::sregex_iterator it(line.begin(), line.end(), kLink), end; it != end; ++it) {
      const std::string target = (*it)[1].str();
      // URLs are left out, while a same-page target such as "#top" is kept.
      if (target.find("://") == std::string::npos) links.push_back(target);
    }
  });
  return links;
}

std::vector<std::string> brokenLinks(const std::map<std::string, std::string>& pages,
                                     const std::function<bool(const std::string&)>& fileExists) {
  std::map<std::string, std::set<std::string>> anchors;
  for (const auto& [name, text] : pages) anchors[name] = pageAnchors(text);
  std::vector<std::string> broken;
  for (const auto& [name, text] : pages) {
    for (const std::string& link : pageLinks(text)) {
      const size_t hash = link.find('#');
      const std::string page = hash == std::string::npos ? link : link.substr(0, hash);
      const std::string anchor = hash == std::string::npos ? "" : link.substr(hash + 1);
      // A link with nothing before "#" points into its own page.
      const std::string target = page.empty() ? name : page;
      // For a file outside the guide only its existence is checked, never an anchor inside it.
      if (!anchors.count(target)) {
        if (!fileExists(target)) broken.push_back(name + ": no page " + link);
        continue;
      }
      if (!anchor.empty() && !anchors[target].count(anchor))
        broken.push_back(name + ": no anchor " + link);
    }
  }
  return broken;
}

}  // namespace guide
