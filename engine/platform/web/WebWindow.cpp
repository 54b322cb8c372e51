#include "engine/platform/web/WebWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "engine/platform/GlContext.h"
#include "engine/platform/Input.h"
#include "engine/platform/web/WebFrameLoop.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"

// 1 when the browser draws WebGL in software (no usable GPU: SwiftShader,
// llvmpipe). Multisampling there costs about a third of the frame rate, so
// such a canvas is drawn without it. Asked of a throwaway context, as the
// page's own context cannot change its attributes once made.
EM_JS(int, paintduel_software_webgl, (), {
    var gl = document.createElement('canvas').getContext('webgl2');
    if (!gl) return 0;
    var soft = new RegExp('swiftshader|llvmpipe|software', 'i');
    var name = String(gl.getParameter(gl.RENDERER));
    var info = soft.test(name) ? null : gl.getExtension('WEBGL_debug_renderer_info');
    if (info) name = String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL));
    var lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return soft.test(name) ? 1 : 0;
});

// pagehide (leaving the page, or going into the back-forward cache) may
// come without a visibility change; pageshow brings a page back from that
// cache.
EM_JS(void, paintduel_watch_page_hide, (), {
    window.addEventListener(
        'pagehide', function() { _paintduel_page_shown(0); });
    window.addEventListener(
        'pageshow', function() {
            if (!document.hidden) _paintduel_page_shown(1);
        });
});

extern "C" EMSCRIPTEN_KEEPALIVE void paintduel_page_shown(int shown);

namespace engine {

namespace {

constexpr const char* kCanvas = "#canvas";

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* w = static_cast<WebWindow*>(user);
    if (w->heldForPlayback()) return EM_TRUE;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const glm::vec2 p =
            w->ToPixels(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && w->primaryTouch < 0)
            w->primaryTouch = t.identifier;
        const int pointer =
            t.identifier == w->primaryTouch ? 0 : 1 + static_cast<int>(t.identifier & 0x3fffffff);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            Input::PushPointerDown(p, pointer);
        } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            Input::PushPointerMove(p, pointer);
        } else {
            // A cancelled touch (the browser took the gesture) ends where it was.
            Input::PushPointerUp(p, pointer);
            if (t.identifier == w->primaryTouch) w->primaryTouch = -1;
        }
    }
    // Handled: no scrolling, zooming or synthetic mouse events.
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* w = static_cast<WebWindow*>(user);
    if (w->heldForPlayback()) return EM_TRUE;
    const glm::vec2 p =
        w->ToPixels(static_cast<double>(e->targetX), static_cast<double>(e->targetY));
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        if (e->button != 0) return EM_FALSE;
        w->mouseDown = true;
        Input::PushPointerDown(p);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
        if (e->button != 0 || !w->mouseDown) return EM_FALSE;
        w->mouseDown = false;
        Input::PushPointerUp(p);
    } else {
        Input::PushPointerMove(p);
    }
    return EM_TRUE;
}

// Printable keys as their character (the backtick is '`'), a few named keys
// as their ASCII control codes, as the desktop backend reports them.
int KeyCode(const EmscriptenKeyboardEvent& e) {
    // The length is in UTF-8 bytes, so a character outside ASCII is longer than 1, matches none of
    // the names below and ends as 0.
    const std::size_t n = std::strlen(e.key);
    if (n == 1) {
        const auto c = static_cast<unsigned char>(e.key[0]);
        // Capitals are folded to lower case, so Shift or Caps Lock does not change a letter's
        // code: 'A' (65) gives 97, the same as 'a'.
        return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
    }
    struct Named {
        const char* name;
        int code;
    };
    static constexpr Named named[] = {{"Enter", 13}, {"Escape", 27}, {"Backspace", 8}, {"Tab", 9}};
    for (const Named& k : named)
        if (std::strcmp(e.key, k.name) == 0) return k.code;
    // 0 means that the key has no code here; OnKey drops it.
    return 0;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* user) {
    if (static_cast<WebWindow*>(user)->heldForPlayback()) return EM_FALSE;
    const int code = KeyCode(*e);
    if (code == 0 || e->repeat) return EM_FALSE;
    Input::PushKeyDown(code);
    // The page keeps its own keys (reload, Tab between its parts), except a
    // Tab the game's open panel moves its focus with.
    return code == Input::kKeyTab && Input::tabTaken() ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
    static_cast<WebWindow*>(user)->Fit();
    return EM_FALSE;
}

