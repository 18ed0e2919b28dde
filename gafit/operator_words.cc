/*
 * Maps option value words to engine constants and operator functions through fixed tables,
 * searched linearly with exact, case-sensitive comparison. Each FromWord function writes its
 * output only when the word is found and returns whether it was, so an unknown word leaves the
 * caller's earlier value in place. A selection word sets two outputs; the one entry without a pair
 * operator sets only the first. schemeWord maps the other way, from number to word.
 */
#include "operator_words.h"

namespace gafit {
namespace {

struct NumberWord {
  const char* word;
  int number;
};

// Scheme words paired with the engine's scheme constants; schemeWord searches this same table in
// reverse.
const NumberWord kSchemes[] = {
    {"DARWIN", GA_SCHEME_DARWIN},
    {"LAMARCK_PARENTS", GA_SCHEME_LAMARCK_PARENTS},
    {"LAMARCK_CHILDREN", GA_SCHEME_LAMARCK_CHILDREN},
    {"LAMARCK_ALL", GA_SCHEME_LAMARCK_ALL},
    {"BALDWIN_PARENTS", GA_SCHEME_BALDWIN_PARENTS},
    {"BALDWIN_CHILDREN", GA_SCHEME_BALDWIN_CHILDREN},
    {"BALDWIN_ALL", GA_SCHEME_BALDWIN_ALL},
};

const NumberWord kElitisms[] = {
    {"PARENTS_SURVIVE", GA_ELITISM_PARENTS_SURVIVE},
    {"ONE_PARENT_SURVIVES", GA_ELITISM_ONE_PARENT_SURVIVES},
    {"PARENTS_DIE", GA_ELITISM_PARENTS_DIE},
    {"RESCORE_PARENTS", GA_ELITISM_RESCORE_PARENTS},
};

struct SelectionWord {
  const char* word;
  GAselect_one one;
  GAselect_two two;  // Null: the word has no pair form.
};

// A null pair operator marks a word that sets only the single-selection operator.
const SelectionWord kSelections[] = {
    {"random", ga_select_one_random, ga_select_two_random},
    {"every", ga_select_one_every, ga_select_two_every},
    {"randomrank", ga_select_one_randomrank, ga_select_two_randomrank},
    {"bestof2", ga_select_one_bestof2, ga_select_two_bestof2},
    {"bestof3", ga_select_one_bestof3, ga_select_two_bestof3},
    {"roulette", ga_select_one_roulette, ga_select_two_roulette},
    {"roulette_r", ga_select_one_roulette_rebased, ga_select_two_roulette_rebased},
    {"stochastic", ga_select_one_sus, ga_select_two_sus},
    {"stochastic_s", ga_select_one_sussq, ga_select_two_sussq},
    {"aggressive", ga_select_one_aggressive, ga_select_two_aggressive},
    {"best", ga_select_one_best, ga_select_two_best},
    {"linearrank", ga_select_one_linearrank, ga_select_two_linearrank},
    {"robin", ga_select_one_roundrobin, nullptr},
};

struct CrossoverWord {
  const char* word;
  GAcrossover op;
};

const CrossoverWord kCrossovers[] = {
    {"sp", ga_crossover_double_singlepoints},
    {"dp", ga_crossover_double_doublepoints},
    {"mean", ga_crossover_double_mean},
    {"mix", ga_crossover_double_mixing},
    {"amix", ga_crossover_double_allele_mixing},
};

struct MutationWord {
  const char* word;
  GAmutate op;
};

const MutationWord kMutations[] = {
    {"spd", ga_mutate_double_singlepoint_drift},
    {"spr", ga_mutate_double_singlepoint_randomize},
    {"mp", ga_mutate_double_multipoint},
    {"ap", ga_mutate_double_allpoint},
};

// Returns a pointer to the first entry whose word equals `word` exactly, or null when none does.
// The pointer refers into a static table and stays valid.
template <typename Entry, size_t N>
const Entry* find(const Entry (&table)[N], const std::string& word) {
  for (const Entry& entry : table) {
    if (word == entry.word) return &entry;
  }
  return nullptr;
}

}  // namespace

bool schemeFromWord(const std::string& word, int* scheme) {
  const NumberWord* entry = find(kSchemes, word);
  // The output is written only on a match, so a failed lookup leaves the caller's value unchanged.
  if (entry) *scheme = entry->number;
  return entry != nullptr;
}

// Returns the word of the first entry with this number; a number no entry has is written in
// decimal.
std::string schemeWord(int scheme) {
  for (const NumberWord& entry : kSchemes) {
    if (entry.number == scheme) return entry.word;
  }
  return std::to_string(scheme);
}

bool elitismFromWord(const std::string& word, int* elitism) {
  const NumberWord* entry = find(kElitisms, word);
  if (entry) *elitism = entry->number;
  return entry != nullptr;
}

bool selectionFromWord(const std::string& word, GAselect_one* one, GAselect_two* two) {
  const SelectionWord* entry = find(kSelections, word);
  // An unknown word changes neither operator.
  if (!entry) return false;
  *one = entry->one;
  // The pair operator is replaced only when the entry has one. For "robin" it keeps whatever an
  // earlier word or the default set.
  if (entry->two) *two = entry->two;
  return true;
}

bool crossoverFromWord(const std::string& word, GAcrossover* crossover) {
  const CrossoverWord* entry = find(kCrossovers, word);
  if (entry) *crossover = entry->op;
  return entry != nullptr;
}

bool mutationFromWord(const std::string& word, GAmutate* mutation) {
  const MutationWord* entry = find(kMutations, word);
  if (entry) *mutation = entry->op;
  return entry != nullptr;
}

}  // namespace gafit
