// Dictionary loading: the special-character list, both synonym tables, their listings and the
// per-program variants, driven by the first control file as the programs read it.
#include "dictionaries.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "attr_test_util.h"
#include "recio_unit.h"

namespace attrlist {
namespace {

using testing_util::crlf;
using testing_util::AttrDirTest;

// Each test writes its files into the fixture's directory and then calls the loaders the way the
// programs do, so the run tables (value and name synonyms, special characters) are shared state
// that cases in a loop must reset.
class DictionariesTest : public AttrDirTest {
 protected:
  // Records 2 and 3 of the first control file, opened on unit 2 as the programs have it.
  void controlFile(const char* valueFlag, const char* nameFlag) {
    // The third record, 'next record', is only there so a test can check that loading both
    // dictionaries leaves unit 2 just past record 3.
    write("FILE_N1_.MOD", std::string("'values.syn' 'values.lst' '") + valueFlag + "'\n'names.syn' 'names.lst' '" +
                              nameFlag + "'\n'next record'\n");
    openFirstControlFile();
  }
  // Value synonyms first, then names: the special characters are read inside the name load, so
  // value records are parsed without them.
  void loadBoth(DictionaryProgram program, const char* marker = "++++") {
    loadValueSynonyms(program, '\'', EndMarker(marker));
    loadNameSynonyms(program, '\'', EndMarker(marker));
  }
  static std::string specials() {
    // The special-character list is indexed from 1 through count inclusive.
    std::string s;
    for (int32_t i = 1; i <= specialCharacters().count(); ++i) s += specialCharacters().at(i);
    return s;
  }
  static std::vector<std::string> entries(const SynonymTable& t) {
    // Uses records().size(), not count(), so the stored end-marker record is listed too.
    std::vector<std::string> out;
    for (int32_t k = 1; k <= t.records().size(); ++k) out.emplace_back(t.records().text(k));
    return out;
  }
};

TEST_F(DictionariesTest, LoadsSpecialCharactersAndBothTables) {
  controlFile("<no>", "<no>");
  // The second record is unquoted and still stored; the fourth comes after the end marker and is
  // never read.
  write("values.syn", "'<SINONIM(k1,kone)>'\n<SINONIM(x%)>\n'<I(++++)>'\n'<SINONIM(late)>'\n");
  // Head "2\n% $\n" gives the two characters "%$".
  write("names.syn", "2\n% $\n'<SINONIM(P,PROD,PRODUCT)>'\n'<SINONIM(C,CONST)>'\n'<I(++++)>'\n");
  loadBoth(DictionaryProgram::kCofill);
  EXPECT_EQ(specials(), "%$");
  EXPECT_EQ(valueSynonymTable().count(), 2);
  EXPECT_EQ(nameSynonymTable().count(), 2);
  // The end-marker record is stored too; nothing after it is read.
  EXPECT_EQ(entries(valueSynonymTable()), (std::vector<std::string>{"SINONIMk1,kone", "SINONIMx%", "I++++"}));
  EXPECT_EQ(entries(nameSynonymTable()),
            (std::vector<std::string>{"SINONIMP,PROD,PRODUCT", "SINONIMC,CONST", "I++++"}));
  // Unit 2 is left at the next record of the first control file.
  FileName next;
  // Only the first 11 characters are compared, so whatever follows the text in the read name does
  // not matter.
  recio::read(kControlUnit, {next});
  EXPECT_EQ(next.view().substr(0, 11), "next record");
  // The "<no>" flags open no listing unit, so no listing file appears.
  EXPECT_FALSE(exists("values.lst"));
  EXPECT_FALSE(exists("names.lst"));
}

TEST_F(DictionariesTest, SpecialCharacterHeads) {
  struct Case {
    const char* what;
    const char* head;
    const char* specials;
    int32_t entries;
  };
  // The expected specials trace the free-format read: with count 3 the third item is taken from
  // the next line, whose first character '<' is kept and whose record is consumed, leaving two
  // entries. Counts of 0 or -2 still consume one line.
  const Case cases[] = {
      {"quoted slash", "3\n% #\n'/'\n", "%#/", 2},
      {"count 0 passes over the next line", "0\n'<SINONIM(lost)>'\n", "", 2},
      {"count above the characters on its line takes them from the next lines",
       "3 rest ignored\n% '#'\n'<SINONIM(lost)>'\n", "%#<", 2},
      {"characters over several lines, separated by commas and tabs", "4\n'%',\t'$'\n'''' \"\"\"\" x\n", "%$'\"", 2},
      {"negative count", "-2\n\n", "", 2},
  };
  for (const Case& c : cases) {
    // The tables persist across cases, so each case starts from empty ones.
    resetRunTables();
    controlFile("<no>", "<no>");
    write("values.syn", "'<I(++++)>'\n");
    write("names.syn", std::string(c.head) + "'<SINONIM(P,PROD)>'\n'<SINONIM(C,CONST)>'\n'<I(++++)>'\n");
    loadBoth(DictionaryProgram::kBlasm);
    EXPECT_EQ(specials(), c.specials) << c.what;
    EXPECT_EQ(nameSynonymTable().count(), c.entries) << c.what;
    // Frees units 2 and 10 so the next case can open them again.
    recio::closeAll();
  }
}

TEST_F(DictionariesTest, SpecialCharactersAreMovedInNameRecordsOnlyAndNoSynonymApplied) {
  controlFile("<no>", "<no>");
  // The value records are parsed before the special characters exist; the name records after
  // them, but before their own table is counted, so "PROD" is not replaced by "P".
  write("values.syn", "'<SIN%ONIM(a),PROD(b)>'\n'<I(++++)>'\n");
  write("names.syn", "1\n%\n'<SINONIM(P,PROD)>'\n'<%PROD(x),SIN%ONIM(y)>'\n'<I(++++)>'\n");
  loadBoth(DictionaryProgram::kBlasm);
  // Value records keep '%' where it stands; in the name record below, '%' moves to just before
  // each value.
  EXPECT_EQ(entries(valueSynonymTable())[0], "SIN%ONIMaPRODb");
  EXPECT_EQ(entries(nameSynonymTable())[1], "PROD%xSINONIM%y");
}

TEST_F(DictionariesTest, EndMarkerAcrossAnAttributeBoundary) {
  controlFile("<no>", "<no>");
  // The stored text of "<Xa(bc),d(y)>" is "Xabcdy", which holds the marker "abcd" across the
  // attribute boundary, so it ends the dictionary. That gives count 1 with 2 stored records, and
  // "never" is not read.
  write("values.syn", "'<SINONIM(v)>'\n'<Xa(bc),d(y)>'\n'<SINONIM(never)>'\n");
  write("names.syn", "0\n\n'<SINONIM(a,b)>'\n'<SINONIM(a++++b)>'\n'<Q(abcd)>'\n");
  loadBoth(DictionaryProgram::kBlasm, "abcd");
  EXPECT_EQ(valueSynonymTable().count(), 1);
  EXPECT_EQ(valueSynonymTable().records().size(), 2);
  // "a++++b" does not hold "abcd"; "Qabcd" does.
  EXPECT_EQ(nameSynonymTable().count(), 2);
}

TEST_F(DictionariesTest, OnlyTheEndMarkerRecord) {
  controlFile("<no>", "<no>");
  write("values.syn", "'<I(++++)>'\n");
  // "SINONIMa++++b" holds "++++", so the first record is already the end marker: count 0 and one
  // stored record.
  write("names.syn", "0\n\n'<SINONIM(a++++b)>'\n'<SINONIM(never)>'\n");
  loadBoth(DictionaryProgram::kBlasm);
  EXPECT_EQ(valueSynonymTable().count(), 0);
  EXPECT_EQ(nameSynonymTable().count(), 0);
  EXPECT_EQ(nameSynonymTable().records().size(), 1);
}

std::string manyRecords(int n) {
  // An empty special-character head, then n unquoted records and the end marker, n + 1 records in
  // all.
  std::string s = "0\n\n";
  for (int i = 1; i <= n; ++i) s += "<SINONIM(n" + std::to_string(i) + ")>\n";
  return s + "<I(++++)>\n";
}

// With the failure case below, this brackets the table size: 999 records plus the marker load,
// while 1000 plus the marker exit with 161.
TEST_F(DictionariesTest, NineHundredNinetyNineRecordsAndTheEndMarkerLoad) {
  controlFile("<no>", "<no>");
  write("values.syn", "'<I(++++)>'\n");
  write("names.syn", manyRecords(999));
  // mezur reads record 2 as one dropped item and never opens values.syn.
  loadBoth(DictionaryProgram::kMezur);
  EXPECT_EQ(nameSynonymTable().count(), 999);
  EXPECT_EQ(entries(nameSynonymTable())[998], "SINONIMn999");
}

TEST_F(DictionariesTest, LoadingFailures) {
  struct Case {
    const char* what;
    const char* names;  // null: the file is missing
    int status;
    const char* message;
  };
  // 1001 records including the end marker, one past what loads.
  const std::string thousand = manyRecords(1000);
  // A count of 1001 fails the check against the 1000 limit before any character is read.
  std::string countAbove = "1001\n";
  for (int i = 0; i < 1001; ++i) countAbove += "% ";
  countAbove += "\n<I(++++)>\n";
  const Case cases[] = {
      {"1000 records and the end marker", thousand.c_str(), 161, "array bounds exceeded"},
      {"special-character count above 1000", countAbove.c_str(), 161, "array bounds exceeded"},
      {"count that is not a number", "x\n%\n<I(++++)>\n", 59, "list-directed I/O syntax error, unit 10, file .*names.syn"},
      {"file ends before the characters", "2\n%\n", 24, "end-of-file during read, unit 10, file .*names.syn"},
      {"file ends before the end marker", "0\n\n<SINONIM(a)>\n", 24, "end-of-file during read, unit 10"},
      {"missing file", nullptr, 24, "end-of-file during read, unit 10, file .*names.syn"},
      {"record without <", "0\n\n'SINONIM(a)'\n", 1, "stop: stroka ne soderjit bukvu <"},
  };
  for (const Case& c : cases) {
    resetRunTables();
    write("values.syn", "'<I(++++)>'\n");
    // Removed first, so the null case reads a missing file, which ends with an end-of-file error
    // on unit 10.
    unlink(path("names.syn").c_str());
    if (c.names != nullptr) write("names.syn", c.names);
    // The loading runs in a child process. dup2 points stdout at stderr so the message matches
    // whichever stream it goes to.
    EXPECT_EXIT(
        {
          dup2(2, 1);
          controlFile("<no>", "<no>");
          loadBoth(DictionaryProgram::kBlasm);
        },
        ::testing::ExitedWithCode(c.status), c.message)
        << c.what;
  }
}

TEST_F(DictionariesTest, ListingsPerProgram) {
  struct Case {
    DictionaryProgram program;
    const char* valueFlag;
    const char* nameFlag;
    std::string valueListing;  // empty: no listing file
    std::string nameListing;
  };
  // One CRLF line per record, the end marker included.
  const std::string blasmValues = crlf({" '<SINONIM(k1,kone)>'      {ua}", " '<I(++++)>'      {ua}"});
  const std::string blasmNames = crlf({" '<SINONIM(P,PROD)>'      {ua}", " '<SINONIM(C,CONST)>'      {ua}",
                                       " '<SINONIM(Q),X$(1)>'      {ua}", " '<I(++++)>'      {ua}"});
  // cofill prefixes each listed record with the value 0 in this exponent form. blasm and mezur
  // list the quoted line alone.
  const std::string cofillValues = crlf({" 0.000000000000000E+00 '<SINONIM(k1,kone)>'      {ua}",
                                         " 0.000000000000000E+00 '<I(++++)>'      {ua}"});
  const std::string cofillNames = crlf({" 0.000000000000000E+00 '<SINONIM(P,PROD)>'      {ua}",
                                        " 0.000000000000000E+00 '<SINONIM(C,CONST)>'      {ua}",
                                        " 0.000000000000000E+00 '<SINONIM(Q),X$(1)>'      {ua}",
                                        " 0.000000000000000E+00 '<I(++++)>'      {ua}"});
  const Case cases[] = {
      {DictionaryProgram::kBlasm, "<da>", "<da>x", blasmValues, blasmNames},
      {DictionaryProgram::kCofill, "<da>", "<da>", cofillValues, cofillNames},
      {DictionaryProgram::kCofill, "<DA>", "<da>", "", cofillNames},
      {DictionaryProgram::kMezur, "<da>", "<da>", "", blasmNames},
      {DictionaryProgram::kMezur, "<da>", "<no>", "", ""},
  };
  for (const Case& c : cases) {
    resetRunTables();
    unlink(path("values.lst").c_str());
    unlink(path("names.lst").c_str());
    controlFile(c.valueFlag, c.nameFlag);
    write("values.syn", "'<SINONIM(k1,kone)>'\n'<I(++++)>'\n");
    write("names.syn", "1\n$\n'<SINONIM(P,PROD)>'\n'<SINONIM(C,CONST)>'\n'<SINONIM(Q),$X(1)>'\n'<I(++++)>'\n");
    // Removing the file lets the check below show that mezur does not create it.
    if (c.program == DictionaryProgram::kMezur) unlink(path("values.syn").c_str());
    loadBoth(c.program);
    EXPECT_EQ(exists("values.lst"), !c.valueListing.empty());
    if (!c.valueListing.empty()) {
      EXPECT_EQ(read("values.lst"), c.valueListing);
    }
    EXPECT_EQ(exists("names.lst"), !c.nameListing.empty());
    if (!c.nameListing.empty()) {
      EXPECT_EQ(read("names.lst"), c.nameListing);
    }
    // mezur neither opens nor creates the value-synonym file.
    EXPECT_EQ(exists("values.syn"), c.program != DictionaryProgram::kMezur);
    EXPECT_EQ(valueSynonymTable().count(), c.program == DictionaryProgram::kMezur ? 0 : 1);
    recio::closeAll();
  }
}

TEST_F(DictionariesTest, MezurNeedsRecordTwoAsALine) {
  // Only one record exists: mezur drops it as record 2, then reading record 3 reaches end-of-file
  // on unit 2.
  write("FILE_N1_.MOD", "'names.syn' 'names.lst' '<no>'\n");
  write("names.syn", "0\n\n<I(++++)>\n");
  EXPECT_EXIT(
      {
        openFirstControlFile();
        loadBoth(DictionaryProgram::kMezur);
      },
      ::testing::ExitedWithCode(24), "end-of-file during read, unit 2, file .*FILE_N1_.MOD");
}

TEST_F(DictionariesTest, FirstControlFileOfTheProgramsThatTakeOnlyTheEndMarker) {
  // The quote character comes from this file as '"', so every dictionary record below is quoted
  // with it.
  write("APOSTROF.TXT", " \"\n");
  write("FILE_N1_.MOD",
        "'marker.txt' '<no>'\n'values.syn' 'values.lst' '<no>'\n'names.syn' 'names.lst' '<no>'\n'next record'\n");
  // Record 1 names this marker file; the loaded marker is "zzzz".
  write("marker.txt", "zzzzend\n");
  write("values.syn", "\"<SINONIM(k1,kone)>\"\n\"<I(zzzz)>\"\n");
  write("names.syn", "1\n%\n\"<SINONIM(P,PROD)>\"\n\"<SINONIM(C,CONST)>\"\n\"<I(zzzz)>\"\n");
  for (DictionaryProgram program : {DictionaryProgram::kCofill, DictionaryProgram::kMezur}) {
    // Both programs read the same files in turn, which works because readFirstControlFile closes
    // unit 2 and the next call reopens the control file from its start.
    RecordConventions c = readFirstControlFile(program);
    EXPECT_EQ(c.quote, '"');
    EXPECT_EQ(c.marker.view(), "zzzz");
    EXPECT_EQ(valueSynonymTable().count(), program == DictionaryProgram::kMezur ? 0 : 1);
    EXPECT_EQ(nameSynonymTable().count(), 2);
    EXPECT_EQ(specials(), "%");
    EXPECT_EQ(recio::detail::findUnit(kControlUnit), nullptr);
    resetRunTables();
  }
}

}  // namespace
}  // namespace attrlist
