/*
 * Runs a tree of game objects: it wakes and tears down components, delivers messages, resumes
 * sequences, plays rotation tweens, loads scenes and turns pointer input into taps and swipes.
 * Step drives one frame in a fixed order, and the other methods mostly change flags and lists that
 * Step reads at its own time. Hooks may change the tree while it is being walked, so most walks
 * work on a copy and check the flags again at each turn. Destroyed objects leave the tree at once
 * but stay allocated until the frame ends, which is what keeps raw pointers usable meanwhile.
 */
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/ads/ads_sdk.h"
#include "engine/audio/mixer.h"
#include "engine/input/collider.h"
#include "engine/net/web_client.h"
#include "engine/platform/content_file.h"
#include "engine/platform/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/draw_order.h"
#include "engine/render/sprite.h"

namespace eng {

namespace {
// Set by the constructor, Step and LoadSceneNow. Each remembers the former value, so one world can
// run inside another's call.
World* g_current = nullptr;

// A static inside a function is built on first use, so AddStaticReset can be called from static
// initializers in other files, whatever order they run in.
std::vector<std::function<void()>>& StaticResets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

// Interned once at startup, so a tap needs no lookup by name.
const MessageId kTapPress = InternMessage("OnTapPress");
const MessageId kTapRelease = InternMessage("OnTapRelease");
}  // namespace

double SequenceClockNow() {
    return g_current ? g_current->Time() : 0.0;
}

// Owns one suspended coroutine and destroys its frame along with itself. A null handle means the
// frame is already gone; killed means it must not be resumed again and that RunSequences will drop
// the entry.
struct World::SeqState {
    std::weak_ptr<Component> owner;
    Component* ownerRaw;
    Sequence::Handle handle;
    bool killed = false;
    ~SeqState() {
        if (handle) handle.destroy();
    }
};

void World::AddStaticReset(std::function<void()> reset) {
    StaticResets().push_back(std::move(reset));
}

namespace detail {
// Using these variables makes the linker bring in the files that define them, even from a static
// library where nothing else refers to those files.
extern int builtinsLinked;
extern int animLinked;
}  // namespace detail

World::World(Services services) : services_(std::move(services)) {
    ++detail::builtinsLinked;
    ++detail::animLinked;
    previous_ = g_current;
    g_current = this;
    // Runs for every world built, and after g_current is set, so a reset that asks for
    // World::Current() gets the new world.
    for (auto& r : StaticResets())
        r();
}

World::~World() {
    // Everything still alive is torn down with its deactivation work, as at a scene unload.
    auto roots = roots_;
    // Last root first. The walk uses a copy because Destroy erases from roots_.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        Destroy(**it);
    // The step lists hold plain pointers into components, so they are emptied before the graveyard
    // frees the objects.
    updating_.list.clear();
    fixedUpdating_.list.clear();
    sequences_.clear();
    graveyard_.clear();
    removedComponents_.clear();
    // If another world has become current since, its pointer is left alone.
    if (g_current == this) g_current = previous_;
}

World* World::Current() {
    return g_current;
}

World& World::Require() {
    if (!g_current) throw std::logic_error("no world is running");
    return *g_current;
}

std::string World::Describe(const Component& c, std::string_view hook) {
    std::string s = c.Type().name;
    s += ".";
    s += hook;
    s += " on ";
    s += c.owner_ ? c.owner_->Path() : "?";
    return s;
}

void World::ReportError(std::string_view what, std::string_view text) const {
    std::string line = "Exception in ";
    line += what;
    line += ": ";
    line += text;
    LogError(line);
}

// --- lifecycle ---------------------------------------------------------------------------

void World::LiveComponentJoined(Component& c) {
    // Start runs once in a component's life, so one that is enabled again after starting isn't
    // queued. startQueued_ prevents a second entry when it goes off and on before the queue runs.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        for (auto& sp : c.owner_->components_)
            if (sp.get() == &c) {
                // The queue needs the owning pointer, which is held in the object's component
                // list; hence the search by address.
                startQueue_.push_back(sp);
                break;
            }
    }
}

