/*
 * Shapes cameras to the screen and swaps in Japanese content as objects start. The camera
 * components compare a wanted shape with the screen's and either shrink the viewport, centred
 * between bars, or rescale the orthographic size. AspectCamera keeps checking while it runs and
 * refits when the shape is off, whereas CameraUtility and CameraScript act once in Awake.
 * AspectCamera instances share one static background camera, made by the first of them to start.
 * The localisers ask for the language once, in Start, and the codec near the end carries Color32
 * to and from JSON.
 */
#include "game/views/screen_fit.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/render/screen_layout.h"
#include "engine/scene/world.h"

namespace game {

eng::CompRef<eng::Camera> AspectCamera::_backgroundCamera;

namespace {

float ScreenWidth() {
    return static_cast<float>(eng::World::Require().platform().ScreenWidth());
}

float ScreenHeight() {
    return static_cast<float>(eng::World::Require().platform().ScreenHeight());
}

// The part of the screen the game's cameras lay their viewports in, in pixels: the whole
// screen, less the banner's strip while a banner is shown.
eng::Vec2 AreaSize() {
    eng::Platform& p = eng::World::Require().platform();
    eng::Rect a = eng::ScreenLayout::GameArea(p.ScreenWidth(), p.ScreenHeight());
    // GameArea's width and height are fractions of the screen, so they are scaled to pixels here:
    // a height of 0.9 on a 1600-pixel screen gives 1440.
    return {a.width * ScreenWidth(), a.height * ScreenHeight()};
}

eng::Camera& OwnCamera(const eng::Component& self) {
    eng::Camera* cam = self.gameObject().GetComponent<eng::Camera>();
    if (!cam)
        throw std::runtime_error(std::string(self.Type().name) + " on " + self.gameObject().Path() +
                                 ": the object has no camera");
    return *cam;
}

}  // namespace

// Dividing by 255 maps 0 to 0.0 and 255 to exactly 1.0; the codec's Read goes the other way with
// rounding.
eng::Color Color32::ToColor() const {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

bool IsJapanese() {
    eng::World& w = eng::World::Require();
    // With no platform the answer is false, so the localisers keep what the scene set.
    return w.hasPlatform() && w.platform().Language() == "ja";
}

// --- AspectCamera ------------------------------------------------------------------------

void AspectCamera::Start() {
    // Derived once, 4 / 3 = 1.333 by default, and used only to test the shape. UpdateScreenRate
    // works from `aspect` itself, which is why OnEnable can fit the viewport before this line has
    // run.
    aspectRate = aspect.x / aspect.y;
    _camera = &OwnCamera(*this);
    CreateBackgroundCamera();
    UpdateScreenRate();
}

// Objects activated together with the camera read its viewport in their own OnEnable, before
// any Start runs: the camera takes its shape as soon as it is live, and again when it starts.
void AspectCamera::OnEnable() {
    _camera = &OwnCamera(*this);
    UpdateScreenRate();
    _camera->ResetAspect();
}

void AspectCamera::Update() {
    // A true result means the shape already fits, so the refit below is reached only on a
    // mismatch, for example after a resize. A missing camera also counts as fitting.
    if (IsChangeAspect()) return;
    UpdateScreenRate();
    if (eng::Camera* cam = _camera.get()) cam->ResetAspect();
}

// The camera's shape is worked out from the screen's size in floats: on most screens it comes
// back a few units in the last place off the wanted one, which is the same shape.
static bool SameAspect(float a, float b) {
    // The tolerance is relative to the wanted shape: about 0.000013 for 4:3.
    return std::abs(a - b) <= 1e-5f * std::abs(b);
}

double AspectCamera::NextStepDue() const {
    eng::Camera* cam = _camera.get();
    // The same test as IsChangeAspect. Keep the two in step, or the component could report itself
    // idle while Update still has a refit to do.
    return !cam || SameAspect(cam->aspect(), aspectRate) ? eng::kIdle : 0;
}

void AspectCamera::CreateBackgroundCamera() {
    // The first AspectCamera to start makes the camera and gives it its colour; the
    // `backgroundColor` of later ones is not applied while that camera exists.
    if (_backgroundCamera) return;
    eng::GameObject& obj = world().CreateObject("Background Color Camera");
    eng::Camera& cam = obj.AddComponent<eng::Camera>();
    cam.depth = -99;
    cam.fieldOfView = 1;
    cam.farClipPlane = 1.1f;
    cam.nearClipPlane = 1;
    // An empty mask leaves no layer to draw, so the camera contributes only its solid clear
    // colour.
    cam.cullingMask = 0;
    cam.backgroundColor = backgroundColor.ToColor();
    cam.clearSolid = true;
    _backgroundCamera = &cam;
}

// Compares height over width of the wanted shape (t) and of the area (s). When the shape is
// relatively taller, it keeps the full height and narrows: 4:3 in 1600x900 gives t = 0.75, s =
// 0.5625, a width of 0.75 and a left edge of 0.125, which is 1200x900. Otherwise it keeps the full
// width and lowers the height to t / s.
void AspectCamera::UpdateScreenRate() {
    float t = aspect.y / aspect.x;
    eng::Vec2 area = AreaSize();
    float s = area.y / area.x;
    eng::Rect r;
    if (t > s)
        r = {(1 - s / t) / 2, 0, s / t, 1};
    else
        r = {0, (1 - t / s) / 2, 1, t / s};
    if (eng::Camera* cam = _camera.get()) cam->rect = r;
}

bool AspectCamera::IsChangeAspect() {
    eng::Camera* cam = _camera.get();
    return !cam || SameAspect(cam->aspect(), aspectRate);
}

// --- CameraUtility -----------------------------------------------------------------------

void CameraUtility::Awake() {
    if (!fixedCamera.empty()) {
        // An upright screen swaps the two sizes, so the default 512x612 is fitted as 612x512.
        float w = static_cast<float>(portrait ? fixHeight : fixWidth);
        float h = static_cast<float>(portrait ? fixWidth : fixHeight);
        eng::Rect r = calc_aspect(w, h);
        for (auto& ref : fixedCamera)
            if (eng::Camera* cam = ref.get()) cam->rect = r;
    }
    // This stays last: the component is removed here, so its members must not be used afterwards.
    gameObject().RemoveComponent(*this);
}

// r is the area's shape over the wanted one. Below 1 the area is too narrow, so the width is kept
// and the height cut; otherwise the height is kept. 512x612 in a 1600x900 area gives r = 2.125, so
// a width of about 0.47 starting at about 0.26.
eng::Rect CameraUtility::calc_aspect(float width, float height) {
    eng::Vec2 area = AreaSize();
    float r = (area.x / area.y) / (width / height);
    if (r < 1) return {0, (1 - r) / 2, 1, r};
    return {(1 - 1 / r) / 2, 0, 1 / r, 1};
}

// --- CameraScript ------------------------------------------------------------------------

void CameraScript::Awake() {
    eng::Camera& cam = OwnCamera(*this);
    float base = static_cast<float>(BaseScreenHeight) / static_cast<float>(BaseScreenWidth);
    float now = ScreenHeight() / ScreenWidth();
    std::ostringstream line;
    line << "base:" << base << " now:" << now;
    eng::LogInfo(line.str());
    // On 900x1800, `now` is 2 against a base of 1.778, so the size grows by 1.125; a screen
    // shorter than 16:9 gets a factor below 1. The size is multiplied in place, so a second run
    // would scale it again.
    cam.orthographicSize *= now / base;
}

// --- localisers --------------------------------------------------------------------------

void SpriteLocalizerImage::Start() {
    sr = gameObject().GetComponent<eng::SpriteRenderer>();
    if (sr && IsJapanese() && !spJapanese.empty()) sr->sprite = spJapanese;
}

void UILocalizerImage::Start() {
    sp = gameObject().GetComponent<eng::Image>();
    if (sp && IsJapanese() && !spJapanese.empty()) sp->sprite = spJapanese;
}

void UILocalizerText::Start() {
    txt = gameObject().GetComponent<eng::Text>();
    if (!txt || !IsJapanese()) return;
    // Text and size are applied independently, so a scene can replace either one alone.
    if (!textJapanese.empty()) txt->text = textJapanese;
    if (fontSize_Ja > 0) txt->fontSize = fontSize_Ja;
}

}  // namespace game

void eng::FieldCodec<game::Color32>::Read(game::Color32& out, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
        Color c;
        FieldCodec<Color>::Read(c, j, ctx);
        // Adding a half rounds to the nearest step where the cast alone would cut down: 0.5
        // becomes 128, not 127.
        auto channel = [](float v) { return static_cast<uint8_t>(v * 255.0f + 0.5f); };
        out = {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
        return;
    }
    // The length is checked before the loop because `v` has four slots. Its last slot starts at
    // 255, so three channels give an opaque colour.
    if (!j.is_array() || j.size() < 3 || j.size() > 4)
        ctx.Fail("expected a colour [r, g, b] or [r, g, b, a] of 0 to 255, found " + JsonKind(j));
    uint8_t v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < j.size(); ++i) {
        // The range is tested on the wide integer, before the narrowing cast, which would turn 256
        // into 0.
        if (!j[i].is_number_integer() || j[i].get<int64_t>() < 0 || j[i].get<int64_t>() > 255)
            ctx.Fail("colour channels are integers from 0 to 255");
        v[i] = static_cast<uint8_t>(j[i].get<int64_t>());
    }
    out = {v[0], v[1], v[2], v[3]};
}

