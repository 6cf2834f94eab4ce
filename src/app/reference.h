#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/reflect/registry.h"

namespace app {

// A part of the game that documents itself in the reference: its Markdown, heading included.
using ReferenceSection = std::string;
// A schema another file kind adds to the scene schema, under "$defs/<name>".
using SchemaSection = std::pair<std::string, eng::Json>;

// What the rest of the game adds to the reference and to the schema; the commands and the
// test that keeps the written files fresh share these lists.
std::vector<ReferenceSection> ReferenceSections();
std::vector<SchemaSection> SchemaSections();

// docs/components.md: every registered component type with its fields, defaults and named
// messages, the records, the progress-key rules and the pictures that draw; then `extra`.
std::string ComponentsReference(const std::vector<ReferenceSection>& extra);
// A JSON Schema (draft 2020-12) of scene and template files, with `extra` under "$defs".
eng::Json SceneSchema(const std::vector<SchemaSection>& extra);
std::string SceneSchemaText(const std::vector<SchemaSection>& extra);

// The two commands: write the file, say where. Exit status 0, or 1 with the reason on stderr.
int RunReference(const std::filesystem::path& out);
int RunSchema(const std::filesystem::path& out);

}  // namespace app
