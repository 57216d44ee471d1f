/*
 * Loads short post-processor texts and compares the stored sections line by line, the closing line
 * included. GoogleTest builds a new fixture for each test, so the store starts empty, while loads
 * within one test build on each other.
 */
#include "postprocessor/post_processor_file.h"

#include <gtest/gtest.h>

#include "model/errors.h"
#include "testing/sample_texts.h"
#include "testing/thrown_message.h"

namespace pelk {
namespace {

using Lines = std::vector<std::string>;

class PostProcessorFileTest : public ::testing::Test {
 protected:
  void Load(const std::string& content) { LoadPostProcessorText(content, "test.pkp", Sections); }
  const Lines& Of(Section s) const { return Sections[s]; }
  SectionStore Sections;
};

TEST_F(PostProcessorFileTest, StoresEachSectionWithItsClosingLine) {
  // Text outside the sections is dropped. Inside one, a line starting with "{" is content, and the
  // first line starting with "}" closes the section and is stored whole, with the text after it.
  Load("free text before\r\n{format\r\n[ext]nc\r\n}\r\nbetween\r\n{header\r\n%\r\n\r\n[n] G90\r\n}\r\n"
       "{moving\r\n{not an opener here\r\nifym\r\n} closes with text\r\n{pgmend\r\nM30\r\n}\r\nafter\r\n");
  EXPECT_EQ(Of(Section::Format), (Lines{"[ext]nc", "}"}));
  EXPECT_EQ(Of(Section::Header), (Lines{"%", "", "[n] G90", "}"}));
  EXPECT_EQ(Of(Section::Moving), (Lines{"{not an opener here", "ifym", "} closes with text"}));
  EXPECT_EQ(Of(Section::ProgramEnd), (Lines{"M30", "}"}));
}

TEST_F(PostProcessorFileTest, OpenerKeywordsIgnoreCaseButEndOnlyAtASpace) {
  struct Case {
    const char* Opener;
    bool Opens;
  };
  // Only a space ends the keyword, so "}" and a tab become part of it, and "{ format" has an empty
  // one.
  for (Case c : {Case{"{FORMAT", true}, Case{"{Format", true}, Case{"{format trailing words", true},
                 Case{"{format}", false}, Case{"{ format", false}, Case{"{formats", false}, Case{"{format\t", false}}) {
    SCOPED_TRACE(c.Opener);
    // An opener that opens nothing leaves the store alone, so without this the section of an
    // earlier case would still be there.
    Sections = {};
    // The lines after an opener that opens nothing are ignored up to the next "{".
    Load(std::string(c.Opener) + "\r\n[ext]nc\r\n}\r\n");
    EXPECT_EQ(Of(Section::Format).empty(), !c.Opens);
  }
}

TEST_F(PostProcessorFileTest, LoneLineFeedsEndLinesToo) {
  Load("{header\n%\n(X)\n}\n");
  EXPECT_EQ(Of(Section::Header), (Lines{"%", "(X)", "}"}));
}

TEST_F(PostProcessorFileTest, AByte1AEndsTheFile) {
  // The escape \x1A ends at "{" because that is no hex digit; a letter from a to f in its place
  // would be read into the number.
  Load("{header\r\nA\r\n}\r\n\x1A{pgmend\r\nM30\r\n}\r\n");
  EXPECT_EQ(Of(Section::Header), (Lines{"A", "}"}));
  EXPECT_TRUE(Of(Section::ProgramEnd).empty());
}

TEST_F(PostProcessorFileTest, ALaterFileReplacesOnlyTheSectionsItHas) {
  Load("{header\r\nH1\r\n}\r\n{pgmend\r\nE1\r\n}\r\n");
  Load("{header\r\nH2\r\n}\r\n");
  EXPECT_EQ(Of(Section::Header), (Lines{"H2", "}"}));
  EXPECT_EQ(Of(Section::ProgramEnd), (Lines{"E1", "}"}));
}

TEST_F(PostProcessorFileTest, ASectionGivenTwiceKeepsTheSecond) {
  // The first section is the longer one, so any of its lines left behind by the second would show.
  Load("{header\r\nfirst\r\nlonger\r\n}\r\n{header\r\nsecond\r\n}\r\n");
  EXPECT_EQ(Of(Section::Header), (Lines{"second", "}"}));
}

TEST_F(PostProcessorFileTest, ASectionWithoutItsClosingLineClosesAtTheEnd) {
  // The last line has no line end and is still kept, with "}" added after it.
  Load("{moving\r\nG0 X[xa]\r\nG0 Y[ya]");
  EXPECT_EQ(Of(Section::Moving), (Lines{"G0 X[xa]", "G0 Y[ya]", "}"}));
}

TEST_F(PostProcessorFileTest, ASectionOverItsCapacityRefusesTheFileAndKeepsTheStore) {
  const EnglishTexts english;
  Load("{format\r\n[ext]old\r\n}\r\n");
  const auto sectionOf = [](int contentLines) {
    // The header section is valid and comes first, so finding it missing after the refusal shows
    // that nothing of a refused file is stored.
    std::string text = "{header\r\nH\r\n}\r\n{format\r\n";
    for (int i = 0; i < contentLines; ++i) text += "line\r\n";
    return text + "}\r\n";
  };
  // 11 lines with the closing line; 10 fit.
  EXPECT_EQ(ThrownMessage<RefusedFileError>([&] { Load(sectionOf(10)); }),
            "'test.pkp': the format section has 11 lines with its closing line; at most 10 are allowed");
  EXPECT_EQ(Of(Section::Format), (Lines{"[ext]old", "}"}));
  EXPECT_TRUE(Of(Section::Header).empty());

  Load(sectionOf(9));
  EXPECT_EQ(Of(Section::Format).size(), 10u);
}

TEST_F(PostProcessorFileTest, CapacitiesOfTheTemplateSections) {
  for (auto [keyword, capacity] : {std::pair{"header", 20}, std::pair{"moving", 30}, std::pair{"pgmend", 30}}) {
    SCOPED_TRACE(keyword);
    std::string fits = std::string("{") + keyword + "\r\n";
    // Counts from 1 to leave room for the closing line: a header gets 19 lines and "}" to make 20,
    // and one more line makes 21, which is refused.
    for (int i = 1; i < capacity; ++i) fits += "x\r\n";
    EXPECT_NO_THROW(Load(fits + "}\r\n"));
    EXPECT_THROW(Load(fits + "x\r\n}\r\n"), RefusedFileError);
  }
}

TEST_F(PostProcessorFileTest, AFileWithoutSectionsChangesNothing) {
  Load("{header\r\nH\r\n}\r\n");
  // Neither "{other" nor "{format}" names a section, so the "[ext]" line belongs to none and the
  // stray "}" closes nothing.
  Load("just a note\r\n}\r\n{other\r\n{format}\r\n[ext]x\r\n");
  EXPECT_EQ(Of(Section::Header), (Lines{"H", "}"}));
  EXPECT_TRUE(Of(Section::Format).empty());
}

TEST_F(PostProcessorFileTest, AFileThatCannotBeReadIsAnInOutError) {
  // Goes through the path instead of a text; the read fails before there is any content to parse.
  EXPECT_THROW(LoadPostProcessor("/nonexistent/mill.pkp", Sections), InOutError);
}

}  // namespace
}  // namespace pelk