// Writes four channels in array form, even for a colour that was read from a string or from three
// channels.
eng::Json eng::FieldCodec<game::Color32>::Write(const game::Color32& v) {
    return Json::array({v.r, v.g, v.b, v.a});
}

std::string eng::FieldCodec<game::Color32>::Name() {
    return "colour `[r, g, b]` or `[r, g, b, a]` of 0 to 255, or `\"#rrggbb\"`";
}

eng::Json eng::FieldCodec<game::Color32>::Schema() {
    Json channel = {{"type", "integer"}, {"minimum", 0}, {"maximum", 255}};
    // The string form is taken by position from Color's own schema, so reordering the alternatives
    // there changes what is described here.
    return {{"anyOf",
             {FieldCodec<Color>::Schema()["anyOf"][0],
              {{"type", "array"}, {"items", channel}, {"minItems", 3}, {"maxItems", 4}}}}};
}

using game::AspectCamera;
using game::CameraScript;
using game::CameraUtility;
using game::SpriteLocalizerImage;
using game::UILocalizerImage;
using game::UILocalizerText;

ENG_COMPONENT(AspectCamera) {
    t.Doc(
        "Fits its camera's viewport to a fixed picture shape; one background camera per scene "
        "paints the bars around it.");
    t.Field("aspect", &AspectCamera::aspect, "the wanted shape, width to height")
        .Field("backgroundColor", &AspectCamera::backgroundColor, "the colour of the bars");
}
ENG_COMPONENT(CameraUtility) {
    t.Doc(
        "Fits the viewports of the given cameras to a fixed size once, at creation, then removes "
        "itself.");
    t.Field("fixWidth", &CameraUtility::fixWidth, "the design width in pixels")
        .Field("fixHeight", &CameraUtility::fixHeight, "the design height in pixels")
        .Field("portrait", &CameraUtility::portrait,
               "whether `fixWidth` and `fixHeight` trade places, for an upright screen")
        .Field("fixedCamera", &CameraUtility::fixedCamera, "the cameras fitted");
}
ENG_COMPONENT(CameraScript) {
    t.Doc(
        "Widens an orthographic camera on its object for screens taller than 16:9, so the full "
        "width stays visible.");
}
ENG_COMPONENT(SpriteLocalizerImage) {
    t.Doc(
        "Shows the Japanese picture on its object's `SpriteRenderer` when the game is in "
        "Japanese.");
    t.Field("spJapanese", &SpriteLocalizerImage::spJapanese, "the Japanese picture");
}
ENG_COMPONENT(UILocalizerImage) {
    t.Doc("Shows the Japanese picture on its object's `Image` when the game is in Japanese.");
    t.Field("spJapanese", &UILocalizerImage::spJapanese, "the Japanese picture");
}
ENG_COMPONENT(UILocalizerText) {
    t.Doc(
        "Shows the Japanese text, and its own font size, on its object's `Text` when the game is "
        "in Japanese.");
    t.Field("textJapanese", &UILocalizerText::textJapanese,
            "the Japanese text (empty: keep the text)")
        .Field("fontSize_Ja", &UILocalizerText::fontSize_Ja,
               "the font size in Japanese (0: keep the size)");
}

// A static lasts as long as the program, and a reference left set would make
// CreateBackgroundCamera return without making a camera.
ENG_STATIC_RESET(AspectCamera) {
    AspectCamera::_backgroundCamera = {};
}
