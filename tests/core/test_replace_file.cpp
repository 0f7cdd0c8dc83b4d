// Replacing a file through a temporary: names of their own, the replaced
// file's permissions, links followed, devices and pipes written in place,
// and only dead runs' temporaries cleared away.

#include "documents/formats/replace_file.hpp"
#include "store/error_records.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

auto writing(const std::string& text) {
    return [text](const fs::path& temporary) {
        write_text(temporary, text);
    };
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

unsigned mode_of(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

// The pid of a process that has ended.
long dead_pid() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

// Two runs writing one target at once each get a temporary of their own,
// created before they write; the target ends up holding one of the two
// documents whole.
TEST(ReplaceFile, RunsAtOnceWriteTemporariesOfTheirOwn) {
    test_support::TempDir dir;
    const fs::path target = dir / "report.xlsx";
    std::mutex mutex;
    std::condition_variable both_writing;
    int writing_now = 0;
    std::vector<fs::path> temporaries;
    auto run = [&](const std::string& text) {
        documents_io::write_replacing(target, [&](const fs::path& temporary) {
            EXPECT_TRUE(fs::is_regular_file(temporary));
            std::unique_lock lock(mutex);
            temporaries.push_back(temporary);
            ++writing_now;
            both_writing.notify_all();
            both_writing.wait_for(lock, std::chrono::seconds(10), [&] { return writing_now == 2; });
            write_text(temporary, text);
        });
    };
    auto first = std::async(std::launch::async, run, std::string(1000, 'a'));
    auto second = std::async(std::launch::async, run, std::string(2000, 'b'));
    EXPECT_NO_THROW(first.get());
    EXPECT_NO_THROW(second.get());
    ASSERT_EQ(temporaries.size(), 2u);
    EXPECT_NE(temporaries[0], temporaries[1]);
    const std::string content = test_support::read_file(target);
    EXPECT_TRUE(content == std::string(1000, 'a') || content == std::string(2000, 'b'));
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"report.xlsx"});
}

// A replaced file keeps its permissions; a new one is its owner's alone,
// whatever the umask, from its first byte; in a folder shared with a group
// (set-group-ID) the group reads it too.
TEST(ReplaceFile, KeepsTheReplacedFilesPermissions) {
    test_support::TempDir dir;
    const fs::path kept = dir / "kept.pdf";
    write_text(kept, "old");
    ASSERT_EQ(::chmod(kept.c_str(), 0664), 0);
    documents_io::write_replacing(kept, writing("new"));
    EXPECT_EQ(test_support::read_file(kept), "new");
    EXPECT_EQ(mode_of(kept), 0664u);

    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 02770), 0);
    for (const mode_t umask : {mode_t{022}, mode_t{0}}) {
        const mode_t saved = ::umask(umask);
        for (const auto& [file, mode] :
             {std::pair{dir / "fresh.pdf", 0600u}, std::pair{shared / "fresh.pdf", 0640u}}) {
            fs::remove(file);
            documents_io::write_replacing(file, [&](const fs::path& temporary) {
                EXPECT_EQ(mode_of(temporary), 0600u);
                write_text(temporary, "new");
            });
            EXPECT_EQ(mode_of(file), mode) << file << " umask " << umask;
        }
        ::umask(saved);
    }
}

