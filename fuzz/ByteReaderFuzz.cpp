// The byte readers of multiplayer payloads: each read takes what is there or reports a range
// error, never reading past the end; the first byte of each step picks the reader.

#include "foundation/SerializationHelpers.h"
#include "fuzz/FuzzSupport.h"

#include <stdexcept>

ZORVEX_FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace bytes = KVD::Util::Helpers::SerializationHelpers;
    const std::span<const std::uint8_t> payload(data, size);
    std::size_t index = 0;
    while (index < size) {
        const std::uint8_t choice = payload[index++];
        const std::size_t before = index;
        try {
            switch (choice % 5) {
            case 0: bytes::BytesToInt(payload, index); break;
            case 1: bytes::BytesToFloat(payload, index); break;
            case 2: bytes::BytesToVector3(payload, index); break;
            case 3: bytes::BytesToQuaternion(payload, index); break;
            default: {
                const std::vector<std::int32_t> list = bytes::BytesToIntList(payload, index);
                const bytes::Bytes written = bytes::IntListToBytes(list);
                std::size_t at = 0;
                fuzz::Require(bytes::BytesToIntList(written, at) == list && at == written.size());
            }
            }
            fuzz::Require(index > before && index <= size);
        } catch (const std::out_of_range&) {
            fuzz::Require(index == before);
            break;
        }
    }
    return 0;
}
