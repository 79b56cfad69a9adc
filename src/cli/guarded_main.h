#pragma once
// The `main` of both tools, karvel and karvel-draw: whatever goes wrong,
// the tool ends with its one line on standard error and status 2.

namespace karvel::cli {

using RunCommand = int (*)(int argc, char** argv);

int guarded_main(RunCommand run, int argc, char** argv);

}  // namespace karvel::cli
