// Mutation of real-valued chromosomes: the son starts as a copy of the father and then some of
// its genes move. Genes that leave [allele_min_double, allele_max_double] wrap round into it.
#include <algorithm>

#include "ga_engine.h"
#include "ga_internal.h"

using genalg::genes_of;
using genalg::random_index;

namespace {

// Copies every chromosome of the father into the son, gene for gene, so each operator only has to
// move the genes that change. A null population or entity ends the process through GA_FATAL before
// anything is copied.
void copy_father(population* pop, entity* father, entity* son) {
  if (!pop) GA_FATAL("Null pointer to population structure passed.");
  if (!father || !son) GA_FATAL("Null pointer to entity structure passed");
  for (int c = 0; c < pop->num_chromosomes; ++c) {
    const double* f = genes_of(father, c);
    std::copy(f, f + pop->len_chromosomes, genes_of(son, c));
  }
}

// Moves a gene that left the range by one whole range width. With min -10 and max 10, a gene at
// 10.5 becomes -9.5 and one at -10.5 becomes 9.5.
void wrap(population* pop, double& gene) {
  const double range = pop->allele_max_double - pop->allele_min_double;
  if (gene > pop->allele_max_double) gene -= range;
  if (gene < pop->allele_min_double) gene += range;
}

}  // namespace

// The Gaussian step is drawn before the position, and all draws come before the size check, so the
// random stream advances the same way whatever the population's shape.
void ga_mutate_double_singlepoint_drift(population* pop, entity* father, entity* son) {
  copy_father(pop, father, son);
  const double step = random_unit_gaussian();
  const int c = random_index(pop->num_chromosomes);
  const int g = random_index(pop->len_chromosomes);
  if (pop->num_chromosomes < 1 || pop->len_chromosomes < 1) return;
  double& gene = genes_of(son, c)[g];
  gene += step;
  wrap(pop, gene);
}

// Here the position is drawn first and the replacement value last.
void ga_mutate_double_singlepoint_randomize(population* pop, entity* father, entity* son) {
  copy_father(pop, father, son);
  const int c = random_index(pop->num_chromosomes);
  const int g = random_index(pop->len_chromosomes);
  if (pop->num_chromosomes < 1 || pop->len_chromosomes < 1) return;
  genes_of(son, c)[g] = random_unit_gaussian();
}

void ga_mutate_double_multipoint(population* pop, entity* father, entity* son) {
  copy_father(pop, father, son);
  for (int c = 0; c < pop->num_chromosomes; ++c) {
    double* genes = genes_of(son, c);
    for (int g = 0; g < pop->len_chromosomes; ++g) {
      // Each gene moves on its own with probability allele_mutation_prob: 0 leaves the son an
      // exact copy of the father, 1 moves every gene.
      if (!random_boolean_prob(pop->allele_mutation_prob)) continue;
      genes[g] += random_unit_gaussian();
      wrap(pop, genes[g]);
    }
  }
}

// Every gene takes its own unit Gaussian step, drawn in chromosome order, then gene order.
void ga_mutate_double_allpoint(population* pop, entity* father, entity* son) {
  copy_father(pop, father, son);
  for (int c = 0; c < pop->num_chromosomes; ++c) {
    double* genes = genes_of(son, c);
    for (int g = 0; g < pop->len_chromosomes; ++g) {
      genes[g] += random_unit_gaussian();
      wrap(pop, genes[g]);
    }
  }
}
