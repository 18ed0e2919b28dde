// The population record: creation with defaults, parameters, entity storage, ranking and freeing.
// Entities are recycled: a removed entity goes to a spare list and is handed out again, zeroed,
// by the next creation, so a long evolution does not allocate once the population has grown.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "ga_engine.h"
#include "ga_internal.h"

namespace genalg {

namespace {

int non_negative(int v) { return v > 0 ? v : 0; }

// A new entity with zero genes, owned by the population.
EntitySlot* new_slot(population* pop) {
  PopulationStore& store = *pop->store;
  auto owned = std::make_unique<EntitySlot>();
  EntitySlot* slot = owned.get();
  const int chromosomes = non_negative(pop->num_chromosomes);
  const int length = non_negative(pop->len_chromosomes);
  slot->genes.assign(static_cast<size_t>(chromosomes) * length, 0.0);
  slot->chromosomes.resize(chromosomes);
  for (int c = 0; c < chromosomes; ++c) {
    slot->chromosomes[c] = slot->genes.data() + static_cast<size_t>(c) * length;
  }
  slot->chromosome = slot->chromosomes.data();
  store.slots.push_back(std::move(owned));
  return slot;
}

// A spare entity, zeroed, or a new one.
EntitySlot* make_slot(population* pop) {
  PopulationStore& store = *pop->store;
  if (store.spare.empty()) return new_slot(pop);
  EntitySlot* slot = store.spare.back();
  store.spare.pop_back();
  std::fill(slot->genes.begin(), slot->genes.end(), 0.0);
  return slot;
}

// The bytes one entity costs: its record, chromosome pointers and genes, its places in the rank
// order and the owner lists, and the allocator's bookkeeping for its three blocks.
double entity_bytes(int chromosomes, int length) {
  return sizeof(EntitySlot) + sizeof(vpointer) * double(chromosomes) +
         sizeof(double) * double(chromosomes) * double(length) + sizeof(entity*) +
         sizeof(std::unique_ptr<EntitySlot>) + sizeof(EntitySlot*) + 3 * 16.0;
}

// The memory this process may use: the machine's physical memory, or less where a resource
// limit says so. A population beyond it would only thrash or be killed half-way.
double memory_budget() {
  double budget = double(sysconf(_SC_PHYS_PAGES)) * double(sysconf(_SC_PAGESIZE));
  for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    struct rlimit limit;
    if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
      budget = std::min(budget, double(limit.rlim_cur));
    }
  }
  return budget;
}

// Creates the entities of the requested size before anything runs, as spares for the seeding,
// so that a size that cannot be held is known at once rather than after hours of evaluations.
bool reserve_entities(population* pop, int size) {
  if (size <= 0) return true;
  const int chromosomes = non_negative(pop->num_chromosomes);
  const int length = non_negative(pop->len_chromosomes);
  if (entity_bytes(chromosomes, length) * double(size) > memory_budget()) return false;
  try {
    pop->entity_iarray.reserve(size_t(size));
    PopulationStore& store = *pop->store;
    store.slots.reserve(size_t(size));
    store.spare.reserve(size_t(size));
    for (int i = 0; i < size; ++i) store.spare.push_back(new_slot(pop));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// NaN ranks below every number; otherwise plain "greater than".
bool fitter(const entity* a, const entity* b) {
  if (std::isnan(a->fitness)) return false;
  if (std::isnan(b->fitness)) return true;
  return a->fitness > b->fitness;
}

}  // namespace

entity* new_entity(population* pop) {
  EntitySlot* slot = make_slot(pop);
  slot->fitness = GA_MIN_FITNESS;
  slot->data = nullptr;
  pop->entity_iarray.push_back(slot);
  pop->size = static_cast<int>(pop->entity_iarray.size());
  return slot;
}

void remove_ranks(population* pop, int first, int last) {
  if (first >= last) return;
  auto begin = pop->entity_iarray.begin() + first;
  auto end = pop->entity_iarray.begin() + last;
  for (auto it = begin; it != end; ++it) pop->store->spare.push_back(static_cast<EntitySlot*>(*it));
  pop->entity_iarray.erase(begin, end);
  pop->size = static_cast<int>(pop->entity_iarray.size());
}

void sort_population(population* pop) {
  std::stable_sort(pop->entity_iarray.begin(), pop->entity_iarray.end(), fitter);
}

void truncate_population(population* pop, int size) {
  if (pop->size > size) remove_ranks(pop, non_negative(size), pop->size);
}

void cull_population(population* pop) {
  int keep = pop->size;
  while (keep > 0 && pop->entity_iarray[keep - 1]->fitness < GA_MIN_FITNESS) --keep;
  remove_ranks(pop, keep, pop->size);
}

void evaluate_entity(population* pop, entity* e) {
  if (!pop->evaluate(pop, e)) e->fitness = GA_MIN_FITNESS;
}

}  // namespace genalg

