/*
 * Names a gender through a switch; an unlisted value, say 7, falls past it and gives "7".
 */
#include "services/Gender.h"

std::string ToString(Gender gender) {
    switch (gender) {
        case Gender::Male:
            return "Male";
        case Gender::Female:
            return "Female";
    }
    return std::to_string(static_cast<int>(gender));
}
