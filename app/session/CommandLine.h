#pragma once
// Steps the game's and the balance run's command-line parsers share.

#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

// Runs `app` over the arguments. False for --help (with the help text in
// `help`) and for an argument CLI11 refuses (with its message in `error`).
bool ParseArguments(CLI::App& app, int argc, char** argv, std::string& error, std::string& help);

// The value of --seed: digits only, 0 to 4294967295. False with the one-line
// --seed error otherwise.
bool ParseSeed(const std::string& text, std::uint32_t& out, std::string& error);
