// The log capture: the bounded buffer, what each kind of line adds, the file across runs, the
// periodic write, and what is taken out before a line is kept.

#include "platform/engine/TestWorld.h"
#include "shell/KVDDebug.h"
#include "shell/KVDDebugManager.h"
#include "tests/storage/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using KVD::Log::KVDDebug;
using KVD::Log::KVDDebugManager;
using Entries = std::vector<std::string>;

namespace {

class LogCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        KVDDebug::Clear();
        KVDDebug::SetLimit(KVDDebug::LOG_ENTRIES_MOBILE_PLATFORM_DEFAULT_LIMIT);
    }
    void TearDown() override
    {
        KVDDebug::Clear();
        KVDDebug::SetLimit(KVDDebug::LOG_ENTRIES_MOBILE_PLATFORM_DEFAULT_LIMIT);
    }

    KVDDebugManager& AddManager() { return engine::GameObject::Create("KVDDebugManager").AddComponent<KVDDebugManager>(); }
    std::filesystem::path LogFile() const { return world.dataFolder() / "Log.txt"; }

    engine::TestWorld world{50};
};

TEST_F(LogCapture, TheBufferKeepsTheNewestEntriesUpToItsLimit)
{
    KVDDebug::SetLimit(3);
    for (const char* entry : {"a", "b", "c"}) KVDDebug::AppendLogEntry(entry);
    EXPECT_EQ(KVDDebug::Entries(), (Entries{"a", "b", "c"}));
    KVDDebug::AppendLogEntry("d");
    EXPECT_EQ(KVDDebug::Entries(), (Entries{"b", "c", "d"}));
    KVDDebug::ImportOldEntries({"x", "y"});
    EXPECT_EQ(KVDDebug::Entries(), (Entries{"b", "c", "d"}));
}

TEST_F(LogCapture, ErrorsAssertionsAndExceptionsAddTheirStackTraceAfterTheLine)
{
    AddManager();
    struct Case {
        const char* what;
        std::function<void()> log;
        Entries added;
    };
    const std::vector<Case> cases = {
        {"message", [] { engine::Log::Message("plain {0}", 1); }, {"plain 1"}},
        {"warning", [] { engine::Log::Warning("careful"); }, {"careful"}},
        {"error", [] { engine::Log::Error("broken"); }, {"broken", ""}},
        {"assertion", [] { engine::Log::Assert(false, "assumed"); }, {"assumed", ""}},
        {"exception", [] { engine::Log::Exception(std::runtime_error("thrown")); }, {"thrown", ""}},
    };
    for (const Case& c : cases) {
        KVDDebug::Clear();
        c.log();
        EXPECT_EQ(KVDDebug::Entries(), c.added) << c.what;
    }
    KVDDebug::Clear();
    KVDDebugManager::HandleLog("failed", "at Frame()\nat Main()", engine::LogType::Error);
    EXPECT_EQ(KVDDebug::Entries(), (Entries{"failed", "at Frame()\nat Main()"}));
}

TEST_F(LogCapture, TheFileHoldsThePreviousRunsInFrontOfThisOneBoundedByTheLimit)
{
    {
        std::ofstream old(LogFile());
        for (int i = 0; i < 19985; ++i) old << "old " << i << "\n";
        // A stack trace of five lines written by an earlier run comes back as five entries.
        old << "trace 1\ntrace 2\ntrace 3\ntrace 4\ntrace 5\n";
    }
    for (int i = 0; i < 20; ++i) KVDDebug::AppendLogEntry("new " + std::to_string(i));
    KVDDebugManager& manager = AddManager();
    world.RunFrame();
    ASSERT_TRUE(manager.IsInitialized());

    const Entries entries = KVDDebug::Entries();
    // Captured since creation: 20 lines and the manager's own none; the old file fills the rest.
    ASSERT_EQ(entries.size(), 20000u);
    EXPECT_EQ(entries.front(), "old 10");
    EXPECT_EQ(entries[19979], "trace 5");
    EXPECT_EQ(entries[19980], "new 0");
    EXPECT_EQ(entries.back(), "new 19");
    // The file is rewritten at start with the same entries, one a line.
    const std::string file = storagetest::ReadAll(LogFile());
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 20000);
    EXPECT_TRUE(file.ends_with("new 18\nnew 19\n"));
    // Then the desktop's limit applies.
    EXPECT_EQ(KVDDebug::Limit(), KVDDebug::LOG_ENTRIES_PC_PLATFORM_DEFAULT_LIMIT);
}

