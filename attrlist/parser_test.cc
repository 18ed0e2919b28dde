/*
 * Tests of ISCHBU and POLNIM. They cover finding the first "<" of a line, scanning a record into
 * packed text and lengths, moving special characters to the end of names, replacing names by
 * canonical synonyms, and the limits of 100 attributes and 480 characters. Death tests send the
 * console to standard error so that the stop messages can be matched exactly. The last two tests
 * change the run tables between parses, so a name written under older tables would show up as a
 * wrong result.
 */
#include "parser.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "attr_test_util.h"

namespace attrlist {
namespace {

using testing_util::attributes;
using testing_util::AttrTest;
using testing_util::consoleToStandardError;
using testing_util::exactly;
using testing_util::kCapacityLine;
using testing_util::parse;

using ParserTest = AttrTest;
using ParserDeathTest = AttrTest;

TEST_F(ParserTest, FindsTheFirstOpeningBracket) {
  struct Case {
    std::string line;
    int32_t j;
  };
  // Only "<" counts: in "xx(y)<" the earlier "(" is passed over and j is 6. A "<" in column 480,
  // the last, still gives 480.
  const Case cases[] = {{"<A(x)>", 1}, {"   <A(x)> <B(y)>", 4}, {"xx(y)<", 6}, {std::string(479, ' ') + "<", 480}};
  for (const Case& c : cases) {
    // Starting j at -7 shows that ISCHBU overwrites j rather than counting on from it.
    int32_t j = -7;
    ISCHBU(j, Field(c.line), '<');
    EXPECT_EQ(j, c.j) << c.line;
  }
}

TEST_F(ParserDeathTest, LineWithoutOpeningBracketStops) {
  // The expected line has two leading blanks: the message's own, and the one the console write
  // puts in front of it.
  EXPECT_EXIT(
      {
        consoleToStandardError();
        int32_t j = 0;
        ISCHBU(j, Field("A(x)>"), '<');
      },
      ::testing::ExitedWithCode(1), exactly("  stop: stroka ne soderjit bukvu <\n"));
}

// Trace: the "(" at 3 gives A with x and leaves j on its ")" at 5. The "(" at 8 has its name after
// the "," at 6 and its value "y,z" up to the ")" at 12. The ">" at 13 ends the scan, so j is 13
// and the packed text is "Ax"+"By,z".
TEST_F(ParserTest, PacksTheExampleRecord) {
  const Field line("<A(x),B(y,z)>");
  PackedList out;
  // Filling lname with 9 shows that the two used name lengths are written. Only lfull is cleared
  // past the last attribute.
  out.lname.fill(9);
  int32_t j = 1;
  POLNIM(j, line, out);
  EXPECT_EQ(j, 13);
  EXPECT_EQ(out.na, 2);
  EXPECT_EQ(out.ls, 6);
  EXPECT_EQ(out.text(), "AxBy,z");
  EXPECT_EQ(out.lfull[0], 2);
  EXPECT_EQ(out.lfull[1], 4);
  EXPECT_EQ(out.lfull[2], 0);
  EXPECT_EQ(out.lname[0], 1);
  EXPECT_EQ(out.lname[1], 1);
}

TEST_F(ParserTest, ParsesAttributesAsTheScanFindsThem) {
  struct Case {
    std::string record;
    std::vector<std::string> attributes;
  };
  // An attribute is dropped only when both its name and its value are empty. The scan jumps past
  // each value's first ")", so a ">" inside a value does not end the record. Duplicate names are
  // both kept.
  const Case cases[] = {
      {"<A(),(v)>", {"A=", "=v"}},
      {"<(),A(x)>", {"A=x"}},
      {"<  A  (x)>", {"A  =x"}},                    // trailing blanks stay in the name
      {"<A (x)>", {"A =x"}},
      {"<A(f(x)),B(y)>", {"A=f(x", "B=y"}},         // the first ")" ends a value
      {"<A(x>y)>", {"A=x>y"}},                      // ">" inside parentheses
      {"<A(x,(y)>", {"A=x,(y"}},                    // "(" and "," are ordinary in a value
      {"<A( x )>", {"A= x "}},
      {"<A(x) junk B(y)>", {"A=x", "junk B=y"}},    // name = text after the last ")"
      {"<u(a)u(b)>", {"u=a", "u=b"}},
      {"<A<B(x)>", {"B=x"}},
      {"<>", {}},
      {"< , ,>", {}},
      {"lead <A(1),,B(2)> tail", {"A=1", "B=2"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(attributes(parse(c.record)), c.attributes) << c.record;
  }
}

TEST_F(ParserTest, MovesSpecialCharactersToTheEndOfNames) {
  specialCharacters().assign("%$");
  struct Case {
    std::string record;
    std::vector<std::string> attributes;
  };
  const Case cases[] = {
      {"<$P%53(1)>", {"P53$%=1"}},
      {"<%(1)>", {"%=1"}},
      {"<A%B$C(x%)>", {"ABC%$=x%"}},  // values are never changed
      {"<*%U*V(1)>", {"*U*V%=1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(attributes(parse(c.record)), c.attributes) << c.record;
  }
}

TEST_F(ParserTest, ReplacesNamesByTheirCanonicalSynonym) {
  specialCharacters().assign("%");
  fillSynonymTable(nameSynonymTable(), {"<SINONIM(A,ALPHA,AL)>", "<SINONIM(P,PROD,PRODUCT)>"});
  struct Case {
    std::string record;
    std::vector<std::string> attributes;
  };
  const Case cases[] = {
      {"<ALPHA(1),PRODUCT(2),Q(3)>", {"A=1", "P=2", "Q=3"}},
      {"<U*AL(1)>", {"U*A=1"}},           // the part after the first "*" is looked up
      {"<AL%PHA(1)>", {"A%=1"}},          // special characters left out before the lookup
      {"<ALPHA (1)>", {"ALPHA =1"}},      // a trailing blank is part of the name
      {"<V(ALPHA)>", {"V=ALPHA"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(attributes(parse(c.record)), c.attributes) << c.record;
  }
}

// Each "a()" packs to one character, so n attributes give a packed length of n.
std::string recordOf(int attributes) {
  std::string record = "<";
  for (int i = 0; i < attributes; ++i) record += "a()";
  return record + ">";
}

TEST_F(ParserTest, HundredAttributesParse) {
  const PackedList out = parse(recordOf(100));
  EXPECT_EQ(out.na, 100);
  EXPECT_EQ(out.ls, 100);
}

TEST_F(ParserDeathTest, HundredAndFirstAttributeIsTheCapacityFailure) {
  // The 101st attribute fails the counter bound in POLNIM before any of its text is written.
  EXPECT_EXIT(parse(recordOf(101)), ::testing::ExitedWithCode(161), exactly(std::string(kCapacityLine) + "\n"));
}

// A name synonym of 239 characters makes each "X(v)" attribute 240 characters long.
void fillLongSynonym() {
  // With X a synonym of the 239 "L"s, the name X is written as those 239 characters.
  fillSynonymTable(nameSynonymTable(), {"<SINONIM(" + std::string(239, 'L') + ",X)>"});
}

TEST_F(ParserTest, PackedTextOfExactly480Fits) {
  fillLongSynonym();
  // Each attribute packs to 239 + 1 = 240 characters, so two fill exactly 480.
  const PackedList out = parse("<X(v),X(v)>");
  EXPECT_EQ(out.na, 2);
  EXPECT_EQ(out.ls, 480);
  EXPECT_EQ(out.name(1), std::string(239, 'L'));
}

TEST_F(ParserDeathTest, PackedTextOver480IsTheCapacityFailure) {
  fillLongSynonym();
  // The second attribute is 239 + 2 = 241 characters. It passes its own check, but the total of
  // 481 fails the final check on the packed length.
  EXPECT_EXIT(parse("<X(v),X(vw)>"), ::testing::ExitedWithCode(161),
              exactly(std::string(kCapacityLine) + "\n"));
}

TEST_F(ParserDeathTest, RecordWithoutClosingBracketStops) {
  // 479 blanks and "<" put j at 480, so the first step of the scan already passes column 480 and
  // stops.
  for (const std::string& line : {std::string("<"), std::string("<A(x)"), std::string(479, ' ') + "<"}) {
    EXPECT_EXIT(
        {
          consoleToStandardError();
          parse(line);
        },
        ::testing::ExitedWithCode(1), exactly("  v stroke net  \"(\" ili \">\"\n"))
        << line;
  }
}

// D's value has no ")", so the counter is still 3. The dump shows the three packed slots, each
// padded with blanks, and whatever else lies between them.
TEST_F(ParserDeathTest, ValueWithoutClosingParenthesisStops) {
  // Three attributes found, then a value that runs to the end of the line.
  EXPECT_EXIT(
      {
        consoleToStandardError();
        parse("<A(x),B(y),C(z),D(w>");
      },
      ::testing::ExitedWithCode(1),
      "^ subr polnim\n Ax {77}\n(.|\n)*\n By {77}\n(.|\n)*\n Cz {77}\n(.|\n)*\n oshibka v spiske:\n"
      " atribut N           3  j=480, net \\)\n$");
}

TEST_F(ParserDeathTest, ClosingParenthesisInTheLastColumnEndsTheValue) {
  // 3 + 476 + 1 = 480, so the ")" sits in column 480. It ends the value, j becomes 480, and the
  // next step runs off the line.
  std::string line = "<A(" + std::string(476, 'v') + ")";
  ASSERT_EQ(line.size(), 480u);
  // The value fits, but no ">" follows: the scan runs off the line.
  EXPECT_EXIT(
      {
        consoleToStandardError();
        parse(line);
      },
      ::testing::ExitedWithCode(1), exactly("  v stroke net  \"(\" ili \">\"\n"));
  // Here the ">" takes column 480, and the record packs A plus 475 characters, 476 in all.
  line = "<A(" + std::string(475, 'v') + ")>";
  const PackedList out = parse(line);
  EXPECT_EQ(out.na, 1);
  EXPECT_EQ(out.ls, 476);
}

TEST_F(ParserTest, FullLengthsPastTheLastAttributeReadZero) {
  PackedList out;
  // The 7s show that every entry from the third to the hundredth is cleared, not only the one
  // after the last attribute.
  out.lfull.fill(7);
  int32_t j = 1;
  POLNIM(j, Field("<A(x),B(yz)>"), out);
  ASSERT_EQ(out.na, 2);
  EXPECT_EQ(out.lfull[0], 2);
  EXPECT_EQ(out.lfull[1], 3);
  for (int32_t a = 2; a < kMaxAttributes; ++a) EXPECT_EQ(out.lfull[a], 0) << a;
}

TEST_F(ParserTest, ANameIsWrittenAfreshOnceTheTablesChange) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> attributes;
  };
  // Each case's expected values follow from the tables as its change leaves them. ALPHA has Z as
  // its synonym but AL has none, so U*AL stays as it is. With no special characters, ALP%HA is
  // looked up whole and is not found.
  const Case cases[] = {
      {"no tables", [] {}, {"ALPHA%=1", "U*AL=2", "B=3"}},
      {"a name synonym", [] { fillSynonymTable(nameSynonymTable(), {"<SINONIM(A,ALPHA,AL)>"}); },
       {"A%=1", "U*A=2", "B=3"}},
      {"another name synonym", [] { fillSynonymTable(nameSynonymTable(), {"<SINONIM(Z,ALPHA)>"}); },
       {"Z%=1", "U*AL=2", "B=3"}},
      {"a special character", [] { specialCharacters().assign("%"); }, {"Z%=1", "U*AL=2", "B=3"}},
      {"no special characters", [] { specialCharacters().clear(); }, {"ALP%HA=1", "U*AL=2", "B=3"}},
      {"the entry count cut to none", [] { nameSynonymTable().setCount(0); }, {"ALP%HA=1", "U*AL=2", "B=3"}},
  };
  // "%" is set before the first case, so even "no tables" moves it to the end of ALPHA.
  specialCharacters().assign("%");
  for (const Case& c : cases) {
    c.change();
    // Twice: the second parse finds each name as the first one wrote it.
    EXPECT_EQ(attributes(parse("<ALP%HA(1),U*AL(2),B(3)>")), c.attributes) << c.what;
    EXPECT_EQ(attributes(parse("<ALP%HA(1),U*AL(2),B(3)>")), c.attributes) << c.what;
  }
}

// The name of an attribute as the rule gives it, without the parser: the special characters
// taken out and put after the rest, and the rest replaced by its canonical name-synonym.
std::string plainWrittenName(const std::string& name) {
  // The expected name is built with PSKSIN on the plain part, apart from composeName and its held
  // names.
  std::string plain, specials;
  for (char c : name) (specialCharacters().contains(c) ? specials : plain) += c;
  Field out(plain);
  int32_t length = static_cast<int32_t>(plain.size());
  PSKSIN(plain, length, out, length);
  return std::string(out.view().substr(0, static_cast<size_t>(length))) + specials;
}

TEST_F(ParserTest, NamesAreWrittenAsTheRuleGivesThemOverManyRecordsAndTableChanges) {
  // The fixed seed makes every run use the same names, tables and records.
  std::mt19937 random(15);
  const std::string alphabet = "ABN*%$ ";
  auto randomName = [&] {
    // About one name in six is 60 to 71 characters long. This puts names on both sides of the
    // 64-character limit for held names.
    std::string name(random() % 6 == 0 ? 60 + random() % 12 : 1 + random() % 4, 'A');
    for (char& c : name) c = alphabet[random() % alphabet.size()];
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    return name.empty() ? std::string("N") : name;
  };
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back(randomName());
  for (int round = 0; round < 30; ++round) {
    // "$" switches between special and plain from round to round, so the same name is written in
    // two ways.
    specialCharacters().assign(round % 3 == 0 ? "%" : "%$");
    std::vector<std::string> synonyms;
    for (int e = 0; e < 4; ++e) {
      // Each round makes four synonym entries, with canonicals C0 to C3 and two random names each.
      synonyms.push_back("<SINONIM(C" + std::to_string(e) + "," + names[random() % names.size()] + "," +
                         names[random() % names.size()] + ")>");
    }
    fillSynonymTable(nameSynonymTable(), {synonyms[0], synonyms[1], synonyms[2], synonyms[3]});
    // In every fifth round, a count of 2 leaves the last two entries out of the lookup.
    if (round % 5 == 4) nameSynonymTable().setCount(2);
    for (int r = 0; r < 40; ++r) {
      std::string record = "<";
      std::vector<std::string> want;
      for (int a = 0; a < 3; ++a) {
        const std::string& name = names[random() % names.size()];
        record += (a > 0 ? "," : "") + name + "(v)";
        want.push_back(plainWrittenName(name) + "=v");
      }
      ASSERT_EQ(attributes(parse(record + ">")), want) << record << " in round " << round;
    }
  }
}

}  // namespace
}  // namespace attrlist
