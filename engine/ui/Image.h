#pragma once
// A rectangle filled with a colour or a texture (a sprite), optionally cut
// by a fill amount: horizontally, vertically or as a radial wedge.

#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Where filling starts. Horizontal: Left, Right. Vertical: Bottom, Top.
// Radial360: the wedge starts at Bottom, Right, Top or Left of the centre.
enum class FillOrigin { Left = 0, Right = 1, Bottom = 2, Top = 3 };

class Image : public Graphic {
public:
    // Room for the largest shape an image draws: a radial wedge of up to 7
    // vertices (a quad needs 4).
    Image() { ReserveGeometry(7, 15); }

    // Drawn texture; null draws the plain colour.
    std::shared_ptr<Texture> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    // Radial360 only: the wedge grows clockwise (true) or counter-clockwise.
    bool fillClockwise = true;

    // Visible fraction in [0, 1] when type is Filled (ignored for Simple).
    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1]; NaN counts as 0.
    void SetFillAmount(float amount);

    void Populate(UiDrawList& out, const UiLayout& layout) const override;

protected:
    bool SameContent() const override;
    void RememberContent() const override;

private:
    // What the kept geometry was built from (see Graphic::Geometry).
    struct Content {
        std::shared_ptr<Texture> sprite;  // held: its address is not reused
        ImageType type = ImageType::Simple;
        FillMethod fillMethod = FillMethod::Horizontal;
        FillOrigin fillOrigin = FillOrigin::Left;
        bool fillClockwise = true;
        float fillAmount = 1.0f;
        bool operator==(const Content&) const = default;
    };
    Content CurrentContent() const;

    float fillAmount_ = 1.0f;
    mutable Content built_;
};

}  // namespace engine
