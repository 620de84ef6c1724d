// Opening addresses in the desktop's browser or mail program: what is refused, and that the
// launcher gets the address as it was given.

#include "platform/engine/TestWorld.h"
#include "platform/services/OpenUrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(OpenUrl, OnlyEscapedHttpHttpsAndMailtoAddressesAreOpened)
{
    engine::TestWorld world;
    std::vector<std::string> launched;
    services::SetUrlLauncher([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    struct Case {
        std::string url;
        bool opened;
    };
    const std::vector<Case> cases = {
        {"https://discord.example/zorvex", true},
        {"HTTP://example.com", true},
        {"mailto:help@zorvex.example?subject=ZV2%3A%20%5B1.0.0%5D&body=It%20stalls", true},
        {"https://", false},
        {"mailto:", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--new-window", false},
        {"mailto:a@b.c?body=caf\xC3\xA9", false},
        {"https://example.com/" + std::string(services::MAX_URL_BYTES, 'a'), false},
        {"", false},
    };
    for (const Case& c : cases) {
        launched.clear();
        EXPECT_EQ(services::OpenURL(c.url), c.opened) << c.url;
        EXPECT_EQ(launched, c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << c.url;
    }
    services::SetUrlLauncher({});
    // Headless, the default opens nothing.
    EXPECT_FALSE(services::OpenURL("https://example.com"));
}
