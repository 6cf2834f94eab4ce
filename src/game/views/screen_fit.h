#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/reflect/registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"

namespace game {

// A colour of four 8-bit channels, as the camera components' scene settings give it.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    eng::Color ToColor() const;
};

// Fits its camera's viewport to a fixed picture shape; one background camera per scene
// paints the bars around it.
class AspectCamera : public eng::Component {
  public:
    eng::Vec2 aspect{4, 3};
    Color32 backgroundColor;
    float aspectRate = 0;
    eng::CompRef<eng::Camera> _camera;
    static eng::CompRef<eng::Camera> _backgroundCamera;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    // Idle while the camera shows the wanted shape; a resize is input.
    double NextStepDue() const override;
    virtual void CreateBackgroundCamera();
    virtual void UpdateScreenRate();
    // True when the camera already shows the wanted shape (nothing to do).
    virtual bool IsChangeAspect();
};

// Fits the viewports of the given cameras once, at creation, then removes itself.
class CameraUtility : public eng::Component {
  public:
    int32_t fixWidth = 512;
    int32_t fixHeight = 612;
    bool portrait = false;
    std::vector<eng::CompRef<eng::Camera>> fixedCamera;

    void Awake() override;
    virtual eng::Rect calc_aspect(float width, float height);
};

// Widens an orthographic camera for screens taller than 16:9, so the full width stays visible.
class CameraScript : public eng::Component {
  public:
    static constexpr int BaseScreenWidth = 900;
    static constexpr int BaseScreenHeight = 1600;
    void Awake() override;
};

// Shows the Japanese picture on a sprite when the system language is Japanese.
class SpriteLocalizerImage : public eng::Component {
  public:
    std::string spJapanese;
    eng::SpriteRenderer* sr = nullptr;
    void Start() override;
};

// Shows the Japanese picture on an on-screen image when the system language is Japanese.
class UILocalizerImage : public eng::Component {
  public:
    std::string spJapanese;
    eng::Image* sp = nullptr;
    void Start() override;
};

// Shows the Japanese text, and its own font size, when the system language is Japanese.
class UILocalizerText : public eng::Component {
  public:
    std::string textJapanese;
    int32_t fontSize_Ja = 0;
    eng::Text* txt = nullptr;
    void Start() override;
};

// True when the device's system language is Japanese.
bool IsJapanese();

}  // namespace game

template <>
struct eng::FieldCodec<game::Color32> {
    static void Read(game::Color32& out, const Json& j, LoadContext& ctx);
    static Json Write(const game::Color32& v);
    static std::string Name();
    static Json Schema();
};
