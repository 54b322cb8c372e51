#pragma once
// The gender of a generated person.

#include <string>

enum class Gender {
    Male = 0,
    Female = 1,
};

// "Male" or "Female"; the decimal value for any other value.
std::string ToString(Gender gender);
