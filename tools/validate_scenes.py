#!/usr/bin/env python3
"""Checks scene and template files against the scene schema (`mothlight schema` writes it).

    python3 tools/validate_scenes.py docs/schema/scene.schema.json content/scenes content/templates

Every *.json file of each folder (or each file named) is checked, a game file (game.json) by
the schema's game-file part; each problem is printed as
FILE: JSON-LOCATION: what is wrong. Exit status 0 when all are valid, 1 when any is not, 2 when
the schema or a file cannot be read.
"""
import json
import pathlib
import sys

try:
    import jsonschema
except ImportError:
    print("validate_scenes: needs python3-jsonschema (tools/deps.sh installs it)", file=sys.stderr)
    sys.exit(2)


def files_of(arg):
    path = pathlib.Path(arg)
    if path.is_dir():
        return sorted(path.rglob("*.json"))
    return [path]


def where(error):
    return "/" + "/".join(str(p) for p in error.absolute_path)


def deepest(error):
    # The branch that went furthest into the file says best what is wrong.
    while error.context:
        error = max(error.context, key=lambda e: (len(e.absolute_path), -len(e.message)))
    return error


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        schema = json.loads(pathlib.Path(argv[1]).read_text(encoding="utf-8"))
    except (OSError, ValueError) as e:
        print(f"validate_scenes: cannot read the schema {argv[1]}: {e}", file=sys.stderr)
        return 2
    validator = jsonschema.Draft202012Validator(schema)
    game_file = None
    if "gameFile" in schema.get("$defs", {}):
        game_file = jsonschema.Draft202012Validator(
            {"$ref": "#/$defs/gameFile", "$defs": schema["$defs"]})
    bad = 0
    checked = 0
    for arg in argv[2:]:
        files = files_of(arg)
        if not files:
            print(f"validate_scenes: {arg}: no scene files", file=sys.stderr)
            return 2
        for file in files:
            try:
                doc = json.loads(file.read_text(encoding="utf-8"))
            except (OSError, ValueError) as e:
                print(f"{file}: cannot be read as JSON: {e}")
                bad += 1
                continue
            checked += 1
            check = game_file if file.name == "game.json" and game_file else validator
            errors = sorted(check.iter_errors(doc), key=lambda e: list(e.absolute_path))
            for error in errors:
                leaf = deepest(error)
                message = leaf.message
                if leaf.validator == "enum" and list(leaf.absolute_path)[-1:] == ["type"]:
                    message = f"unknown component type {leaf.instance!r}"
                print(f"{file}: {where(leaf)}: {message[:300]}")
            if errors:
                bad += 1
    print(f"validate_scenes: {checked} files checked, {bad} with problems")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