TEST_F(LogCapture, TheFileIsWrittenEverySixtySecondsCarryingTheRemainder)
{
    KVDDebugManager& manager = AddManager();
    world.RunFrame(); // started: the routine's clock begins at 0
    engine::Application::SetTargetFrameRate(100);
    world.RunFrames(5999); // 59.99 s
    KVDDebug::AppendLogEntry("written by the periodic write");
    EXPECT_FALSE(storagetest::ReadAll(LogFile()).ends_with("written by the periodic write\n"));
    EXPECT_NEAR(manager.Timer(), 59.99f, 0.01f);
    engine::Application::SetTargetFrameRate(50);
    world.RunFrame(); // + 0.02 s
    EXPECT_TRUE(storagetest::ReadAll(LogFile()).ends_with("written by the periodic write\n"));
    EXPECT_NEAR(manager.Timer(), 0.01f, 0.002f);
}

TEST_F(LogCapture, PausingAndQuittingWriteTheFile)
{
    KVDDebugManager& manager = AddManager();
    world.RunFrame();
    KVDDebug::AppendLogEntry("before the pause");
    manager.OnApplicationPause(true);
    EXPECT_TRUE(storagetest::ReadAll(LogFile()).ends_with("before the pause\n"));
    manager.OnApplicationPause(false);
    KVDDebug::AppendLogEntry("before quitting");
    manager.OnApplicationQuit();
    EXPECT_TRUE(storagetest::ReadAll(LogFile()).ends_with("before quitting\n"));
}

TEST_F(LogCapture, EmailAddressesAndCredentialsNeverReachTheLog)
{
    struct Case {
        const char* line;
        const char* kept;
    };
    const std::vector<Case> cases = {
        {"Contact Email: jo.smith+zv@mail.example.com ok", "Contact Email: <e-mail> ok"},
        {R"({"PlayerContactEmail":"a@b.co","x":1})", R"({"PlayerContactEmail":"<e-mail>","x":1})"},
        {"Sending email to help@zorvex.example with", "Sending email to <e-mail> with"},
        // Session tickets, social tokens and the multiplayer token's signature: 64 hex digits.
        {"ticket 0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef.", "ticket <secret>."},
        {"zv1.00AB12CD34EF5678.1700000000.00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff",
         "zv1.00AB12CD34EF5678.1700000000.<secret>"},
        // Device secrets: 128 bits.
        {"secret=00112233445566778899AABBCCDDEEFF", "secret=<secret>"},
        // Account ids (64 bits), times, versions and an at sign without a domain stay.
        {"Logged in as 00AB12CD34EF5678 at 12:30:05.1234", "Logged in as 00AB12CD34EF5678 at 12:30:05.1234"},
        {"Name: Bob@home, ZV2: [1.0.0] - [host]", "Name: Bob@home, ZV2: [1.0.0] - [host]"},
        // Hex inside a longer word is no secret of ours.
        {"id x00112233445566778899aabbccddeeffz", "id x00112233445566778899aabbccddeeffz"},
    };
    for (const Case& c : cases) EXPECT_EQ(KVD::Log::RedactLogText(c.line), c.kept) << c.line;

    AddManager();
    engine::Log::Error("Failed for jo@mail.example.com");
    EXPECT_EQ(KVDDebug::Entries(), (Entries{"Failed for <e-mail>", ""}));
}

} // namespace
