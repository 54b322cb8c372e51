#pragma once
// Annotation: shows a field's members as a foldable group, optionally with a
// prefix text (shown only while folded when OnlyShowPrefixIfNotExpanded).

#include <string>
#include <utility>

#include "engine/ui/FieldAnnotation.h"

class GroupAttribute : public engine::FieldAnnotation {
public:
    // No prefix, and the prefix flag off.
    GroupAttribute() = default;
    // With a prefix; the flag defaults to on when a prefix is given.
    explicit GroupAttribute(std::string appendText, bool showPrefixOnlyWhenNotExpanded = true)
        : prefixText_(std::move(appendText)),
          onlyShowPrefixIfNotExpanded_(showPrefixOnlyWhenNotExpanded) {}

    const std::string& PrefixText() const { return prefixText_; }
    void SetPrefixText(std::string text) { prefixText_ = std::move(text); }
    bool OnlyShowPrefixIfNotExpanded() const { return onlyShowPrefixIfNotExpanded_; }
    void SetOnlyShowPrefixIfNotExpanded(bool value) { onlyShowPrefixIfNotExpanded_ = value; }

private:
    std::string prefixText_;
    bool onlyShowPrefixIfNotExpanded_ = false;
};
