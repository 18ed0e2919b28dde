// gafit: fits constant parameters of a model within bounds with a genetic algorithm.
#include "gafit_run.h"

int main(int argc, char** argv) { return gafit::runGafit(argc, argv); }
