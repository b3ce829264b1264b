// The two ways a run ends early; see run_end.h.
#include "platform/run_end.h"

#include <utility>

void failRun(std::string text) {
  throw RunFailure{std::move(text)};
}

void exitProgram(int status) {
  throw ProgramExit{status};
}
