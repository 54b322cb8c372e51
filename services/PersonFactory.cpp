/*
 * Loads male and female name lists, from disk files or from text resources, into static vectors
 * shared by all callers, and draws random names and persons from them. One of the two initialisers
 * has to run first; until then a draw logs a message and returns nothing. Where no gender is
 * given, one is drawn first, and the second draw then indexes that gender's list. A list that
 * failed to load stays empty, which makes only the draws from that list fail.
 */
#include "services/PersonFactory.h"

#include <algorithm>
#include <optional>

#include "engine/runtime/Check.h"
#include "engine/runtime/JsonReader.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Resources.h"

std::vector<std::string> PersonFactory::maleNames;
std::vector<std::string> PersonFactory::femaleNames;
bool PersonFactory::isInitialized = false;

namespace {

// Without this the mark would become part of the first name. A text shorter than the mark is
// returned unchanged, because substr clamps its length and the comparison then fails.
std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.substr(0, bom.size()) == bom) text.remove_prefix(bom.size());
    return text;
}

// Lines as a text file reader sees them: "\n", "\r\n" and a lone "\r" all
// end a line, and the end of the text after a line end starts no new one.
void AppendFileLines(std::string_view text, std::vector<std::string>& out) {
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\n' && c != '\r') {
            ++i;
            continue;
        }
        // Blank lines are kept as empty names: "\n\n" adds two of them.
        out.emplace_back(text.substr(start, i - start));
        // "\r\n" is consumed as a pair, or the line feed would add an empty name. For "A\r\nB", i
        // goes from 1 to 3 and the next line starts at B.
        i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    // Adds a last line that has no line end. For "Ann\n", start is already 4, the text's size, so
    // nothing is added.
    if (start < text.size()) out.emplace_back(text.substr(start));
}

// Pieces between line feeds; every line feed separates, including a last one.
void AppendLineFeedPieces(std::string_view text, std::vector<std::string>& out) {
    std::size_t start = 0;
    // Runs one step past the last character so that the final piece is added too. "A\nB\n" gives
    // "A", "B" and "", and an empty text gives one empty piece.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            out.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
}

// False when there is no such file, or (logged) when it cannot be read or is
// larger than MaxNameListBytes.
bool LoadFileLines(const std::filesystem::path& path, std::vector<std::string>& out) {
    // With an error code the check reports failure as false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::string text, error;
    if (!PD_CHECK_DATA(engine::ReadBoundedFile(path, path.string(), PersonFactory::MaxNameListBytes,
                                               text, error),
                       "{}", error))
        return false;
    AppendFileLines(WithoutByteOrderMark(text), out);
    return true;
}

// The resource's text, or nothing when it is missing or (logged) too large
// or unreadable.
std::optional<std::string> LoadNameResource(std::string_view name) {
    std::string error;
    std::optional<std::string> text =
        engine::Resources::LoadText(name, PersonFactory::MaxNameListBytes, error);
    // An empty error means the resource is merely missing; nothing is logged here then, as the
    // caller reports it.
    if (!text) (void)PD_CHECK_DATA(error.empty(), "{}", error);
    return text;
}

}  // namespace

void PersonFactory::Initialize(const std::filesystem::path& femaleNamePath,
                               const std::filesystem::path& maleNamePath) {
    // Lowered before the lists are touched, so a load cut short by an exception leaves the factory
    // refusing draws instead of using half-filled lists.
    isInitialized = false;
    maleNames.clear();
    femaleNames.clear();
    (void)PD_CHECK_DATA(LoadFileLines(maleNamePath, maleNames),
                        "{} is Empty. Male name Initialization Failed.", maleNamePath.string());
    (void)PD_CHECK_DATA(LoadFileLines(femaleNamePath, femaleNames),
                        "{} is Empty. Female name Initialization Failed.", femaleNamePath.string());
    isInitialized = true;
}

void PersonFactory::InitializeWithResources(std::string_view femaleNamePath,
                                            std::string_view maleNamePath) {
    isInitialized = false;
    maleNames.clear();
    femaleNames.clear();
    const std::optional<std::string> female = LoadNameResource(femaleNamePath);
    const std::optional<std::string> male = LoadNameResource(maleNamePath);
    if (PD_CHECK_DATA(male, "{} is Empty. Male name Initialization Failed.", maleNamePath))
        AppendLineFeedPieces(WithoutByteOrderMark(*male), maleNames);
    if (PD_CHECK_DATA(female, "{} is Empty. Female name Initialization Failed.", femaleNamePath))
        AppendLineFeedPieces(WithoutByteOrderMark(*female), femaleNames);
    isInitialized = true;
}

bool PersonFactory::CheckInitialized() {
    if (isInitialized) return true;
    engine::Log::Info("Not initialized. Initialization required.");
    return false;
}

Gender PersonFactory::RandomGender(int min, int max) {
    // The upper bound is exclusive: the defaults 0 and 10 give 0 to 9, an even split, while -5 and
    // 3 give 0, 1 or 2, so Male comes up for two values out of three.
    const int draw = engine::Random::Range(std::max(0, min), std::max(0, max));
    return draw % 2 == 0 ? Gender::Male : Gender::Female;
}

std::optional<Person> PersonFactory::GetRandomPerson(int min, int max) {
    if (!CheckInitialized()) return std::nullopt;
    return GetPersonByGender(RandomGender(min, max));
}

std::optional<std::string> PersonFactory::GetRandomName(int min, int max) {
    if (!CheckInitialized()) return std::nullopt;
    return GetNameByGender(RandomGender(min, max));
}

std::optional<Person> PersonFactory::GetPersonByGender(Gender gender) {
    if (!CheckInitialized()) return std::nullopt;
    Person person;
    person.Gender = gender;
    // An empty list yields no person at all, never one with a blank name standing in for the
    // failure.
    std::optional<std::string> name = GetNameByGender(gender);
    if (!name) return std::nullopt;
    person.Name = std::move(*name);
    return person;
}

std::optional<std::string> PersonFactory::GetNameByGender(Gender gender) {
    if (!CheckInitialized()) return std::nullopt;
    const bool male = gender == Gender::Male;
    const std::vector<std::string>& names = male ? maleNames : femaleNames;
    // Drawing from [0, 0) has no valid index; refuse rather than read past the list.
    if (!PD_CHECK_DATA(!names.empty(), "PersonFactory: the {} name list is empty; no name to draw",
                       male ? "male" : "female"))
        return std::nullopt;
    // Three names give an index of 0, 1 or 2, so the index stays inside the list.
    const int index = engine::Random::Range(0, static_cast<int>(names.size()));
    return names[static_cast<std::size_t>(index)];
}
