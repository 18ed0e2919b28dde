// The links between the pages of the guide: every relative link "[text](page.md#anchor)" must
// name a page of the guide and, where it has one, an anchor that the page defines (a heading, as
// the usual Markdown renderers name it, or an explicit <a id="..."> anchor).
#ifndef DOCS_GUIDE_LINKS_H_
#define DOCS_GUIDE_LINKS_H_

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace guide {

/// The anchor a renderer gives a heading's text: lower case, characters other than letters,
/// digits, blanks, "-" and "_" dropped, blanks turned into "-".
std::string headingAnchor(const std::string& heading);

/// Every anchor a page defines: its headings' anchors (a repeated one numbered "-1", "-2", ...)
/// and its explicit <a id="..."> anchors. Headings inside fenced blocks do not count.
std::set<std::string> pageAnchors(const std::string& markdown);

/// The relative links of a page ("[text](target)" with a target that is not a URL), in order.
std::vector<std::string> pageLinks(const std::string& markdown);

/// One message per link of `pages` (page name -> Markdown) whose page or anchor does not exist.
/// A link to a file that is not a page of the guide (such as "../README.md") is broken unless
/// `fileExists` says the file is there.
std::vector<std::string> brokenLinks(const std::map<std::string, std::string>& pages,
                                     const std::function<bool(const std::string&)>& fileExists);

}  // namespace guide

#endif  // DOCS_GUIDE_LINKS_H_