// Each component gets Awake and then OnEnable before the next component is looked at, and the
// object's own components come before its children. Start isn't called here but queued for
// RunStarts.
void World::ActivateTree(GameObject& obj) {
    std::shared_ptr<GameObject> keep = obj.shared_from_this();
    // The components of this moment; one removed meanwhile is passed over, and one added
    // meanwhile was created and activated by AddComponent.
    auto components = obj.components_;
    for (auto& c : components) {
        // Any hook may destroy or switch off this object. The rest of the tree must then stay
        // asleep, so the flags are read again before each component and each child.
        if (obj.destroyed_ || !obj.activeInHierarchy()) return;
        if (c->removed_) continue;
        if (!c->awoken_) {
            // Set before the call, so that a nested activation from inside Awake doesn't run Awake
            // twice.
            c->awoken_ = true;
            GuardHook(*c, "Awake", [&] { c->Awake(); });
            if (obj.destroyed_ || !obj.activeInHierarchy()) return;
        }
        if (c->enabled_ && !c->live_ && !c->removed_) {
            // Must be set before SyncStepping, which reads it, and before OnEnable, which could
            // lead back here.
            c->live_ = true;
            SyncStepping(*c);
            GuardHook(*c, "OnEnable", [&] { c->OnEnable(); });
            LiveComponentJoined(*c);
        }
    }
    auto children = obj.children_;
    for (auto& ch : children) {
        if (obj.destroyed_ || !obj.activeInHierarchy()) return;
        // A child that a hook moved elsewhere has another parent by now, and SetParent has already
        // dealt with its activation.
        if (ch->activeSelf_ && !ch->destroyed_ && ch->parent_ == &obj) ActivateTree(*ch);
    }
}

void World::DeactivateTree(GameObject& obj) {
    std::shared_ptr<GameObject> keep = obj.shared_from_this();
    auto components = obj.components_;
    for (auto& c : components) {
        if (c->removed_) continue;
        // Done before the live check because a disabled component on an active object can still
        // own running sequences.
        StopSequences(*c);
        if (!c->live_) continue;
        c->live_ = false;
        SyncStepping(*c);
        GuardHook(*c, "OnDisable", [&] { c->OnDisable(); });
    }
    // The press is forgotten with the object, so switching it off and on between press and release
    // yields no tap.
    if (pressed_.get() == &obj) pressed_ = ObjRef();
    auto children = obj.children_;
    for (auto& ch : children)
        if (ch->parent_ == &obj) DeactivateTree(*ch);
}

void World::TearDownComponents(GameObject& obj) {
    // Until every component is gone: a callback may add one to the dying object, and that one
    // is torn down too, with its deactivation work when it was made live.
    for (bool more = true; more;) {
        more = false;
        auto components = obj.components_;
        for (auto& c : components) {
            if (c->removed_ || c->leaving_) continue;
            more = true;
            // Marks the component as taken before its hooks run, so a nested teardown passes it
            // over. The outer loop repeats until a pass finds no unmarked component.
            c->leaving_ = true;
            StopSequences(*c);
            if (c->live_) {
                c->live_ = false;
                SyncStepping(*c);
                GuardHook(*c, "OnDisable", [&] { c->OnDisable(); });
            }
            if (c->removed_) continue;
            // A component that never woke gets no OnDestroy, so that hook can rely on Awake having
            // been called.
            if (c->awoken_) GuardHook(*c, "OnDestroy", [&] { c->OnDestroy(); });
            c->removed_ = true;
            SyncStepping(*c);
        }
    }
}

void World::DestroyTree(GameObject& obj) {
    TearDownComponents(obj);
    auto children = obj.children_;
    for (auto& ch : children)
        DestroyTree(*ch);
    // Set last, after the components and children are done, so their hooks still see this object
    // as not destroyed.
    obj.destroyed_ = true;
}

