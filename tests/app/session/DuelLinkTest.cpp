#include "app/session/DuelLink.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/session/GameRunner.h"
#include "engine/runtime/Log.h"
#include "support/TestFolder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = fs::path(PAINTDUEL_SOURCE_DIR) / "assets";

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// "#" and `text`, through fmt rather than "#" + std::string: GCC 12 at -O3
// reads that concatenation as an overlapping copy (-Wrestrict, a false
// positive: GCC bug 105329).
std::string Fragment(const std::string& text) {
    return fmt::format("#{}", text);
}

// "duel=..." around any payload bytes, deflated as a link is.
std::string LinkOf(const std::vector<std::uint8_t>& payload, std::size_t declared) {
    const std::vector<std::uint8_t> d = DuelLink::Deflate(payload.data(), payload.size());
    return Fragment(DuelLink::Wrap(d.data(), d.size(), declared));
}

class DuelLinkTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetTerminalEnabled(false); }
    void TearDown() override { engine::Log::SetTerminalEnabled(true); }
    // A seeded bot duel of one level, recorded as a link.
    std::string RecordLink(std::uint32_t seed, HeadlessOutcome& outcome) const {
        Options o;
        o.headless = true;
        o.autoplay = true;
        o.levels = 1;
        o.seed = seed;
        o.dataDir = (dir / "data").string();
        o.assetsDir = kAssets.string();
        o.record = (dir / "duel.link").string();
        outcome = RunHeadless(o);
        return ReadText(o.record);
    }
    HeadlessOutcome Replay(const std::string& link, const fs::path& assets = kAssets) const {
        Options o;
        o.headless = true;
        o.replay = link;
        o.assetsDir = assets.string();
        return RunHeadless(o);
    }
    TestFolder folder{"link"};
    const fs::path& dir = folder.path();
};

// Every value survives the trip bit for bit: frame times that change and
// repeat (whole 1/960 s and others), coordinates in whole and eighth pixels, and ones that are
// neither.
TEST_F(DuelLinkTest, PayloadKeepsEveryValueExactly) {
    DuelLink link;
    link.recording.seed = 4000000000u;
    link.recording.level = 7;
    link.recording.screenWidth = 390;
    link.recording.screenHeight = 844;
    link.recording.hashes = {0, 0xffffffffffffffffull, 0x0123456789abcdefull};
    link.assetDigest = 0xfeedfacecafebeefull;
    link.outcome = DuelLink::Outcome::ComputerWon;
    link.levelShown = 8;
    using T = engine::PointerEventType;
    const float odd = 0.1f;
    // With a second finger, key presses and focus changes.
    link.recording.frames = {
        {1.0f / 60.0f, {{T::Down, {100.0f, 200.0f}, 0}}, {}, {}},
        {1.0f / 60.0f, {{T::Move, {100.125f, -3.5f}, 0}, {T::Move, {odd, -0.0f}, 3}}, {27}, {}},
        {0.031f, {}, {}, {false, true}},
        {0.031f, {{T::Up, {-99999.0f, 1.0e-7f}, 0}}, {96, 0x40000052}, {true}},
        {0.0f, {}, {}, {}},
        {static_cast<float>(17.0 / 960.0), {}, {}, {}},
    };
    const std::vector<std::uint8_t> payload = link.Payload();
    std::string error;
    const std::optional<DuelLink> back =
        DuelLink::FromLink(LinkOf(payload, payload.size()), "t", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->recording.seed, link.recording.seed);
    EXPECT_EQ(back->recording.level, 7);
    EXPECT_EQ(back->recording.screenWidth, 390);
    EXPECT_EQ(back->recording.screenHeight, 844);
    EXPECT_EQ(back->recording.hashes, link.recording.hashes);
    EXPECT_EQ(back->assetDigest, link.assetDigest);
    EXPECT_EQ(back->outcome, DuelLink::Outcome::ComputerWon);
    EXPECT_EQ(back->levelShown, 8);
    ASSERT_EQ(back->recording.frames.size(), link.recording.frames.size());
    for (std::size_t i = 0; i < link.recording.frames.size(); ++i) {
        const RecordedFrame& a = link.recording.frames[i];
        const RecordedFrame& b = back->recording.frames[i];
        EXPECT_EQ(std::bit_cast<std::uint32_t>(a.dt), std::bit_cast<std::uint32_t>(b.dt)) << i;
        EXPECT_EQ(a.keys, b.keys) << i;
        EXPECT_EQ(a.focus, b.focus) << i;
        ASSERT_EQ(a.events.size(), b.events.size()) << i;
        for (std::size_t j = 0; j < a.events.size(); ++j) {
            EXPECT_EQ(a.events[j].type, b.events[j].type);
            EXPECT_EQ(a.events[j].pointerId, b.events[j].pointerId);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(a.events[j].position.x),
                      std::bit_cast<std::uint32_t>(b.events[j].position.x));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(a.events[j].position.y),
                      std::bit_cast<std::uint32_t>(b.events[j].position.y));
        }
    }
}

