#pragma once
// Base of the records that describe how an authoring tool presents a
// component's authored field (a header, a group, a clamp range, ...). They
// carry values only; nothing at run time reads them.

namespace engine {

class FieldAnnotation {
public:
    virtual ~FieldAnnotation() = default;
};

}  // namespace engine
