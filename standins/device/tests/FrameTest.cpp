#include "standins/device/wire/Frame.h"

#include <gtest/gtest.h>

namespace lx62::device::wire {
namespace {

TEST(Frame, PayloadsRoundTrip)
{
    const DeviceState state{true, 0x2E62, 0x0162, 192000};
    FrameReader reader;
    const Bytes write = encodeWrite(7, Bytes{0xF0, 0x01, 0xF7});
    Bytes stream = encodeState(state);
    for (const Bytes& frame :
         {encodeHello({kWireVersion, WireRole::Control}), write,
          encodeWriteDone({7, WriteStatus::DeviceAbsent}), encodeControlReply({true, "12 0 100"})})
        stream.insert(stream.end(), frame.begin(), frame.end());
    ASSERT_TRUE(reader.append(stream));

    auto frame = reader.next();
    ASSERT_TRUE(frame);
    EXPECT_EQ(FrameType::State, frame->type);
    EXPECT_EQ(state, decodeState(frame->payload));
    frame = reader.next();
    ASSERT_TRUE(frame);
    EXPECT_EQ(WireRole::Control, decodeHello(frame->payload)->role);
    frame = reader.next();
    ASSERT_TRUE(frame);
    const auto request = decodeWrite(frame->payload);
    ASSERT_TRUE(request);
    EXPECT_EQ(7u, request->sequence);
    EXPECT_EQ((Bytes{0xF0, 0x01, 0xF7}), Bytes(request->bytes.begin(), request->bytes.end()));
    frame = reader.next();
    ASSERT_TRUE(frame);
    EXPECT_EQ(WriteStatus::DeviceAbsent, decodeWriteDone(frame->payload)->status);
    frame = reader.next();
    ASSERT_TRUE(frame);
    EXPECT_EQ("12 0 100", decodeControlReply(frame->payload)->text);
    EXPECT_FALSE(reader.next());
}

TEST(Frame, ReaderJoinsFramesSplitAnywhere)
{
    const Bytes frame = encodeData(Bytes{1, 2, 3, 4, 5});
    for (size_t cut = 0; cut <= frame.size(); ++cut) {
        FrameReader reader;
        ASSERT_TRUE(reader.append(std::span(frame).first(cut)));
        EXPECT_EQ(cut == frame.size(), reader.next().has_value()) << cut;
        ASSERT_TRUE(reader.append(std::span(frame).subspan(cut)));
        if (cut < frame.size()) {
            const auto whole = reader.next();
            ASSERT_TRUE(whole) << cut;
            EXPECT_EQ((Bytes{1, 2, 3, 4, 5}), whole->payload);
        }
    }
}

TEST(Frame, RejectsOversizedFramesAndMalformedPayloads)
{
    FrameReader reader;
    const Bytes header{0x82, 0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_FALSE(reader.append(header));
    EXPECT_TRUE(reader.broken());
    EXPECT_FALSE(reader.next());

    EXPECT_FALSE(decodeHello(Bytes{1, 0, 0}));
    EXPECT_FALSE(decodeState(Bytes(8, 0)));
    EXPECT_FALSE(decodeState(Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(decodeWrite(Bytes{1, 2, 3}));
    EXPECT_FALSE(decodeWriteDone(Bytes{1, 0, 0, 0, 9, 0, 0, 0}));
    EXPECT_FALSE(decodeControlReply(Bytes{}));
}

} // namespace
} // namespace lx62::device::wire
