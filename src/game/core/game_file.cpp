/*
 * Turns a content folder's game.json into a GameFile, keeps it for later asks and fills in the
 * share texts. LoadGameFile reads the text under a size cap, ParseGameFile walks it with nested
 * Obj readers, and GameFileFor puts the finished result in a process-wide cache behind a mutex. An
 * Obj notes the fields it was asked for, so its Done has to come after its last read; the same
 * notes feed GameFileFieldsRead. A fault throws out of the walk, so a half-read GameFile never
 * reaches the caller. RankPiece makes the piece that FillShare puts where {rank} stands.
 */
#include "game/core/game_file.h"

#include <limits>
#include <map>
#include <mutex>

#include "engine/platform/content_file.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace game {

using Json = nlohmann::json;

namespace {

// GameFileSchema and GameFileReference carry this number as a literal of their own, so a new
// format has to be entered there too.
constexpr int kFormat = 1;
constexpr size_t kMaxBytes = eng::FileCaps::kScene;

// Grows over the whole process and is never cleared: after several files it holds the union of
// what their parses asked for. List items share one entry, since their patterns carry "*" in place
// of the index.
std::set<std::string>& FieldsRead() {
    static std::set<std::string> fields;
    return fields;
}

const Texts kIntroduce{" APP [{name}]  Enjoy play together!! {hashTag} {user} ",
                       "アプリ【{name}】で遊びませんか？ {hashTag} {user} "};
// {rank} touches the full stop because the rank piece brings its own space: rank 3 gives "room.
// No.3 " and no rank gives "room. ", without a doubled space.
const Texts kResult{" APP [{name}]  I escaped from the locked room.{rank} {hashTag} {user} ",
                    "アプリ【{name}】　謎の部屋から{rank}無事脱出しました！ {hashTag} {user} "};
const Texts kWebIntroduce{" APP [{name}]  Enjoy play together!! {hashTag}",
                          "アプリ【{name}】で遊びませんか？ {hashTag}"};
const Texts kWebResult{" APP [{name}]  I escaped from the locked room.{rank} {hashTag}",
                       "アプリ【{name}】　謎の部屋から{rank}無事脱出しました！ {hashTag}"};
const Texts kRank{" No.{n}", "{n}番目に"};
constexpr const char* kTwitter = "https://twitter.com/intent/tweet";
constexpr const char* kFacebook = "https://www.facebook.com/sharer/sharer.php";
constexpr const char* kLine = "https://line.me/R/msg/text/";

// One object of the file: each field is asked for by name, and a field no one asked for is an
// error once the object is read (a misspelt field would otherwise pass as its default).
class Obj {
  public:
    Obj(const Json& j, const std::string& shown, std::string at, std::string pattern)
        : j_(j), shown_(shown), at_(std::move(at)), pattern_(std::move(pattern)) {
        if (!j_.is_object()) Fail(at_, "expected an object, found " + eng::JsonKind(j_));
    }

    [[noreturn]] void Fail(const std::string& at, const std::string& what) const {
        throw eng::SceneError(shown_ + ": " + (at.empty() ? "/" : at) + ": " + what);
    }
    std::string At(const std::string& key) const { return at_ + "/" + key; }
    std::string Pattern(const std::string& key) const { return pattern_ + "/" + key; }
    const std::string& shown() const { return shown_; }

    // Notes the field as asked for even when it is absent, so the list of known fields doesn't
    // depend on which optional ones a file uses. Absent gives nullptr; a JSON null is a present
    // value and fails the caller's type check.
    const Json* Get(const std::string& key) {
        asked_.insert(key);
        FieldsRead().insert(Pattern(key));
        auto it = j_.find(key);
        return it == j_.end() ? nullptr : &*it;
    }
    const Json& Need(const std::string& key) {
        const Json* v = Get(key);
        if (!v) Fail(at_.empty() ? "/" : at_, "the field \"" + key + "\" is missing");
        return *v;
    }

