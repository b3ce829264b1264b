// mender-mem: the program with the name table in memory.
#include "driver/run.h"

int main(int argc, char** argv) {
  return runMender(kMemProgram, argc, argv);
}
