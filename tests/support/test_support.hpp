#pragma once
// Shared test helpers: a temporary program folder with its database, and
// capturing of the console.

#include "store/records.hpp"
#include "store/session.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace test_support {

enum class Backend { sqlite, postgresql };

// The test PostgreSQL server's connection string (without a schema). Under
// CTest the server is the suite's fixture; a test executable run by hand
// starts one of its own, stopped when it exits. Throws when no server can be
// started: PostgreSQL tests fail, never skip.
std::string postgres_server_url();
// A new, empty schema on the test server; the connection string that works
// in it. dropped with drop_postgres_schema.
std::string new_postgres_schema_url(std::string* schema_name = nullptr);
void drop_postgres_schema(const std::string& schema_name);

// The test server's accounts are roles of the whole server, and the tests'
// projects (schemas of one database) share their group roles: while one of
// these lives in any test process, no other process's lives. The last one
// of a process drops the roles its projects' accounts made.
class PostgresAccountsLock {
public:
    PostgresAccountsLock();
    ~PostgresAccountsLock();
    PostgresAccountsLock(const PostgresAccountsLock&) = delete;
    PostgresAccountsLock& operator=(const PostgresAccountsLock&) = delete;
};

// A fresh temporary program folder. The constructor points the configuration
// at it, opens its project as start-up does (with a session on it, signed in
// to no account), creates the folders and (unless told not to) the tables;
// the destructor removes the folder. On PostgreSQL its settings.ini points at
// a new schema of the test server, dropped with the folder. While it lives
// (and no newer one), test_support::session() is its session.
class TempProgramFolder {
public:
    explicit TempProgramFolder(bool create_tables = true, Backend backend = Backend::sqlite);
    explicit TempProgramFolder(Backend backend) : TempProgramFolder(true, backend) {}
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    Backend backend() const { return backend_; }
    // Writes settings.ini in the folder (keeping DATABASE_URL on PostgreSQL)
    // and reloads the configuration and the project.
    void write_settings(const std::string& ini_text);

    const database::Project& project() const { return session_->project(); }
    database::Session& session() { return *session_; }
    // A session on the folder's project signed in to `account`.
    database::Session session_for(const database::UserRow& account) const;

private:
    std::filesystem::path path_;
    Backend backend_;
    std::unique_ptr<PostgresAccountsLock> accounts_lock_;
    std::string schema_;
    std::string url_;
    std::unique_ptr<database::Session> session_;
};

// The session of the newest TempProgramFolder alive; throws when there is none.
database::Session& session();

// A private in-memory project with its tables: no program folder.
database::Project memory_project();

// "sqlite" / "postgresql", for parameterised tests' names.
std::string backend_name(Backend backend);

// A fresh temporary folder for output files, removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Folder of checked-in fixtures (tests/data).
std::filesystem::path data_dir();

// Reads a whole file as bytes.
std::string read_file(const std::filesystem::path& file);

// One entry of a zip package (XLSX, DOCX): nothing when the package or the
// entry cannot be read; zip_entry throws instead, naming what is missing.
std::optional<std::string> find_zip_entry(const std::filesystem::path& package,
                                          const std::string& name);
std::string zip_entry(const std::filesystem::path& package, const std::string& name);

// Runs a shell command and returns its standard output (throws on failure).
std::string run_command(const std::string& command);

// True when LibreOffice can be run headless.
bool has_libreoffice();
// The PDF that LibreOffice makes of `document` (an XLSX or DOCX), beside it,
// with a LibreOffice profile of its own in the document's folder, so that
// tests may convert at the same time. Throws when the conversion fails.
std::filesystem::path libreoffice_pdf(const std::filesystem::path& document);

// A report of one catalogue item (M › S1 › S2 › description, in m3), for the
// store's tests.
database::ReportRecord report_record(const std::string& date, const std::string& area,
                                     double quantity, const std::string& user_id,
                                     const std::string& description = "Excavation");

// The one number a statement answers, read on a connection of session()'s.
std::int64_t single_number(const std::string& statement);

}  // namespace test_support
