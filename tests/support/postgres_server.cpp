// The test PostgreSQL server: the suite's CTest fixture when there is one,
// otherwise one started for this process by the same script.

#include "support/test_support.hpp"

#include "store/sql_backend.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <stdexcept>

namespace test_support {
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an error; server_folder() relies on this
// to notice a fixture that did not start.
std::string read_first_line(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Stops the server this process started.
struct OwnServer {
    // Stays empty unless server_folder() started a server here, so a process that uses the CTest
    // fixture stops nothing.
    fs::path info;
    ~OwnServer() {
        if (!info.empty()) {
            std::system(("'" + std::string(DAILY_REPORT_PG_SCRIPT) + "' stop '" + info.string() +
                         "' >/dev/null 2>&1")
                            .c_str());
        }
    }
};
// Has static storage, so its destructor stops the server at normal process exit, after the tests
// have run.
OwnServer own_server;

fs::path server_folder() {
    // The variable holds the path of a file, and that file's first line is the server's folder.
    if (const char* fixture = std::getenv("DAILY_REPORT_TEST_PG_INFO")) {
        const std::string dir = read_first_line(fixture);
        if (dir.empty()) {
            throw std::runtime_error(std::string("the PostgreSQL test server did not start (") +
                                     fixture + " is missing); see the postgres_server_start test");
        }
        return dir;
    }
    // The process id gives test executables running at the same time separate info files.
    const fs::path info = fs::temp_directory_path() / ("dr-pg-info-" + std::to_string(getpid()));
    const std::string command =
        "'" + std::string(DAILY_REPORT_PG_SCRIPT) + "' start '" + info.string() + "' >/dev/null";
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("could not start a PostgreSQL test server with " +
                                 std::string(DAILY_REPORT_PG_SCRIPT));
    }
    // Set only after the script succeeded, so a failed start leaves nothing to stop.
    own_server.info = info;
    return read_first_line(info);
}

}  // namespace

std::string postgres_server_url() {
    static std::once_flag once;
    static std::string url;
    // If server_folder() throws, the flag stays unset and the next call tries again; after a
    // success every caller shares one URL.
    std::call_once(
        once, [] { url = "postgresql://postgres@/postgres?host=" + server_folder().string(); });
    return url;
}

std::string new_postgres_schema_url(std::string* schema_name) {
    static std::atomic<int> counter{0};
    // Process 4321 gets t4321_1, then t4321_2: the id separates processes, the atomic counter
    // separates calls.
    const std::string schema = "t" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    sql::Connection admin = sql::Connection::open_postgresql(postgres_server_url());
    admin.exec("CREATE SCHEMA " + schema);
    if (schema_name) {
        *schema_name = schema;
    }
    // %3D is an encoded "=", so the server receives -csearch_path=t4321_1 and unqualified table
    // names resolve inside the schema.
    return postgres_server_url() + "&options=-csearch_path%3D" + schema;
}

void drop_postgres_schema(const std::string& schema_name) {
    sql::Connection admin = sql::Connection::open_postgresql(postgres_server_url());
    // CASCADE removes the tables along with the schema; IF EXISTS makes a second drop harmless.
    admin.exec("DROP SCHEMA IF EXISTS " + schema_name + " CASCADE");
}

}  // namespace test_support
