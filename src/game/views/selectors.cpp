/*
 * Picks one version of a view from the saved progress and opens it, then closes the selector. Each
 * selector does its work in OnEnable, so the choice is made afresh at every activation. They
 * differ in how they choose (an ordered list, five fixed levels, or a single setting) and in what
 * they close, but all open the result through OpenChosen. The opening comes before the closing in
 * each of them.
 */
#include "game/views/selectors.h"

#include "engine/platform/log.h"
#include "engine/reflect/registry.h"

namespace game {

namespace {
// The scenes set every version that can be chosen; a missing one is reported, and the
// selector still closes so the player is not left on the selector itself.
void OpenChosen(const eng::Component& self, const eng::ObjRef& frame, const char* which) {
    if (auto* f = frame.get()) {
        f->SetActive(true);
        return;
    }
    eng::LogError(self.Type().name + " on " + self.gameObject().Path() + ": chosen version " +
                  which + " is not set");
}
}  // namespace

void FrameSelector::OnEnable() {
    for (size_t i = 0; i < reqs.size(); ++i) {
        // The order of entries is their priority. An entry with an empty requirement always
        // matches, so those after it are never reached.
        if (!clsRequirement::IsSatisfy(reqs[i].requirement)) continue;
        OpenChosen(*this, reqs[i].frame, ("reqs/" + std::to_string(i)).c_str());
        // The search ends at the first match even when its frame is not set: the error is logged
        // and no later entry is tried.
        break;
    }
    // Runs even when no entry matched, in which case nothing was opened. The parent is what
    // closes, so this object's own active flag is left alone.
    if (auto* p = gameObject().parent()) p->SetActive(false);
}

void FrameSelectorOLD::OnEnable() {
    struct Level {
        const std::vector<clsRequirement>& req;
        const eng::ObjRef& frame;
        const char* name;
    };
    // Listed from the highest level down, as the loop takes the first that holds: if requirement4
    // and requirement2 both hold but requirement5 does not, frame4 wins. An empty requirement
    // holds, so a level left without one hides all levels below it.
    const Level levels[] = {{requirement5, frame5, "frame5"},
                            {requirement4, frame4, "frame4"},
                            {requirement3, frame3, "frame3"},
                            {requirement2, frame2, "frame2"}};
    const eng::ObjRef* chosen = &frame1;
    const char* name = "frame1";
    for (const Level& l : levels) {
        if (!clsRequirement::IsSatisfy(l.req)) continue;
        // `l.frame` is a reference, so this is the address of the component's own member, not of
        // something in the local table.
        chosen = &l.frame;
        name = l.name;
        break;
    }
    OpenChosen(*this, *chosen, name);
    gameObject().SetActive(false);
}

void S_frameSelector::OnEnable() {
    // Only the exact value 1 selects frame2; any other value opens frame1.
    bool sword = Settings::Get("issSword") == 1;
    OpenChosen(*this, sword ? frame2 : frame1, sword ? "frame2" : "frame1");
    gameObject().SetActive(false);
}

}  // namespace game

using namespace game;

ENG_RECORD(FrameSelectorData) {
    r.Field("requirement", &FrameSelectorData::requirement, "when it holds (an empty list holds)")
        .Field("frame", &FrameSelectorData::frame, "the view version to open");
}
ENG_COMPONENT(FrameSelector) {
    t.Doc(
         "Chooses a version of a view: at each activation opens the first entry of `reqs` whose "
         "requirement holds, then closes its own parent.")
        .Keys("reads the keys of each entry's `requirement`.");
    t.Field("reqs", &FrameSelector::reqs, "the versions, in order");
}
ENG_COMPONENT(FrameSelectorOLD) {
    t.Doc(
         "A five-level selector: at each activation opens the highest `frameN` whose "
         "`requirementN` holds (`frame1` when none does), then closes its own object.")
        .Keys("reads the keys of the requirements.");
    t.Field("requirement5", &FrameSelectorOLD::requirement5, "the condition of `frame5`")
        .Field("requirement4", &FrameSelectorOLD::requirement4, "the condition of `frame4`")
        .Field("requirement3", &FrameSelectorOLD::requirement3, "the condition of `frame3`")
        .Field("requirement2", &FrameSelectorOLD::requirement2, "the condition of `frame2`")
        .Field("frame5", &FrameSelectorOLD::frame5, "level 5")
        .Field("frame4", &FrameSelectorOLD::frame4, "level 4")
        .Field("frame3", &FrameSelectorOLD::frame3, "level 3")
        .Field("frame2", &FrameSelectorOLD::frame2, "level 2")
        .Field("frame1", &FrameSelectorOLD::frame1, "the level opened when no condition holds");
}
ENG_COMPONENT(S_frameSelector) {
    t.Doc(
         "Opens `frame2` once the sword is set (`issSword` is 1), `frame1` before; then closes its "
         "own object.")
        .Keys("reads `issSword`.");
    t.Field("frame1", &S_frameSelector::frame1, "the view before")
        .Field("frame2", &S_frameSelector::frame2, "the view after");
}
