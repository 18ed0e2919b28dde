#include "templates.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "attr_test_util.h"

namespace attrlist {
namespace {

using testing_util::AttrTest;
using testing_util::unpack;

using TemplatesTest = AttrTest;

void fill(SynonymTable& table, const std::vector<std::string>& records) {
  table.clear();
  for (const std::string& r : records) table.append(testing_util::parse(r));
  table.setCount(table.records().size());
}

struct TemplateCase {
  std::string pattern;
  std::string candidate;
  std::string fits;       // SIMSH1
  std::string fitsOrRefused = "";  // SIMSHT, when it differs
  std::string specials = "";
  std::vector<std::string> nameTable = {};
  std::vector<std::string> valueTable = {};
};

TEST_F(TemplatesTest, CandidateFitsPattern) {
  const std::vector<std::string> redR = {"<SINONIM(RED,R)>"};
  const std::vector<std::string> prod = {"<SINONIM(P,PROD)>"};
  const TemplateCase cases[] = {
      {"<>", "<A(1)>", "da"},
      {"<>", "<>", "da"},
      {"<A(1)>", "<A(1),B(2)>", "da"},
      {"<A(1),B(2)>", "<A(1)>", "no"},
      {"<A()>", "<>", "da"},            // an empty pattern value asks for nothing
      {"<A@(x)>", "<>", "da"},
      {"<A|(x)>", "<>", "da"},
      {"<A(*)>", "<A()>", "da"},
      {"<A(*)>", "<A(zz)>", "da"},
      {"<A(*)>", "<B(1)>", "no"},
      {"<A(x)>", "<A()>", "no"},
      {"<A(x)>", "<|*A()>", "da"},      // the bar mark lets any value fit; the name is A
      {"<A(x)>", "<A|()>", "no"},       // the compared name is A|
      {"<A|(x)>", "<A|(y)>", "da"},
      {"<A(x)>", "<A|(x)>", "no"},
      {"<A(x)>", "<A@(x)>", "no"},      // invisible
      {"<A(x)>", "<A@(x),A(x)>", "da"},
      {"<G*A(x)>", "<H*A(x)>", "da"},
      {"<A?(x)>", "<AB(x)>", "da"},
      {"<A?(x)>", "<ABC(x)>", "no"},
      {"<AB(x)>", "<A?(x)>", "no"},     // "?" is a wildcard only in the pattern name
      {"<A*(x)>", "<A*(x)>", "da"},     // both keys empty after the last "*"
      {"<A(x,y)>", "<A(y,x)>", "da"},
      {"<A(x,y)>", "<A(x,y,z)>", "no"},
      {"<A(x*)>", "<A(xyz)>", "da"},
      {"<C(R)>", "<C(RED)>", "da", "", "", {}, redR},
      {"<C(RED)>", "<C(ROT)>", "no", "", "", {}, redR},
      {"<A(x),A(x*)>", "<A(xy),A(x)>", "da"},  // greedy, each pattern attribute in turn
      {"<A(x*),A(x)>", "<A(x),A(xy)>", "no"},
      {"<P(1)>", "<PROD(1)>", "da", "", "", prod},
      {"<PROD(1)>", "<P(1)>", "da", "", "", prod},
      {"<PRO(1)>", "<P(1)>", "no", "", "", prod},
      {"<ABC(1)>", "<ABC(1)>", "no", "", "", {"<SINONIM(A,AB*)>"}},  // ABC is not in A,AB*
      {"<A(1)>", "<ABC(1)>", "da", "", "", {"<SINONIM(A,AB*)>"}},
      {"<%A(1)>", "<A%(1)>", "da", "", "%"},
      {"<A(x)>", "<A|()>", "da", "", "|"},  // a special "|" marks, and is left out of the name
      {"<>", "<A(1),X~(2)>", "da", "no"},
      {"<A(1)>", "<A(1),~(2)>", "da", "no"},
      {"<A(x~)>", "<A(x~)>", "da"},        // only names are looked at for "~"
  };
  for (const TemplateCase& c : cases) {
    resetRunTables();
    specialCharacters().assign(c.specials);
    // Parsed before the name table is filled, so that names stay as written.
    auto pattern = unpack(c.pattern);
    auto candidate = unpack(c.candidate);
    fill(nameSynonymTable(), c.nameTable);
    fill(valueSynonymTable(), c.valueTable);
    Answer one("xx");
    Answer refusing("xx");
    SIMSH1(*pattern, *candidate, one);
    SIMSHT(*pattern, *candidate, refusing);
    EXPECT_EQ(one, c.fits) << c.pattern << " / " << c.candidate;
    EXPECT_EQ(refusing, c.fitsOrRefused.empty() ? c.fits : c.fitsOrRefused) << c.pattern << " / " << c.candidate;
  }
}

// A pattern value of more items than a value holds is split only when it is compared: where no
// candidate name matches, the answer is "no"; where one does, the split meets the item bound.
TEST_F(TemplatesTest, PatternValuesAreSplitOnlyWhenCompared) {
  std::string many = "1";
  for (int i = 2; i <= 101; ++i) many += "," + std::to_string(i);
  resetRunTables();
  auto pattern = unpack("<Z(" + many + ")>");
  auto other = unpack("<A(1),B(2)>");
  auto barred = unpack("<|*Z()>");
  auto same = unpack("<Z(1)>");
  Answer ans("xx");
  SIMSH1(*pattern, *other, ans);
  EXPECT_EQ(ans, "no");
  SIMSHT(*pattern, *other, ans);
  EXPECT_EQ(ans, "no");
  SIMSH1(*pattern, *barred, ans);  // the bar mark fits any value: nothing to compare
  EXPECT_EQ(ans, "da");
  EXPECT_EXIT(SIMSH1(*pattern, *same, ans), ::testing::ExitedWithCode(161), "array bounds exceeded");
}

struct CompareCase {
  std::string list1;
  std::string list2;
  std::string positional;  // SRIMPA
  std::string marked;      // SRIMOA
  std::string byName;      // SRIOAF with the name K
};

TEST_F(TemplatesTest, ListsComparedPositionByPosition) {
  const CompareCase cases[] = {
      {"<A(x),B(y)>", "<C(x),D(y)>", "da", "da", "da"},  // names are not compared
      {"<A(x)>", "<A(z)>", "no", "no", "no"},
      {"<A(x),B(q)>", "<A(x)>", "da", "da", "da"},        // list 2's count of positions
      {"<A(x)>", "<A(x),B(q)>", "da", "no", "no"},        // an empty name passes in SRIMPA only
      {"<A()>", "<A()>", "da", "da", "da"},
      {"<A()>", "<A(z)>", "no", "no", "no"},
      {"<A@(x)>", "<B(y)>", "da", "da", "da"},             // list 2's lengths equal: passed
      {"<A@(x)>", "<B(yy)>", "da", "no", "no"},            // a value longer than its name
      {"<A@(x)>", "<BB(y)>", "da", "no", "no"},            // shorter: compared as sets
      {"<A@|(x)>", "<B(yy)>", "da", "no", "no"},           // "@" ends the scan before "|"
      {"<A|@(x)>", "<B(yy)>", "da", "da", "da"},
      {"<A@(x)>", "<B@(y)>", "da", "da", "da"},
      {"<A(x)>", "<B|(y)>", "da", "da", "da"},
      {"<A(x)>", "<(y)>", "da", "no", "no"},
      {"<A(*)>", "<(y)>", "da", "da", "da"},
      {"<A(*)>", "<(y,w)>", "da", "da", "no"},             // "*" passes, the sets differ
      {"<(x)>", "<B(*)>", "da", "da", "da"},
      {"<(x)>", "<(y)>", "da", "no", "no"},
      {"<(x)>", "<(x)>", "da", "no", "da"},                // both names empty: sets compared
      {"<K(x)>", "<B(y)>", "no", "no", "da"},              // K marks its side
      {"<K(x)>", "<B(yy)>", "no", "no", "no"},
  };
  for (const CompareCase& c : cases) {
    auto list1 = unpack(c.list1);
    auto list2 = unpack(c.list2);
    Answer positional("xx");
    Answer marked("xx");
    Answer byName("xx");
    SRIMPA(*list1, *list2, positional);
    SRIMOA(*list1, *list2, marked);
    SRIOAF(*list1, *list2, Field("K"), 1, byName);
    EXPECT_EQ(positional, c.positional) << "SRIMPA " << c.list1 << " / " << c.list2;
    EXPECT_EQ(marked, c.marked) << "SRIMOA " << c.list1 << " / " << c.list2;
    EXPECT_EQ(byName, c.byName) << "SRIOAF " << c.list1 << " / " << c.list2;
  }
}

TEST_F(TemplatesTest, MarkingByNameIgnoresSpecialCharactersAndTakesTheEmptyName) {
  specialCharacters().assign("%");
  Answer ans;
  SRIOAF(*unpack("<K%(x)>"), *unpack("<B(y)>"), Field("K"), 1, ans);
  EXPECT_EQ(ans, "da");
  SRIOAF(*unpack("<%(x)>"), *unpack("<B(y)>"), Field(""), 0, ans);
  EXPECT_EQ(ans, "da");
  SRIOAF(*unpack("<A(x)>"), *unpack("<B(y)>"), Field(""), 0, ans);
  EXPECT_EQ(ans, "no");
}

TEST_F(TemplatesTest, ValueSynonymsJoinThePositionalComparisons) {
  fill(valueSynonymTable(), {"<SINONIM(RED,R)>"});
  Answer ans;
  SRIMPA(*unpack("<A(RED)>"), *unpack("<A(R)>"), ans);
  EXPECT_EQ(ans, "da");
  SRIMOA(*unpack("<A(R)>"), *unpack("<A(RED)>"), ans);
  EXPECT_EQ(ans, "da");
  SRIMOA(*unpack("<A(R)>"), *unpack("<A(ROT)>"), ans);
  EXPECT_EQ(ans, "no");
}

}  // namespace
}  // namespace attrlist