    // The fallback decides whether the field is required: with nullopt an absent field throws in
    // Need, so `*fallback` is reached only when there is one. The other typed getters follow the
    // same rule.
    std::string Text(const std::string& key, const std::optional<std::string>& fallback) {
        const Json* v = fallback ? Get(key) : &Need(key);
        if (!v) return *fallback;
        return AsText(*v, At(key));
    }
    std::string AsText(const Json& v, const std::string& at) const {
        if (!v.is_string()) Fail(at, "expected a text, found " + eng::JsonKind(v));
        return v.get<std::string>();
    }
    std::string Name(const std::string& key) {
        std::string s = Text(key, std::nullopt);
        if (s.empty()) Fail(At(key), "expected a non-empty text");
        return s;
    }

    Texts TextsOf(const std::string& key, const std::optional<Texts>& fallback) {
        const Json* v = fallback ? Get(key) : &Need(key);
        if (!v) return *fallback;
        return AsTexts(*v, At(key));
    }
    Texts AsTexts(const Json& v, const std::string& at) const {
        if (v.is_string()) return {v.get<std::string>(), v.get<std::string>()};
        if (!v.is_object())
            Fail(at, "expected a text or {\"en\": …, \"ja\": …}, found " + eng::JsonKind(v));
        // Unknown languages are looked for before missing ones, so {"en": …, "jp": …} is reported
        // at the misspelt "jp" rather than as a missing "ja".
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != "en" && it.key() != "ja")
                Fail(at + "/" + it.key(), "unknown language \"" + it.key() + "\" (en, ja)");
        Texts t;
        for (auto [lang, out] : {std::pair{"en", &t.en}, std::pair{"ja", &t.ja}}) {
            auto it = v.find(lang);
            if (it == v.end()) Fail(at, std::string("the text in \"") + lang + "\" is missing");
            *out = AsText(*it, at + "/" + lang);
        }
        return t;
    }

    int32_t Int(const std::string& key, const std::optional<int32_t>& fallback) {
        const Json* v = fallback ? Get(key) : &Need(key);
        if (!v) return *fallback;
        if (!v->is_number_integer())
            Fail(At(key), "expected an integer, found " + eng::JsonKind(*v));
        // The parser stores non-negative integers as unsigned, so those are compared as uint64_t
        // first. Read as signed, 18446744073709551615 would turn into -1 and pass; here it is out
        // of range, as 3000000000 is.
        if (v->is_number_unsigned() ? v->get<uint64_t>() > std::numeric_limits<int32_t>::max()
                                    : v->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                          v->get<int64_t>() > std::numeric_limits<int32_t>::max())
            Fail(At(key), "the number is out of range");
        return static_cast<int32_t>(v->get<int64_t>());
    }

    // A child object; an absent one reads as empty, so its fields take their defaults.
    Obj Child(const std::string& key, bool required = false) {
        // Static because the returned Obj keeps a reference to it after this call ends.
        static const Json empty = Json::object();
        const Json* v = required ? &Need(key) : Get(key);
        return Obj(v ? *v : empty, shown_, At(key), Pattern(key));
    }

    const Json* List(const std::string& key, bool required) {
        const Json* v = required ? &Need(key) : Get(key);
        if (v && !v->is_array()) Fail(At(key), "expected a list, found " + eng::JsonKind(*v));
        return v;
    }

    // Call it after the last read of the object, since a field read later would count as unknown
    // here. "comment" passes without being asked for and so doesn't appear in FieldsRead.
    void Done() const {
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!asked_.count(it.key()) && it.key() != "comment")
                Fail(At(it.key()), "unknown field \"" + it.key() + "\"");
    }

  private:
    const Json& j_;
    const std::string& shown_;
    std::string at_, pattern_;
    std::set<std::string> asked_;
};

