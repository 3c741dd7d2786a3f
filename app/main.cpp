/*
 * Parses the arguments and hands them to runApp, whose result is the exit status; a command line
 * that fails to parse exits with 2.
 */
#include "app/App.h"

#include <iostream>

int main(int argc, char** argv) {
    std::string error;
    auto options = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "familyday: " << error << "\n" << CommandLine::usage();
        return 2;
    }
    if (options->help) {
        std::cout << CommandLine::usage();
        return 0;
    }
    return runApp(*options);
}
