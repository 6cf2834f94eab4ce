#!/usr/bin/env bash
# The reference and the schema are what the commands write from the code, every shipped scene
# and template is valid by the schema, and the schema refuses what the loader refuses.
set -u
bin="$1"
src="$2"
# Folders of scene and template files, inside the source tree, that must validate.
# The starter room that new-room copies, and the sample rooms, too.
scene_folders=(content/scenes content/templates content/game.json content/starter/scenes content/starter/game.json)
for sample in "$src"/samples/*/; do
    sample=${sample%/}
    [ -d "$sample/scenes" ] && scene_folders+=("${sample#"$src/"}/scenes" "${sample#"$src/"}/game.json")
done
status=0
fail() { echo "scene_schema: $*" >&2; status=1; }

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

"$bin" reference --out "$out/components.md" >/dev/null || fail "mothlight reference failed"
"$bin" schema --out "$out/scene.schema.json" >/dev/null || fail "mothlight schema failed"
cmp -s "$out/components.md" "$src/docs/components.md" ||
    fail "docs/components.md is not what the code says; refresh it with \`mothlight reference\` in the source folder"
cmp -s "$out/scene.schema.json" "$src/docs/schema/scene.schema.json" ||
    fail "docs/schema/scene.schema.json is not what the code says; refresh it with \`mothlight schema\` in the source folder"

# Debian's python3-jsonschema (tools/deps.sh) is on the system's python, which may not be
# the first python3 on the PATH.
py=""
for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c "import jsonschema" 2>/dev/null; then
        py="$candidate"
        break
    fi
done
if [ -z "$py" ]; then
    fail "no python3 with jsonschema; run tools/deps.sh"
    exit 1
fi
validate() { "$py" "$src/tools/validate_scenes.py" "$out/scene.schema.json" "$@"; }

folders=()
for f in "${scene_folders[@]}"; do folders+=("$src/$f"); done
validate "${folders[@]}" >"$out/valid.txt" 2>&1 || {
    cat "$out/valid.txt" >&2
    fail "shipped scenes do not validate"
}

# Each fixture breaks one rule; the schema must refuse each and name the place.
while read -r fixture place; do
    if validate "$src/tests/fixtures/schema/$fixture" >"$out/bad.txt" 2>&1; then
        fail "$fixture passes the schema"
    elif ! grep -q -- "$place" "$out/bad.txt"; then
        cat "$out/bad.txt" >&2
        fail "$fixture: the problem is not reported at $place"
    fi
done <<'CASES'
wrong_field_type.json /objects/0/components/1/nextFrame: 7 is not of type
unknown_component.json /objects/0/components/1/type: unknown component type 'FrameMoverThatIsNot'
unknown_field.json 'sortingOrdr' was unexpected
param_outside_template.json /objects/0/components/0/sortingOrder:
template_wrong_type.json /components/0/sortingOrder: 'twenty'
game.json /hints/0/key: 7 is not of type
CASES
exit $status