// A share text may name only the values of its share.
void CheckPlaceholders(const Obj& o, const std::string& at, const std::string& text,
                       const std::vector<std::string>& known) {
    for (size_t i = text.find('{'); i != std::string::npos; i = text.find('{', i + 1)) {
        size_t end = text.find('}', i);
        // With no closing brace the word is the rest of the text, which matches no known value and
        // so fails as well. A lone "}" is let through, because the search goes by "{".
        std::string word = end == std::string::npos ? text.substr(i) : text.substr(i, end - i + 1);
        bool ok = false;
        for (const auto& k : known)
            ok = ok || word == "{" + k + "}";
        if (!ok) {
            std::string list;
            for (const auto& k : known)
                list += (list.empty() ? "" : ", ") + ("{" + k + "}");
            o.Fail(at, "\"" + word + "\" is not a value a share text can name (" + list + ")");
        }
    }
}

void CheckTexts(const Obj& o, const std::string& at, const Texts& t,
                const std::vector<std::string>& known) {
    CheckPlaceholders(o, at + "/en", t.en, known);
    CheckPlaceholders(o, at + "/ja", t.ja, known);
}

// Web fields fall back to the sheet's values, except `introduce` and `result`, which have web
// defaults without {user}; a file's own sheet wording therefore doesn't carry over to the web
// pages. Done is left to the caller, which still has fields to read from `o`.
ShareTexts ReadShare(Obj& o, const ShareTexts& base, bool web) {
    static const std::vector<std::string> kShareWords = {"name", "hashTag", "user", "rank"};
    ShareTexts s;
    s.name = o.TextsOf("name", base.name);
    s.user = o.TextsOf("user", base.user);
    s.hashTag = o.TextsOf("hashTag", base.hashTag);
    s.link = web ? o.TextsOf("link", base.link) : o.TextsOf("link", std::nullopt);
    s.introduce = o.TextsOf("introduce", web ? kWebIntroduce : kIntroduce);
    s.result = o.TextsOf("result", web ? kWebResult : kResult);
    s.rank = o.TextsOf("rank", base.rank);
    CheckTexts(o, o.At("introduce"), s.introduce, kShareWords);
    CheckTexts(o, o.At("result"), s.result, kShareWords);
    CheckTexts(o, o.At("rank"), s.rank, {"n"});
    return s;
}

AdUnits ReadUnits(Obj o) {
    AdUnits u;
    u.banner = o.Text("banner", "");
    u.interstitial = o.Text("interstitial", "");
    u.reward1 = o.Text("reward1", "");
    u.reward2 = o.Text("reward2", "");
    u.rectangle = o.Text("rectangle", "");
    o.Done();
    return u;
}

void ReadProgress(Obj& root, GameFile& g) {
    const Json& list = *root.List("progress", true);
    std::map<std::string, std::string> where;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = "/progress/" + std::to_string(i);
        Obj e(list[i], root.shown(), at, "/progress/*");
        std::string key = e.Name("key");
        int32_t value = e.Int("value", 0);
        std::optional<int32_t> count;
        if (e.Get("count")) {
            count = e.Int("count", std::nullopt);
            if (*count < 1) e.Fail(e.At("count"), "a family needs a count of 1 or more");
        }
        e.Done();
        // `where` holds the spelled-out keys, so a family also clashes with a single key: "A" with
        // count 2 adds A0 and A1, and a later entry "A1" is refused, naming the place of the
        // first.
        auto add = [&](const std::string& k) {
            auto [it, fresh] = where.emplace(k, at);
            if (!fresh)
                e.Fail(e.At("key"),
                       "the key \"" + k + "\" is already in the catalogue (" + it->second + ")");
            g.progress.push_back({k, value});
        };
        // A family adds only its numbered keys, not the bare stem: "Dials_Num" with count 3 gives
        // Dials_Num0, Dials_Num1 and Dials_Num2.
        if (!count)
            add(key);
        else
            for (int32_t n = 0; n < *count; ++n)
                add(key + std::to_string(n));
    }
}

