/*
 * Gives each new object a rising id, starting at 1, and its own life token.
 */
#include "platform/engine/Object.h"

namespace engine {

namespace {
std::int64_t NextInstanceId()
{
    static std::int64_t next = 0;
    return ++next;
}
} // namespace

Object::Object() : life_(std::make_shared<char>(0)), id_(NextInstanceId()) {}

Object::~Object() = default;

} // namespace engine