void World::SweepDestroyed(GameObject& obj) {
    // A later callback of the same destruction may have added a component to an object torn
    // down before it. Nothing can come alive on a destroyed object, so one pass ends it all.
    TearDownComponents(obj);
    auto children = obj.children_;
    for (auto& ch : children)
        SweepDestroyed(*ch);
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_shared<GameObject>(*this, std::move(name));
    if (parent) {
        obj->parent_ = parent;
        parent->children_.push_back(obj);
    } else {
        // A root has a null parent and is owned by roots_; any other object is owned by its
        // parent's child list. An object is in exactly one of these.
        roots_.push_back(obj);
    }
    MarkDirty();
    return *obj;
}

void World::SetParent(GameObject& obj, GameObject* parent) {
    // Erasing from the old list drops that list's ownership, so this reference carries the object
    // over to the new one.
    std::shared_ptr<GameObject> keep = obj.shared_from_this();
    bool was = obj.activeInHierarchy();
    auto& from = obj.parent_ ? obj.parent_->children_ : roots_;
    from.erase(std::remove(from.begin(), from.end(), keep), from.end());
    obj.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(keep);
    // The moved subtree's steppers now come at another place in hierarchy order.
    updating_.sorted = fixedUpdating_.sorted = false;
    // Hooks run only if the move changes the effective state. Moving between two active parents
    // calls neither OnEnable nor OnDisable.
    bool now = obj.activeInHierarchy();
    if (!was && now)
        ActivateTree(obj);
    else if (was && !now)
        DeactivateTree(obj);
}

// Teardown happens during the call; only freeing the memory waits. The object is unlinked after
// its hooks have run, so they can still reach its parent. Destroying it a second time does
// nothing.
void World::Destroy(GameObject& obj) {
    if (obj.destroyed_) return;
    std::shared_ptr<GameObject> keep = obj.shared_from_this();
    if (obj.activeInHierarchy()) DeactivateTree(obj);
    DestroyTree(obj);
    SweepDestroyed(obj);
    auto& list = obj.parent_ ? obj.parent_->children_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    graveyard_.push_back(std::move(keep));
    MarkDirty();
}

namespace {
// Depth first, parent before children, and the first match wins. An inactive object hides its
// whole subtree from the search.
GameObject* FindActiveIn(const std::vector<std::shared_ptr<GameObject>>& list, std::string_view n) {
    for (auto& o : list) {
        if (o->destroyed() || !o->activeSelf()) continue;
        if (o->name() == n) return o.get();
        if (GameObject* f = FindActiveIn(o->children(), n)) return f;
    }
    return nullptr;
}
}  // namespace

GameObject* World::Find(std::string_view n) const {
    if (n.find('/') != std::string_view::npos) {
        // A name with a slash is taken as a path from the root: "Hall/Door" is looked up as
        // "/Hall/Door". The temporary string lives until the call returns, and the result points
        // to an object, not into the text.
        GameObject* o = FindPath(n[0] == '/' ? n : std::string("/").append(n));
        return (o && o->activeInHierarchy()) ? o : nullptr;
    }
    GameObject* o = FindActiveIn(roots_, n);
    return (o && o->activeInHierarchy()) ? o : nullptr;
}

