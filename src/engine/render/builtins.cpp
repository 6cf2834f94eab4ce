/*
 * Holds the geometry behind taps and cameras, and registers the engine's own component types so
 * that scene files can create them by name. Camera conversions all go through ScreenRect, the
 * viewport as fractions of the screen with y upwards, and aspect, which turns that viewport into a
 * width to height ratio. The registrations run during static initialisation and only queue a
 * function with the registry; the field tables are filled when it is called. At the end, a
 * component that logs chosen messages takes them through the catch-all handler instead of named
 * ones.
 */
#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/input/collider.h"
#include "engine/platform/platform.h"
#include "engine/reflect/registry.h"
#include "engine/render/screen_layout.h"
#include "engine/render/sprite.h"
#include "engine/scene/world.h"

namespace eng {

// All four edges count as inside, so a point on the border shared by two touching rectangles is in
// both.
bool Collider::Contains(Vec2 p) const {
    Rect r = WorldRect();
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// The offset goes through the object's full transform, but the size is only scaled, so the result
// stays axis-aligned when the object is rotated.
Rect Collider::WorldRect() const {
    Vec3 c = gameObject().LocalToWorld().TransformPoint({offset.x, offset.y, 0});
    Vec3 s = gameObject().WorldScale();
    // A mirrored object has a negative scale; without abs its width would be negative and Contains
    // could never succeed. Size 2 at scale -3 gives 6.
    float w = size.x * std::abs(s.x), h = size.y * std::abs(s.y);
    return {c.x - w / 2, c.y - h / 2, w, h};
}

Rect Camera::ScreenRect() const {
    World* w = World::Current();
    int sw = 1080, sh = 1920;
    if (w && w->hasPlatform()) {
        sw = w->platform().ScreenWidth();
        sh = w->platform().ScreenHeight();
    }
    // A banner strip camera takes the whole strip, and its rect is ignored.
    if (bannerStrip) return ScreenLayout::StripArea(sw, sh);
    Rect area = ScreenLayout::GameArea(sw, sh);
    auto clamp01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    // The edges are clamped, not the width, so a part outside the game area is cut off rather than
    // shifted: x -0.25 with width 1 gives edges 0 and 0.75. A rect wholly outside ends up with
    // zero width or height.
    float x0 = clamp01(rect.x), x1 = clamp01(rect.x + rect.width);
    float y0 = clamp01(rect.y), y1 = clamp01(rect.y + rect.height);
    return {area.x + x0 * area.width, area.y + y0 * area.height, (x1 - x0) * area.width,
            (y1 - y0) * area.height};
}

// A ratio set explicitly wins. Otherwise it comes from the viewport in pixels, and 9:16 is used
// without a platform or when the viewport has no height.
float Camera::aspect() const {
    if (aspectSet_) return aspect_;
    World* w = World::Current();
    if (w && w->hasPlatform()) {
        Rect r = ScreenRect();
        float sw = static_cast<float>(w->platform().ScreenWidth()) * r.width;
        float sh = static_cast<float>(w->platform().ScreenHeight()) * r.height;
        if (sh > 0) return sw / sh;
    }
    return 9.0f / 16.0f;
}

bool Camera::Draws() const {
    return cullingMask != 0 && orthographicSize > 0 && aspect() > 0;
}

// Viewport (0.5, 0.5) is the camera's position. With orthographicSize 5 and aspect 0.5625 the view
// is 5.625 by 10 units, so (1, 1) lies 2.8125 right and 5 up. The camera's rotation and scale play
// no part.
Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    float h = orthographicSize * 2, w = h * aspect();
    Vec3 pos = gameObject().WorldPosition();
    return {pos.x + (v.x - 0.5f) * w, pos.y + (v.y - 0.5f) * h, pos.z + v.z};
}

// Reads the platform's screen size without the fallback ScreenRect has, so it needs a world with a
// platform.
Vec2 Camera::ScreenToWorld(float px, float py) const {
    World& w = world();
    float sw = static_cast<float>(w.platform().ScreenWidth());
    float sh = static_cast<float>(w.platform().ScreenHeight());
    Rect r = ScreenRect();
    // Screen y grows downwards; viewport y grows upwards.
    float vx = (px / sw - r.x) / r.width;
    // On a 1920 pixel high screen with a full viewport, py 0 gives 1, the top, and py 1920 gives
    // 0.
    float vy = ((1.0f - py / sh) - r.y) / r.height;
    Vec3 p = ViewportToWorldPoint({vx, vy, 0});
    return {p.x, p.y};
}

// The inverse of ScreenToWorld: world to viewport, viewport to screen fraction, then y is flipped
// back to pixels. Change both together.
Vec2 Camera::WorldToScreen(Vec2 p) const {
    World& w = world();
    float sw = static_cast<float>(w.platform().ScreenWidth());
    float sh = static_cast<float>(w.platform().ScreenHeight());
    Rect r = ScreenRect();
    float h = orthographicSize * 2, wd = h * aspect();
    Vec3 pos = gameObject().WorldPosition();
    float vx = (p.x - pos.x) / wd + 0.5f, vy = (p.y - pos.y) / h + 0.5f;
    return {(r.x + vx * r.width) * sw, (1.0f - (r.y + vy * r.height)) * sh};
}

}  // namespace eng

using eng::AudioSource;
using eng::Camera;
using eng::Collider;
using eng::Image;
using eng::SpriteRenderer;
using eng::Text;

