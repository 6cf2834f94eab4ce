/*
 * Sets up the headless backend from the options, then builds the host on it.
 */
#include "app/session.h"

namespace app {

namespace detail {

HeadlessParts::HeadlessParts(const Options& options) : rig(options.contentDir.string()) {
    eng::HeadlessPlatform& p = rig.headlessPlatform();
    p.language = options.lang.empty() ? eng::LanguageFromEnvironment()
                                      : (options.lang == "ja" ? "ja" : "en");
    bool ok = false;
    p.id = ParsePlatform(options.platform, ok);
    p.network = options.network;
}

}  // namespace detail

// Bases are initialised in declaration order, so HeadlessParts reads options before the move, and
// rig exists when Host takes it.
Session::Session(Options options) : HeadlessParts(options), Host(std::move(options), rig) {}

std::unique_ptr<Host> MakeHeadlessGame(const Options& options) {
    return std::make_unique<Session>(options);
}

}  // namespace app
