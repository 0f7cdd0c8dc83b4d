#pragma once
// Running the tool (it lies beside the test executables) as a person would
// from a shell, for the tests of its commands.

#include <string>
#include <vector>

namespace test_support {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// `arg` as one word of a POSIX shell.
std::string shell_quoted(const std::string& arg);

// The tool with `args`, its exit status and both streams. `shell_setup`
// runs first in the same shell (limits, traps); `input` is its standard input.
ToolRun run_tool(const std::vector<std::string>& args, const std::string& shell_setup = {},
                 const std::string& input = {});

}  // namespace test_support
