/*
 * Runs one process-wide ImGui context through a frame in two steps and offers a few debug widgets
 * to draw in it. BeginFrame feeds ImGui the pointer events and decides whether the debug windows
 * or the game own the current press; EndFrame then runs the registered callbacks, which call the
 * widgets, and renders the result. Everything shares one static GuiState without a lock, so calls
 * must come from one thread. Acquire must precede the first frame and be paired with Release;
 * without a context both frame steps return at once.
 */
#include "engine/ui/DebugGui.h"

#include <imgui.h>

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Font.h"
#include "engine/ui/ImGuiGlAdapter.h"

namespace engine {

namespace {

// Release leaves callbacks and nextHandle alone, so a handle given out earlier still removes its
// callback after a new Acquire.
struct GuiState {
    int refs = 0;
    ImGuiContext* context = nullptr;
    ImFont* font = nullptr;
    bool frameOpen = false;
    bool inPass = false;

    std::vector<std::pair<int, DebugGui::DrawCallback>> callbacks;
    // Incremented before use: the first handle is 1.
    int nextHandle = 0;

    // Pointer feed and ownership.
    bool down = false;
    // The release came in the same frame as its press; down stays true this frame and drops in the
    // next BeginFrame.
    bool releasePending = false;
    // An Up was seen. The ownership flags are cleared only by the next BeginFrame, so the frame of
    // the release still belongs to the owner of the press.
    bool gestureEnding = false;
    bool debugGesture = false;  // the current press belongs to the debug GUI
    bool gameGesture = false;   // the current press belongs to the game
    bool wants = false;

