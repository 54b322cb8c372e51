/*
 * Two checks decide whether a file named by an option may be written, and both answer false with
 * one line that begins with the option. CheckOutputFile asks the file system about the folder
 * first and the name second, so the error names the outermost obstacle. CheckNotTaken compares
 * resolved places, so two spellings of one path count as the same file.
 */
#include "app/session/OutputFile.h"

#include <unistd.h>

#include <system_error>

namespace fs = std::filesystem;

namespace {

// "a symlink", "a FIFO": what a path that is not a regular file is.
const char* KindOf(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::symlink:
            return "a symbolic link";
        case fs::file_type::block:
        case fs::file_type::character:
            return "a device";
        case fs::file_type::fifo:
            return "a FIFO";
        case fs::file_type::socket:
            return "a socket";
        default:
            return "not a regular file";
    }
}

// The path as the system resolves it, for comparing places; the path as
// given when it cannot be resolved.
fs::path Resolved(const fs::path& p) {
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists and keeps the rest, so an output
    // not yet made can still be compared.
    fs::path r = fs::weakly_canonical(fs::absolute(p, ec), ec);
    return ec ? p.lexically_normal() : r;
}

}  // namespace

bool CheckOutputFile(const std::string& option, const std::string& path, std::string& error) {
    std::error_code ec;
    const fs::path file(path);
    if (!file.has_filename()) {
        error = option + ": " + path + " names a folder, not a file";
        return false;
    }
    // A bare name such as "out.wav" has an empty parent and means the current folder.
    const fs::path parent = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (!fs::is_directory(parent, ec)) {
        error = option + ": folder " + parent.string() + " does not exist";
        return false;
    }
    if (::access(parent.c_str(), W_OK | X_OK) != 0) {
        error = option + ": folder " + parent.string() + " cannot be written";
        return false;
    }
    // symlink_status looks at the entry itself; status would follow a link and report its target
    // as a regular file.
    const fs::file_status entry = fs::symlink_status(file, ec);
    if (entry.type() == fs::file_type::not_found) return true;
    if (entry.type() != fs::file_type::regular) {
        error = option + ": " + path + " exists and is " + KindOf(entry.type()) +
                "; give the name of a regular file or a new one";
        return false;
    }
    if (::access(file.c_str(), W_OK) != 0) {
        error = option + ": " + path + " cannot be written (it is read-only)";
        return false;
    }
    return true;
}

bool CheckNotTaken(const NamedFile& output, const std::vector<fs::path>& folders,
                   const std::vector<NamedFile>& taken, std::string& error) {
    if (output.path.empty()) return true;
    const fs::path file = Resolved(output.path);
    for (const fs::path& folder : folders) {
        // Only files directly in the folder match; one in a subfolder of it passes.
        if (folder.empty() || file.parent_path() != Resolved(folder)) continue;
        error = output.option + ": " + output.path + " is in the game's folder " + folder.string() +
                ", whose files the game keeps for itself";
        return false;
    }
    for (const NamedFile& other : taken) {
        // The output's own option is skipped, so a caller can pass one list that includes the
        // output itself.
        if (other.path.empty() || other.option == output.option || Resolved(other.path) != file)
            continue;
        error = output.option + ": " + output.path + " is the file of " + other.option + " too";
        return false;
    }
    return true;
}
