// The INI class against the behaviour of the private-profile functions the
// game's files were made for, over GBK bytes.
#include "services/ini_file.h"
#include "services/profile.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace qintar {
namespace {

// A fresh fixture is built for each test, so every test gets its own empty temporary folder and a
// path in it that does not exist until something writes there.
class IniFileTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so dir must stay above path, whose initialiser
    // calls dir.filePath.
    QTemporaryDir dir;
    QString path = dir.filePath("test.ini");

    // Binary mode keeps "\r\n" and lone "\n" exactly as given. The temporary stream is flushed and
    // closed at the end of the statement, before the code under test opens the file.
    void WriteRaw(const std::string& bytes) { std::ofstream(path.toStdString(), std::ios::binary) << bytes; }
    std::string ReadRaw() const {
        std::ifstream in(path.toStdString(), std::ios::binary);
        // Returns every byte of the file, or an empty string when the file does not exist.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Each call makes a new object that knows only the file name, so whatever a later read sees
    // must have come from the file itself.
    classIniFile Ini() const {
        classIniFile ini;
        ini.INIFileName = path;
        return ini;
    }
};

// One read case. The name becomes the test's suffix, so it may hold only letters, digits and
// underscores.
struct ReadCase {
    const char* name;
    std::string file;  // GBK bytes
    const char* section;
    const char* key;
    QString expected;
};

class IniReadTest : public IniFileTest, public ::testing::WithParamInterface<ReadCase> {};

// Each case is checked twice: through classIniFile on the file, and through the profile functions
// on the same bytes.
TEST_P(IniReadTest, ReadsLikeTheProfileFunctions) {
    const ReadCase& c = GetParam();
    WriteRaw(c.file);
    EXPECT_EQ(Ini().GetIniKey(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.expected);
    // The whole section read at once from the text gives what a read of the one key gives.
    const std::string section = ToSystemCodePage(QString::fromUtf8(c.section));
    // Names are converted to the code page so they match the GBK bytes of the file.
    const std::string key = ToSystemCodePage(QString::fromUtf8(c.key));
    // SectionEntries tests false for a missing section. In that case FindEntry is skipped, and the
    // expected value becomes nullopt, the same as ReadString for a missing key.
    const auto entries = profile::SectionEntries(c.file, section);
    const std::string* value = entries ? profile::FindEntry(*entries, key) : nullptr;
    EXPECT_EQ(value != nullptr ? std::optional<std::string>(*value) : std::nullopt,
              profile::ReadString(path.toStdString(), section, key));
}

// "\xCD\xE6" is 玩 and "\xBC\xD2" is 家 in GBK; "\x81\x5D" is a double-byte
// character whose second byte is ']' (0x5D), "\x81\x41" one whose second byte is 'A'.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTest,
    ::testing::Values(ReadCase{"plain", "[a]\r\nk=v\r\n", "a", "k", "v"},
                      ReadCase{"sectionAndKeyIgnoreCase", "[Phrase1]\r\nNUM=3\r\n", "phrase1", "num", "3"},
                      ReadCase{"valueTrimmed", "[a]\r\nk =   two words  \t\r\n", "a", "k", "two words"},
                      ReadCase{"blanksAroundNames", "  [ a ]  \r\n   k   = v\r\n", "a", "k", "v"},
                      ReadCase{"missingKey", "[a]\r\nk=v\r\n", "a", "x", ""},
                      ReadCase{"missingSection", "[a]\r\nk=v\r\n", "b", "k", ""},
                      ReadCase{"keyOfOtherSection", "[a]\r\nk=1\r\n[b]\r\nj=2\r\n", "a", "j", ""},
                      ReadCase{"firstCopyWins", "[a]\r\nk=1\r\nk=2\r\n", "a", "k", "1"},
                      ReadCase{"unixLineEnds", "[a]\nk=v\n", "a", "k", "v"},
                      ReadCase{"noFinalLineEnd", "[a]\r\nk=v", "a", "k", "v"},
                      ReadCase{"emptyValue", "[a]\r\nk=\r\n", "a", "k", ""},
                      ReadCase{"equalsInValue", "[a]\r\nk=x=y\r\n", "a", "k", "x=y"},
                      ReadCase{"quotesRemovedThenTrimmed", "[a]\r\nk=\"  q r \"\r\n", "a", "k", "q r"},
                      ReadCase{"chineseValue", "[a]\r\nk=\xCD\xE6\xBC\xD2 \r\n", "a", "k", QString::fromUtf8("玩家")},
                      ReadCase{"chineseSection", "[\xCD\xE6\xBC\xD2]\r\nk=1\r\n", "玩家", "k", "1"},
                      ReadCase{"historyKey", "[juNum:1]\r\ncount( 4 )( 12 )=\xB6\xC0\xB1\xA3    \r\n", "juNum:1",
                               "count( 4 )( 12 )", QString::fromUtf8("独保")},
                      ReadCase{"historyBlankLine", "[juNum:2]\r\ncount( 0 )( 0 )=     \r\n", "juNum:2",
                               "count( 0 )( 0 )", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Section name: the 0x5D second byte belongs to a character and must not close the brackets. Keys:
// two characters differing only in a second byte 'A' or 'a' must not be folded together by
// case-insensitive matching.
TEST_F(IniFileTest, GbkNamesCompareByCharacter) {
    // A section whose name ends in a double-byte character with a ']' second byte.
    WriteRaw("[x\x81\x5D]\r\nk=1\r\n[a]\r\n\x81\x41=upper\r\n\x81\x61=lower\r\n");
    const std::string p = path.toStdString();
    // value_or("?") makes a failed lookup show up as "?", distinct from a found empty value.
    EXPECT_EQ(profile::ReadString(p, "x\x81\x5D", "k").value_or("?"), "1");
    EXPECT_EQ(profile::ReadString(p, "a", "\x81\x61").value_or("?"), "lower");
    EXPECT_EQ(profile::ReadString(p, "a", "\x81\x41").value_or("?"), "upper");
}

// A read of an absent file returns empty and must not create the file.
TEST_F(IniFileTest, MissingFileReadsEmpty) {
    EXPECT_EQ(Ini().GetIniKey("a", "k"), "");
    EXPECT_FALSE(QFile::exists(path));
}

// Values are cut to 1023 bytes. The 2000 'x' give 1023, and 1022 'y' plus two bytes would make
// 1024.
TEST_F(IniFileTest, LongValueIsCutAtTheBufferSize) {
    WriteRaw("[a]\r\nk=" + std::string(2000, 'x') + "\r\nc=" + std::string(1022, 'y') + "\xCD\xE6\r\n");
    EXPECT_EQ(Ini().GetIniKey("a", "k").size(), 1023);
    // 1022 + a two-byte character does not fit: the character is dropped whole.
    EXPECT_EQ(Ini().GetIniKey("a", "c"), QString(1022, 'y'));
}

// The first write creates the file with "\r\n" line ends and keeps the spelling the caller gave.
TEST_F(IniFileTest, FirstWriteCreatesTheFile) {
    Ini().WriteIniKey("Phrase1", "num", "2");
    EXPECT_EQ(ReadRaw(), "[Phrase1]\r\nnum=2\r\n");
    EXPECT_EQ(Ini().GetIniKey("phrase1", "NUM"), "2");
}

// In-place edits leave the comment line, the blank line and the other section's GBK bytes byte for
// byte.
TEST_F(IniFileTest, WritesKeepOtherBytesAndOrder) {
    WriteRaw("; note\r\n[a]\r\nK=1\r\n\r\n[b]\r\nx=\xCD\xE6\r\n");
    const classIniFile ini = Ini();
    ini.WriteIniKey("A", "k", "2");     // replaced in place, stored spelling kept
    ini.WriteIniKey("a", "new", "3");   // appended to its section, before the blank line
    ini.WriteIniKey("c", "z", "玩家");  // a new section at the end, in GBK
    EXPECT_EQ(ReadRaw(), "; note\r\n[a]\r\nK=2\r\nnew=3\r\n\r\n[b]\r\nx=\xCD\xE6\r\n[c]\r\nz=\xCD\xE6\xBC\xD2\r\n");
}

// The file is made 0640 first. The rewrite must give the result the same mode, not the default
// mode of a new file.
TEST_F(IniFileTest, RewriteKeepsTheFileMode) {
    WriteRaw("[a]\r\nk=1\r\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    Ini().WriteIniKey("a", "k", "2");
    // The mask covers the owner, group and other bits and leaves out Qt's per-user bits, which
    // depend on who runs the test.
    const auto unixBits = QFileDevice::Permissions(0x7077);  // owner, group and others
    EXPECT_EQ(QFile::permissions(path) & unixBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Only one file may remain in the folder after the rewrite.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"test.ini"});  // no temporary left over
}

// The file has "\n" ends and no final line end. Appending must end the last line with "\n" first
// and must not switch the file to "\r\n".
TEST_F(IniFileTest, UnixFileStaysUnix) {
    WriteRaw("[a]\nk=1");
    Ini().WriteIniKey("a", "j", "2");
    EXPECT_EQ(ReadRaw(), "[a]\nk=1\nj=2\n");
}

// Deletes match names in any case. Deleting a missing section or key must leave every byte as it
// was.
TEST_F(IniFileTest, DeleteKeyAndSection) {
    WriteRaw("[a]\r\nk=1\r\nj=2\r\n[b]\r\nk=3\r\n[c]\r\nk=4\r\n");
    const classIniFile ini = Ini();
    ini.DelIniKey("A", "K");
    EXPECT_EQ(ini.GetIniKey("a", "k"), "");
    EXPECT_EQ(ini.GetIniKey("a", "j"), "2");
    ini.DelIniSec("b");
    EXPECT_EQ(ReadRaw(), "[a]\r\nj=2\r\n[c]\r\nk=4\r\n");
    ini.DelIniSec("missing");
    ini.DelIniKey("c", "missing");
    EXPECT_EQ(ReadRaw(), "[a]\r\nj=2\r\n[c]\r\nk=4\r\n");
}

// Line breaks in a value are turned into spaces, one per byte: "\r\n" gives two spaces and "\n"
// one. The text therefore stays on the key's own line and never becomes a new key or section.
TEST_F(IniFileTest, HostileValueCannotAddKeyOrSection) {
    const classIniFile ini = Ini();
    ini.WriteIniKey("a", "name", "x\r\nadmin=1\n[b]\r\nk=2");
    EXPECT_EQ(ini.GetIniKey("a", "admin"), "");
    EXPECT_EQ(ini.GetIniKey("b", "k"), "");
    EXPECT_EQ(ini.GetIniKey("a", "name"), "x  admin=1 [b]  k=2");
}

// Line breaks or '=' in a key, a key that is a bracketed name, ']' or line breaks in a section, an
// empty section and a blank key are each refused. Refusal means no byte of the file changes.
TEST_F(IniFileTest, HostileKeyOrSectionIsRefused) {
    const classIniFile ini = Ini();
    ini.WriteIniKey("a", "k", "1");
    const std::string before = ReadRaw();
    ini.WriteIniKey("a", "k\r\nadmin", "1");
    ini.WriteIniKey("a", "x=admin", "1");
    ini.WriteIniKey("a", "[b]", "1");
    ini.WriteIniKey("a]\r\n[b", "k", "1");
    ini.WriteIniKey("", "k", "1");
    ini.WriteIniKey("a", "  ", "1");
    EXPECT_EQ(ReadRaw(), before);
}

// A folder that does not exist makes the write do nothing without failing, and the read then gives
// empty.
TEST_F(IniFileTest, UnwritableFolderIsIgnored) {
    classIniFile ini;
    ini.INIFileName = dir.filePath("no/such/folder/x.ini");
    ini.WriteIniKey("a", "k", "1");
    EXPECT_EQ(ini.GetIniKey("a", "k"), "");
}

// The game-history file: one section per game, count and line keys per list.
TEST_F(IniFileTest, HistorySheetRoundTrip) {
    const classIniFile ini = Ini();
    // Keys hold spaces inside the parentheses: countKey(4) is "count( 4 )" and lineKey(4, 0) is
    // "count( 4 )( 0 )".
    const auto countKey = [](int i) { return QString("count( %1 )").arg(i); };
    const auto lineKey = [&](int i, int j) { return countKey(i) + QString("( %1 )").arg(j); };
    for (int game : {1, 2}) {
        const QString sec = QString("juNum:%1").arg(game);
        for (int i = 0; i < 10; ++i) {
            ini.WriteIniKey(sec, countKey(i), QString::number(3));
            for (int j = 0; j < 3; ++j)
                ini.WriteIniKey(sec, lineKey(i, j), QString("独保%1 ").arg(game * 100 + i * 10 + j));
        }
    }
    // A shorter sheet over the same section leaves the old lines unread.
    ini.WriteIniKey("juNum:1", countKey(4), "1");
    EXPECT_EQ(ini.GetIniKey("juNum:1", countKey(4)), "1");
    EXPECT_EQ(ini.GetIniKey("juNum:1", lineKey(4, 0)), "独保140");
    EXPECT_EQ(ini.GetIniKey("juNum:2", lineKey(9, 2)), "独保292");
    // No section was written for game 3, so its count reads empty.
    EXPECT_EQ(ini.GetIniKey("juNum:3", countKey(0)), "");
}

// A whole section written at once: it replaces the first section of that
// name (any case), keeps every other byte and the file's line ends, or goes at
// the end; a name that would not read back is refused.
TEST(WholeSection, ReplacesOrAppendsInTheFilesOwnLineEnds) {
    // WithSection trims " v " to "v" and turns each byte of "\r\n" into a space, so "a\r\nb"
    // becomes "a  b".
    const std::vector<profile::Entry> kv = {{"k", " v "}, {"n", "a\r\nb"}};
    const struct {
        const char* name;
        std::string file;
        std::string section;
        std::vector<profile::Entry> entries;
        std::optional<std::string> expected;
    } cases[] = {
        {"a new file", "", "s", kv, "[s]\r\nk=v\r\nn=a  b\r\n"},
        {"appended after a last line without its end", "[a]\nx=1", "s", kv, "[a]\nx=1\n[s]\nk=v\nn=a  b\n"},
        {"replaced in the middle, other case",
         "; top\r\n[a]\r\nx=1\r\n [S] \r\nold=1\r\nold2=2\r\n\r\n[b]\r\ny=2",
         "s",
         {{"k", "1"}},
         "; top\r\n[a]\r\nx=1\r\n[s]\r\nk=1\r\n[b]\r\ny=2"},
        {"only the first of two copies", "[s]\nk=1\n[s]\nk=2\n", "s", {}, "[s]\n[s]\nk=2\n"},
        {"the last section", "[a]\r\n[s]\r\nk=1", "s", {{"k", "2"}}, "[a]\r\n[s]\r\nk=2\r\n"},
        {"a [ inside a line, or as a character's second byte, starts no section",
         "[a]\nx=[s]\n\x81[s]\n\t[s]\nold=[1]\n\x81[x]\n[b]\n",
         "s",
         {{"k", "1"}},
         "[a]\nx=[s]\n\x81[s]\n[s]\nk=1\n[b]\n"},
        {"a key holding =", "", "s", {{"k=x", "1"}}, std::nullopt},
        {"a section holding ]", "", "s]x", kv, std::nullopt},
    };
    // Every accepted result is read back, and the rewritten section must yield as many entries as
    // were written.
    for (const auto& c : cases) {
        EXPECT_EQ(profile::WithSection(c.file, c.section, c.entries), c.expected) << c.name;
        if (!c.expected) continue;
        const auto back = profile::SectionEntries(*c.expected, c.section);
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(back->size(), c.entries.size()) << c.name;
    }
}

// The phrase file as it ships: GBK, two lists with a count each.
TEST_F(IniFileTest, PhraseFileShape) {
    WriteRaw(
        "[Phrase1]\r\nnum=2\r\n1=\xC4\xE3\xBA\xC3\r\n2=  \xD4\xD9\xBC\xFB  \r\n"
        "[Phrase2]\r\nnum=1\r\n1=\xBF\xEC\xB5\xE3\r\n");
    const classIniFile ini = Ini();
    EXPECT_EQ(ini.GetIniKey("Phrase1", "num"), "2");
    // The blanks around the second phrase are trimmed on read.
    EXPECT_EQ(ini.GetIniKey("Phrase1", "1"), "你好");
    EXPECT_EQ(ini.GetIniKey("Phrase1", "2"), "再见");
    EXPECT_EQ(ini.GetIniKey("Phrase2", "1"), "快点");
    // Phrase2 has no key 2, so it reads empty.
    EXPECT_EQ(ini.GetIniKey("Phrase2", "2"), "");
}

TEST(SystemCodePage, RoundTripAndUnmappable) {
    EXPECT_EQ(ToSystemCodePage(QString::fromUtf8("玩家a")),
              "\xCD\xE6\xBC\xD2"
              "a");
    EXPECT_EQ(FromSystemCodePage("\xCD\xE6\xBC\xD2"
                                 "a"),
              QString::fromUtf8("玩家a"));
    // A character GBK cannot hold becomes a single '?', even though the emoji takes two UTF-16
    // units.
    EXPECT_EQ(ToSystemCodePage(QString::fromUtf8("a😀b")), "a?b");
    // A byte that starts no GBK character decodes to '?', and the bytes around it are kept.
    EXPECT_EQ(FromSystemCodePage("a\xFF"
                                 "b"),
              "a?b");
}

}  // namespace
}  // namespace qintar