// A bot duel recorded as a link replays and verifies from the link itself
// and from the file holding it; the link says who won which level.
TEST_F(DuelLinkTest, RecordedLinkReplaysAndVerifies) {
    HeadlessOutcome recorded;
    const std::string text = RecordLink(3, recorded);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.error;
    ASSERT_EQ(recorded.levels.size(), 1u);
    EXPECT_EQ(text.rfind(std::string(kDefaultLinkBase) + "#duel=", 0), 0u) << text;
    EXPECT_EQ(text.back(), '\n');

    std::string error;
    const std::optional<DuelLink> link = DuelLink::FromLink(text, "t", error);
    ASSERT_TRUE(link) << error;
    EXPECT_EQ(link->outcome, recorded.levels[0].playerWon ? DuelLink::Outcome::PlayerWon
                                                          : DuelLink::Outcome::ComputerWon);
    EXPECT_EQ(link->levelShown, recorded.levels[0].level);
    EXPECT_EQ(link->assetDigest, DuelAssetDigest(kAssets));
    EXPECT_EQ(link->recording.hashes, recorded.hashes);

    for (const std::string& arg : {text, (dir / "duel.link").string()}) {
        HeadlessOutcome r = Replay(arg);
        ASSERT_EQ(r.exitCode, 0) << r.error;
        EXPECT_EQ(r.hashes, recorded.hashes);
        EXPECT_EQ(r.levels[0].Line(), recorded.levels[0].Line());
        EXPECT_NE(r.summary.find(fmt::format("{} state hashes matched", recorded.hashes.size())),
                  std::string::npos)
            << r.summary;
    }
}

