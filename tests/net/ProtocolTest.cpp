// The relay's messages in bytes: what goes in comes out, and what is cut short, padded or
// garbled is refused without harm.

#include "platform/net/Protocol.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <random>

using namespace net;

namespace {

// Feeds both tests of the decoder: each sample is encoded, then read back whole in the first test,
// and cut, padded or altered in the second. The samples mix texts, numbers, nested property maps,
// lists and raw bytes, so one pass over them covers many field layouts. A last test stands apart
// and checks the text rules with its own table.
std::vector<ClientMessage> SampleClientMessages()
{
    // The five properties hold a text, an integer, a float, a bool and an empty value, one of each
    // type.
    RoomOptions options{20, true, true, true, {{"N", std::string("Jo's Race")}, {"S", 1}, {"TRT", 61.25f}, {"RC", false}, {"X", std::monostate{}}},
                        {"N", "S"}, {"StartRace_RPC"}};
    return {msg::Authenticate{PROTOCOL_VERSION, "Live_7", "00000000000000AB", "zv1.a.b.c", "Jo"},
            msg::CreateRoom{"ElbowsUp,StreetStock,3", options, "4821", {{"RC", false}, {"MPXP", 12}}},
            msg::JoinRoom{"ElbowsUp,StreetStock,3", "", {{"LR", 0}}},
            msg::SetPlayerProperties{2, {{"LR", 3}, {"SK", std::string("{\"Driver\":2}")}}},
            msg::SendRpc{1, "StartRace_RPC", RpcTarget::AllViaServer, {2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0}},
            msg::Instantiate{{2001, 2, "Cars/StreetStock", {1.5f, 0, -3}, {0, 0.7071f, 0, 0.7071f}, 0}},
            msg::SendState{2001, Bytes(104, 0x5A)},
            msg::Sync{77}};
}

} // namespace

TEST(RelayProtocol, EveryMessageReadsBackAsItWasWritten)
{
    for (const ClientMessage& message : SampleClientMessages()) {
        const Bytes bytes = Encode(message);
        std::optional<ClientMessage> back = DecodeClientMessage(bytes);
        ASSERT_TRUE(back) << "kind " << int(bytes[0]);
        // Encoding the decoded message again and comparing bytes checks its encoded fields at
        // once, with no need for an equality operator on the message types.
        EXPECT_EQ(Encode(*back), bytes) << "kind " << int(bytes[0]);
    }
    RoomSnapshot room{"R", 20, true, true, {{"S", 2}}, 1, 2, {{1, "Host", {{"MPXP", 7}}}, {2, "Guest", {}}}, {{1001, 1, "Cars/A", {}, {0, 0, 0, 1}, 0}}};
    const Bytes joined = Encode(ServerMessage(msg::JoinedRoom{room}));
    std::optional<ServerMessage> back = DecodeServerMessage(joined);
    ASSERT_TRUE(back);
    // A reference into the decoded optional, so it is valid only while that optional lives.
    const RoomSnapshot& read = std::get<msg::JoinedRoom>(*back).room;
    EXPECT_EQ(read.members[0].nickname, "Host");
    EXPECT_EQ(*Get<std::int32_t>(read.members[0].properties, "MPXP"), 7);
    EXPECT_EQ(read.objects[0].viewId, 1001);
    // A state a client sends is, after its kind byte, an entry of the batch the relay forwards.
    const Bytes sent = Encode(ClientMessage(msg::SendState{2001, Bytes(104, 1)}));
    const Bytes batch = Encode(ServerMessage(msg::StateBatch{{{2001, Bytes(104, 1)}, {2001, Bytes(104, 1)}}}));
    // The batch starts with its kind byte and the entry count as four bytes, lowest first: two
    // entries give 2, 0, 0, 0.
    Bytes expected{KindOf<msg::StateBatch>(), 2, 0, 0, 0};
    for (int i = 0; i < 2; ++i) expected.insert(expected.end(), sent.begin() + 1, sent.end());
    EXPECT_EQ(batch, expected);
}

TEST(RelayProtocol, ShortLongGarbledAndOverLimitBytesAreRefused)
{
    // A fixed seed repeats the same garbling on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (const ClientMessage& message : SampleClientMessages()) {
        const Bytes bytes = Encode(message);
        // The cut runs from 0, an empty message, to one byte short of the whole.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            EXPECT_FALSE(DecodeClientMessage(std::span(bytes.data(), cut))) << "kind " << int(bytes[0]) << " cut at " << cut;
        }
        // The decoder has to use up its input: even one zero byte after a complete message is
        // refused.
        Bytes padded = bytes;
        padded.push_back(0);
        EXPECT_FALSE(DecodeClientMessage(padded));
        // The result is not checked, since a changed byte can still make a valid message, such as
        // another letter in a nickname.
        for (int round = 0; round < 200; ++round) {
            Bytes garbled = bytes;
            garbled[random() % garbled.size()] = static_cast<std::uint8_t>(random());
            (void)DecodeClientMessage(garbled); // never crashes, never reads past the end
        }
    }
    Writer unknownKind;
    unknownKind.U8(99);
    EXPECT_FALSE(DecodeClientMessage(unknownKind.bytes()));
    EXPECT_FALSE(DecodeClientMessage(Encode(ClientMessage(msg::SendState{1, Bytes(MAX_STATE_BYTES + 1)}))));
    EXPECT_FALSE(DecodeClientMessage(Encode(ClientMessage(msg::SendRpc{1, "M", RpcTarget::Others, Bytes(MAX_PAYLOAD_BYTES + 1)}))));
    Properties many;
    // The loop includes its limit, so it makes MAX_PROPERTIES + 1 distinct keys, one too many.
    for (std::size_t i = 0; i <= MAX_PROPERTIES; ++i) many[fmt::format("k{0}", i)] = 1;
    EXPECT_FALSE(DecodeClientMessage(Encode(ClientMessage(msg::SetPlayerProperties{1, many}))));
    EXPECT_FALSE(DecodeClientMessage(Encode(ClientMessage(msg::SetPlayerProperties{1, {{std::string(MAX_KEY_BYTES + 1, 'k'), 1}}}))));
}

TEST(RelayProtocol, DisplayTextIsValidPrintableUtf8)
{
    // The characters are code points, not bytes: the second row has 13 bytes but counts 7. Among
    // the refused rows, C2 85 is well-formed UTF-8 for a control character, while C0 AF, ED A0 80
    // and a lone 80 are not well-formed at all.
    struct Case {
        std::string text;
        bool display;
        std::size_t characters;
    } cases[] = {
        {"Jo's Race", true, 9},
        {"Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x8F\x81", true, 7},
        {"", true, 0},
        {"tab\there", false, 8},
        {"new\nline", false, 8},
        {"del\x7F", false, 4},
        {"c1 \xC2\x85", false, 4},
        {"cut \xE2\x82", false, 5},
        {"overlong \xC0\xAF", false, 10},
        {"surrogate \xED\xA0\x80", false, 11},
        {"stray \x80", false, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsDisplayText(c.text), c.display) << c.text;
        if (c.display) {
            EXPECT_EQ(CharacterCount(c.text), c.characters) << c.text;
        }
    }
}
