// ctlp: fits control variables so that the model, run by the program named on the command line,
// matches the experimental data and restrictions of the model files.
#include "PoiskCtlpTaskImpl2.h"
#include "platform.h"

int main(int argc, char** argv) {
  ctlp::PosixPlatform platform;
  return ctlp::Main(argc, argv, platform);
}
