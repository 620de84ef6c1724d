// A stored controller map or input behaviour (XML texts inside the preferences): refused, or
// read into a map that writes out to a text reading back to the same map.

#include "fuzz/FuzzSupport.h"
#include "platform/input/ControllerMap.h"

ZORVEX_FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::Text(data, size);
    for (const input::ControllerType type :
         {input::ControllerType::Keyboard, input::ControllerType::Mouse, input::ControllerType::Joystick}) {
        if (const auto map = input::ControllerMap::CreateFromXml(type, text)) {
            fuzz::Require(input::ControllerMap::CreateFromXml(type, map->ToXmlString()) == map);
        }
    }
    input::InputBehavior behaviour;
    if (behaviour.ImportXmlString(text)) {
        input::InputBehavior again;
        fuzz::Require(again.ImportXmlString(behaviour.ToXmlString()));
    }
    return 0;
}
