/*
 * Runs one ConverterProgram on the given arguments and returns its status.
 */
#include "convertermain.h"

#include "converterprogram.h"

int ConverterMain(int argc, char** argv) {
    ConverterProgram program;
    return program.Run(argc, argv);
}
