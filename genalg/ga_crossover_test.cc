#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ga_engine.h"
#include "ga_test_population.h"

namespace {

using genalg_test::gene;
using genalg_test::Plan;

constexpr int kChromosomes = 2;

// Father genes 100c + g, mother 100c + 50 + g, children filled with -1 so that every gene the
// operator fails to write shows.
struct Family {
  explicit Family(int length) {
    std::vector<double> father, mother, child;
    for (int c = 0; c < kChromosomes; ++c) {
      for (int g = 0; g < length; ++g) {
        father.push_back(100.0 * c + g);
        mother.push_back(100.0 * c + 50 + g);
        child.push_back(-1.0);
      }
    }
    plan.seeds = {father, mother, child, child};
    pop = genalg_test::seed_order_population(&plan, kChromosomes, length);
    father_ = pop->entity_iarray[0];
    mother_ = pop->entity_iarray[1];
    son_ = pop->entity_iarray[2];
    daughter_ = pop->entity_iarray[3];
  }
  ~Family() { ga_extinction(pop); }

  std::vector<double> chromosome(entity* e, int c) const {
    std::vector<double> out;
    for (int g = 0; g < pop->len_chromosomes; ++g) out.push_back(gene(e, c, g));
    return out;
  }
  void cross(GAcrossover op) { op(pop, father_, mother_, son_, daughter_); }

