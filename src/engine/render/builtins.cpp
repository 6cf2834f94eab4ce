/*
 * Gives colliders their world-space box, converts between screen pixels, viewport fractions and
 * world units for cameras, and registers the built-in components with the fields scene files can
 * set. ScreenRect is the base of the camera maths: aspect uses it unless an aspect was set, and
 * the point conversions use both. Registration runs during static initialisation and only queues
 * each field table in the Registry. The message sink at the end logs the messages it is set to
 * accept.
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

bool Collider::Contains(Vec2 p) const {
    Rect r = WorldRect();
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// The offset goes through the full transform, but the box stays axis-aligned: rotation can move
// its centre, not turn its sides. Scale signs are dropped, so size 2 x 1 under scale (-3, 2) gives
// 6 x 2 and not a negative width that Contains could not match.
Rect Collider::WorldRect() const {
    Vec3 c = gameObject().LocalToWorld().TransformPoint({offset.x, offset.y, 0});
    Vec3 s = gameObject().WorldScale();
    float w = size.x * std::abs(s.x), h = size.y * std::abs(s.y);
    return {c.x - w / 2, c.y - h / 2, w, h};
}

// The result is in fractions of the screen with y upwards. Without a world or platform a 1080 x
// 1920 screen is assumed. A bannerStrip camera ignores its own rect.
Rect Camera::ScreenRect() const {
    World* w = World::Current();
    int sw = 1080, sh = 1920;
    if (w && w->hasPlatform()) {
        sw = w->platform().ScreenWidth();
        sh = w->platform().ScreenHeight();
    }
    if (bannerStrip) return ScreenLayout::StripArea(sw, sh);
    Rect area = ScreenLayout::GameArea(sw, sh);
    // Edges are clamped, not the size, so a rect hanging outside is cut off: x 0.5 with width 1
    // becomes 0.5 to 1, the right half of the game area.
    auto clamp01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    float x0 = clamp01(rect.x), x1 = clamp01(rect.x + rect.width);
    float y0 = clamp01(rect.y), y1 = clamp01(rect.y + rect.height);
    return {area.x + x0 * area.width, area.y + y0 * area.height, (x1 - x0) * area.width,
            (y1 - y0) * area.height};
}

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

// orthographicSize is half the visible height: at size 5 the view is 10 units tall, and viewport y
// 1 lies 5 units above the camera.
Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    float h = orthographicSize * 2, w = h * aspect();
    Vec3 pos = gameObject().WorldPosition();
    return {pos.x + (v.x - 0.5f) * w, pos.y + (v.y - 0.5f) * h, pos.z + v.z};
}

// Needs a world with a platform, as WorldToScreen, its inverse, does. With the camera at the
// origin, size 5 and a full 1080 x 1920 view, pixel (1080, 0) is viewport (1, 1) and world
// (2.8125, 5).
Vec2 Camera::ScreenToWorld(float px, float py) const {
    World& w = world();
    float sw = static_cast<float>(w.platform().ScreenWidth());
    float sh = static_cast<float>(w.platform().ScreenHeight());
    Rect r = ScreenRect();
    // Screen y grows downwards; viewport y grows upwards.
    float vx = (px / sw - r.x) / r.width;
    float vy = ((1.0f - py / sh) - r.y) / r.height;
    Vec3 p = ViewportToWorldPoint({vx, vy, 0});
    return {p.x, p.y};
}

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
// A type of its own so that scenes can name it; the fields come from Collider, which Field accepts
// as a base of the registered type.
class BoxCollider2D : public Collider {};
}  // namespace

// A name's index becomes the enum value, so "Right" reads as 2 and the order must match TextAlign.
// This must stand before the Text registration, which uses the list.
template <>
struct eng::EnumNames<eng::TextAlign> {
    static inline std::vector<std::string> names{"Left", "Center", "Right"};
};

ENG_COMPONENT(BoxCollider2D) {
    t.Field("size", &BoxCollider2D::size).Field("offset", &BoxCollider2D::offset);
}
ENG_COMPONENT(SpriteRenderer) {
    t.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Field("size", &SpriteRenderer::size)
        .Field("flipX", &SpriteRenderer::flipX);
}
ENG_COMPONENT(Image) {
    t.Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("sortingOrder", &Image::sortingOrder)
        .Field("size", &Image::size);
}
ENG_COMPONENT(Text) {
    t.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment)
        .Field("sortingOrder", &Text::sortingOrder)
        .Field("size", &Text::size);
}
ENG_COMPONENT(Camera) {
    t.Field("orthographicSize", &Camera::orthographicSize)
        .Field("rect", &Camera::rect)
        .Field("depth", &Camera::depth)
        .Field("backgroundColor", &Camera::backgroundColor);
}
ENG_COMPONENT(AudioSource) {
    t.Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("playOnAwake", &AudioSource::playOnAwake);
}

namespace eng::detail {
// Referenced by the world so the linker keeps these registrations.
int builtinsLinked = 0;
}  // namespace eng::detail

#include "engine/platform/log.h"
#include "engine/scene/message_sink.h"

namespace eng {
// Reached through HandleAny for messages no handler names. The first match returns, so a name
// listed twice logs once; false means the message was not taken.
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
    t.Field("messages", &MessageSink::messages).HandleAny(&MessageSink::Take);
}
