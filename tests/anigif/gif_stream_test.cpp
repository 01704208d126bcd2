// The stream reader: signatures, blocks, control extensions, loop blocks, colour tables and cut-off data.
#include "anigif/gif_stream.h"
#include "gif_builder.h"

#include <gtest/gtest.h>

namespace qintar {
namespace {

using testing::GifBuilder;
using testing::SimpleImage;

// ParseGif's own result is ignored, so every test judges success by how many frames the stream
// holds.
GifStream Parse(const std::vector<std::uint8_t>& bytes) {
    GifStream s;
    ParseGif(bytes, s);
    return s;
}

// Each case sets how many frames the signature allows. The results show that case is ignored in
// all six bytes, and that only versions 87a and 89a pass.
TEST(GifStream, SignatureAndVersion) {
    struct Case {
        const char* signature;
        std::size_t frames;
    } cases[] = {{"GIF89a", 1}, {"GIF87a", 1}, {"gif87a", 1}, {"GIF87A", 1},
                 {"gIf89A", 1}, {"GIF88a", 0}, {"GIF89b", 0}, {"JIF89a", 0}};
    for (const auto& c : cases) {
        GifBuilder b;
        b.Header(2, c.signature).Image(SimpleImage(2, 2, 2)).Trailer();
        EXPECT_EQ(Parse(b.bytes).frames.size(), c.frames) << c.signature;
    }
    // With no global table the header is 13 bytes, so lengths 0 to 13 cover every cut-off header
    // and a header with nothing after it. None of them may give a frame.
    for (std::size_t n = 0; n < 14; ++n) {
        GifBuilder b;
        b.Header(0).Image(SimpleImage(2, 2, 2));
        b.bytes.resize(n);
        EXPECT_EQ(Parse(b.bytes).frames.size(), 0u) << n << " bytes";
    }
}

// Only the low three bits of the packed byte give the table size, 2 ^ (bits + 1). So 0x80 gives 2
// entries, 0x87 gives 256, and 0xF3 gives 16 even with the resolution bits set.
TEST(GifStream, GlobalColourTable) {
    struct Case {
        std::uint8_t packed;
        std::uint32_t entries;
    } cases[] = {{0x80, 2}, {0x81, 4}, {0x87, 256}, {0xF3, 16}};
    for (const auto& c : cases) {
        GifBuilder b;
        b.Raw({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, c.packed, 0, 0});
        // Entry i is 0x12, 0x34, i, so the last colour reads back as 0x1234 followed by its low
        // byte. With 256 entries that is 0x1234FF.
        for (std::uint32_t i = 0; i < c.entries; ++i) b.Raw({0x12, 0x34, std::uint8_t(i)});
        b.Image(SimpleImage(1, 1, 1)).Trailer();
        const GifStream s = Parse(b.bytes);
        ASSERT_EQ(s.frames.size(), 1u);
        EXPECT_TRUE(s.hasGlobalTable);
        EXPECT_EQ(s.ColourCount(0), c.entries);
        EXPECT_EQ(s.Colour(0, c.entries - 1), 0x123400u | ((c.entries - 1) & 255));
    }
    // No global table, no local table: the file cannot be used.
    GifBuilder none;
    none.Header(0).Image(SimpleImage(1, 1, 1)).Trailer();
    EXPECT_EQ(Parse(none.bytes).frames.size(), 0u);
    // A global table cut off: nothing.
    GifBuilder cut;
    cut.Header(8).Image(SimpleImage(1, 1));
    // Header(8) writes 13 + 768 bytes, so 13 + 700 stops inside the table before any image.
    cut.bytes.resize(13 + 700);
    EXPECT_EQ(Parse(cut.bytes).frames.size(), 0u);
}

TEST(GifStream, ControlExtensionFields) {
    GifBuilder b;
    b.Header(4);
    // Expected values below: a delay of 7 centiseconds becomes 70, because delay is delayCs times
    // 10. On the first frame disposal 3 reads as 0, while disposalField keeps the 3 that was
    // written.
    b.Gce(3, 7, 5).Image(SimpleImage(3, 3, 4));                            // disposal 3 before the first frame
    b.Gce(3, 0).Image(SimpleImage(3, 3, 4));                               // disposal 3 later stays
    b.Gce(7, 65535).Image(SimpleImage(3, 3, 4));                           // field 7 folds to 3
    // Packed byte 0x08 is disposal field 2 with the transparency bit clear. The index byte 9
    // therefore reads back as 0, and the 2-centisecond delay as 20.
    b.Raw({0x21, 0xF9, 4, 0x08, 2, 0, 9, 0}).Image(SimpleImage(3, 3, 4));  // flag 0 with an index byte of 9
    b.Image(SimpleImage(3, 3, 4));                                         // no extension
    b.Gce(1, 4).Comment("between").Image(SimpleImage(3, 3, 4));            // a comment between does not lose it
    b.Gce(2, 4).Gce(1, 8).Image(SimpleImage(3, 3, 4));                     // the last extension applies
    // A control extension with no image after it adds no eighth frame.
    b.Gce(2, 9).Trailer();                                                 // an extension without an image
    const GifStream s = Parse(b.bytes);
    ASSERT_EQ(s.frames.size(), 7u);
    struct Expect {
        std::uint8_t disposal, field;
        std::uint32_t delay;
        std::uint8_t flag, index;
        bool gce;
    } expect[] = {{0, 3, 70, 1, 5, true}, {3, 3, 0, 0, 0, true},  {3, 7, 655350, 0, 0, true}, {2, 2, 20, 0, 0, true},
                  {0, 0, 0, 0, 0, false}, {1, 1, 40, 0, 0, true}, {1, 1, 80, 0, 0, true}};
    for (std::size_t k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        const GifFrame& f = s.frames[k];
        EXPECT_EQ(f.disposal, expect[k].disposal);
        EXPECT_EQ(f.disposalField, expect[k].field);
        EXPECT_EQ(f.delay, expect[k].delay);
        EXPECT_EQ(f.delayCs * 10u, expect[k].delay);
        EXPECT_EQ(f.transparencyFlag, expect[k].flag);
        EXPECT_EQ(f.transparentIndex, expect[k].index);
        EXPECT_EQ(f.hasControlExtension, expect[k].gce);
        // startPosition sits at the 0x21 of the control extension when there is one, and at the
        // image's own span otherwise.
        EXPECT_EQ(f.startPosition == s.spans[k].position, !expect[k].gce);
        EXPECT_EQ(b.bytes[f.startPosition], f.hasControlExtension ? 0x21 : 0x2C);
    }
}

TEST(GifStream, LoopBlock) {
    // Writes an application extension with the given 11-byte identifier, followed by the
    // sub-blocks in rest as they stand.
    auto app = [](const char* id, std::initializer_list<std::uint8_t> rest) {
        GifBuilder b;
        b.Header(2).Raw({0x21, 0xFF, 11});
        b.bytes.insert(b.bytes.end(), id, id + 11);
        b.Raw(rest).Image(SimpleImage(2, 2, 2)).Trailer();
        return Parse(b.bytes);
    };
    struct Case {
        const char* name;
        GifStream s;
        std::uint32_t loops;
    } cases[] = {
        {"loop 3", app("NETSCAPE2.0", {3, 1, 3, 0, 0}), 3},
        {"loop 0", app("NETSCAPE2.0", {3, 1, 0, 0, 0}), 0},
        {"loop 65535", app("NETSCAPE2.0", {3, 1, 255, 255, 0}), 65535},
        {"lower case", app("netscape2.0", {3, 1, 9, 0, 0}), 9},
        {"other identifier", app("ANIMEXTS1.0", {3, 1, 9, 0, 0}), 0},
        {"first sub-block not 3", app("NETSCAPE2.0", {5, 1, 9, 0, 0, 0, 2, 1, 1, 0}), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.s.frames.size(), 1u) << c.name;
        EXPECT_EQ(c.s.loops, c.loops) << c.name;
    }
    // An empty identifier block ends the walk, keeping the frames before it.
    GifBuilder b;
    // An identifier length of 0 stops parsing here, so the second image is not counted.
    b.Header(2).Image(SimpleImage(2, 2, 2)).Raw({0x21, 0xFF, 0, 0}).Image(SimpleImage(2, 2, 2)).Trailer();
    EXPECT_EQ(Parse(b.bytes).frames.size(), 1u);
}

TEST(GifStream, BlocksBetweenAndAfterFrames) {
    GifBuilder b;
    // Stray zero bytes, a comment, a 12-byte plain-text extension and an unknown label 0x77 are
    // all skipped.
    b.Header(2).Raw({0, 0}).Comment("x").Raw({0x21, 0x01, 12, 0, 0, 0, 0, 8, 0, 8, 0, 8, 8, 0, 0, 0});
    b.Raw({0x21, 0x77, 2, 1, 1, 0}).Image(SimpleImage(2, 2, 2)).Raw({0}).Image(SimpleImage(2, 2, 2));
    EXPECT_EQ(Parse(b.bytes).frames.size(), 2u) << "no trailer";
    // Label 0x42 is neither an extension nor an image, so the image after it is dropped. The two
    // earlier frames stay.
    b.Raw({0x42}).Image(SimpleImage(2, 2, 2)).Trailer();
    EXPECT_EQ(Parse(b.bytes).frames.size(), 2u) << "an unknown block byte ends the walk";
}

TEST(GifStream, CutOffData) {
    GifBuilder b;
    b.Header(2).Image(SimpleImage(5, 5, 2));
    const std::size_t firstEnd = b.bytes.size();
    b.Image(SimpleImage(5, 5, 2)).Trailer();
    // Inside the second descriptor: one frame.
    for (std::size_t cut = firstEnd; cut < firstEnd + 11; ++cut) {
        const std::vector<std::uint8_t> part(b.bytes.begin(), b.bytes.begin() + std::ptrdiff_t(cut));
        EXPECT_EQ(Parse(part).frames.size(), 1u) << cut;
    }
    // Inside the second frame's data: counted, its span clamped to the data.
    const std::vector<std::uint8_t> part(b.bytes.begin(), b.bytes.end() - 4);
    const GifStream s = Parse(part);
    ASSERT_EQ(s.frames.size(), 2u);
    // The second span is clamped to end at the data, while the first span still ends where the
    // second descriptor begins.
    EXPECT_EQ(s.spans[1].position + s.spans[1].length, part.size());
    EXPECT_EQ(s.spans[0].position + s.spans[0].length, firstEnd);
}

TEST(GifStream, SecondImageWithoutAnyTableFailsTheFile) {
    testing::ImageSpec local = SimpleImage(2, 2, 2);
    local.localBits = 2;
    GifBuilder b;
    // A second image with neither a local nor a global table rejects the whole file, not just that
    // frame.
    b.Header(0).Image(local).Image(SimpleImage(2, 2, 2)).Trailer();
    EXPECT_EQ(Parse(b.bytes).frames.size(), 0u);
}

TEST(GifStream, ImageSizeAndPaletteSlots) {
    GifBuilder b;
    b.Header(2);
    for (int k = 0; k < 12; ++k) {
        testing::ImageSpec s = SimpleImage(100, 50, 2, std::uint32_t(k));
        s.left = k == 1 ? 20 : 0;
        s.top = k == 1 ? 10 : 0;
        s.localBits = (k == 1 || k == 3) ? 3 : 0;
        b.Image(s);
    }
    const GifStream s = Parse(b.Trailer().bytes);
    ASSERT_EQ(s.frames.size(), 12u);
    // The screen in the header is 0 x 0, so the size comes from the frames. Frame 1 reaches 20 +
    // 100 = 120 across and 10 + 50 = 60 down.
    EXPECT_EQ(s.imageWidth, 120u);
    EXPECT_EQ(s.imageHeight, 60u);
    // Slot 0 is the global table. Each local table takes the next slot, so frame 1 gets 1 and
    // frame 3 gets 2.
    const std::uint32_t slots[] = {0, 1, 0, 2, 0};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(s.frames[std::size_t(k)].paletteSlot, slots[k]) << k;
    EXPECT_EQ(s.tables.size(), 3u);
    EXPECT_EQ(s.ColourCount(1), 8u);
    EXPECT_EQ(s.Colour(1, 1), testing::TestColor(1));
    EXPECT_EQ(s.lastPalette, 2u);
}

TEST(GifStream, LogicalScreenHeaderTest) {
    // Keeps the first 10 bytes of text and pads with zeros to n bytes.
    auto bytes = [](const char* text, std::size_t n) {
        std::vector<std::uint8_t> b(text, text + 10);
        b.resize(n, 0);
        return b;
    };
    // These cases show 14 bytes are not enough and 15 are. The width is 0x77 + 0x01 * 256 = 375
    // and the height is 0xB4 = 180.
    EXPECT_EQ(ReadLogicalScreen(bytes("GIF89a\x77\x01\xB4\x00", 14)).has_value(), false);
    const auto ok = ReadLogicalScreen(bytes("GIF89a\x77\x01\xB4\x00", 15));
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->width, 375);
    EXPECT_EQ(ok->height, 180);
    EXPECT_TRUE(ReadLogicalScreen(bytes("GIF87A\x01\x00\x01\x00", 20)).has_value());
    EXPECT_FALSE(ReadLogicalScreen(bytes("GIF88a\x01\x00\x01\x00", 20)).has_value());
}

TEST(GifStream, ScanlineBytes) {
    // The result is the product of the two arguments in bits, rounded up to whole 4-byte units.
    // For example, 24 * 3 = 72 bits = 9 bytes becomes 12, and 33 bits becomes 8. A product too
    // large gives nullopt.
    EXPECT_EQ(ScanlineBytes(24, 3), 12u);
    EXPECT_EQ(ScanlineBytes(1, 33), 8u);
    EXPECT_EQ(ScanlineBytes(8, 5), 8u);
    EXPECT_EQ(ScanlineBytes(1, 0), 0u);
    EXPECT_EQ(ScanlineBytes(32, 0x7FFFFFFF), std::nullopt);
}

}  // namespace
}  // namespace qintar
