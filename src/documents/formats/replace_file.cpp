// Hand-written on POSIX calls: the standard library has no exclusive create,
// no fsync and no permissions of an open file.

#include "documents/formats/replace_file.hpp"

#include "documents/formats/row_source.hpp"

#include "store/error_records.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace documents_io {

namespace fs = std::filesystem;

namespace {

constexpr const char* SUFFIX = ".part";
// A temporary this old is stale whoever made it: no document takes a day.
constexpr auto ABANDONED_AFTER = std::chrono::hours(24);
constexpr int MAX_LINKS = 40;

std::string random_tag() {
    static constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 engine{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof LETTERS - 2);
    std::string tag(8, 'a');
    for (char& c : tag) {
        c = LETTERS[pick(engine)];
    }
    return tag;
}

std::runtime_error failure(const char* what, const fs::path& path, int error) {
    return std::runtime_error(std::string(what) + " " + utf8(path) + ": " + std::strerror(error));
}

// The file a chain of symbolic links leads to (it need not exist yet).
fs::path followed(fs::path path) {
    for (int i = 0; i < MAX_LINKS; ++i) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) {
            return path;
        }
        const fs::path link = fs::read_symlink(path, error);
        if (error) {
            return path;
        }
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return path;
}

void sync_path(const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        throw failure("cannot open", path, errno);
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        throw failure("cannot flush", path, error);
    }
    ::close(fd);
}

// The name of the temporary that `name` belongs to: the name itself, or the
// temporary's name when a writer working on it left a file of its own beside
// it (the zip writer's "<temporary>.XXXXXX", SQLite's "<temporary>-journal").
// Empty when the name is no temporary's.
std::string temporary_of(const std::string& name) {
    for (size_t at = name.find(SUFFIX); at != std::string::npos; at = name.find(SUFFIX, at + 1)) {
        const size_t end = at + std::strlen(SUFFIX);
        if (end == name.size() || name[end] == '.' || name[end] == '-') {
            return name.substr(0, end);
        }
    }
    return {};
}

// A temporary of `target` (or a writer's file beside one) left by a run that
// died: made on this machine by a process that is gone, or by anyone longer
// ago than ABANDONED_AFTER.
bool stale(const fs::path& candidate, const std::string& name_prefix, const std::string& host) {
    std::string name = temporary_of(candidate.filename().string());
    if (name.size() <= name_prefix.size() + std::strlen(SUFFIX) || !name.starts_with(name_prefix)) {
        return false;
    }
    name = name.substr(name_prefix.size(), name.size() - name_prefix.size() - std::strlen(SUFFIX));
    // name is now "<host>.<pid>.<tag>"
    const size_t tag_dot = name.rfind('.');
    const size_t pid_dot = tag_dot == std::string::npos ? tag_dot : name.rfind('.', tag_dot - 1);
    if (pid_dot == std::string::npos || pid_dot == 0) {
        return false;
    }
    const std::string pid_text = name.substr(pid_dot + 1, tag_dot - pid_dot - 1);
    if (pid_text.empty() || pid_text.find_first_not_of("0123456789") != std::string::npos ||
        pid_text.size() > 9) {
        return false;
    }
    std::error_code error;
    const auto written = fs::last_write_time(candidate, error);
    if (!error && fs::file_time_type::clock::now() - written > ABANDONED_AFTER) {
        return true;
    }
    const pid_t pid = static_cast<pid_t>(std::stol(pid_text));
    return name.substr(0, pid_dot) == host && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

void remove_stale_temporaries(const fs::path& target) {
    const std::string prefix = target.filename().string() + ".";
    const std::string host = this_host();
    std::error_code error;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->is_regular_file(ignored) && stale(it->path(), prefix, host)) {
            fs::remove(it->path(), ignored);
        }
    }
}

// Creates a new, empty temporary beside `target` under a name no other run
// uses, readable by the owner alone (whatever the umask) from the start.
fs::path create_temporary(const fs::path& target) {
    const std::string host = this_host();
    for (int attempt = 0;; ++attempt) {
        fs::path temporary = target;
        temporary.replace_filename(temporary_name(target, host, ::getpid(), random_tag()));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const bool private_mode = ::fchmod(fd, 0600) == 0;
            const int error = errno;
            ::close(fd);
            if (!private_mode) {
                std::error_code ignored;
                fs::remove(temporary, ignored);
                throw failure("cannot restrict the permissions of", target, error);
            }
            return temporary;
        }
        if (errno != EEXIST || attempt == 100) {
            throw failure("cannot write", target, errno);
        }
    }
}

