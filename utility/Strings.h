#pragma once
// The player-facing text in the chosen language. Each language is one file,
// assets/strings/<code>.json (docs/strings.md):
//
//   {"name": "Deutsch",
//    "strings": {"pause.title": "PAUSE",
//                "level.won": {"one": "...", "other": "Level {0} geschafft"}}}
//
// A text is found by key; a form with a number (Plural) picks the language's
// plural form for it and writes the number for {0}. A key the chosen
// language lacks falls back to English with one warning naming the key and
// the file; a key English lacks too shows as the key itself (also warned
// once). The language is the stored setting "Language" when it names a
// shipped one, else the system's (LANG / LC_MESSAGES natively,
// navigator.languages in the browser), else English.
//
// Form: static functions of Strings; one table for the whole program.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Strings {
public:
    Strings() = delete;

    static constexpr const char* kSettingKey = "Language";
    static constexpr const char* kEnglish = "en";

    // The shipped languages, English first.
    static std::span<const char* const> Languages();
    // The shipped language a locale or language tag names ("de_DE.UTF-8",
    // "pt-BR", "ru", "es-MX" -> "es", "pt_PT" -> "pt-BR"), or "" for none.
    static std::string Match(std::string_view locale);
    // The first shipped language of `preferred` (most wanted first), or "".
    static std::string FirstShipped(std::span<const std::string> preferred);
    // What the system asks for natively: LC_ALL, LC_MESSAGES, LANG in that
    // order, matched; "" when none names a shipped language.
    static std::string SystemLanguage();

    // Reads `<folder>/en.json` and, when `language` is another shipped one,
    // `<folder>/<language>.json`. False with one line naming the file and
    // field when one is broken (the table keeps what it held before).
    static bool Load(const std::filesystem::path& folder, std::string_view language,
                     std::string& error);
    // Load for the language in use (setting, then `system`, then English).
    static bool LoadChosen(const std::filesystem::path& folder, std::string_view system,
                           std::string& error);
    // The language the stored setting or `system` picks.
    static std::string Chosen(std::string_view system);

    // The text of `key` in the loaded language (see the fallbacks above).
    static const std::string& Get(std::string_view key);
    // The form of `key` for `n`, with {0} replaced by n.
    static std::string Plural(std::string_view key, long long n);
    // `text` with every {0} replaced by `value`.
    static std::string Fill(std::string_view text, std::string_view value);
    // The same written over `out` (its storage reused: nothing is allocated
    // once it has room).
    static void FillInto(std::string& out, std::string_view text, std::string_view value);
    // The plural form ("one", "few", "many", "other") a language uses for n.
    static const char* PluralForm(std::string_view language, long long n);

    // The loaded language's code and its own name ("Deutsch").
    static const std::string& language();
    static const std::string& name();
    // The name a shipped language gives itself, "" when not loaded yet.
    static std::string NameOf(std::string_view language);
    // Counts loads: a label that shows a text redraws when it changes.
    static int revision();
    // Keys that fell back so far (each warned once).
    static std::vector<std::string> missingKeys();
};
