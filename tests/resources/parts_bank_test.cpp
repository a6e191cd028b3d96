/*
 * Builds banks of small pictures, writes them to a temporary medium, loads them into slots and
 * checks the pixels that draw_part leaves in the draw buffer. The banks come from
 * build_parts_bank, except for one laid out by hand, which would show a mistake that builder and
 * loader share. The fixture fills the screen with 9, a colour no part uses, so a 9 read back means
 * that nothing was drawn there. Files are named in capitals but opened in small letters, so the
 * tests also need a lookup that ignores case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/frame_buffer.h"
#include "host/headless/headless.h"
#include "resources/block_codec.h"
#include "resources/parts_bank.h"
#include "resources/program.h"
#include "resources/resource.h"
#include "resources/system_reset.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/parts_bank_builder.h"

namespace {

// A part of one colour with a key-coloured hole in its middle pixel.
BankPart part(int id, bool transparent, int key, uint8_t colour, int w = 8, int h = 3) {
    // The hole lies at half the pixel count. The default 8 by 3 part has 24 pixels, so index 12 is
    // pixel (4, 1), the one middle() reads. Another size moves it: 16 by 5 gives index 40, which
    // is pixel (8, 2).
    BankPart p{id, transparent, w, h, key, std::vector<uint8_t>(size_t(w) * h, colour)};
    if (key >= 0) p.pixels[p.pixels.size() / 2] = uint8_t(key);
    return p;
}

// The slots belong to the process and not to the fixture, so each test starts with a reset;
// without it a bank left by an earlier test could fill a slot that a test expects to be empty.
struct PartsBanks : ::testing::Test {
    ViewDirs* view = nullptr;
    void SetUp() override {
        system_reset();
        headless_reset();
        view = new ViewDirs();
        init_frame_buffers();
        clear_screen(9);
    }
    void TearDown() override {
        // The reset comes before the delete, while the directories of the view still exist.
        system_reset();
        delete view;
    }
    void put(const char* name, const std::vector<uint8_t>& bytes) {
        view->dir.write("medium/" + std::string(name), std::string(bytes.begin(), bytes.end()));
    }
    void put_bank(const char* name, const std::vector<BankPart>& parts) {
        std::string error;
        std::vector<uint8_t> file = build_parts_bank(parts, &error);
        // A failed ASSERT leaves only this helper. The test itself goes on and then fails at its
        // own check of load_parts_bank.
        ASSERT_FALSE(file.empty()) << error;
        put(name, file);
    }
    // The middle pixel of a part drawn at column 2, row 10 (the hole, if any).
    uint8_t middle() { return *pixel_ptr(16 + 4, 11); }
};

}  // namespace

TEST_F(PartsBanks, TransparencyByteAndKeyColourDecideTheHole) {
    // Parts 1 and 2 differ only in the transparency byte, and part 3 sets that byte but has no
    // key. A hole therefore needs both: part 1 draws its key colour 3, part 2 shows the 9 behind
    // it, and part 3 has a plain 5 in the middle.
    put_bank("BANK.ITW", {part(1, false, 3, 5), part(2, true, 3, 5), part(3, true, -1, 5),
                          part(7, true, 4, 6), part(7, false, -1, 2)});
    ASSERT_EQ(load_parts_bank(0, "@a:bank.itw"), 0);
    struct Case {
        int id;
        uint8_t middle;
    };
    for (Case c : {Case{1, 3}, Case{2, 9}, Case{3, 5}, Case{7, 9}}) {
        SCOPED_TRACE(c.id);
        // Clearing again for each part keeps a hole from showing the pixel of the part drawn
        // before it.
        clear_screen(9);
        EXPECT_EQ(draw_part(2, 10, 0, c.id), 0);
        EXPECT_EQ(middle(), c.middle);
        EXPECT_NE(*pixel_ptr(16, 10), 9);
        EXPECT_EQ(*pixel_ptr(24, 10), 9) << "nothing right of the part";
    }
    // The screen still holds the last case, id 7. Its first entry has colour 6 and its second
    // colour 2, so a search that ran on to the later entry would give 2 here.
    EXPECT_EQ(*pixel_ptr(16, 10), 6) << "the first entry with an id wins";
}

TEST_F(PartsBanks, SlotsLoadReplaceAndFree) {
    put_bank("ONE.ITW", {part(4, false, -1, 1)});
    // Both banks use id 4, so only the colour tells which of them a slot holds.
    put_bank("TWO.ITW", {part(4, false, -1, 2)});
    EXPECT_EQ(free_parts_bank(3), -1) << "empty slot";
    EXPECT_EQ(draw_part(0, 0, 3, 4), -1);
    EXPECT_EQ(load_parts_bank(5, "@a:one.itw"), -1);
    EXPECT_EQ(load_parts_bank(-1, "@a:one.itw"), -1);
    ASSERT_EQ(load_parts_bank(3, "@a:one.itw"), 0);
    ASSERT_EQ(load_parts_bank(3, "@a:two.itw"), 0);  // the old data area goes first
    EXPECT_EQ(draw_part(2, 10, 3, 4), 0);
    EXPECT_EQ(middle(), 2);
    EXPECT_EQ(draw_part(2, 10, 3, 5), -1) << "an id the bank lacks";
    EXPECT_EQ(draw_part(2, 10, 5, 4), -1) << "a slot outside 0..4";
    EXPECT_EQ(free_parts_bank(3), 0);
    EXPECT_EQ(free_parts_bank(3), -1);
    EXPECT_EQ(draw_part(2, 10, 3, 4), -1);
}

TEST_F(PartsBanks, TheTableEndsAtTheFirstEndMark) {
    std::string error;
    std::vector<uint8_t> file =
        build_parts_bank({part(1, false, -1, 1), part(2, false, -1, 2), part(3, false, -1, 3)}, &error);
    // Table entries are two bytes each, so this overwrites the second one. The entry and the data
    // of id 3 stay intact, which means that only the end mark can hide it.
    file[PARTS_BANK_TABLE_OFFSET + 2] = 0xFF, file[PARTS_BANK_TABLE_OFFSET + 3] = 0xFF;
    put("CUT.ITW", file);
    ASSERT_EQ(load_parts_bank(0, "@a:cut.itw"), 0);
    EXPECT_EQ(draw_part(0, 0, 0, 1), 0);
    EXPECT_EQ(draw_part(0, 0, 0, 3), -1) << "id 3 stands after the end mark";
}

TEST_F(PartsBanks, DamagedBanksDrawNothing) {
    std::string error;
    std::vector<uint8_t> good = build_parts_bank({part(1, false, -1, 1, 16, 16)}, &error);
    // Each damage is applied to a fresh copy of one good bank, so the cases do not add up.
    struct Case {
        const char* name;
        void (*damage)(std::vector<uint8_t>&);
    };
    const Case cases[] = {
        {"entry offset past the area",
         [](std::vector<uint8_t>& f) {
             // The low byte comes first, so the offset becomes 0xFFF0, far beyond the area of this
             // small bank.
             f[PARTS_BANK_TABLE_OFFSET] = 0xF0, f[PARTS_BANK_TABLE_OFFSET + 1] = 0xFF;
         }},
        {"area cut short in the file", [](std::vector<uint8_t>& f) { f.resize(f.size() - 20); }},
        {"header cut short", [](std::vector<uint8_t>& f) { f.resize(40); }},
        {"block header broken", [](std::vector<uint8_t>& f) { f[PARTS_BANK_HEADER_SIZE + 2] ^= 0xFF; }},
        {"picture larger than its block",
         [](std::vector<uint8_t>& f) {
             // Declare one byte of area only: the block cannot be read whole.
             f[PARTS_BANK_SIZE_OFFSET] = 3, f[PARTS_BANK_SIZE_OFFSET + 1] = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = good;
        c.damage(file);
        put("BAD.ITW", file);
        // Loading succeeds even for the damaged files. The damage shows only when a part is drawn,
        // so callers must check the result of draw_part as well.
        ASSERT_EQ(load_parts_bank(1, "@a:bad.itw"), 0);
        clear_screen(9);
        EXPECT_EQ(draw_part(0, 0, 1, 1), -1);
        // The return value alone would not show a part that was half drawn before the error was
        // met.
        EXPECT_EQ(*pixel_ptr(0, 0), 9);
    }
}

TEST(PartsBankBuilder, ReadsBackWhatItBuiltAndRefusesTooMuch) {
    // The first part has key 0 and the second has none, which checks that 0 is kept as a real key
    // and not taken for -1.
    std::vector<BankPart> parts = {part(10, true, 0, 4, 16, 5), part(200, false, -1, 7, 24, 2)};
    std::string error;
    std::vector<uint8_t> file = build_parts_bank(parts, &error);
    std::vector<BankPart> back;
    ASSERT_TRUE(read_parts_bank(file.data(), file.size(), &back, &error)) << error;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].id, 10);
    EXPECT_TRUE(back[0].transparent);
    EXPECT_EQ(back[0].key, 0);
    EXPECT_EQ(back[1].width, 24);
    EXPECT_EQ(back[1].key, -1);
    EXPECT_EQ(back[0].pixels, parts[0].pixels);
    // The first bank has 65 parts, too many for the table. The second has one picture of 256 by
    // 256, which is 65536 pixels, one more than 16 bits can count. An empty vector is the
    // builder's sign of failure.
    EXPECT_TRUE(build_parts_bank(std::vector<BankPart>(65, part(1, false, -1, 1)), &error).empty());
    EXPECT_TRUE(build_parts_bank({part(1, false, -1, 1, 256, 256)}, &error).empty());
    EXPECT_FALSE(read_parts_bank(file.data(), 100, &back, &error));
}

TEST_F(PartsBanks, AHandLaidBankIsReadByItsOffsets) {
    // Laid out byte by byte: four junk bytes (never read), the area size,
    // the table (entry 0 at offset 60, entry 1 at offset 0, entry 2 again
    // id 7 at offset 120, then the end mark), and the area with junk between
    // the 44-byte entries. A part: id, transparency, a block of the PixelBlock.
    auto pixel_block = [](int key, uint8_t colour) {
        // Width, height and key take two bytes each, low byte first, and two zero bytes follow. A
        // key of -1 becomes FF FF. With 24 pixels the block is 32 bytes long.
        std::vector<uint8_t> b = {8, 0, 3, 0, uint8_t(key), uint8_t(key >> 8), 0, 0};
        for (int i = 0; i < 24; ++i) b.push_back(i == 12 ? 5 : colour);  // pixel (4, 1) is 5
        return b;
    };
    auto entry = [](int id, int transparency, const std::vector<uint8_t>& block) {
        std::vector<uint8_t> out(block_encode_bound(block.size()));
        // The buffer is first made as large as the encoder could need, then cut to the length it
        // returns. BLOCK_STORED keeps the pixel bytes as they are.
        out.resize(
            encode_block(out.data(), out.size(), block.data(), block.size(), BLOCK_SHORT, BLOCK_STORED));
        out.insert(out.begin(), {uint8_t(id), uint8_t(transparency)});
        return out;
    };
    std::vector<uint8_t> area(200, 0xA5);
    auto place = [&](size_t at, const std::vector<uint8_t>& e) {
        // This check stops a copy past the area. The entries take up bytes 0 to 43, 60 to 103 and
        // 120 to 163 of the 200.
        ASSERT_LE(at + e.size(), area.size());
        std::copy(e.begin(), e.end(), area.begin() + long(at));
    };
    place(60, entry(7, 1, pixel_block(5, 3)));    // keyed: the 5 is a hole
    place(0, entry(200, 0, pixel_block(5, 4)));   // opaque although it names a key
    place(120, entry(7, 0, pixel_block(-1, 6)));  // a second 7: never drawn
    std::vector<uint8_t> file = {0xDE, 0xAD, 0xBE, 0xEF, uint8_t(area.size()), 0};
    // The entries are out of order on purpose, so the offsets must be followed and not the order
    // of the data. The 0 after the end mark points at a valid part but must not be reached.
    for (int offset : {60, 0, 120, 0xFFFF, 0})
        file.push_back(uint8_t(offset)), file.push_back(uint8_t(offset >> 8));
    file.resize(PARTS_BANK_HEADER_SIZE, 0xFF);
    file.insert(file.end(), area.begin(), area.end());
    put("HAND.ITW", file);
    ASSERT_EQ(load_parts_bank(2, "@a:hand.itw"), 0);

    EXPECT_EQ(draw_part(2, 10, 2, 7), 0);
    EXPECT_EQ(*pixel_ptr(16, 10), 3);
    EXPECT_EQ(middle(), 9) << "the first id 7, keyed";
    EXPECT_EQ(draw_part(2, 10, 2, 200), 0);
    EXPECT_EQ(*pixel_ptr(23, 12), 4);
    EXPECT_EQ(middle(), 5) << "transparency 0 draws the key colour too";
    EXPECT_EQ(*pixel_ptr(24, 10), 9) << "8 pixels wide";
    EXPECT_EQ(*pixel_ptr(16, 13), 9) << "3 rows high";
    // 0xA5 fills the gaps between the entries, so a search through the area itself, not through
    // the table, could find it as an id.
    EXPECT_EQ(draw_part(2, 10, 2, 0xA5), -1) << "an id only in the junk";
}