// For "/Hall/Door" the root name is "Hall" and "Door" is passed on to that root. If a root of that
// name lacks the rest, the next root with the same name is tried. Inactive objects are found too;
// Find filters them out.
GameObject* World::FindPath(std::string_view path) const {
    if (path.empty() || path[0] != '/') return nullptr;
    path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view root = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->destroyed_ || r->name_ != root || !r->attached_) continue;
        if (slash == std::string_view::npos) return r.get();
        if (GameObject* o = r->FindPath(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

// Walks the real lists, not copies, so fn must not create, destroy or move objects. Parents come
// before their children.
void World::ForEachActive(const std::function<void(GameObject&)>& fn) const {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (!o.activeSelf_ || o.destroyed_) return;
        fn(o);
        for (auto& c : o.children_)
            walk(*c);
    };
    for (auto& r : roots_)
        if (r->attached_) walk(*r);
}

// --- messages ------------------------------------------------------------------------------

size_t World::Deliver(GameObject* target, MessageId id, const MsgArg& arg) {
    // Destroyed objects and removed components stay allocated until the end of the frame, so
    // plain pointers are safe here even when a handler changes the tree.
    if (!target || target->destroyed_) return 0;
    if (messageObserver) messageObserver(*target, id);
    size_t ran = 0;
    // The receivers of this moment: one removed by a handler is passed over, one added by a
    // handler waits for the next message. Most objects have a few components, kept on the
    // stack.
    const size_t count = target->components_.size();
    Component* few[8];
    std::vector<Component*> many;
    Component** receivers = few;
    // Eight components still fit on the stack; a ninth moves the list to the heap.
    if (count > std::size(few)) {
        many.resize(count);
        receivers = many.data();
    }
    for (size_t i = 0; i < count; ++i)
        receivers[i] = target->components_[i].get();
    for (size_t i = 0; i < count; ++i) {
        Component* c = receivers[i];
        if (target->destroyed_) break;
        if (c->removed_) continue;
        // A handler registered for this message goes before handleAny, which is asked only when
        // there is none.
        const HandlerInfo* h = c->type_->FindHandler(id);
        if (!h) {
            if (c->type_->handleAny) {
                bool took = false;
                GuardHook(*c, MessageName(id), [&] { took = c->type_->handleAny(*c, id, arg); });
                if (took) ++ran;
            }
            continue;
        }
        // Counted before the call, so a handler that throws still counts as a receiver and
        // SendMessage doesn't report the message as unreceived.
        ++ran;
        try {
            h->call(*c, arg);
        } catch (const std::exception& e) {
            ReportError(Describe(*c, h->name), e.what());
        } catch (...) {
            ReportError(Describe(*c, h->name), "unknown exception");
        }
    }
    return ran;
}

// True means that at least one component took the message. A destroyed target counts as having no
// receiver.
bool World::SendMessage(GameObject* target, MessageId id, const MsgArg& arg) {
    if (!target) {
        LogError("SendMessage " + MessageName(id) + ": the target object is missing");
        return false;
    }
    if (Deliver(target, id, arg) == 0) {
        LogError("SendMessage " + MessageName(id) + " has no receiver on " + target->Path());
        return false;
    }
    return true;
}

bool World::SendMessage(GameObject* target, std::string_view name, MsgArg arg) {
    return SendMessage(target, InternMessage(name), arg);
}

// --- sequences and tweens ------------------------------------------------------------------

void World::StartSequence(Component& owner, Sequence seq) {
    if (!seq.Valid()) return;
    auto st = std::make_shared<SeqState>();
    for (auto& sp : owner.owner_->components_)
        if (sp.get() == &owner) st->owner = sp;
    st->ownerRaw = &owner;
    st->handle = seq.Release();
    if (!owner.owner_->activeInHierarchy()) return;  // a sequence never runs on an inactive object
    // Listed before its first run, so a sequence that stops its own owner in its first stretch is
    // found by StopSequences. The body then runs at once, up to its first suspension.
    sequences_.push_back(st);
    ResumeSequence(*st);
}

void World::ResumeSequence(SeqState& s) {
    // One sequence can start another, so the outer one is restored afterwards. StopSequences
    // compares against this pointer.
    SeqState* outer = runningSeq_;
    runningSeq_ = &s;
    s.handle.resume();
    runningSeq_ = outer;
    auto& p = s.handle.promise();
    if (p.error) {
        // Taken out of the promise so it is reported once. A failed sequence ends; its owner
        // carries on.
        std::exception_ptr e = std::exchange(p.error, nullptr);
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            ReportError(Describe(*s.ownerRaw, "sequence"), ex.what());
        } catch (...) {
            ReportError(Describe(*s.ownerRaw, "sequence"), "unknown exception");
        }
        s.killed = true;
    }
    if (s.handle.done()) s.killed = true;
}

