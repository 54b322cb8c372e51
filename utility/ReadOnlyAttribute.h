#pragma once
// Annotation of the utility library: the field is shown but not editable.
// The game keeps its own record of the same name for its run-time-set
// fields; this one lives in namespace utility so that both can exist.

#include "engine/ui/FieldAnnotation.h"

namespace utility {

class ReadOnlyAttribute : public engine::FieldAnnotation {};

}  // namespace utility
