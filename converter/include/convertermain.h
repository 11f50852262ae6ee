#pragma once
// The converter program.

// Returns -1 after the usage text and 1 after a start-up failure; every other
// road ends the process through MLibrary::cleanup.
int ConverterMain(int argc, char** argv);
