/*
 * Keeps the asked flag on disk and not in memory, so each check reads the file again and each
 * change rewrites it.
 */
#include "platform/services/StoreReview.h"

#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/JsonRecord.h"

namespace services {

namespace {

struct ReviewState {
    bool Asked = false;

    // Self deduces as const or mutable, so one field list can serve both writing and reading.
    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v("Asked", self.Asked);
    }
};

} // namespace

bool StoreReview::WasAsked() const
{
    ReviewState state;
    const storage::ReadOutcome read = storage::ReadTextFile(FilePath());
    // A missing or failed read leaves the default false; text that does not parse is backed up
    // before a later save replaces it.
    if (read.status == storage::ReadOutcome::Status::Read && !storage::JsonReader::Read(read.text, state).parsed) {
        storage::KeepAsBackup(FilePath());
        return false;
    }
    return state.Asked;
}

void StoreReview::StoreAsked(bool asked)
{
    const storage::WriteOutcome written = storage::WriteFileAtomic(FilePath(), storage::JsonWriter::Write(ReviewState{asked}));
    if (!written) engine::Log::Error("Cannot write {0}: {1}", FilePath().string(), written.error);
}

void StoreReview::ResetAskedState()
{
    calls_.push_back("ResetAskedState");
    StoreAsked(false);
}

void StoreReview::RequestReview(const std::string& title, const std::string& message)
{
    if (WasAsked()) {
        calls_.push_back("RequestReview " + title + " (asked before)");
        return;
    }
    calls_.push_back("RequestReview " + title);
    // Stored before the presenter runs, so a crash while prompting does not bring the prompt back.
    StoreAsked(true);
    if (presenter_) presenter_(title, message);
}

} // namespace services
