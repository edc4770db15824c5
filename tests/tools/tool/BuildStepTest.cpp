// Build steps of the content pipeline run on small content folders made in the test.
#include "ToolTestSupport.h"
#include "pipeline/Pipeline.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kov::pipeline {
namespace {

BuildStepFn StepNamed(const std::string& name) {
    // A linear search by name; nullptr means no step has that name, which the callers assert
    // against.
    for (const auto& step : BuildSteps())
        if (name == step.name) return step.run;
    return nullptr;
}

std::string EntryText(const BuildContext& context, const std::string& archive, const std::string& name) {
    // at() throws std::out_of_range for a missing archive or entry, which fails the test.
    const auto& entries = context.Archives().at(archive);
    const auto& bytes = entries.at(name);
    return std::string(bytes.begin(), bytes.end());
}

TEST(GameConfigStep, CopiesFourLinesIntoTheDataArchive) {
    struct Case {
        const char* source;
        const char* entry;
    };
    // Line ends become "\n", leading spaces and a blank fourth line are kept, and a three-line
    // source gains an empty fourth line.
    for (Case c : {Case{"320\n240\ntown\nKovrant demo quest\n", "320\n240\ntown\nKovrant demo quest\n"},
                   Case{"  120 and more\r\n-8\r\ncave 2\r\n\r\n", "  120 and more\n-8\ncave 2\n\n"},
                   Case{"1\n2\nfield", "1\n2\nfield\n\n"}}) {
        SCOPED_TRACE(c.source);
        tooltest::TempDir dir;
        // Binary mode keeps the "\r\n" bytes as written, so the conversion is the step's own.
        std::ofstream(dir / "game.cfg", std::ios::binary) << c.source;
        BuildContext context(dir.Path(), dir.Path() / "out");
        auto step = StepNamed("game.cfg");
        ASSERT_NE(step, nullptr);
        step(context);
        EXPECT_EQ(EntryText(context, kDataArchive, "game.cfg"), c.entry);
    }
}

TEST(GameConfigStep, BadSourcesFailNamingTheFile) {
    for (const char* source :
         {"", "320\n240\n", "x\n240\ntown\nq\n", "320\nnorth\ntown\nq\n", "320\n240\n\nq\n"}) {
        SCOPED_TRACE(source);
        tooltest::TempDir dir;
        std::ofstream(dir / "game.cfg") << source;
        BuildContext context(dir.Path(), dir.Path() / "out");
        try {
            StepNamed("game.cfg")(context);
            // Reached only if the step did not throw. Exceptions of other types escape the try and
            // fail the test anyway.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("game.cfg"), std::string::npos) << error.what();
        }
    }
    tooltest::TempDir empty;
    BuildContext context(empty.Path(), empty.Path() / "out");
    // With no game.cfg in the folder at all, the step must throw as well.
    EXPECT_THROW(StepNamed("game.cfg")(context), std::runtime_error);
}

TEST(FontsStep, WritesOneSpriteSetPerFontIntoTheGraphicsArchive) {
    tooltest::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "fonts");
    std::ofstream(dir / "fonts/fonts.txt")
        << "[tiny]\nfile = /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\nsize = 8\noutline = none\n"
           "[big]\nfile = /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf\nsize = 12\n";
    BuildContext context(dir.Path(), dir.Path() / "out");
    auto step = StepNamed("fonts");
    ASSERT_NE(step, nullptr);
    step(context);
    const auto& graphics = context.Archives().at(kGraphicsArchive);
    ASSERT_EQ(graphics.size(), 2u);
    for (const char* name : {"tiny.vsp", "big.vsp"}) {
        SCOPED_TRACE(name);
        const auto& bytes = graphics.at(name);
        // More than a 4-byte head plus 8 bytes for each of 256 characters.
        ASSERT_GT(bytes.size(), 4u + 256u * 8u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "VSP");
    }
    // The 12-point font must give more bytes than the 8-point one.
    EXPECT_GT(graphics.at("big.vsp").size(), graphics.at("tiny.vsp").size());
}

} // namespace
} // namespace kov::pipeline
