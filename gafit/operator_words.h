// The value words of the options schemetype, elitismtype, selecttype, crosstype and muttype.
#ifndef GAFIT_OPERATOR_WORDS_H_
#define GAFIT_OPERATOR_WORDS_H_

#include <string>

#include "ga_engine.h"

namespace gafit {

/// Scheme number of a scheme word (DARWIN, LAMARCK_PARENTS, ...); false for any other word.
bool schemeFromWord(const std::string& word, int* scheme);

/// The scheme word of a scheme number, or the number in decimal when no word has it.
std::string schemeWord(int scheme);

/// Elitism number of an elitism word (PARENTS_SURVIVE, ...); false for any other word.
bool elitismFromWord(const std::string& word, int* elitism);

/// Selection operators of a selection word. `*two` is left alone for "robin", which has no pair
/// form; false (both left alone) for any other unknown word.
bool selectionFromWord(const std::string& word, GAselect_one* one, GAselect_two* two);

/// Crossover operator of a crossover word (sp, dp, mean, mix, amix); false for any other word.
bool crossoverFromWord(const std::string& word, GAcrossover* crossover);

/// Mutation operator of a mutation word (spd, spr, mp, ap); false for any other word.
bool mutationFromWord(const std::string& word, GAmutate* mutation);

}  // namespace gafit

#endif  // GAFIT_OPERATOR_WORDS_H_