namespace {
// Adds nothing to Collider; it exists to give scenes a type registered under this name.
class BoxCollider2D : public Collider {};
}  // namespace

// A name's position is the enum value it stands for, so the order must match TextAlign. It has to
// come before the Text registration, which uses the codec that reads these names.
template <>
struct eng::EnumNames<eng::TextAlign> {
    static inline std::vector<std::string> names{"Left", "Center", "Right"};
};

// The macro pastes the type's name into function names and registers it as text, so it needs a
// plain name without a namespace; the using declarations above provide that.
ENG_COMPONENT(BoxCollider2D) {
    t.Doc(
        "A rectangle that takes taps: the object gets `OnTapPress` and `OnTapRelease` when what it "
        "draws is on top under the pointer.");
    t.Field("size", &BoxCollider2D::size, "width and height in world units")
        .Field("offset", &BoxCollider2D::offset, "its centre, from the object's position");
}
ENG_COMPONENT(SpriteRenderer) {
    t.Doc("Draws a picture (PNG or SVG) in the room, centred on its object.");
    t.Field("sprite", &SpriteRenderer::sprite,
            "the picture file, inside the content folder (empty: nothing drawn)")
        .Field("color", &SpriteRenderer::color,
               "a colour the picture is multiplied by (its alpha fades it)")
        .Field("sortingOrder", &SpriteRenderer::sortingOrder,
               "the drawing order: higher draws over lower")
        .Field("size", &SpriteRenderer::size,
               "the drawn size in world units (zero: the picture's own size at 100 pixels a unit)")
        .Field("flipX", &SpriteRenderer::flipX, "whether the picture is mirrored left to right");
}
ENG_COMPONENT(Image) {
    t.Doc("Draws a picture on the screen's controls (the menus, the item bar), over the room.");
    t.Field("sprite", &Image::sprite,
            "the picture file, inside the content folder (empty: nothing drawn)")
        .Field("color", &Image::color, "a colour the picture is multiplied by")
        .Field("sortingOrder", &Image::sortingOrder, "the drawing order: higher draws over lower")
        .Field("size", &Image::size,
               "the drawn size in world units (zero: the picture's own size)");
}
// The alignment accepts a name or its index: "Center" and 1 mean the same, while 3 fails the load
// as out of range.
ENG_COMPONENT(Text) {
    t.Doc("A line (or lines) of text in the game's font, broken to fit `size`.");
    t.Field("text", &Text::text, "the text")
        .Field("fontSize", &Text::fontSize, "the letter size in design pixels")
        .Field("color", &Text::color, "the text's colour")
        .Field("alignment", &Text::alignment, "how the lines are aligned")
        .Field("sortingOrder", &Text::sortingOrder, "the drawing order: higher draws over lower")
        .Field("size", &Text::size, "the layout box in world units (zero: unbounded)");
}
// Only these four can be set from a scene; cullingMask, bannerStrip and the explicit aspect are
// left to code.
ENG_COMPONENT(Camera) {
    t.Doc("An orthographic camera: what it sees of the room is drawn into its viewport.");
    t.Field("orthographicSize", &Camera::orthographicSize,
            "half the height it sees, in world units")
        .Field("rect", &Camera::rect,
               "the viewport in fractions of the game's area (lower-left x, y, width, height)")
        .Field("depth", &Camera::depth, "the drawing order of cameras: higher draws over lower")
        .Field("backgroundColor", &Camera::backgroundColor, "the colour it clears its viewport to");
}
ENG_COMPONENT(AudioSource) {
    t.Doc("A sound; a `SoundManager`'s children carry one each, played by the child's name.");
    t.Field("clip", &AudioSource::clip, "the sound file, inside the content folder")
        .Field("loop", &AudioSource::loop, "whether it repeats")
        .Field("volume", &AudioSource::volume, "its volume, 0 to 1")
        .Field("playOnAwake", &AudioSource::playOnAwake,
               "whether it starts when its object is created");
}

namespace eng::detail {
// Referenced by the world so the linker keeps these registrations.
int builtinsLinked = 0;
}  // namespace eng::detail

#include "engine/platform/log.h"
#include "engine/scene/message_sink.h"

namespace eng {
// Compares by name because the list holds text, not ids. Returns at the first match, so a name
// listed twice is logged once; false means the message was not taken. Integer and text arguments
// are appended, as in "got Open 3"; other kinds are logged without their value.
bool MessageSink::Take(MessageId id, const MsgArg& arg) {
    const std::string& name = MessageName(id);
    for (auto& m : messages)
        if (m == name) {
            std::string line = "MessageSink " + gameObject().name() + " got " + name;
            if (auto* i = std::get_if<int32_t>(&arg)) line += " " + std::to_string(*i);
            if (auto* s = std::get_if<std::string>(&arg)) line += " \"" + *s + "\"";
            LogInfo(line);
            return true;
        }
    return false;
}
}  // namespace eng

using eng::MessageSink;
ENG_COMPONENT(MessageSink) {
    t.Doc(
        "A stand-in receiver for testing senders: takes the named messages it lists and logs each "
        "one (\"MessageSink NAME got MESSAGE\").");
    t.Field("messages", &MessageSink::messages,
            "the message names it takes; others are left to other components")
        .HandleAny(&MessageSink::Take);
}
