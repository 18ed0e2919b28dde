#include "broken_pipe.h"

#include <signal.h>

namespace tools {
namespace {

void noticeBrokenPipe(int) {}

}  // namespace

void catchBrokenPipes() {
  // A handler that does nothing, not SIG_IGN: an ignored signal would stay ignored across the
  // exec of a model-run program, while a caught one is back at its default there.
  struct sigaction notice = {};
  notice.sa_handler = noticeBrokenPipe;
  sigemptyset(&notice.sa_mask);
  notice.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &notice, nullptr);
}

}  // namespace tools
