// Crossover of real-valued chromosomes: two parents (father, mother) make two children (son,
// daughter), one chromosome at a time.
#include <algorithm>

#include "ga_engine.h"
#include "ga_internal.h"

using genalg::genes_of;
using genalg::random_index;

namespace {

// The death test for crossover matches the entity message and this function's name exactly, so
// changing either breaks it.
void check_entities(population* pop, entity* father, entity* mother, entity* son,
                    entity* daughter) {
  if (!pop) GA_FATAL("Null pointer to population structure passed.");
  if (!father || !mother || !son || !daughter) {
    GA_FATAL("Null pointer to entity structure passed");
  }
}

// Copies genes [from, to) of chromosome c from one entity to another.
void copy_genes(entity* from_entity, entity* to_entity, int c, int from, int to) {
  // Genes keep their positions: gene g of the source becomes gene g of the target.
  const double* src = genes_of(from_entity, c);
  std::copy(src + from, src + to, genes_of(to_entity, c) + from);
}

// Son takes `first` outside [cut1, cut2) and `second` inside; daughter the other way round.
void exchange_segment(entity* first, entity* second, entity* son, entity* daughter, int c,
                      int cut1, int cut2, int length) {
  // Every one of the three ranges may be empty. With cut1 == cut2 == 0, son is a whole copy of
  // first and daughter a whole copy of second.
  copy_genes(first, son, c, 0, cut1);
  copy_genes(second, son, c, cut1, cut2);
  copy_genes(first, son, c, cut2, length);
  copy_genes(second, daughter, c, 0, cut1);
  copy_genes(first, daughter, c, cut1, cut2);
  copy_genes(second, daughter, c, cut2, length);
}

}  // namespace

void ga_crossover_double_singlepoints(population* pop, entity* father, entity* mother,
                                      entity* son, entity* daughter) {
  check_entities(pop, father, mother, son, daughter);
  const int length = pop->len_chromosomes;
  for (int c = 0; c < pop->num_chromosomes; ++c) {
    // For length 5 and cut 2, son is m0 m1 f2 f3 f4 and daughter f0 f1 m2 m3 m4. A cut of 0 leaves
    // the children as copies of father and mother.
    const int cut = random_index(length);
    // Son: mother before the cut, father from it; daughter: father, then mother.
    exchange_segment(father, mother, son, daughter, c, 0, cut, length);
  }
}

void ga_crossover_double_doublepoints(population* pop, entity* father, entity* mother,
                                      entity* son, entity* daughter) {
  check_entities(pop, father, mother, son, daughter);
  const int length = pop->len_chromosomes;
  for (int c = 0; c < pop->num_chromosomes; ++c) {
    // With one gene or none, the redraw loop below could never find a second, different cut, so no
    // number is drawn at all.
    if (length < 2) {
      // No two different cuts exist: the children are copies of the parents.
      exchange_segment(father, mother, son, daughter, c, 0, 0, length);
      continue;
    }
    int cut1 = random_index(length);
    int cut2;
    // Redrawn until the two cuts differ. With two genes, the only pair is 0 and 1.
    do {
      cut2 = random_index(length);
    } while (cut2 == cut1);
    // Ordered so that [cut1, cut2) is a non-empty middle. For cuts 3 and 1 on five genes, son is
    // f0 m1 m2 f3 f4.
    if (cut1 > cut2) std::swap(cut1, cut2);
    exchange_segment(father, mother, son, daughter, c, cut1, cut2, length);
  }
}

void ga_crossover_double_mean(population* pop, entity* father, entity* mother, entity* son,
                              entity* daughter) {
  check_entities(pop, father, mother, son, daughter);
  for (int c = 0; c < pop->num_chromosomes; ++c) {
    const double* f = genes_of(father, c);
    const double* m = genes_of(mother, c);
    double* s = genes_of(son, c);
    double* d = genes_of(daughter, c);
    // Both children get the same mean. No random number is drawn, so the random stream is left
    // untouched.
    for (int g = 0; g < pop->len_chromosomes; ++g) s[g] = d[g] = (f[g] + m[g]) / 2.0;
  }
}

void ga_crossover_double_mixing(population* pop, entity* father, entity* mother, entity* son,
                                entity* daughter) {
  check_entities(pop, father, mother, son, daughter);
  const int length = pop->len_chromosomes;
  for (int c = 0; c < pop->num_chromosomes; ++c) {
    // One draw per chromosome: when true, son copies father and daughter copies mother whole;
    // otherwise the other way round.
    const bool keep = random_boolean();
    copy_genes(keep ? father : mother, son, c, 0, length);
    copy_genes(keep ? mother : father, daughter, c, 0, length);
  }
}

void ga_crossover_double_allele_mixing(population* pop, entity* father, entity* mother,
                                       entity* son, entity* daughter) {
  check_entities(pop, father, mother, son, daughter);
  for (int c = 0; c < pop->num_chromosomes; ++c) {
    const double* f = genes_of(father, c);
    const double* m = genes_of(mother, c);
    double* s = genes_of(son, c);
    double* d = genes_of(daughter, c);
    for (int g = 0; g < pop->len_chromosomes; ++g) {
      // One draw per gene, so at each position son and daughter always take opposite parents.
      const bool keep = random_boolean();
      s[g] = keep ? f[g] : m[g];
      d[g] = keep ? m[g] : f[g];
    }
  }
}
