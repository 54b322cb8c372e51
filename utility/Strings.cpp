/*
 * Loads per-language JSON tables into one program-wide state and answers text lookups from it.
 * Load parses English and, if needed, a second language into local tables, then moves them into
 * the state once both have parsed. Get and Plural share Find, which tries the chosen table, then
 * English. Lookups also write to the state, because Find records the keys it has warned about.
 * Settings, locales and environment values are turned into shipped codes by Match.
 */
#include "utility/Strings.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>

#include <fmt/format.h>

#include "engine/runtime/JsonReader.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Settings.h"

namespace {

// Each code is also the stem of its file name, capitals included, so "pt-BR" reads pt-BR.json.
constexpr std::array<const char*, 5> kShipped{"en", "es", "de", "pt-BR", "ru"};

// One text: a plain string, or plural forms by name.
struct Entry {
    std::string text;                                       // plain, or the "other" form
    // Empty for a plain string, which makes Plural use `text`. std::less<> lets find take a char
    // pointer or a string_view without building a string.
    std::map<std::string, std::string, std::less<>> forms;  // plural forms
};
using Table = std::map<std::string, Entry, std::less<>>;

struct State {
    Table english, chosen;
    std::string language = "en", name = "English", file;
    // Kept across loads, so it grows with each language that has been loaded.
    std::map<std::string, std::string, std::less<>> names;  // code -> own name
    std::set<std::string, std::less<>> warned;
    // Starts at 0 and rises by one per successful load, so the -1 a new LocalizedText holds
    // matches no revision.
    int revision = 0;
};

// Built on the first call, so a static initialiser elsewhere may already use it.
State& S() {
    static State s;
    return s;
}

// Changes A to Z and leaves other bytes as they are, whatever the C locale is.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

// `table` is replaced only on success, but `name` is handed to the reader before the texts are
// checked. Load therefore passes locals for both.
bool ReadFile(const std::filesystem::path& path, Table& table, std::string& name,
              std::string& error) {
    nlohmann::json doc;
    const std::string file = path.string();
    if (!engine::LoadJsonFile(path, file, engine::JsonLimits{}, doc, error)) return false;
    engine::JsonReader r(file, doc);
    r.ExpectObject();
    r.OnlyKeys({"name", "strings"});
    r.Require("name");
    r.Require("strings");
    r.String("name", name);
    Table out;
    engine::JsonReader strings = r.Child("strings", "an object of texts by key");
    if (r.ok()) {
        for (const auto& [key, value] : strings.node().items()) {
            Entry e;
            if (value.is_string()) {
                e.text = value.get<std::string>();
            } else if (value.is_object()) {
                engine::JsonReader forms = strings.Child(key);
                forms.OnlyKeys({"zero", "one", "two", "few", "many", "other"});
                for (const auto& [form, text] : value.items()) {
                    if (!text.is_string()) forms.Fail(form, "expected a text");
                    if (!forms.ok()) break;
                    e.forms[form] = text.get<std::string>();
                }
                // "other" is required because Plural falls back to it when the form it wants is
                // not in the file.
                forms.Require("other");
                if (forms.ok()) e.text = e.forms["other"];
            } else {
                strings.Fail(key, "expected a text or an object of plural forms");
            }
            // Relies on failures reported through the child readers showing up in `r`; stopping
            // here keeps a half-read entry out of the table.
            if (!r.ok()) break;
            out.emplace(key, std::move(e));
        }
    }
    if (!r.ok()) {
        error = r.error();
        return false;
    }
    table = std::move(out);
    return true;
}

// The pointer leads into the state's tables, so it must not be kept across a Load, which replaces
// them.
const Entry* Find(std::string_view key) {
    State& s = S();
    if (auto it = s.chosen.find(key); it != s.chosen.end()) return &it->second;
    const auto it = s.english.find(key);
    // insert reports true for a new key only, which limits the warning to one per key until Load
    // clears the set.
    if (s.warned.insert(std::string(key)).second) {
        if (it != s.english.end())
            engine::Log::Warning(
                fmt::format("{}: no text for \"{}\"; shown in English", s.file, key));
        else
            engine::Log::Warning(fmt::format("strings: no text for \"{}\" in any language", key));
    }
    return it != s.english.end() ? &it->second : nullptr;
}

}  // namespace

std::span<const char* const> Strings::Languages() {
    return kShipped;
}

std::string Strings::Match(std::string_view locale) {
    // "de_DE.UTF-8@euro" -> "de-de"
    std::string tag = Lower(locale.substr(0, locale.find_first_of(".@")));
    std::replace(tag.begin(), tag.end(), '_', '-');
    // These name no language. "C.UTF-8" ends up here too, since its suffix is already cut off.
    if (tag.empty() || tag == "c" || tag == "posix") return "";
    const std::string primary = tag.substr(0, tag.find('-'));
    // The whole tag is tried before its primary part. "es-MX" equals no code here, then matches
    // "es" below. Codes are lowered because the tag is, and "pt-BR" has capitals.
    for (const char* code : kShipped)
        if (Lower(code) == tag) return code;
    // Portuguese of any region reads the Brazilian texts.
    for (const char* code : kShipped) {
        const std::string c = Lower(code);
        if (c.substr(0, c.find('-')) == primary) return code;
    }
    return "";
}

