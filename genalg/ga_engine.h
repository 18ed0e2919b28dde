// The GA engine: a compact genetic-algorithm library over real-valued chromosomes, with the names,
// signatures and behaviour of the genetic algorithm utility library that `gafit` is written
// against, so that `gafit` reads as an ordinary program of that library.
//
// A run looks like this:
//   random_seed(seed);
//   population* pop = ga_genesis_double(size, 1, genes, hook, nullptr, nullptr, nullptr,
//                                       evaluate, seed_fn, nullptr, ga_select_one_linearrank,
//                                       ga_select_two_linearrank, mutate,
//                                       ga_crossover_double_doublepoints, nullptr, nullptr);
//   ga_population_set_parameters(pop, GA_SCHEME_DARWIN, GA_ELITISM_PARENTS_SURVIVE, 0.6, 0.1, 0.0);
//   ga_evolution(pop, generations);
//   if (pop->size > 0) best = pop->entity_iarray[0];
//   ga_extinction(pop);
//
// Everything lives in the global namespace, as in the library it stands in for. The engine is
// single-threaded and not re-entrant: there is one global random generator. Fitness: larger is
// better. A failed internal check prints the fatal report (ga_fatal_error) and aborts.
#ifndef GENALG_GA_ENGINE_H_
#define GENALG_GA_ENGINE_H_

#include <cfloat>
#include <vector>

typedef bool boolean;
typedef void* vpointer;
#ifndef TRUE
#define TRUE true
#endif
#ifndef FALSE
#define FALSE false
#endif

/// Fitness of an entity not yet evaluated, or whose evaluation failed.
constexpr double GA_MIN_FITNESS = -DBL_MAX;

/// Evolutionary schemes (bit flags). Only GA_SCHEME_DARWIN runs: the others need adaptation.
enum ga_scheme_type : int {
  GA_SCHEME_DARWIN = 0,
  GA_SCHEME_LAMARCK_PARENTS = 1,
  GA_SCHEME_LAMARCK_CHILDREN = 2,
  GA_SCHEME_LAMARCK_ALL = 3,
  GA_SCHEME_BALDWIN_PARENTS = 4,
  GA_SCHEME_BALDWIN_CHILDREN = 8,
  GA_SCHEME_BALDWIN_ALL = 12
};

/// Who survives a generation besides the children. Unknown values act as PARENTS_SURVIVE; the
/// fixed underlying type keeps any int a caller casts in a valid value.
enum ga_elitism_type : int {
  GA_ELITISM_UNKNOWN = 0,
  GA_ELITISM_NULL = 0,
  GA_ELITISM_PARENTS_SURVIVE = 1,
  GA_ELITISM_ONE_PARENT_SURVIVES = 2,
  GA_ELITISM_PARENTS_DIE = 3,
  GA_ELITISM_RESCORE_PARENTS = 4
};

/// One candidate solution. Its genes form one zero-initialised block of num_chromosomes *
/// len_chromosomes doubles; chromosome[i] points at chromosome i inside that block, so gene g of
/// chromosome c is ((double*)e->chromosome[c])[g].
struct entity_t {
  double fitness;         ///< larger is better; GA_MIN_FITNESS until evaluated
  vpointer* chromosome;   ///< num_chromosomes pointers to len_chromosomes doubles each
  vpointer data;          ///< phenome slot; always null in this engine
};
typedef entity_t entity;

struct population_t;
typedef population_t population;

typedef boolean (*GAgeneration_hook)(const int generation, population* pop);
typedef boolean (*GAiteration_hook)(const int iteration, entity* e);
typedef void (*GAdata_destructor)(vpointer data);
typedef void (*GAdata_ref_incrementor)(vpointer data);
typedef boolean (*GAevaluate)(population* pop, entity* e);
typedef boolean (*GAseed)(population* pop, entity* adam);
typedef entity* (*GAadapt)(population* pop, entity* child);
typedef boolean (*GAselect_one)(population* pop, entity** mother);
typedef boolean (*GAselect_two)(population* pop, entity** mother, entity** father);
typedef void (*GAmutate)(population* pop, entity* father, entity* son);
typedef void (*GAcrossover)(population* pop, entity* father, entity* mother, entity* son,
                            entity* daughter);
