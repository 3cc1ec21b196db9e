/*
 * Checks that settings text survives parsing and writing, and that edits change only what they
 * name. The round trip feeds in damaged and oddly encoded text; the other tests edit a document in
 * memory or try to write through an IniFile on disk.
 */
#include "settings/IniDocument.h"

#include <string>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "settings/IniFile.h"

namespace kelvora {
namespace {

using test::Bytes;

class IniRoundTrip : public testing::TestWithParam<std::string> {};

// Compares documents, not the input text, because writing normalises the layout, such as LF to CR
// LF. The second check shows that written text is a fixed point: parsing and writing it again
// gives the same bytes.
TEST_P(IniRoundTrip, ReadingTheWrittenFileGivesTheSameDocument) {
    const IniDocument read = ParseIniDocument(GetParam());
    const std::string written = SerializeIniDocument(read);

    EXPECT_EQ(ParseIniDocument(written), read);
    EXPECT_EQ(SerializeIniDocument(ParseIniDocument(written)), written);
}

// Bytes is used where the text holds NULs, since a plain literal turned into a std::string would
// end at the first one.
INSTANTIATE_TEST_SUITE_P(
    Files, IniRoundTrip,
    testing::Values(
        "", "; only a comment", "[]", "[",
        "\xEF\xBB\xBF; c\r\nignored\r\n[A]\r\n;x\r\nk = v \r\nbare\r\n=v\r\n;\r\n\r\n[a]\r\nK=w",
        "[A]\rk=\"q\"\r[B]\n[C]\r\nx==y\n[d]e]\n[ spaced ]\n[[x]]", "[A]\n[=x\n;=y\nk=;z\n",
        test::Utf16WithBom("; c\n[Kelvora]\nnumber_of_measurements=$1F\n", false),
        // A lone high surrogate, a lone low one and an odd last byte.
        Bytes("\xFE\xFF\x00[\x00S\x00]\x00\n\xD8\x00\x00=\xDC\x01\x00\r\x00"),
        Bytes("\0[\0]\0\n\x01k\x02=\x7F\x80\xFF\n\xC3")));

TEST(IniDocument, ValuesAreSetInPlaceOrAppended) {
    IniDocument document = ParseIniDocument("[One]\nKey=1\n;c\n[two]\nx=2\n");
    // Sections and keys match in any case, and the file's own spelling stays: this sets "Key" in
    // "[One]" to 10 and adds no second key.
    document.SetValue("ONE", "key", "10");
    document.SetValue("Two", "y", "3");
    document.SetValue("Three", "z", "4");
    // An empty key is dropped on writing and finds nothing on reading.
    document.SetValue("Three", "", "ignored");

    EXPECT_EQ(SerializeIniDocument(document),
              "[One]\r\nKey=10\r\n;c\r\n\r\n[two]\r\nx=2\r\ny=3\r\n\r\n[Three]\r\nz=4\r\n");
    ASSERT_NE(document.FindValue("three", "Z"), nullptr);
    EXPECT_EQ(*document.FindValue("three", "Z"), "4");
    EXPECT_EQ(document.FindValue("One", ""), nullptr);
}

struct LineBreakWrite {
    const char* Name;
    std::string Section;
    std::string Key;
    std::string Value;
};

// A line break in any part would end the written line early and start another, such as a key of
// its own; the write is refused and the file keeps every byte.
TEST(IniFile, RefusesAWriteThatHoldsALineBreak) {
    const std::string before = "[Kelvora]\r\nruns_folder=old\r\n";
    const LineBreakWrite writes[] = {
        {"LF in the value", "Kelvora", "runs_folder", "x\nnumber_of_measurements=5"},
        {"CR in the value", "Kelvora", "runs_folder", "runs one\rsecond=line"},
        {"CR LF ending the value", "Kelvora", "runs_folder", "x\r\n"},
        {"LF in the key", "Kelvora", "a\nb", "1"},
        {"CR in the section", "Kel\rvora", "runs_folder", "x"},
    };
    for (const LineBreakWrite& write : writes) {
        SCOPED_TRACE(write.Name);
        const test::TemporaryFolder folder;
        const std::filesystem::path path = folder.Path() / "Kelvora.ini";
        test::WriteBytes(path, before);
        IniFile file = IniFile::Open(path);

        EXPECT_FALSE(file.WriteString(write.Section, write.Key, write.Value));

        // A refused write must leave no trace in the file, in what is read back, or in the
        // document held in memory.
        EXPECT_EQ(test::ReadBytes(path), before);
        EXPECT_EQ(file.ReadString("Kelvora", "runs_folder", ""), "old");
        EXPECT_EQ(file.Document(), ParseIniDocument(before));
    }
}

} // namespace
} // namespace kelvora
