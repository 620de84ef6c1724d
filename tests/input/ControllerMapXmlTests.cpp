#include "platform/input/ControllerMap.h"
#include "platform/input/Xml.h"

#include <gtest/gtest.h>

namespace input {
namespace {

TEST(ControllerMapXml, AMapReadsBackAsWrittenAndOtherTextsAreRefused)
{
    ControllerMap keys(ControllerType::Keyboard, 2, 1);
    keys.CreateElementMap({.keyCode = 80, .modifierKeyFlags = 3, .actionId = 3, .axisContribution = Pole::Negative});
    keys.CreateElementMap({.keyCode = 44, .actionId = 23, .invert = true});
    EXPECT_EQ(ControllerMap::CreateFromXml(ControllerType::Keyboard, keys.ToXmlString()), keys);
    EXPECT_FALSE(ControllerMap::CreateFromXml(ControllerType::Joystick, keys.ToXmlString()));

    // Each is refused rather than read in part, and none may end the game: a map nested past any
    // map's shape would overflow the stack when its tree is freed.
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    for (int i = 0; i < 200000; ++i) deep += "</a>";
    for (const std::string& text :
         {std::string(), std::string("<ControllerMap"), std::string("<ControllerMap controllerType=\"0\" />"),
          std::string("<ControllerMap controllerType=\"0\" categoryId=\"99999999999\" layoutId=\"0\" />"),
          std::string("<InputBehavior />"), std::string("\xff\xfe<"), deep,
          "<ControllerMap controllerType=\"0\" categoryId=\"0\" layoutId=\"0\">" + deep + "</ControllerMap>"}) {
        EXPECT_FALSE(ControllerMap::CreateFromXml(ControllerType::Keyboard, text)) << text.substr(0, 80);
        InputBehavior behaviour;
        EXPECT_FALSE(behaviour.ImportXmlString(text)) << text.substr(0, 80);
        EXPECT_EQ(behaviour, InputBehavior());
    }
    EXPECT_FALSE(ParseXml(deep));
}

} // namespace
} // namespace input