// One input value changed in the middle of the duel: the replay matches
// every second before it and names the second where the duel parts.
TEST_F(DuelLinkTest, TamperedLinkReportsTheSecondItDivergesAt) {
    HeadlessOutcome recorded;
    std::string error;
    std::optional<DuelLink> link = DuelLink::FromLink(RecordLink(3, recorded), "t", error);
    ASSERT_TRUE(link) << error;
    // The first press after game second 6.
    double t = 0.0;
    std::size_t at = 0;
    for (; at < link->recording.frames.size(); ++at) {
        t += link->recording.frames[at].dt;
        if (t > 6.0 && !link->recording.frames[at].events.empty() &&
            link->recording.frames[at].events[0].type == engine::PointerEventType::Down)
            break;
    }
    ASSERT_LT(at, link->recording.frames.size());
    link->recording.frames[at].events[0].position.x += 40.0f;
    const int tamperedSecond = static_cast<int>(t) + 1;

    HeadlessOutcome r = Replay(link->ToLink("https://example.org/play/"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.error.rfind("duel link: replay diverged at frame ", 0), 0u) << r.error;
    const std::size_t second = r.error.find("(game second ");
    ASSERT_NE(second, std::string::npos) << r.error;
    const int diverged = std::stoi(r.error.substr(second + 13));
    EXPECT_GE(diverged, tamperedSecond) << r.error;
    EXPECT_LE(diverged, static_cast<int>(recorded.hashes.size())) << r.error;
}

// Key presses and focus changes are played back with the pointer: an
// Escape, or the window losing the focus, in the middle of the duel pauses
// the replay there, from a link and from a JSON recording alike.
TEST_F(DuelLinkTest, RecordedKeysAndFocusChangesPauseTheReplay) {
    HeadlessOutcome recorded;
    std::string error;
    const std::optional<DuelLink> link = DuelLink::FromLink(RecordLink(3, recorded), "t", error);
    ASSERT_TRUE(link) << error;
    ASSERT_GE(recorded.hashes.size(), 8u);
    // Frame 400 ends at 6.67 game seconds: 6 hashes are met before the pause.
    const std::size_t at = 400;
    for (bool keyPress : {true, false}) {
        for (bool asJson : {true, false}) {
            SCOPED_TRACE(std::string(keyPress ? "Escape" : "focus lost") +
                         (asJson ? ", JSON" : ", link"));
            DuelLink changed = *link;
            if (keyPress)
                changed.recording.frames[at].keys.push_back(27);
            else
                changed.recording.frames[at].focus.push_back(false);
            std::string arg = changed.ToLink("");
            if (asJson) {
                arg = (dir / "paused.json").string();
                ASSERT_TRUE(changed.recording.Save(arg, error)) << error;
                const std::optional<InputRecording> back = InputRecording::Load(arg, error);
                ASSERT_TRUE(back) << error;
                EXPECT_EQ(back->frames[at].keys, changed.recording.frames[at].keys);
                EXPECT_EQ(back->frames[at].focus, changed.recording.frames[at].focus);
            }
            HeadlessOutcome r = Replay(arg);
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_NE(r.error.find(fmt::format("with 6 of its {} state hashes reached",
                                               recorded.hashes.size())),
                      std::string::npos)
                << r.error;
        }
    }
}

// A link made on other assets is refused before it plays; a file that only
// changes its layout keeps the digest.
TEST_F(DuelLinkTest, OtherAssetsAreRefusedUpFront) {
    HeadlessOutcome recorded;
    const std::string text = RecordLink(2, recorded);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.error;
    const fs::path copy = dir / "assets";
    fs::copy(kAssets, copy, fs::copy_options::recursive);
    const nlohmann::json level = nlohmann::json::parse(ReadText(copy / "levels" / "01.json"));
    std::ofstream(copy / "levels" / "01.json") << level.dump(8);
    EXPECT_EQ(DuelAssetDigest(copy), DuelAssetDigest(kAssets));

    nlohmann::json changed = level;
    ASSERT_TRUE(changed.is_object());
    changed["aiMultiplierChance"] = 0.25;
    std::ofstream(copy / "levels" / "01.json") << changed.dump();
    EXPECT_NE(DuelAssetDigest(copy), DuelAssetDigest(kAssets));
    HeadlessOutcome r = Replay(text, copy);
    EXPECT_EQ(r.exitCode, kExitBadInput);
    EXPECT_NE(r.error.find("duel link: made on other game assets"), std::string::npos) << r.error;
    EXPECT_EQ(r.frames, 0);
}

// Every way a link can be broken is refused with one line naming it and
// what is wrong, before anything past the caps is made.
TEST_F(DuelLinkTest, BrokenLinksAreRefusedWithOneLine) {
    DuelLink small;
    small.recording.frames = {
        {1.0f / 60.0f, {{engine::PointerEventType::Down, {1.0f, 2.0f}, 0}}, {}, {}}};
    const std::vector<std::uint8_t> good = small.Payload();
    auto changed = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> p = good;
        p[at] = value;
        return LinkOf(p, p.size());
    };
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    // The payload: seed 0, level 0, width 768 in two bytes from index 2, ...,
    // then the one event: type, x, y (a byte each).
    std::vector<std::uint8_t> d = DuelLink::Deflate(good.data(), good.size());
    const std::string wrapped = DuelLink::Wrap(d.data(), d.size(), good.size());
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"no fragment", "https://example.org/", "no #duel= fragment"},
        {"too long", Fragment("duel=" + std::string(DuelLink::kMaxLinkChars, 'A')), "too long"},
        {"bad base64", "#duel=AB*D", "character 3 is not one of"},
        {"cut base64", "#duel=ABCDE", "length is cut short"},
        {"empty", "#duel=", "the fragment is empty"},
        {"unknown version", "#duel=CQ", "version 9 is not known here"},
        {"past the cap",
         Fragment(DuelLink::Wrap(d.data(), d.size(), DuelLink::kMaxInflatedBytes + 1)),
         "more than the 4194304 a link may hold"},
        {"no deflate data", Fragment(DuelLink::Wrap(nullptr, 0, 5)), "none follows the header"},
        {"bad deflate",
         Fragment(DuelLink::Wrap(reinterpret_cast<const std::uint8_t*>("\xff\xff"), 2, 5)),
         "bad deflate data"},
        {"declares less", Fragment(DuelLink::Wrap(d.data(), d.size(), good.size() - 1)),
         "inflates past its declared"},
        {"declares more", Fragment(DuelLink::Wrap(d.data(), d.size(), good.size() + 1)),
         fmt::format("not the {} it declares", good.size() + 1)},
        {"bytes after the stream", Fragment(wrapped + "AAAA"), "follow the deflate stream"},
        {"payload cut short", LinkOf({1, 2}, 2), "the payload ends early"},
        {"bytes after the frames", LinkOf(longer, longer.size()), "1 bytes follow the last frame"},
        {"screen width 0", changed(2, 0), "screen width: 0 is not in 1 to 16384"},
        {"event type 3", changed(good.size() - 3, 3),
         "type: expected 0 (down), 1 (move) or 2 (up)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(DuelLink::FromLink(c.text, "SRC", error));
        EXPECT_EQ(error.rfind("SRC: duel link: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
