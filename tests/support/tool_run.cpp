/*
 * Builds one shell command line for the tool, with its three streams redirected to files, runs it
 * and reads the results back. The files live in one folder kept for the whole process and are
 * overwritten by the next run.
 */
#include "support/tool_run.hpp"

#include "app/core/config.hpp"
#include "support/test_support.hpp"

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

namespace test_support {

std::string shell_quoted(const std::string& arg) {
    std::string q = "'";
    for (const char c : arg) {
        // A single quote can't appear inside single quotes, so it closes them, adds an escaped
        // quote and reopens them: it's becomes 'it'\''s'.
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

ToolRun run_tool(const std::vector<std::string>& args, const std::string& shell_setup,
                 const std::string& input) {
    static TempDir streams;
    const std::filesystem::path out = streams / "out.txt", err = streams / "err.txt",
                                in = streams / "in.txt";
    { std::ofstream(in, std::ios::binary) << input; }
    // With a setup, exec replaces the subshell by the tool, so limits set there apply to the tool
    // itself.
    std::string command = (shell_setup.empty() ? "" : "(" + shell_setup + "; exec ") +
                          shell_quoted((config::get_base_path() / "daily-report-tool").string());
    for (const std::string& a : args) {
        command += " " + shell_quoted(a);
    }
    command += " >" + shell_quoted(out.string()) + " 2>" + shell_quoted(err.string()) + " <" +
               shell_quoted(in.string());
    if (!shell_setup.empty()) {
        command += ")";
    }
    const int raw = std::system(command.c_str());
    // A shell that didn't exit normally is reported as -1.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
}

}  // namespace test_support
