/*
 * Sends simulated presses, moves and releases through the event system and checks which object
 * receives which callback, in what order. Record makes an object append entries such as
 * "Front:down" to the fixture's shared events log, which keeps growing until a test clears it.
 * Down, Move and Up handle their input before they return, while the Input::Push calls only queue
 * it until Frame runs, which lets a test put several pointer events into one frame.
 */
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"

namespace {

using engine::Vec2;
using Log = std::vector<std::string>;

// Screen 768 x 1024 at half scale: the centre is (384, 512); a 200-unit box
// spans 100 pixels.
class EventSystemTest : public uitest::UiFixture {};

// Both boxes are centred, so (384, 512) hits either one and only the draw order and the flags
// decide who gets the press.
TEST_F(EventSystemTest, TopmostHitTargetGetsThePressAndFlagOffIsTransparent) {
    auto* back = AddImage("Back", nullptr, Vec2(0), Vec2(400, 400));
    auto* front =
        AddImage("Front", nullptr, Vec2(0), Vec2(200, 200));  // later sibling: drawn on top
    Record(back);
    Record(front);

    Down({384, 512});
    Up({384, 512});
    EXPECT_EQ(events, (Log{"Front:down", "Front:up", "Front:click", "Front:exit"}));

    events.clear();
    front->raycastTarget = false;  // the press passes through to what lies beneath
    Down({384, 512});
    Up({384, 512});
    EXPECT_EQ(events, (Log{"Back:down", "Back:up", "Back:click", "Back:exit"}));

    events.clear();
    front->raycastTarget = true;
    front->gameObject().SetActive(false);  // inactive: neither hit nor called
    Down({384, 512});
    EXPECT_EQ(events, (Log{"Back:down"}));
    // Ends the press before the log is cleared, so that the next Down starts a new gesture.
    Up({384, 512});

    events.clear();
    Down({10, 10});  // outside both
    Up({10, 10});
    EXPECT_TRUE(events.empty());
}

TEST_F(EventSystemTest, FullScreenBlockerSwallowsTapsUntilItsFlagIsCleared) {
    auto* buttonImage = AddImage("Button", nullptr, Vec2(0), Vec2(300, 100));
    auto* button = buttonImage->gameObject().AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Created after the button and stretched over the whole canvas, so it is hit first. It is the
    // button's sibling, not its child, so an event that it does not handle cannot bubble to the
    // button.
    auto* fade = AddImage("Fade", nullptr, Vec2(0), Vec2(0));
    fade->GetComponent<engine::RectTransform>()->Stretch();
    fade->SetAlpha(0.0f);  // invisible, still a hit target

    Down({384, 512});
    Up({384, 512});
    EXPECT_EQ(clicks, 0);

    fade->raycastTarget = false;
    Down({384, 512});
    Up({384, 512});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestParentWithAHandler) {
    auto* panel = AddImage("Panel", nullptr, Vec2(0), Vec2(400, 400));
    Record(panel);
    // Icon is drawn over Panel and takes the hit, but it has no recorder, so the whole sequence
    // lands on its parent.
    auto* icon = AddImage("Icon", &panel->gameObject(), Vec2(0), Vec2(100, 100));
    (void)icon;
    Down({384, 512});
    Up({384, 512});
    EXPECT_EQ(events, (Log{"Panel:down", "Panel:up", "Panel:click", "Panel:exit"}));
}

TEST_F(EventSystemTest, DragsGoToThePressedObjectWithDeltasSinceTheLastDrag) {
    auto* pad = AddImage("Pad", nullptr, Vec2(0), Vec2(200, 200));
    auto* rec = Record(pad);
    // 600 units are 300 pixels here, so Other spans x from 634 to 734 and contains the last move
    // at x = 700.
    auto* other = AddImage("Other", nullptr, Vec2(600, 0), Vec2(200, 200));
    Record(other);

    Down({384, 512});
    Move({394, 516});
    Move({394, 516});  // no movement: no drag
    // Each queued move yields its own drag, measured from the previous position: (400, 520) -
    // (394, 516) = (6, 4), then (700, 500) - (400, 520) = (300, -20). Merging the moves of a frame
    // would lose one entry.
    engine::Input::PushPointerMove({400, 520});
    engine::Input::PushPointerMove({700, 500});  // two moves in one frame, the last over Other
    Frame();
    Up({700, 500});

    EXPECT_EQ(rec->dragDeltas, (std::vector<Vec2>{{10, 4}, {6, 4}, {300, -20}}));
    // The release goes to the pressed object; no click, since it ended over
    // another object; the pointer left Pad when it crossed onto Other.
    EXPECT_EQ(events, (Log{"Pad:down", "Pad:drag", "Pad:drag", "Pad:exit", "Pad:drag", "Pad:up",
                           "Other:exit"}));
}

TEST_F(EventSystemTest, DisabledHandlerAndObjectsDeactivatedMidPressGetNothing) {
    auto* pad = AddImage("Pad", nullptr, Vec2(0), Vec2(200, 200));
    auto* rec = Record(pad);
    rec->SetEnabled(false);
    Down({384, 512});
    Up({384, 512});
    EXPECT_TRUE(events.empty());

    rec->SetEnabled(true);
    Down({384, 512});
    // The next move stays within Pad's 334 to 434 pixel span, so the silence comes from the
    // deactivation and not from leaving the box. Not even an exit is delivered.
    pad->gameObject().SetActive(false);
    Move({390, 512});
    Up({390, 512});
    EXPECT_EQ(events, (Log{"Pad:down"}));
}

TEST_F(EventSystemTest, ButtonTintsWhilePressedAndClicksOnlyWhenInteractable) {
    auto* image = AddImage("Button", nullptr, Vec2(0), Vec2(300, 100));
    auto* button = image->gameObject().AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    Down({384, 512});
    EXPECT_EQ(image->tint(), button->pressedColor);
    // The authored colour is 1 in each channel, so the drawn red equals the red of the tint.
    EXPECT_EQ(image->drawColor().r, button->pressedColor.r);
    Move({10, 10});  // slid off: normal again, and no click on release
    EXPECT_EQ(image->tint(), button->normalColor);
    Up({10, 10});
    EXPECT_EQ(clicks, 0);

    Down({384, 512});
    Up({384, 512});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->tint(), button->normalColor);

    button->SetInteractable(false);
    // The tint changes inside SetInteractable, with no frame in between.
    EXPECT_EQ(image->tint(), button->disabledColor);
    Down({384, 512});
    Up({384, 512});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->color(), engine::Color(1.0f));  // the authored colour is never touched
}

TEST_F(EventSystemTest, SecondPointerIsRoutedIndependently) {
    auto* left = AddImage("Left", nullptr, Vec2(-400, 0), Vec2(200, 200));
    auto* right = AddImage("Right", nullptr, Vec2(400, 0), Vec2(200, 200));
    Record(left);
    Record(right);
    // Left is centred at 384 - 200 = 184 pixels and Right at 584. Pointer 1 goes down and up while
    // pointer 0 is still held, all in one frame, so each id needs its own pressed object; a shared
    // one would lose Left's click.
    engine::Input::PushPointerDown({184, 512}, 0);
    engine::Input::PushPointerDown({584, 512}, 1);
    engine::Input::PushPointerUp({584, 512}, 1);
    engine::Input::PushPointerUp({184, 512}, 0);
    Frame();
    EXPECT_EQ(events, (Log{"Left:down", "Right:down", "Right:up", "Right:click", "Right:exit",
                           "Left:up", "Left:click", "Left:exit"}));
}

}  // namespace