void World::StopSequences(Component& owner) {
    for (auto& s : sequences_)
        if (s->ownerRaw == &owner && !s->killed) {
            s->killed = true;
            // A sequence that stops itself is destroyed once it has suspended.
            if (runningSeq_ != s.get() && s->handle) {
                s->handle.destroy();
                // Cleared so that the destructor of SeqState doesn't destroy the same frame again.
                s->handle = {};
            }
        }
}

size_t World::RunningSequences(const Component& owner) const {
    size_t n = 0;
    for (auto& s : sequences_)
        if (s->ownerRaw == &owner && !s->killed) ++n;
    return n;
}

void World::RunSequences() {
    // The copy keeps each state alive during the walk and leaves out sequences started meanwhile,
    // which have already had their first run and wait for the next frame.
    auto snapshot = sequences_;
    for (auto& s : snapshot) {
        if (s->killed || !s->handle) continue;
        auto& p = s->handle.promise();
        // The margin absorbs rounding in the summed time: ten steps of 0.1 add up to slightly less
        // than 1.0, yet a wait until 1.0 must end there. A condition, if set, takes the place of
        // the time.
        bool ready = p.until ? false : (time_ + 1e-9 >= p.resumeAt);
        if (p.until) {
            bool ok = false;
            GuardHook(*s->ownerRaw, "sequence condition", [&] { ok = p.until(); });
            ready = ok;
        }
        if (ready) ResumeSequence(*s);
    }
    std::erase_if(sequences_, [](auto& s) { return s->killed; });
}

void World::RotateTo(RotateTween tw) {
    GameObject* o = tw.target.get();
    if (!o) return;
    tw.from = AxisOf(o->transform.localEulerAngles, tw.axis);
    tw.delta = ShortestDelta(tw.from, tw.to);
    tw.elapsed = 0;
    // A new rotation of the same object on the same axis replaces the running one.
    std::erase_if(tweens_, [&](auto& t) { return t.target.get() == o && t.axis == tw.axis; });
    // The replaced tween was erased without finishing, so its completion message is never sent.
    tweens_.push_back(std::move(tw));
}

bool World::IsTweening(const GameObject& obj) const {
    for (auto& t : tweens_)
        if (t.target.get() == &obj) return true;
    return false;
}

void World::RunTweens() {
    if (tweens_.empty()) return;
    std::vector<RotateTween> done;
    for (auto& t : tweens_) {
        GameObject* o = t.target.get();
        if (!o) continue;
        t.elapsed += dt_;
        // With a duration of 0.5 and 0.25 elapsed, k is 0.5. A duration of zero or less finishes
        // on its first frame, with no division.
        float k =
            t.duration <= 0 ? 1.0f : static_cast<float>(std::min(1.0, t.elapsed / t.duration));
        // The last frame writes the target angle itself, so rounding in from plus delta leaves no
        // residue.
        AxisOf(o->transform.localEulerAngles, t.axis) =
            k >= 1.0f ? t.to : t.from + t.delta * Ease(t.easing, k);
        MarkDirty();
        if (k >= 1.0f) done.push_back(t);
    }
    std::erase_if(tweens_, [](auto& t) {
        return !t.target.get() || (t.duration <= 0 || t.elapsed >= t.duration);
    });
    // Sent after the loop and the erase, because a handler may call RotateTo and change tweens_.
    // By now IsTweening no longer counts the finished tween.
    for (auto& t : done)
        if (!t.completeMessage.empty())
            SendMessage(t.completeTarget.get(), t.completeMessage, t.completeArg);
}

// --- frame ---------------------------------------------------------------------------------

void World::SyncStepping(Component& c) {
    // Brings both step lists in line with the component's flags. Calling it with nothing changed
    // does nothing, so it belongs after every change of live_ or removed_.
    bool want = c.live_ && !c.removed_ && c.owner_ && !c.owner_->destroyed_;
    for (Stepping* s : {&updating_, &fixedUpdating_}) {
        if (!(c.type_->*(s->steps))) continue;
        size_t& slot = c.stepSlot_[s->kind];
        bool listed = slot != Component::kUnlisted;
        if (want && !listed) {
            slot = s->list.size();
            s->list.push_back(&c);
            s->sorted = false;
        } else if (!want && listed) {
            // Leaves a hole rather than erasing, so the slots stored in the other components stay
            // right. CollectLive closes the holes before the next walk.
            s->list[slot] = nullptr;
            slot = Component::kUnlisted;
            ++s->holes;
        }
    }
}

