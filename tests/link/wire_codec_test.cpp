// Wire layout of messages and the rings between the socket and the tick.
#include <gtest/gtest.h>

#include "dispatch/commands.h"
#include "link/wire_codec.h"

namespace mj::link {
namespace {

// Sets only the command byte and the two value bytes, high byte at wire::Value and low byte after
// it; every other byte stays zero.
WireMessage withValues(int cmd, std::uint8_t hi, std::uint8_t lo) {
    WireMessage m{};
    m[wire::Cmd] = static_cast<std::uint8_t>(cmd);
    m[wire::Value] = hi;
    m[wire::Value + 1] = lo;
    return m;
}

TEST(WireCodec, ValuesAreLowByteExceptHandDetailWhichIsSigned) {
    // Read as a hand detail, 0xFF 0xFE is a signed 16-bit value, -2. Read as a table status, only
    // the low byte counts, giving 254.
    EXPECT_EQ(decodeHeader(withValues(CmdHandDetail, 0xFF, 0xFE)).value[0], -2);
    EXPECT_EQ(decodeHeader(withValues(dispatch::CmdTableStatus, 0xFF, 0xFE)).value[0], 254);
    // 0x01 0x02 gives 258 as a hand detail but 2 as a seat name, which keeps only the low byte.
    EXPECT_EQ(decodeHeader(withValues(CmdHandDetail, 0x01, 0x02)).value[0], 258);
    EXPECT_EQ(decodeHeader(withValues(CmdSeatName, 0x01, 0x02)).value[0], 2);
}

TEST(WireCodec, SeatIsTheLowNibbleAndCommandByteThreeAlone) {
    WireMessage m{};
    // CmdHigh is set to 7 to show that it does not join the command. The seat byte 0xF4 yields its
    // low nibble, 4.
    m[wire::CmdHigh] = 7;
    m[wire::Cmd] = CmdPlayerLeft;
    m[wire::Seat] = 0xF4;
    m[wire::Byte7] = 9;
    const CmdInfo info = decodeHeader(m);
    EXPECT_EQ(info.cmd, CmdPlayerLeft);
    EXPECT_EQ(info.seat, 4);
    EXPECT_EQ(info.byte7, 9);
}

TEST(WireCodec, NegativeValueGoesOutAsTwosComplementAndIsMaskedInTheRecord) {
    CmdInfo info;
    info.cmd = CmdClaim;
    info.seat = 2;
    // Each value goes out as two bytes, high byte first, starting at byte 8: 4 as 00 04, -2 as FF
    // FE, 0x2015 as 20 15, and 300 as 01 2C (44).
    info.value = {4, -2, 0x2015, 300};
    WireMessage m{};
    encodeHeader(info, m);
    EXPECT_EQ(m[wire::Cmd], CmdClaim);
    EXPECT_EQ(m[wire::Seat], 2);
    EXPECT_EQ(m[8], 0);
    EXPECT_EQ(m[9], 4);
    EXPECT_EQ(m[10], 0xFF);
    EXPECT_EQ(m[11], 0xFE);
    EXPECT_EQ(m[12], 0x20);
    EXPECT_EQ(m[13], 0x15);
    EXPECT_EQ(m[14], 1);
    EXPECT_EQ(m[15], 44);
    // Encoding also masks the record's value: 0xFFFE masked with 0x7FFF is 32766.
    EXPECT_EQ(info.value[1], 32766);
}

TEST(ByteRing, MessagesComeOutWholeAndInOrderAcrossTheWrap) {
    ByteRing ring;
    // Start near the end so that messages wrap around the ring's end.
    ring.setIndexes(RingSize - 272, RingSize - 272);
    for (std::uint8_t k = 1; k <= 3; ++k) {
        WireMessage m{};
        m.fill(k);
        // Three messages of 272 bytes each, starting 272 bytes before the end, so the second and
        // third cross the wrap.
        ASSERT_TRUE(ring.pushMessage(m));
    }
    for (std::uint8_t k = 1; k <= 3; ++k) {
        auto m = ring.take();
        ASSERT_TRUE(m);
        // The first and last bytes of each message carry its fill value, showing it came out whole
        // and in order.
        EXPECT_EQ((*m)[0], k);
        EXPECT_EQ((*m)[271], k);
    }
    EXPECT_FALSE(ring.take());
}

TEST(ByteRing, PartialMessageIsNotTaken) {
    ByteRing ring;
    // 271 bytes are one short of a message, so nothing can be taken until the 272nd byte arrives.
    for (int i = 0; i < 271; ++i) ASSERT_TRUE(ring.pushByte(1));
    EXPECT_FALSE(ring.hasMessage());
    EXPECT_FALSE(ring.take());
    ASSERT_TRUE(ring.pushByte(1));
    EXPECT_TRUE(ring.take());
}

TEST(ByteRing, FullRingRefusesAMessageInsteadOfOverwritingWaitingOnes) {
    ByteRing ring;
    WireMessage m{};
    // The ring holds one message fewer than RingMessages. The next message is refused, and the
    // waiting bytes and the first message are left unchanged.
    for (std::size_t i = 0; i < RingMessages - 1; ++i) {
        m.fill(static_cast<std::uint8_t>(i));
        ASSERT_TRUE(ring.pushMessage(m)) << i;
    }
    m.fill(0xEE);
    EXPECT_FALSE(ring.pushMessage(m));
    EXPECT_EQ(ring.waiting(), (RingMessages - 1) * WireMessageSize);
    EXPECT_EQ((*ring.take())[0], 0);
}

TEST(ByteRing, TheByteThatCatchesTheReadIndexReportsFull) {
    ByteRing ring;
    // A byte that would catch the read index counts as full, so a full ring never looks empty.
    ring.setIndexes(100, 99);
    EXPECT_FALSE(ring.pushByte(7));
}

}  // namespace
}  // namespace mj::link
