#pragma once
// A duel as a link: a recording (seed, starting level, input, per-second
// state hashes) with the digest of the assets it was played on and who won,
// packed small enough for a URL's fragment, which the page's server never
// sees:
//
//   https://host/#duel=<base64url of: version byte, inflated size (LEB128),
//                       raw deflate stream of the payload>
//
// The inflated size comes first so that a reader refuses a size past
// kMaxInflatedBytes before it inflates anything, and inflates into a buffer
// of exactly that size. The payload (little endian, LEB128 for whole
// numbers):
//
//   seed, level counter, screen width, screen height, asset digest (8 bytes),
//   outcome (0 unfinished, 1 player won, 2 computer won), level shown,
//   hash count, hashes (8 bytes each), frame count, frames.
//
// A frame is a head (events << 2 | keys or focus follow << 1 | dt changed),
// the frame time when it changed from the previous frame (the first frame's
// previous is 1/60 s: whole 1/960 s as q << 1, any other as a 1 and its float
// bits), its events, then (when flagged) the
// count and codes of its key presses and the count and bytes (1: back) of its
// focus changes. An event is a type byte (0 down, 1 move, 2 up; plus 4 when
// the pointer id, a pointer other than the first, follows) and x and y. A
// coordinate that is an exact multiple of 1/8 pixel (what a mouse or touch
// gives) is zigzag(change in eighths) << 1; any other (the bot's glides) is
// zigzag(change of its float bits, read as an ordered number, less the
// previous change) << 1 | 1, small along a steady glide. Either way a link
// replays the very floats it was made from.
//
// The desktop build deflates with zlib (ToLink, FromLink); the browser build
// has the page deflate (CompressionStream) and uses Wrap, Unwrap and the
// payload calls around it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/session/InputRecording.h"

struct DuelLink {
    // Caps, checked before anything of that size is made. An hour of play is
    // a few tens of kilobytes of link; the inflated cap keeps a hostile link
    // from taking more than a few tens of megabytes.
    static constexpr std::size_t kMaxLinkChars = 1u << 20;
    static constexpr std::size_t kMaxInflatedBytes = 4u << 20;
    static constexpr std::size_t kMaxFrames = 60u * 3600u * 2u;
    static constexpr std::size_t kMaxEvents = 1u << 20;
    static constexpr std::uint8_t kVersion = 1;
    // The fragment key: "#duel=..." in a URL.
    static constexpr std::string_view kKey = "duel=";

    enum class Outcome : std::uint8_t { Unfinished = 0, PlayerWon = 1, ComputerWon = 2 };

    InputRecording recording;
    std::uint64_t assetDigest = 0;
    Outcome outcome = Outcome::Unfinished;
    long long levelShown = 0;  // the first level's number as the player saw it

    // The payload bytes (not deflated).
    std::vector<std::uint8_t> Payload() const;
    // Reads a payload; nothing, with a one-line message that begins with
    // `source`, when it is not a valid one.
    static std::optional<DuelLink> FromPayload(const std::uint8_t* data, std::size_t size,
                                               const std::string& source, std::string& error);

    // What the fragment holds before inflating.
    struct Wrapped {
        std::size_t inflatedSize = 0;
        std::vector<std::uint8_t> deflated;
    };
    // "duel=..." from a deflated payload and its inflated size.
    static std::string Wrap(const std::uint8_t* deflated, std::size_t size,
                            std::size_t inflatedSize);
    // Finds the fragment in `text` (a URL, "#duel=...", "duel=..." or a
    // file's text holding one; white space around it is ignored) and checks
    // its length, base64url, version and the inflated size against the cap.
    static bool Unwrap(std::string_view text, const std::string& source, Wrapped& out,
                       std::string& error);
    // Whether `text` looks like a link rather than a file name or a JSON
    // recording: it holds "#duel=" or begins with "duel=".
    static bool LooksLikeLink(std::string_view text);

    // The desktop's links (app/session/DuelLinkFile.cpp, with zlib): not in
    // the browser build, whose page deflates and inflates in the browser.
    // base + "#duel=..." (base without a fragment; empty gives the fragment
    // alone).
    std::string ToLink(const std::string& base) const;
    // Raw deflate of `size` bytes (zlib, best compression).
    static std::vector<std::uint8_t> Deflate(const std::uint8_t* data, std::size_t size);
    // Unwrap, inflate (zlib) and FromPayload.
    static std::optional<DuelLink> FromLink(std::string_view text, const std::string& source,
                                            std::string& error);
};

struct LevelResult;

// The link of a duel played on the assets in `assetsDir`: its recording
// with `hashes`, and who won the first of `results` (unfinished when there
// is none yet).
DuelLink DuelLinkOf(const InputRecording& recording, const std::vector<std::uint64_t>& hashes,
                    const std::vector<LevelResult>& results,
                    const std::filesystem::path& assetsDir);

// The desktop's replays and records of links (app/session/DuelLinkFile.cpp;
// not in the browser build).
// --replay's argument: a link, a file holding one, or a recording file (JSON).
// A link made on other assets (its digest differs from `assetsDir`'s) is
// refused up front. `name` is how messages name the replay.
std::optional<InputRecording> LoadReplay(const std::string& arg,
                                         const std::filesystem::path& assetsDir, std::string& name,
                                         std::string& error);
// Whether --record writes a link (FILE.link or FILE.url) instead of JSON.
bool RecordsLink(const std::string& path);
// Writes `link` as one line "BASE#duel=...", atomically; false with a message.
bool SaveLink(const std::string& path, const DuelLink& link, std::string& error);
// Where a written link points when nothing else is said: the address
// `make serve-web` serves the browser build at.
constexpr const char* kDefaultLinkBase = "http://127.0.0.1:8000/";

// Digest of the assets a duel's outcome depends on: arena.json and the
// level files of `assetsDir`, each parsed and written back compactly (so
// white space and key order do not count), in level order. 0 when a file
// cannot be read (the loader refuses such a folder first).
std::uint64_t DuelAssetDigest(const std::filesystem::path& assetsDir);