// Needs a list without holes, since it follows every entry to its owner; CollectLive sees to that
// first.
void World::SortStepping(Stepping& s) {
    // Hierarchy order is the order of these keys: the sibling index of every object from the
    // root down, then the component's index, counted below zero so that an object's own
    // components come before its children's.
    std::unordered_map<const GameObject*, int64_t> index;
    std::vector<const GameObject*> parents;
    // Gathers every ancestor of a stepping object once, along with the parents whose child lists
    // must be numbered. A null parent stands for the root list.
    for (auto& c : s.list)
        for (const GameObject* o = c->owner_; o; o = o->parent_)
            if (index.emplace(o, -1).second) parents.push_back(o->parent_);
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    // One pass over each parent's children, however many of them step.
    for (const GameObject* p : parents) {
        const auto& children = p ? p->children_ : roots_;
        for (size_t i = 0; i < children.size(); ++i)
            if (auto it = index.find(children[i].get()); it != index.end())
                it->second = static_cast<int64_t>(i);
    }
    std::vector<std::pair<std::vector<int64_t>, size_t>> keys(s.list.size());
    for (size_t i = 0; i < s.list.size(); ++i) {
        const Component* c = s.list[i];
        auto& key = keys[i].first;
        for (const GameObject* o = c->owner_; o; o = o->parent_)
            key.push_back(index[o]);
        std::reverse(key.begin(), key.end());
        const auto& comps = c->owner_->components_;
        int64_t at = 0;
        while (static_cast<size_t>(at) < comps.size() && comps[static_cast<size_t>(at)].get() != c)
            ++at;
        // Component 1 on child 0 of root 2 gets the key 2, 0, 1 - 2^40. Component 0 on root 2
        // itself gets 2, -2^40, which sorts first because its second number is below any child
        // index.
        key.push_back(at - (int64_t{1} << 40));
        keys[i].second = i;
    }
    std::sort(keys.begin(), keys.end());
    std::vector<Component*> list;
    list.reserve(keys.size());
    for (auto& [key, i] : keys) {
        s.list[i]->stepSlot_[s.kind] = list.size();
        list.push_back(s.list[i]);
    }
    s.list = std::move(list);
    s.sorted = true;
}

void World::CollectLive(Stepping& s) {
    if (s.holes > 0) {
        size_t n = 0;
        // Moves entries down in place and updates each slot. The order is kept, so closing holes
        // doesn't call for a new sort.
        for (Component* c : s.list)
            if (c) {
                c->stepSlot_[s.kind] = n;
                s.list[n++] = c;
            }
        s.list.resize(n);
        s.holes = 0;
    }
    if (!s.sorted) SortStepping(s);
    // Every listed component is live, not removed, on an object that is not destroyed.
    s.walk.assign(s.list.begin(), s.list.end());
}

// Hooks can add to s.list or punch holes in it through SyncStepping, so the walk goes over the
// separate copy made by CollectLive.
template <class F>
void World::RunSteps(Stepping& s, std::string_view hook, F&& step) {
    CollectLive(s);
    // A component that leaves during the walk (removed, disabled, its object deactivated or
    // destroyed) is no longer live when its turn comes; it stays allocated to the frame's end.
    // One that joins during the walk takes its first step in the next frame.
    for (Component* c : s.walk)
        if (c->live_) GuardHook(*c, hook, [&] { step(*c); });
}

