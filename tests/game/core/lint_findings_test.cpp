// What play runs into, found by lint before anyone plays: each finding from a small scene of
// its own, named by the file's line and the object's path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lint.h"
#include "support/harness.h"

namespace {

// Runs lint on one fixture scene per row and checks the exit code and the printed text. The line
// numbers in the table are those of the fixture files, so adding a line to a fixture means
// changing its row.
TEST(LintFindings, EachFindingNamesTheLineAndTheObject) {
    struct Case {
        const char* scene;
        int code;
        // Both lists hold parts of the output. An entry that begins with "scenes/" also fixes the
        // file and line, while one that begins with the object's path leaves them open. The second
        // list catches a check that reports too much.
        std::vector<std::string> found;
        std::vector<std::string> notFound;
    };
    // Code 1 goes with findings, and code 2 with a scene whose template lacks a value. In the
    // first row "Vault_Num2" has to be reported and "Vault_Num3" must not be, which fixes where
    // the numbered keys end. In the redirects row view "A" is reported for its cycle and not also
    // for lacking a last choice.
    const Case cases[] = {
        {"panel_keys",
         1,
         {"scenes/panel_keys.json:7: /FrameManager/Main/Safe/Panel: reads the progress key "
          "\"Vault_isCleared\", which is not in the catalogue",
          "/FrameManager/Main/Safe/Panel: reads the progress key \"Vault_Num0\"",
          "/FrameManager/Main/Safe/Panel: reads the progress key \"Vault_Num2\""},
         {"Vault_Num3"}},
        {"lock_keys",
         1,
         {"scenes/lock_keys.json:5: /FrameManager/Main/N/Hole: reads the progress key "
          "\"Shed_isUnlocked\", which is not in the catalogue"},
         {}},
        {"item_keys",
         1,
         {"scenes/item_keys.json:6: /FrameManager/Main/N/Take: reads the progress key "
          "\"isvLantern\", which is not in the catalogue"},
         {}},
        {"messages",
         1,
         {"scenes/messages.json:6: /Buttons/Typo: callFunction sends \"Opne\" to /Box, where no "
          "component takes it",
          "scenes/messages.json:9: /Buttons/Anim: sms/1 sends \"Shake\" to /Buttons, where no "
          "component takes it"},
         {"/Buttons/Right", "sms/0"}},
        {"reach",
         1,
         {"scenes/reach.json:8: /FrameManager/Main/Attic: view \"Attic\" cannot be reached from N",
          "scenes/reach.json:8: /FrameManager/Main/Attic: view \"Attic\" has no way back to N"},
         {"view \"E\"", "view \"N\""}},
        {"redirects",
         1,
         {"scenes/redirects.json:9: /FrameManager/Main/Loop/Auto: the redirect of view \"Loop\" "
          "leads to itself",
          "scenes/redirects.json:12: /FrameManager/Main/A/Auto: the redirect of view \"A\" leads "
          "round in a cycle: A -> B -> A",
          "scenes/redirects.json:18: /FrameManager/Main/Maybe/Auto: the redirect of view "
          "\"Maybe\" has no last choice without a requirement"},
         {"view \"A\" has no last choice"}},
        {"pictures",
         1,
         {"scenes/pictures.json:3: /Wall/Sign: picture art/sign.svg: <text> is not drawn"},
         {"plain.svg", "<rect>", "<rdf:RDF>"}},
        {"template_value",
         2,
         {"lint: scenes/template_value.json:4: /Wall/Broken: no value for \"$size\", which the "
          "template templates/plate.json uses"},
         {"/Wall/Fine"}},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // Scenes are given by bare name: "reach" is reported as scenes/reach.json.
        const int code = app::RunLint(testsupport::Fixture("lint"), {c.scene});
        // Both streams are read, since the rows do not all end the same way. Both captures end
        // before the first expectation, so a failure message is printed and not swallowed.
        const std::string out =
            testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code) << c.scene << "\n" << out;
        for (const std::string& want : c.found)
            EXPECT_NE(out.find(want), std::string::npos) << c.scene << ": " << want << "\n" << out;
        for (const std::string& not_ : c.notFound)
            EXPECT_EQ(out.find(not_), std::string::npos) << c.scene << ": " << not_ << "\n" << out;
    }
}

}  // namespace