typedef void (*GAreplace)(population* pop, entity* child);

namespace genalg {
struct PopulationStore;  // entity storage and selection scratch data, private to the engine
}

/// A population of entities kept in fitness order. Entities are owned by the population; an
/// entity pointer stays valid until the entity is removed or the population is freed.
struct population_t {
  int stable_size;      ///< requested population size
  int size;             ///< current number of entities (== entity_iarray.size())
  int orig_size;        ///< number of parents at the start of the current generation
  int num_chromosomes;  ///< chromosomes per entity
  int len_chromosomes;  ///< genes per chromosome
  std::vector<entity*> entity_iarray;  ///< rank order, index 0 = fittest
  int generation;       ///< number of the generation being run, or last run
  int select_state;     ///< counter of the selection operators, 0 at the start of each phase

  double crossover_ratio;
  double mutation_ratio;
  double migration_ratio;  ///< stored only
  ga_scheme_type scheme;
  ga_elitism_type elitism;
  double allele_min_double;     ///< wrap range of the engine's own double mutations
  double allele_max_double;
  double allele_mutation_prob;  ///< per-gene probability of ga_mutate_double_multipoint

  vpointer data;  ///< user data given to genesis

  GAgeneration_hook generation_hook;
  GAiteration_hook iteration_hook;
  GAdata_destructor data_destructor;
  GAdata_ref_incrementor data_ref_incrementor;
  GAevaluate evaluate;
  GAseed seed;
  GAadapt adapt;
  GAselect_one select_one;
  GAselect_two select_two;
  GAmutate mutate;
  GAcrossover crossover;
  GAreplace replace;

  genalg::PopulationStore* store;  ///< engine internals
};

// ---- Population -------------------------------------------------------------------------------

/// Creates an empty population of real-valued entities with the given callbacks (null allowed) and
/// the default parameters; nothing is seeded or evaluated until ga_evolution. The storage of
/// population_size entities is taken at once: null when it exceeds the memory the process may use
/// (physical memory, resource limits) or cannot be allocated.
population* ga_genesis_double(const int population_size, const int num_chromo,
                              const int len_chromo, GAgeneration_hook generation_hook,
                              GAiteration_hook iteration_hook, GAdata_destructor data_destructor,
                              GAdata_ref_incrementor data_ref_incrementor, GAevaluate evaluate,
                              GAseed seed, GAadapt adapt, GAselect_one select_one,
                              GAselect_two select_two, GAmutate mutate, GAcrossover crossover,
                              GAreplace replace, vpointer userdata);

/// Stores scheme, elitism and the three ratios as given.
void ga_population_set_parameters(population* pop, const ga_scheme_type scheme,
                                  const ga_elitism_type elitism, const double crossover,
                                  const double mutation, const double migration);

/// Runs generation-based evolution for at most max_generations generations; returns the number of
/// generations completed. Stops early when the generation hook returns false or the population
/// becomes empty. Memory for the children that runs out throws std::bad_alloc to the caller.
int ga_evolution(population* pop, const int max_generations);

/// Frees every entity and the population itself; returns true.
boolean ga_extinction(population* pop);

/// The entity at `rank` (0 = fittest), or null when rank >= size.
entity* ga_get_entity_from_rank(population* pop, const unsigned int rank);

/// The entity's fitness, GA_MIN_FITNESS for null.
double ga_entity_get_fitness(entity* e);

/// The number of the generation being run or last run.
int ga_population_get_generation(population* pop);

// ---- Selection --------------------------------------------------------------------------------
// A selector returns true when the current phase's selection is finished, false when it delivered
// a selection (which may be null: skip this call). Candidates are the parents, ranks 0 ..
// orig_size-1. Roulette and stochastic-universal-sampling selectors are meant for non-negative
// fitness; with negative values each walk is bounded to one revolution of the population.

