/*
 * Checks a store of named secrets that keeps a key file and an encrypted store file in one folder.
 * An instance is given only the folder, so a second one shows what really reached the disk. Damage
 * is made by overwriting one of the files directly; a read then finds no value, and the next Set
 * makes the store usable again.
 */
#include "platform/storage/CredentialStore.h"
#include "tests/storage/TestSupport.h"

#include <sys/stat.h>

namespace {

using storage::CredentialStore;
using storagetest::ReadAll;
using storagetest::TempFolder;
namespace fs = std::filesystem;

// Masks out the file type and keeps the nine permission bits, so a private file compares equal to
// 0600.
mode_t ModeOf(const fs::path& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

TEST(CredentialStore, KeepsValuesAcrossInstancesEncryptedWithAPrivateKey)
{
    TempFolder temp;
    storagetest::LogCapture log;
    const std::string secret = "{\"access_token\":\"EAAB-very-secret\"}";
    {
        CredentialStore store(temp.Path());
        EXPECT_FALSE(store.Get("FacebookSessionJson"));
        ASSERT_TRUE(store.Set("FacebookSessionJson", secret));
        ASSERT_TRUE(store.Set("Other", "two"));
    }
    CredentialStore reopened(temp.Path());
    EXPECT_EQ(reopened.Get("FacebookSessionJson"), secret);
    EXPECT_EQ(reopened.Get("Other"), "two");

    EXPECT_EQ(ModeOf(reopened.KeyPath()), 0600u);
    EXPECT_EQ(ModeOf(reopened.StorePath()), 0600u);
    // A piece of the plain text must appear neither in the file on disk nor in the log lines
    // captured since the start.
    EXPECT_EQ(ReadAll(reopened.StorePath()).find("very-secret"), std::string::npos);
    EXPECT_EQ(log.All().find("very-secret"), std::string::npos);

    ASSERT_TRUE(reopened.Remove("Other"));
    // Read through a new instance, so the removal must have been written to disk.
    EXPECT_FALSE(CredentialStore(temp.Path()).Get("Other"));
    EXPECT_EQ(CredentialStore(temp.Path()).Get("FacebookSessionJson"), secret);
}

TEST(CredentialStore, AKeyFileOthersCanReadIsMadePrivate)
{
    TempFolder temp;
    CredentialStore store(temp.Path());
    ASSERT_TRUE(store.Set("k", "v"));
    ::chmod(store.KeyPath().c_str(), 0644);
    // Reading is enough to narrow the rights from 0644 back to 0600; no write is needed.
    EXPECT_EQ(store.Get("k"), "v");
    EXPECT_EQ(ModeOf(store.KeyPath()), 0600u);
}

TEST(CredentialStore, ATamperedOrForeignStoreReadsAsEmptyWithALogLine)
{
    TempFolder temp;
    CredentialStore store(temp.Path());
    ASSERT_TRUE(store.Set("k", "v"));
    std::string sealed = ReadAll(store.StorePath());
    // Flips one bit of the last byte. Even so small a change must make the whole store unreadable
    // instead of giving back an altered value.
    sealed.back() ^= 1;
    storagetest::WriteAll(store.StorePath(), sealed);

    storagetest::LogCapture log;
    EXPECT_FALSE(store.Get("k"));
    EXPECT_TRUE(log.Contains("credential store"));

    // The store still works afterwards.
    ASSERT_TRUE(store.Set("k", "w"));
    EXPECT_EQ(store.Get("k"), "w");
}

// A damaged key cannot open the old store, but it must not stop the store from working: the
// damaged key (and the store it sealed) is kept for recovery by hand, private, and a new key
// takes over at the next value stored.
TEST(CredentialStore, ADamagedKeyIsKeptAsBackupAndANewKeyTakesOver)
{
    TempFolder temp;
    CredentialStore store(temp.Path());
    ASSERT_TRUE(store.Set("k", "old"));
    // Kept from before the damage, to compare with the backup of the store at the end.
    const std::string sealed = ReadAll(store.StorePath());
    storagetest::WriteAll(store.KeyPath(), "short");
    ::chmod(store.KeyPath().c_str(), 0600);

    storagetest::LogCapture log;
    EXPECT_FALSE(store.Get("k"));
    ASSERT_TRUE(store.Set("k", "new"));
    EXPECT_EQ(CredentialStore(temp.Path()).Get("k"), "new");
    EXPECT_TRUE(log.Contains("damaged"));

    EXPECT_EQ(ReadAll(storage::BackupPath(store.KeyPath())), "short");
    EXPECT_EQ(ModeOf(storage::BackupPath(store.KeyPath())), 0600u);
    EXPECT_EQ(ReadAll(storage::BackupPath(store.StorePath())), sealed);
    EXPECT_EQ(ModeOf(storage::BackupPath(store.StorePath())), 0600u);
}

} // namespace
