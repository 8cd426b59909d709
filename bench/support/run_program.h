#pragma once
// Starting a program as a user starts it, for the benchmarks that time whole programs: one
// process from exec to exit, its output thrown away (or written to a file).
#include <string>
#include <vector>

// Runs `program` with `arguments` (without the program's name), the environment of this
// process plus `environment` ("NAME=value" each); standard output goes to `output` (a file
// name, "/dev/null" by default). Returns the exit status, -1 when it could not be started or
// did not exit.
int runProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment = {}, const std::string& output = "/dev/null");
