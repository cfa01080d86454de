// The glyph tables made from the fonts at build time against parsing the
// same BDF files: every glyph's width and every row byte of every font.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "screen/console/BitmapFont.h"
#include "support/BdfParse.h"
#include "screen/console/FontTables.h"

namespace zins {
namespace {

using testing::parseBdf;

TEST(FontTables, AreTheParsedFonts) {
    for (const char* name : {"console-8x16.bdf", "font31-dialog.bdf", "font32-small.bdf", "font34-title.bdf",
                             "font35-label.bdf"}) {
        SCOPED_TRACE(name);
        std::ifstream file(std::string(ZINS_SOURCE_DIR) + "/data/fonts/" + name, std::ios::binary);
        ASSERT_TRUE(file);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        std::string problem;
        const auto parsed = parseBdf(bytes.str(), &problem);
        ASSERT_TRUE(parsed) << problem;
        const auto table = fontTable(name);
        ASSERT_TRUE(table);
        const BitmapFont made = fontOfTable(*table);
        EXPECT_EQ(made.height, parsed->height);
        ASSERT_EQ(made.glyphs.size(), parsed->glyphs.size());
        for (std::size_t code = 0; code < made.glyphs.size(); ++code) {
            EXPECT_EQ(made.glyphs[code].width, parsed->glyphs[code].width) << "code " << code;
            EXPECT_EQ(made.glyphs[code].height, parsed->glyphs[code].height) << "code " << code;
            EXPECT_EQ(made.glyphs[code].rows, parsed->glyphs[code].rows) << "code " << code;
        }
    }
    EXPECT_FALSE(fontTable("no-such-font.bdf"));
}

}  // namespace
}  // namespace zins