// Runs `write` on `temporary`, removing the temporary when it fails.
void write_temporary(const fs::path& target, const fs::path& temporary,
                     const std::function<void(const fs::path&)>& write) {
    std::error_code error;
    try {
        write(temporary);
    } catch (const Cancelled&) {
        fs::remove(temporary, error);
        throw;
    } catch (const sql::Exception&) {
        fs::remove(temporary, error);  // the rows could not be read: not the file's fault
        throw;
    } catch (const std::exception& e) {
        fs::remove(temporary, error);
        throw std::runtime_error("cannot write " + utf8(target) + ": " + e.what());
    } catch (...) {
        fs::remove(temporary, error);
        throw;
    }
}

void copy_into(const fs::path& source, const fs::path& target) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        throw failure("cannot read", source, errno);
    }
    const int out = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        throw failure("cannot write", target, error);
    }
    char buffer[65536];
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0) {
                error = errno;
                break;
            }
            done += w;
        }
        if (error != 0) {
            break;
        }
    }
    ::close(in);
    if (::close(out) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        throw failure("cannot write", target, error);
    }
}

// A device or a pipe: written whole into a private temporary first, so that
// no writer library ever creates or renames anything beside it.
void write_in_place(const fs::path& shown, const fs::path& target,
                    const std::function<void(const fs::path&)>& write) {
    const fs::path temporary = create_temporary(fs::temp_directory_path() / target.filename());
    write_temporary(shown, temporary, write);
    std::error_code error;
    try {
        copy_into(temporary, target);
    } catch (...) {
        fs::remove(temporary, error);
        throw;
    }
    fs::remove(temporary, error);
}

}  // namespace

mode_t new_file_mode(const fs::path& file) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    struct stat st {};
    const bool shared = ::stat(folder.c_str(), &st) == 0 && (st.st_mode & S_ISGID) != 0;
    return shared ? 0640 : 0600;
}

void write_bytes(const fs::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw failure("cannot write", path, errno);
    }
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0) {
            const int error = errno;
            ::close(fd);
            throw failure("cannot write", path, error);
        }
        done += static_cast<std::size_t>(w);
    }
    if (::close(fd) != 0) {
        throw failure("cannot write", path, errno);
    }
}

std::string utf8(const fs::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string temporary_name(const fs::path& target, std::string_view host, long pid,
                           std::string_view tag) {
    return target.filename().string() + "." + std::string(host) + "." + std::to_string(pid) + "." +
           std::string(tag) + SUFFIX;
}

std::string this_host() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return "host";
    }
    std::string host = name;
    for (char& c : host) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!plain) {
            c = '_';
        }
    }
    return host;
}

void write_replacing(const fs::path& target, const std::function<void(const fs::path&)>& write) {
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;  // through links
    if (exists && !S_ISREG(existing.st_mode)) {
        write_in_place(target, target, write);
        return;
    }
    std::error_code resolved;
    fs::path destination = exists ? fs::canonical(target, resolved) : followed(target);
    if (resolved) {
        destination = followed(target);
    }
    remove_stale_temporaries(destination);
    const fs::path temporary = create_temporary(destination);
    write_temporary(target, temporary, write);
    std::error_code error;
    try {
        const mode_t mode = exists ? existing.st_mode & 07777 : new_file_mode(destination);
        if (::chmod(temporary.c_str(), mode) != 0) {
            throw failure("cannot set the permissions of", target, errno);
        }
        sync_path(temporary, O_RDONLY);
    } catch (...) {
        fs::remove(temporary, error);
        throw;
    }
    fs::rename(temporary, destination, error);
    if (error) {
        const std::string message = error.message();
        fs::remove(temporary, error);
        throw std::runtime_error("cannot replace " + utf8(target) + ": " + message);
    }
    // The rename itself reaches the disk with the folder. The document is in
    // place by now, so a folder that cannot be flushed is not a failure.
    const fs::path folder =
        destination.parent_path().empty() ? fs::path(".") : destination.parent_path();
    try {
        sync_path(folder, O_RDONLY | O_DIRECTORY);
    } catch (const std::runtime_error&) {
    }
}

}  // namespace documents_io
