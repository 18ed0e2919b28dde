// The shared record-file conventions: quote character, marker file, flag words, end-marker
// records, the written line forms and the common list reader.
#include "record_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "attr_test_util.h"

namespace attrlist {
namespace {

using testing_util::crlf;
using testing_util::joinedThroughSlots;
using testing_util::AttrDirTest;
using testing_util::parse;

class RecordFilesTest : public AttrDirTest {};

TEST_F(RecordFilesTest, QuoteCharacterIsColumnTwoOfTheFirstLine) {
  struct Case {
    const char* content;
    char quote;
  };
  // The quote is the second character of the first line only: a first line shorter than two
  // characters gives a blank even when the next line has one ("\n'\n"), and a file without a final
  // newline still counts ("ab" gives 'b').
  const Case cases[] = {{" '\n", '\''}, {" \"rest\r\nx\n", '"'}, {"x\n", ' '}, {"ab", 'b'}, {"\n'\n", ' '}};
  for (const Case& c : cases) {
    write("APOSTROF.TXT", c.content);
    EXPECT_EQ(readQuoteCharacter(), c.quote) << c.content;
  }
}

// The empty file is seen after EXPECT_EXIT because the death-test child creates it in the same
// working directory before it hits end of file on unit 2 and exits with 24.
TEST_F(RecordFilesTest, MissingQuoteFileIsCreatedEmptyAndEndsTheRun) {
  EXPECT_EXIT(readQuoteCharacter(), ::testing::ExitedWithCode(24),
              "recio: severe \\(24\\): end-of-file during read, unit 2, file " + path("APOSTROF.TXT"));
  EXPECT_TRUE(exists("APOSTROF.TXT"));
  EXPECT_EQ(read("APOSTROF.TXT"), "");
}

TEST_F(RecordFilesTest, MarkerFileOnOneLineOrSpreadOverSix) {
  // Both layouts give the same values: the first two lines give the end marker and the second code
  // by their first four characters ("++++ rest" still gives "++++"), and the three named numbers
  // may share a line or take one line each.
  for (const char* content : {"++++\neeee\ntime 100.0 factor 1.0 print 0.5\n",
                              "++++ rest\neeee\ntime\n100.0\nfactor\n1.0\nprint\n0.5\n"}) {
    write("marker.txt", content);
    MarkerFileValues v;
    readMarkerFile(FileName("marker.txt"), v);
    EXPECT_EQ(v.endMarker.view(), "++++");
    EXPECT_EQ(v.secondCode.view(), "eeee");
    EXPECT_EQ(v.modelTime, 100.0);
    EXPECT_EQ(v.unitsFactor, 1.0);
    EXPECT_EQ(v.printInterval, 0.5);
  }
}

TEST_F(RecordFilesTest, EndMarkerIsTheFirstFourCharactersOfTheFirstItem) {
  struct Case {
    const char* content;
    const char* marker;
  };
  // Short items are padded with blanks to four ("ab" becomes "ab  "), a quoted item keeps its
  // blank and comma ("+ +,"), and an unquoted item ends at its comma after a leading empty line
  // and leading blanks ("abcdef" cut to "abcd").
  const Case cases[] = {{"++++\n", "++++"}, {"ab\n", "ab  "}, {"'+ +,/'\n", "+ +,"}, {"\n  abcdef, x\n", "abcd"}};
  for (const Case& c : cases) {
    write("marker.txt", c.content);
    EndMarker m;
    readEndMarker(FileName("marker.txt"), m);
    EXPECT_EQ(m.view(), c.marker) << c.content;
  }
}

TEST(EndMarkerRecord, MarkerAnywhereInThePackedText) {
  struct Case {
    const char* record;
    const char* marker;
    bool ends;
  };
  // The packed text joins names and values with no separators, so a marker may span attributes:
  // "<Xa(bc),d(y)>" packs to "Xabcdy", which holds "abcd", and "<A(++),(++)>" packs to "A++++".
  // "<A(+++),B(+)>" packs to "A+++B+", which does not. Blank padding must match too, so "+++ " is
  // not found in "A+++".
  const Case cases[] = {
      {"<I(++++)>", "++++", true},        {"<NAME(a++++b)>", "++++", true}, {"<A(x)>", "++++", false},
      {"<Xa(bc),d(y)>", "abcd", true},    {"<A(+++),B(+)>", "++++", false}, {"<A(++),(++)>", "++++", true},
      {"<A(x)>", "Ax  ", false},          {"<A(+++)>", "+++ ", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(holdsEndMarker(parse(c.record).text(), EndMarker(c.marker)), c.ends) << c.record << " " << c.marker;
  }
}

TEST(FlagWord, OnExactlyWhenItBeginsWithDa) {
  struct Case {
    const char* flag;
    bool on;
  };
  // Only a lowercase "<da>" at the very start turns the flag on: case matters, a leading blank
  // defeats it, and text after the word is ignored.
  const Case cases[] = {{"<da>", true}, {"<da>x", true}, {"<DA>", false}, {"<no>", false},
                        {"<d", false},  {"", false},     {" <da>", false}};
  for (const Case& c : cases) EXPECT_EQ(isFlagOn(c.flag), c.on) << c.flag;
  // flagWordIs compares only the leading word, case-sensitively, so "<no> stop" matches "<no>" but
  // "<NO>" does not.
  EXPECT_TRUE(flagWordIs("<no> stop", "<no>"));
  EXPECT_FALSE(flagWordIs("<NO>", "<no>"));
}

TEST(NormalizedText, JoinsTheParsedAttributesInStoredOrder) {
  struct Case {
    const char* record;
    const char* text;
  };
  // A blank after a comma is dropped, a blank before the parenthesis stays in the name, an empty
  // attribute at the start is dropped, an attribute with an empty name is kept, and
  // "<A(f(x)),B(y)>" comes out as "<A(f(x),B(y)>".
  const Case cases[] = {
      {"<A(x), B(y,z)>", "<A(x),B(y,z)>"}, {"<A (x)>", "<A (x)>"}, {"<(),A(x)>", "<A(x)>"},
      {"<A(),(v)>", "<A(),(v)>"},         {"<A(f(x)),B(y)>", "<A(f(x),B(y)>"}, {"<>", "<>"},
  };
  for (const Case& c : cases) EXPECT_EQ(normalizedText(parse(c.record)), c.text) << c.record;
}

TEST(NormalizedText, NameTableOrderForTheTranslator) {
  // The run tables are reset before and after so that the synonyms filled here do not carry over
  // into other tests.
  resetRunTables();
  fillSynonymTable(nameSynonymTable(), {"<SINONIM(P,PROD)>", "<SINONIM(C,CONST)>"});
  // With P and C in the synonym table, P comes first, then the C attributes as C(b) before C(a),
  // and last X, which the table does not name. Without kNameTable the stored order stays.
  EXPECT_EQ(normalizedText(parse("<X(1),C(a),P(2),C(b)>"), AttributeOrder::kNameTable), "<P(2),C(b),C(a),X(1)>");
  EXPECT_EQ(normalizedText(parse("<X(1),C(a),P(2),C(b)>")), "<X(1),C(a),P(2),C(b)>");
  resetRunTables();
}

TEST(NormalizedTextDeathTest, ATextLongerThanItsFieldIsTheCapacityFailure) {
  // 95 attributes without separators: 477 characters read, 571 when joined with commas.
  std::string record = "<";
  for (int i = 0; i < 95; ++i) record += "AB(x)";
  record += ">";
  const PackedList parsed = parse(record);
  // The record read fits, but its joined text does not, so the join exits with 161 instead of
  // cutting the text short.
  EXPECT_EXIT(normalizedText(parsed), ::testing::ExitedWithCode(161), "array bounds exceeded");
}

// The normalised text written in place from a store entry.
std::string writtenFromStore(const PackedList& record) {
  // A one-entry store with the usual capacities, so that writeNormalizedText works from the
  // store's copies of the text and lengths rather than from the PackedList fields. The returned
  // pointer is one past the last character written.
  RecordStore store(1, kMaxAttributes, kTextLength);
  store.append(record);
  char text[kNormalizedTextRoom];
  const char* end = writeNormalizedText(text, store.text(1), store.attributeCount(1), store.fullLengths(1),
                                        store.nameLengths(1));
  return std::string(text, static_cast<size_t>(end - text));
}

// Random records of names, values, blanks, commas, parentheses and empty attributes, parsed as
// the programs parse them: the normalised text, from a packed list and from a store entry, is
// the join of the unpacked slots.
TEST(NormalizedText, EqualsTheJoinOfTheUnpackedSlotsOnRandomRecords) {
  // The seed is fixed, so a failing record is reproduced on every run. The values may hold commas,
  // blanks and parentheses, so the way the parser splits them is exercised.
  std::mt19937 rng(480);
  const std::string nameCharacters = "ABKNZ%$*_09";
  const std::string valueCharacters = "abxyz019.,+- ()*";
  for (int i = 0; i < 20000; ++i) {
    std::string record = "<";
    const int attributes = static_cast<int>(rng() % 13);
    for (int a = 0; a < attributes; ++a) {
      if (a > 0 && rng() % 8 != 0) record += rng() % 6 == 0 ? ", " : ",";
      for (int n = static_cast<int>(rng() % 7); n > 0; --n) record += nameCharacters[rng() % nameCharacters.size()];
      if (rng() % 10 == 0) continue;  // a name alone
      record += "(";
      for (int n = static_cast<int>(rng() % 13); n > 0; --n) record += valueCharacters[rng() % valueCharacters.size()];
      record += ")";
    }
    record += ">";
    const PackedList parsed = parse(record);
    const std::string plain = joinedThroughSlots(parsed);
    // ASSERT stops at the first record that differs, so one failure is reported instead of
    // thousands.
    ASSERT_EQ(normalizedText(parsed), plain) << record;
    ASSERT_EQ(writtenFromStore(parsed), plain) << record;
  }
}

// "<AB(x)C(v)>" reads as two attributes and is written with a comma between them, so the
// normalised text can be longer than the record read. At most 480 characters are written.
TEST(NormalizedTextDeathTest, TheLimitIsTheFieldLength) {
  struct Case {
    int before;     // attributes "AB(x)" written without separators before the long one
    size_t value;   // characters of the long attribute's value
    size_t length;  // of the normalised text
  };
  // Traced: "<C(" plus 475 'v' plus ")>" is 480 both read and joined; one "AB(x)" before a
  // 469-character value reads as 479 and joins as 480 with the added comma, while 470 reaches 481;
  // four before 450 read as 475 and join as 479, while 452 reaches 481.
  const Case cases[] = {{0, 475, 480}, {1, 469, 480}, {1, 470, 481}, {4, 450, 479}, {4, 452, 481}, {0, 0, 5}};
  for (const Case& c : cases) {
    std::string record = "<";
    for (int i = 0; i < c.before; ++i) record += "AB(x)";
    record += "C(" + std::string(c.value, 'v') + ")>";
    // The record read always fits, so any failure comes from the joined text and never from
    // reading.
    ASSERT_LE(record.size(), static_cast<size_t>(kTextLength));
    const PackedList parsed = parse(record);
    if (c.length <= static_cast<size_t>(kTextLength)) {
      EXPECT_EQ(normalizedText(parsed).size(), c.length) << record;
      EXPECT_EQ(writtenFromStore(parsed), normalizedText(parsed)) << record;
    } else {
      // Both the packed-list path and the store path must fail in the same way.
      EXPECT_EXIT(normalizedText(parsed), ::testing::ExitedWithCode(161), "array bounds exceeded") << record;
      EXPECT_EXIT(writtenFromStore(parsed), ::testing::ExitedWithCode(161), "array bounds exceeded") << record;
    }
  }
}

// Lengths that do not fit the text they describe (no parsed record has them) are the capacity
// failure, never a read past the text.
TEST(NormalizedTextDeathTest, LengthsBeyondTheTextAreTheCapacityFailure) {
  struct Case {
    const char* what;
    int32_t lfull[2];
    int32_t lname[2];
  };
  // Each length set is impossible for "AxBy": full lengths summing to 7 against 4 characters, a
  // name of 4 inside an attribute of 3, and a negative length. Each must exit with 161 rather than
  // read outside the text.
  const Case cases[] = {
      {"past the text", {3, 4}, {1, 1}},
      {"name longer than the attribute", {3, 2}, {4, 1}},
      {"negative length", {-1, 2}, {0, 1}},
  };
  const std::string packed = "AxBy";
  for (const Case& c : cases) {
    char text[kNormalizedTextRoom];
    EXPECT_EXIT(writeNormalizedText(text, packed, 2, c.lfull, c.lname), ::testing::ExitedWithCode(161),
                "array bounds exceeded")
        << c.what;
  }
}

// Attributes of no length (the parser drops them, but a packed list built otherwise may hold
// them) are left out, and the comma after the attribute before them stays, as in the join of
// the unpacked slots.
TEST(NormalizedText, AttributesOfNoLengthAreLeftOut) {
  struct Case {
    std::vector<int32_t> lfull, lname;
    const char* text;
  };
  // Traced on "AxBy": a zero-length middle attribute vanishes; a zero-length last one leaves a
  // trailing comma; a zero-length first one leaves no leading comma, and only "Ax" is used; full
  // lengths {1,3} with names {1,0} give "A()" and "(xBy)"; one attribute of length 4 that is all
  // name gives "AxBy()".
  const Case cases[] = {
      {{2, 2}, {1, 1}, "<A(x),B(y)>"},  {{2, 0, 2}, {1, 0, 1}, "<A(x),B(y)>"},
      {{2, 2, 0}, {1, 1, 0}, "<A(x),B(y),>"}, {{0, 2}, {0, 1}, "<A(x)>"},
      {{1, 3}, {1, 0}, "<A(),(xBy)>"},  {{4}, {4}, "<AxBy()>"},
      {{0}, {0}, "<>"},
  };
  const std::string packed = "AxBy";
  for (const Case& c : cases) {
    PackedList record;
    // The list is built by hand, because the parser never yields zero-length attributes. All three
    // routes to the text must agree.
    record.s = packed;
    record.ls = 4;
    record.na = static_cast<int32_t>(c.lfull.size());
    std::copy(c.lfull.begin(), c.lfull.end(), record.lfull.begin());
    std::copy(c.lname.begin(), c.lname.end(), record.lname.begin());
    char text[kNormalizedTextRoom];
    EXPECT_EQ(std::string(text, writeNormalizedText(text, packed, record.na, c.lfull.data(), c.lname.data())), c.text);
    EXPECT_EQ(normalizedText(record), c.text);
    EXPECT_EQ(joinedThroughSlots(record), c.text);
  }
}

TEST_F(RecordFilesTest, WrittenLineForms) {
  recio::open(3, "lines.txt");
  // Value lines show the number as a 15-digit mantissa with a blank or a minus in front; a
  // three-digit exponent takes the place of the 'E' ("-0.350000000000000+101"). The record is put
  // between the given quote characters, and any tag follows it directly.
  writeValueLine(3, 1.0, '\'', "<NAME(k1),B(7)>");
  writeValueLine(3, -3.5e100, '"', "<A(x)>", "     {in}");
  writeQuotedLine(3, '\'', "<A(x)>", "      {ua}");
  writeQuotedLine(3, '\'', "<B(y)>");
  // The terminator is a zero value, the end marker padded to four inside an <I(...)> record, and
  // the word CONSTANTS, so "ab" is written as "<I(ab  )>".
  writeConstantsTerminator(3, '\'', EndMarker("++++"));
  writeConstantsTerminator(3, '"', EndMarker("ab"));
  recio::close(3);
  // Every written line ends in CR LF, which is why the expected text is built with crlf.
  EXPECT_EQ(read("lines.txt"), crlf({" 0.100000000000000E+01 '<NAME(k1),B(7)>'",
                                     "-0.350000000000000+101 \"<A(x)>\"     {in}", " '<A(x)>'      {ua}",
                                     " '<B(y)>'", "  0.0   '<I(++++)>' CONSTANTS", "  0.0   \"<I(ab  )>\" CONSTANTS"}));
}

TEST_F(RecordFilesTest, ListReaderStopsAfterTheEndMarkerRecord) {
  // The input has a blank line, a comma between number and record, and trailing text after the
  // record. The line after the end-marker record must never be read.
  write("list.txt",
        "1 '<A(x)>'\n\n  2.5e1 \"<B(y), C(z)>\" tail\n-1,'<D(1)>'\n0.0 '<I(++++)>'\n7 '<NOT(read)>'\n");
  recio::open(10, "list.txt");
  recio::open(3, "list.lst");
  std::vector<std::string> stored, used;
  std::vector<double> values;
  RecordList list;
  // Records are read from unit 10, and the listing lands in list.lst, opened on unit 3. Each
  // listed line gets the tag appended.
  list.unit = 10;
  list.endMarker = "++++";
  list.quote = '\'';
  list.valueLines = true;
  list.listing = true;
  list.listingForm = ListingForm::kValueLine;
  list.tag = "     {in}";
  list.store = [&](const PackedList& r, double v) {
    stored.push_back(normalizedText(r));
    values.push_back(v);
  };
  list.use = [&](const PackedList& r, double) { used.push_back(normalizedText(r)); };
  // The count is 3 because it leaves out the end-marker record, although store and use still
  // receive that record.
  EXPECT_EQ(readRecordList(list), 3);
  recio::close(3);
  recio::close(10);
  const std::vector<std::string> want = {"<A(x)>", "<B(y),C(z)>", "<D(1)>", "<I(++++)>"};
  EXPECT_EQ(stored, want);
  EXPECT_EQ(used, want);
  EXPECT_EQ(values, (std::vector<double>{1.0, 25.0, -1.0, 0.0}));
  // The listing writes the normalised record, so "<B(y), C(z)>" is listed as "<B(y),C(z)>", with
  // the value in the written E form.
  EXPECT_EQ(read("list.lst"), crlf({" 0.100000000000000E+01 '<A(x)>'     {in}",
                                    " 0.250000000000000E+02 '<B(y),C(z)>'     {in}",
                                    "-0.100000000000000E+01 '<D(1)>'     {in}",
                                    " 0.000000000000000E+00 '<I(++++)>'     {in}"}));
}

TEST_F(RecordFilesTest, RecordLinesListedAsQuotedLines) {
  // Without value lines, both quoted and unquoted records are accepted. The listing uses
  // list.quote ('"') whatever quote the input used.
  write("list.txt", "'<A(x),B(y)>'\n<C(z)>\n<I(++++)>\n");
  recio::open(10, "list.txt");
  recio::open(3, "list.lst");
  RecordList list;
  list.endMarker = "++++";
  list.quote = '"';
  list.listing = true;
  list.tag = "      {ua}";
  // No store or use callback is set, so the records are only counted (2) and listed.
  EXPECT_EQ(readRecordList(list), 2);
  recio::close(3);
  EXPECT_EQ(read("list.lst"), crlf({" \"<A(x),B(y)>\"      {ua}", " \"<C(z)>\"      {ua}", " \"<I(++++)>\"      {ua}"}));
}

TEST_F(RecordFilesTest, ListFailures) {
  struct Case {
    const char* what;
    const char* content;
    bool valueLines;
    int status;
    const char* message;
  };
  // Each case must end the run with its own status and message: end of file (24), the programs'
  // own stop with status 1, and the conversion errors of a value line (64 for a missing number, 59
  // for a word).
  const Case cases[] = {
      {"no end marker", "'<A(x)>'\n", false, 24, "end-of-file during read, unit 10, file .*list.txt"},
      {"unquoted record with a comma", "<A(x),B(y)>\n<I(++++)>\n", false, 1, "v stroke net"},
      {"line without <", "'A(x)'\n", false, 1, "stop: stroka ne soderjit bukvu <"},
      {"value line without its number", "'<A(x)>'\n", true, 64, "input conversion error, unit 10"},
      {"value line with a word for a number", "x1 '<A(x)>'\n", true, 59, "list-directed I/O syntax error, unit 10"},
  };
  for (const Case& c : cases) {
    write("list.txt", c.content);
    RecordList list;
    list.endMarker = "++++";
    list.valueLines = c.valueLines;
    // EXPECT_EXIT matches only standard error, so standard output is redirected inside the child,
    // before unit 10 is opened.
    EXPECT_EXIT(
        {
          dup2(2, 1);  // the programs' own stop messages go to the console
          recio::open(10, "list.txt");
          readRecordList(list);
        },
        ::testing::ExitedWithCode(c.status), c.message)
        << c.what;
  }
}

}  // namespace
}  // namespace attrlist
