/*
 * Reads the "```case" blocks of a Markdown guide and checks each one against the attribute-list
 * library. readCases collects key and value entries for each fence. checkCase sorts them by role,
 * rejects unknown or repeated keys, loads the global run tables, and asks actual for the library's
 * answer to each expectation. Each answer is compared as text with the one the guide states. The
 * run tables are reset before and after every case, so no case leaks its settings into the next.
 */
#include "guide_cases.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string_view>

#include "attr_test_util.h"
#include "attrlist.h"
#include "inherit.h"
#include "record_files.h"
#include "recio.h"
#include "temp_dir.h"

namespace guide {

using attrlist::Answer;
using attrlist::PackedList;
using attrlist::UnpackedList;
using attrlist::testing_util::parse;
using attrlist::testing_util::unpack;

namespace {

// Compared with trimmed lines, so indentation and trailing blanks are allowed, but any extra word
// after the fence is not.
constexpr std::string_view kFenceOpen = "```case";
constexpr std::string_view kFence = "```";

// For example, "  a b\r" gives "a b"; an all-blank line gives "".
std::string trim(std::string_view s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

// Keys that set up the run tables before anything is parsed.
const std::set<std::string> kSetupKeys = {"end marker", "special", "value synonym", "name synonym"};
// Keys that give what the expectations are about.
const std::set<std::string> kSubjectKeys = {"record",  "pattern",  "candidate", "name",
                                            "item",    "giver",    "receiver",  "line"};
// Keys that state an answer of the library.
const std::set<std::string> kExpectationKeys = {"normalised", "ordered",   "ends list", "values replaced",
                                                "fits",       "takes value", "matches", "canonical",
                                                "inherited",  "read as"};

// The entries of a case sorted by role; the setup keys may repeat, the others may not.
struct Entries {
  // Kept in written order because repeated setup keys add up.
  std::vector<std::pair<std::string, std::string>> setup;
  // A map, so a second entry with the same key is reported as a problem.
  std::map<std::string, std::string> subjects;
  std::vector<std::pair<std::string, std::string>> expectations;
  // Any problem makes checkCase return before the run tables are touched.
  std::vector<std::string> problems;
};

// For example, a case holding "record" and "normalized" gets "unknown entry" and also "no expected
// answer".
Entries sortEntries(const GuideCase& c) {
  Entries out;
  for (const auto& [key, value] : c.entries) {
    if (kSetupKeys.count(key)) {
      out.setup.emplace_back(key, value);
    } else if (kSubjectKeys.count(key)) {
      if (!out.subjects.emplace(key, value).second) out.problems.push_back("\"" + key + "\" given twice");
    } else if (kExpectationKeys.count(key)) {
      out.expectations.emplace_back(key, value);
    } else {
      out.problems.push_back("unknown entry \"" + key + "\"");
    }
  }
  if (out.expectations.empty()) out.problems.push_back("no expected answer");
  return out;
}

// Loads the run tables in the programs' order: value synonyms, special characters, name
// synonyms. Returns the end marker ("++++" unless the case sets one).
attrlist::EndMarker setUp(const Entries& e) {
  // Resets first so the tables of the previous case do not carry over.
  attrlist::resetRunTables();
  std::vector<std::string> values, names;
  std::string specials;
  attrlist::EndMarker marker("++++");
  for (const auto& [key, value] : e.setup) {
    if (key == "value synonym") values.push_back(value);
    if (key == "name synonym") names.push_back(value);
    // When the key repeats, the last end marker given wins.
    if (key == "end marker") marker = value;
    // Blanks are dropped, so "special: % #" loads "%#".
    if (key == "special")
      for (char ch : value)
        if (ch != ' ') specials += ch;
  }
  attrlist::fillSynonymTable(attrlist::valueSynonymTable(), values);
  attrlist::specialCharacters().assign(specials);
  attrlist::fillSynonymTable(attrlist::nameSynonymTable(), names);
  return marker;
}

// Expectations are compared as strings, so a guide must write "da" or "no" exactly.
std::string yesNo(bool yes) { return yes ? "da" : "no"; }
std::string answerText(const Answer& a) { return yesNo(attrlist::isYes(a)); }

// The text item that one free-format read of a record line takes from `line`.
std::string readAsRecordLine(const std::string& line) {
  std::string path;
  // Only the path is needed, so the descriptor is closed at once; the line is then written with a
  // CR LF ending.
  close(tools::testing::makeTempFile("guide-case-", path));
  std::ofstream(path, std::ios::binary) << line << "\r\n";
  constexpr int kUnit = 10;
  attrlist::Field text;
  recio::open(kUnit, path);
  recio::read(kUnit, {text});
  recio::close(kUnit);
  unlink(path.c_str());
  // Trimmed so that surrounding blanks in the field are not compared.
  return trim(text.view());
}

std::string canonicalName(const std::string& name) {
  attrlist::Field out(name);
  // The same length serves as the input and the output length; the result is cut to whatever
  // PSKSIN leaves in lout.
  int32_t lout = static_cast<int32_t>(name.size());
  attrlist::PSKSIN(name, lout, out, lout);
  return std::string(out.view().substr(0, static_cast<size_t>(lout)));
}

std::string valuesReplaced(const std::string& record) {
  auto list = unpack(record);
  // The copy receives the values and lengths that ZAMSIN produces from the original list, and is
  // then packed and normalised for comparison.
  auto replaced = std::make_unique<UnpackedList>(*list);
  attrlist::ZAMSIN(*list, replaced->values, replaced->valueLengths);
  PackedList packed;
  attrlist::SVRIMM(*replaced, packed);
  return attrlist::normalizedText(packed);
}

std::string inherited(const std::string& giver, const std::string& receiver) {
  PackedList result;
  blasm::PDKCHS(parse(giver), parse(receiver), result);
  return attrlist::normalizedText(result);
}

// What the library answers for one expectation key, or an empty optional-like pair when a
// subject it needs is missing (the second member then names it).
std::pair<std::string, std::string> actual(const std::string& key, const std::map<std::string, std::string>& s,
                                           const attrlist::EndMarker& marker) {
  // Returns the first absent subject key, or "" when all are present; for example, "fits" with
  // only a pattern yields "candidate".
  auto need = [&](std::initializer_list<const char*> keys) -> std::string {
    for (const char* k : keys)
      if (!s.count(k)) return k;
    return {};
  };
  std::string missing;
  // sortEntries passes only known expectation keys, so whatever no branch takes is "read as".
  if (key == "normalised" || key == "ordered" || key == "ends list" || key == "values replaced") {
    if (!(missing = need({"record"})).empty()) return {{}, missing};
    const std::string& r = s.at("record");
    if (key == "normalised") return {attrlist::normalizedText(parse(r)), {}};
    if (key == "ordered") return {attrlist::normalizedText(parse(r), attrlist::AttributeOrder::kNameTable), {}};
    // Uses the marker that setUp returned, which is "++++" unless the case sets another.
    if (key == "ends list") return {yesNo(attrlist::holdsEndMarker(parse(r).text(), marker)), {}};
    return {valuesReplaced(r), {}};
  }
  if (key == "fits" || key == "takes value") {
    if (!(missing = need({"pattern", "candidate"})).empty()) return {{}, missing};
    auto pattern = unpack(s.at("pattern"));
    auto candidate = unpack(s.at("candidate"));
    Answer a;
    if (key == "fits") attrlist::SIMSH1(*pattern, *candidate, a);
    else attrlist::SIMSHT(*pattern, *candidate, a);
    return {answerText(a), {}};
  }
  if (key == "matches") {
    if (!(missing = need({"name", "item"})).empty()) return {{}, missing};
    return {yesNo(attrlist::wildcardMatch(s.at("name"), s.at("item"))), {}};
  }
  if (key == "canonical") {
    if (!(missing = need({"name"})).empty()) return {{}, missing};
    return {canonicalName(s.at("name")), {}};
  }
  if (key == "inherited") {
    if (!(missing = need({"giver", "receiver"})).empty()) return {{}, missing};
    return {inherited(s.at("giver"), s.at("receiver")), {}};
  }
  // "read as"
  if (!(missing = need({"line"})).empty()) return {{}, missing};
  return {readAsRecordLine(s.at("line")), {}};
}

}  // namespace

std::vector<GuideCase> readCases(const std::string& markdown) {
  std::vector<GuideCase> cases;
  std::istringstream in(markdown);
  std::string line;
  int number = 0;
  // Safe to point into cases because push_back happens only while no case is open, so the vector
  // cannot reallocate under it.
  GuideCase* open = nullptr;
  while (std::getline(in, line)) {
    ++number;
    const std::string t = trim(line);
    if (!open) {
      if (t == kFenceOpen) {
        cases.push_back(GuideCase{number, {}});
        open = &cases.back();
      }
      continue;
    }
    if (t == kFence) {
      open = nullptr;
      continue;
    }
    if (t.empty()) continue;
    const size_t colon = t.find(':');
    // A line without a colon becomes a key with an empty value; unless the key is known,
    // sortEntries reports it.
    if (colon == std::string::npos) {
      open->entries.emplace_back(t, "");
      continue;
    }
    // Splits at the first colon, so "record: <A(x:y)>" keeps "<A(x:y)>" whole.
    open->entries.emplace_back(trim(std::string_view(t).substr(0, colon)),
                               trim(std::string_view(t).substr(colon + 1)));
  }
  // "unclosed" is in no key set, so checking reports it as an unknown entry.
  if (open) open->entries.emplace_back("unclosed", "");
  return cases;
}

int expectationCount(const GuideCase& c) {
  int n = 0;
  // Counts keys only, so repeated expectations each count.
  for (const auto& entry : c.entries) n += kExpectationKeys.count(entry.first) ? 1 : 0;
  return n;
}

std::vector<std::string> checkCase(const GuideCase& c) {
  Entries e = sortEntries(c);
  if (!e.problems.empty()) return e.problems;
  const attrlist::EndMarker marker = setUp(e);
  std::vector<std::string> problems;
  for (const auto& [key, expected] : e.expectations) {
    // Every expectation is checked, so one case can report several mismatches.
    const auto [got, missing] = actual(key, e.subjects, marker);
    if (!missing.empty())
      problems.push_back("\"" + key + "\" needs the entry \"" + missing + "\"");
    else if (got != expected)
      problems.push_back("\"" + key + "\": the guide says " + expected + ", the library gives " + got);
  }
  // Leaves empty tables for whatever runs next.
  attrlist::resetRunTables();
  return problems;
}

}  // namespace guide