void World::RunStarts() {
    // Repeats until nothing is queued, so components brought to life by a Start are themselves
    // started in the same call.
    while (!startQueue_.empty()) {
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto& w : queue) {
            auto c = w.lock();
            if (!c) continue;
            // Cleared even if the component is skipped below: one that is disabled now can be
            // queued again when it is next enabled.
            c->startQueued_ = false;
            if (c->started_ || c->removed_ || !c->live_) continue;
            c->started_ = true;
            GuardHook(*c, "Start", [&] { c->Start(); });
        }
    }
}

void World::Step(double dt) {
    World* outer = g_current;
    g_current = this;
    ++frame_;
    dt_ = dt;
    time_ += dt;
    // Input that arrived since the last step is visible for exactly this frame, and the pending
    // slot is free for what comes next.
    backKeyThisFrame_ = std::exchange(backKeyPending_, false);
    swipeThisFrame_ = std::exchange(swipePending_, std::nullopt);

    physicsAcc_ += dt;
    // Runs as many fixed steps as the saved-up time covers. If the step were 0.02, a frame of 0.05
    // would run two and carry 0.01 over; a short frame may run none.
    while (physicsAcc_ + 1e-9 >= kPhysicsStep) {
        physicsAcc_ -= kPhysicsStep;
        RunSteps(fixedUpdating_, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
        for (auto& h : physicsHooks_)
            Guard("physics step", [&] { h(kPhysicsStep); });
    }

    // Comes before Update so that a component has had Start by its first Update. Fixed steps come
    // earlier still and can reach a component whose Start is pending.
    RunStarts();
    RunSteps(updating_, "Update", [](Component& c) { c.Update(); });
    RunTweens();
    RunSequences();
    if (services_.mixer) services_.mixer->Advance(dt);
    if (services_.web) Guard("web requests", [&] { services_.web->Poll(); });

    if (services_.ads) services_.ads->Pump(*this);
    for (auto& h : endHooks_)
        Guard("end of frame", [&] { h(); });
    // Loading waits until the walks are over because it destroys most of the tree. The name is
    // cleared first, so a load requested by a hook of the new scene is kept for the next step.
    if (!pendingScene_.empty()) {
        std::string name = std::exchange(pendingScene_, {});
        PerformLoad(name);
    }
    if (services_.prefs) services_.prefs->EndFrame();
    // Frees what was destroyed in this frame. It must stay behind everything that may still hold
    // plain pointers to those objects.
    graveyard_.clear();
    removedComponents_.clear();
    g_current = outer;
}

// Returns the seconds until a step is needed: 0 means at once, kIdle that nothing is waiting. With
// the time at 4.5 and a sequence due at 5.0, the answer is at most 0.5.
double World::NextStepDue() const {
    if (!pendingScene_.empty() || !startQueue_.empty() || !tweens_.empty() || backKeyPending_ ||
        swipePending_)
        return 0;
    if (services_.ads && services_.ads->PendingEvents() > 0) return 0;
    if (services_.web && services_.web->Running() > 0) return 0;
    double due = kIdle;
    for (auto& s : sequences_) {
        if (s->killed || !s->handle) continue;
        const auto& p = s->handle.promise();
        // A condition can turn true at any moment, so it has to be polled every frame.
        if (p.until) return 0;
        due = std::min(due, std::max(0.0, p.resumeAt - time_));
    }
    for (const Stepping* s : {&updating_, &fixedUpdating_})
        for (const Component* c : s->list) {
            if (!c || !c->live_ || c->removed_) continue;
            double d = 0;
            try {
                d = c->NextStepDue();
            } catch (const std::exception& e) {
                ReportError(Describe(*c, "NextStepDue"), e.what());
            } catch (...) {
                ReportError(Describe(*c, "NextStepDue"), "unknown exception");
            }
            // Written this way round so that NaN also counts as due now, as does a component whose
            // NextStepDue threw and left d at 0.
            if (!(d > 0)) return 0;
            due = std::min(due, d);
        }
    return due;
}

// --- scenes --------------------------------------------------------------------------------

void World::LoadScene(std::string name) {
    // Only notes the name; Step loads it at the end of the frame. Of several calls in one frame,
    // the last wins.
    pendingScene_ = std::move(name);
}

void World::PerformLoad(const std::string& name) {
    try {
        LoadSceneNow(name);
    } catch (const SceneError& e) {
        LogError(std::string("Scene load failed: ") + e.what());
        throw;
    }
}

void World::LoadSceneNow(const std::string& name) {
    World* outer = g_current;
    g_current = this;
    std::filesystem::path file = services_.contentDir / "scenes" / (name + ".json");
    std::vector<GameObject*> built;
    try {
        // The new scene is built in full before the old one is touched, so a bad name or a failed
        // build leaves the old scene in place.
        if (std::string problem = ContentNameProblem("scenes/" + name + ".json"); !problem.empty())
            throw SceneError("scene \"" + name + "\": " + problem);
        built = Instantiate(file, true);
    } catch (...) {
        g_current = outer;
        throw;
    }
    // Old scene out: everything not marked to survive goes, with its deactivation work.
    auto old = roots_;
    // Roots that aren't attached yet are passed over, so the objects just built don't go out with
    // the old scene.
    for (auto& r : old)
        if (!r->survives_ && r->attached_) Destroy(*r);
    sceneName_ = name;
    // All roots are attached before any is activated, because FindPath skips unattached ones and
    // an Awake may look up an object under a later root.
    for (GameObject* r : built)
        r->attached_ = true;
    for (GameObject* r : built)
        if (!r->destroyed_ && r->activeSelf_) ActivateTree(*r);
    RunStarts();
    MarkDirty();
    g_current = outer;
}

// --- input ---------------------------------------------------------------------------------

bool World::IsTappable(const GameObject& obj) const {
    if (!obj.activeInHierarchy()) return false;
    for (auto& c : obj.components_)
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->enabled() && !c->removed_)
            return true;
    return false;
}

