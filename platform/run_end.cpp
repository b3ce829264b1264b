// The two ways a run ends early; see run_end.h.
#include "platform/run_end.h"

#include <utility>

void failRun(std::string text, std::string detail) {
  throw RunFailure{std::move(text), std::move(detail)};
}

void exitProgram(int status) {
  throw ProgramExit{status};
}
