#pragma once
// Annotation: opens a section of fields under a header; a title header is
// drawn larger.

#include <string>
#include <utility>

#include "engine/ui/FieldAnnotation.h"

class CustomHeaderAttribute : public engine::FieldAnnotation {
public:
    explicit CustomHeaderAttribute(std::string name, bool isTitle = false)
        : name_(std::move(name)), isTitle_(isTitle) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool IsTitle() const { return isTitle_; }
    void SetIsTitle(bool isTitle) { isTitle_ = isTitle; }

private:
    std::string name_;
    bool isTitle_;
};
