#pragma once
// Random people from two lists of first names, one name per line, loaded
// from files or from text resources. Name files are UTF-8; a leading byte
// order mark is dropped. Every draw comes from the shared engine::Random,
// and the number and order of draws is part of the behaviour: the person
// and name operations of a random gender draw the gender first, then the
// name. Main thread only.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/Gender.h"
#include "services/Person.h"

class PersonFactory {
public:
    // A name list larger than this is refused unread (logged, list left
    // empty).
    static constexpr std::size_t MaxNameListBytes = 4 << 20;

    PersonFactory() = delete;

    // Replaces both lists with the lines of the two files. Lines end at a
    // line feed, a carriage return plus line feed, or a lone carriage
    // return; a line end at the end of the file adds no empty line. A
    // missing, unreadable or oversized file is logged and leaves its list
    // empty; the factory counts
    // as initialised either way.
    static void Initialize(const std::filesystem::path& femaleNamePath,
                           const std::filesystem::path& maleNamePath);
    // The same from the text resources of those names (engine::Resources),
    // split at line feeds only: a carriage return stays at the end of its
    // name, empty lines are empty names, and a final line feed gives a last,
    // empty name.
    static void InitializeWithResources(std::string_view femaleNamePath,
                                        std::string_view maleNamePath);

    // A person of a random gender with a random name of it, or nothing
    // (logged) before initialisation or when that gender's list is empty.
    // The gender is an integer drawn from [max(0, min), max(0, max)), odd
    // meaning Female.
    static std::optional<Person> GetRandomPerson(int min = 0, int max = 10);
    // A random name of a random gender (drawn as for GetRandomPerson).
    static std::optional<std::string> GetRandomName(int min = 0, int max = 10);
    static std::optional<Person> GetPersonByGender(Gender gender);
    // A random name from the Male list for Male, from the Female list for any
    // other value; nothing (logged) when that list is empty.
    static std::optional<std::string> GetNameByGender(Gender gender);

    static const std::vector<std::string>& MaleNames() { return maleNames; }
    static const std::vector<std::string>& FemaleNames() { return femaleNames; }
    static bool IsInitialized() { return isInitialized; }

private:
    static bool CheckInitialized();
    static Gender RandomGender(int min, int max);

    static std::vector<std::string> maleNames;
    static std::vector<std::string> femaleNames;
    static bool isInitialized;
};
