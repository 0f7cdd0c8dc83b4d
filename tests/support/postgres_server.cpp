// The test PostgreSQL server: the suite's CTest fixture when there is one,
// otherwise one started for this process by the same script.

#include "support/test_support.hpp"

#include "store/sql_backend.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <stdexcept>

namespace test_support {
namespace fs = std::filesystem;

namespace {

// A missing or empty file gives an empty string instead of an error, and server_folder relies on
// that to notice a fixture that did not start.
std::string read_first_line(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Stops the server this process started.
struct OwnServer {
    // Empty means this process started no server, and the destructor then leaves the fixture's
    // server running.
    fs::path info;
    ~OwnServer() {
        if (!info.empty()) {
            std::system(("'" + std::string(DAILY_REPORT_PG_SCRIPT) + "' stop '" + info.string() +
                         "' >/dev/null 2>&1")
                            .c_str());
        }
    }
};
// At namespace scope, so the destructor runs at normal program exit, once the tests are done with
// the server.
OwnServer own_server;

// The environment variable names a file whose first line is the server's folder. Without the
// variable, the script starts a server and writes such a file itself.
fs::path server_folder() {
    if (const char* fixture = std::getenv("DAILY_REPORT_TEST_PG_INFO")) {
        const std::string dir = read_first_line(fixture);
        if (dir.empty()) {
            throw std::runtime_error(std::string("the PostgreSQL test server did not start (") +
                                     fixture + " is missing); see the postgres_server_start test");
        }
        return dir;
    }
    // The process id keeps test programs running side by side from sharing an info file.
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

// The server's folder, found once.
std::string read_first_line_of_server() {
    static std::once_flag once;
    static std::string folder;
    // If server_folder throws, call_once does not count as done and the next caller tries again.
    std::call_once(once, [] { folder = server_folder().string(); });
    return folder;
}

}  // namespace

std::string postgres_server_url() {
    static std::once_flag once;
    static std::string url;
    std::call_once(
        once, [] { url = "postgresql://postgres@/postgres?host=" + read_first_line_of_server(); });
    return url;
}

std::string new_postgres_schema_url(std::string* schema_name) {
    static std::atomic<int> counter{0};
    // Process 812 gets t812_1, then t812_2, so processes sharing a server do not collide. The
    // leading letter makes the name valid SQL without quotes.
    const std::string schema = "t" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    sql::Connection admin = sql::Connection::open_postgresql(postgres_server_url());
    admin.exec("CREATE SCHEMA " + schema);
    if (schema_name) {
        *schema_name = schema;
    }
    // %3D is an encoded equals sign, so each connection opened with this URL starts with
    // search_path set to the new schema. The "&" relies on the server URL already having a "?"
    // part.
    return postgres_server_url() + "&options=-csearch_path%3D" + schema;
}

// The name goes into the SQL unquoted, so it must be a plain identifier like those made above.
void drop_postgres_schema(const std::string& schema_name) {
    sql::Connection admin = sql::Connection::open_postgresql(postgres_server_url());
    admin.exec("DROP SCHEMA IF EXISTS " + schema_name + " CASCADE");
}

namespace {
// Counts the live locks in this process. It is a plain int, so locks must be created and destroyed
// on one thread.
int accounts_lock_count = 0;
int accounts_lock_file = -1;
}  // namespace

// Only the outermost lock opens the file. A second flock through a new descriptor would wait on
// the first one forever, even within one process.
PostgresAccountsLock::PostgresAccountsLock() {
    if (accounts_lock_count++ > 0) {
        return;
    }
    const fs::path file = fs::path(read_first_line_of_server()) / "accounts.lock";
    // Close-on-exec keeps child programs from inheriting the descriptor and holding the lock after
    // this process lets go.
    accounts_lock_file = open(file.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (accounts_lock_file < 0 || flock(accounts_lock_file, LOCK_EX) != 0) {
        throw std::runtime_error("cannot lock " + file.string());
    }
}

// The last lock drops the accounts before releasing the file, so the next process does not meet
// them.
PostgresAccountsLock::~PostgresAccountsLock() {
    if (--accounts_lock_count > 0) {
        return;
    }
    try {
        // Every login role that is a member of the tests' projects' groups.
        sql::Connection admin = sql::Connection::open_postgresql(postgres_server_url());
        // Roles belong to the whole server, so dropping a schema does not remove them. The inner
        // block skips a role that cannot be dropped and lets the loop go on.
        admin.exec(R"SQL(
DO $$
DECLARE
    account record;
BEGIN
    FOR account IN
        SELECT DISTINCT r.rolname FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid
        JOIN pg_roles r ON r.oid = m.member
        WHERE g.rolname IN ('postgres_viewer', 'postgres_user', 'postgres_admin')
        AND r.rolname NOT IN ('postgres_viewer', 'postgres_user', 'postgres_admin')
        AND r.rolcanlogin
    LOOP
        BEGIN
            EXECUTE format('DROP ROLE %I', account.rolname);
        EXCEPTION WHEN OTHERS THEN
            NULL;
        END;
    END LOOP;
END $$)SQL");
    } catch (const std::exception&) {
        // the server's roles go when it stops
    }
    flock(accounts_lock_file, LOCK_UN);
    close(accounts_lock_file);
    accounts_lock_file = -1;
}

}  // namespace test_support
