#pragma once
// Annotation: the text field holds a tag name and is edited with a tag picker.

#include "engine/ui/FieldAnnotation.h"

class TagAttribute : public engine::FieldAnnotation {};
