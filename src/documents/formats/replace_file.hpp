#pragma once
// Writing a file so that the target is replaced only by a complete file.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace documents_io {

// The path as UTF-8 bytes, the form the C writer libraries take.
std::string utf8(const std::filesystem::path& path);

// Calls `write` with a temporary path, then puts the written file in place of
// `target`. On any failure the temporary file is removed and
// std::runtime_error is thrown; a Cancelled (row_source.hpp) and a failure of
// the rows' source (sql::Exception, the database) pass through unchanged.
// - A regular target (or none yet): the temporary lies beside it, is created
//   exclusively under a name of its own (temporary_name), is flushed to disk
//   with its folder, takes the replaced file's permissions (a new file:
//   new_file_mode, whatever the umask), and is renamed onto the target. It
//   is readable by its owner alone while it is written. Temporaries of this target left by runs
//   that died are removed first; those of runs still going are left alone.
// - A symbolic link: the file it leads to is replaced; the link stays.
// - Anything else (a device, a pipe): the complete file is copied into it, in
//   place; it is never replaced.
void write_replacing(const std::filesystem::path& target,
                     const std::function<void(const std::filesystem::path&)>& write);

// The permissions of a file the program creates at `file`: 0600 (the
// owner reads and writes, nobody else reads), or 0640 in a folder with the
// set-group-ID bit, which is how a folder is shared with a group on purpose
// (its files take the folder's group): the group then reads them too.
mode_t new_file_mode(const std::filesystem::path& file);

// Writes `bytes` as the whole of the file at `path`, checking every write
// and the close; throws std::runtime_error with the system's reason.
void write_bytes(const std::filesystem::path& path, std::string_view bytes);

// The name of a temporary for `target` made by process `pid` on `host`:
// "<target's name>.<host>.<pid>.<tag>.part".
std::string temporary_name(const std::filesystem::path& target, std::string_view host, long pid,
                           std::string_view tag);

// This machine's name as temporary names carry it: letters, digits, '-' and
// '_' only.
std::string this_host();

}  // namespace documents_io
