// mender-disk: the program with the name table in a work file.
#include "driver/run.h"

int main(int argc, char** argv) {
  return runMender(kDiskProgram, argc, argv);
}
