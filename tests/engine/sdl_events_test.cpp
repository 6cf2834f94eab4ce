// The desktop backend's input as the frame driver takes it in: the left mouse button and one
// finger at a time as presses and releases at window pixels, moves of the held pointer, the
// mouse copies of touches dropped, Escape as the back key, and closing the window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/backend/sdl/sdl_backend.h"

namespace {

using Kind = eng::InputEvent::Kind;

// Pushes hand-made events into SDL's own queue and checks what the backend turns them into. Mouse
// and Finger queue the raw events, Take lets the backend process them and collects the result, and
// Positions reduces that to kind and pixel for comparison with a list of Seen values. The window
// is opened with the offscreen driver, so the tests need no display.
class SdlEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both variables must be set before SDL_Init, which chooses its drivers from them.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        backend_ = std::make_unique<eng::sdl::SdlBackend>();
        std::string error;
        ASSERT_TRUE(backend_->Open({"en", true, {}, 200, 400}, error)) << error;
        // Whatever the window's opening queued is not the player's.
        std::vector<eng::InputEvent> opening;
        backend_->events().Take(opening);
    }
    // The backend has to be destroyed while SDL is still running, so it goes before SDL_Quit.
    void TearDown() override {
        backend_.reset();
        SDL_Quit();
    }
    static void Mouse(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    // Wait with a zero timeout processes what is queued without blocking, and must come before
    // Take.
    std::vector<eng::InputEvent> Take() {
        std::vector<eng::InputEvent> out;
        EXPECT_TRUE(backend_->events().Wait(0));
        backend_->events().Take(out);
        return out;
    }
    std::unique_ptr<eng::sdl::SdlBackend> backend_;
};

struct Seen {
    Kind kind;
    float x, y;
    // Compares the floats exactly, which works here because the fractions used in the expected
    // positions are 0.5 and 0.25.
    friend bool operator==(const Seen&, const Seen&) = default;
};
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << static_cast<int>(s.kind) << "@(" << s.x << ", " << s.y << ")";
}
// An event without a pixel, such as Back, becomes (-1, -1).
std::vector<Seen> Positions(const std::vector<eng::InputEvent>& events) {
    std::vector<Seen> out;
    for (auto& e : events)
        out.push_back({e.kind, e.pixel ? e.pixel->x : -1, e.pixel ? e.pixel->y : -1});
    return out;
}

TEST_F(SdlEvents, MouseAndOneFingerBecomePressesMovesAndReleases) {
    Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5);
    Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
    Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 12, 22);
    // A touch's mouse copy is dropped: the finger events carry it.
    Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 99, 99, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f);
    // The first finger is still down, so nothing the second one does, from press to release, may
    // appear in the result.
    Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f);
    Finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f);
    Finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 2, 0.2f, 0.2f);
    Finger(SDL_FINGERUP, 1, 0.25f, 0.5f);
    // Expected pixels come from the renderer's real output size. At 200 x 400 the finger presses
    // at (100, 100), moves to (100, 200) and is released at (50, 200).
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(backend_->sdlRenderer(), &w, &h);
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    std::vector<Seen> want = {{Kind::Press, 10, 20},
                              {Kind::Release, 12, 22},
                              {Kind::Press, 0.5f * fw, 0.25f * fh},
                              {Kind::Move, 0.5f * fw, 0.5f * fh},
                              {Kind::Release, 0.25f * fw, 0.5f * fh}};
    EXPECT_EQ(Positions(Take()), want);
}

TEST_F(SdlEvents, EscapeIsTheBackKeyAndClosingTheWindowIsSeen) {
    SDL_Event key{};
    key.type = SDL_KEYUP;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Closing the window adds no input event; it shows only in closed() and in the next Wait.
    EXPECT_EQ(Positions(Take()), (std::vector<Seen>{{Kind::Back, -1, -1}}));
    EXPECT_TRUE(backend_->closed());
    // The Wait inside Take, which met the quit event, still returned true so that Back could be
    // collected; from then on it returns false.
    EXPECT_FALSE(backend_->events().Wait(0));
}

}  // namespace
