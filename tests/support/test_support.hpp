#pragma once
// Shared test helpers: a temporary program folder with its database, and
// capturing of the console.

#include <filesystem>
#include <optional>
#include <string>

namespace test_support {

// A fresh temporary program folder. The constructor points the configuration
// at it, creates the folders and (unless told not to) the five tables; the
// destructor removes the folder.
class TempProgramFolder {
public:
    explicit TempProgramFolder(bool create_tables = true);
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes settings.ini in the folder and reloads the configuration.
    void write_settings(const std::string& ini_text);

private:
    std::filesystem::path path_;
};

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

}  // namespace test_support
