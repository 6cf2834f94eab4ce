/*
 * Fills an image with a downloaded banner, or with a built-in picture when no usable one arrives.
 * Start picks the address by language and launches Request, which waits for the download, settles
 * on one sprite name and only then touches the image.
 */
#include "game/menus/more_apps_image_loader.h"

#include "engine/net/web_client.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/reflect/registry.h"
#include "engine/render/picture.h"
#include "engine/render/sprite.h"
#include "engine/scene/world.h"
#include "game/menus/server_url.h"

namespace game {

void MoreAppsImageLoader::Start() {
    bool ja = world().platform().Language() == "ja";
    StartSequence(Request(ServerUrl(ja ? "/app/mybanner_ja.png" : "/app/mybanner.png")));
}

// The address is taken by value because the sequence outlives the call in Start, whose temporary
// string would be gone after the first wait.
eng::Sequence MoreAppsImageLoader::Request(std::string url) {
    // Stays null when there is no web access; the code below treats that like a failed download,
    // so the built-in picture still appears.
    eng::WebRequestPtr request;
    if (world().hasWeb()) {
        request = world().web().GetPicture(url, kTimeout, eng::PictureLimit{kMaxWidth, kMaxHeight});
        auto done = [request] { return request->isDone(); };
        co_await eng::Until(done);
    }
    // Looked up after the wait, so no pointer to the component is held while the download runs.
    auto* image = gameObject().GetComponent<eng::Image>();
    bool ja = world().platform().Language() == "ja";
    const std::string& builtIn = ja ? defSprite_ja : defSprite;
    std::string sprite;
    if (!request || !request->error().empty()) {
        eng::LogInfo("My Ad Error.");
        if (request) eng::LogInfo("MoreAppsImageLoader : " + request->error());
        sprite = builtIn;
    } else if (const eng::Picture* pic = request->picture()) {
        // The banner is meant to be at least 363 x 57; a smaller one cannot fill the image.
        auto made = eng::MakeSprite(*pic, eng::Rect{0, 0, kWidth, kHeight}, eng::Vec2{0.5f, 0.5f},
                                    gameObject().Path());
        if (made) {
            eng::LogInfo("My Ad Successed.");
            sprite = *made;
        } else {
            eng::LogInfo("My Ad Error.");
            eng::LogWarning("MoreAppsImageLoader : the banner picture is " +
                            std::to_string(pic->width) + " x " + std::to_string(pic->height) +
                            ", smaller than 363 x 57.");
            sprite = builtIn;
        }
    } else {
        // The request finished without an error but its body gave no picture, so the reason comes
        // from pictureError() and not error().
        eng::LogInfo("My Ad Error.");
        eng::LogWarning("MoreAppsImageLoader : " + request->pictureError() + ".");
        sprite = builtIn;
    }
    if (!image) {
        eng::LogWarning("MoreAppsImageLoader : no Image on " + gameObject().Path() + ".");
        co_return;
    }
    image->sprite = sprite;
    // Set together with the sprite, so an image the scene starts as transparent stays unseen until
    // its picture is chosen.
    image->color.a = 1.0f;
    world().MarkDirty();
}

}  // namespace game

using game::MoreAppsImageLoader;

ENG_COMPONENT(MoreAppsImageLoader) {
    t.Doc(
        "The more-apps banner: on an `Image`, downloads the maker's banner for the player's "
        "language; shows the built-in picture when that fails.");
    t.Field("defSprite", &MoreAppsImageLoader::defSprite, "the built-in picture in English")
        .Field("defSprite_ja", &MoreAppsImageLoader::defSprite_ja,
               "the built-in picture in Japanese");
}
