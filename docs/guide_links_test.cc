// The pages of the guide link to each other and to their sections; a renamed heading or page
// must not leave a reader at a dead link.
#include <dirent.h>
#include <unistd.h>

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "guide_files.h"
#include "guide_links.h"

namespace guide {
namespace {

std::map<std::string, std::string> guidePages() {
  std::map<std::string, std::string> pages;
  if (DIR* d = opendir(GUIDE_DIR)) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() < 3 || name.compare(name.size() - 3, 3, ".md") != 0) continue;
      pages[name] = fileText(std::string(GUIDE_DIR) + "/" + name);
    }
    closedir(d);
  }
  return pages;
}

bool existsBesideTheGuide(const std::string& relative) {
  return access((std::string(GUIDE_DIR) + "/" + relative).c_str(), F_OK) == 0;
}

TEST(GuideLinks, EveryLinkReachesAPageAndSection) {
  const std::map<std::string, std::string> pages = guidePages();
  ASSERT_GE(pages.size(), 9u);  // the overview, the language, six programs, the diagnostics
  for (const std::string& broken : brokenLinks(pages, existsBesideTheGuide)) ADD_FAILURE() << broken;
}

TEST(GuideLinks, HeadingsAreNamedAsRenderersNameThem) {
  EXPECT_EQ(headingAnchor("\"FILE_N3_.MOD\", the third control file"), "file_n3_mod-the-third-control-file");
  EXPECT_EQ(headingAnchor("The six model files"), "the-six-model-files");
  const std::string page = "# A\n## B b\n```\n# not a heading\n```\n## B b\n<a id=\"x-y\"></a>\n";
  EXPECT_EQ(pageAnchors(page), (std::set<std::string>{"a", "b-b", "b-b-1", "x-y"}));
}

TEST(GuideLinks, ADeadLinkIsReported) {
  const std::map<std::string, std::string> pages = {
      {"a.md", "see [b](b.md#there), [here](#top), [c](c.md) and [web](https://x.org/y)\n# Top\n"},
      {"b.md", "## Not there\n"}};
  const auto broken = brokenLinks(pages, [](const std::string&) { return false; });
  EXPECT_EQ(broken, (std::vector<std::string>{"a.md: no anchor b.md#there", "a.md: no page c.md"}));
}

}  // namespace
}  // namespace guide