population* ga_genesis_double(const int population_size, const int num_chromo,
                              const int len_chromo, GAgeneration_hook generation_hook,
                              GAiteration_hook iteration_hook, GAdata_destructor data_destructor,
                              GAdata_ref_incrementor data_ref_incrementor, GAevaluate evaluate,
                              GAseed seed, GAadapt adapt, GAselect_one select_one,
                              GAselect_two select_two, GAmutate mutate, GAcrossover crossover,
                              GAreplace replace, vpointer userdata) {
  population* pop = new population_t();
  pop->stable_size = population_size;
  pop->size = 0;
  pop->orig_size = 0;
  pop->num_chromosomes = num_chromo;
  pop->len_chromosomes = len_chromo;
  pop->generation = 0;
  pop->select_state = 0;
  pop->crossover_ratio = 0.9;
  pop->mutation_ratio = 0.1;
  pop->migration_ratio = 0.1;
  pop->scheme = GA_SCHEME_DARWIN;
  pop->elitism = GA_ELITISM_PARENTS_SURVIVE;
  // The full double range: the wrap of the engine's own mutations stays inactive by default.
  pop->allele_min_double = -DBL_MAX;
  pop->allele_max_double = DBL_MAX;
  pop->allele_mutation_prob = 0.02;
  pop->data = userdata;
  pop->generation_hook = generation_hook;
  pop->iteration_hook = iteration_hook;
  pop->data_destructor = data_destructor;
  pop->data_ref_incrementor = data_ref_incrementor;
  pop->evaluate = evaluate;
  pop->seed = seed;
  pop->adapt = adapt;
  pop->select_one = select_one;
  pop->select_two = select_two;
  pop->mutate = mutate;
  pop->crossover = crossover;
  pop->replace = replace;
  pop->store = new genalg::PopulationStore();
  if (!genalg::reserve_entities(pop, population_size)) {
    ga_extinction(pop);
    return nullptr;
  }
  return pop;
}

void ga_population_set_parameters(population* pop, const ga_scheme_type scheme,
                                  const ga_elitism_type elitism, const double crossover,
                                  const double mutation, const double migration) {
  if (!pop) GA_FATAL("Null pointer to population structure passed.");
  pop->scheme = scheme;
  pop->elitism = elitism;
  pop->crossover_ratio = crossover;
  pop->mutation_ratio = mutation;
  pop->migration_ratio = migration;
}

boolean ga_extinction(population* pop) {
  if (!pop) GA_FATAL("Null pointer to population structure passed.");
  delete pop->store;
  delete pop;
  return true;
}

entity* ga_get_entity_from_rank(population* pop, const unsigned int rank) {
  if (!pop) GA_FATAL("Null pointer to population structure passed.");
  if (rank >= static_cast<unsigned int>(genalg::non_negative(pop->size))) return nullptr;
  return pop->entity_iarray[rank];
}

double ga_entity_get_fitness(entity* e) { return e ? e->fitness : GA_MIN_FITNESS; }

int ga_population_get_generation(population* pop) {
  if (!pop) GA_FATAL("Null pointer to population structure passed.");
  return pop->generation;
}