HintCondition ReadCondition(Obj o) {
    HintCondition c;
    c.key = o.Name("key");
    c.value = o.Int("value", std::nullopt);
    o.Done();
    return c;
}

std::vector<std::string> ReadPages(Obj& pages, const char* lang) {
    std::vector<std::string> out;
    const Json* list = pages.List(lang, false);
    if (!list) return out;
    for (size_t i = 0; i < list->size(); ++i)
        out.push_back(pages.AsText((*list)[i], pages.At(lang) + "/" + std::to_string(i)));
    return out;
}

void ReadHints(Obj& root, GameFile& g) {
    const Json* list = root.List("hints", false);
    if (!list) return;
    std::map<std::string, std::string> where;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string at = "/hints/" + std::to_string(i);
        Obj e((*list)[i], root.shown(), at, "/hints/*");
        HintEntry h;
        h.id = e.Name("id");
        h.when.key = e.Name("key");
        h.when.value = e.Int("value", std::nullopt);
        // Asked for first because Child would turn an absent condition into an empty object, and
        // ReadCondition would then fail on its missing key.
        if (e.Get("passedWhen")) h.passedWhen = ReadCondition(e.Child("passedWhen"));
        Obj pages = e.Child("pages", true);
        h.pagesEn = ReadPages(pages, "en");
        h.pagesJa = ReadPages(pages, "ja");
        pages.Done();
        e.Done();
        auto [it, fresh] = where.emplace(h.id, at);
        if (!fresh)
            e.Fail(e.At("id"),
                   "the hint \"" + h.id + "\" is already in the table (" + it->second + ")");
        g.hints.push_back(std::move(h));
    }
}

}  // namespace

const HintEntry* GameFile::FindHint(const std::string& id) const {
    for (const auto& h : hints)
        if (h.id == id) return &h;
    return nullptr;
}

GameFile ParseGameFile(const Json& doc, const std::string& shownAs) {
    GameFile g;
    Obj root(doc, shownAs, "", "");
    // An editor's pointer to the schema.
    if (const Json* schema = root.Get("$schema"); schema) root.AsText(*schema, "/$schema");
    // Checked ahead of the game's own fields, so a file of another format is refused for its
    // format and not for some field that format may have changed.
    int32_t format = root.Int("format", std::nullopt);
    if (format != kFormat)
        root.Fail("/format", "format " + std::to_string(format) +
                                 " is not one this game reads (it reads format " +
                                 std::to_string(kFormat) + ")");
    g.name = root.TextsOf("name", std::nullopt);
    g.appId = root.Text("appId", "");
    g.packageId = root.Text("packageId", "");
    g.server = root.Text("server", std::nullopt);
    {
        Obj l = root.Child("links", true);
        g.links.home = l.TextsOf("home", std::nullopt);
        g.links.apps = l.TextsOf("apps", std::nullopt);
        // Fallbacks use values already read, so `apps` must come before `appsAmazon`, `review`
        // before `reviewWeb`, and the game's name before the share texts.
        g.links.appsAmazon = l.TextsOf("appsAmazon", g.links.apps);
        g.links.review = l.Text("review", "");
        g.links.reviewWeb = l.Text("reviewWeb", g.links.review);
        g.links.partner = l.Text("partner", "");
        l.Done();
    }
    {
        Obj s = root.Child("share", true);
        ShareTexts base;
        base.name = g.name;
        base.rank = kRank;
        g.share = ReadShare(s, base, false);
        Obj w = s.Child("web");
        g.web = ReadShare(w, g.share, true);
        g.twitterUrl = w.Text("twitter", kTwitter);
        g.facebookUrl = w.Text("facebook", kFacebook);
        g.lineUrl = w.Text("line", kLine);
        w.Done();
        s.Done();
    }
    {
        Obj a = root.Child("ads");
        g.android = ReadUnits(a.Child("android"));
        g.ios = ReadUnits(a.Child("ios"));
        g.videoInterstitialNetwork = a.Text("videoInterstitialNetwork", "");
        a.Done();
    }
    ReadProgress(root, g);
    ReadHints(root, g);
    root.Done();
    return g;
}

