#pragma once
// The rule every file the game writes on request follows (--record,
// --audio-out, --screenshot, and the balance run's --out files): checked
// before anything runs, so a refused path costs nothing but the one line.

#include <filesystem>
#include <string>
#include <vector>

// The path's own checks: the folder it goes into exists and can be written,
// and the name is free or names a regular file that can be written (never a
// link, a device, a FIFO, a socket or a folder: the file is replaced whole,
// which would put a plain file where those were). False with the one-line
// error, beginning with `option`, otherwise.
bool CheckOutputFile(const std::string& option, const std::string& path, std::string& error);

// A file named on the command line, with its option.
struct NamedFile {
    std::string option;  // "--record"
    std::string path;    // empty: not given
};

// A file to write must not be one the game keeps for itself: false (with the
// error) when `path` lies directly in one of `folders` (the data folder, the
// assets folder) or names the same file as one of `taken` (the other
// outputs, a replayed recording).
bool CheckNotTaken(const NamedFile& output, const std::vector<std::filesystem::path>& folders,
                   const std::vector<NamedFile>& taken, std::string& error);
