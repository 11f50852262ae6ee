/*
 * Forwards the command line to ConverterMain and returns its status.
 */
#include "convertermain.h"

int main(int argc, char** argv) { return ConverterMain(argc, argv); }
