/*
 * Describes the game file twice, as a JSON Schema for tools and as a markdown page for people.
 * Both are written by hand and built anew at each call, without reading a game file or sharing
 * state with the loader. A field, default or limit changed in ParseGameFile therefore has to be
 * changed in GameFileSchema and in GameFileReference as well. The small helpers build the schema's
 * repeated shapes, and GameFileSchema puts them together under one root whose $defs hold the
 * shapes that are referred to by name.
 */
#include "game/core/game_file.h"

namespace game {

using Json = nlohmann::json;

namespace {

// Points into the root's $defs: Ref("texts") gives {"$ref": "#/$defs/texts"}. The name must be one
// that GameFileSchema puts there, or a validator can't resolve it.
Json Ref(const char* def) {
    return {{"$ref", std::string("#/$defs/") + def}};
}

// An object of the file: the fields given, "comment" besides, and nothing else.
Json Object(Json properties, std::vector<std::string> required = {}, const char* about = nullptr) {
    // Added here so that each object takes a note, as Obj::Done does in the loader. Without it,
    // additionalProperties false would refuse the note, since that keyword refuses what
    // `properties` doesn't name.
    properties["comment"] = {{"type", "string"}, {"description", "a note the game skips"}};
    Json o = {
        {"type", "object"}, {"properties", std::move(properties)}, {"additionalProperties", false}};
    // Left out when empty, so an object without required fields simply has no such keyword.
    if (!required.empty()) o["required"] = required;
    if (about) o["description"] = about;
    return o;
}

// The bounds are those of int32_t, the range the loader's Int accepts, so an editor can flag
// 3000000000 before the game refuses it.
Json Int(const char* about) {
    return {{"type", "integer"},
            {"minimum", -2147483648LL},
            {"maximum", 2147483647LL},
            {"description", about}};
}

Json Str(const char* about) {
    return {{"type", "string"}, {"description", about}};
}

// Works on its own copy of `j`, so one shape can be described differently in several places. The
// description may stand beside a $ref because the draft named in the root honours keywords next to
// it.
Json Described(Json j, const char* about) {
    j["description"] = about;
    return j;
}

// Mirrors the two ways ReadShare is called. The sheet's object requires `link` and may hold `web`;
// the web object requires nothing, as its fields fall back to the sheet's or to built-in texts,
// and it adds the three page addresses.
Json Share(bool web) {
    Json p = {
        {"name", Described(Ref("texts"), "the game's name in the share texts")},
        {"user", Described(Ref("texts"), "the maker's account handle")},
        {"hashTag", Described(Ref("texts"), "the hashtag")},
        {"link", Described(Ref("texts"), "the page every share links to")},
        {"introduce", Described(Ref("texts"), "the title screen's share")},
        {"result", Described(Ref("texts"), "the ending's share")},
        {"rank", Described(Ref("texts"), "the escape rank's piece; {n} is the rank")},
    };
    if (web) {
        p["twitter"] = Str("the Twitter share page");
        p["facebook"] = Str("the Facebook share page");
        p["line"] = Str("the LINE share page");
        return Object(p, {}, "the web share pages' texts");
    }
    // A reference, not a nested call: GameFileSchema stores Share(true) under this name.
    p["web"] = Ref("webShare");
    return Object(p, {"link"}, "the share texts");
}

}  // namespace

Json GameFileSchema() {
    // One value copied into both `android` and `ios`, so the platforms can't drift apart. No unit
    // is required, because the loader reads an absent one as empty.
    Json units = Object({{"banner", Str("the banner unit")},
                         {"interstitial", Str("the full-screen unit")},
                         {"reward1", Str("the rewarded video unit")},
                         {"reward2", Str("a second rewarded unit")},
                         {"rectangle", Str("the rectangle unit")}},
                        {}, "ad unit identifiers; an empty one is no unit");
    // A value is never both a string and an object, so oneOf matches at most one form. The object
    // form needs both languages and takes no others, not even a "comment", which is why it isn't
    // built with Object.
    Json texts = {
        {"description", "one text for both languages, or one per language"},
        {"oneOf",
         Json::array({{{"type", "string"}},
                      {{"type", "object"},
                       {"properties", {{"en", {{"type", "string"}}}, {"ja", {{"type", "string"}}}}},
                       {"required", {"en", "ja"}},
                       {"additionalProperties", false}}})}};
    // Both fields are required once a condition is given; leaving out the whole condition is the
    // hint's choice, made by not listing `passedWhen` as required.
    Json condition =
        Object({{"key", Str("a progress key")}, {"value", Int("its value")}}, {"key", "value"});
    // Neither language is required here: the loader reads an absent one as an empty list of pages.
    // The `pages` object itself is required by the hint.
    Json pages = Object({{"en", {{"type", "array"}, {"items", {{"type", "string"}}}}},
                         {"ja", {{"type", "array"}, {"items", {{"type", "string"}}}}}},
                        {}, "the hint's pages in each language, one per tap");
    // The minimum of 1 matches the loader, which refuses a count of 0. Leaving `count` out means a
    // single key under its plain name, while a count of 1 makes a family of one, "key0".
    Json progress = Object({{"key", Str("the key, or with count the stem of a family")},
                            {"value", Int("the key's value in a new game (default 0)")},
                            {"count",
                             {{"type", "integer"},
                              {"minimum", 1},
                              {"maximum", 2147483647LL},
                              {"description", "a family: key0 to key(count-1)"}}}},
                           {"key"});
    // The current-hint test sits directly in the entry as `key` and `value`, while the skip test
    // is an object of its own. Unique ids can't be told from this shape, so a repeated id is found
    // only by the loader.
    Json hint = Object(
        {{"id", Str("the hint's name; its unlock is stored as <id>_isWatched")},
         {"key", Str("the progress key that makes the hint current")},
         {"value", Int("the value the key holds while the hint is current")},
         {"passedWhen", Described(Ref("condition"), "while this holds, the hint is skipped")},
         {"pages", pages}},
        {"id", "key", "value", "pages"});
    // `appsAmazon` falls back to `apps` and `reviewWeb` to `review`, so only `home` and `apps` are
    // required.
    Json links = Object({{"home", Described(Ref("texts"), "the maker's home page")},
                         {"apps", Described(Ref("texts"), "the maker's other apps")},
                         {"appsAmazon", Described(Ref("texts"), "the other apps on Amazon")},
                         {"review", Str("the review link on a phone")},
                         {"reviewWeb", Str("the review link without a store app")},
                         {"partner", Str("the partner's page")}},
                        {"home", "apps"}, "the pages the game opens");
    Json ads = Object(
        {{"android", units},
         {"ios", units},
         {"videoInterstitialNetwork", Str("the mediation network whose interstitials are videos")}},
        {}, "the ad units");
    // The required list names the fields ParseGameFile reads without a fallback, and the const 1
    // repeats its kFormat; keep both in step. Some rules stay with the loader alone: non-empty
    // names, keys given twice and the {words} allowed in share texts. A file can thus match the
    // schema and still be refused at start.
    Json root = Object(
        {{"$schema", Str("the schema the file is written to")},
         {"format", {{"const", 1}, {"description", "the format of the file"}}},
         {"name", Described(Ref("texts"), "the game's name: the window's and page's title")},
         {"appId", Str("the application's identifier")},
         {"packageId", Str("the store's package name")},
         {"server", Str("the maker's web server")},
         {"links", links},
         {"share", Share(false)},
         {"ads", ads},
         {"progress",
          {{"type", "array"}, {"items", progress}, {"description", "the progress catalogue"}}},
         {"hints", {{"type", "array"}, {"items", hint}, {"description", "the hint table"}}}},
        {"format", "name", "server", "links", "share", "progress"},
        "The game file (game.json) of a content folder.");
    // Names the draft this schema is itself written in, which settles how validators read it; it
    // is separate from the "$schema" property that a game file may carry.
    root["$schema"] = "https://json-schema.org/draft/2020-12/schema";
    root["$id"] = "https://mothlight.example.jp/schema/game.json";
    root["title"] = "mothlight game file";
    // The root's own "$schema" key names the meta-schema; the file may name it too.
    root["properties"]["$schema"] = Str("the schema the file is written to");
    // The names must match those given to Ref. References starting with "#" resolve from the root,
    // so `webShare` can itself refer to `texts` although both lie side by side in here.
    root["$defs"] = {{"texts", texts}, {"condition", condition}, {"webShare", Share(true)}};
    return root;
}

// Returns the page as one fixed text. The defaults and share texts in its tables are typed out,
// not taken from the loader's constants, so a changed default needs an edit here too. Its example
// works out as follows: four progress entries give six keys, since Dials_Num with count 3 becomes
// Dials_Num0 to Dials_Num2, and the English title share reads " APP [Room Escape The Lantern]
// Enjoy play together!! #RoomEscape @studio ".
std::string GameFileReference() {
    // A raw string, so quotes and backslashes in the page need no escapes; it ends at the closing
    // parenthesis followed by md and a quote, a sequence the page must not contain. The heading
    // starts right after the opening mark to avoid a blank first line.
    return R"md(# The game file

Each content folder holds one game file, `game.json`, beside its `scenes/` folder. It carries
what belongs to the game rather than to one scene: its name, its links and server, its share
texts, its ad units, the progress catalogue and the hint table. The game reads it once at
start; a missing or damaged file stops the start with an error that names the file and the
place in it (`game.json: /hints/3/key: expected a text, found an integer`), and nothing
of a damaged file is used.

The shipped room's file is written by `tools/make_room.py` with its scenes.

## Texts in two languages

Wherever this page says *texts*, the value is either one text for both languages or an object
with one text per language: `"#MOTHLIGHT"` or `{"en": "Room Escape", "ja": "脱出ゲーム"}`. In
the object form both `en` and `ja` are required.

## Fields

| Field | Type | Default | What it is |
|---|---|---|---|
| `format` | number | required | the format of the file: 1 |
| `name` | texts | required | the game's name: the window's and the browser page's title, and the name in the share texts unless `share.name` gives another |
| `appId` | text | `""` | the application's identifier |
| `packageId` | text | `""` | the store's package name of the app |
| `server` | text | required | the maker's web server (escape count, more-apps pictures); `--server` overrides it |
| `links` | object | required | the pages the game opens (below) |
| `share` | object | required | the share texts (below) |
| `ads` | object | no ad units | the ad units (below) |
| `progress` | list | required | the progress catalogue (below) |
| `hints` | list | `[]` | the hint table (below) |

### `links`

| Field | Type | Default | What it is |
|---|---|---|---|
| `home` | texts | required | the maker's home page |
| `apps` | texts | required | the maker's other apps in the store |
| `appsAmazon` | texts | `apps` | the other apps in the Amazon store (Amazon builds) |
| `review` | text | `""` | the review link on a phone (a store link) |
| `reviewWeb` | text | `review` | the review link where no store app opens store links |
| `partner` | text | `""` | the partner's page |

### `share`

The share sheet (title and ending screens) sends `introduce` or `result` with `link`; the web
share pages (Twitter, Facebook, LINE) use the texts of `share.web`. In a share text `{name}`,
`{hashTag}`, `{user}` and `{rank}` stand for the values of the same share, `{rank}` for the
`rank` text of the escape rank (empty without a rank), and in `rank` `{n}` stands for the
rank's number. Any other `{` is an error of the file. Every object of the file may carry a
`comment` text, which the game skips; any other field it does not know is an error.

| Field | Type | Default | What it is |
|---|---|---|---|
| `name` | texts | `name` | the game's name in the share texts |
| `user` | texts | `""` | the maker's account handle |
| `hashTag` | texts | `""` | the hashtag |
| `link` | texts | required | the page every share links to |
| `introduce` | texts | en `" APP [{name}]  Enjoy play together!! {hashTag} {user} "`, ja `"アプリ【{name}】で遊びませんか？ {hashTag} {user} "` | the title screen's share |
| `result` | texts | en `" APP [{name}]  I escaped from the locked room.{rank} {hashTag} {user} "`, ja `"アプリ【{name}】　謎の部屋から{rank}無事脱出しました！ {hashTag} {user} "` | the ending's share |
| `rank` | texts | en `" No.{n}"`, ja `"{n}番目に"` | the escape rank's piece |
| `web` | object | every field as the share's | the web share pages (below) |

`share.web` has `name`, `user`, `hashTag`, `link` and `rank` (each defaults to the share's own),
`introduce` and `result` (defaults: the share's defaults without the trailing `" {user} "`,
en `" APP [{name}]  Enjoy play together!! {hashTag}"` and
`" APP [{name}]  I escaped from the locked room.{rank} {hashTag}"`, ja
`"アプリ【{name}】で遊びませんか？ {hashTag}"` and `"アプリ【{name}】　謎の部屋から{rank}無事脱出しました！ {hashTag}"`),
and the share pages' addresses `twitter` (default `"https://twitter.com/intent/tweet"`),
`facebook` (default `"https://www.facebook.com/sharer/sharer.php"`) and `line` (default
`"https://line.me/R/msg/text/"`).

### `ads`

`android` and `ios` are objects with the unit identifiers `banner`, `interstitial`,
`reward1`, `reward2` and `rectangle` (texts, each `""` by default: no such unit).
`videoInterstitialNetwork` (text, default `""`) names the mediation network whose
interstitials are asked for as videos.

### `progress`

The progress keys a new game starts with, in order. Each entry is an object:

| Field | Type | Default | What it is |
|---|---|---|---|
| `key` | text | required | the key, or with `count` the stem of a family of keys |
| `value` | number | `0` | the key's value in a new game |
| `count` | number | none | a family: the keys `key`+`0` to `key`+(`count`−1), each with `value` |

A key given twice is an error of the file. The keys a room's objects use follow its names:
`isv<Item>` (1 while the item lies in the room), `iss<Item>` (1 once used), `<Lock>_isUnlocked`,
`<Panel>_isCleared` and `<Panel>_Num0`… one per dial. Keys a title scene still lists in its
`Settings.catalogueExtension` are added after these (a key already here is reported, and the
value here stands).

### `hints`

The hint button shows the first entry, in table order, whose `key` holds `value` and which is
not passed. Each entry is an object:

| Field | Type | Default | What it is |
|---|---|---|---|
| `id` | text | required | the hint's name, unique; its unlock is stored as `<id>_isWatched` |
| `key` | text | required | the progress key that makes the hint current |
| `value` | number | required | the value `key` holds while the hint is current |
| `passedWhen` | object | none | `{"key": …, "value": …}`: while this holds, the hint's step is needless and the hint is skipped |
| `pages` | object | required | `{"en": [text, …], "ja": [text, …]}`: the hint's pages in each language, shown one per tap |

The hint screen builds its pages from these texts; the scene gives only the look of one page
(the `HintManager`'s `pageTemplate` object). `mothlight lint` reports a hint whose keys are not
in the catalogue and a hint with no page in a language.

## Example

```json
{
  "format": 1,
  "name": {"en": "Room Escape The Lantern", "ja": "脱出ゲーム ランタン"},
  "server": "https://studio.example.jp",
  "links": {"home": "https://studio.example.jp/", "apps": "https://studio.example.jp/apps"},
  "share": {"user": "@studio", "hashTag": {"en": "#RoomEscape", "ja": "#脱出ゲーム"},
            "link": "https://studio.example.jp/lantern"},
  "progress": [
    {"key": "isvKeyBox", "value": 1},
    {"key": "Box_isUnlocked"},
    {"key": "Dials_Num", "count": 3},
    {"key": "Dials_isCleared"}
  ],
  "hints": [
    {"id": "hint1", "key": "Dials_isCleared", "value": 0,
     "pages": {"en": ["The dials want three numbers.", "Count the candles."],
               "ja": ["ダイヤルには3つの数字が必要です。", "ろうそくを数えましょう。"]}}
  ]
}
```
)md";
}

}  // namespace game
