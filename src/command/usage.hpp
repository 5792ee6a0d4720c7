// The informational options: --help and --version print to standard output and
// end the program before the terminal is touched.
#pragma once

// When the command line asks for --help or --version, prints the usage or the
// version and returns true; the caller then ends with status 0.
bool print_information(int argc, char** argv);
