/*
 * Builds a person's one-line text from the name and gender.
 */
#include "services/Person.h"

std::string Person::ToString() const {
    // The leading `::` is needed, since the member ToString hides the free function.
    return "Name: " + Name + ", Gender: " + ::ToString(Gender);
}