  Plan plan;
  population* pop;
  entity* father_;
  entity* mother_;
  entity* son_;
  entity* daughter_;
};

// Genes [from, to) of `a`, the rest of `b`.
std::vector<double> splice(const std::vector<double>& a, const std::vector<double>& b, int from,
                           int to) {
  std::vector<double> out = b;
  for (int g = from; g < to; ++g) out[g] = a[g];
  return out;
}

// Describes the children of one chromosome as the operator's shape (for instance the cut), or
// returns "invalid" when they are not children the operator may make.
using Shape = std::function<std::string(const std::vector<double>& father,
                                        const std::vector<double>& mother,
                                        const std::vector<double>& son,
                                        const std::vector<double>& daughter)>;

std::string single_cut(const std::vector<double>& f, const std::vector<double>& m,
                       const std::vector<double>& s, const std::vector<double>& d) {
  const int length = static_cast<int>(f.size());
  for (int cut = 0; cut < length; ++cut) {
    // Son: mother before the cut, father from it; daughter the other way round.
    if (s == splice(m, f, 0, cut) && d == splice(f, m, 0, cut)) return std::to_string(cut);
  }
  return "invalid";
}

std::string double_cut(const std::vector<double>& f, const std::vector<double>& m,
                       const std::vector<double>& s, const std::vector<double>& d) {
  const int length = static_cast<int>(f.size());
  if (length == 1) return s == f && d == m ? "copies" : "invalid";
  for (int first = 0; first < length; ++first) {
    for (int second = first + 1; second < length; ++second) {
      // Son: the father with the mother's middle; daughter the other way round.
      if (s == splice(m, f, first, second) && d == splice(f, m, first, second)) {
        return std::to_string(first) + "-" + std::to_string(second);
      }
    }
  }
  return "invalid";
}

std::string mean(const std::vector<double>& f, const std::vector<double>& m,
                 const std::vector<double>& s, const std::vector<double>& d) {
  for (size_t g = 0; g < f.size(); ++g) {
    if (s[g] != (f[g] + m[g]) / 2 || d[g] != s[g]) return "invalid";
  }
  return "mean";
}

std::string whole_chromosome(const std::vector<double>& f, const std::vector<double>& m,
                             const std::vector<double>& s, const std::vector<double>& d) {
  if (s == f && d == m) return "kept";
  if (s == m && d == f) return "swapped";
  return "invalid";
}

std::string per_gene(const std::vector<double>& f, const std::vector<double>& m,
                     const std::vector<double>& s, const std::vector<double>& d) {
  std::string shape;
  for (size_t g = 0; g < f.size(); ++g) {
    if (s[g] == f[g] && d[g] == m[g]) {
      shape += 'f';
    } else if (s[g] == m[g] && d[g] == f[g]) {
      shape += 'm';
    } else {
      return "invalid";
    }
  }
  return shape;
}

struct CrossCase {
  const char* name;
  GAcrossover op;
  int length;
  Shape shape;
  int shapes;  // different shapes that must all show up over many crossings
};

TEST(Crossover, ChildrenAreMadeOfTheParentsGenesAsEachOperatorSays) {
  const CrossCase cases[] = {
      {"singlepoints", ga_crossover_double_singlepoints, 5, single_cut, 5},
      {"singlepoints short", ga_crossover_double_singlepoints, 1, single_cut, 1},
      {"doublepoints", ga_crossover_double_doublepoints, 5, double_cut, 10},
      {"doublepoints two genes", ga_crossover_double_doublepoints, 2, double_cut, 1},
      // One gene: no two different cuts exist; the children copy their parents.
      {"doublepoints one gene", ga_crossover_double_doublepoints, 1, double_cut, 1},
      {"mean", ga_crossover_double_mean, 4, mean, 1},
      {"mixing", ga_crossover_double_mixing, 4, whole_chromosome, 2},
      {"allele_mixing", ga_crossover_double_allele_mixing, 3, per_gene, 8},
  };
  for (const CrossCase& c : cases) {
    SCOPED_TRACE(c.name);
    random_seed(2718);
    Family family(c.length);
    std::set<std::string> seen;
    bool chromosomes_differ = false;  // chromosomes are crossed one by one
    for (int trial = 0; trial < 400; ++trial) {
      family.cross(c.op);
      std::string first_shape;
      for (int chromosome = 0; chromosome < kChromosomes; ++chromosome) {
        const std::string shape = c.shape(family.chromosome(family.father_, chromosome),
                                          family.chromosome(family.mother_, chromosome),
                                          family.chromosome(family.son_, chromosome),
                                          family.chromosome(family.daughter_, chromosome));
        ASSERT_NE(shape, "invalid") << "trial " << trial << " chromosome " << chromosome;
        seen.insert(shape);
        if (chromosome == 0) first_shape = shape;
        if (shape != first_shape) chromosomes_differ = true;
      }
    }
    EXPECT_EQ(static_cast<int>(seen.size()), c.shapes);
    if (c.shapes > 1) {
      EXPECT_TRUE(chromosomes_differ);
    }
  }
}

// The mean needs no chance; one gene (or none) leaves double-point crossover no cut to draw,
// where redrawing a second, different cut would never end.
TEST(Crossover, NoRandomDrawWhereNothingIsLeftToChance) {
  struct Case {
    GAcrossover op;
    int length;
  };
  const Case cases[] = {{ga_crossover_double_mean, 3},
                        {ga_crossover_double_doublepoints, 1},
                        {ga_crossover_double_doublepoints, 0}};
  for (const Case& c : cases) {
    random_seed(5);
    Family family(c.length);
    family.cross(c.op);
    const unsigned int next = random_rand();
    random_seed(5);
    EXPECT_EQ(random_rand(), next) << c.length;
  }
}

TEST(CrossoverDeathTest, MissingEntityIsFatal) {
  const GAcrossover ops[] = {ga_crossover_double_singlepoints, ga_crossover_double_doublepoints,
                             ga_crossover_double_mean, ga_crossover_double_mixing,
                             ga_crossover_double_allele_mixing};
  for (int i = 0; i < 5; ++i) {
    const GAcrossover op = ops[i];
    random_seed(5);
    Family family(3);
    {
      entity* e[4] = {family.father_, family.mother_, family.son_, family.daughter_};
      e[i % 4] = nullptr;  // each operator misses another one
      EXPECT_DEATH(
          {
            genalg_test::report_to_stderr();
            op(family.pop, e[0], e[1], e[2], e[3]);
          },
          "^FATAL ERROR: Null pointer to entity structure passed\n"
          "in check_entities at \".*ga_crossover\\.cc\" line [0-9]+\n");
    }
  }
}

}  // namespace