EM_BOOL OnOrientation(int, const EmscriptenOrientationChangeEvent*, void* user) {
    static_cast<WebWindow*>(user)->Fit();
    return EM_FALSE;
}

// A hidden page is a window that lost the focus: the game pauses as on the
// desktop. The frame loop runs no frames meanwhile, so the change is read in
// the first frame after the page is shown again, and that frame has no
// length (see RunWebFrameLoop).
void OnPageShown(bool shown) {
    SetWebPageVisible(shown);
    Input::PushFocusChange(shown);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    OnPageShown(!e->hidden);
    return EM_FALSE;
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowDef& def) {
    return WebWindow::Open(def);
}

std::unique_ptr<WebWindow> WebWindow::Open(const WindowDef& def) {
    std::unique_ptr<WebWindow> win(new WebWindow());
    win->Fit();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    win->softwareGl_ = paintduel_software_webgl() != 0;
    attrs.antialias = win->softwareGl_ ? EM_FALSE : EM_TRUE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(kCanvas, &attrs);
    if (ctx <= 0) {
        Log::Error(fmt::format("Window: this browser gives no WebGL2 context (error {})",
                               static_cast<int>(ctx)));
        return nullptr;
    }
    emscripten_webgl_make_context_current(ctx);
    win->context_ = static_cast<int>(ctx);
    win->offscreen_ = def.offscreen;
    // CSS pixels are 1/96 inch.
    win->dpi_ = 96.0f * static_cast<float>(win->pixels_.x) / static_cast<float>(win->css_.x);
    Input::SetScreenDpi(win->dpi_);

    WebWindow* self = win.get();
    emscripten_set_touchstart_callback(kCanvas, self, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, self, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, self, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, self, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, self, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(kCanvas, self, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, self, EM_TRUE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, OnResize);
    emscripten_set_orientationchange_callback(self, EM_FALSE, OnOrientation);
    emscripten_set_visibilitychange_callback(self, EM_FALSE, OnVisibility);
    paintduel_watch_page_hide();
    return win;
}

WebWindow::~WebWindow() {
    emscripten_html5_remove_all_event_listeners();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebWindow::HoldForPlayback(glm::ivec2 pixels) {
    playback_ = true;
    pixels_ = pixels;
    emscripten_set_canvas_element_size(kCanvas, pixels.x, pixels.y);
    Input::SetScreenSize(pixels);
    Input::SetScreenDpi(96.0f);
}

bool WebWindow::Fit() {
    if (playback_) return false;
    double cssW = 0.0, cssH = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    cssW = std::max(1.0, cssW);
    cssH = std::max(1.0, cssH);
    double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    ratio = std::min(ratio, kMaxPixels / std::max(cssW, cssH));
    const glm::ivec2 css(static_cast<int>(std::lround(cssW)), static_cast<int>(std::lround(cssH)));
    const glm::ivec2 px(std::max(1, static_cast<int>(std::lround(cssW * ratio))),
                        std::max(1, static_cast<int>(std::lround(cssH * ratio))));
    if (px == pixels_ && css == css_) return false;
    css_ = css;
    pixels_ = px;
    emscripten_set_canvas_element_size(kCanvas, px.x, px.y);
    Input::SetScreenSize(px);
    return true;
}

// Flips from the page's top-left origin to bottom-left. With css_ 400 x 600 and pixels_ 800 x
// 1200, the point (100, 150) becomes (200, 1200 - 300) = (200, 900). Fit keeps css_ at 1 or more,
// so the division is defined.
glm::vec2 WebWindow::ToPixels(double cssX, double cssY) const {
    const double sx = static_cast<double>(pixels_.x) / static_cast<double>(css_.x);
    const double sy = static_cast<double>(pixels_.y) / static_cast<double>(css_.y);
    return {static_cast<float>(cssX * sx), static_cast<float>(pixels_.y - cssY * sy)};
}

bool GlContext::IsCurrent() {
    return emscripten_webgl_get_current_context() > 0;
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void paintduel_page_shown(int shown) {
    engine::OnPageShown(shown != 0);
}
