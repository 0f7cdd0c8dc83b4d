/*
 * Builds the surroundings a test needs and offers small readers for what it produces. A
 * TempProgramFolder makes a directory, points the global configuration at it, opens the project
 * and registers itself in a process-wide list; session() and single_number() then work on the
 * newest registered folder. The remaining helpers read files and zip entries, run shell commands
 * and convert documents through LibreOffice.
 */
#include "support/test_support.hpp"

#include "app/core/config.hpp"
#include "app/startup/startup.hpp"
#include "store/database.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <zip.h>

namespace test_support {
namespace fs = std::filesystem;

namespace {
fs::path make_temp_dir(const char* prefix) {
    // mkdtemp overwrites the six X's in place with a unique suffix, so the template has to be a
    // writable string and holds the real path afterwards.
    std::string templ = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!mkdtemp(templ.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    return fs::path(templ);
}
}  // namespace

namespace {
// The folders alive, oldest first.
std::vector<TempProgramFolder*>& open_folders() {
    static std::vector<TempProgramFolder*> folders;
    return folders;
}
}  // namespace

// The order matters: the accounts lock is taken before the schema exists, and settings.ini is
// written before the configuration is pointed at the folder, so that opening the project finds the
// PostgreSQL URL. The temporary stream closes at the end of its statement, which puts the text on
// disk in time.
TempProgramFolder::TempProgramFolder(bool create_tables, Backend backend)
    : path_(make_temp_dir("dr-prog-")), backend_(backend) {
    if (backend == Backend::postgresql) {
        accounts_lock_ = std::make_unique<PostgresAccountsLock>();
        url_ = new_postgres_schema_url(&schema_);
        std::ofstream(path_ / "settings.ini") << "DATABASE_URL=" << url_ << "\n";
    }
    config::use_base_dir(path_);
    config::create_folders();
    session_ = std::make_unique<database::Session>(startup::open_project());
    if (create_tables) {
        session_->project().create_tables();
        session_->project().create_users_table();
    }
    // Registered last, so a constructor that throws earlier leaves no dangling pointer in the
    // list.
    open_folders().push_back(this);
}

// Unregisters by address instead of popping the last entry, so folders may be destroyed in any
// order. Errors while removing the directory or dropping the schema are swallowed, since a
// destructor must not throw. The accounts lock is a member and is released after this body, thus
// after the schema is dropped.
TempProgramFolder::~TempProgramFolder() {
    auto& folders = open_folders();
    folders.erase(std::remove(folders.begin(), folders.end(), this), folders.end());
    std::error_code ec;
    fs::remove_all(path_, ec);
    if (!schema_.empty()) {
        try {
            drop_postgres_schema(schema_);
        } catch (const std::exception&) {
            // the server's folder goes when it stops
        }
    }
}

// Replaces the whole file, then assigns a new session into the existing object: references
// obtained from session() stay valid and the signed-in account is carried over.
void TempProgramFolder::write_settings(const std::string& ini_text) {
    std::ofstream out(path_ / "settings.ini");
    out << ini_text;
    if (!url_.empty()) {
        // The leading newline keeps the URL on a line of its own when the given text doesn't end
        // with one.
        out << "\nDATABASE_URL=" << url_ << "\n";
    }
    // Closed explicitly so that the buffered text is in the file before the configuration is read
    // again.
    out.close();
    config::use_base_dir(path_);
    *session_ = database::Session(startup::open_project(), session_->account());
}

database::Session TempProgramFolder::session_for(const database::UserRow& account) const {
    database::Session session(session_->project());
    session.sign_in(account);
    return session;
}

database::Session& session() {
    if (open_folders().empty()) {
        throw std::logic_error("no temporary program folder is open");
    }
    return open_folders().back()->session();
}

database::Project memory_project() {
    database::Project project = database::Project::in_memory();
    project.create_tables();
    return project;
}

std::string backend_name(Backend backend) {
    return backend == Backend::sqlite ? "sqlite" : "postgresql";
}

TempDir::TempDir() : path_(make_temp_dir("dr-out-")) {}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

fs::path data_dir() { return fs::path(DAILY_REPORT_TEST_DATA); }

// Binary mode keeps the bytes unchanged. A file that can't be opened gives an empty string, not an
// exception.
std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::optional<std::string> find_zip_entry(const fs::path& package, const std::string& name) {
    int error = 0;
    zip_t* archive = zip_open(package.string().c_str(), ZIP_RDONLY, &error);
    if (!archive) {
        return std::nullopt;
    }
    std::optional<std::string> content;
    zip_stat_t stat;
    if (zip_stat(archive, name.c_str(), 0, &stat) == 0) {
        if (zip_file_t* entry = zip_fopen(archive, name.c_str(), 0)) {
            std::string buffer(static_cast<size_t>(stat.size), '\0');
            // A short or failed read leaves the result empty, so a caller never gets a partly
            // filled buffer.
            if (zip_fread(entry, buffer.data(), stat.size) == static_cast<zip_int64_t>(stat.size)) {
                content = std::move(buffer);
            }
            zip_fclose(entry);
        }
    }
    // Closes the archive without writing anything back to it.
    zip_discard(archive);
    return content;
}

std::string zip_entry(const fs::path& package, const std::string& name) {
    std::optional<std::string> content = find_zip_entry(package, name);
    if (!content) {
        throw std::runtime_error("no entry " + name + " in " + package.string());
    }
    return *content;
}

// Output is gathered by byte count, so NUL bytes survive. The pipe is read to its end before
// pclose waits for the command; a non-zero status then throws and the collected output is lost.
// Standard error isn't captured.
std::string run_command(const std::string& command) {
    std::array<char, 4096> buf{};
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        throw std::runtime_error("popen failed: " + command);
    }
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) {
        out.append(buf.data(), n);
    }
    const int rc = pclose(pipe);
    if (rc != 0) {
        throw std::runtime_error("command failed: " + command);
    }
    return out;
}

bool has_libreoffice() { return std::system("command -v libreoffice >/dev/null 2>&1") == 0; }

// Changing into the document's folder makes the PDF land there. For report.xlsx the profile is
// "libreoffice-profile-report" and the result report.pdf, so documents converted at the same time
// in one folder need different stems.
std::filesystem::path libreoffice_pdf(const std::filesystem::path& document) {
    const std::filesystem::path folder = document.parent_path();
    const std::filesystem::path profile =
        folder / ("libreoffice-profile-" + document.stem().string());
    run_command("cd '" + folder.string() + "' && HOME='" + folder.string() +
                "' libreoffice -env:UserInstallation=file://" + profile.string() +
                " --headless --convert-to pdf '" + document.filename().string() +
                "' >/dev/null 2>&1");
    std::filesystem::path pdf = document;
    pdf.replace_extension(".pdf");
    // A successful exit status isn't taken as proof that a PDF was written.
    if (!std::filesystem::exists(pdf))
        throw std::runtime_error("LibreOffice made no PDF of " + document.string());
    return pdf;
}

database::ReportRecord report_record(const std::string& date, const std::string& area,
                                     double quantity, const std::string& user_id,
                                     const std::string& description) {
    database::ReportRecord r;
    r.report_date = date;
    r.area = area;
    r.main = "M";
    r.submain1 = "S1";
    r.submain2 = "S2";
    r.description1 = description;
    r.unit = "m3";
    r.quantity = quantity;
    r.contract_no = "C";
    r.user_id = user_id;
    return r;
}

std::int64_t single_number(const std::string& statement) {
    sql::Database db = session().connect();
    sql::Statement st(db, statement);
    st.executeStep();
    return st.getColumn(0).getInt64();
}

}  // namespace test_support