// Through a symbolic link (relative, or in a chain) the linked file is
// replaced and the link stays a link.
TEST(ReplaceFile, ThroughASymbolicLinkTheLinkedFileIsWritten) {
    test_support::TempDir dir;
    fs::create_directories(dir / "real");
    write_text(dir / "real" / "book.xlsx", "old");
    fs::create_symlink("real/book.xlsx", dir / "link.xlsx");
    fs::create_symlink("link.xlsx", dir / "chain.xlsx");
    fs::create_symlink("real/missing.xlsx", dir / "dangling.xlsx");
    for (const char* name : {"link.xlsx", "chain.xlsx"}) {
        SCOPED_TRACE(name);
        documents_io::write_replacing(dir / name, writing(name));
        EXPECT_TRUE(fs::is_symlink(dir / name));
        EXPECT_EQ(test_support::read_file(dir / "real" / "book.xlsx"), name);
    }
    documents_io::write_replacing(dir / "dangling.xlsx", writing("made"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.xlsx"));
    EXPECT_EQ(test_support::read_file(dir / "real" / "missing.xlsx"), "made");
    EXPECT_EQ(names_in(dir / "real"), (std::set<std::string>{"book.xlsx", "missing.xlsx"}));
}

// A target that is not a regular file (here a pipe, alone or behind a link)
// receives the document in place and stays what it was.
TEST(ReplaceFile, APipeIsWrittenInPlaceNeverReplaced) {
    test_support::TempDir dir;
    const fs::path pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink("pipe", dir / "to-pipe.pdf");
    for (const fs::path& target : {pipe, dir / "to-pipe.pdf"}) {
        SCOPED_TRACE(target.filename().string());
        auto reader = std::async(std::launch::async, [&] { return test_support::read_file(pipe); });
        documents_io::write_replacing(target, writing("through the pipe"));
        EXPECT_EQ(reader.get(), "through the pipe");
        EXPECT_TRUE(fs::is_fifo(pipe));
    }
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"pipe", "to-pipe.pdf"}));
}

// A later run removes the temporaries of this target that dead runs left,
// and nothing else.
TEST(ReplaceFile, OnlyStaleTemporariesAreRemoved) {
    test_support::TempDir dir;
    const fs::path target = dir / "minutes.docx";
    const std::string host = documents_io::this_host();
    const std::string dead = documents_io::temporary_name(target, host, dead_pid(), "aaaaaaaa");
    const std::string running = documents_io::temporary_name(target, host, ::getpid(), "bbbbbbbb");
    const std::string elsewhere = documents_io::temporary_name(target, "other-pc", 1, "cccccccc");
    const std::string abandoned = documents_io::temporary_name(target, "other-pc", 2, "dddddddd");
    const std::vector<std::string> others = {"other.docx." + host + ".1.eeeeeeee.part",
                                             "minutes.docx.part", "minutes.docx.notes",
                                             "minutes.docx.partial"};
    // What the zip writer and SQLite leave beside a temporary goes with it.
    const std::string dead_zip = dead + ".Xa91bQ", dead_journal = dead + "-journal";
    const std::string running_zip = running + ".Kq03zT";
    for (const std::string& name :
         {dead, running, elsewhere, abandoned, dead_zip, dead_journal, running_zip}) {
        write_text(dir / name, "left");
    }
    for (const std::string& name : others) {
        write_text(dir / name, "left");
    }
    fs::last_write_time(dir / abandoned, fs::file_time_type::clock::now() - std::chrono::hours(25));
    documents_io::write_replacing(target, writing("done"));
    std::set<std::string> expected(others.begin(), others.end());
    expected.insert({"minutes.docx", running, running_zip, elsewhere});
    EXPECT_EQ(names_in(dir.path()), expected);
}

// A write that fails or is cancelled leaves the old file as it was and no
// temporary behind.
TEST(ReplaceFile, AFailedWriteLeavesTheOldFile) {
    test_support::TempDir dir;
    const fs::path target = dir / "report.pdf";
    write_text(target, "good old document");
    EXPECT_THROW(documents_io::write_replacing(target,
                                               [](const fs::path& temporary) {
                                                   write_text(temporary, "half");
                                                   throw std::runtime_error("disk full");
                                               }),
                 std::runtime_error);
    EXPECT_EQ(test_support::read_file(target), "good old document");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"report.pdf"});
    // A failure of the rows' source (the database) is not the file's: it
    // passes through as it was thrown, and the temporary goes.
    try {
        documents_io::write_replacing(target, [](const fs::path& temporary) {
            write_text(temporary, "half");
            throw sql::Exception("server closed the connection unexpectedly", false, "08006",
                                 sql::ConnectionFailure::lost);
        });
        ADD_FAILURE() << "wrote";
    } catch (const sql::Exception& e) {
        EXPECT_STREQ(e.what(), "server closed the connection unexpectedly");
    }
    EXPECT_EQ(test_support::read_file(target), "good old document");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"report.pdf"});
    // A folder that does not exist is reported with the target's name.
    try {
        documents_io::write_replacing(dir / "missing" / "x.pdf", writing("x"));
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("x.pdf"), std::string::npos) << e.what();
    }
}

}  // namespace
