// The person factory's name lists (services/PersonFactory), from files and
// from text resources. The input holds both lists, the female one first,
// split at the first NUL byte. Every name is one line of its list, and the
// lists say exactly what the text said.

#include <algorithm>

#include "engine/runtime/Paths.h"
#include "engine/runtime/Random.h"
#include "fuzz/FuzzSupport.h"
#include "services/PersonFactory.h"

namespace {

// Removes one mark at most. A text shorter than three bytes is compared as it is, since substr
// only clips the length.
std::string_view WithoutByteOrderMark(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

// Puts line feeds between names, not after the last. An empty list and a list with one empty name
// both give an empty string.
std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += '\n';
        out += names[i];
    }
    return out;
}

// A file's text with every line end written as one line feed, and no line
// end at the end.
std::string Normalised(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            // The carriage return branch above has already skipped the line feed of a CR LF pair,
            // so such a pair counts as one line end.
            out += text[i];
        }
    }
    // Only one closing line feed goes: "a\n\n" becomes "a\n", which is what the names "a" and ""
    // join to.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// The search for line ends is needed beside the comparison, because a single name "a\nb" joins to
// the same text as the two names "a" and "b".
void CheckFileList(const std::vector<std::string>& names, std::string_view text) {
    for (const std::string& n : names)
        fuzz::Check(n.find_first_of("\r\n") == std::string::npos, "a name holds a line end");
    fuzz::Check(Joined(names) == Normalised(WithoutByteOrderMark(text)),
                "the file's lines are not the names");
}

// The text is compared without Normalised, so carriage returns and a closing line feed must
// survive in the names. The check for an empty list comes first because Joined cannot tell it from
// one empty name.
void CheckResourceList(const std::vector<std::string>& names, std::string_view text) {
    fuzz::Check(!names.empty(), "a resource gives no names at all");
    fuzz::Check(Joined(names) == WithoutByteOrderMark(text),
                "the resource's pieces are not the names");
}

// Draws a few persons from the lists loaded last; a draw may give none, which is accepted.
void Draw() {
    for (int i = 0; i < 4; ++i) {
        const auto person = PersonFactory::GetRandomPerson();
        if (person) {
            const auto& list = person->Gender == Gender::Male ? PersonFactory::MaleNames()
                                                              : PersonFactory::FemaleNames();
            fuzz::Check(std::find(list.begin(), list.end(), person->Name) != list.end(),
                        "a drawn name is not on its list");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    engine::Random::Seed(1);
    engine::Paths::SetAssetsDir(fuzz::ScratchDir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    const std::size_t split = input.find('\0');
    const std::string_view female = input.substr(0, split);
    // Without a NUL the female list takes the whole input and the male one is empty. The case
    // needs its own branch, as npos + 1 wraps to 0 and would select the whole input again.
    const std::string_view male =
        split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);
    const auto dir = fuzz::ScratchDir();
    fuzz::WriteBytes(dir / "Female.txt", female);
    fuzz::WriteBytes(dir / "Male.txt", male);

    PersonFactory::Initialize(dir / "Female.txt", dir / "Male.txt");
    fuzz::Check(PersonFactory::IsInitialized(), "not initialised after loading files");
    CheckFileList(PersonFactory::FemaleNames(), female);
    CheckFileList(PersonFactory::MaleNames(), male);
    Draw();

    // Loads the same two texts a second time, now by resource name, so these checks must see the
    // new lists and not those from the files.
    PersonFactory::InitializeWithResources("Female", "Male");
    fuzz::Check(PersonFactory::IsInitialized(), "not initialised after loading resources");
    CheckResourceList(PersonFactory::FemaleNames(), female);
    CheckResourceList(PersonFactory::MaleNames(), male);
    Draw();
    return 0;
}