boolean ga_select_one_random(population* pop, entity** mother);
boolean ga_select_one_every(population* pop, entity** mother);
boolean ga_select_one_randomrank(population* pop, entity** mother);
boolean ga_select_one_bestof2(population* pop, entity** mother);
boolean ga_select_one_bestof3(population* pop, entity** mother);
boolean ga_select_one_roulette(population* pop, entity** mother);
boolean ga_select_one_roulette_rebased(population* pop, entity** mother);
boolean ga_select_one_sus(population* pop, entity** mother);
boolean ga_select_one_sussq(population* pop, entity** mother);
boolean ga_select_one_aggressive(population* pop, entity** mother);
boolean ga_select_one_best(population* pop, entity** mother);
boolean ga_select_one_linearrank(population* pop, entity** mother);
boolean ga_select_one_roundrobin(population* pop, entity** mother);

boolean ga_select_two_random(population* pop, entity** mother, entity** father);
boolean ga_select_two_every(population* pop, entity** mother, entity** father);
boolean ga_select_two_randomrank(population* pop, entity** mother, entity** father);
boolean ga_select_two_bestof2(population* pop, entity** mother, entity** father);
boolean ga_select_two_bestof3(population* pop, entity** mother, entity** father);
boolean ga_select_two_roulette(population* pop, entity** mother, entity** father);
boolean ga_select_two_roulette_rebased(population* pop, entity** mother, entity** father);
boolean ga_select_two_sus(population* pop, entity** mother, entity** father);
boolean ga_select_two_sussq(population* pop, entity** mother, entity** father);
boolean ga_select_two_aggressive(population* pop, entity** mother, entity** father);
boolean ga_select_two_best(population* pop, entity** mother, entity** father);
boolean ga_select_two_linearrank(population* pop, entity** mother, entity** father);

// ---- Crossover (per chromosome; arguments: population, father, mother, son, daughter) ----------

void ga_crossover_double_singlepoints(population* pop, entity* father, entity* mother,
                                      entity* son, entity* daughter);
void ga_crossover_double_doublepoints(population* pop, entity* father, entity* mother,
                                      entity* son, entity* daughter);
void ga_crossover_double_mean(population* pop, entity* father, entity* mother, entity* son,
                              entity* daughter);
void ga_crossover_double_mixing(population* pop, entity* father, entity* mother, entity* son,
                                entity* daughter);
void ga_crossover_double_allele_mixing(population* pop, entity* father, entity* mother,
                                       entity* son, entity* daughter);

// ---- Mutation (the son starts as a copy of the father) ------------------------------------------

void ga_mutate_double_singlepoint_drift(population* pop, entity* father, entity* son);
void ga_mutate_double_singlepoint_randomize(population* pop, entity* father, entity* son);
void ga_mutate_double_multipoint(population* pop, entity* father, entity* son);
void ga_mutate_double_allpoint(population* pop, entity* father, entity* son);

// ---- Random numbers (one global, reproducible generator) ----------------------------------------

/// Seeds the generator; the same seed gives the same sequence on every platform.
void random_seed(const unsigned int seed);
/// Next raw value, 0 .. 2^32-1. Fatal when the generator was never seeded.
unsigned int random_rand(void);
/// 0 .. max-1; 0 when max is 0.
unsigned int random_int(const unsigned int max);
/// Uniform in [0, max], both ends possible: max times the unit draw.
double random_double(const double max);
/// Uniform in [0, 1], both ends possible.
double random_unit_uniform(void);
/// A standard normal value from a fresh pair of uniform draws (nothing is kept between calls).
double random_unit_gaussian(void);
/// True or false with equal chance.
boolean random_boolean(void);
/// True with probability prob (clamped to [0, 1]).
boolean random_boolean_prob(const double prob);

// ---- Fatal check report -------------------------------------------------------------------------

/// Prints "FATAL ERROR: <message>\nin <function> at \"<file>\" line <line>\n" to standard output,
/// flushes every output stream and aborts the process.
[[noreturn]] void ga_fatal_error(const char* message, const char* function, const char* file,
                                 int line);

/// The engine's own checks: reports `message` with the calling function, file and line.
#define GA_FATAL(message) ga_fatal_error((message), __func__, __FILE__, __LINE__)

#endif  // GENALG_GA_ENGINE_H_