    // Pass layout.
    bool rowsWindowOpen = false;
    bool horizontal = false;
    // Label calls SameLine only when this is false inside a group; a first cell that did so would
    // join the row before it.
    bool firstInRow = true;
    std::vector<std::shared_ptr<Texture>> frameTextures;  // kept alive until drawn
    std::function<unsigned(const std::shared_ptr<Texture>&)> resolver;
};

GuiState& S() {
    static GuiState s;
    return s;
}

// Size at which the font file is rasterised. Label scales from it, so a 24 pixel label draws those
// glyphs at 24 / 32 = 0.75.
constexpr float kBaseFontPixels = 32.0f;

// The font atlas every context shares: the font file is read and its glyphs
// rasterised once per process rather than once per scene (the balance
// simulator builds a scene for every duel). Never changed once built.
struct SharedFont {
    ImFontAtlas atlas;
    ImFont* font = nullptr;
};

// A set font marks the atlas as finished, so later calls return before touching it. If the file is
// missing, ImGui's embedded font takes its place.
SharedFont& Shared() {
    static SharedFont f;
    if (f.font) return f;
    ImFontConfig config;
    config.FontDataOwnedByAtlas = true;
    // ImGui asserts on a font file it cannot open, so it is probed first.
    if (std::ifstream(Font::kDefaultPath, std::ios::binary).good())
        f.font = f.atlas.AddFontFromFileTTF(Font::kDefaultPath, kBaseFontPixels, &config);
    if (!f.font) f.font = f.atlas.AddFontDefault();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    f.atlas.GetTexDataAsRGBA32(&pixels, &w, &h);  // builds the atlas; headless frames need it
    return f;
}

ImU32 ToImColor(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// Guards the widgets: with asserts enabled a misplaced call stops here, otherwise it is logged and
// the widget returns before making ImGui calls that need an open frame.
bool InPass(const char* what) {
    if (S().inPass) return true;
    assert(false && "DebugGui widgets are drawn only inside a draw callback");
    Log::Error(std::string("DebugGui::") + what + ": called outside a draw callback; skipped");
    return false;
}

// Opened by the first label or group of a pass and left open across callbacks, so the rows of
// different callbacks stack in one window.
void OpenRowsWindow() {
    GuiState& s = S();
    if (s.rowsWindowOpen) return;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    // Zero padding and spacing make cells touch: two labels 72 pixels high without margins start
    // at y = 0 and y = 72. The styles stay pushed until CloseRowsWindow because each new item
    // reads the spacing.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin("##debug rows", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                     ImGuiWindowFlags_NoMove);
    s.rowsWindowOpen = true;
}

void CloseRowsWindow() {
    GuiState& s = S();
    if (!s.rowsWindowOpen) return;
    ImGui::End();
    // Must equal the number of style pushes in OpenRowsWindow.
    ImGui::PopStyleVar(3);
    s.rowsWindowOpen = false;
}

// ImGui's draw list stores just the raw id, so the reference kept in frameTextures holds the
// texture until EndFrame has drawn. Without a resolver the address merely serves as an id.
void* TextureId(const std::shared_ptr<Texture>& texture) {
    GuiState& s = S();
    s.frameTextures.push_back(texture);
    if (s.resolver)
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(s.resolver(texture)));
    return texture.get();
}

}  // namespace

int DebugGui::AddDrawCallback(DrawCallback draw) {
    GuiState& s = S();
    s.callbacks.emplace_back(++s.nextHandle, std::move(draw));
    return s.nextHandle;
}

void DebugGui::RemoveDrawCallback(int handle) {
    std::erase_if(S().callbacks, [handle](const auto& c) { return c.first == handle; });
}

void DebugGui::SetTextureResolver(
    std::function<unsigned(const std::shared_ptr<Texture>&)> resolver) {
    S().resolver = std::move(resolver);
}

std::shared_ptr<Texture> DebugGui::BlackTexture() {
    static std::shared_ptr<Texture> black = [] {
        auto t = std::make_shared<Texture>("black", 1, 1);
        t->SetPixel(0, 0, 0, 0, 0, 255);
        return t;
    }();
    return black;
}

void DebugGui::Acquire() {
    GuiState& s = S();
    if (s.refs++ > 0) return;
    IMGUI_CHECKVERSION();
    SharedFont& shared = Shared();
    // A context given an atlas does not own it, so DestroyContext leaves the shared font intact
    // for the next Acquire.
    s.context = ImGui::CreateContext(&shared.atlas);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    s.font = shared.font;
    // A press held when the last context went away must not count as held in the new one.
    s.down = s.releasePending = s.gestureEnding = s.debugGesture = s.gameGesture = s.wants = false;
}

// Only the call that brings the count to zero tears down; a call at zero is ignored, so the count
// cannot go negative.
void DebugGui::Release() {
    GuiState& s = S();
    if (s.refs == 0 || --s.refs > 0) return;
    // The open frame is ended and the adapter shut down while the context still exists; ImGui
    // calls need a current one.
    if (s.frameOpen) ImGui::EndFrame();
    s.frameOpen = false;
    ImGuiGlAdapter::Shutdown();
    ImGui::DestroyContext(s.context);
    s.context = nullptr;
    s.font = nullptr;
    s.frameTextures.clear();
    s.resolver = nullptr;
}

// The order matters: last frame's gesture is settled, then this frame's events are read, and only
// then does NewFrame work out hovering from the position and button set here.
void DebugGui::BeginFrame() {
    GuiState& s = S();
    if (!s.context) return;
    if (s.frameOpen) ImGui::EndFrame();  // a frame whose Render phase never ran
    ImGuiIO& io = ImGui::GetIO();
    const glm::ivec2 screen = Input::screenSize();
    io.DisplaySize = ImVec2(static_cast<float>(screen.x), static_cast<float>(screen.y));
    const float dt = Time::unscaledDeltaTime();
    // ImGui requires a positive time step, so a zero delta is passed as 1/60 s.
    io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;

    if (s.gestureEnding) s.debugGesture = s.gameGesture = s.gestureEnding = false;
    // ImGui 1.86 sees one button state per frame: a press and release within
    // one frame is shown as down now and up on the next frame.
    if (s.releasePending) s.down = false;
    s.releasePending = false;
    bool pressed = false;
    for (const PointerEvent& e : Input::frameEvents()) {
        // Only pointer 0 drives the debug GUI; further touches are ignored.
        if (e.pointerId != 0) continue;
        // Events count y from the bottom, ImGui from the top: on a screen 1080 high, y = 1000
        // becomes 80.
        io.MousePos = ImVec2(e.position.x, static_cast<float>(screen.y) - e.position.y);
        if (e.type == PointerEventType::Down) {
            s.down = pressed = true;
        } else if (e.type == PointerEventType::Up) {
            // Down then Up in this frame defers the release; an Up for a press from an earlier
            // frame takes effect now.
            if (pressed)
                s.releasePending = true;
            else
                s.down = false;
            s.gestureEnding = true;
        }
    }
    io.MouseDown[0] = s.down;

    // With nothing to show (no callback, no debug gesture under way) no
    // window exists that could take the pointer: the frame is skipped.
    if (s.callbacks.empty() && !s.debugGesture) {
        // The press is still recorded as the game's, so a debug window that appears under the drag
        // later does not take the pointer.
        if (pressed) s.gameGesture = true, s.debugGesture = false;
        s.wants = false;
        return;
    }

    ImGuiGlAdapter::NewFrame();
    ImGui::NewFrame();
    s.frameOpen = true;

    // The press decides who owns the whole gesture, so a drag that starts in
    // the game and crosses a debug window stays the game's, and the reverse.
    const bool overDebug = io.WantCaptureMouse;
    if (pressed) {
        s.debugGesture = overDebug;
        s.gameGesture = !overDebug;
    }
    // A debug press keeps the pointer even off the window, a game press keeps it even over one,
    // and with no press hovering decides.
    s.wants = s.debugGesture || (!s.gameGesture && overDebug);
    if (s.wants) Input::SuppressPointerForFrame();
}

void DebugGui::EndFrame(bool draw) {
    GuiState& s = S();
    if (!s.context || !s.frameOpen) return;
    s.inPass = true;
    // Copy: a callback may add or remove callbacks.
    const auto callbacks = s.callbacks;
    for (const auto& [handle, fn] : callbacks) {
        // The copy still holds callbacks removed during this pass, so each handle is looked up
        // again before its call. One added during the pass first runs in the next.
        const bool stillRegistered =
            std::any_of(s.callbacks.begin(), s.callbacks.end(),
                        [h = handle](const auto& c) { return c.first == h; });
        if (stillRegistered && fn) fn();
        // Closes a group the callback left open, so the next callback's labels start their own
        // rows.
        if (s.horizontal) EndHorizontal();
    }
    // ImGui needs each Begin matched by an End before Render.
    CloseRowsWindow();
    s.inPass = false;
    ImGui::Render();
    s.frameOpen = false;
    if (draw) ImGuiGlAdapter::Render();
    // Released only after drawing, since the draw lists refer to these textures by id.
    s.frameTextures.clear();
}

bool DebugGui::WantsPointer() {
    return S().wants;
}

// Each button is a borderless window of its own, named by `id`. Two calls with the same id in one
// pass would share a window, so ids must differ.
bool DebugGui::TexturedButton(std::string_view id, const std::shared_ptr<Texture>& texture,
                              const DebugRect& rect) {
    if (!InPass("TexturedButton")) return false;
    // InvisibleButton asserts on a zero size.
    if (rect.width <= 0.0f || rect.height <= 0.0f) return false;
    const std::string name = "##debug button " + std::string(id);
    ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y));
    ImGui::SetNextWindowSize(ImVec2(rect.width, rect.height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // ImGui's default minimum window size would make a small button's window larger than `rect`
    // and catch the pointer beside it.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
    ImGui::Begin(name.c_str(), nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing);
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::InvisibleButton("##button", ImVec2(rect.width, rect.height));
    if (texture) {
        const ImVec2 p1(p0.x + rect.width, p0.y + rect.height);
        // Texture rows run from the bottom: flip v so the image is upright.
        ImGui::GetWindowDrawList()->AddImage(TextureId(texture), p0, p1, ImVec2(0, 1),
                                             ImVec2(1, 0));
    }
    ImGui::End();
    ImGui::PopStyleVar(3);
    return clicked;
}

void DebugGui::BeginHorizontal() {
    if (!InPass("BeginHorizontal")) return;
    OpenRowsWindow();
    S().horizontal = true;
    S().firstInRow = true;
}

void DebugGui::EndHorizontal() {
    if (!InPass("EndHorizontal")) return;
    S().horizontal = false;
    S().firstInRow = true;
}

// Dummy reserves the cell with its margins and moves the layout on; the frame and text are then
// painted at computed positions. A width of 144 with side margins of 4 takes 152 pixels, the cell
// starting 4 in.
void DebugGui::Label(std::string_view text, const DebugLabelStyle& st, float width, float height) {
    if (!InPass("Label")) return;
    GuiState& s = S();
    OpenRowsWindow();
    if (s.horizontal && !s.firstInRow) ImGui::SameLine(0.0f, 0.0f);
    s.firstInRow = false;
    width = std::max(width, 0.0f);
    height = std::max(height, 0.0f);
    // Read before Dummy, which moves the cursor.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 cellMin(origin.x + static_cast<float>(st.margin.left),
                         origin.y + static_cast<float>(st.margin.top));
    const ImVec2 cellMax(cellMin.x + width, cellMin.y + height);
    ImGui::Dummy(ImVec2(width + static_cast<float>(st.margin.left + st.margin.right),
                        height + static_cast<float>(st.margin.top + st.margin.bottom)));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImU32 borderColor = ToImColor(st.borderColor);
    const auto b = st.border;
    // Border strips lie inside the cell: with left = 2, a cell starting at x = 10 is filled from
    // 10 to 12.
    if (b.left > 0)
        dl->AddRectFilled(cellMin, ImVec2(cellMin.x + static_cast<float>(b.left), cellMax.y),
                          borderColor);
    if (b.right > 0)
        dl->AddRectFilled(ImVec2(cellMax.x - static_cast<float>(b.right), cellMin.y), cellMax,
                          borderColor);
    if (b.top > 0)
        dl->AddRectFilled(cellMin, ImVec2(cellMax.x, cellMin.y + static_cast<float>(b.top)),
                          borderColor);
    if (b.bottom > 0)
        dl->AddRectFilled(ImVec2(cellMin.x, cellMax.y - static_cast<float>(b.bottom)), cellMax,
                          borderColor);
    const ImVec2 clipMin(cellMin.x - static_cast<float>(st.overflow.left),
                         cellMin.y - static_cast<float>(st.overflow.top));
    const ImVec2 clipMax(cellMax.x + static_cast<float>(st.overflow.right),
                         cellMax.y + static_cast<float>(st.overflow.bottom));
    // Intersected with the window's own clip rectangle, so overflow cannot reach past that.
    dl->PushClipRect(clipMin, clipMax, true);
    const ImVec2 textPos(cellMin.x + static_cast<float>(st.padding.left),
                         cellMin.y + static_cast<float>(st.padding.top));
    // A width of 144 with paddings of 8 wraps at 128. If nothing is left, 0 is passed, which ImGui
    // takes as no wrapping.
    const float wrap = width - static_cast<float>(st.padding.left + st.padding.right);
    const float size = static_cast<float>(std::max(st.fontSize, 1));
    // The end pointer is passed because a string_view need not be null-terminated.
    dl->AddText(s.font, size, textPos, ToImColor(st.textColor), text.data(),
                text.data() + text.size(), wrap > 0.0f ? wrap : 0.0f);
    dl->PopClipRect();
}

}  // namespace engine
