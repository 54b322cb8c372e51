#pragma once
// Steps the game's and the balance run's command-line parsers share.

#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

// Runs `app` over the arguments. False for --help (with the help text in
// `help`), for an option with a value given more than once (`--seed:
// expected one value, got "1" and "2"`) and for an argument CLI11 refuses
// (with its message in `error`).
bool ParseArguments(CLI::App& app, int argc, char** argv, std::string& error, std::string& help);

// Every value error reads `OPTION: expected WHAT, got "VALUE"`, so that a
// front end that takes the options in another form (the browser page's URL)
// can name its own option in place of OPTION and keep the rest.

// The value of `option` as a whole number from `lo` to `hi`. False with the
// one-line error otherwise.
bool ParseWholeNumber(const std::string& option, const std::string& text, int lo, int hi, int& out,
                      std::string& error);

// The value of `option` as a number (an infinity too, which the caller's
// range check then names; not NaN). False with the one-line error otherwise.
bool ParseNumber(const std::string& option, const std::string& text, float& out,
                 std::string& error);

// `OPTION: expected WHAT, got "VALUE"`.
std::string ValueError(const std::string& option, const std::string& expected,
                       const std::string& text);

// The value of --seed: digits only, 0 to 4294967295. False with the one-line
// --seed error otherwise.
bool ParseSeed(const std::string& text, std::uint32_t& out, std::string& error);
