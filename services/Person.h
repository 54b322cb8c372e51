#pragma once
// A generated person: a first name and a gender.

#include <string>

#include "services/Gender.h"

class Person {
public:
    std::string Name;
    ::Gender Gender = ::Gender::Male;

    // "Name: <Name>, Gender: <Male|Female>".
    std::string ToString() const;

    bool operator==(const Person&) const = default;
};
