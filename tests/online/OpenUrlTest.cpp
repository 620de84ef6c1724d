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
    // The stub returns true and records what reaches it, so a false result below can come only
    // from the address check.
    services::SetUrlLauncher([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    struct Case {
        std::string url;
        bool opened;
    };
    // Schemes match in either case, and a bare scheme is refused. The long entry adds 20 bytes to
    // MAX_URL_BYTES letters, so it exceeds the limit whatever the constant is.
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
        // Comparing the whole list shows that a refused address never reaches the launcher and an
        // accepted one arrives exactly once, unchanged.
        EXPECT_EQ(launched, c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << c.url;
    }
    // The stub refers to this test's locals, so it must be gone before they are.
    services::SetUrlLauncher({});
    // Headless, the default opens nothing.
    EXPECT_FALSE(services::OpenURL("https://example.com"));
}

TEST(OpenUrl, EscapingLeavesOnlyWhatAnAddressMayHold)
{
    // A space becomes a plus, so a literal plus has to become %2B, as the next case shows.
    EXPECT_EQ(services::EscapeURL("ZV2: [1.0.0] - [00AB12]"), "ZV2%3A+%5B1.0.0%5D+-+%5B00AB12%5D");
    EXPECT_EQ(services::EscapeURL("a+b&c=d?e#f/g%h\n'i'\n"), "a%2Bb%26c%3Dd%3Fe%23f%2Fg%25h%0A%27i%27%0A");
    EXPECT_EQ(services::EscapeURL("caf\xC3\xA9 ~_.-"), "caf%C3%A9+~_.-");
    // Raw tabs and line ends would be refused, so passing here shows the two functions agree.
    EXPECT_TRUE(services::CheckUrl("mailto:a@b.c?body=" + services::EscapeURL("any\ttext\r\n<b>")) == std::nullopt);
}
