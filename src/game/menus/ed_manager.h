#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/net/web_client.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"

namespace game {

// The ending: a white cover while the escape rank is asked of the maker's server, then the
// controls with the rank line, sharing of the result and the way back to the title.
class edManager : public eng::Component {
  public:
    eng::ObjRef guiEd;
    eng::ObjRef guiWhite;
    eng::CompRef<eng::Text> txtNo;
    // Optional: the line that says how long the escape took and how many hints it used.
    eng::CompRef<eng::Text> txtStats;
    eng::WebRequestPtr www;
    int32_t no = -1;
    eng::ObjRef nowloading;

    void OnDisable() override;
    void Start() override;
    void Update() override;
    // Acts only on the back key, which is input.
    double NextStepDue() const override;
    virtual eng::Sequence GetNo();
    virtual void ShowGUI();
    virtual void OnMoreAppClick();
    virtual void OnReviewClick();
    virtual void OnShareClick();
    virtual void OnLineClick();
    virtual void OnTwitterClick();
    virtual void OnFacebookClick();
    virtual void OnBackToTitleClick();

    // The rank in a reply body: a decimal integer of at least 1, with blanks around it allowed.
    static std::optional<int32_t> ParseRank(std::string_view body);
};

}  // namespace game