std::string Strings::FirstShipped(std::span<const std::string> preferred) {
    for (const std::string& p : preferred)
        if (std::string m = Match(p); !m.empty()) return m;
    return "";
}

std::string Strings::SystemLanguage() {
    // With LC_ALL empty and LANG "de_DE.UTF-8" the result is "de"; with LC_ALL "fr_FR" it is "",
    // even if LANG names German.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // An empty variable defers to the next; one set to a language we do
        // not ship still decides (it is what the system asks for).
        if (v && *v) return Match(v);
    }
    return "";
}

bool Strings::Load(const std::filesystem::path& folder, std::string_view language,
                   std::string& error) {
    Table english, chosen;
    std::string englishName, chosenName;
    if (!ReadFile(folder / "en.json", english, englishName, error)) return false;
    std::string code = Match(language);
    // An unknown language loads English and is not an error.
    if (code.empty()) code = kEnglish;
    const std::filesystem::path file = folder / (code + ".json");
    if (code != kEnglish && !ReadFile(file, chosen, chosenName, error)) return false;
    // Nothing below returns false, so a failed load leaves the earlier tables, language and
    // revision in place.
    State& s = S();
    s.english = std::move(english);
    s.names[kEnglish] = englishName;
    if (code == kEnglish) {
        // A full copy, so Find succeeds in the chosen table and gives no fallback warning while
        // English is loaded.
        s.chosen = s.english;
        chosenName = englishName;
    } else {
        s.chosen = std::move(chosen);
        s.names[code] = chosenName;
    }
    s.language = code;
    s.name = chosenName;
    s.file = file.string();
    s.warned.clear();
    ++s.revision;
    return true;
}

std::string Strings::Chosen(std::string_view system) {
    // The stored value goes through Match as well, so one that names no shipped language gives way
    // to the system's.
    const std::string stored = Match(engine::Settings::GetString(kSettingKey, ""));
    if (!stored.empty()) return stored;
    const std::string sys = Match(system);
    return sys.empty() ? kEnglish : sys;
}

bool Strings::LoadChosen(const std::filesystem::path& folder, std::string_view system,
                         std::string& error) {
    return Load(folder, Chosen(system), error);
}

// The reference points into the table until the next Load or, for an unknown key, to a per-thread
// buffer that the next unknown key overwrites. Copy the text to keep it.
const std::string& Strings::Get(std::string_view key) {
    if (const Entry* e = Find(key)) return e->text;
    static thread_local std::string shown;
    shown.assign(key);
    return shown;
}

const char* Strings::PluralForm(std::string_view language, long long n) {
    const long long a = n < 0 ? -n : n;
    if (language == "ru") {
        // The last digit decides, except for 11 to 14: 21 gives "one" and 22 "few", but 11 and 12
        // give "many".
        const long long d = a % 10, h = a % 100;
        if (d == 1 && h != 11) return "one";
        if (d >= 2 && d <= 4 && (h < 12 || h > 14)) return "few";
        return "many";
    }
    // Brazilian Portuguese counts 0 and 1 as one; English, German and
    // Spanish only 1.
    if (language == "pt-BR") return a <= 1 ? "one" : "other";
    return a == 1 ? "one" : "other";
}

std::string Strings::Fill(std::string_view text, std::string_view value) {
    std::string out;
    FillInto(out, text, value);
    return out;
}

// `out` is cleared first, so `text` and `value` must not view its storage.
void Strings::FillInto(std::string& out, std::string_view text, std::string_view value) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = text.find("{0}", i);
        out.append(text.substr(i, at == std::string_view::npos ? std::string_view::npos : at - i));
        if (at == std::string_view::npos) break;
        out.append(value);
        // Continues behind the placeholder in `text`, so a "{0}" inside `value` is not expanded.
        // For "Level {0}", `at` is 6 and `i` becomes 9, the end.
        i = at + 3;
    }
}

std::string Strings::Plural(std::string_view key, long long n) {
    const Entry* e = Find(key);
    if (!e) return std::string(key);
    // The entry may be English's when the chosen language lacks the key.
    const bool own = S().chosen.find(key) != S().chosen.end();
    // The rule must belong to the language the forms came from. With Russian loaded and a key
    // found only in English, 2 has to ask for "other", not "few".
    const char* form = PluralForm(own ? S().language : std::string(kEnglish), n);
    const auto it = e->forms.find(form);
    return Fill(it != e->forms.end() ? it->second : e->text, std::to_string(n));
}

const std::string& Strings::language() {
    return S().language;
}

const std::string& Strings::name() {
    return S().name;
}

std::string Strings::NameOf(std::string_view language) {
    const auto it = S().names.find(language);
    return it != S().names.end() ? it->second : std::string();
}

int Strings::revision() {
    return S().revision;
}

// In key order, and covering the time since the last successful Load, which empties the set.
std::vector<std::string> Strings::missingKeys() {
    return {S().warned.begin(), S().warned.end()};
}
