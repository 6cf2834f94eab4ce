#pragma once

#include <filesystem>
#include <string>

#include "app/host.h"

namespace app {

// How the game is played from the command line: in a window, or headless.
struct PlayOptions {
    Options game;
    bool headless = false;
    // Frames to run before quitting; below 0 until the window is closed (180 headless).
    int frames = -1;
    // Written after the last frame: a PNG of what the window shows.
    std::filesystem::path screenshot;
    // A scene to open once the title scene has booted (for development and tests).
    std::string scene;
    // A view to show at once, in `scene` (the room, "main", when no scene is given).
    std::string view;
    // Reads the content again when its files change (they are looked at twice a second); F5
    // reads it again in any case.
    bool watch = false;
    // Opens every view under the view manager in turn, drawing each, then quits (to measure
    // what the views cost).
    bool visitViews = false;
    // How many times --visit-views goes through all the views (to measure revisits).
    int visitRounds = 1;
    // Window size in pixels; 0 fits a portrait window to the screen.
    int width = 0, height = 0;
};

// The scene the game opens with these options once the title has booted.
std::string FirstScene(const PlayOptions& options);

// Plays the game; gives the exit code (2 when there is no display or the content is broken).
int Play(const PlayOptions& options);

// The portrait window size that fits a usable screen area of w x h.
void FitPortraitWindow(int usableWidth, int usableHeight, int& width, int& height);

}  // namespace app