void World::TapPress(GameObject& obj) {
    // Set before delivery, so a handler that deactivates the object also clears the press.
    pressed_ = &obj;
    Deliver(&obj, kTapPress, {});
    MarkDirty();
}

void World::TapRelease(GameObject& obj) {
    // A tap needs press and release on the same object, which must still be tappable. The press is
    // cleared before the handler runs.
    bool same = pressed_.get() == &obj;
    pressed_ = ObjRef();
    if (same && IsTappable(obj)) Deliver(&obj, kTapRelease, {});
    MarkDirty();
}

GameObject* World::PickAt(Vec2 p) const {
    auto hits = CollidersAt(*this, p);
    return hits.empty() ? nullptr : hits.front().object;
}

void World::PointerDown(std::optional<Vec2> p) {
    pressedAt_ = p;
    GameObject* o = p ? PickAt(*p) : nullptr;
    // Kept apart from pressed_, which is emptied if the object goes away before the release. A
    // swipe can still tell that it began on something.
    pressedSomething_ = o != nullptr;
    if (o)
        TapPress(*o);
    else
        pressed_ = ObjRef();
}

void World::PointerUp(std::optional<Vec2> p) {
    std::optional<Vec2> from = std::exchange(pressedAt_, std::nullopt);
    if (from && p) {
        float dx = p->x - from->x, dy = p->y - from->y;
        // The move must be long enough and more than twice as wide as it is high: 100 across and
        // 30 down passes, 100 across and 50 down doesn't. A swipe uses up the press, so no tap
        // release follows.
        if (std::abs(dx) >= kSwipeDistance && std::abs(dx) > 2 * std::abs(dy)) {
            swipePending_ = Swipe{dx < 0 ? -1 : 1, pressed_, pressedSomething_};
            pressed_ = ObjRef();
            MarkDirty();
            return;
        }
    }
    GameObject* o = pressed_.get();
    if (!o) return;
    auto* col = o->GetComponent<Collider>();
    // Tests the pressed object's own collider rather than picking again, so another object that
    // has moved over it doesn't spoil the tap. Released outside, the press is dropped without a
    // message.
    if (col && p && col->Contains(*p))
        TapRelease(*o);
    else
        pressed_ = ObjRef();
}

}  // namespace eng
