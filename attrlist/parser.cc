#include "parser.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "recio.h"
#include "run_tables.h"
#include "synonyms.h"
#include "text_hash.h"

namespace attrlist {
namespace {

// The parser's work table: the texts (name and value) of the attributes found so far in the
// record at hand, one after another; slot `a` starts at start[a].
struct WorkTable {
  std::array<char, kMaxAttributes * kTextLength> text;
  std::array<int32_t, kMaxAttributes + 1> start;
};

WorkTable& workTable() {
  static WorkTable table;
  return table;
}

[[noreturn]] void stopWithoutClosingBracket() {
  recio::write(recio::kConsole, {" v stroke net  \"(\" ili \">\""});
  recio::stop(1);
}

// A value runs to the end of the line without ")": the parser's four-line report, then stop.
[[noreturn]] void stopWithoutClosingParenthesis(int32_t counter) {
  const WorkTable& work = workTable();
  auto dump = std::make_unique<Fields>();
  for (int32_t a = 0; a < counter; ++a) {
    const size_t begin = static_cast<size_t>(work.start[static_cast<size_t>(a)]);
    const size_t end = static_cast<size_t>(work.start[static_cast<size_t>(a) + 1]);
    (*dump)[static_cast<size_t>(a)] = std::string_view(work.text.data() + begin, end - begin);
  }
  recio::write(recio::kConsole, {"subr polnim"});
  recio::write(recio::kConsole,
               {recio::OutItem::textArray((*dump)[0].data(), kTextLength, kMaxAttributes)});
  recio::write(recio::kConsole, {"oshibka v spiske:"});
  recio::write(recio::kConsole, {"atribut N", counter, " j=480, net )"});
  recio::stop(1);
}

// The attribute name in front of the "(" at 0-based index `open`: the text after the last
// "<", ")" or "," before it, without leading blanks (trailing blanks stay).
std::string_view nameBefore(std::string_view line, size_t open) {
  size_t begin = open;
  while (begin > 0 && line[begin - 1] != '<' && line[begin - 1] != ')' && line[begin - 1] != ',') --begin;
  while (begin < open && line[begin] == ' ') ++begin;
  return line.substr(begin, open - begin);
}

// Writes the attribute name to `out`: the plain characters replaced by their canonical
// name-synonym, then the special characters in the order they appear. Returns its length.
int32_t composeName(std::string_view name, char* out) {
  if (name.empty()) return 0;
  const SpecialCharacterList& specials = specialCharacters();
  char plainBuffer[kTextLength];
  char specialBuffer[kTextLength];
  size_t plainLength = 0;
  size_t specialLength = 0;
  for (char c : name) {
    if (specials.contains(c)) {
      specialBuffer[specialLength++] = c;
    } else {
      plainBuffer[plainLength++] = c;
    }
  }
  const std::string_view plain(plainBuffer, plainLength);
  std::string_view head;
  std::string_view canonical;
  size_t length = 0;
  auto put = [&](std::string_view part) {
    recio::checkBound(static_cast<long long>(length + part.size()), 0, kTextLength);
    part.copy(out + length, part.size());
    length += part.size();
  };
  if (findCanonicalName(plain, head, canonical)) {
    put(head);
    put(canonical);
  } else {
    put(plain);
  }
  put(std::string_view(specialBuffer, specialLength));
  return static_cast<int32_t>(length);
}

// The names written so far, by their text in the record. The records of a file use a few names
// over and over; each is split and looked up among the name synonyms once, and found here
// after that. An entry holds while the run tables (special characters, synonyms) stay as they
// were when it was written.
class WrittenNames {
 public:
  // Names longer than this are composed every time.
  static constexpr size_t kLongestKept = 64;

  // The written form of `name`, or nullptr when it is not held.
  const std::string* find(std::string_view name, uint64_t generation) const {
    const Slot& slot = slots_[slotOf(name)];
    if (slot.generation != generation || slot.name != name) return nullptr;
    return &slot.written;
  }
  void keep(std::string_view name, std::string_view written, uint64_t generation) {
    Slot& slot = slots_[slotOf(name)];
    slot.name.assign(name.data(), name.size());
    slot.written.assign(written.data(), written.size());
    slot.generation = generation;
  }

