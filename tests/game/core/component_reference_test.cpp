#include <gtest/gtest.h>

#include <string>

#include "app/reference.h"
#include "engine/reflect/registry.h"

namespace {

// The types the game registers; the tests' own stand-ins are left out.
std::vector<const eng::TypeInfo*> GameTypes() {
    std::vector<const eng::TypeInfo*> out;
    const std::string tests = MOTHLIGHT_TEST_DIR;
    for (const eng::TypeInfo* t : eng::Registry::Get().Types())
        if (t->file.rfind(tests, 0) != 0) out.push_back(t);
    return out;
}

// Every type and field a scene can name tells the reference what it is for.
TEST(ComponentReference, EveryRegisteredTypeAndFieldIsDescribed) {
    std::vector<const eng::TypeInfo*> types = GameTypes();
    ASSERT_GT(types.size(), 100u);
    for (const eng::TypeInfo* t : types) {
        EXPECT_FALSE(t->file.empty()) << t->name;
        EXPECT_FALSE(t->doc.empty()) << t->name << " has no .Doc(...) at its registration";
        for (const eng::FieldInfo& f : t->fields)
            EXPECT_FALSE(f.doc.empty())
                << t->name << "." << f.name << " has no description at its registration";
    }
    ASSERT_FALSE(eng::RecordDocs().empty());
    for (const eng::RecordDoc& r : eng::RecordDocs())
        for (const eng::FieldDoc& f : *r.fields)
            EXPECT_FALSE(f.doc.empty())
                << "record " << r.name << "." << f.name << " has no description";
}

// The default the reference and the schema show for a field is a value the field reads back:
// a codec whose writing and reading disagree would publish defaults a scene cannot use.
TEST(ComponentReference, EveryDefaultReadsBackIntoItsField) {
    for (const eng::TypeInfo* t : eng::Registry::Get().Types()) {
        std::shared_ptr<eng::Component> made = t->make();
        for (const eng::FieldInfo& f : t->fields) {
            ASSERT_TRUE(f.get && f.schema && f.typeName) << t->name << "." << f.name;
            eng::Json value = f.get(*made);
            eng::LoadContext ctx;
            ctx.file = "defaults";
            ctx.location = "/" + t->name + "/" + f.name;
            std::shared_ptr<eng::Component> other = t->make();
            EXPECT_NO_THROW(f.set(*other, value, ctx))
                << t->name << "." << f.name << " = " << value.dump();
            EXPECT_EQ(f.get(*other), value) << t->name << "." << f.name;
            EXPECT_TRUE(f.schema().is_object()) << t->name << "." << f.name;
        }
    }
}

TEST(ComponentReference, ExtraSectionsAreAddedAtTheEnd) {
    const std::string section = "## The game file\n\nIts keys.\n";
    std::string md = app::ComponentsReference({section});
    EXPECT_NE(md.find("### FrameMover\n"), std::string::npos);
    EXPECT_NE(md.find("## Named messages"), std::string::npos);
    EXPECT_EQ(md.rfind(section), md.size() - section.size());

    eng::Json schema = app::SceneSchema({{"gameFile", {{"type", "object"}}}});
    EXPECT_EQ(schema["$defs"]["gameFile"], (eng::Json{{"type", "object"}}));
    EXPECT_EQ(schema["$schema"], "https://json-schema.org/draft/2020-12/schema");
}

}  // namespace