GameFile LoadGameFile(const std::filesystem::path& contentDir) {
    const std::string shown = GameFile::kFileName;
    std::string text, error;
    if (!eng::ReadFileCapped(contentDir / shown, kMaxBytes, text, error))
        throw eng::SceneError(shown + ": " + error + " (the content folder " + contentDir.string() +
                              " needs its game file)");
    return ParseGameFile(eng::ParseContentJson(text, shown), shown);
}

namespace {
std::mutex& CacheLock() {
    static std::mutex m;
    return m;
}
// Keyed by the path as given, without resolving it: "content" and "./content" are two entries,
// each with its own read.
std::map<std::filesystem::path, std::shared_ptr<const GameFile>>& Cache() {
    static std::map<std::filesystem::path, std::shared_ptr<const GameFile>> cache;
    return cache;
}
}  // namespace

std::shared_ptr<const GameFile> GameFileFor(const std::filesystem::path& contentDir) {
    // Held through the load, so two threads asking at once read the file once. If the load throws,
    // the lock is released and no entry was made, so the next ask reads the disk again.
    std::lock_guard<std::mutex> hold(CacheLock());
    auto it = Cache().find(contentDir);
    if (it != Cache().end()) return it->second;
    auto file = std::make_shared<const GameFile>(LoadGameFile(contentDir));
    Cache()[contentDir] = file;
    return file;
}

const GameFile& CurrentGameFile() {
    eng::World& w = eng::World::Require();
    // The cache keeps each folder's file for the whole process, so the reference stays good.
    return *GameFileFor(w.contentDir());
}

const GameFile* FindCurrentGameFile() {
    eng::World* w = eng::World::Current();
    if (!w) return nullptr;
    // Only a SceneError becomes nullptr; other exceptions pass through to the caller.
    try {
        return GameFileFor(w->contentDir()).get();
    } catch (const eng::SceneError&) {
        return nullptr;
    }
}

// Drops just the cache's share: holders of the shared_ptr keep the old contents. A bare reference
// or pointer taken earlier has no such share, so take it anew after this call.
void ForgetGameFile(const std::filesystem::path& contentDir) {
    std::lock_guard<std::mutex> hold(CacheLock());
    Cache().erase(contentDir);
}

std::string RankPiece(const ShareTexts& s, bool japanese, int32_t no) {
    if (no == -1) return "";
    std::string out, text = s.rank.In(japanese);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "{n}") == 0) {
            out += std::to_string(no);
            // Two here and one from the loop step over the three characters of "{n}". With rank
            // 12, " No.{n}" becomes " No.12"; repeated marks are filled in too.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Goes through the text once from left to right and never rescans what it put in, so a game name
// that itself contains "{user}" stays as written. `rank` goes in unchanged, with its {n} already
// replaced.
std::string FillShare(const ShareTexts& s, const std::string& text, bool japanese,
                      const std::string& rank) {
    const std::pair<const char*, std::string> words[] = {{"{name}", s.name.In(japanese)},
                                                         {"{hashTag}", s.hashTag.In(japanese)},
                                                         {"{user}", s.user.In(japanese)},
                                                         {"{rank}", rank}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool done = false;
        for (const auto& [word, value] : words) {
            size_t n = std::char_traits<char>::length(word);
            if (text.compare(i, n, word) == 0) {
                out += value;
                i += n;
                done = true;
                break;
            }
        }
        if (!done) out += text[i++];
    }
    return out;
}

// Holds what parsing has asked for so far, so parse a file first; the fields of hints and progress
// entries appear only after a file with such items. The reference is to the live set, which later
// parses extend.
const std::set<std::string>& GameFileFieldsRead() {
    return FieldsRead();
}

}  // namespace game