 private:
  static constexpr size_t kSlots = 256;  // a slot for each value of a hash's top 8 bits
  struct Slot {
    uint64_t generation = 0;  // generations start at 1: a slot never written holds nothing
    std::string name;
    std::string written;
  };
  static size_t slotOf(std::string_view name) { return textHash(name) >> 24; }
  std::array<Slot, kSlots> slots_;
};

// composeName through the names already written while the run tables are at `generation`.
int32_t writeName(std::string_view name, char* out, uint64_t generation) {
  if (name.empty() || name.size() > WrittenNames::kLongestKept) return composeName(name, out);
  static WrittenNames written;
  if (const std::string* held = written.find(name, generation)) {
    std::memcpy(out, held->data(), held->size());
    return static_cast<int32_t>(held->size());
  }
  const int32_t length = composeName(name, out);
  written.keep(name, std::string_view(out, static_cast<size_t>(length)), generation);
  return length;
}

}  // namespace

void ISCHBU(int32_t& j, const Field& line, char ch) {
  if (const void* at = std::memchr(line.data(), ch, Field::size())) {
    j = static_cast<int32_t>(static_cast<const char*>(at) - line.data()) + 1;
    return;
  }
  recio::write(recio::kConsole, {" stop: stroka ne soderjit bukvu ", std::string_view(&ch, 1)});
  recio::stop(1);
}

void POLNIM(int32_t& j, const Field& line, Field& s, Lengths& lfull, Lengths& lname, int32_t& ls,
            int32_t& na) {
  WorkTable& work = workTable();
  const std::string_view text = line.view();
  const uint64_t generation = runTablesGeneration();
  ls = 0;
  int32_t counter = 0;
  int32_t total = 0;  // length of the attribute texts kept so far
  work.start[0] = 0;
  for (;;) {
    ++j;
    if (j > kTextLength) stopWithoutClosingBracket();
    const char c = text[static_cast<size_t>(j) - 1];
    if (c == '>') break;
    if (c != '(') continue;

    const size_t open = static_cast<size_t>(j) - 1;
    const size_t close = text.find(')', open + 1);
    if (close == std::string_view::npos) stopWithoutClosingParenthesis(counter);
    const std::string_view value = text.substr(open + 1, close - open - 1);
    const std::string_view name = nameBefore(text, open);
    j = static_cast<int32_t>(close) + 1;
    if (name.empty() && value.empty()) continue;

    ++counter;
    recio::checkBound(counter, 1, kMaxAttributes);
    char* slot = work.text.data() + total;
    const int32_t nameLength = writeName(name, slot, generation);
    recio::checkBound(nameLength + static_cast<long long>(value.size()), 0, kTextLength);
    value.copy(slot + nameLength, value.size());
    const int32_t full = nameLength + static_cast<int32_t>(value.size());
    lfull[static_cast<size_t>(counter) - 1] = full;
    lname[static_cast<size_t>(counter) - 1] = nameLength;
    total += full;
    work.start[static_cast<size_t>(counter)] = total;
  }
  // The full lengths past the last attribute read 0.
  std::memset(lfull.data() + counter, 0, sizeof(int32_t) * static_cast<size_t>(kMaxAttributes - counter));
  // The packed text must fit its field; a longer one is the capacity failure.
  recio::checkBound(total, 0, kTextLength);
  std::memcpy(s.data(), work.text.data(), static_cast<size_t>(total));
  ls = total;
  na = counter;
}

namespace {

template <typename Records>
void fillSynonymTableFrom(SynonymTable& table, const Records& records) {
  // As dictionary loading does: the entry count stays 0 while the records are parsed.
  table.clear();
  static PackedList packed;
  for (std::string_view text : records) {
    Field line(text);
    int32_t j = 0;
    ISCHBU(j, line, '<');
    POLNIM(j, line, packed);
    table.append(packed);
  }
  table.setCount(table.records().size());
}

}  // namespace

void fillSynonymTable(SynonymTable& table, std::initializer_list<std::string_view> records) {
  fillSynonymTableFrom(table, records);
}

void fillSynonymTable(SynonymTable& table, const std::vector<std::string>& records) {
  fillSynonymTableFrom(table, records);
}

}  // namespace attrlist
